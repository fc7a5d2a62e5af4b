// The pose restore natively against its translation: movies from the shared
// builder whose three copies carry pose words of their own, restored whole,
// by group and by sub-scene, with the flush bits set and garbage in the high
// register words; the pose edge list (an empty range, a text id kept, a
// primitive's own vertex count, a group in a group, a pose copy whose node
// list names working nodes, so that only the title's descending order gives
// its words); log_pause_movie on (the translation with the watch) and off;
// the plain hook; and a pose copy ending at 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "debug/flags.h"
#include "guest/fp_mode.h"
#include "natives_fixture.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "ui_movie_animations/movie_scenes.h"
#include "ui_movies/flags.h"
#include "ui_movies/pose.h"

namespace ui_movie_natives_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tg = ui_movies::tag;
using ui_movie_animations_test::LoadedMovie;
using ui_movie_animations_test::PlaceMovie;

constexpr uint32_t kMovie = test_support::kScratch + 0x100000;
constexpr uint32_t kSlots = test_support::kScratch + 0x40000;
constexpr uint32_t kCopies[3] = {test_support::kScratch + 0x10000, test_support::kScratch + 0x20000,
                                 test_support::kScratch + 0x30000};
constexpr uint32_t kFrames = 0x1000u;  // the translation's frames below r1, one per level

// A root with a group holding a transform and a group of a primitive (three
// vertex records) and a text; a transform after the groups.
mf::MoviePlan NestedMovie() {
    mf::MoviePlan plan;
    plan.scenes[0].nodes = {
        {.tag = mf::kPrimitive, .id = 1, .textures = 2, .vertices = 3},
        {.tag = mf::kText, .id = 2, .text_id = 9},
        {.tag = mf::kGroup, .id = 3, .first = 0, .count = 2},
        {.tag = mf::kTransform, .id = 4},
        {.tag = mf::kGroup, .id = 5, .first = 2, .count = 2},
        {.tag = mf::kTransform, .id = 6},
    };
    return plan;
}

class Pose : public NativeTest {
protected:
    // Copy k's pose words (and text ids, and each primitive's vertex records)
    // hold 0x10000000 * (k + 1) + 0x100 * n + offset for node n.
    void Place(const mf::MoviePlan& plan, const uint32_t (&copies)[3] = kCopies) {
        m_ = PlaceMovie(image_, plan, kMovie, copies, kSlots, 4);
        for (uint32_t k = 0; k < 3; ++k) {
            uint32_t n = 0;
            for (const std::vector<uint32_t>& scene_nodes : m_.file.nodes) {
                for (const uint32_t offset : scene_nodes) {
                    const uint32_t node = copies[k] + offset;
                    const auto mark = [&](uint32_t o) { SetWord(node + o, 0x10000000u * (k + 1) + 0x100 * n + o); };
                    for (uint32_t o = 12; o < 84; o += 4) mark(o);
                    const uint32_t tag = Word(node);
                    if (tag == tg::kPicture) {
                        for (uint32_t o = 100; o < 140; o += 4) mark(o);
                        SetWord(node + 108, 0);
                    } else if (tag == tg::kText) {
                        for (uint32_t o : {100u, 104u, 108u, 116u, 120u, 124u, 128u, 132u, 136u}) mark(o);
                    } else if (tag == tg::kPrimitive) {
                        for (uint32_t o : {100u, 104u, 108u}) mark(o);
                        const uint32_t vertices = node + 128 + 16 * Word(node + 112);
                        for (uint32_t o = 0; o < 32 * Word(node + 116); o += 4)
                            SetWord(vertices + o, 0x10000000u * (k + 1) + 0x100 * n + 0x80 + o);
                    }
                    ++n;
                }
            }
        }
    }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }

    // Both forms of the restore (r3 to r7) from one entry: flush bits set,
    // garbage high words; the translation's frames masked.
    test_support::DifferentialOutcome Restore(uint32_t scene, uint32_t source, uint32_t node = 0,
                                              uint32_t source_node = 0) const {
        PPCContext ctx = Entry(kMovie);
        ctx.r4 = kGarbage | scene;
        ctx.r5 = kGarbage | source;
        ctx.r6 = kGarbage | node;
        ctx.r7 = kGarbage | source_node;
        const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
        auto outcome = test_support::RunBothForms(image_, ctx, &sub_82119B80, FLAGS_native_ui_movies_storage_(), frames);
        for (const std::string& difference : outcome.differences) {
            if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
        }
        return outcome;
    }
    // Runs the restore on image_ itself, natively.
    void RestoreHere(uint32_t scene, uint32_t source, uint32_t node = 0, uint32_t source_node = 0) const {
        PPCContext ctx = Entry(kMovie);
        ctx.r4 = scene, ctx.r5 = source, ctx.r6 = node, ctx.r7 = source_node;
        sub_82119B80(ctx, image_.base());
    }
    uint32_t Node(uint32_t copy, uint32_t scene, uint32_t index) const { return m_.Node(copy, scene, index); }

    test_support::ScopedSwitch log_off_{FLAGS_log_pause_movie_storage_(), false};
    LoadedMovie m_;
};

TEST_P(Pose, NativeRestoresLeaveTheTranslationsWords) {
    struct Case {
        const char* name;
        mf::MoviePlan plan;
        uint32_t scene, index;  // the group pair's place, or kWhole
    };
    constexpr uint32_t kWhole = ~0u;
    for (const Case& c : {Case{"small movie, whole", mf::SmallMovie(), 0, kWhole},
                          Case{"small movie, the group", mf::SmallMovie(), 0, 3},
                          Case{"small movie, the sub-scene", mf::SmallMovie(), 1, kWhole},
                          Case{"nested groups, whole", NestedMovie(), 0, kWhole},
                          Case{"nested groups, the outer group", NestedMovie(), 0, 4}}) {
        SCOPED_TRACE(c.name);
        Place(c.plan);
        for (const uint32_t target : {0u, 1u}) {
            const auto outcome = c.index == kWhole
                                     ? Restore(m_.Scene(target, c.scene), m_.Scene(2, c.scene))
                                     : Restore(m_.Scene(target, c.scene), m_.Scene(2, c.scene),
                                               Node(target, c.scene, c.index), Node(2, c.scene, c.index));
            EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u) << "the native clears them";
        }
    }
}

TEST_P(Pose, TheEdgeList) {
    Place(NestedMovie());
    RestoreHere(m_.Scene(0), m_.Scene(2));
    // A text keeps its text id; its other pose words come from the pose.
    const uint32_t text = Node(0, 0, 1);
    EXPECT_EQ(Word(text + ui_movies::text::kTextId) >> 28, 1u);
    EXPECT_EQ(Word(text + 116) >> 28, 3u);
    // A primitive: exactly its source's three records, each behind its two
    // texture records; the word past the last is the working copy's.
    const uint32_t prm = Node(0, 0, 0);
    EXPECT_EQ(Word(prm + 128 + 32 + 32 * 3 - 4) >> 28, 3u);
    EXPECT_NE(Word(prm + 128 + 32 + 32 * 3) >> 28, 3u);
    // Twice gives the words of once.
    const std::vector<uint8_t> once = mf::Take(image_, kCopies[0], static_cast<uint32_t>(m_.file.bytes.size()));
    RestoreHere(m_.Scene(0), m_.Scene(2));
    EXPECT_EQ(mf::Take(image_, kCopies[0], static_cast<uint32_t>(m_.file.bytes.size())), once);
    // An empty range copies nothing.
    Place(NestedMovie());
    SetWord(m_.Scene(0) + ui_movies::scene::kDrawnCount, 0);
    const auto outcome = Restore(m_.Scene(0), m_.Scene(2));
    EXPECT_EQ(outcome.native.r3, Entry(kMovie).r3) << "no group met: r3 as it came";
    SetWord(m_.Scene(0) + ui_movies::scene::kDrawnCount, 0xFFFFFFFFu);  // a count below 0
    Restore(m_.Scene(0), m_.Scene(2));
}

TEST_P(Pose, GroupsRestoreAtTheirPlaceInTheDescendingOrder) {
    // The pose copy's list entry 3 names working node 5, so node 3 takes
    // node 5's words as the restore has left them when it reaches node 3.
    // The order is 5, then the group 4 with its members 3 and 2 (and 2's
    // members 1 and 0), then 3 to 0 again: node 5 holds the pose's words
    // before either restore of node 3.
    Place(NestedMovie());
    SetWord(m_.Scene(2) + 128 + 8 * 3, Node(0, 0, 5));
    Restore(m_.Scene(0), m_.Scene(2));
    RestoreHere(m_.Scene(0), m_.Scene(2));
    EXPECT_EQ(Word(Node(0, 0, 3) + 12), 0x30000000u + 0x500 + 12);
    // With the pose's entry 5 naming working node 3 instead, node 5 goes
    // first and takes node 3's working words.
    Place(NestedMovie());
    SetWord(m_.Scene(2) + 128 + 8 * 5, Node(0, 0, 3));
    Restore(m_.Scene(0), m_.Scene(2));
    RestoreHere(m_.Scene(0), m_.Scene(2));
    EXPECT_EQ(Word(Node(0, 0, 5) + 12), 0x10000000u + 0x300 + 12);
}

TEST_P(Pose, LogPauseMovieRunsTheTranslationWithTheWatch) {
    Place(mf::SmallMovie());
    test_support::ScopedSwitch log_on(FLAGS_log_pause_movie_storage_(), true);
    const uint32_t watched = Node(0, 1, 1) + 12;  // the sub-scene's text, restored in a nested call
    test_support::ScopedText watch(FLAGS_menu_watch_storage_(), fmt::format("{:08X}", watched));
    const auto outcome = Restore(m_.Scene(0), m_.Scene(2));
    EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, guest::kFlushBits) << "the translation ran";
    test_support::LogFileCapture log;
    RestoreHere(m_.Scene(0), m_.Scene(2));
    const std::string text = log.Text();
    const std::string line = fmt::format("pose restore 82119B80 changed {:08X}", watched);
    ASSERT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line), text.rfind(line)) << "one watch, around the outermost restore";
}

TEST_P(Pose, ThePlainHookDispatchesAsTheOverride) {
    Place(mf::SmallMovie());
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native);
        test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), native);
        PPCContext ctx = Entry(kMovie);
        ctx.r4 = m_.Scene(1), ctx.r5 = m_.Scene(2), ctx.r6 = 0, ctx.r7 = 0;
        const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
        const auto outcome = test_support::RunTwoForms(
            image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_82119B80(c, base); },
            [this](PPCContext& c, uint8_t* base) {
                ui_movies_hooks::RestorePose(c, base, kMovie, m_.Scene(1), m_.Scene(2), 0, 0);
            },
            frames);
        for (const std::string& difference : outcome.differences) {
            if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
        }
        EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, native ? 0u : guest::kFlushBits);
    }
}

TEST_P(Pose, APoseCopyEndingAtTheTopOfTheWindow) {
    const uint32_t length = static_cast<uint32_t>(mf::BuildMovieFile(mf::SmallMovie()).bytes.size());
    const uint32_t copies[3] = {kCopies[0], static_cast<uint32_t>(0x100000000ull - 2 * length - 16),
                                static_cast<uint32_t>(0x100000000ull - length)};
    Place(mf::SmallMovie(), copies);
    Restore(m_.Scene(1), m_.Scene(2));
    RestoreHere(m_.Scene(1), m_.Scene(2));
    EXPECT_EQ(Word(Node(1, 1, 1) + 12) >> 28, 3u);
    EXPECT_EQ(Word(Node(1, 1, 1) + ui_movies::text::kTextId) >> 28, 2u);
}

// The label once per process however the switches went between restores;
// none while log_pause_movie takes every restore for the translation.
TEST(PoseOnceLine, OnceWhateverTheSwitchesDidBetween) {
    struct Case {
        const char* variable;
        bool log;
        int lines;
    };
    for (const Case c : {Case{"QEL_UI_MOVIE_POSE_ONCE_LOG", false, 1}, Case{"QEL_UI_MOVIE_POSE_WATCHED_LOG", true, 0}}) {
        const std::string log = test_support::LogOfAChild(c.variable, "ui-movie-pose-once", [&c] {
            test_support::GuestImage image;
            test_support::physics::WriteTitleConstants(image, ConstantSet::kPlausible);
            const LoadedMovie m = PlaceMovie(image, mf::SmallMovie(), kMovie, kCopies, kSlots, 4);
            test_support::ScopedSwitch log_flag(FLAGS_log_pause_movie_storage_(), c.log);
            for (int n = 0; n < 6; ++n) {
                test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), n % 3 != 1);
                PPCContext ctx = test_support::MakeContext();
                ctx.r3 = kMovie, ctx.r4 = m.Scene(1), ctx.r5 = m.Scene(0), ctx.r6 = 0, ctx.r7 = 0;
                sub_82119B80(ctx, image.base());
            }
        });
        const auto labels = test_support::NativeLabelCounts(log);
        const auto it = labels.find("sub_82119B80 UiMovie::RestorePose");
        EXPECT_EQ(it == labels.end() ? 0 : it->second, c.lines) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Pose, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_natives_test

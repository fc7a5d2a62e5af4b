// The node look-ups, setters and pose resets natively against their
// translations on the shared small movie: a table of (item, field) pairs over
// every node kind, in range and refused, for each row; the picture slots at
// the frame count's and the slot count's edges; the pose resets with the
// library's natives off, with log_pause_movie on (translated) and with both
// natives; the switch changed between calls; a movie record and its copies
// ending at 2^32. Every entry has the flush bits set and garbage in the high
// register words.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "debug/flags.h"
#include "game_fixture.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"
#include "ui_movie_animations/movie_scenes.h"
#include "ui_movies/flags.h"

namespace ui_movie_game_test {
namespace {
namespace QEL_TEST_UNIT {

using ui_movie_animations_test::LoadedMovie;
using ui_movie_animations_test::PlaceMovie;

constexpr uint32_t kMovie = test_support::kScratch + 0x100000;
constexpr uint32_t kSlots = test_support::kScratch + 0x40000;
constexpr uint32_t kSlotCount = 4;
constexpr uint32_t kCopies[3] = {test_support::kScratch + 0x10000, test_support::kScratch + 0x20000,
                                 test_support::kScratch + 0x30000};
constexpr uint32_t kNone = 0xFFFFFFFFu;  // item -1
constexpr uint64_t kGarbage = 0x6B6B6B6B00000000ull;
constexpr uint32_t kFrames = 0x1000u;

struct Pair {
    const char* name;
    uint32_t item, field;
};
// Over the small movie: the root's picture, primitive, text, group,
// transform and sub-scene, the sub-scene's picture and text; then the
// refused ones.
constexpr Pair kPairs[] = {
    {"root picture", kNone, 0},      {"root primitive", kNone, 1}, {"root text", kNone, 2},
    {"root group", kNone, 3},        {"root transform", kNone, 4}, {"root sub-scene", kNone, 5},
    {"sub-scene picture", 5, 0},     {"sub-scene text", 5, 1},     {"field at the count", kNone, 6},
    {"field -1", kNone, kNone},      {"item not a scene", 0, 0},   {"item at the count", 6, 0},
    {"item -2", 0xFFFFFFFEu, 0},     {"sub field at its count", 5, 2},
};

struct Row {
    const char* name;
    PPCFunc* function;
    uint32_t extra;  // r6 (the colour, texture or value); unread by the others
};
const Row kRows[] = {
    {"FindNode", &sub_8211A578, 0},         {"ShowNode", &sub_8211AC00, 0},
    {"HideNode", &sub_8211AC48, 0},         {"SetNodeColor", &sub_8211A5B8, 2},
    {"SetNodeTexture", &sub_8211A708, 1},   {"SetPictureTexture", &sub_8211AAA8, 0x7F00ABCDu},
    {"GetPictureTexture", &sub_8211AB28, 0}, {"RestoreNode", &sub_8211A130, 0},
    {"ResetNode", &sub_8211A1E0, 0},
};

class Nodes : public GameTest {
protected:
    // The small movie with every pose word of the saved copy marked and each
    // node visible word 0x55 in the working and second copies.
    void Place(const uint32_t (&copies)[3] = kCopies, uint32_t movie = kMovie) {
        movie_ = movie;
        m_ = PlaceMovie(image_, mf::SmallMovie(), movie, copies, kSlots, kSlotCount);
        uint32_t n = 0;
        for (uint32_t s = 0; s < m_.file.nodes.size(); ++s) {
            for (uint32_t i = 0; i < m_.file.nodes[s].size(); ++i, ++n) {
                for (uint32_t o = 12; o < 84; o += 4) SetWord(m_.Node(2, s, i) + o, 0x30000000u + 0x100 * n + o);
                for (uint32_t k = 0; k < 2; ++k) SetWord(m_.Node(k, s, i) + um::node::kVisible, 0x55);
            }
        }
    }
    // Both forms from r3 to r6 (garbage high words, flush bits set), the
    // translation's frames masked; every difference but the flush bits a
    // failure.
    test_support::DifferentialOutcome Same(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5,
                                           uint32_t r6 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kGarbage | r3, ctx.r4 = kGarbage | r4, ctx.r5 = kGarbage | r5, ctx.r6 = kGarbage | r6;
        ctx.fp_control |= guest::kFlushBits;
        const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
        auto outcome = test_support::RunBothForms(image_, ctx, function, Switch(), frames);
        for (const std::string& difference : outcome.differences) {
            if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
        }
        return outcome;
    }
    static bool RanNatively(const test_support::DifferentialOutcome& outcome) {
        return (outcome.native.fp_control & guest::kFlushBits) == 0;
    }
    uint32_t Call(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5 = 0, uint32_t r6 = 0) const {
        PPCContext ctx = Args({r3, r4, r5, r6});
        function(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }

    test_support::ScopedSwitch library_native_{FLAGS_native_ui_movies_storage_(), true};
    test_support::ScopedSwitch log_off_{FLAGS_log_pause_movie_storage_(), false};
    LoadedMovie m_;
    uint32_t movie_ = kMovie;
};

TEST_P(Nodes, EveryRowOnEveryPairLeavesTheTranslationsWords) {
    Place();
    for (const Row& row : kRows) {
        for (const Pair& pair : kPairs) {
            SCOPED_TRACE(std::string(row.name) + ", " + pair.name);
            EXPECT_TRUE(RanNatively(Same(row.function, movie_, pair.item, pair.field, row.extra)));
        }
    }
    // The colour by node: every node of the pairs, and node 0.
    for (const Pair& pair : kPairs) {
        SCOPED_TRACE(pair.name);
        Same(&sub_8211A630, movie_, Call(&sub_8211A578, movie_, pair.item, pair.field), 3);
    }
    // FindNode(-1, 0) is the working scene's first node, not the scene.
    EXPECT_EQ(Call(&sub_8211A578, movie_, kNone, 0), m_.Node(0, 0, 0));
    EXPECT_EQ(Call(&sub_8211A578, movie_, 5, 1), m_.Node(0, 1, 1));
    EXPECT_EQ(Call(&sub_8211A578, movie_, 0, 0), 0u);
}

TEST_P(Nodes, PictureSlotsAtTheirEdges) {
    Place();
    const uint32_t picture = m_.Node(0, 0, 0);  // two frames, naming slots 0 and 1
    struct Edge {
        const char* name;
        uint32_t frame, slot_of_frame, slot_count;
    };
    for (const Edge& e : {Edge{"last frame", 1, 1, kSlotCount}, Edge{"frame at the count", 2, 1, kSlotCount},
                          Edge{"frame -1", kNone, 1, kSlotCount}, Edge{"last slot", 1, kSlotCount - 1, kSlotCount},
                          Edge{"slot at the count", 1, kSlotCount, kSlotCount},
                          Edge{"no slots", 0, 0, 0}}) {
        SCOPED_TRACE(e.name);
        SetWord(picture + um::picture::kCurrentFrame, e.frame);
        SetWord(picture + um::picture::kFrames + 16 * 1, e.slot_of_frame);
        SetWord(movie_ + um::movie::kTextureSlots + 8, e.slot_count);
        for (PPCFunc* f : {&sub_8211AAA8, &sub_8211AB28}) Same(f, movie_, kNone, 0, 0x7F001234u);
        for (const uint32_t slot : {0u, kSlotCount - 1, kSlotCount, kNone}) Same(&sub_8211AB90, movie_, slot, 0x7F005678u);
    }
    // Set answers the previous word and Get the new one; 512 slots, the last
    // written.
    SetWord(movie_ + um::movie::kTextureSlots + 8, kSlotCount);
    SetWord(picture + um::picture::kCurrentFrame, 1);
    SetWord(picture + um::picture::kFrames + 16, 1);
    EXPECT_EQ(Call(&sub_8211AAA8, movie_, kNone, 0, 0x7F00AAAAu), 0x7E000010u);
    EXPECT_EQ(Call(&sub_8211AB28, movie_, kNone, 0), 0x7F00AAAAu);
    SetWord(movie_ + um::movie::kTextureSlots + 8, 512);
    Same(&sub_8211AB90, movie_, 511, 0x7F00BBBBu);
    EXPECT_EQ(Call(&sub_8211AB90, movie_, 511, 0x7F00BBBBu), Word(kSlots + 4 * 511));
    EXPECT_EQ(Word(kSlots + 4 * 511), 0x7F00BBBBu);
}

TEST_P(Nodes, PoseResetsRunNativelyOnlyWithTheLibrarysNativesAndNoPauseMovieLog) {
    struct Config {
        const char* name;
        bool library, log, native;
    };
    for (const Config c : {Config{"library off", false, false, false}, Config{"log on", true, true, false},
                           Config{"both natives", true, false, true}}) {
        SCOPED_TRACE(c.name);
        Place();
        test_support::ScopedSwitch library(FLAGS_native_ui_movies_storage_(), c.library);
        test_support::ScopedSwitch log(FLAGS_log_pause_movie_storage_(), c.log);
        EXPECT_EQ(RanNatively(Same(&sub_8211ABA8, movie_, 0, 0)), c.native);
        for (const Pair& pair : {kPairs[3], kPairs[0], kPairs[6], kPairs[8]}) {
            SCOPED_TRACE(pair.name);
            EXPECT_EQ(RanNatively(Same(&sub_8211A1E0, movie_, pair.item, pair.field)), c.native);
        }
    }
    // ResetNode of a group restores its members in both scenes and leaves
    // every other node; the text keeps its id.
    Place();
    const auto others = [&](uint32_t k) {
        return mf::Take(image_, m_.Node(k, 0, 4), static_cast<uint32_t>(m_.file.bytes.size()) - m_.file.nodes[0][4]);
    };
    const std::vector<uint8_t> before[2] = {others(0), others(1)};
    Call(&sub_8211A1E0, movie_, kNone, 3);
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(Word(m_.Node(k, 0, 2) + 12), 0x30000200u + 12);
        EXPECT_EQ(Word(m_.Node(k, 0, 2) + um::text::kTextId), 7u);
        EXPECT_EQ(others(k), before[k]) << "the nodes after the group are left";
    }
}

TEST_P(Nodes, TheSwitchMayChangeBetweenAnyTwoCalls) {
    Place();
    const auto sequence = [&](const test_support::GuestImage& image, auto form) {
        int n = 0;
        const auto call = [&](PPCFunc* f, uint32_t r4, uint32_t r5, uint32_t r6 = 0) {
            test_support::ScopedSwitch s(Switch(), form(n++));
            PPCContext ctx = Args({movie_, r4, r5, r6});
            f(ctx, image.base());
            return static_cast<uint32_t>(ctx.r3);
        };
        std::vector<uint32_t> answers;
        answers.push_back(call(&sub_8211A5B8, kNone, 1, 2));
        answers.push_back(call(&sub_8211A708, kNone, 0, 1));
        answers.push_back(call(&sub_8211AAA8, kNone, 0, 0x7F00CCCCu));
        answers.push_back(call(&sub_8211AC48, 5, 1));
        answers.push_back(call(&sub_8211A1E0, kNone, 3));
        answers.push_back(call(&sub_8211AB28, kNone, 0));
        answers.push_back(call(&sub_8211ABA8, 0, 0));
        return answers;
    };
    const test_support::GuestImage translated = image_.Clone(), alternating = image_.Clone();
    const auto all_translated = sequence(translated, [](int) { return false; });
    EXPECT_EQ(sequence(alternating, [](int n) { return n % 2 == 0; }), all_translated);
    const auto outside_the_stack = [](uint32_t a) {
        return a < test_support::kStackTop - 0x10000 || a >= test_support::kStackTop;
    };
    EXPECT_EQ(test_support::ChangedAddresses(translated, alternating, 8, outside_the_stack), std::vector<uint32_t>{});
    // With log_pause_movie on the setters stay native.
    test_support::ScopedSwitch log(FLAGS_log_pause_movie_storage_(), true);
    EXPECT_TRUE(RanNatively(Same(&sub_8211A5B8, movie_, kNone, 1, 2)));
    EXPECT_TRUE(RanNatively(Same(&sub_8211AC00, movie_, kNone, 1)));
}

TEST_P(Nodes, AMovieRecordAndItsCopiesEndingAtTheTopOfTheWindow) {
    const uint32_t length = static_cast<uint32_t>(mf::BuildMovieFile(mf::SmallMovie()).bytes.size());
    const uint32_t top = static_cast<uint32_t>(0x100000000ull - 3 * ((length + 15) & ~15u));
    const uint32_t step = (length + 15) & ~15u;
    const uint32_t copies[3] = {top, top + step, top + 2 * step};
    Place(copies, top - 0x10000);
    for (const Row& row : kRows) {
        for (const Pair& pair : {kPairs[0], kPairs[3], kPairs[7], kPairs[8]}) {
            SCOPED_TRACE(std::string(row.name) + ", " + pair.name);
            Same(row.function, movie_, pair.item, pair.field, row.extra);
        }
    }
    Same(&sub_8211ABA8, movie_, 0, 0);
    EXPECT_EQ(Call(&sub_8211A578, movie_, 5, 1), m_.Node(0, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(BothSets, Nodes, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_game_test

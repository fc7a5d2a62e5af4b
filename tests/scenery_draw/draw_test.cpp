// The scenery's draw step (Scenery::Draw through its entry sub_820F6068)
// against the host model of draw_world.h, on both title-word sets: one
// frame's calls with every group enabled, with each view's pass disabled in
// turn, the edge cases as a table, the backdrop's matrix, the course lights'
// pass types, the render-only passes and the draw step's bracket.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "draw_world.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/pass_facts.h"
#include "frame_pacing/per_tick_work.h"
#include "course_scenery/flags.h"
#include "support/scoped_switch.h"

namespace scenery_draw_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedSwitch;

// The first call where the step and the host part, or "" when none does.
std::string FirstDifference(const std::vector<Seen>& got, const std::vector<Seen>& want) {
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        if (i < got.size() && i < want.size() && got[i] == want[i]) continue;
        std::ostringstream text;
        text << "call " << i << ": got ";
        if (i < got.size()) PrintTo(got[i], &text); else text << "nothing";
        text << "\n want ";
        if (i < want.size()) PrintTo(want[i], &text); else text << "nothing";
        return text.str();
    }
    return "";
}

class SceneryDraw : public ::testing::TestWithParam<ConstantSet> {
protected:
    SceneryDraw() { frame_pacing::GameMessages_SetRenderOnlyPass(false); }
    ~SceneryDraw() override { frame_pacing::GameMessages_SetRenderOnlyPass(false); }

    void Check(const Frame& frame, const std::string& name = "") {
        w.Build(frame);
        w.Run();
        EXPECT_EQ(FirstDifference(w.seen, HostFrame(GetParam(), frame)), "") << name;
    }
    size_t CountOf(uint32_t callee) const {
        return static_cast<size_t>(std::count_if(w.seen.begin(), w.seen.end(), [&](const Seen& s) { return s.callee == callee; }));
    }

    DrawWorld w{GetParam()};
};

TEST_P(SceneryDraw, AFrameWithEveryGroupEnabledMakesTheHostsCalls) {
    Frame frame;
    frame.type[17] = 3;  // two main views with lights, one (16) without
    Check(frame);
    // Every group took part: the world is not one where a group is empty.
    for (uint32_t callee : {sd::fn::kRecord, sd::fn::kDrawModel, sd::fn::kDrawEntry, sd::fn::kObjectsDraw,
                            sd::fn::kDrawLights, sd::fn::kRecordClear, sd::fn::kStepObjects, sd::fn::kAnimate})
        EXPECT_GT(CountOf(callee), 0u) << CalleeName(callee);
    EXPECT_EQ(w.AnimationTicks(), 1u) << "the texture animations advanced once";
}

// A disabled pass skips its view in every group it belongs to; the minimap's
// clear goes with its view.
TEST_P(SceneryDraw, EachViewsPassDisabledInTurnSkipsOnlyThatView) {
    for (uint32_t n = 0; n < sd::view_table::kEntries; ++n) {
        Frame frame;
        frame.type[17] = 3;
        frame.enabled[n] = false;
        Check(frame, "pass " + std::to_string(n) + " disabled");
        const auto words = ViewWords(n);
        for (const Seen& s : w.seen) {
            const bool names_view = std::search(s.words.begin(), s.words.end(), words.begin(), words.end()) != s.words.end();
            EXPECT_FALSE(names_view) << "view " << n << " reached " << CalleeName(s.callee);
        }
        if (n == sd::view_table::kMinimap.first) {
            EXPECT_EQ(CountOf(sd::fn::kRecordClear), 0u);
            EXPECT_EQ(CountOf(sd::fn::kStepObjects), 0u);
        }
    }
}

struct EdgeCase {
    const char* name;
    Frame frame;
};

Frame With(auto change) {
    Frame f;
    change(f);
    return f;
}

const EdgeCase kEdges[] = {
    {"animations held still", With([](Frame& f) { f.mask |= sd::mask::kStill; })},
    {"no filled entries", With([](Frame& f) { f.entries.clear(); })},
    {"only entries without models", With([](Frame& f) { f.entries = {{}, {}}; })},
    {"entries past the filled count", With([](Frame& f) { f.extra_entry_words = 2; })},
    {"no backdrop bit", With([](Frame& f) { f.mask &= ~sd::mask::kBackdrop; })},
    {"no list bit", With([](Frame& f) { f.mask &= ~sd::mask::kList; })},
    {"no lights bit", With([](Frame& f) { f.mask &= ~sd::mask::kLights; })},
    {"mask of nothing", With([](Frame& f) { f.mask = 0; })},
    {"a course model without parts", With([](Frame& f) { f.course_parts = 0; })},
    {"list models at, above and below the distances",
     With([](Frame& f) { f.list_reach = {40.0f, 40.000004f, 52.5f, 55.0f, 55.000004f, -1.0f}; })},
    {"a list model of NaN reach is not farther", With([](Frame& f) {
         f.list_reach = {std::numeric_limits<float>::quiet_NaN(), 1e30f};
     })},
    {"an empty model list 0", With([](Frame& f) { f.list_reach.clear(); })},
    {"no course light table", With([](Frame& f) { f.lights.reset(); })},
    {"a light table of no entries", With([](Frame& f) { f.lights = 0; })},
    {"no animation set", With([](Frame& f) { f.animation_set = false; })},
    {"every pass disabled", With([](Frame& f) { f.enabled = Frame::Every(false); })},
    {"entries ending at the top of the window",
     With([](Frame& f) { f.entries_at = static_cast<uint32_t>((uint64_t{1} << 32) - 3 * sd::entry::kSize); })},
};

TEST_P(SceneryDraw, EdgeCasesMakeTheHostsCalls) {
    for (const EdgeCase& c : kEdges) {
        DrawWorld fresh{GetParam()};
        fresh.Build(c.frame);
        fresh.Run();
        EXPECT_EQ(FirstDifference(fresh.seen, HostFrame(GetParam(), c.frame)), "") << c.name;
    }
}

TEST_P(SceneryDraw, HeldAnimationsAdvanceNothingYetEverythingIsDrawn) {
    Frame frame;
    frame.mask |= sd::mask::kStill;
    Check(frame);
    EXPECT_EQ(w.AnimationTicks(), 0u);
    EXPECT_EQ(CountOf(sd::fn::kAnimate), 0u);
    EXPECT_GT(CountOf(sd::fn::kDrawEntry), 0u);
}

// The backdrop's world matrix is the identity moved to the view's camera
// position (pass +400 .. +408); its view matrix the pass's +144.
TEST_P(SceneryDraw, TheBackdropMatrixStandsAtThePassCamera) {
    Frame frame;
    frame.enabled = Frame::Every(false);
    frame.enabled[1] = true;
    frame.course_parts = 2;
    w.Build(frame);
    w.Run();
    std::vector<Seen> records;
    for (const Seen& s : w.seen)
        if (s.callee == sd::fn::kRecord) records.push_back(s);
    ASSERT_EQ(records.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const std::vector<uint32_t>& words = records[i].words;
        EXPECT_EQ(words[1], i) << "the part";
        const uint32_t* world = &words[8 + 16];
        for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(world[k], k % 5 == 0 ? 0x3F800000u : 0u) << k;
        for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(world[12 + c], PassEyeWord(1, c));
        EXPECT_EQ(world[15], 0x3F800000u);
        for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(words[8 + k], PassViewWord(1, k));
        for (uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(words[4 + k], test_support::physics::TitleWordValue(sd::k::kBackdrop[k], GetParam()));
    }
}

// Course lights are never drawn in passes of type 10, 13 and 16.
TEST_P(SceneryDraw, CourseLightsSkipPassesOfTypes10_13And16) {
    struct Row {
        std::array<uint32_t, 3> types;
        size_t begins;
    };
    for (const Row& row : {Row{{10, 13, 16}, 0}, Row{{0, 12, 17}, 3}, Row{{16, 9, 10}, 1}, Row{{11, 14, 15}, 3}}) {
        Frame frame;
        for (uint32_t k = 0; k < 3; ++k) frame.type[16 + k] = row.types[k];
        Check(frame, std::to_string(row.types[0]) + "," + std::to_string(row.types[1]) + "," + std::to_string(row.types[2]));
        EXPECT_EQ(CountOf(sd::fn::kBeginLights), row.begins);
        EXPECT_EQ(CountOf(sd::fn::kObjectsDraw), 3u) << "the objects are drawn in every main view";
    }
}

// A render-only pass with both per-tick flags on leaves the blink clock and
// the texture animations as they were; everything else is recorded as on a
// logic pass. Without the flags, or on a logic pass, both move.
TEST_P(SceneryDraw, RenderOnlyPassesKeepTheClockAndTheAnimations) {
    struct Row {
        bool render_only, minimap_flag, animation_flag;
        bool clock_kept, animations_kept;
    };
    const Row rows[] = {
        {true, true, true, true, true},     {false, true, true, false, false},
        {true, false, true, false, true},   {true, true, false, true, false},
        {true, false, false, false, false},
    };
    for (bool native : {false, true}) {
        ScopedSwitch form(FLAGS_native_course_scenery_storage_(), native);
        for (const Row& row : rows) {
            ScopedSwitch blink(FLAGS_per_tick_minimap_blink_storage_(), row.minimap_flag);
            ScopedSwitch animations(FLAGS_per_tick_texture_animations_storage_(), row.animation_flag);
            DrawWorld fresh{GetParam()};
            Frame frame;
            fresh.Build(frame);
            fresh.Put(frame_pacing::kMinimapBlinkClock[0], 0x1000);
            fresh.Put(frame_pacing::kMinimapBlinkClock[1], 0x2000);
            frame_pacing::GameMessages_SetRenderOnlyPass(row.render_only);
            fresh.Run();
            frame_pacing::GameMessages_SetRenderOnlyPass(false);
            EXPECT_EQ(FirstDifference(fresh.seen, HostFrame(GetParam(), frame)), "");
            EXPECT_EQ(fresh.Word(frame_pacing::kMinimapBlinkClock[0]), row.clock_kept ? 0x1000u : 0x1001u);
            EXPECT_EQ(fresh.Word(frame_pacing::kMinimapBlinkClock[1]), row.clock_kept ? 0x2000u : 0x2002u);
            EXPECT_EQ(fresh.AnimationTicks(), row.animations_kept ? 0u : 1u)
                << row.render_only << row.minimap_flag << row.animation_flag << " native " << native;
        }
    }
}

// Listed in --debug_hide the step records nothing; otherwise it runs inside
// the draw step's bracket.
TEST_P(SceneryDraw, AHiddenStepRecordsNothing) {
    debug::ResetDrawStepsForTesting();
    {
        test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820C5DE8,,820F6068");
        w.Build(Frame{});
        w.Run();
        EXPECT_TRUE(w.seen.empty());
        EXPECT_EQ(w.AnimationTicks(), 0u);
    }
    debug::ResetDrawStepsForTesting();
    Check(Frame{});
}

INSTANTIATE_TEST_SUITE_P(Sets, SceneryDraw,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return test_support::course_scenery::SetName(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scenery_draw_test

// The whole course drawn for 60 frames, logic and render-only passes
// alternating, with the two course scenery switches flipped on fixed
// schedules: every guest word (the journal of what the recorders were handed
// included) is the same as in a run with both switches off throughout.
#include <gtest/gtest.h>

#include <map>

#include "course_scenery/flags.h"
#include "hooks/flags.h"
#include "records/scenery_markers.h"
#include "course_world.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/pass_facts.h"
#include "guest/byte_order.h"
#include "support/differential.h"
#include "support/scoped_switch.h"

namespace scenery_draw_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedSwitch;
using test_support::physics::ConstantSet;

constexpr uint32_t kFrames = 60;
// The recorders every frame reaches: the backdrop's and the models' draws,
// the reduced draw of the plain passes, the light billboards, the minimap's
// clear and its markers' primitive batches.
constexpr uint32_t kWatched[] = {0x82596B18u, 0x82147D88u, 0x82596D48u, 0x8209CDB0u, 0x8209FA38u, 0x8217DAA0u};

void Frames(PPCContext& ctx, uint8_t* base, bool flip) {
    for (uint32_t f = 0; f < kFrames; ++f) {
        FLAGS_native_course_scenery_storage_().set(flip && (f / 5) % 2 == 1);
        FLAGS_native_nearest_lights_storage_().set(flip && (f / 7) % 2 == 0);
        CourseWorld::SetFrame(base, f);
        frame_pacing::GameMessages_SetRenderOnlyPass(f % 2 == 1);
        PPCContext frame = ctx;
        CourseWorld::Draw(frame, base);
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        EXPECT_EQ(frame.r1, ctx.r1) << "frame " << f;
    }
}

class WholeCourse : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(WholeCourse, SixtyFramesWithTheSwitchesFlippedLeaveTheWordsOfAnAllTranslatedRun) {
    ScopedSwitch course(FLAGS_native_course_scenery_storage_(), false);
    ScopedSwitch lights(FLAGS_native_nearest_lights_storage_(), false);
    CourseWorld w(GetParam());
    uint32_t translated_words = 0;
    std::map<uint32_t, uint32_t> calls;
    const auto outcome = test_support::RunTwoForms(
        w.s.image, test_support::MakeContext(),
        [&](PPCContext& ctx, uint8_t* base) {
            Frames(ctx, base, false);
            translated_words = guest::load_be<uint32_t>(base, CourseWorld::kJournal);
            for (uint32_t callee : kWatched) calls[callee] = guest::load_be<uint32_t>(base, CourseWorld::CountOf(callee));
        },
        [&](PPCContext& ctx, uint8_t* base) { Frames(ctx, base, true); });
    for (const std::string& d : outcome.differences) ADD_FAILURE() << d;
    EXPECT_GT(translated_words, 10000u) << "the course recorded its frames";
    // Every part of the course took part in every frame.
    for (uint32_t callee : kWatched) EXPECT_GE(calls[callee], kFrames) << std::hex << callee;
}

// A render-only pass with both per-tick flags on records every call as the
// logic pass before it would, yet leaves the minimap's blink clock and the
// course's texture animations as they were; the logic pass moves both.
TEST_P(WholeCourse, ARenderOnlyPassRecordsTheLogicPassesCallsAndKeepsTheClockAndAnimations) {
    ScopedSwitch blink(FLAGS_per_tick_minimap_blink_storage_(), true);
    ScopedSwitch animations(FLAGS_per_tick_texture_animations_storage_(), true);
    CourseWorld w(GetParam());
    CourseWorld::SetFrame(w.s.image.base(), 2);
    test_support::GuestImage logic = w.s.image.Clone();
    test_support::GuestImage render = w.s.image.Clone();
    for (bool render_only : {false, true}) {
        uint8_t* base = render_only ? render.base() : logic.base();
        frame_pacing::GameMessages_SetRenderOnlyPass(render_only);
        PPCContext ctx = test_support::MakeContext();
        CourseWorld::Draw(ctx, base);
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
    }
    // The journals are the same word for word.
    EXPECT_GT(logic.Read<uint32_t>(CourseWorld::kJournal), 1000u);
    EXPECT_EQ(CourseWorld::JournalDifference(logic.base(), render.base()), "");
    // The clock and the animations: kept on the render-only pass, moved on
    // the logic pass.
    for (uint32_t at : {scenery_markers::blink::kCounter, CourseWorld::kAnimationSet + 12 + 8,
                        CourseWorld::kAnimationSet + 12 + 64 + 8}) {
        EXPECT_EQ(render.Read<uint32_t>(at), w.s.Word(at)) << std::hex << at;
        EXPECT_NE(logic.Read<uint32_t>(at), w.s.Word(at)) << std::hex << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, WholeCourse, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return test_support::course_scenery::SetName(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scenery_draw_test

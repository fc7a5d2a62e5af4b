// The scenery's draw step as the race frame reaches it: Race::Draw's built
// body runs with the race data, the viewports and the race scene's block
// naming the world's scenery record, and calls the step through its entry
// sub_820F6068 inside its own draw-step bracket. The race frame's other
// callees are recording fakes; the camera passes' enabling answers the
// frame's passes. The step's calls are the host's, in the same frame as the
// scene's draw and before the post effects are recorded; hidden, the step
// records nothing while the frame goes on.
#include <gtest/gtest.h>

#include <algorithm>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "course_world.h"
#include "draw_world.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/race_data.h"
#include "records/race_scene.h"
#include "records/viewport.h"
#include "support/scoped_switch.h"

namespace scenery_draw_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kRaceData = 0x4B400000u;
constexpr uint32_t kRaceScene = 0x4B500000u;  // the race scene's block
constexpr uint32_t kDisable = 0x820A0958u, kEnableForView = 0x820AA1A8u;
constexpr uint32_t kRecordBegins = 0x8209F8A0u, kRecordEnds = 0x8209F900u;
constexpr uint32_t kSceneRelease = 0x820C9608u, kSceneDraw = 0x820C5DE8u, kRecordAll = 0x82133960u;

class RaceFrame : public ::testing::TestWithParam<ConstantSet> {
protected:
    RaceFrame() {
        w.Put(race_data::kPointer, kRaceData);
        w.Put(kRaceData + race_data::kSetupOrigin, 0);
        w.Put(kRaceScene + race_scene::data::kScenery, kScenery);
        for (uint32_t slot : race_scene::data::kScreenSlots) w.Put(kRaceScene + slot, 0);
        for (uint32_t callee : {kRecordBegins, kRecordEnds, kSceneRelease, kSceneDraw, kRecordAll})
            w.s.Fake(callee, [this, callee](PPCContext&, uint8_t*) { frame_calls.push_back(callee); });
        // The view's passes: those the frame enables (Race::Draw disabled all
        // 21 first).
        w.s.Fake(kEnableForView, [this](PPCContext&, uint8_t*) {
            for (uint32_t n = 0; n < camera_pass::kCount; ++n)
                if (frame.enabled[n]) w.Put(camera_pass::Pass(n) + camera_pass::kEnabled, 1);
        });
    }

    void Draw() {
        w.Build(frame);
        w.Put(viewport::kTableWord, kViewportTable);
        w.Put(kViewports + viewport::kViewKind, 3);  // no screen objects
        frame_calls.clear();
        w.seen.clear();
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kRaceScene;
        ctx.lr = kTestReturn;
        __imp__sub_8215B4F8(ctx, w.s.image.base());  // Race::Draw
    }

    DrawWorld w{GetParam()};
    Frame frame;
    std::vector<uint32_t> frame_calls;
};

TEST_P(RaceFrame, TheRaceFrameDrawsTheSceneryBetweenTheSceneAndThePostEffects) {
    frame.type[17] = 3;
    Draw();
    EXPECT_EQ(frame_calls,
              (std::vector<uint32_t>{kRecordBegins, kRecordEnds, kSceneRelease, kSceneDraw, kRecordAll}));
    const std::vector<Seen> want = HostFrame(GetParam(), frame);
    ASSERT_EQ(w.seen.size(), want.size());
    EXPECT_TRUE(w.seen == want);
    EXPECT_EQ(w.AnimationTicks(), 1u);
}

// Only the frame's own gate pass and the passes it enables take part: a
// frame whose view enables no minimap pass records no clear.
TEST_P(RaceFrame, OnlyThePassesTheViewEnablesAreDrawn) {
    frame.enabled = Frame::Every(false);
    for (uint32_t n : {0u, 1u, 7u, 17u}) frame.enabled[n] = true;
    Draw();
    EXPECT_TRUE(w.seen == HostFrame(GetParam(), frame));
    EXPECT_TRUE(std::none_of(w.seen.begin(), w.seen.end(),
                             [](const Seen& s) { return s.callee == sd::fn::kRecordClear; }));
}

// Hidden, the step runs not at all and the frame goes on to the post effects.
TEST_P(RaceFrame, AHiddenSceneryStepLeavesTheRestOfTheFrame) {
    debug::ResetDrawStepsForTesting();
    {
        test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820F6068");
        Draw();
    }
    debug::ResetDrawStepsForTesting();
    EXPECT_TRUE(w.seen.empty());
    EXPECT_EQ(w.AnimationTicks(), 0u);
    EXPECT_EQ(frame_calls.back(), kRecordAll);
}

// The whole course through the race frame: the step with its real
// neighbours, reached from Race::Draw, hands every recorder what the step
// run alone on the same stack depth hands it. (No draw world here: its fakes
// would stand in for the neighbours.)
class RaceFrameCourse : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(RaceFrameCourse, TheWholeCourseThroughTheRaceFrameIsTheStepAlone) {
    constexpr uint32_t kCourseRaceScene = 0x5C800000u;
    constexpr uint32_t kRaceDrawFrame = 112;  // Race::Draw's frame: the step's stack lies below it
    CourseWorld course(GetParam());
    for (uint32_t callee : {kRecordBegins, kRecordEnds, kSceneRelease, kSceneDraw, kRecordAll}) course.s.Fake(callee);
    course.s.Fake(kEnableForView, [](PPCContext&, uint8_t* base) {
        for (uint32_t n = 0; n < camera_pass::kCount; ++n)
            guest::store_be<uint32_t>(base, camera_pass::Pass(n) + camera_pass::kEnabled, 1);
    });
    course.s.Put(kCourseRaceScene + race_scene::data::kScenery, CourseWorld::kScenery);
    const uint32_t viewports = course.s.Word(viewport::kTableWord);
    course.s.Put(course.s.Word(viewports) + viewport::kViewKind, 3);  // no screen objects
    CourseWorld::SetFrame(course.s.image.base(), 4);

    test_support::GuestImage alone = course.s.image.Clone();
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kCourseRaceScene;
    ctx.lr = kTestReturn;
    __imp__sub_8215B4F8(ctx, course.s.image.base());  // Race::Draw
    PPCContext direct = test_support::MakeContext(test_support::kStackTop - 0x100 - kRaceDrawFrame);
    CourseWorld::Draw(direct, alone.base());

    EXPECT_GT(course.JournalWords(), 3000u);
    for (uint32_t callee : {0x82596D48u, 0x8209CDB0u, 0x8217DAA0u})  // the reduced draw, the lights, the markers
        EXPECT_GT(course.s.Word(CourseWorld::CountOf(callee)), 0u) << std::hex << callee;
    EXPECT_EQ(CourseWorld::JournalDifference(course.s.image.base(), alone.base()), "");
}

INSTANTIATE_TEST_SUITE_P(Sets, RaceFrame, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return test_support::course_scenery::SetName(info.param); });
INSTANTIATE_TEST_SUITE_P(Sets, RaceFrameCourse, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return test_support::course_scenery::SetName(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scenery_draw_test

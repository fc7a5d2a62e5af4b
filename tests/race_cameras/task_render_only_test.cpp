// The render-only repeat: a logic pass's director view calls the movie
// function from inside the camera sequence's update; each render-only pass
// after it repeats that call alone, with the same argument, link and stack
// word, through the frame pacing's override.
#include <gtest/gtest.h>

#include <vector>

#include "frame_pacing/pass_facts.h"
#include "frame_pacing/per_tick_work.h"
#include "race_cameras/task_world.h"

PPC_FUNC(sub_821594B8);  // RaceCameras::Update (frame pacing's override)
PPC_FUNC(sub_82211A28);  // RaceMenus::StopNamedInMovie (its override)
PPC_FUNC(sub_82159948);  // RaceCameras::UpdateForward

namespace race_cameras_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rc = race_cameras;

constexpr uint32_t kScreen = kTask + rc::kDirector + 10760;  // the director's in-race screen

// The director's view as the task runs it.
void DirectorCallsTheMovie(TaskWorld& world) {
    world.SetWord(rc::kCurrentMode, rc::mode::kDirector);
    world.SetRequest(0, rc::mode::kDirector);
    world.SetWord(rc::kActive0, kTask + rc::kDirector);
    // CameraSequence::Tick and CameraSequence::Update below Update's frame,
    // the update calling the movie function.
    world.fakes.Bind(UpdateFake(rc::mode::kDirector), [](PPCContext& ctx, uint8_t* base) {
        ctx.r1 -= rc::task::kSequenceFrames;
        ctx.r3 = kScreen;
        ctx.lr = frame_pacing::kStopNamedReturn;
        sub_82211A28(ctx, base);
        ctx.r1 += rc::task::kSequenceFrames;
    });
    world.fakes.BindBody(rc::fn::kStopNamedInMovie);
}

TEST(RaceCamerasRenderOnly, RepeatsOnlyTheLogicPasssMovieCall) {
    frame_pacing::ResetPassFactsForTesting();
    frame_pacing::ResetPerTickWorkForTesting();
    frame_pacing::GameMessages_SetInRace(true);
    {
        TaskWorld world;
        DirectorCallsTheMovie(world);

        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        const PPCContext entry = test_support::MakeContext();
        world.Run(&sub_821594B8);
        // The override's repeat leaves the link at the movie call's return.
        frame_pacing::GameMessages_SetRenderOnlyPass(true);
        world.Run(&sub_821594B8, kTask, 0, false);
        world.Run(&sub_821594B8, kTask, 0, false);

        const std::vector<test_support::RecordedCall> movies = world.fakes.CallsTo(rc::fn::kStopNamedInMovie);
        ASSERT_EQ(movies.size(), 3u);
        for (const test_support::RecordedCall& call : movies) {
            EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), kScreen);
            EXPECT_EQ(static_cast<uint32_t>(call.at_entry.lr), frame_pacing::kStopNamedReturn);
            EXPECT_EQ(call.at_entry.r1, movies[0].at_entry.r1);
        }
        EXPECT_EQ(movies[0].at_entry.r1, entry.r1 - rc::task::kMovieCallDepth) << "176 below the tick's entry";
        EXPECT_EQ(world.fakes.CallCount(UpdateFake(rc::mode::kDirector)), 1u) << "the sequence ticks once";
        EXPECT_EQ(world.CallsTo("UpdateEntries").size(), 1u) << "the viewports refresh on the logic pass only";
    }
    frame_pacing::ResetPerTickWorkForTesting();
    frame_pacing::ResetPassFactsForTesting();
}

// State 11's tick runs the update through the override, so that the movie
// call the director makes there is noted for the render-only passes.
TEST(RaceCamerasRenderOnly, TheDirectorsStateTicksThroughTheOverride) {
    frame_pacing::ResetPassFactsForTesting();
    frame_pacing::ResetPerTickWorkForTesting();
    frame_pacing::GameMessages_SetInRace(true);
    {
        TaskWorld world;
        DirectorCallsTheMovie(world);
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        world.Run(&sub_82159948);
        EXPECT_EQ(frame_pacing::PerTickWork_NotedMovieArgument(), kScreen);
        frame_pacing::GameMessages_SetRenderOnlyPass(true);
        world.Run(&sub_82159948, kTask, 0, false);
        EXPECT_EQ(world.fakes.CallCount(rc::fn::kStopNamedInMovie), 2u);
        EXPECT_EQ(world.fakes.CallCount(UpdateFake(rc::mode::kDirector)), 1u);
    }
    frame_pacing::ResetPerTickWorkForTesting();
    frame_pacing::ResetPassFactsForTesting();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_cameras_test

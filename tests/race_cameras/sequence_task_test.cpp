// The camera sequence reached as the race cameras task reaches it: the
// director's class table's slot 0 at the real CameraSequence::Tick, run
// through RaceCameras::Update (the frame pacing's override) on a logic pass
// and then on render-only passes. The sequence's movie call sits 176 bytes
// below Update's entry with the link the override's repeat uses, so each
// repeat matches it; the last shot finishing sets the stage list's bit.
#include <gtest/gtest.h>

#include <vector>

#include "frame_pacing/pass_facts.h"
#include "frame_pacing/per_tick_work.h"
#include "race_cameras/task_world.h"
#include "records/race_cameras.h"
#include "track_zones/route_ranges.h"

PPC_FUNC(sub_821594B8);  // RaceCameras::Update (frame pacing's override)

namespace race_cameras_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rc = race_cameras;
namespace sq = race_cameras::sequence;
namespace shot = race_cameras::shot;

constexpr uint32_t kSequence = kTask + rc::kDirector;
constexpr uint32_t kScreen = kSequence + sq::kScreen;

TEST(SequenceThroughTheTask, MovieCallsOfTheLogicPassRepeatAtTheSameDepthAndTheEndSetsTheBit) {
    frame_pacing::ResetPassFactsForTesting();
    frame_pacing::ResetPerTickWorkForTesting();
    frame_pacing::GameMessages_SetInRace(true);
    {
        TaskWorld world;
        world.SetWord(rc::kCurrentMode, rc::mode::kDirector);
        world.SetRequest(0, rc::mode::kDirector);
        world.SetWord(rc::kActive0, kSequence);
        world.SetStageFlags(0);
        world.PointSlot(rc::class_table::kDirector, rc::class_table::kUpdateSlot, rc::fn::kSequenceTick,
                        &sub_821561F8);
        // One shot of two frames on car 0, its animation loaded; the screen
        // lets it play and skips its own tick.
        world.Write<uint32_t>(kSequence + rc::object::kViewport, kViewports[0]);
        world.Write<uint32_t>(kSequence + sq::kScene, 8);
        world.Write<uint32_t>(kSequence + sq::kTicks, 0);
        world.Write<uint32_t>(kSequence + sq::kPlaying, 0);
        world.Write<uint32_t>(kSequence + sq::kHold, 0);
        world.Write<uint32_t>(kSequence + sq::kScreenFlags, sq::kScreenSkipsTick | sq::kScreenWithShots);
        track_zones::ResetList(world.base(), kSequence + sq::kShots, 16);
        world.Write<uint16_t>(kSequence + sq::kShots + track_zones::link_list::FreeHead(16), 1);
        world.Write<uint16_t>(kSequence + sq::kShots + 0, 0xFFFFu);
        world.Write<uint16_t>(kSequence + sq::kShotUsedHead, 0);
        world.Write<uint16_t>(kSequence + sq::kShotCount, 1);
        const uint32_t s = kSequence + sq::kShotPayloads;
        world.Write<uint32_t>(s + shot::kAnimation, shot::kFirstAnimation);
        world.Write<uint32_t>(s + shot::kVehicle, kVehicles[0]);
        world.Write<uint32_t>(s + shot::kFrame, 0);
        world.Write<uint32_t>(s + shot::kFlags, shot::flag::kNew);
        track_zones::ResetList(world.base(), s + shot::kFades, 16);
        world.fakes.BindBody(0x82150960u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });      // CameraAnims::Sample
        world.fakes.BindBody(0x82150A98u, [](PPCContext& ctx, uint8_t*) { ctx.f1 = 2.0; });    // CameraAnims::Length
        world.fakes.BindBody(rc::sequence_fn::kMovieRelease);
        world.fakes.BindBody(rc::fn::kStopNamedInMovie);

        const PPCContext entry = test_support::MakeContext();
        for (int logic = 0; logic < 2; ++logic) {
            frame_pacing::GameMessages_SetRenderOnlyPass(false);
            world.Run(&sub_821594B8);
            frame_pacing::GameMessages_SetRenderOnlyPass(true);
            world.Run(&sub_821594B8, kTask, 0, false);
        }

        const std::vector<test_support::RecordedCall> movies = world.fakes.CallsTo(rc::fn::kStopNamedInMovie);
        ASSERT_EQ(movies.size(), 4u) << "two logic passes, each repeated once";
        for (const test_support::RecordedCall& call : movies) {
            EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), kScreen);
            EXPECT_EQ(static_cast<uint32_t>(call.at_entry.lr), frame_pacing::kStopNamedReturn);
            EXPECT_EQ(call.at_entry.r1, entry.r1 - rc::task::kMovieCallDepth);
        }
        EXPECT_EQ(world.fakes.CallCount(rc::sequence_fn::kMovieRelease), 1u);
        EXPECT_EQ(world.Read<uint32_t>(s + shot::kFlags), shot::flag::kFinished);
        EXPECT_EQ(world.Read<uint32_t>(world.Read<uint32_t>(rc::global::kRaceData) + rc::race::kStageFlags) &
                      rc::race::kCamerasFinished,
                  rc::race::kCamerasFinished);
    }
    frame_pacing::ResetPerTickWorkForTesting();
    frame_pacing::ResetPassFactsForTesting();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_cameras_test

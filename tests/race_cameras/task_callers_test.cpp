// The task reached through its built callers: the race's build of its tasks
// registers the cameras' rows into the race mode's cameras table, and the
// frame pacing's override runs the tick on logic passes only.
#include <gtest/gtest.h>

#include "frame_pacing/pass_facts.h"
#include "frame_pacing/per_tick_work.h"
#include "race_cameras/task_world.h"
#include "records/message_tables.h"
#include "support/race_world.h"

PPC_FUNC(sub_82151D20);  // Race::BuildTasks
PPC_FUNC(sub_821594B8);  // RaceCameras::Update (frame pacing's override)

namespace race_cameras_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rc = race_cameras;
namespace gc = game_core;
using test_support::race_world::RaceWorld;

TEST(RaceCamerasCallers, BuildingTheRacesTasksRegistersTheCamerasRows) {
    RaceWorld world;
    world.QuietBuiltModules();
    world.Fake(race_tasks::fn::kRaceStartRegister, "RaceStart::Register");
    world.Fake(race_tasks::fn::kRaceRulesRegister, "RaceRules::Register");
    world.Fake(0x822478D0u, "Transition::Show");
    world.Call(&sub_82151D20, {world.mode()});

    const uint32_t task = world.At(rc::kInRaceMode);
    const uint32_t table = task + rc::kTable;
    EXPECT_EQ(world.Read<uint32_t>(task + rc::kTableState), rc::state::kSetUp);
    ASSERT_EQ(world.Read<uint32_t>(task + rc::kTableCount), 34u);
    // The first row and the last, with the task record as the delegates' object.
    EXPECT_EQ(world.Read<uint32_t>(table + gc::handler_entry::kKey), 1u);
    EXPECT_EQ(world.Read<uint32_t>(table + gc::handler_entry::kDelegate + gc::table_delegate::kObject), task);
    EXPECT_EQ(world.Read<uint32_t>(table + gc::handler_entry::kDelegate + gc::table_delegate::kFunction),
              rc::fn::kOnSetUp);
    const uint32_t last = table + gc::handler_entry::kSize * 33;
    EXPECT_EQ(world.Read<uint32_t>(last + gc::handler_entry::kKey + 4), 50u);
    EXPECT_EQ(world.Read<uint32_t>(last + gc::handler_entry::kNextState), rc::state::kFinished);
    for (uint32_t at : {rc::kPreferredMode, rc::kCurrentMode, rc::kRememberedMode})
        EXPECT_EQ(world.Read<uint32_t>(task + at), 0u) << at;
    // The table the task list holds is the one filled.
    EXPECT_EQ(world.Read<uint32_t>(world.Messages() + 4 * 3), table);
}

// The pass rules around the tick: a logic pass runs it, a render-only pass
// runs none of it.
class PassedTick : public testing::Test {
protected:
    PassedTick() {
        frame_pacing::ResetPassFactsForTesting();
        frame_pacing::ResetPerTickWorkForTesting();
        frame_pacing::GameMessages_SetInRace(true);
    }
    ~PassedTick() override {
        frame_pacing::ResetPerTickWorkForTesting();
        frame_pacing::ResetPassFactsForTesting();
    }
    TaskWorld world_;
};

TEST_F(PassedTick, ARenderOnlyPassRunsNoCameraUpdate) {
    world_.SetWord(rc::kActive0, kTask + rc::kChaseView);
    world_.SetInput(0, rc::car_input::kCameraButton);
    frame_pacing::GameMessages_SetRenderOnlyPass(false);
    world_.Run(&sub_821594B8);
    EXPECT_EQ(world_.Request(0), 1u);
    EXPECT_FALSE(world_.Calls().empty());

    world_.Forget();
    frame_pacing::GameMessages_SetRenderOnlyPass(true);
    world_.Run(&sub_821594B8);
    world_.Run(&sub_821594B8);
    EXPECT_TRUE(world_.Calls().empty()) << "no camera call, no viewport refresh";
    EXPECT_EQ(world_.Request(0), 1u) << "the button is not read again";
    EXPECT_EQ(world_.Word(rc::kCurrentMode), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_cameras_test

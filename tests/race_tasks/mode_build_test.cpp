// Race::BuildTasks: the nine registrations in delivery order, the task
// list, the transition movie and the tick delegate.
#include <gtest/gtest.h>

#include "qel_pch.h"
#include "support/race_world.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::race_world::Event;
using test_support::race_world::RaceWorld;
namespace rt = race_tasks;
namespace gm = game_core::game_messages;

// Each test gets a fresh world whose registrations and transition call are faked. BuildTasks then
// runs for real, while the modules it registers leave only their names and arguments in the trace.
class ModeBuild : public testing::Test {
protected:
    ModeBuild() {
        world_.QuietBuiltModules();
        world_.Fake(rt::fn::kRaceStartRegister, "RaceStart::Register");
        world_.Fake(rt::fn::kRaceRulesRegister, "RaceRules::Register");
        world_.Fake(0x822478D0u, "Transition::Show");
    }
    RaceWorld world_;
};

TEST_F(ModeBuild, RegistersTheNineModulesInOrderThenShowsTransitionZero) {
    world_.Call(&sub_82151D20, {world_.mode()});
    struct Expected {
        const char* name;
        // An offset within the mode, turned into an address by At, because each registration must
        // receive its own module in r3.
        uint32_t r3;
    };
    const Expected expected[] = {
        {"RaceStart::Register", rt::kRaceStart},     {"RaceFlow::Register", rt::kRaceFlow},
        {"RacerDriving::Register", rt::kRacerDriving}, {"RaceCameras::Register", rt::kRaceCameras},
        {"RaceRules::Register", rt::kRaceRules},     {"RaceScene::Register", rt::kRaceScene},
        {"RaceMenus::Register", rt::kRaceMenus},     {"CarAudio::Register", rt::kCarAudio},
        {"RaceOverlays::Register", rt::kRaceOverlays}};
    const auto& trace = world_.Trace();
    // Nine registrations and the transition make ten entries. The ASSERT keeps the loop from
    // indexing past a shorter trace.
    ASSERT_EQ(trace.size(), std::size(expected) + 1);
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(trace[i].name, expected[i].name) << i;
        EXPECT_EQ(trace[i].values[0], world_.At(expected[i].r3)) << expected[i].name;
    }
    EXPECT_EQ(trace.back().name, "Transition::Show");
    EXPECT_EQ(trace.back().values[0], 1u);
    EXPECT_EQ(trace.back().values[1], 0u);
    EXPECT_EQ(trace.back().values[2], 0xFFFFFFFFu) << "no named animation";
}

TEST_F(ModeBuild, FillsTheTaskListWithTheNineTablesTheCamerasOneSixteenIn) {
    world_.Call(&sub_82151D20, {world_.mode()});
    // Byte offsets from the mode, in delivery order and not in address order. The fourth is the
    // cameras' table, 10528, which is 16 past 10512.
    const uint32_t expected[] = {848, 97548, 116812, 10528, 107168, 87936, 128664, 138284, 147944};
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(world_.Read<uint32_t>(world_.Messages() + 4 * i), world_.At(expected[i])) << i;
    EXPECT_EQ(world_.Read<uint32_t>(world_.Messages() + gm::kQueueTableCount), 9u);
    EXPECT_EQ(world_.Read<uint32_t>(world_.Messages() + 4 * 9), test_support::race_world::kHeapPattern)
        << "nothing past the ninth";
}

TEST_F(ModeBuild, SetsTheUpdatesWordAndBuildsTheTickDelegate) {
    world_.Call(&sub_82151D20, {world_.mode()});
    EXPECT_EQ(world_.Updates(), 1u);
    // The word at 4 points to the delegate at 8, inside the mode itself: class at 8, object at 12,
    // function at 16 and a zero at 20. The pointer is absolute, so the mode cannot be moved after
    // the build.
    EXPECT_EQ(world_.Read<uint32_t>(world_.At(4)), world_.At(8));
    EXPECT_EQ(world_.Read<uint32_t>(world_.At(8)), 0x82010FA0u);
    EXPECT_EQ(world_.Read<uint32_t>(world_.At(12)), world_.mode());
    EXPECT_EQ(world_.Read<uint32_t>(world_.At(16)), 0x82235C08u);
    EXPECT_EQ(world_.Read<uint32_t>(world_.At(20)), 0u);
}

TEST_F(ModeBuild, TheBuiltModeTicksThroughItsDelegate) {
    // The game core's way in: the delegate's class invoke with r4 = the
    // delegate calls the thunk, which calls slot 6 of the mode's class.
    world_.Call(&sub_82151D20, {world_.mode()});
    // Slot 6 lies 24 bytes into the class table. The tick must be in the lookup table as well, so
    // that the thunk's indirect call finds its translated function.
    world_.Write<uint32_t>(rt::kClass + 4 * 6, rt::fn::kTick);
    world_.image_.PlaceInLookupTable(rt::fn::kTick, &sub_82151EF0);
    world_.Fake(0x82293460u, "Leaderboards::Tick");
    // Without this the calls made by the build would stand in front of the tick's own.
    world_.ClearTrace();
    // Calls the thunk directly, with the result address first and the mode second.
    world_.Call(&sub_82235C08, {test_support::race_world::kResult, world_.mode()});
    EXPECT_EQ(world_.CallNames(), (std::vector<std::string>{"Leaderboards::Tick"}));
    EXPECT_EQ(world_.Read<uint32_t>(world_.Messages() + gm::kQueueReadCounter), 2u) << "update and draw delivered";
}

}  // namespace QEL_TEST_UNIT
}  // namespace

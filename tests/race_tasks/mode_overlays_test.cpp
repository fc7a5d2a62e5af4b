// Race::BuildTasks with the race overlays' built registration: the module's
// 33 rows land in its table at the mode's +147944 with the state 0, and the
// rows the game core delivers reach the slot creation and the set-up on the
// module's slot table.
#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/car_overlays.h"
#include "support/race_world.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::race_world::RaceWorld;
namespace rt = race_tasks;
namespace tk = car_overlays::task;

class ModeOverlays : public testing::Test {
protected:
    ModeOverlays() {
        world_.QuietBuiltModules();
        world_.Fake(rt::fn::kRaceStartRegister, "RaceStart::Register");
        world_.Fake(rt::fn::kRaceRulesRegister, "RaceRules::Register");
        world_.Fake(0x822478D0u, "Transition::Show");
        world_.FakeBody(rt::fn::kRaceOverlaysRegister, "RaceOverlays::Register",
                        [](PPCContext& ctx, uint8_t* base) { __imp__sub_8215E6C8(ctx, base); });
        world_.FakeBody(tk::fn::kCreateSlots, "RaceOverlays::CreateSlots");
        world_.FakeBody(tk::fn::kSetUp, "RaceOverlays::SetUp");
        // The race image holds no function table: the handlers the rows
        // delivered here name.
        world_.OnDelegate([](uint32_t function, uint32_t, PPCContext& ctx, uint8_t* base) {
            if (function == tk::fn::kOnCreate) sub_8215E680(ctx, base);
            else if (function == tk::fn::kOnSetUp) sub_8215E6C0(ctx, base);
            else if (function == tk::fn::kEmptyDestructor) sub_82106540(ctx, base);
            else return false;
            return true;
        });
    }
    uint32_t Table() const { return world_.At(rt::kRaceOverlays); }
    RaceWorld world_;
};

TEST_F(ModeOverlays, TheBuiltTaskBuilderRegistersTheModulesRowsAndTheyRunOnItsSlotTable) {
    world_.SetState(rt::kRaceOverlays, 9);
    world_.Call(&sub_82151D20, {world_.mode()});
    EXPECT_EQ(world_.Read<uint32_t>(Table() + tk::kEntryCount), tk::kHandlerRows);
    EXPECT_EQ(world_.State(rt::kRaceOverlays), 0u);

    world_.ClearTrace();
    world_.Deliver(0);
    EXPECT_EQ(world_.State(rt::kRaceOverlays), 1u);
    const auto creates = world_.CallsOf("RaceOverlays::CreateSlots");
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0][0], Table() + tk::kSlotTable);
    world_.Deliver(3);
    EXPECT_EQ(world_.State(rt::kRaceOverlays), 3u);
    world_.Deliver(4);
    EXPECT_EQ(world_.State(rt::kRaceOverlays), 2u);
    const auto setups = world_.CallsOf("RaceOverlays::SetUp");
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0][0], Table() + tk::kSlotTable);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

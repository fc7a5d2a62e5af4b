// Race::BuildTasks with the race overlays' built registration: the module's
// 33 rows land in its table at the mode's +147944 with the state 0, and the
// rows the game core delivers reach the slot creation and the set-up on the
// module's slot table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "qel_pch.h"
#include "records/car_overlays.h"
#include "support/race_world.h"
#include "support/stand_in.h"

// The page allocator, the car overlays object's constructor and its texture
// load, which the slot creation's tests record.
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82123350)
QEL_TEST_STAND_IN(82125888)

namespace {
namespace QEL_TEST_UNIT {

using test_support::race_world::RaceWorld;
namespace rt = race_tasks;
namespace tk = car_overlays::task;
namespace co = car_overlays;

// The other modules' registrations quiet, the race overlays' built one run;
// the race image holds no function table: the handlers the rows delivered
// here name.
void BuildWithTheOverlaysRegistration(RaceWorld& world) {
    world.QuietBuiltModules();
    world.Fake(rt::fn::kRaceStartRegister, "RaceStart::Register");
    world.Fake(rt::fn::kRaceRulesRegister, "RaceRules::Register");
    world.Fake(0x822478D0u, "Transition::Show");
    world.FakeBody(rt::fn::kRaceOverlaysRegister, "RaceOverlays::Register",
                   [](PPCContext& ctx, uint8_t* base) { __imp__sub_8215E6C8(ctx, base); });
    world.OnDelegate([](uint32_t function, uint32_t, PPCContext& ctx, uint8_t* base) {
        if (function == tk::fn::kOnCreate) sub_8215E680(ctx, base);
        else if (function == tk::fn::kOnSetUp) sub_8215E6C0(ctx, base);
        else if (function == tk::fn::kEmptyDestructor) sub_82106540(ctx, base);
        else return false;
        return true;
    });
}

class ModeOverlays : public testing::Test {
protected:
    ModeOverlays() {
        BuildWithTheOverlaysRegistration(world_);
        world_.FakeBody(tk::fn::kCreateSlots, "RaceOverlays::CreateSlots");
        world_.FakeBody(tk::fn::kSetUp, "RaceOverlays::SetUp");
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

// The first update with the built slot creation: one 848-byte object per car,
// at most seven, slot 0's always, and the texture package started into slot
// 0's; the page allocator, the objects' constructor and the texture load are
// recorded.
struct CarCountCase {
    uint32_t cars;
    uint32_t objects;
};

class ModeOverlaysCars : public testing::TestWithParam<CarCountCase> {
protected:
    ModeOverlaysCars() {
        BuildWithTheOverlaysRegistration(world_);
        world_.FakeBody(tk::fn::kCreateSlots, "RaceOverlays::CreateSlots",
                        [](PPCContext& ctx, uint8_t* base) { __imp__sub_8215E208(ctx, base); });
        world_.FakeBody(0x82295398u, "VirtualAlloc", [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = next_block_;
            next_block_ += 0x1000u;
        });
        world_.FakeBody(co::fn::kConstruct, "CarOverlays::CarOverlays");
        world_.FakeBody(co::fn::kLoadTextures, "CarOverlays::LoadTextures");
    }
    uint32_t Slot(uint32_t n) const { return world_.Read<uint32_t>(world_.At(rt::kRaceOverlays) + tk::kSlotTable + tk::Slot(n)); }
    RaceWorld world_;
    uint32_t next_block_ = 0x4E000000u;
};

TEST_P(ModeOverlaysCars, TheFirstUpdateCreatesOneObjectPerCarUpToSevenAndSlotZeroAlways) {
    const CarCountCase c = GetParam();
    world_.Write<uint32_t>(world_.RaceData(tk::kRaceCarCount), c.cars);
    world_.SetState(rt::kRaceOverlays, 9);
    world_.Call(&sub_82151D20, {world_.mode()});
    for (uint32_t n = 0; n < tk::kSlots; ++n)
        world_.Write<uint32_t>(world_.At(rt::kRaceOverlays) + tk::kSlotTable + tk::Slot(n), 0);
    world_.ClearTrace();
    world_.Deliver(0);
    EXPECT_EQ(world_.State(rt::kRaceOverlays), 1u);

    const auto allocs = world_.CallsOf("VirtualAlloc");
    const auto constructs = world_.CallsOf("CarOverlays::CarOverlays");
    ASSERT_EQ(allocs.size(), c.objects);
    ASSERT_EQ(constructs.size(), c.objects);
    for (uint32_t n = 0; n < c.objects; ++n) {
        EXPECT_EQ(allocs[n][1], co::kSize) << "object " << n;
        EXPECT_EQ(Slot(n), 0x4E000000u + 0x1000u * n) << "slot " << n;
        EXPECT_EQ(constructs[n][0], Slot(n)) << "slot " << n;
    }
    for (uint32_t n = c.objects; n < tk::kSlots; ++n) EXPECT_EQ(Slot(n), 0u) << "slot " << n;
    const auto loads = world_.CallsOf("CarOverlays::LoadTextures");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0][0], Slot(0));
    EXPECT_EQ(loads[0][1], co::textures::kResource);
}

INSTANTIATE_TEST_SUITE_P(CarCounts, ModeOverlaysCars,
                         testing::Values(CarCountCase{0, 1}, CarCountCase{1, 1}, CarCountCase{7, 7},
                                         CarCountCase{8, 7}, CarCountCase{93, 7}, CarCountCase{0xFFFFFFFFu, 7}),
                         [](const testing::TestParamInfo<CarCountCase>& info) {
                             return "Cars" + std::to_string(info.param.cars);
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace

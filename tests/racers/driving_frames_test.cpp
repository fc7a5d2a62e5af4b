// What the driving handlers and loops give back to their caller: r1, the
// link register and the registers they save (r29 to r31 at most), through
// every way out: MarkStageRacers' early return without marks, its full walk
// and its stop after a stage's four slots included. The tail calls hand the
// caller's link register and r1 straight to their callee.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "driving_fixture.h"

namespace driving_test {
namespace {
namespace QEL_TEST_UNIT {

namespace callee = racer_driving::callee;

constexpr uint32_t kVehicleGet = 0x820C0468u;
constexpr uint64_t kSaved = 0x5AFE0000C0DE0000ull;

struct Exit {
    const char* name;
    PPCFunc* function;
    DrivingOptions options;
};

void PrintTo(const Exit& e, std::ostream* os) { *os << e.name; }

DrivingOptions TwoRacers(uint32_t origin, uint32_t stage_type, std::optional<uint32_t> stage_count = {}) {
    return {.racers = {{.vehicle = 2, .car_entry = 10}, {.vehicle = 0, .car_entry = 11}},
            .origin = origin,
            .race_mode = 2,
            .stage_type = stage_type,
            .stage_ids = {10, 11, 10, 11},
            .stage_count = stage_count};
}

const Exit kExits[] = {
    {"LoadCollision", &__imp__sub_82170550, TwoRacers(1, 0)},
    {"DebugPrint", &__imp__sub_82170560, TwoRacers(1, 0)},
    {"EndRaceWithTheSaveTotals", &__imp__sub_82171250, TwoRacers(1, 0)},
    {"EndRaceWithoutTheSaveTotals", &__imp__sub_82171250, TwoRacers(4, 0)},
    {"Abandon", &__imp__sub_82171308, TwoRacers(1, 0)},
    {"ClearStageFlags", &__imp__sub_82171360, TwoRacers(1, 0)},
    {"MarkStageRacersReturningWithoutMarks", &__imp__sub_821713C0, TwoRacers(1, 0)},
    {"MarkStageRacersWalkingTheStage", &__imp__sub_821713C0, TwoRacers(1, 2)},
    {"MarkStageRacersStoppingAfterFourSlots", &__imp__sub_821713C0, TwoRacers(6, 0, 9)},
    {"UpdateVehicles", &__imp__sub_821714D8, TwoRacers(1, 0)},
    {"SyncVehicles", &__imp__sub_82171560, TwoRacers(1, 0)},
};

class Frames : public testing::TestWithParam<Exit> {};

TEST_P(Frames, GiveBackTheStackPointerLinkRegisterAndSavedRegisters) {
    const Exit& e = GetParam();
    const GuestImage image = MakeDrivingImage(e.options);
    FakeCallees fakes(image);
    FakeFindRacerEntry find(fakes);
    for (const uint32_t address :
         {callee::kTrackCollisionLoad, callee::kTrackCollisionUnload, callee::kDebugText, callee::kVehiclesDestroy,
          callee::kAiDriversDestroy, callee::kOperatorDelete, callee::kAddToCarTotals, callee::kVehicleUpdate,
          callee::kRefreshContacts})
        fakes.BindBody(address);
    fakes.BindBody(kVehicleGet,
                   [](PPCContext& ctx, uint8_t*) { ctx.r3 = tf::Vehicle(static_cast<uint32_t>(ctx.r3)); });

    PPCContext ctx = test_support::MakeContext();
    const uint64_t caller_r1 = ctx.r1;
    ctx.r3 = tf::kModule;
    for (int r = 28; r <= 31; ++r) ctx.gpr(r) = kSaved | static_cast<uint64_t>(r);
    ctx.lr = race::kReturnAddress;
    e.function(ctx, image.base());

    EXPECT_FALSE(fakes.Calls().empty()) << "the handler reached none of its callees";
    EXPECT_EQ(ctx.r1, caller_r1);
    EXPECT_EQ(static_cast<uint32_t>(ctx.lr), race::kReturnAddress);
    for (int r = 28; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), kSaved | static_cast<uint64_t>(r)) << "r" << r;
}

INSTANTIATE_TEST_SUITE_P(Driving, Frames, testing::ValuesIn(kExits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace driving_test

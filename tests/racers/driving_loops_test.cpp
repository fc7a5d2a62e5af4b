// The racer loops of the driving handlers (ClearStageFlags, MarkStageRacers'
// clear, UpdateVehicles, SyncVehicles): active racers from slot 0, the racer
// count read again after every racer; and what the two vehicle loops hand
// their callees.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "driving_fixture.h"
#include "support/scoped_switch.h"
#include "track_collision/flags.h"


namespace driving_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rd = race_data;

constexpr uint32_t kVehicleGet = 0x820C0468u;

struct Loop {
    const char* name;
    PPCFunc* function;
};

void PrintTo(const Loop& loop, std::ostream* os) { *os << loop.name; }

const Loop kLoops[] = {
    {"ClearStageFlags", &__imp__sub_82171360},
    {"MarkStageRacers", &__imp__sub_821713C0},
    {"UpdateVehicles", &__imp__sub_821714D8},
    {"SyncVehicles", &__imp__sub_82171560},
};

struct CountCase {
    const char* name;
    uint32_t count;                       // the racer count before the loop
    std::function<uint32_t(size_t)> after;  // the count a fake leaves after racer k (none: unchanged)
    std::vector<uint32_t> visited;        // vehicle indices, in order
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

const std::vector<tf::Racer> kThreeRacers = {
    {.vehicle = 4, .car_entry = 0}, {.vehicle = 1, .car_entry = 2}, {.vehicle = 6, .car_entry = 1}};

const CountCase kCounts[] = {
    {"EveryRacerInSlotOrder", 3, nullptr, {4, 1, 6}},
    {"ACountRaisedDuringTheFirstRacerTakesTheNextToo", 2, [](size_t) { return 3u; }, {4, 1, 6}},
    {"ACountLoweredDuringTheFirstRacerEndsTheLoop", 3, [](size_t) { return 1u; }, {4}},
    {"ACountDroppedToZeroAfterTheSecondRacerEndsTheLoop", 3,
     [](size_t k) { return k == 1 ? 0u : 3u; }, {4, 1}},
    {"NoRacersRunNothing", 0, nullptr, {}},
    {"ANegativeCountRunsNothing", 0xFFFFFFFFu, nullptr, {}},
};

class RacerLoops : public testing::TestWithParam<std::tuple<Loop, CountCase>> {};
class RacerLoopsMovedRace : public testing::TestWithParam<Loop> {};

// Vehicle::Get answers from the vehicle table and records the index; the
// count a case names is written after it answers for racer k, inside the
// racer's body. Race::RacerCount through its native and its translated form.
TEST_P(RacerLoops, WalkTheActiveRacersAskingTheCountAfterEach) {
    const auto& [loop, c] = GetParam();
    for (const bool native_count : {true, false}) {
        SCOPED_TRACE(native_count ? "native racer count" : "translated racer count");
        test_support::ScopedSwitch collision(FLAGS_native_collision_world_storage_(), native_count);
        const GuestImage image = MakeDrivingImage({.racers = kThreeRacers});
        tf::SetRacerCount(image, c.count);
        FakeCallees fakes(image);
        FakeFindRacerEntry find(fakes);
        fakes.BindBody(racer_driving::callee::kVehicleUpdate);
        fakes.BindBody(racer_driving::callee::kRefreshContacts);
        std::vector<uint32_t> visited;
        fakes.BindBody(kVehicleGet, [&](PPCContext& ctx, uint8_t*) {
            visited.push_back(static_cast<uint32_t>(ctx.r3));
            ctx.r3 = tf::Vehicle(static_cast<uint32_t>(ctx.r3));
            if (c.after) tf::SetRacerCount(image, c.after(visited.size() - 1));
        });
        race::Call(image, loop.function, {tf::kModule});
        EXPECT_EQ(visited, c.visited);
    }
}

INSTANTIATE_TEST_SUITE_P(Driving, RacerLoops, testing::Combine(testing::ValuesIn(kLoops), testing::ValuesIn(kCounts)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The race object's address is read again for every racer: when a callee
// moves the pointer word after racer 0 to a copy of the race object whose
// slot 1 names another entry (vehicle 5), racer 1 is the copy's.
TEST_P(RacerLoopsMovedRace, ReadTheRaceObjectsAddressAgainForEveryRacer) {
    const Loop& loop = GetParam();
    constexpr uint32_t kCopy = 0x4A100000u;
    const GuestImage image = MakeDrivingImage({.racers = kThreeRacers});
    tf::SetRacerCount(image, 3);
    for (uint32_t offset = 0; offset < race_object::kSectionLists; offset += 4)
        image.Write<uint32_t>(kCopy + offset, image.Read<uint32_t>(tf::kRaceObject + offset));
    const uint32_t other = kCopy + race_object::kEntries + racer_entry::kSize * 40;
    image.Write<uint32_t>(other + racer_entry::kVehicle, 5);
    image.Write<uint32_t>(kCopy + race_object::kActive + 4, other);
    FakeCallees fakes(image);
    FakeFindRacerEntry find(fakes);
    fakes.BindBody(racer_driving::callee::kVehicleUpdate);
    fakes.BindBody(racer_driving::callee::kRefreshContacts);
    std::vector<uint32_t> visited;
    fakes.BindBody(kVehicleGet, [&](PPCContext& ctx, uint8_t*) {
        visited.push_back(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = tf::Vehicle(static_cast<uint32_t>(ctx.r3));
        if (visited.size() == 1) image.Write<uint32_t>(race_object::kPointer, kCopy);
    });
    race::Call(image, loop.function, {tf::kModule});
    EXPECT_EQ(visited, (std::vector<uint32_t>{4, 5, 6}));
}

INSTANTIATE_TEST_SUITE_P(Driving, RacerLoopsMovedRace, testing::ValuesIn(kLoops),
                         [](const auto& info) { return std::string(info.param.name); });

// Vehicle::Update(vehicle, vehicle index, race data car entry, 1) for each
// racer; the car entry's address is race data + 48 + 3,936 x its index.
TEST(VehicleLoops, UpdateVehiclesHandsEachRacersVehicleIndexAndCarEntry) {
    const GuestImage image = MakeDrivingImage({.racers = kThreeRacers});
    FakeCallees fakes(image);
    fakes.BindBody(racer_driving::callee::kVehicleUpdate);
    race::Call(image, &__imp__sub_821714D8, {});
    const auto calls = fakes.CallsTo(racer_driving::callee::kVehicleUpdate);
    ASSERT_EQ(calls.size(), kThreeRacers.size());
    for (size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE(k);
        const PPCContext& at = calls[k].at_entry;
        EXPECT_EQ(static_cast<uint32_t>(at.r3), tf::Vehicle(kThreeRacers[k].vehicle));
        EXPECT_EQ(static_cast<uint32_t>(at.r4), kThreeRacers[k].vehicle);
        EXPECT_EQ(static_cast<uint32_t>(at.r5), race::CarEntry(kThreeRacers[k].car_entry));
        EXPECT_EQ(static_cast<uint32_t>(at.r6), 1u);
    }
}

// A car entry index of -1 wraps in 32 bits: the entry before the first.
TEST(VehicleLoops, UpdateVehiclesWrapsACarEntryIndexOfMinusOne) {
    const GuestImage image = MakeDrivingImage({.racers = {{.vehicle = 3, .car_entry = 0xFFFFFFFFu}}});
    FakeCallees fakes(image);
    fakes.BindBody(racer_driving::callee::kVehicleUpdate);
    race::Call(image, &__imp__sub_821714D8, {});
    const auto calls = fakes.CallsTo(racer_driving::callee::kVehicleUpdate);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), race::kRaceData + rd::kRacers - rd::racers::kEntrySize);
}

TEST(VehicleLoops, SyncVehiclesRefreshesEachRacersVehicle) {
    const GuestImage image = MakeDrivingImage({.racers = kThreeRacers});
    FakeCallees fakes(image);
    fakes.BindBody(racer_driving::callee::kRefreshContacts);
    race::Call(image, &__imp__sub_82171560, {});
    std::vector<uint32_t> refreshed;
    for (const auto& call : fakes.CallsTo(racer_driving::callee::kRefreshContacts))
        refreshed.push_back(static_cast<uint32_t>(call.at_entry.r3));
    EXPECT_EQ(refreshed, (std::vector<uint32_t>{tf::Vehicle(4), tf::Vehicle(1), tf::Vehicle(6)}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace driving_test

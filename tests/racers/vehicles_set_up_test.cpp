// Racers::SetUpRacer: the first vehicle record whose slot word is -1 (built
// afresh) or 0 (rebuilt in place) given to the entry, the vehicle placed
// from the entry's own route position or, with flag 0x10, from its car
// entry's, its car input cleared, one settling step, and the entry marked as
// holding a set-up vehicle. The vehicle fakes mark the record they were
// given, so that the choice of record and the placement show.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "qel_pch.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "support/differential.h"
#include "support/racers_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::racers;
namespace re = racer_entry;
namespace ro = race_object;
namespace ce = race_data::car_entry;
namespace vm = vehicle_mark;
using physics::ConstantSet;

constexpr uint32_t kStageByte = 2384;
constexpr uint32_t kSpeedRecord = 6160;
constexpr uint32_t kCar = 3;  // the entry's car entry

// The placement value of an entry on its own position and the settling
// step's time step: the test writes its own values there.
constexpr uint32_t kOwnPositionValue = 0x82009974u;
constexpr uint32_t kSettleStep = 0x826193C8u;
constexpr float kOwnPositionValueF = 47.8125f;
constexpr float kSettleStepF = 0.0146484375f;

GuestImage WithPlacementWords(GuestImage image) {
    image.Write<float>(kOwnPositionValue, kOwnPositionValueF);
    image.Write<float>(kSettleStep, kSettleStepF);
    return image;
}

// One racer entry (entry 0) on car entry kCar, at section 1 slice 7.
RacersImageOptions OneRacer(std::array<int32_t, 7> slots, uint32_t flags = re::kFar,
                            ConstantSet set = ConstantSet::kScrambled) {
    RacersImageOptions o;
    o.constants = set;
    o.cars = 5;
    o.racers = {Racer{.flags = flags, .vehicle = -1, .car_entry = static_cast<int32_t>(kCar), .section = 1, .slice = 7}};
    o.slots = slots;
    return o;
}

struct SlotCase {
    std::string name;
    std::array<int32_t, 7> slots;
    int32_t record;  // -1: none free
    bool built;      // Vehicle::Build, else Vehicle::Rebuild
};

class SetUpRacerSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SetUpRacerSlots, TakesTheFirstFreeRecordAndBuildsOrRebuildsIt) {
    const SlotCase& c = GetParam();
    GuestImage image = WithPlacementWords(MakeRacersImage(OneRacer(c.slots)));
    FakeCallees fakes(image);
    RacerFakes racer_fakes(fakes);
    const GuestImage before = image.Clone();
    const PPCContext out = race::Call(image, sub_821706E8, {kRaceObject, Entry(0)});

    if (c.record < 0) {
        EXPECT_EQ(static_cast<uint32_t>(out.r3), 0u);
        EXPECT_TRUE(racer_fakes.log.Calls().empty());
        const auto changed = ChangedAddresses(before, image, 8, [](uint32_t at) { return at < kStackTop - 0x10000u || at >= kStackTop; });
        EXPECT_TRUE(changed.empty()) << "no free record: nothing is written, first at 0x" << std::hex
                                     << (changed.empty() ? 0 : changed[0]);
        return;
    }
    const uint32_t v = static_cast<uint32_t>(c.record);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), 1u);
    EXPECT_EQ(image.Read<int32_t>(Entry(0) + re::kVehicle), c.record);
    EXPECT_EQ(image.Read<uint32_t>(Entry(0) + re::kFlags), re::kFar | re::kHasVehicle | re::kSetUp);
    for (uint32_t k = 0; k < ro::kVehicleCount; ++k)
        EXPECT_EQ(image.Read<int32_t>(RaceField(ro::kSlots + 4 * k)), k == v ? 1 : c.slots[k]) << "slot " << k;
    EXPECT_EQ(image.Read<uint32_t>(Vehicle(v) + vm::kBuilt), c.built ? vm::kBuildMark : vm::kRebuildMark);
    EXPECT_EQ(image.Read<uint32_t>(Vehicle(v) + vm::kBuiltFrom), race::CarEntry(kCar));
    const auto built = racer_fakes.log.To(c.built ? callee::kBuild : callee::kRebuild);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].r3, Vehicle(v));
    EXPECT_TRUE(racer_fakes.log.To(c.built ? callee::kRebuild : callee::kBuild).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Slots, SetUpRacerSlots,
    ::testing::Values(SlotCase{"AFreeRecordAfterTwoInUseIsRebuiltInPlace", {1, 1, 0, -1, 0, 0, 0}, 2, false},
                      SlotCase{"ARecordToBuildBeforeAFreeOneIsBuiltAfresh", {1, -1, 0, 0, 0, 0, 0}, 1, true},
                      SlotCase{"TheFirstRecordIsTakenWhenItIsFree", {0, -1, 0, 0, 0, 0, 0}, 0, false},
                      SlotCase{"TheLastRecordIsTakenWhenOnlyItIsLeft", {1, 2, 60, 216000, 5, 1, -1}, 6, true},
                      SlotCase{"NoRecordIsFreeAmongCountedAndOtherNegativeWords", {1, 2, 60, -2, 5, 1, 7}, -1, false}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return info.param.name; });

// The calls after the build, in order, with the words each is handed.
TEST(SetUpRacer, PlacesClearsTheInputAndSettlesTheVehicleInOrder) {
    GuestImage image = WithPlacementWords(MakeRacersImage(OneRacer({1, 0, 0, 0, 0, 0, 0})));
    FakeCallees fakes(image);
    RacerFakes racer_fakes(fakes);
    const uint32_t v = 1, vehicle = Vehicle(v);
    race::Call(image, sub_821706E8, {kRaceObject, Entry(0)});

    const std::vector<uint32_t> order = {callee::kRebuild, callee::kPlaceOnRoute, callee::kSpeedRecord, callee::kStep,
                                         callee::kUpdateRouteHeading};
    EXPECT_EQ(racer_fakes.log.Addresses(), order);
    const auto& calls = racer_fakes.log.Calls();
    ASSERT_EQ(calls.size(), order.size());
    EXPECT_EQ(calls[1].r3, vehicle);
    EXPECT_EQ(calls[1].r6, 0u) << "lane side 0";
    EXPECT_EQ(calls[1].r7, 1u);
    EXPECT_EQ(image.Read<uint32_t>(vehicle + vm::kPlacedLane), 0u) << "the vehicle is placed on lane side 0";
    EXPECT_EQ(calls[1].f1, kOwnPositionValueF) << "an entry's own position";
    EXPECT_EQ(calls[1].f2, TitleK(physics::kZeroWord, ConstantSet::kScrambled));
    EXPECT_EQ(image.Read<int16_t>(vehicle + vm::kSection), 1);
    EXPECT_EQ(image.Read<int16_t>(vehicle + vm::kSlice), 7);
    EXPECT_EQ(calls[2].r3, vehicle + kSpeedRecord);
    EXPECT_EQ(calls[2].r4, vehicle);
    EXPECT_EQ(calls[3].r3, vehicle);
    EXPECT_EQ(calls[3].f1, kSettleStepF);
    EXPECT_EQ(calls[4].r3, vehicle + kSpeedRecord);
    EXPECT_EQ(calls[4].r4, vehicle);
    EXPECT_EQ(calls[4].r5, 0u);
    EXPECT_EQ(calls[4].r6, 1u);
    // The vehicle's car input: +0 to +17 cleared (the fixture's record held a pattern).
    for (uint32_t at = 0; at < 18; ++at) EXPECT_EQ(image.Read<uint8_t>(race::CarInput(v) + at), 0u) << "byte " << at;
    EXPECT_EQ(image.Read<uint8_t>(vehicle + kStageByte), VehicleWordPattern(vehicle + kStageByte) >> 24)
        << "an entry placed from its own position leaves the stage byte";
}

// Flag 0x10: the car entry's position and float; the stage byte set to 1
// only when the float equals K34 in an ordered comparison.
struct CarPlaceCase {
    std::string name;
    ConstantSet set;
    float value;  // NaN: a quiet NaN; else written as given
    bool k34;     // the value is the set's K34 (value ignored)
    bool marks;
};

class SetUpRacerFromCarEntry : public ::testing::TestWithParam<CarPlaceCase> {};

TEST_P(SetUpRacerFromCarEntry, PlacesAtTheCarEntryAndMarksTheStageOnlyAtK34) {
    const CarPlaceCase& c = GetParam();
    GuestImage image = WithPlacementWords(MakeRacersImage(OneRacer({0, 0, 0, 0, 0, 0, 0}, re::kFromCarEntry, c.set)));
    FakeCallees fakes(image);
    RacerFakes racer_fakes(fakes);
    const float value = c.k34 ? TitleK(physics::kZeroWord, c.set) : c.value;
    image.Write<int16_t>(race::CarEntry(kCar) + ce::kStartSection, 2);
    image.Write<int16_t>(race::CarEntry(kCar) + ce::kStartSlice, 13);
    image.Write<uint32_t>(race::CarEntry(kCar) + ce::kStartFloat, std::bit_cast<uint32_t>(value));
    const uint32_t vehicle = Vehicle(0);
    const uint8_t stage_before = image.Read<uint8_t>(vehicle + kStageByte);
    race::Call(image, sub_821706E8, {kRaceObject, Entry(0)});

    EXPECT_EQ(image.Read<int16_t>(vehicle + vm::kSection), 2);
    EXPECT_EQ(image.Read<int16_t>(vehicle + vm::kSlice), 13);
    EXPECT_EQ(std::bit_cast<uint32_t>(image.Read<float>(vehicle + vm::kPlacedF1)), std::bit_cast<uint32_t>(value));
    EXPECT_EQ(image.Read<uint32_t>(vehicle + vm::kPlacedLane), 0u) << "lane side 0";
    const auto placed = racer_fakes.log.To(callee::kPlaceOnRoute);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].r6, 0u);
    EXPECT_EQ(placed[0].r7, 1u);
    EXPECT_EQ(image.Read<uint8_t>(vehicle + kStageByte), c.marks ? 1u : stage_before);
    EXPECT_EQ(image.Read<int16_t>(Entry(0) + re::kSection), 1) << "the entry's own position stays";
}

INSTANTIATE_TEST_SUITE_P(
    Places, SetUpRacerFromCarEntry,
    ::testing::Values(CarPlaceCase{"K34ItselfMarksTheStage", ConstantSet::kScrambled, 0.0f, true, true},
                      CarPlaceCase{"PlausibleZeroMarksTheStage", ConstantSet::kPlausible, 0.0f, true, true},
                      CarPlaceCase{"NegativeZeroEqualsAZeroK34", ConstantSet::kPlausible, -0.0f, false, true},
                      CarPlaceCase{"ANaNIsNotEqual", ConstantSet::kScrambled,
                                   std::numeric_limits<float>::quiet_NaN(), false, false},
                      CarPlaceCase{"AnotherValueLeavesTheStage", ConstantSet::kScrambled, 8.0f, false, false}),
    [](const ::testing::TestParamInfo<CarPlaceCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace

// Whether the car has left its head entry: the distance ahead and behind
// against one route step, beside the road within and beyond the verges, the
// branch the path keeps (with TrackRoute::LocateAt deciding between equally
// rated branches), the road one car reach ahead and the entry's lane; both
// forms word for word, then what the native left in the driver record.
//
// TrackRoute::LocateAt answers an outcode, 0 meaning the point lies on the
// slice, and KeepBranch hands it on as its answer: so a car beside the road
// on an equally rated branch keeps its head entry when the outcode is not 0
// and leaves the entry when it is 0. These tests follow that reading.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ai_drivers/drop.h"
#include "ai_drivers/guest_globals.h"
#include "drop_fixture.h"
#include "track_route/lanes.h"

namespace ai_drivers_drop_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kHalfWord = 0x82001BE4u;
constexpr int kHeadSlice = 5;  // the head entry's route slice
constexpr int32_t kLaneOfPoint = -2;  // the entry's lane: the one LaneAt gives the car's point

// Where the car's point lies across the head's slice.
enum class Across {
    kCentre,
    kOnRoad,        // 0.8 of the half-width to the high side
    kInBand,        // beside the road, within LocateAt's band: its outcode 0
    kInHighVerge,   // beside the road beyond the band, within the high verge
    kInLowVerge,    // the same on the low side
    kBeyondHigh,    // past the high verge
    kBeyondLow,     // past the low verge
};

float AcrossValue(const DropWorld& world, Across across) {
    const float half = world.HalfWidth();
    const float band = world.K(kHalfWord);  // LocateAt's band beyond the road
    const float verge = 1.0f;               // both verges of the straight route
    switch (across) {
        case Across::kCentre: return 0.0f;
        case Across::kOnRoad: return 0.8f * half;
        case Across::kInBand: return half + 0.5f * band;
        case Across::kInHighVerge: return half + 0.5f * (band + verge);
        case Across::kInLowVerge: return -(half + 0.5f * (band + verge));
        case Across::kBeyondHigh: return half + verge + 0.25f;
        case Across::kBeyondLow: return -(half + verge + 0.25f);
    }
    return 0.0f;
}

struct LeftCase {
    std::string name;
    int car_slice;          // the driver's route position (route slice) before the call
    int16_t car_lane;
    int32_t entry_lane;     // kLaneOfPoint: the lane of the car's point
    float ahead;            // along the head's slice
    int hair;               // +1 / -1: the point one float further ahead / behind
    Across across;
    int entries;            // the path's entry count
    uint32_t left;          // the answer
    bool follows;           // the driver's position and lane follow the entry
    bool count_cleared;     // entryCount set to 0
};
void PrintTo(const LeftCase& c, std::ostream* os) { *os << c.name; }

class LeftEntryCases : public ::testing::TestWithParam<LeftCase> {};

TEST_P(LeftEntryCases, AnswersAndRecordsTheCarOnTheEntry) {
    const LeftCase& c = GetParam();
    const DropWorld world;
    world.LayEntries(c.entries, 3, kHeadSlice, c.entry_lane == kLaneOfPoint ? 0 : c.entry_lane);
    world.SetCarPosition(c.car_slice, c.car_lane);
    world.PlaceCar(kHeadSlice, c.ahead, AcrossValue(world, c.across));
    if (c.hair != 0) {
        const float z = world.Float(world.point() + 8);
        world.image().Write<float>(world.point() + 8, std::nextafter(z, c.hair > 0 ? 1e9f : -1e9f));
    }
    const uint32_t head = world.Entry(0);
    int32_t lane_of_point = -1;
    if (c.entry_lane == kLaneOfPoint) {
        lane_of_point = static_cast<int16_t>(
            track_route::LaneAt(world.base(), ai_drivers::kRouteWord, world.point(), head + en::kSection));
        world.image().Write<int32_t>(head + en::kEntryLane, lane_of_point);
    }
    const PPCContext ctx = world.Context(world.path(), world.point(), head);
    const PPCContext left = ExpectSameForms(Call::kLeftEntry, world, ctx);
    EXPECT_EQ(left.r3, c.left);

    const auto copy = AfterNative(Call::kLeftEntry, world, ctx);
    const uint32_t d = world.driver();
    EXPECT_EQ(copy.Read<int16_t>(world.path() + pa::kEntryCount), c.count_cleared ? 0 : c.entries);
    if (c.follows) {
        EXPECT_EQ(copy.Read<int16_t>(d + dr::kRouteSection), DropWorld::SectionOf(kHeadSlice));
        EXPECT_EQ(copy.Read<int16_t>(d + dr::kRouteSlice), DropWorld::SliceOf(kHeadSlice));
        EXPECT_EQ(copy.Read<int16_t>(d + dr::kLane), c.entry_lane == kLaneOfPoint ? lane_of_point : 0);
    } else {
        if (c.left == 0) {
            EXPECT_TRUE(ChangedOffStack(world.image(), copy).empty()) << "nothing is written";
        }
        EXPECT_EQ(copy.Read<uint32_t>(d + dr::kRouteSection), world.Word(d + dr::kRouteSection));
        EXPECT_EQ(copy.Read<int16_t>(d + dr::kLane), c.car_lane);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Head, LeftEntryCases,
    ::testing::Values(
        // On the head's route position: 0 at once, whatever the distance.
        LeftCase{"OnTheHeadInTheHeadsLane", kHeadSlice, 1, 1, 3.0f, 0, Across::kBeyondHigh, 6, 0, false, false},
        LeftCase{"OnTheHeadWithoutAnEntryLane", kHeadSlice, 1, -1, -3.0f, 0, Across::kCentre, 6, 0, false, false},
        LeftCase{"ExactlyOneStepAhead", kHeadSlice - 1, 1, -1, 2.0f, 0, Across::kCentre, 6, 0, true, false},
        LeftCase{"AHairMoreThanAStepAhead", kHeadSlice - 1, 1, -1, 2.0f, 1, Across::kCentre, 6, 1, false, false},
        LeftCase{"ExactlyOneStepBehind", kHeadSlice - 1, 1, -1, -2.0f, 0, Across::kCentre, 6, 0, true, false},
        LeftCase{"MoreThanAStepBehindEmptiesThePath", kHeadSlice - 1, 1, -1, -2.0f, -1, Across::kCentre, 6, 1, false, true},
        // A NaN point fails every comparison, the distance's and the road's:
        // neither ahead, behind nor beside the road, so still on the entry.
        LeftCase{"ANaNPointStaysOnTheEntry", kHeadSlice - 1, 1, -1, std::numeric_limits<float>::quiet_NaN(), 0,
                 Across::kCentre, 6, 0, true, false},
        // Beside the road, the branches rated equal: LocateAt decides.
        LeftCase{"InTheBandOnTheSliceLeaves", kHeadSlice - 1, 1, -1, -0.5f, 0, Across::kInBand, 6, 1, false, false},
        LeftCase{"InTheHighVergeOffTheSliceKeeps", kHeadSlice - 1, 1, -1, -0.5f, 0, Across::kInHighVerge, 6, 0, true, false},
        LeftCase{"InTheLowVergeOffTheSliceKeeps", kHeadSlice - 1, 1, -1, -0.5f, 0, Across::kInLowVerge, 6, 0, true, false},
        LeftCase{"BeyondTheHighVerge", kHeadSlice - 1, 1, -1, 0.0f, 0, Across::kBeyondHigh, 6, 1, false, false},
        LeftCase{"BeyondTheLowVerge", kHeadSlice - 1, 1, -1, 0.0f, 0, Across::kBeyondLow, 6, 1, false, false},
        // One reach ahead is entry 2 (reach 2.5, step 2): a path of two
        // entries has none there.
        LeftCase{"InTheVergeWithNoEntryOneReachAhead", kHeadSlice - 1, 1, -1, -0.5f, 0, Across::kInHighVerge, 2, 1, false, false},
        // The entry's lane against the lane of the car's point.
        LeftCase{"InTheEntrysLane", kHeadSlice - 1, 1, kLaneOfPoint, 0.5f, 0, Across::kOnRoad, 6, 0, true, false},
        LeftCase{"InTheEntrysLaneOnTheHeadsPosition", kHeadSlice, 0, kLaneOfPoint, 0.5f, 0, Across::kOnRoad, 6, 0, true, false}),
    [](const auto& info) { return info.param.name; });

// An entry lane other than the point's: left, though the car is on the road
// at the entry's route position.
TEST(LeftEntry, AnotherLaneThanTheEntrysIsLeft) {
    const DropWorld world;
    world.LayEntries(6, 0, kHeadSlice, 0);
    world.SetCarPosition(kHeadSlice, 5);
    world.PlaceCar(kHeadSlice, 0.5f, AcrossValue(world, Across::kOnRoad));
    const uint32_t head = world.Entry(0);
    const auto lane = static_cast<int16_t>(
        track_route::LaneAt(world.base(), ai_drivers::kRouteWord, world.point(), head + en::kSection));
    world.image().Write<int32_t>(head + en::kEntryLane, lane == 0 ? 1 : 0);
    const PPCContext ctx = world.Context(world.path(), world.point(), head);
    EXPECT_EQ(ExpectSameForms(Call::kLeftEntry, world, ctx).r3, 1u);
    const auto copy = AfterNative(Call::kLeftEntry, world, ctx);
    EXPECT_EQ(copy.Read<int16_t>(world.driver() + dr::kLane), 5);
}

// The car's lateral offset is the frame word +80 that WithinRoadAt reads.
TEST(LeftEntry, KeepsTheLateralOffsetInItsFrame) {
    const DropWorld world;
    world.LayEntries(6, 0, kHeadSlice);
    world.SetCarPosition(kHeadSlice - 1, 0);
    world.PlaceCar(kHeadSlice, -0.5f, 0.75f);
    const PPCContext ctx = world.Context(world.path(), world.point(), world.Entry(0));
    ExpectSameForms(Call::kLeftEntry, world, ctx);
    const auto copy = AfterNative(Call::kLeftEntry, world, ctx);
    EXPECT_EQ(copy.Read<float>(kEntryR1 - ai_drivers::drop_frames::kLeftEntry.size + 80), 0.75f);
}

// KeepBranch on a route whose middle section is of kind 1, which loses
// every branch comparison: the entry's branch kept when the car is on the
// losing one, the car's when the entry is; equal branches answer LocateAt's
// outcode for the car's own route position.
struct KeepCase {
    std::string name;
    int entry_slice, car_slice;  // route slices
    float across;                // of the point, from the entry's slice centre
    float ahead;
    uint32_t answer;
};
void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class KeepBranchCases : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepBranchCases, AnswersTheBranchOrTheOutcode) {
    const KeepCase& c = GetParam();
    const DropWorld world(DropRoute({0, 1, 0}));
    world.LayEntries(1, 0, c.entry_slice);
    world.SetCarPosition(c.car_slice, 0);
    world.PlaceCar(c.entry_slice, c.ahead, c.across);
    const PPCContext ctx =
        world.Context(world.path(), world.Entry(0) + en::kSection, world.driver() + dr::kRouteSection, world.point());
    EXPECT_EQ(ExpectSameForms(Call::kKeepBranch, world, ctx).r3, c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Branches, KeepBranchCases,
    ::testing::Values(KeepCase{"CarOnTheLosingSectionKeepsTheEntrysBranch", 11, 12, 0.0f, 0.0f, 1},
                      KeepCase{"EntryOnTheLosingSectionKeepsTheCarsBranch", 12, 11, 0.0f, 0.0f, 0},
                      KeepCase{"EqualBranchesOnTheCarsSliceOutcodeZero", 3, 3, 0.0f, 0.0f, 0},
                      KeepCase{"EqualBranchesAheadOfTheCarsSlice", 9, 3, 0.0f, 0.0f, 1},
                      KeepCase{"EqualBranchesBehindTheCarsSlice", 3, 9, 0.0f, 0.0f, 2}),
    [](const auto& info) { return info.param.name; });

// With a parameter record BranchMasks stores the racer kind in its frame
// word +80, 96 bytes below KeepBranch's frame: the native writes it there.
TEST(KeepBranch, TheMasksKindWordLiesInItsOwnFrame) {
    const DropWorld world;
    world.ai().PlaceDataTables();
    world.image().Write<uint32_t>(world.driver() + dr::kParams, world.ai().PlaceParams(0, {.branch_kind = 3}));
    world.LayEntries(1, 0, 6);
    world.SetCarPosition(5, 0);
    world.PlaceCar(6, -0.5f, 0.0f);
    const PPCContext ctx =
        world.Context(world.path(), world.Entry(0) + en::kSection, world.driver() + dr::kRouteSection, world.point());
    ExpectSameForms(Call::kKeepBranch, world, ctx);
    const auto copy = AfterNative(Call::kKeepBranch, world, ctx);
    const uint32_t kind_word = kEntryR1 - ai_drivers::drop_frames::kKeepBranch.size - 96 + 80;
    EXPECT_EQ(copy.Read<int32_t>(kind_word), 3);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_drop_test

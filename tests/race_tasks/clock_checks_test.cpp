// The race clock's checks on the synthetic route: RaceRules::CheckSplit
// stores a split in the racer's current lap record when the racer is at or
// past its next checkpoint and has covered its distance; RaceRules::CheckGoal
// fixes the race time at the goal and reports who finished. Both carry the
// racer's position from a parallel section and leave the vehicle's own
// position alone.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "clock_fixture.h"
#include "race_lap_record.h"
#include "support/log_file_capture.h"

namespace clock_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rp = race_progress;
namespace rpr = racer_progress;
namespace lap = lap_record;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr uint32_t kRacer = 1;
// Goes into the race progress record and has to come back as the key the faked set-up lookup
// receives, which ties the checkpoints used to this race.
constexpr uint32_t kSetupKey = 17;

// Runs one of the clock's functions for a racer and checks what it owes its caller. The result
// buffer starts as 0xAA bytes, so a result of 0, 0 proves that both words were written. r31 and
// r26 belong to the caller under the PowerPC calling convention, and r1 must be back at its
// starting value, so a missed restore fails here whichever test made the call.
void Call(void (*function)(PPCContext&, uint8_t*), const ClockWorld& world, uint32_t racer) {
    world.image.Write<uint32_t>(kResult, 0xAAAAAAAAu);
    world.image.Write<uint32_t>(kResult + 4, 0xAAAAAAAAu);
    PPCContext ctx = Context();
    ctx.r3 = kResult;
    ctx.r4 = kProgress;
    ctx.r5 = racer;
    ctx.r31 = 0x3131313131313131ull;
    ctx.r26 = 0x2626262626262626ull;
    function(ctx, world.image.base());
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
    EXPECT_EQ(ctx.r26, 0x2626262626262626ull);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100);
}

// Checkpoints 1 {B, 4} and 2 {C, 2}, then none; the checkpoint distances 50
// and 90. Racer 1 has covered 60 and has the race time 75.5 s.
struct SplitWorld : ClockWorld {
    // The pair list and the distance array share the checkpoint number as index, which puts
    // checkpoint 1 at +4 and checkpoint 2 at +8. Entry 0 is not a split: with no splits stored the
    // next checkpoint is number 1. The {-1, -1} pair ends the list after two checkpoints.
    SplitWorld() {
        image.Write<uint32_t>(kProgress + rp::kSetupKey, kSetupKey);
        Checkpoint(0, A, 0);
        Checkpoint(1, B, 4);
        Checkpoint(2, C, 2);
        Checkpoint(3, -1, -1);
        image.Write<float>(kProgress + rp::kCheckpointDistances + 4, 50.0f);
        image.Write<float>(kProgress + rp::kCheckpointDistances + 8, 90.0f);
        image.Write<float>(Racer(kRacer) + rpr::kDistanceCovered, 60.0f);
        image.Write<uint32_t>(Racer(kRacer) + rpr::kRaceTime, PackTime(75500));
    }
    uint32_t Lap(uint32_t k) const { return Racer(kRacer) + rpr::LapRecord(k); }
};

// The defaults describe a racer who has covered enough for checkpoint 1, so a row spells out only
// what differs. A row with one split already stored is judged against checkpoint 2 and its
// distance of 90 instead.
struct SplitCase {
    const char* name;
    int16_t section, slice;
    uint32_t splits_before;    // splits 0.. of lap 0 hold 20 s each
    float covered = 60.0f;
    float checkpoint_1 = 50.0f;
    bool stored = true;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class CheckSplit : public ::testing::TestWithParam<SplitCase> {};

// The race time runs on through the lap, so a split is what remains after the splits before it.
// With one split of 20 s stored and 75.5 s on the clock, the new one is 75500 - 20000 = 55500 ms.
// No row sets a speed, so no correction to the crossing enters the expected value.
TEST_P(CheckSplit, StoresTheRaceTimeLessTheLapsSplitsAtTheNextCheckpoint) {
    const SplitCase& c = GetParam();
    SplitWorld world;
    world.Place(kRacer, c.section, c.slice);
    world.image.Write<float>(world.Racer(kRacer) + rpr::kDistanceCovered, c.covered);
    world.image.Write<float>(kProgress + rp::kCheckpointDistances + 4, c.checkpoint_1);
    for (uint32_t j = 0; j < c.splits_before; ++j)
        world.image.Write<uint32_t>(world.Lap(0) + lap::kSplits + 4 * j, PackTime(20000));
    world.image.Write<uint32_t>(world.Lap(0) + lap::kSplitCount, c.splits_before);
    // Marks the word the next split would go to. Where nothing may be stored, the mark must
    // survive along with the count, which also catches a split written without being counted.
    world.image.Write<uint32_t>(world.Lap(0) + lap::kSplits + 4 * c.splits_before, 0xEEEEEEEEu);

    Call(sub_82164090, world, kRacer);

    const uint32_t n = c.splits_before;
    EXPECT_EQ(world.image.Read<uint32_t>(world.Lap(0) + lap::kSplitCount), c.stored ? n + 1 : n);
    EXPECT_EQ(world.image.Read<uint32_t>(world.Lap(0) + lap::kSplits + 4 * n),
              c.stored ? PackTime(75500 - 20000 * static_cast<int64_t>(n)) : 0xEEEEEEEEu);
    EXPECT_EQ(world.image.Read<int16_t>(world.Vehicle(kRacer) + kVehiclePosition), c.section)
        << "the vehicle's own position is not carried";
    // Both words are 0 even when a split is stored: passing a checkpoint does not end the race.
    EXPECT_EQ(world.image.Read<uint32_t>(kResult), 0u);
    EXPECT_EQ(world.image.Read<uint32_t>(kResult + 4), 0u);
    // The set-up is fetched exactly once in each row, including those where no checkpoint is left
    // to look for.
    ASSERT_EQ(world.looked_up_keys.size(), 1u);
    EXPECT_EQ(world.looked_up_keys[0], kSetupKey);
}

// B2 has 5 slices spaced 4 apart and B has 10 spaced 2 apart, so their slice numbers cannot be
// compared directly. Slice 3 of B2 looks short of checkpoint slice 4 but lies 12 along, level with
// slice 6 of B, and counts; slice 1 lies level with slice 2 and does not. The NaN row fixes the
// form of the distance check: covered < NaN is false, so the racer is not held back, whereas a
// check written as covered >= distance would refuse the split.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckSplit,
    ::testing::Values(
        SplitCase{"the_first_checkpoint_reached_stores_split_0", B, 6, 0},
        SplitCase{"standing_on_the_checkpoint_counts", B, 4, 0},
        SplitCase{"a_racer_before_the_checkpoint_stores_nothing", B, 3, 0, 60.0f, 50.0f, false},
        SplitCase{"a_racer_short_of_the_checkpoints_distance_stores_nothing", B, 6, 0, 40.0f, 50.0f, false},
        SplitCase{"a_racer_at_exactly_the_checkpoints_distance_stores_split_0", B, 6, 0, 50.0f, 50.0f},
        SplitCase{"a_nan_checkpoint_distance_counts_as_covered", B, 6, 0, 60.0f, kNaN},
        SplitCase{"a_racer_in_an_unlinked_section_stores_nothing", C, 6, 0, 60.0f, 50.0f, false},
        SplitCase{"a_racer_in_a_parallel_section_is_carried_into_it", B2, 3, 0},
        SplitCase{"a_racer_in_a_parallel_section_carried_short_stores_nothing", B2, 1, 0, 60.0f, 50.0f, false},
        SplitCase{"the_second_split_is_the_time_less_the_first", C, 2, 1, 95.0f, 50.0f},
        SplitCase{"after_the_last_checkpoint_nothing_is_looked_for", C, 9, 2, 500.0f, 50.0f, false},
        SplitCase{"a_fifth_split_is_never_looked_for", C, 9, 4, 500.0f, 50.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The check runs after the car has crossed, so the time since the crossing is taken off: 75500 -
// 33 = 75467 ms is stored.
TEST(CheckSplit, AMovingCarsSplitIsCorrectedToTheCrossing) {
    SplitWorld world;
    world.Place(kRacer, B, 6);
    world.Move(kRacer, 30.0f, 0.5f);  // 33 ms past the crossing (plausible words)
    Call(sub_82164090, world, kRacer);
    EXPECT_EQ(world.image.Read<uint32_t>(world.Lap(0) + lap::kSplits), PackTime(75500 - 33));
}

// The index is signed and may lie outside the ten records; the record field says where the split
// must land all the same.
struct LapCase {
    const char* name;
    uint32_t lap_mode;
    int32_t lap_index;
    uint32_t record;  // the lap record written
    bool error_line;
};
void PrintTo(const LapCase& c, std::ostream* os) { *os << c.name; }

class CheckSplitLap : public ::testing::TestWithParam<LapCase> {};

// A wrong choice of record shows up from both sides. The expected record would keep its count of
// 0, and a record that already counts one split would be judged against checkpoint 2 in C, which a
// racer in B has not reached.
TEST_P(CheckSplitLap, WritesTheCurrentLapRecord) {
    const LapCase& c = GetParam();
    test_support::LogFileCapture log;
    // This flag is a global that outlives a single test, so it is cleared before each row; a row
    // expecting the error line must not depend on which rows ran earlier.
    race_lap_record::bad_lap_logged = false;
    SplitWorld world;
    world.Place(kRacer, B, 6);
    world.image.Write<uint32_t>(kProgress + rp::kLapMode, c.lap_mode);
    world.image.Write<int32_t>(world.Racer(kRacer) + rpr::kLapIndex, c.lap_index);
    // A split count of 1 in every other record: only the chosen one is empty.
    for (uint32_t k = 0; k < rpr::kLapRecordCount; ++k)
        world.image.Write<uint32_t>(world.Lap(k) + lap::kSplitCount, k == c.record ? 0u : 1u);
    // A guard word behind the lap records. It must keep its value, above all for index 10, which
    // would address a record past the last one if it were used unchecked.
    const uint32_t after_records = world.Racer(kRacer) + rpr::kBoostTicks;
    world.image.Write<uint32_t>(after_records, 0x12345678u);

    Call(sub_82164090, world, kRacer);

    for (uint32_t k = 0; k < rpr::kLapRecordCount; ++k) {
        // The chosen record goes from 0 to 1 while the others keep the 1 they were given, so a
        // single expected value covers both.
        EXPECT_EQ(world.image.Read<uint32_t>(world.Lap(k) + lap::kSplitCount), 1u) << k;
        EXPECT_EQ(world.image.Read<uint32_t>(world.Lap(k) + lap::kSplits),
                  k == c.record ? PackTime(75500) : 0u)
            << "lap record " << k;
    }
    EXPECT_EQ(world.image.Read<uint32_t>(after_records), 0x12345678u);
    EXPECT_EQ(log.Text().find("outside 0..9") != std::string::npos, c.error_line) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckSplitLap,
    ::testing::Values(LapCase{"lap_mode_0_uses_record_0_whatever_the_index", 0, 7, 0, false},
                      LapCase{"lap_mode_1_uses_the_racers_lap_index", 1, 7, 7, false},
                      LapCase{"the_last_lap_record_is_9", 1, 9, 9, false},
                      LapCase{"a_lap_index_of_10_uses_record_0_with_an_error_line", 1, 10, 0, true},
                      LapCase{"a_negative_lap_index_uses_record_0_with_an_error_line", 1, -1, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The goal {C, 5}, the race distance 300; racer 1 has covered 310 and has the
// race time 2:05.250.
struct GoalWorld : ClockWorld {
    // Unlike the checkpoints, the goal is read from the progress record itself, so no set-up entry
    // is filled in. The covered distance of 310 leaves the position as the deciding factor unless
    // a row lowers it.
    GoalWorld() {
        image.Write<uint32_t>(kProgress + rp::kGoalPosition, Pack(C, 5));
        image.Write<float>(kProgress + rp::kRaceDistance, 300.0f);
        image.Write<float>(Racer(kRacer) + rpr::kDistanceCovered, 310.0f);
        image.Write<uint32_t>(Racer(kRacer) + rpr::kRaceTime, PackTime(125250));
    }
};

// The code is 0 while the racer goes on and 1 at the finish. The parameter then tells the first
// local player's car (1) from another car (2), and is 0 without a finish.
struct GoalCase {
    const char* name;
    int16_t section, slice;
    float covered;
    uint32_t car_flags;
    uint32_t code, parameter;
};
void PrintTo(const GoalCase& c, std::ostream* os) { *os << c.name; }

class CheckGoal : public ::testing::TestWithParam<GoalCase> {};

// Position and distance must both be satisfied before a finish is reported, and the race time may
// change only together with that report.
TEST_P(CheckGoal, ReportsTheFinishAndFixesTheRaceTime) {
    const GoalCase& c = GetParam();
    GoalWorld world;
    world.Place(kRacer, c.section, c.slice);
    world.Move(kRacer, 30.0f, 0.5f);  // 33 ms past the crossing
    world.image.Write<float>(world.Racer(kRacer) + rpr::kDistanceCovered, c.covered);
    // Bit 0 decides the parameter: 0x6 has other bits set but not that one, and finishes with 2.
    world.image.Write<uint32_t>(world.Vehicle(kRacer) + kVehicleCarFlags, c.car_flags);

    Call(sub_82164E18, world, kRacer);

    EXPECT_EQ(world.image.Read<uint32_t>(kResult), c.code);
    EXPECT_EQ(world.image.Read<uint32_t>(kResult + 4), c.parameter);
    // A finish turns 2:05.250 into 2:05.217. The same 33 ms is expected at slices 5, 6 and 7 with
    // the goal at slice 5, so the correction does not grow with the slices already passed.
    EXPECT_EQ(world.image.Read<uint32_t>(world.Racer(kRacer) + rpr::kRaceTime),
              PackTime(c.code != 0 ? 125250 - 33 : 125250));
    EXPECT_EQ(world.image.Read<int16_t>(world.Vehicle(kRacer) + kVehiclePosition), c.section);
}

// 299.99997f is the float just below 300, so that row and the one at exactly 300 enclose the limit
// with no value between them. Slice 9 is the last of B and C follows it, yet a car there has not
// reached a goal in C.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckGoal,
    ::testing::Values(
        GoalCase{"the_first_local_players_car_finishes_with_1_1", C, 5, 310.0f, 0x1, 1, 1},
        GoalCase{"any_other_car_finishes_with_1_2", C, 7, 310.0f, 0x6, 1, 2},
        GoalCase{"a_car_before_the_goal_goes_on", C, 4, 310.0f, 0x1, 0, 0},
        GoalCase{"a_car_short_of_the_race_distance_goes_on", C, 6, 299.0f, 0x1, 0, 0},
        GoalCase{"a_car_at_exactly_the_race_distance_finishes", C, 6, 300.0f, 0x1, 1, 1},
        GoalCase{"a_car_one_step_short_of_the_race_distance_goes_on", C, 6, 299.99997f, 0x1, 0, 0},
        GoalCase{"a_nan_distance_covered_counts_as_covered", C, 6, kNaN, 0x1, 1, 1},
        GoalCase{"a_car_in_an_unlinked_section_goes_on", B, 9, 310.0f, 0x1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The 0.5 past the slice does not shift the time by itself: at speed 0 the car still finishes,
// with its race time unchanged.
TEST(CheckGoal, AStandingCarKeepsItsUncorrectedTime) {
    GoalWorld world;
    world.Place(kRacer, C, 5);
    world.Move(kRacer, 0.0f, 0.5f);
    Call(sub_82164E18, world, kRacer);
    EXPECT_EQ(world.image.Read<uint32_t>(kResult), 1u);
    EXPECT_EQ(world.image.Read<uint32_t>(world.Racer(kRacer) + rpr::kRaceTime), PackTime(125250));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace clock_test

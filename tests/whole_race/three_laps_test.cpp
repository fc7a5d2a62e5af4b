// The seven-car race over three laps of the ring (seven_car_race.h): the
// course's route taken three times round the ring's ground and the set-up
// entry of key 8 with a checkpoint on the start's slice at the end of laps 1
// and 2 and the goal back on the start, so that the race distance is three
// laps and each lap's end stores a split in the racer's lap record. The title
// keeps no lap counter of its own (nothing in the race rules sets the lap
// mode word or moves a racer's lap index, so every split goes into lap
// record 0): a racer's laps are the splits it has stored and the goal.
//
// The player's car is driven round by the test's pad; the AI drivers drive
// theirs. The race progress keeps at most four racers (four racer slots and
// four progress records, a stage's four slots), the race object as many
// vehicles: of the seven cars the four nearest the start are raced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "qel_pch.h"
#include "race_world.h"
#include "records/race_data.h"
#include "records/race_progress.h"
#include "records/race_tasks.h"
#include "records/vehicle.h"
#include "seven_car_race.h"
#include "support/race_time.h"
#include "support/route_files.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_race_test;
using namespace whole_race_test::seven_car;
namespace rd = race_data;
namespace rp = ::race_progress;
namespace rpr = ::racer_progress;
namespace lr = ::lap_record;
namespace rt = race_tasks;

constexpr int kLaps = 3;

constexpr int64_t Milliseconds(uint32_t packed) { return test_support::RaceTimeMilliseconds(packed); }

// Racer i's progress record and the lap record its splits go into.
uint32_t Racer(const RaceStartWorld& race, uint32_t i) {
    return race.W(rt::kRaceProgressWord) + rp::Racer(i);
}
uint32_t Splits(const RaceStartWorld& race, uint32_t i) {
    return race.W(Racer(race, i) + rpr::LapRecord(0) + lr::kSplitCount);
}
int64_t Split(const RaceStartWorld& race, uint32_t i, uint32_t j) {
    return Milliseconds(race.W(Racer(race, i) + rpr::LapRecord(0) + lr::kSplits + 4 * j));
}

// Each vehicle's way round the ring since the start, from the angle its body
// turns through (anticlockwise, the route's way on).
struct RingWays {
    explicit RingWays(const RaceStartWorld& race) : last(Bodies(race)), along(last.size(), 0.0) {}
    void Step(const RaceStartWorld& race, double radius) {
        const std::vector<BodyState> now = Bodies(race);
        for (size_t v = 0; v < now.size(); ++v)
            along[v] += std::remainder(RingAngle(now[v]) - RingAngle(last[v]), 2 * std::numbers::pi) * radius;
        last = now;
    }
    std::vector<BodyState> last;
    std::vector<double> along;
};

// The player's car alone in the stage races three laps of the ring: the
// set-up's walk takes the route's three turns (25 sections, from section 0
// back to it), so the race distance is three times the ring's 480 m and the
// checkpoints lie one and two laps on. Driven at up to 7 m/s, the car stores
// a split as it comes back to the line at the end of laps 1 and 2 (its lap
// count going 0, 1, 2) and the race ends (message 34, state 26) on its third
// pass, within the time of three laps at 5 m/s: the third lap's split stored
// on the goal's tick, each lap taking about the ring's length over the car's
// speed, and the race time the sum of the three.
TEST(ThreeLaps, ThePlayersCarCountsALapAtEachPassOfTheLineAndFinishesOnTheThird) {
    constexpr double kTopSpeed = 7.0, kLeastSpeed = 5.0;  // m/s
    constexpr double kGridToStart = 3.0;                  // m: the grid lies behind the start slice
    const double radius = EntriesRingRadius();
    const double lap = 2 * std::numbers::pi * radius;
    const uint32_t most_ticks = static_cast<uint32_t>(kLaps * lap / kLeastSpeed * 30);
    SevenCarRace seven(ConstantSet::kPlausible, RaceShape{.laps = kLaps});
    RingDriver pad(seven.race, EntriesRingRadius());
    pad.top_speed = kTopSpeed;
    seven.Start();
    ASSERT_LT(seven.TickUntilRules(kRacing, 600), 600u);
    const RaceStartWorld& race = seven.race;
    const uint32_t progress = race.W(rt::kRaceProgressWord);
    const float ring = 2.0f * kEntriesSections * kEntriesSlices;
    EXPECT_EQ(race.W(progress + rp::kSetupSectionsLength), static_cast<uint32_t>(kLaps * kEntriesSections + 1));
    EXPECT_NEAR(race.world_.Read<float>(progress + rp::kRaceDistance), kLaps * ring, 1.5f);
    for (int k = 1; k <= kLaps; ++k)
        EXPECT_NEAR(race.world_.Read<float>(progress + rp::kCheckpointDistances + 4 * k), k * ring, 1.5f) << k;
    EXPECT_EQ(race.W(progress + rp::kRacerCount), 1u);

    RingWays ways(race);
    std::vector<double> lap_ends;  // the car's way round when each split was stored
    uint32_t t = 0;
    for (; t < most_ticks && race.world_.State(rt::kRaceRules) == kRacing; ++t) {
        pad.Aim();
        seven.race.world_.Tick();
        ways.Step(race, radius);
        const uint32_t splits = Splits(race, 0);
        ASSERT_LE(splits, lap_ends.size() + 1) << "two splits in one tick, tick " << t;
        if (splits > lap_ends.size()) lap_ends.push_back(ways.along[0]);
    }
    ASSERT_EQ(race.world_.State(rt::kRaceRules), kRaceEnd) << "no race end in " << t << " racing ticks";
    EXPECT_EQ(race.W(progress + rp::kOutcome), 1u);
    EXPECT_EQ(race.W(progress + rp::kOutcomeParameter), 1u) << "the player's car passed the goal";
    // A split at each pass of the line, the third on the goal's tick.
    ASSERT_EQ(lap_ends.size(), static_cast<size_t>(kLaps));
    for (int k = 0; k < kLaps; ++k) EXPECT_NEAR(lap_ends[k], (k + 1) * lap, kGridToStart) << "lap " << k + 1;
    EXPECT_NEAR(ways.along[0], kLaps * lap, kGridToStart);
    // Each lap about the ring's length over the car's speed; the race time
    // the three laps' sum.
    int64_t sum = 0;
    for (uint32_t j = 0; j < kLaps; ++j) {
        SCOPED_TRACE(j);
        const int64_t split = Split(race, 0, j);
        EXPECT_GT(split, static_cast<int64_t>(lap / kTopSpeed * 1000) - 1000);
        EXPECT_LT(split, static_cast<int64_t>(lap / kLeastSpeed * 1000));
        sum += split;
    }
    EXPECT_EQ(Milliseconds(race.W(Racer(race, 0) + rpr::kRaceTime)), sum);
    // The race clock ran the t racing ticks; the race time is the goal
    // tick's moved back to the goal's crossing.
    const uint32_t ticks = race.W(Racer(race, 0) + rpr::kTicks);
    EXPECT_EQ(ticks, t);
    EXPECT_TRUE(test_support::RaceTimeAtTheCrossing(race.world_.base(), ticks, sum));
    EXPECT_EQ(race.W(Racer(race, 0) + rpr::kLapIndex), 0u);
    EXPECT_EQ(race.W(progress + rp::kLapMode), 0u);
}

// The stage of four racers: the player and the three AI drivers' cars
// nearest the start (the four that hold vehicles), on a stage of type 1, the
// stage a race against rivals takes. Its start is held: through the line-up
// every stage car, the player's too, is driven by its AI driver in the
// drivers' start group (on a stage of type 2 or 3 the race flow clears every
// car input instead, so the group never rolls and never settles). Car 1
// races a saloon here: the world's karts do not keep the group's pace.
RaceShape FourRacerStage() { return RaceShape{.laps = kLaps, .stage_racers = {0, 1, 6, 2}, .stage_type = 1}; }
std::vector<PlannedCar> FourRacerCars() {
    std::vector<PlannedCar> cars = SevenCars(ConstantSet::kPlausible);
    cars[1].model = 4;
    return cars;
}

// The race progress keeps the stage of four, the most it has room for: slot
// k the race entry of the stage's k-th racer with its key and its car's
// vehicle. The stage's AI drivers' cars start one slice apart ahead of the
// player's start {0, 10}, in car entry order (cars 1, 2 and 6 on slices 11,
// 12 and 13).
TEST(ThreeLaps, AStageOfFourRacersGivesTheProgressFourRacersInStageOrder) {
    const std::vector<uint32_t> stage = FourRacerStage().stage_racers;
    const std::vector<uint32_t> vehicle_of = {0, 1, 3, 2};
    const std::vector<uint32_t> slice_of = {10, 11, 13, 12};
    SevenCarRace seven(ConstantSet::kPlausible, FourRacerStage(), FourRacerCars());
    seven.Start();
    ASSERT_LT(seven.TickUntilRules(21, 600), 600u) << "the line-up was not reached";
    const RaceStartWorld& race = seven.race;
    const uint32_t progress = race.W(rt::kRaceProgressWord);
    ASSERT_EQ(race.W(progress + rp::kRacerCount), stage.size());
    for (uint32_t k = 0; k < stage.size(); ++k) {
        SCOPED_TRACE(k);
        const uint32_t entry = race.W(progress + rp::Slot(k) + racer_slot::kRaceEntry);
        ASSERT_NE(entry, 0u);
        EXPECT_EQ(race.W(entry + racer_entry::kCarEntry), stage[k]) << "the race entry's key";
        EXPECT_EQ(race.W(Racer(race, k) + rpr::kKey), stage[k]);
        EXPECT_EQ(race.W(entry + racer_entry::kVehicle), vehicle_of[k]);
        EXPECT_NE(race.W(entry + racer_entry::kFlags) & racer_entry::kHasVehicle, 0u);
        EXPECT_EQ(race.W(entry + racer_entry::kSection), slice_of[k]) << "section 0, slice";
    }
}

// The stage of four races three laps. The line-up (state 21) rolls the
// group along the ring until it has formed, the countdown (22) follows and
// the race (23) runs until the first car passes the goal on its third lap:
// the race end (26) with the outcome {1, 2} when that car is an AI driver's.
// On every racing tick the places follow the distances covered (place 0 the
// furthest), each distance follows the car's way round the ring and never
// goes back, and a racer has stored one split for each lap's end its
// distance has passed; no AI driver's car leaves the road. At the end every lap took about the ring's length over
// the racer's speed, and the finisher's race time is the sum of its laps and
// its way over its mean speed (the way taken between the road's edges: the
// drivers take the inside of the ring).
TEST(ThreeLaps, AStageOfFourLinesUpAndRacesThreeLapsToTheFirstCarsFinish) {
    constexpr double kPadSpeed = 7.0;       // m/s: the player's car on the test's pad
    constexpr double kLeastSpeed = 4.0;     // m/s: no lap is slower on average
    const double half_width = test_support::course::RouteSlice{}.width / 2;  // m: the road's
    const double radius = EntriesRingRadius();
    const double lap = 2 * std::numbers::pi * radius;
    SevenCarRace seven(ConstantSet::kPlausible, FourRacerStage(), FourRacerCars());
    RingDriver pad(seven.race, EntriesRingRadius());
    pad.top_speed = kPadSpeed;
    seven.Start();
    ASSERT_LT(seven.TickUntilRules(21, 600), 600u) << "the line-up was not reached";
    RaceStartWorld& race = seven.race;
    const uint32_t progress = race.W(rt::kRaceProgressWord);
    const uint32_t n = race.W(progress + rp::kRacerCount);
    ASSERT_EQ(n, 4u);
    std::vector<uint32_t> vehicle(n);
    for (uint32_t k = 0; k < n; ++k)
        vehicle[k] = race.W(race.W(progress + rp::Slot(k) + racer_slot::kRaceEntry) + racer_entry::kVehicle);
    auto tick = [&](RingWays& ways) {
        pad.Aim();
        race.world_.Tick();
        ways.Step(race, radius);
    };
    // The line-up: every car of the group drives (its AI driver's), then the
    // group counts as formed and the countdown runs.
    RingWays lined(race);
    uint32_t t = 0;
    for (; t < 900 && race.world_.State(rt::kRaceRules) == 21; ++t) tick(lined);
    ASSERT_EQ(race.world_.State(rt::kRaceRules), 22u) << "the line-up did not end in the countdown, tick " << t;
    for (uint32_t k = 0; k < n; ++k) EXPECT_GT(lined.along[vehicle[k]], 5.0) << "racer " << k << " stood through the line-up";
    for (t = 0; t < 200 && race.world_.State(rt::kRaceRules) == 22; ++t) tick(lined);
    ASSERT_EQ(race.world_.State(rt::kRaceRules), kRacing) << "the countdown did not end in the race";

    std::vector<float> at_start(n), last(n);
    for (uint32_t k = 0; k < n; ++k) last[k] = at_start[k] = race.world_.Read<float>(Racer(race, k) + rpr::kDistanceCovered);
    auto dist = [&](uint32_t k) { return race.world_.Read<float>(Racer(race, k) + rpr::kDistanceCovered); };
    RingWays ways(race);
    const uint32_t most_ticks = static_cast<uint32_t>(kLaps * lap / 5.0 * 30);
    double worst_trail = 0;
    std::vector<double> widest(n, 0.0);  // the farthest each car went from the centre line
    for (t = 0; t < most_ticks && race.world_.State(rt::kRaceRules) == kRacing; ++t) {
        tick(ways);
        const bool ended = race.world_.State(rt::kRaceRules) != kRacing;
        for (uint32_t k = 0; k < n; ++k) {
            SCOPED_TRACE(::testing::Message() << "racer " << k << ", racing tick " << t);
            ASSERT_GE(dist(k), last[k]) << "the distance covered went back";
            last[k] = dist(k);
            worst_trail = std::max(worst_trail, std::abs(at_start[k] + ways.along[vehicle[k]] - dist(k)));
            const BodyState& body = ways.last[vehicle[k]];
            widest[k] = std::max(widest[k], std::abs(std::hypot(double{body.position[0]}, double{body.position[2]}) - radius));
            uint32_t passed = 0;
            for (int c = 1; c <= kLaps; ++c)
                passed += race.world_.Read<float>(progress + rp::kCheckpointDistances + 4 * c) <= dist(k) ? 1 : 0;
            ASSERT_EQ(Splits(race, k), passed) << "distance " << dist(k);
            // The race end gives the player's car its place among the ranked
            // runs' times (race mode 0); the others keep their places.
            for (uint32_t j = 0; j < n; ++j) {
                if (ended && (j == 0 || k == 0)) continue;
                if (dist(k) > dist(j)) {
                    ASSERT_LT(race.W(Racer(race, k) + rpr::kPlace), race.W(Racer(race, j) + rpr::kPlace)) << "racer " << j;
                }
            }
        }
    }
    EXPECT_LT(worst_trail, 1.0) << "a distance covered left its car's way round the ring";
    for (uint32_t k = 1; k < n; ++k) EXPECT_LT(widest[k], half_width) << "AI racer " << k << " left the road";
    ASSERT_EQ(race.world_.State(rt::kRaceRules), kRaceEnd) << "no race end in " << t << " racing ticks";
    EXPECT_EQ(race.W(progress + rp::kOutcome), 1u);
    EXPECT_EQ(race.W(progress + rp::kOutcomeParameter), 2u) << "an AI driver's car passed the goal";
    // A car's own path lies between the road's edges, half the route's
    // width either side of the centre line along which the route measures.
    const double inner = (radius - half_width) / radius, outer = (radius + half_width) / radius;
    // Every racer's clock ran a tick on each racing tick, but the race ends
    // at the finisher's step of the goal tick: the racers stepped after it
    // keep the last tick's clock. A finisher's time is its goal tick's moved
    // back to the crossing; the others' is their clock's.
    uint32_t finisher = n;
    for (uint32_t k = 0; k < n && finisher == n; ++k)
        if (Splits(race, k) == static_cast<uint32_t>(kLaps)) finisher = k;
    ASSERT_LT(finisher, n) << "no racer finished";
    uint32_t finishers = 0;
    for (uint32_t k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        const uint32_t r = Racer(race, k);
        const double top = race.world_.Read<float>(r + rpr::kTopSpeed) / 3.6;  // m/s
        const double mean = race.world_.Read<float>(r + rpr::kMeanSpeed) / 3.6;
        const uint32_t splits = Splits(race, k);
        ASSERT_LE(splits, static_cast<uint32_t>(kLaps));
        int64_t sum = 0;
        for (uint32_t j = 0; j < splits; ++j) {
            const double way = j == 0 ? lap - at_start[k] : lap;
            EXPECT_GT(Split(race, k, j), static_cast<int64_t>(way * inner / top * 1000)) << "split " << j;
            EXPECT_LT(Split(race, k, j), static_cast<int64_t>(way / kLeastSpeed * 1000)) << "split " << j;
            sum += Split(race, k, j);
        }
        const int64_t time = Milliseconds(race.W(r + rpr::kRaceTime));
        const uint32_t ticks = race.W(r + rpr::kTicks);
        EXPECT_EQ(ticks, k <= finisher ? t : t - 1) << "the racer's clock ran the race";
        if (splits != static_cast<uint32_t>(kLaps)) {
            EXPECT_EQ(time, test_support::RaceClockMilliseconds(ticks)) << "a racer still racing has its clock's time";
        } else {
            ++finishers;
            EXPECT_TRUE(test_support::RaceTimeAtTheCrossing(race.world_.base(), ticks, time));
            EXPECT_EQ(race.W(r + rpr::kPlace), 0u);
            EXPECT_EQ(time, sum) << "the finisher's race time is its laps' sum";
            EXPECT_NEAR(dist(k), kLaps * lap, 2.5);
            const double centre_line_time = (dist(k) - at_start[k]) / mean * 1000;  // ms
            EXPECT_GT(static_cast<double>(time), centre_line_time * inner);
            EXPECT_LT(static_cast<double>(time), centre_line_time * outer);
        }
    }
    EXPECT_EQ(finishers, 1u);
}

// A line-up whose group has not formed when the player's car leaves the
// rivals' sections aborts the start. With car 1 the world's kart, which
// falls behind the group, the group of four does not form; the rivals' race
// entries keep their start section 0, so on the tick the player's car enters
// section 2 (neither section 0 nor linked from it) the rules post the reset
// (state 20) and the race is taken down: the rules pass 36 and 37 to their
// end (35), and the course's collision world, the race object and the
// vehicles are gone.
TEST(ThreeLaps, ALineUpThatHasNotFormedWhenThePlayerLeavesTheRivalsSectionsAbortsTheStart) {
    SevenCarRace seven(ConstantSet::kPlausible, FourRacerStage());
    RingDriver pad(seven.race, EntriesRingRadius());
    seven.Start();
    ASSERT_LT(seven.TickUntilRules(21, 600), 600u) << "the line-up was not reached";
    RaceStartWorld& race = seven.race;
    auto player_section = [&race] {
        const uint32_t vehicles = race.W(race_flow::vehicle::kTableWord);
        constexpr uint32_t kRouteSection = 4;  // i16 in the track position
        return static_cast<int16_t>(race.world_.Read<uint16_t>(vehicles + vehicles::record::kTrackPosition + kRouteSection));
    };
    uint32_t t = 0;
    for (; t < 900 && race.world_.State(rt::kRaceRules) == 21; ++t) {
        ASSERT_LE(player_section(), 1) << "the player's car left the rivals' sections in the line-up, tick " << t;
        pad.Aim();
        race.world_.Tick();
    }
    ASSERT_EQ(race.world_.State(rt::kRaceRules), 20u) << "no reset in " << t << " line-up ticks";
    EXPECT_EQ(player_section(), 2);
    for (t = 0; t < 100 && race.world_.State(rt::kRaceRules) != 35; ++t) race.world_.Tick();
    ASSERT_EQ(race.world_.State(rt::kRaceRules), 35u);
    EXPECT_EQ(race.W(car_physics::world::kWorldGlobal), 0u) << "the course's collision world";
    EXPECT_EQ(race.W(race_object::kPointer), 0u);
    EXPECT_EQ(race.W(race_flow::vehicle::kTableWord), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

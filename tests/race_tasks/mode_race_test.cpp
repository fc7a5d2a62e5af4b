// A whole scripted race through the race mode: the nine modules built by
// Race::BuildTasks (the race start and race rules registrations real, the
// race flow's and racers' driving quiet, the other areas' adding no rows),
// four racers driven along a straight chain of route sections by a script
// before every Race::Tick, and the race rules judging their progress with
// every progress rule bit set until the first local player's car passes the
// goal. The rules module is put into its racing state directly: the line-up
// and countdown handlers that lead there belong to another area and are not
// built; so is the race end handler (message 34), a recording fake here.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "clock_fixture.h"
#include "energy_fixture.h"
#include "mode_race_script.h"

namespace {
namespace QEL_TEST_UNIT {

using mode_race::RaceScript;
using mode_race::ScriptedRace;

class ModeRaceTimes : public testing::TestWithParam<test_support::physics::ConstantSet> {};

TEST_P(ModeRaceTimes, TheRaceRunsToTheGoalWithExactDistancesPlacesSplitsAndTimes) {
    ScriptedRace race(GetParam());
    const RaceScript& script = race.script();
    const uint32_t ticks = race.RunToEnd();

    // Racer 0 covers the race distance first: the tick it does so is the
    // first whose script distance reaches the goal.
    ASSERT_EQ(ticks, script.GoalTick(0)) << "the race ends on the tick racer 0 passes the goal";
    EXPECT_EQ(race.Outcome(), (std::pair<uint32_t, uint32_t>{1, 1})) << "the first local player passed the goal";
    EXPECT_EQ(race.EndMessages(), (std::vector<uint32_t>{34})) << "the race end is the message that ends it";
    EXPECT_EQ(race.RaceEndCalls(), 1u) << "delivered to the rules' race end handler once";
    EXPECT_EQ(race.RulesState(), 26u) << "message 34 leads out of the racing state";
    EXPECT_EQ(race.ProgressTicks(), ticks);

    // Racer 0's goal ends the checks of that tick: racers 1 to 3 and the
    // ranking keep what the tick before left.
    EXPECT_EQ(race.Ticks(0), ticks);
    EXPECT_EQ(race.Distance(0), script.DistanceAt(0, ticks));
    for (uint32_t i = 1; i < 4; ++i) {
        SCOPED_TRACE("racer " + std::to_string(i));
        EXPECT_EQ(race.Ticks(i), ticks - 1);
        EXPECT_EQ(race.Distance(i), script.DistanceAt(i, ticks - 1));
    }
    EXPECT_EQ(race.Places(), script.PlacesAt(ticks - 1));

    // The split at checkpoint 1 and the goal time of racer 0, corrected to
    // the crossing by how far past the slice the car was.
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("racer " + std::to_string(i));
        const uint32_t split_tick = script.SplitTick(i);
        if (split_tick > ticks) {
            EXPECT_EQ(race.SplitCount(i), 0u);
            continue;
        }
        ASSERT_EQ(race.SplitCount(i), 1u);
        EXPECT_EQ(race.Split(i), race.ExpectedCrossing(i, split_tick));
    }
    EXPECT_EQ(race.RaceTime(0), race.ExpectedCrossing(0, ticks)) << "the goal time is the crossing time";
    EXPECT_NE(race.RaceTime(0), race.TickTime(ticks)) << "the car was past the goal's slice: a correction";
}

// The crossing corrections read the title's words: both sets.
INSTANTIATE_TEST_SUITE_P(BothConstantSets, ModeRaceTimes,
                         testing::Values(test_support::physics::ConstantSet::kPlausible,
                                         test_support::physics::ConstantSet::kScrambled),
                         [](const testing::TestParamInfo<test_support::physics::ConstantSet>& info) {
                             return info.param == test_support::physics::ConstantSet::kPlausible
                                        ? std::string("WithPlausibleWords")
                                        : std::string("WithScrambledWords");
                         });

TEST(ModeRace, EveryTickBeforeTheGoalMeasuresAndPlacesEveryRacerAndStoresNoOutcome) {
    ScriptedRace race;
    const RaceScript& script = race.script();
    const uint32_t goal = script.GoalTick(0);
    for (uint32_t t = 1; t < goal; ++t) {
        SCOPED_TRACE("tick " + std::to_string(t));
        race.Step(t);
        ASSERT_EQ(race.Outcome(), (std::pair<uint32_t, uint32_t>{0, 0}));
        ASSERT_EQ(race.RulesState(), 23u);
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(race.Distance(i), script.DistanceAt(i, t)) << "racer " << i;
            EXPECT_EQ(race.Ticks(i), t) << "racer " << i;
            EXPECT_EQ(race.RaceTime(i) != race.TickTime(t), t >= script.GoalTick(i))
                << "racer " << i << ": the race time is the tick count's until the goal";
        }
        EXPECT_EQ(race.Places(), script.PlacesAt(t));
    }
    EXPECT_EQ(race.ProgressTicks(), goal - 1);
    EXPECT_TRUE(race.EndMessages().empty());
    EXPECT_EQ(race.Calls("AiDrivers::ClearAll"), 0u);
}

TEST(ModeRace, TheEndingTickClearsTheAiDriversOnce) {
    ScriptedRace race;
    race.RunToEnd();
    EXPECT_EQ(race.Calls("AiDrivers::ClearAll"), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

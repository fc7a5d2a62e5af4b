// The challenge's conditions once a rival is within reach in front of the
// player, on the plausible constants: the speed difference's bounds (40 and
// -25 km/h) are exclusive, the player's speed bounds (20 and 150 km/h)
// inclusive; a failing condition ends the search with the rival still named.
#include <gtest/gtest.h>

#include <string>

#include "roam_fixture.h"

namespace roam_test {
namespace {
namespace QEL_TEST_UNIT {

struct ConditionCase {
    std::string name;
    float player_kmh, rival_kmh;
    bool challenged;
    bool input_held = true;
    uint32_t block_word = 0;
};

class RoamConditions : public ::testing::TestWithParam<ConditionCase> {
protected:
    rw::RaceWorld world{{.constants = ConstantSet::kPlausible}};
    RoamCourse course{world, 3};
};

TEST_P(RoamConditions, DecideTheChallenge) {
    const ConditionCase& c = GetParam();
    course.SetKmh(0, c.player_kmh);
    course.SetKmh(1, c.rival_kmh);
    course.SetInput(0, c.input_held);
    world.Write<uint32_t>(RoamCourse::Vehicle(0) + kBlockWord, c.block_word);
    course.Put(1, 2.0f, 0.0f);
    course.Put(2, 2.5f, 0.0f);  // would pass every condition, but comes later
    course.SetKmh(2, c.player_kmh);
    course.Tick();

    EXPECT_EQ(course.ChallengeItem(), kItemBase + 1);
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge").size(), c.challenged ? 1u : 0u);
    EXPECT_EQ(course.world.CallsOf("EvaluateOffered").size(), c.challenged ? 0u : 1u);
    EXPECT_EQ(course.world.Queued(), c.challenged ? std::vector<uint32_t>{kStage} : std::vector<uint32_t>{});
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, RoamConditions,
    ::testing::Values(ConditionCase{"AllHold", 50.0f, 45.0f, true},
                      ConditionCase{"WithoutTheChallengeInput", 50.0f, 45.0f, false, false},
                      ConditionCase{"WithThePlayersBlockWordSet", 50.0f, 45.0f, false, true, 1},
                      ConditionCase{"DifferenceJustBelowTheUpperBound", 50.0f, 10.0078125f, true},
                      ConditionCase{"DifferenceEqualToTheUpperBound", 50.0f, 10.0f, false},
                      // 40 - 2^-20 is below the bound in double but rounds to 40 in single.
                      ConditionCase{"DifferenceRoundingToTheUpperBoundInSingle", 40.0f, 0x1p-20f, false},
                      ConditionCase{"DifferenceJustAboveTheLowerBound", 50.0f, 74.9921875f, true},
                      ConditionCase{"DifferenceEqualToTheLowerBound", 50.0f, 75.0f, false},
                      ConditionCase{"PlayerAtTheLeastSpeed", 20.0f, 20.0f, true},
                      ConditionCase{"PlayerJustBelowTheLeastSpeed", 19.99f, 20.0f, false},
                      ConditionCase{"PlayerAtTheMostSpeed", 150.0f, 150.0f, true},
                      ConditionCase{"PlayerJustAboveTheMostSpeed", 150.02f, 150.0f, false}),
    [](const auto& info) { return info.param.name; });

TEST(RoamConditionWords, TheBoundsAreTheTitlesWords) {
    // Moved bounds move the decision: an 80 km/h difference challenges once
    // the upper bound is 90, and a 10 km/h player once the least speed is 10.
    rw::RaceWorld world{{.constants = ConstantSet::kPlausible}};
    RoamCourse course{world, 2};
    course.Put(1, 2.0f, 0.0f);
    course.SetKmh(0, 100.0f);
    course.SetKmh(1, 20.0f);
    course.Tick();
    EXPECT_TRUE(course.world.CallsOf("SetUpChallenge").empty());
    course.WriteFloat(kDiffUpper, 90.0f);
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge").size(), 1u);

    world.ClearTrace();
    course.SetKmh(0, 10.0f);
    course.SetKmh(1, 10.0f);
    course.Tick();
    EXPECT_TRUE(course.world.CallsOf("SetUpChallenge").empty());
    course.WriteFloat(kLeastSpeed, 10.0f);
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge").size(), 1u);
}

TEST(RoamConditionWords, TheReachAndAngleAreTheTitlesWords) {
    rw::RaceWorld world{{.constants = ConstantSet::kPlausible}};
    RoamCourse course{world, 2};
    course.Put(1, 6.0f, 3.0f);  // 6.7 away, 0.46 rad off
    course.Tick();
    EXPECT_TRUE(course.world.CallsOf("SetUpChallenge").empty());
    course.WriteFloat(kReach, 7.0f);
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge").size(), 1u);
    world.ClearTrace();
    course.WriteAngle(0.4);
    course.Tick();
    EXPECT_TRUE(course.world.CallsOf("SetUpChallenge").empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace roam_test

// The roaming tick's rival search on the plausible constants (reach 3, angle
// 0.5 rad): which rival is within challenge reach in front of the player,
// and what a challenge then posts.
#include <gtest/gtest.h>

#include <string>

#include "roam_fixture.h"

namespace roam_test {
namespace {

using Calls = std::vector<std::array<uint32_t, 3>>;

class RoamRivals : public ::testing::Test {
protected:
    rw::RaceWorld world{{.constants = ConstantSet::kPlausible}};
    RoamCourse course{world, 2};
};

TEST_F(RoamRivals, ARivalTwoMetresAheadIsChallenged) {
    course.Put(1, 2.0f, 0.0f);
    course.Tick();
    EXPECT_EQ(course.Calls("SetUpChallenge"), (Calls{{kModule, 0, 1}}));
    EXPECT_EQ(course.Posted(), std::vector<uint32_t>{kStage});
    EXPECT_EQ(course.ChallengeItem(), kItemBase + 1);
    EXPECT_TRUE(course.Calls("EvaluateOffered").empty());
}

TEST_F(RoamRivals, ARefusedChallengePostsTheReset) {
    course.Put(1, 2.0f, 0.0f);
    course.challenge_answer = 0;
    course.Tick();
    EXPECT_EQ(course.Posted(), std::vector<uint32_t>{kReset});
    EXPECT_TRUE(course.Calls("EvaluateOffered").empty());
}

// One rival (slot 1) placed relative to the player at the origin heading +x.
struct GeometryCase {
    std::string name;
    float x, z, y = 0.0f;
    bool challenged;
};

class RoamGeometry : public RoamRivals, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(RoamGeometry, DecidesTheChallenge) {
    const GeometryCase& c = GetParam();
    course.Put(1, c.x, c.z, c.y);
    course.Tick();
    EXPECT_EQ(course.Calls("SetUpChallenge").size(), c.challenged ? 1u : 0u);
    EXPECT_EQ(course.Posted(), c.challenged ? std::vector<uint32_t>{kStage} : std::vector<uint32_t>{});
    EXPECT_EQ(course.ChallengeItem(), c.challenged ? kItemBase + 1 : 0xFFFFFFFFu);
    EXPECT_EQ(course.Calls("EvaluateOffered").size(), c.challenged ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Rivals, RoamGeometry,
    ::testing::Values(GeometryCase{"StraightAheadInReach", 2.9f, 0.0f, 0.0f, true},
                      GeometryCase{"ExactlyAtTheReach", 3.0f, 0.0f, 0.0f, false},
                      GeometryCase{"BeyondTheReach", 3.1f, 0.0f, 0.0f, false},
                      GeometryCase{"InsideTheAngle", 2.0f, 0.8f, 0.0f, true},    // 0.38 rad off the heading
                      GeometryCase{"OutsideTheAngle", 2.0f, 1.2f, 0.0f, false},  // 0.54 rad off
                      GeometryCase{"OutsideTheAngleOnTheLeft", 2.0f, -1.2f, 0.0f, false},
                      GeometryCase{"Beside", 0.0f, 2.0f, 0.0f, false},
                      GeometryCase{"Behind", -2.0f, 0.0f, 0.0f, false},
                      GeometryCase{"HighAboveButAheadInReach", 2.0f, 0.0f, 40.0f, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(RoamRivals, ADotEqualToTheCosineIsNotChallenged) {
    // Straight ahead with a zero angle: the dot and the cosine are both 1.
    course.Put(1, 2.0f, 0.0f);
    course.WriteAngle(0.0);
    course.Tick();
    EXPECT_TRUE(course.Calls("SetUpChallenge").empty());
    EXPECT_EQ(course.ChallengeItem(), 0xFFFFFFFFu);
}

TEST_F(RoamRivals, TheHeadingComesFromTheBodysOrientation) {
    // A quarter turn about y: the car's x axis points to -z.
    const float h = std::sqrt(0.5f);
    course.SetOrientation(0, {0.0f, h, 0.0f, h});
    course.Put(1, 2.0f, 0.0f);
    course.Tick();
    EXPECT_TRUE(course.Calls("SetUpChallenge").empty());
    course.world.ClearTrace();
    course.Put(1, 0.0f, -2.0f);
    course.Tick();
    EXPECT_EQ(course.Calls("SetUpChallenge").size(), 1u);
}

TEST_F(RoamRivals, DistanceIsMeasuredFromThePlayersCar) {
    course.Put(0, 100.0f, 50.0f);
    course.Put(1, 102.0f, 50.0f);
    course.Tick();
    EXPECT_EQ(course.Calls("SetUpChallenge"), (Calls{{kModule, 0, 1}}));
}

TEST_F(RoamRivals, AFailingSlotLetsTheSearchGoOnToTheNext) {
    RoamCourse& c = course;
    c.SetRacers(4);
    c.Put(1, 5.0f, 0.0f);   // too far
    c.Put(2, -2.0f, 0.0f);  // behind
    c.Put(3, 2.0f, 0.0f);
    c.Tick();
    EXPECT_EQ(c.Calls("SetUpChallenge"), (Calls{{kModule, 0, 3}}));
    EXPECT_EQ(c.ChallengeItem(), kItemBase + 3);
}

TEST_F(RoamRivals, TheFirstSlotInReachDecidesTheTick) {
    course.SetRacers(3);
    course.Put(1, 2.5f, 0.0f);
    course.Put(2, 1.0f, 0.0f);  // nearer, but later
    course.Tick();
    EXPECT_EQ(course.Calls("SetUpChallenge"), (Calls{{kModule, 0, 1}}));
}

TEST_F(RoamRivals, APlayerInALaterSlotIsFoundAndNotItsOwnRival) {
    course.SetRacers(3);
    course.SetPlayer(2);
    course.Put(2, 10.0f, 0.0f);
    course.Put(0, 12.0f, 0.0f);
    course.Put(1, 30.0f, 0.0f);
    course.Tick();
    EXPECT_EQ(course.Calls("SetUpChallenge"), (Calls{{kModule, 2, 0}}));
    EXPECT_EQ(course.ChallengeItem(), kItemBase + 0);
}

TEST_F(RoamRivals, ASlotSharingThePlayersVehicleIsSkipped) {
    course.SetRacers(3);
    world.Write<int32_t>(RoamCourse::Entry(1) + re::kVehicle, 0);  // slot 1 drives the player's vehicle
    course.Put(2, 2.5f, 0.0f);
    course.Tick();
    EXPECT_EQ(course.Calls("SetUpChallenge"), (Calls{{kModule, 0, 2}}));
}

TEST_F(RoamRivals, ACarFlaggedNeverChallengedIsSkipped) {
    course.SetRacers(3);
    course.SetFlags(1, 0x4);
    course.Put(1, 1.0f, 0.0f);
    course.Put(2, 2.5f, 0.0f);
    course.Tick();
    EXPECT_EQ(course.Calls("SetUpChallenge"), (Calls{{kModule, 0, 2}}));
}

// The rival's section against the player's (section 5) and the twelve links.
TEST_F(RoamRivals, ARivalInALinkedSectionIsChallenged) {
    course.SetSection(1, 9);
    course.links[kSection] = {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 9};  // the twelfth link
    course.Put(1, 2.0f, 0.0f);
    course.Tick();
    EXPECT_EQ(course.Calls("SetUpChallenge").size(), 1u);
    const Calls links = course.Calls("Link");
    ASSERT_EQ(links.size(), 12u);
    for (uint32_t n = 0; n < 12; ++n)
        EXPECT_EQ(links[n], (std::array<uint32_t, 3>{race_route_sections::kRouteWord, uint32_t(kSection), n}));
}

TEST_F(RoamRivals, ARivalInAnUnlinkedSectionIsSkippedHoweverClose) {
    course.SetRacers(3);
    course.SetSection(1, 9);
    course.links[kSection] = {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 14};
    course.Put(1, 0.5f, 0.0f);
    course.Put(2, 2.5f, 0.0f);
    course.Tick();
    EXPECT_EQ(course.Calls("SetUpChallenge"), (Calls{{kModule, 0, 2}}));
    EXPECT_EQ(course.ChallengeItem(), kItemBase + 2);
}

TEST_F(RoamRivals, SectionsAreSignedHalves) {
    // Both in section -2 (0xFFFE): the same section, no link asked.
    course.SetSection(0, -2);
    course.SetSection(1, -2);
    course.Put(1, 2.0f, 0.0f);
    course.Tick();
    EXPECT_EQ(course.Calls("SetUpChallenge").size(), 1u);
    EXPECT_TRUE(course.Calls("Link").empty());
}

}  // namespace
}  // namespace roam_test

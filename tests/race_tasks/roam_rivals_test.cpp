// The roaming tick's rival search on the plausible constants (reach 3, angle
// 0.5 rad): which rival is within challenge reach in front of the player,
// and what a challenge then posts.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <string>

#include "roam_fixture.h"

namespace roam_test {
namespace {
namespace QEL_TEST_UNIT {

using Calls = std::vector<std::array<uint32_t, 3>>;

class RoamRivals : public ::testing::Test {
protected:
    rw::RaceWorld world{{.constants = ConstantSet::kPlausible}};
    RoamCourse course{world, 2};
};

TEST_F(RoamRivals, ARivalTwoMetresAheadIsChallenged) {
    course.Put(1, 2.0f, 0.0f);
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge"), (Calls{{kModule, 0, 1}}));
    EXPECT_EQ(course.world.Queued(), std::vector<uint32_t>{kStage});
    EXPECT_EQ(course.ChallengeItem(), kItemBase + 1);
    EXPECT_TRUE(course.world.CallsOf("EvaluateOffered").empty());
}

TEST_F(RoamRivals, ARefusedChallengePostsTheReset) {
    course.Put(1, 2.0f, 0.0f);
    course.challenge_answer = 0;
    course.Tick();
    EXPECT_EQ(course.world.Queued(), std::vector<uint32_t>{kReset});
    EXPECT_TRUE(course.world.CallsOf("EvaluateOffered").empty());
}

// One rival (slot 1) placed relative to the player at the origin heading +x
// (or turned by `player_turn`, raised to `player_y`), the flat height the
// plausible 0 unless the case writes one.
struct GeometryCase {
    std::string name;
    float x, z, y = 0.0f;
    bool challenged;
    std::array<float, 4> player_turn = {0.0f, 0.0f, 0.0f, 1.0f};
    float player_y = 0.0f;
    std::optional<float> flat_height;
};

// 0.6 rad about z: the car's x axis tips up to (cos 0.6, sin 0.6, 0).
const std::array<float, 4> kPitched = {0.0f, 0.0f, std::sin(0.3f), std::cos(0.3f)};

class RoamGeometry : public RoamRivals, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(RoamGeometry, DecidesTheChallenge) {
    const GeometryCase& c = GetParam();
    course.SetOrientation(0, c.player_turn);
    course.Put(0, 0.0f, 0.0f, c.player_y);
    if (c.flat_height) course.WriteFloat(kFlatHeight, *c.flat_height);
    course.Put(1, c.x, c.z, c.y);
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge").size(), c.challenged ? 1u : 0u);
    EXPECT_EQ(course.world.Queued(), c.challenged ? std::vector<uint32_t>{kStage} : std::vector<uint32_t>{});
    EXPECT_EQ(course.ChallengeItem(), c.challenged ? kItemBase + 1 : 0xFFFFFFFFu);
    EXPECT_EQ(course.world.CallsOf("EvaluateOffered").size(), c.challenged ? 0u : 1u);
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
                      GeometryCase{"HighAboveButAheadInReach", 2.0f, 0.0f, 40.0f, true},
                      // The heading's y becomes 0: (cos 0.6, 0, 0) normalises to +x, dot 1.
                      // Kept, the dot would be cos 0.6 = 0.825 < cos 0.5 = 0.878.
                      GeometryCase{"PitchedPlayerWithARivalAhead", 2.0f, 0.0f, 0.0f, true, kPitched},
                      // Both points flattened: 2 m apart. The player's y kept, 40 m.
                      GeometryCase{"PlayerHighAboveARivalAhead", 2.0f, 0.0f, 0.0f, true, {0.0f, 0.0f, 0.0f, 1.0f}, 40.0f},
                      // A flat height of 5 (also the math library's zero, so the heading
                      // tips away): the pitched player no longer challenges the rival.
                      GeometryCase{"PitchedPlayerOverAFlatHeightOfFive", 2.0f, 0.0f, 0.0f, false, kPitched, 0.0f, 5.0f}),
    [](const auto& info) { return info.param.name; });

// The cosine is rounded to single before the comparison: an angle whose
// double cosine lies a quarter of a single step below the rival's dot, so
// that it rounds to the dot itself, leaves the rival unchallenged (a double
// comparison would challenge it).
TEST_F(RoamRivals, TheCosineIsComparedInSinglePrecision) {
    course.Put(1, 1.5f, 1.0f);  // 0.588 rad off: beyond the plausible angle
    const double exact = course.DotOfRival(1);
    const float dot = float(exact);
    ASSERT_EQ(double(dot), exact) << "the dot is a single";
    ASSERT_NE(dot, std::bit_cast<float>(std::bit_cast<uint32_t>(dot) & 0xFF800000u)) << "not a power of two";
    const double below = double(dot) - double(std::nextafter(dot, 1.0f) - dot) / 4.0;
    const double angle = std::acos(below);
    ASSERT_LT(std::cos(angle), double(dot));
    ASSERT_EQ(float(std::cos(angle)), dot);
    course.WriteAngle(angle);
    course.Tick();
    EXPECT_TRUE(course.world.CallsOf("SetUpChallenge").empty());
    EXPECT_EQ(course.ChallengeItem(), 0xFFFFFFFFu);
    // A step wider and the rival is in front.
    course.WriteAngle(std::acos(double(std::nextafter(dot, 0.0f))));
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge").size(), 1u);
}

// The heading's y is the flat height word, not a literal 0: with 5 written
// there (the math library's zero as well, so no hand-worked heading), the
// tick's dot is the one the library's calls give with the heading's y set to
// the word. An angle one single step wider than that dot's challenges the
// rival, the dot's own does not; a heading of another y has another dot and
// fails one of the two.
TEST_F(RoamRivals, TheHeadingsYIsTheFlatHeightWord) {
    course.SetOrientation(0, kPitched);
    course.WriteFloat(kFlatHeight, 5.0f);
    course.Put(1, 2.0f, 0.0f);
    const double exact = course.DotOfRival(1);
    const float dot = float(exact);
    ASSERT_EQ(double(dot), exact) << "the dot is a single";
    course.WriteAngle(std::acos(double(std::nextafter(dot, -1.0f))));
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge").size(), 1u) << "dot " << dot;
    world.ClearTrace();
    course.WriteAngle(std::acos(exact));
    course.Tick();
    EXPECT_TRUE(course.world.CallsOf("SetUpChallenge").empty()) << "dot " << dot;
}

TEST_F(RoamRivals, ADotEqualToTheCosineIsNotChallenged) {
    // Straight ahead with a zero angle: the dot and the cosine are both 1.
    course.Put(1, 2.0f, 0.0f);
    course.WriteAngle(0.0);
    course.Tick();
    EXPECT_TRUE(course.world.CallsOf("SetUpChallenge").empty());
    EXPECT_EQ(course.ChallengeItem(), 0xFFFFFFFFu);
}

TEST_F(RoamRivals, TheHeadingComesFromTheBodysOrientation) {
    // A quarter turn about y: the car's x axis points to -z.
    const float h = std::sqrt(0.5f);
    course.SetOrientation(0, {0.0f, h, 0.0f, h});
    course.Put(1, 2.0f, 0.0f);
    course.Tick();
    EXPECT_TRUE(course.world.CallsOf("SetUpChallenge").empty());
    course.world.ClearTrace();
    course.Put(1, 0.0f, -2.0f);
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge").size(), 1u);
}

TEST_F(RoamRivals, DistanceIsMeasuredFromThePlayersCar) {
    course.Put(0, 100.0f, 50.0f);
    course.Put(1, 102.0f, 50.0f);
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge"), (Calls{{kModule, 0, 1}}));
}

TEST_F(RoamRivals, AFailingSlotLetsTheSearchGoOnToTheNext) {
    RoamCourse& c = course;
    c.SetRacers(4);
    c.Put(1, 5.0f, 0.0f);   // too far
    c.Put(2, -2.0f, 0.0f);  // behind
    c.Put(3, 2.0f, 0.0f);
    c.Tick();
    EXPECT_EQ(c.world.CallsOf("SetUpChallenge"), (Calls{{kModule, 0, 3}}));
    EXPECT_EQ(c.ChallengeItem(), kItemBase + 3);
}

TEST_F(RoamRivals, TheFirstSlotInReachDecidesTheTick) {
    course.SetRacers(3);
    course.Put(1, 2.5f, 0.0f);
    course.Put(2, 1.0f, 0.0f);  // nearer, but later
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge"), (Calls{{kModule, 0, 1}}));
}

TEST_F(RoamRivals, APlayerInALaterSlotIsFoundAndNotItsOwnRival) {
    course.SetRacers(3);
    course.SetPlayer(2);
    course.Put(2, 10.0f, 0.0f);
    course.Put(0, 12.0f, 0.0f);
    course.Put(1, 30.0f, 0.0f);
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge"), (Calls{{kModule, 2, 0}}));
    EXPECT_EQ(course.ChallengeItem(), kItemBase + 0);
}

TEST_F(RoamRivals, ASlotSharingThePlayersVehicleIsSkipped) {
    course.SetRacers(3);
    world.Write<int32_t>(RoamCourse::Entry(1) + re::kVehicle, 0);  // slot 1 drives the player's vehicle
    course.Put(2, 2.5f, 0.0f);
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge"), (Calls{{kModule, 0, 2}}));
}

TEST_F(RoamRivals, ACarFlaggedNeverChallengedIsSkipped) {
    course.SetRacers(3);
    course.SetFlags(1, 0x4);
    course.Put(1, 1.0f, 0.0f);
    course.Put(2, 2.5f, 0.0f);
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge"), (Calls{{kModule, 0, 2}}));
}

// The rival's section against the player's (section 5) and the twelve links.
TEST_F(RoamRivals, ARivalInALinkedSectionIsChallenged) {
    course.SetSection(1, 9);
    course.links[kSection] = {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 9};  // the twelfth link
    course.Put(1, 2.0f, 0.0f);
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge").size(), 1u);
    const Calls links = course.world.CallsOf("Link");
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
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge"), (Calls{{kModule, 0, 2}}));
    EXPECT_EQ(course.ChallengeItem(), kItemBase + 2);
}

TEST_F(RoamRivals, SectionsAreSignedHalves) {
    // The player in section -2 (0xFFFE), the rival in -3 (0xFFFD), linked
    // from -2: the links are asked for -2 and their answer read as a signed
    // half, so the rival is found.
    course.SetSection(0, -2);
    course.SetSection(1, -3);
    course.links[-2] = {1, 2, 3, -3, 6, 7, 8, 10, 11, 12, 13, 14};
    course.Put(1, 2.0f, 0.0f);
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("SetUpChallenge").size(), 1u);
    const Calls links = course.world.CallsOf("Link");
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[0], (std::array<uint32_t, 3>{race_route_sections::kRouteWord, 0xFFFFFFFEu, 0}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace roam_test

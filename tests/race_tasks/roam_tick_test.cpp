// The roaming tick around the rival search: its counts, the special
// sections, the race the progress conditions offer, and a course without a
// player.
#include <gtest/gtest.h>

#include <string>

#include "roam_fixture.h"

namespace roam_test {
namespace {
namespace QEL_TEST_UNIT {

using Calls = std::vector<std::array<uint32_t, 3>>;

// The base of the parameterised suites too, which add WithParamInterface because a test class can
// have only one Test base. With the rival out of reach, a tick gets past the search to the steps
// that follow it.
class RoamTick : public ::testing::Test {
protected:
    rw::RaceWorld world{};  // the scrambled constants
    RoamCourse course{world, 2};
    void SetUp() override { course.Put(1, 40.0f, 0.0f); }  // out of reach
};

TEST_F(RoamTick, CountsEveryTickAndTheSlowOnesOfVehicleZero) {
    // The counters are compared with their values before the tick, so the test does not depend on
    // what the world left in them.
    const uint32_t roam = course.RaceWord(kRoamTicks), slow = course.RaceWord(kSlowTicks);
    const float slow_speed = world.Read<float>(kSlowSpeed);
    course.SetPlayer(1);
    // The player is vehicle 1 here and stands still. A tick that measured the player's speed
    // instead of vehicle 0's would already raise the slow count on the first tick.
    course.SetKmh(1, 0.0f);                // the player stands still
    course.SetKmh(0, slow_speed);          // vehicle 0 at the slow speed: not slower
    course.Tick();
    EXPECT_EQ(course.RaceWord(kRoamTicks), roam + 1);
    EXPECT_EQ(course.RaceWord(kSlowTicks), slow);
    // The largest float below the limit. Together with the tick at the limit itself, it pins the
    // comparison as strictly less than.
    course.SetKmh(0, std::nextafter(slow_speed, 0.0f));
    course.Tick();
    EXPECT_EQ(course.RaceWord(kRoamTicks), roam + 2);
    EXPECT_EQ(course.RaceWord(kSlowTicks), slow + 1);
}

TEST_F(RoamTick, ClearsTheChallengeItemWhenNoRivalIsInReach) {
    course.Tick();
    EXPECT_EQ(course.ChallengeItem(), 0xFFFFFFFFu);
    EXPECT_TRUE(course.world.Queued().empty());
}

// The special value is what the section query answers. The tick stores it plus 14 as the race
// kind, so 0 gives 14 and 5 gives 19.
struct SpecialCase {
    std::string name;
    int32_t special;
};

class RoamSpecial : public RoamTick, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(RoamSpecial, LeavesFreeRoamingBeforeAnyRivalIsLookedAt) {
    course.special = GetParam().special;
    course.Put(1, 1.0f, 0.0f);  // a rival that would be challenged
    course.SetSection(0, 293, 7);
    // The low byte goes from 0x0F to 0x17: bit 3 is cleared and bit 4 set. Starting with bit 3 on
    // and bit 4 off makes both changes visible, and the other bits show that nothing else is
    // touched.
    world.SetRaceFlags(0xFFFFFF0Fu);
    course.Tick();
    const Calls special = course.world.CallsOf("SpecialSection");
    ASSERT_EQ(special.size(), 1u);
    EXPECT_EQ(special[0][0], race_route_sections::kRouteWord);
    EXPECT_EQ(world.Read<uint32_t>(world.Save(kSaveRaceKind)), uint32_t(GetParam().special + 14));
    EXPECT_EQ(course.world.Queued(), std::vector<uint32_t>{kLeave});
    EXPECT_EQ(world.RaceFlags(), 0xFFFFFF17u);
    EXPECT_EQ(course.ChallengeItem(), 0xFFFFFFFFu);
    EXPECT_TRUE(course.world.CallsOf("SetUpChallenge").empty());
    EXPECT_TRUE(course.world.CallsOf("EvaluateOffered").empty());
}

// The answer 0 matters because it is a section like the others; a tick that tested for nonzero
// would miss it.
INSTANTIATE_TEST_SUITE_P(Sections, RoamSpecial,
                         ::testing::Values(SpecialCase{"First", 0}, SpecialCase{"Last", 5}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RoamTick, TheSpecialSectionTestGetsACopyOfThePlayersRoutePosition) {
    course.SetSection(0, 156, 33);
    uint32_t seen = 0, at = 0;
    // Looks at the argument while the call is running, since the copy lies in the tick's own frame
    // and may be overwritten later. The answer of all ones is -1, no special section, so the tick
    // goes on to the offered race.
    world.Fake(kSpecialSection, "SpecialSection", [&](PPCContext& ctx, uint8_t* base) {
        at = uint32_t(ctx.r4);
        seen = PPC_LOAD_U32(at);
        ctx.r3 = ~0ull;
    });
    course.Tick();
    // One load covers both halves: section 156 in the upper and 33 in the lower, 0x009C0021.
    EXPECT_EQ(seen, (156u << 16) | 33u);
    EXPECT_NE(at, RoamCourse::Track(0) + 4) << "the vehicle's own record is not handed out";
    EXPECT_EQ(course.offered_position, (156u << 16) | 33u);
}

TEST_F(RoamTick, AnOfferedRaceIsSetUpFromItsItem) {
    course.offered = 42;
    course.Tick();
    ASSERT_EQ(course.world.CallsOf("ResetStages").size(), 1u);
    EXPECT_EQ(course.world.CallsOf("ResetStages")[0][0], race::RaceField(rd::kStages));
    EXPECT_EQ(course.world.CallsOf("SetUpFromItem"), (Calls{{48, 42, 0}}));
    EXPECT_EQ(course.world.Queued(), std::vector<uint32_t>{kStage});
    // Only the last three names are compared, as the tick makes other calls first. Their order
    // shows that the stages are reset before the item is set up, so the reset cannot wipe the new
    // stage.
    const std::vector<std::string> names = world.CallNames();
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"EvaluateOffered", "ResetStages", "SetUpFromItem"}));
}

// Uses -2 rather than -1, so the tick has to test the sign and not compare with one particular
// value.
TEST_F(RoamTick, ANegativeOfferDoesNothing) {
    course.offered = -2;
    course.Tick();
    EXPECT_EQ(course.world.CallsOf("EvaluateOffered").size(), 1u);
    EXPECT_TRUE(course.world.CallsOf("ResetStages").empty());
    EXPECT_TRUE(course.world.CallsOf("SetUpFromItem").empty());
    EXPECT_TRUE(course.world.Queued().empty());
}

// Unlike a refusal, which posts the reset and ends the tick, a challenge that fails on the missing
// input lets the tick continue. The item keeps naming the rival, and the single stage message
// comes from the offered race.
TEST_F(RoamTick, AFailedChallengeStillLetsTheOfferedRaceStart) {
    course.Put(1, 2.0f, 0.0f);
    course.SetInput(0, false);
    course.offered = 7;
    course.Tick();
    EXPECT_EQ(course.world.Queued(), std::vector<uint32_t>{kStage});
    EXPECT_EQ(course.world.CallsOf("SetUpFromItem"), (Calls{{48, 7, 0}}));
    EXPECT_EQ(course.ChallengeItem(), kItemBase + 1);
}

// qel-fix: without a player there is no route position for the offered-race
// test; the tick offers no race then (it counts and clears as always).
struct NoPlayerCase {
    std::string name;
    uint32_t racers;
    bool flagged;
};

class RoamNoPlayer : public RoamTick, public ::testing::WithParamInterface<NoPlayerCase> {};

TEST_P(RoamNoPlayer, OffersNoRace) {
    course.SetRacers(GetParam().racers);
    // Slot 99 lies beyond the course's racers, so the search meets no slot with the player flag.
    if (!GetParam().flagged) course.SetPlayer(99);
    // An offer that would be taken if the tick asked for one, so the empty queue below means
    // something.
    course.offered = 3;
    const uint32_t roam = course.RaceWord(kRoamTicks);
    course.Tick();
    EXPECT_TRUE(course.world.CallsOf("EvaluateOffered").empty());
    EXPECT_TRUE(course.world.CallsOf("SpecialSection").empty());
    EXPECT_TRUE(course.world.Queued().empty());
    EXPECT_EQ(course.ChallengeItem(), 0xFFFFFFFFu);
    EXPECT_EQ(course.RaceWord(kRoamTicks), roam + 1);
}

INSTANTIATE_TEST_SUITE_P(Courses, RoamNoPlayer,
                         ::testing::Values(NoPlayerCase{"WithNoRacers", 0, true},
                                           NoPlayerCase{"WithNoFirstPlayerFlag", 2, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace roam_test

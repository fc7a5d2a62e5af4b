// State 5's tick, the roaming start, from the title's pump: it counts 91
// ticks, then posts 7 (state 7) once no local player's car is on a slice the
// route tests and overlay slot 0's fade has ended; otherwise it counts on.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "challenge_fixture.h"
#include "records/overlay_quads.h"
#include "records/race_progress.h"

namespace challenge_test {
namespace {
namespace QEL_TEST_UNIT {

namespace h = ::race_rules::handler;
namespace rm = ::race_rules_module;
namespace oq = ::overlay_quads;
namespace flags = ::race_data::racer_flags;

uint32_t Ticks(const ChallengeModule& m) { return m.Word(kModule + rm::kStateTicks); }

// No car has a local player flag here, so the counter alone decides. It starts at 0, reads 91
// after 91 ticks, and the 92nd tick finds 91 and posts instead of adding one.
TEST(FreeStart, PostsSevenOnItsNinetySecondTickAndTheRoamTickFollows) {
    ChallengeModule m;
    // The race mode matters only to the last tick: in state 7, mode 2 is what leads to the free
    // roam call expected at the end.
    m.image.Write<uint32_t>(m.race.RaceData(rd::kRaceMode), 2);
    m.SetState(5);
    m.image.Write<uint32_t>(kModule + rm::kStateTicks, 0);
    for (int t = 1; t <= 91; ++t) {
        m.Send(0);
        ASSERT_EQ(m.State(), 5u) << "tick " << t;
        ASSERT_EQ(Ticks(m), uint32_t(t));
    }
    EXPECT_TRUE(m.Called().empty()) << "no slice is tested before the counter reads 91";
    // Taken just before the posting tick, so the increase of one can only come from that Send.
    const uint32_t empty_before = m.empty_rows;
    m.Send(0);
    EXPECT_EQ(m.State(), 7u);
    EXPECT_EQ(Ticks(m), 91u) << "the posting tick does not count";
    EXPECT_EQ(m.empty_rows, empty_before + 1) << "message 7 reached row 10's empty delegate";
    EXPECT_EQ(m.race.DeliveredIds().back(), 7u);
    // Emptied so that the final comparison sees the roam tick's calls alone.
    m.calls.clear();
    m.Send(0);
    ASSERT_FALSE(m.handler_calls.empty());
    EXPECT_EQ(m.handler_calls.back().handler, h::kUpdateRoam);
    EXPECT_EQ(m.handler_calls.back().state, 7u);
    EXPECT_EQ(m.Called(), std::vector<uint32_t>{kFreeRoam});
}

struct SliceCase {
    const char* name;
    std::vector<uint32_t> flags;     // vehicle v's flags +6148
    std::vector<uint32_t> answers;   // SliceTest's answer for vehicle v
    // Vehicle numbers, which the test turns into the addresses the fake records; empty when no car
    // belongs to a local player.
    std::vector<uint32_t> tested;    // the vehicles SliceTest was asked about, in order
    bool posts;
};

// The search stops at the first answer that is not 0. With answers 0, 1, 1 and three local cars,
// vehicle 0 passes, vehicle 1 stops it and vehicle 2 is never asked, so the tested list is 0, 1
// and the counter goes from 91 to 92.
const SliceCase kSliceCases[] = {
    {"NoLocalCarOnATestedSlicePosts", {flags::kFirstPlayer, 0, 0}, {0, 1, 1}, {0}, true},
    {"TheFirstPlayersCarOnATestedSliceCounts", {0, flags::kFirstPlayer, 0}, {0, 1, 0}, {1}, false},
    {"TheSecondPlayersCarOnATestedSliceCounts", {0, 0, flags::kSecondPlayer}, {0, 0, 1}, {2}, false},
    {"ACarOfNeitherPlayerIsNotTested", {0x04, 0x02, 0}, {1, 1, 1}, {}, true},
    {"TheFirstCarOnATestedSliceEndsTheSearch",
     {flags::kFirstPlayer, flags::kSecondPlayer, flags::kFirstPlayer}, {0, 1, 1}, {0, 1}, false},
    {"BothLocalCarsClearPost", {flags::kFirstPlayer, 0, flags::kSecondPlayer}, {0, 1, 0}, {0, 2}, true},
};

class FreeStartSlices : public testing::TestWithParam<SliceCase> {};

TEST_P(FreeStartSlices, TestsTheLocalCarsOfTheRaceOnly) {
    const SliceCase& c = GetParam();
    ChallengeModule m;
    m.SetState(5);
    // Starting at 91 lets a single Send reach the slice test.
    m.image.Write<uint32_t>(kModule + rm::kStateTicks, 91);
    for (uint32_t v = 0; v < kSlots; ++v) m.SetFlags(v, c.flags[v]);
    // A fourth local car beyond the racer count is never tested.
    m.SetFlags(3, flags::kFirstPlayer);
    m.on_tested_slice = c.answers;
    // Gives vehicle 3 the answer 1, so testing it by mistake would show up as an extra call and
    // could also hold the state at 5.
    m.on_tested_slice.push_back(1);
    m.Send(0);
    std::vector<Call> expected;
    // The position passed lies 5236 bytes into the vehicle, less than the 6272-byte record, so the
    // fake's division still gives the right index: for vehicle 1, (6272 + 5236) / 6272 = 1. The
    // fake itself fills the last two fields with 0.
    for (uint32_t v : c.tested) expected.push_back({kSliceTest, kRouteRecord, ChallengeModule::Vehicle(v) + 5232 + 4, 0, 0});
    EXPECT_EQ(m.calls, expected);
    EXPECT_EQ(m.State(), c.posts ? 7u : 5u);
    EXPECT_EQ(Ticks(m), c.posts ? 91u : 92u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeStartSlices, testing::ValuesIn(kSliceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With the table word 0 no car can count as local, so the slice condition is met without a call
// and the tick posts.
TEST(FreeStart, NoVehicleTableSkipsEveryCarAndPosts) {
    ChallengeModule m;
    m.image.Write<uint32_t>(vehicles::kTableWord, 0);
    m.SetState(5);
    m.image.Write<uint32_t>(kModule + rm::kStateTicks, 91);
    m.Send(0);
    EXPECT_TRUE(m.calls.empty());
    EXPECT_EQ(m.State(), 7u);
}

struct FadeCase {
    const char* name;
    uint32_t fall, rise;
    bool posts;
};

// Either counter being non-zero is enough to hold the state; both must be 0 to post.
const FadeCase kFadeCases[] = {
    {"AFallingFadeKeepsItCounting", 3, 0, false},
    {"ARisingFadeKeepsItCounting", 0, 1, false},
    {"BothCountersRunningKeepItCounting", 2, 2, false},
    {"NoFadeRunningPosts", 0, 0, true},
};

class FreeStartFades : public testing::TestWithParam<FadeCase> {};

TEST_P(FreeStartFades, WaitsForOverlaySlotZero) {
    const FadeCase& c = GetParam();
    ChallengeModule m;
    // A local car whose slice answer is 0 satisfies the other condition, leaving the fade to
    // decide.
    m.SetFlags(0, flags::kFirstPlayer);
    m.on_tested_slice = {0, 0, 0};
    m.SetState(5);
    // Well past 91, which shows that the threshold is a minimum and that waiting goes on counting,
    // here to 201.
    m.image.Write<uint32_t>(kModule + rm::kStateTicks, 200);
    m.image.Write<uint32_t>(oq::kFallCounter, c.fall);
    m.image.Write<uint32_t>(oq::kRiseCounter, c.rise);
    m.Send(0);
    EXPECT_EQ(m.State(), c.posts ? 7u : 5u);
    EXPECT_EQ(Ticks(m), c.posts ? 200u : 201u);
    EXPECT_EQ(m.image.Read<uint32_t>(oq::kFallCounter), c.fall) << "the wait only reads the fade";
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeStartFades, testing::ValuesIn(kFadeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two starts sit on either side of the threshold, each with a fresh module so no calls or
// state carry over. The local car is needed because without one the slice test would not be called
// at either count.
TEST(FreeStart, TheCounterAtNinetyCountsWithoutTestingAndAtNinetyOneTests) {
    for (const auto& [start, tests] : {std::pair{90u, false}, std::pair{91u, true}}) {
        ChallengeModule m;
        m.SetFlags(0, flags::kFirstPlayer);
        m.on_tested_slice = {0};
        m.SetState(5);
        m.image.Write<uint32_t>(kModule + rm::kStateTicks, start);
        m.Send(0);
        EXPECT_EQ(m.calls.size(), tests ? 1u : 0u) << start;
        EXPECT_EQ(m.State(), tests ? 7u : 5u) << start;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace challenge_test

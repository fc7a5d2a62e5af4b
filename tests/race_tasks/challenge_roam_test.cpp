// State 7's tick, the roam tick: race mode 2 hands its r3 and r4 to the free
// roam tick; any other race mode only calls the empty routine with 500, 100,
// 3 and 0x8200990C, and nothing else changes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "challenge_fixture.h"

namespace challenge_test {
namespace {
namespace QEL_TEST_UNIT {

namespace h = ::race_rules::handler;

// Sent through the pump so that the r4 the handler received is on record; the free roam call must
// carry that same value, with the module in r3.
TEST(Roam, RaceModeTwoRunsTheFreeRoamTickWithTheHandlersArguments) {
    ChallengeModule m;
    m.image.Write<uint32_t>(m.race.RaceData(rd::kRaceMode), 2);
    m.SetState(7);
    m.Send(0);
    ASSERT_FALSE(m.handler_calls.empty());
    EXPECT_EQ(m.handler_calls.back().handler, h::kUpdateRoam);
    // Stops the test here if the count is wrong, since the lines below index the first call.
    ASSERT_EQ(m.calls.size(), 1u);
    EXPECT_EQ(m.calls[0].function, kFreeRoam);
    EXPECT_EQ(m.calls[0].r3, kModule);
    EXPECT_EQ(m.calls[0].r4, m.handler_calls.back().r4);
}

struct RaceModeCase {
    const char* name;
    uint32_t race_mode;
    uint32_t setup_origin;
};

// The set-up origin varies to show that it does not choose the branch: origin 2 with mode 3 still
// takes the empty routine. The last case guards the width of the comparison, as 0x00020000 holds a
// 2 in its upper half but is not 2 as a whole word.
const RaceModeCase kOtherModes[] = {
    {"RaceModeZero", 0, 2},
    {"RaceModeOne", 1, 2},
    {"RaceModeThreeWithSetUpOriginTwo", 3, 2},
    {"RaceModeSix", 6, 6},
    {"RaceModeMinusOne", 0xFFFFFFFFu, 7},
    {"RaceModeTwoInTheHighHalf", 0x00020000u, 2},
};

class RoamOtherModes : public testing::TestWithParam<RaceModeCase> {};

TEST_P(RoamOtherModes, OnlyCallTheEmptyRoutineAndChangeNothing) {
    const RaceModeCase& c = GetParam();
    ChallengeModule m;
    m.image.Write<uint32_t>(m.race.RaceData(rd::kRaceMode), c.race_mode);
    m.image.Write<uint32_t>(m.race.RaceData(rd::kSetupOrigin), c.setup_origin);
    m.SetState(7);
    // The module, the message record and the race data before the tick.
    auto snapshot = [&m] {
        // The three regions are copied back to back into one buffer, so a single comparison covers
        // them all; a new region needs both more size and its own offset.
        std::vector<uint8_t> bytes(::race_rules::module::kSize + 816 + rd::kSize);
        std::memcpy(bytes.data(), m.race.base() + kModule, ::race_rules::module::kSize);
        std::memcpy(bytes.data() + ::race_rules::module::kSize, m.race.base() + m.race.At(32), 816);
        std::memcpy(bytes.data() + ::race_rules::module::kSize + 816, m.race.base() + m.race.RaceData(0), rd::kSize);
        return bytes;
    };
    // Must come after the set-up writes above, or those would count as changes.
    const std::vector<uint8_t> before = snapshot();
    // Called directly, not through the pump, so that the snapshot brackets the handler alone and
    // its final registers can be checked.
    PPCContext ctx = m.race.Call(&sub_82169290, {kModule, m.Queue()});
    EXPECT_EQ(m.calls, (std::vector<Call>{{kEmptyRoutine, 500, 100, 3, 0x8200990Cu}}));
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100) << "no frame is left behind";
    EXPECT_EQ(static_cast<uint32_t>(ctx.lr), test_support::race::kReturnAddress) << "a tail call keeps the LR";
}

INSTANTIATE_TEST_SUITE_P(Cases, RoamOtherModes, testing::ValuesIn(kOtherModes),
                         [](const auto& info) { return std::string(info.param.name); });

// A message posted by a tick is delivered within the same Send, as 7 is from state 5, so the last
// id still being the 0 sent here shows that the handler posted none.
TEST(Roam, AnotherRaceModeThroughThePumpKeepsStateSeven) {
    ChallengeModule m;
    m.image.Write<uint32_t>(m.race.RaceData(rd::kRaceMode), 3);
    m.SetState(7);
    m.Send(0);
    EXPECT_EQ(m.State(), 7u);
    EXPECT_EQ(m.Called(), std::vector<uint32_t>{kEmptyRoutine});
    EXPECT_EQ(m.race.DeliveredIds().back(), 0u) << "nothing was posted";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace challenge_test

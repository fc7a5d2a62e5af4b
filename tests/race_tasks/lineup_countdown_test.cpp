// The start countdown's tick: 120 ticks counted, message 28 on the 121st with
// the countdown's race flags cleared and the AI drivers reset; the player
// leaving the rivals posts 19 on any tick and clears the AI drivers. The
// tick keeps its caller's frame, and its rows move the rules module's table
// on through the title's pump.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "lineup_fixture.h"
#include "records/message_tables.h"
#include "support/queued_messages.h"
#include "records/race_progress.h"
#include "records/race_rules.h"
#include "rules_fixture.h"
#include "support/fake_callees.h"

PPC_FUNC(sub_821674A0);  // RaceRules::UpdateCountdown

namespace lineup_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rm = race_rules_module;

constexpr uint32_t kModule = kScratch + 0x500000;
constexpr uint32_t kQueue = kScratch + 0x540000;
constexpr uint32_t kClearAll = 0x8213A140u;
constexpr uint32_t kResetAll = 0x82139750u;
constexpr uint32_t kOtherFlags = 0x40000101u;

struct Countdown : Race {
    test_support::FakeCallees fakes{image};
    std::vector<uint32_t> ai_calls;
    Countdown() {
        fakes.BindBody(kClearAll, [this](PPCContext&, uint8_t*) { ai_calls.push_back(kClearAll); });
        fakes.BindBody(kResetAll, [this](PPCContext&, uint8_t*) { ai_calls.push_back(kResetAll); });
        image.Write<uint32_t>(kModule + rm::kStateTicks, 0);
        image.Write<uint32_t>(kModule + rm::kWord9620, 0x5A5A5A5Au);
        image.Write<uint32_t>(kRaceData + race_data::kRaceFlags, kOtherFlags | 0x3000u);
    }
    void Tick() {
        PPCContext ctx = test_support::MakeContext();
        TickFrom(ctx);
    }
    // One tick from the caller's context `ctx` (r3 and r4 set here).
    void TickFrom(PPCContext& ctx) {
        ctx.r3 = kModule;
        ctx.r4 = kQueue;
        sub_821674A0(ctx, image.base());
    }
    std::vector<uint32_t> Posted() const { return test_support::QueuedIds(image, kQueue); }
    uint32_t Ticks() const { return image.Read<uint32_t>(kModule + rm::kStateTicks); }
};

TEST(UpdateCountdown, PostsTheRaceOnItsHundredAndTwentyFirstTick) {
    Countdown c;
    for (uint32_t tick = 1; tick <= 120; ++tick) {
        c.Tick();
        ASSERT_TRUE(c.Posted().empty()) << tick;
        ASSERT_EQ(c.Ticks(), tick);
    }
    EXPECT_TRUE(c.ai_calls.empty());
    c.Tick();
    EXPECT_EQ(c.Posted(), std::vector<uint32_t>{28});
    EXPECT_EQ(c.Ticks(), 0u);
    EXPECT_EQ(c.image.Read<uint32_t>(kModule + rm::kWord9620), 0u);
    EXPECT_EQ(c.image.Read<uint32_t>(kRaceData + race_data::kRaceFlags), kOtherFlags);
    EXPECT_EQ(c.ai_calls, std::vector<uint32_t>{kResetAll});
}

TEST(UpdateCountdown, APlayerLeavingTheRivalsAbortsTheStartOnAnyTick) {
    Countdown c;
    c.image.Write<uint32_t>(kModule + rm::kStateTicks, 120);
    c.Place(1, 2, 0);  // section 2 neither is nor links to the player's
    c.Tick();
    EXPECT_EQ(c.Posted(), std::vector<uint32_t>{19});
    EXPECT_EQ(c.Ticks(), 0u);
    EXPECT_EQ(c.image.Read<uint32_t>(kModule + rm::kWord9620), 0u);
    EXPECT_EQ(c.image.Read<uint32_t>(kRaceData + race_data::kRaceFlags), kOtherFlags | 0x3000u);
    EXPECT_EQ(c.ai_calls, std::vector<uint32_t>{kClearAll});
}

// Whichever way the tick ends, it returns with the caller's link register,
// stack pointer and saved registers.
struct CountdownFrameCase {
    const char* name;
    uint32_t ticks;
    bool leaves_rivals;
    uint32_t posted;  // 0: none
};

void PrintTo(const CountdownFrameCase& c, std::ostream* os) { *os << c.name; }

class CountdownReturnsWithTheCallersFrame : public testing::TestWithParam<CountdownFrameCase> {};

TEST_P(CountdownReturnsWithTheCallersFrame, LinkRegisterStackPointerAndSavedRegisters) {
    const CountdownFrameCase& c = GetParam();
    Countdown countdown;
    countdown.image.Write<uint32_t>(kModule + rm::kStateTicks, c.ticks);
    if (c.leaves_rivals) countdown.Place(1, 2, 0);
    PPCContext ctx = test_support::MakeContext();
    ctx.lr = 0x82ABCDE4u;
    for (int r = 14; r <= 31; ++r) ctx.gpr(r) = 0xC0DE000000000000ull | (uint64_t(r) << 32) | 0x5EED0000u | uint64_t(r);
    PPCContext caller = ctx;
    countdown.TickFrom(ctx);
    caller.r3 = kModule;
    caller.r4 = kQueue;
    EXPECT_EQ(ctx.lr, caller.lr);
    EXPECT_EQ(ctx.r1, caller.r1);
    for (int r = 14; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), caller.gpr(r)) << "r" << r;
    EXPECT_EQ(countdown.Posted(), c.posted ? std::vector<uint32_t>{c.posted} : std::vector<uint32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Lineup, CountdownReturnsWithTheCallersFrame,
                         testing::Values(CountdownFrameCase{"Counting", 7, false, 0},
                                         CountdownFrameCase{"PostingTheRace", 120, false, 28},
                                         CountdownFrameCase{"AbortingTheStart", 7, true, 19}),
                         [](const auto& info) { return std::string(info.param.name); });

// The countdown's rows through the title's pump: the tick runs in state 22,
// the message it posts moves the table on, and that message's handler runs
// in the new state.
struct CountdownRowCase {
    const char* name;
    uint32_t among;  // what PlayerAmongRivals answers
    uint32_t next_state, handler;
    uint32_t flags_after;  // of the race flags 0x3000 and a bystander bit
    uint32_t ai_call;
};

void PrintTo(const CountdownRowCase& c, std::ostream* os) { *os << c.name; }

class CountdownRows : public testing::TestWithParam<CountdownRowCase> {};

TEST_P(CountdownRows, TheTickPostsAndTheTableMovesOn) {
    const CountdownRowCase& c = GetParam();
    rules_test::RulesModule rules;
    const uint32_t module = rules_test::kModule;
    std::vector<uint32_t> ai;
    rules.fakes.BindBody(0x82165AB0u, [&c](PPCContext& ctx, uint8_t*) { ctx.r3 = c.among; });
    rules.fakes.BindBody(kClearAll, [&ai](PPCContext&, uint8_t*) { ai.push_back(kClearAll); });
    rules.fakes.BindBody(kResetAll, [&ai](PPCContext&, uint8_t*) { ai.push_back(kResetAll); });
    rules.OnHandler(::race_rules::handler::kUpdateCountdown,
                    [](PPCContext& ctx, uint8_t* base) { sub_821674A0(ctx, base); });
    rules.race.SetRaceFlags(0x40003000u);
    rules.image.Write<uint32_t>(module + rm::kStateTicks, 120);
    rules.image.Write<uint32_t>(module + rm::kWord9620, 0x5A5A5A5Au);
    rules.SetState(22);
    rules.Send(0);
    EXPECT_EQ(rules.State(), c.next_state);
    ASSERT_EQ(rules.handler_calls.size(), 2u);
    EXPECT_EQ(rules.handler_calls[0].handler, ::race_rules::handler::kUpdateCountdown);
    EXPECT_EQ(rules.handler_calls[0].state, 22u);
    EXPECT_EQ(rules.handler_calls[0].r3, module);
    EXPECT_EQ(rules.handler_calls[1].handler, c.handler);
    EXPECT_EQ(rules.handler_calls[1].state, c.next_state);
    EXPECT_EQ(rules.Word(module + rm::kStateTicks), 0u);
    EXPECT_EQ(rules.Word(module + rm::kWord9620), 0u);
    EXPECT_EQ(rules.race.RaceFlags(), c.flags_after);
    EXPECT_EQ(ai, std::vector<uint32_t>{c.ai_call});
}

INSTANTIATE_TEST_SUITE_P(
    Lineup, CountdownRows,
    testing::Values(CountdownRowCase{"TheHundredAndTwentyFirstTickStartsTheRace", 1, 23,
                                     ::race_rules::handler::kOnProgressStart, 0x40000000u, kResetAll},
                    CountdownRowCase{"LeavingTheRivalsResets", 0, 20, ::race_rules::handler::kOnClearRaceFlags,
                                     0x40003000u, kClearAll}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace lineup_test

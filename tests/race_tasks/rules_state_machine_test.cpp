// The race rules' state machine through the title's pump: each row moves the
// module to its next state before its handler runs, every other (state,
// message) pair changes nothing, and the flows the rows make (the pause
// toggles, leaving, the next step chosen in state 30 and the restart) run as
// traces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/message_tables.h"
#include "records/overlay_quads.h"
#include "records/race_rules.h"
#include "rules_fixture.h"
#include "rules_table.h"
#include "support/title_constants.h"

namespace rules_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gc = ::game_core;
namespace h = ::race_rules::handler;
namespace oq = ::overlay_quads;

uint32_t Pending(const RulesModule& rules) { return rules.Word(rules.Queue() + gc::game_messages::kQueuePending); }

// --- One row at a time.

using test_support::RowCase;

std::vector<RowCase> AllRows() { return test_support::NumberedRows(kTable, kTableSize); }

class Rows : public testing::TestWithParam<RowCase> {};

TEST_P(Rows, MoveTheModuleBeforeTheirHandlerRuns) {
    const Row& row = GetParam().row;
    RulesModule rules;
    rules.fakes.BindBody(h::kOnFadeOut);  // only which handler ran matters here
    rules.SetState(row.state);
    rules.handler_calls.clear();

    rules.Send(row.message);

    const uint32_t expected = row.next_state == kKeep ? row.state : row.next_state;
    EXPECT_EQ(rules.State(), expected);
    if (row.handler == kNone) {
        EXPECT_TRUE(rules.handler_calls.empty());
        EXPECT_EQ(rules.empty_rows, 1u) << "the row's empty delegate is invoked";
    } else {
        EXPECT_EQ(rules.empty_rows, 0u);
        const std::vector<HandlerCall> once = {{row.handler, expected, kModule, rules.Queue()}};
        EXPECT_EQ(rules.handler_calls, once) << "the handler, in the new state, with r3 = module, r4 = queue";
    }
    EXPECT_EQ(Pending(rules), 0u);
}

INSTANTIATE_TEST_SUITE_P(RulesTable, Rows, testing::ValuesIn(AllRows()), test_support::RowCaseName);

// --- Everything else.

TEST(RulesStateMachine, IgnoresEveryMessageWithoutARowInItsState) {
    RulesModule rules;
    for (uint32_t state = 0; state <= 40; ++state) {
        for (uint32_t message = 0; message <= 60; ++message) {
            if (FindRow(state, message) != nullptr) continue;
            rules.SetState(state);
            rules.handler_calls.clear();
            rules.Send(message);
            ASSERT_EQ(rules.State(), state) << "message " << message << " in state " << state;
            ASSERT_TRUE(rules.handler_calls.empty()) << "message " << message << " in state " << state;
            ASSERT_EQ(rules.empty_rows, 0u) << "message " << message << " in state " << state;
        }
    }
}

struct KeyCase {
    const char* name;
    uint32_t state;
    uint32_t id, a, b;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeysWithWords : public testing::TestWithParam<KeyCase> {};

TEST_P(KeysWithWords, MatchNoRow) {
    const KeyCase& c = GetParam();
    RulesModule rules;
    rules.SetState(c.state);
    rules.handler_calls.clear();
    rules.Send(c.id, c.a, c.b);
    EXPECT_EQ(rules.State(), c.state);
    EXPECT_TRUE(rules.handler_calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    RulesStateMachine, KeysWithWords,
    testing::Values(KeyCase{"AnUpdateWithAWordAInState1", 1, 0, 1, 0},
                    KeyCase{"AnUpdateWithAWordBInState1", 1, 0, 0, 1},
                    KeyCase{"APauseWithAWordBInState23", 23, 29, 0, 7},
                    KeyCase{"ALeaveWithBothWordsInState25", 25, 48, 0x80000000u, 0x80000000u}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Flows.

// Sends each message in turn and notes the state after it.
std::vector<uint32_t> StatesAfter(RulesModule& rules, std::initializer_list<uint32_t> messages) {
    std::vector<uint32_t> states;
    for (uint32_t message : messages) {
        rules.Send(message);
        states.push_back(rules.State());
    }
    return states;
}

TEST(RulesStateMachine, BothPauseMessagesToggleRacingAndOnlyMessage29TogglesRoaming) {
    RulesModule rules;
    rules.SetState(23);
    EXPECT_EQ(StatesAfter(rules, {29, 58, 58, 29, 29, 29}), (std::vector<uint32_t>{25, 23, 25, 23, 25, 23}));
    rules.SetState(7);
    EXPECT_EQ(StatesAfter(rules, {58, 29, 58, 29}), (std::vector<uint32_t>{7, 24, 24, 7}));
}

TEST(RulesStateMachine, LeavingIsIgnoredWhileRacingUntilThePause) {
    RulesModule rules;
    rules.fakes.BindBody(h::kOnFadeOut);
    rules.SetState(23);
    rules.handler_calls.clear();
    EXPECT_EQ(StatesAfter(rules, {48, 29, 48}), (std::vector<uint32_t>{23, 25, 36}));
    const std::vector<HandlerCall> fade = {{h::kOnFadeOut, 36, kModule, rules.Queue()}};
    EXPECT_EQ(rules.handler_calls, fade);
}

// In state 30 message 40 keeps the state; the step OnNextStep posts is
// delivered by the same pump, so one tick leaves the state.
struct StepCase {
    const char* name;
    uint32_t step;
    uint32_t next_state;
    uint32_t handler;  // kNone: the row's empty delegate
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class NextSteps : public testing::TestWithParam<StepCase> {};

TEST_P(NextSteps, LeaveState30InTheSamePump) {
    const StepCase& c = GetParam();
    RulesModule rules;
    rules.fakes.BindBody(h::kOnFadeOut);
    rules.OnHandler(h::kOnNextStep, [&](PPCContext& ctx, uint8_t* base) { RulesModule::PostFrom(ctx, base, c.step); });
    rules.SetState(30);
    rules.handler_calls.clear();

    rules.Send(40);

    EXPECT_EQ(rules.State(), c.next_state);
    std::vector<HandlerCall> expected = {{h::kOnNextStep, 30, kModule, rules.Queue()}};
    if (c.handler != kNone) expected.push_back({c.handler, c.next_state, kModule, rules.Queue()});
    EXPECT_EQ(rules.handler_calls, expected);
    EXPECT_EQ(Pending(rules), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    RulesStateMachine, NextSteps,
    testing::Values(StepCase{"RestoringFadesOutTo18", 42, 18, h::kOnFadeOutToRestore},
                    StepCase{"RoamingGoesTo7", 7, 7, kNone},
                    StepCase{"TheNextStageFadesOutTo31", 41, 31, h::kOnFadeOut},
                    StepCase{"LeavingFadesOutTo36", 48, 36, h::kOnFadeOut},
                    StepCase{"RestartingFadesOutTo32", 45, 32, h::kOnFadeOut}),
    [](const auto& info) { return std::string(info.param.name); });

// The restart: 45 in the pause fades slot 0 to black (the real handler) and
// moves to 32; 32's update posts 44 and puts the module back in 3 once the
// slot is opaque; the race start's repeated fade-out then sends 4, and the
// dispatch's 17 sets a stage up again within that pump.
TEST(RulesStateMachine, TheRestartReturnsToState3AndDispatchesAgain) {
    RulesModule rules;
    const uint32_t length = test_support::physics::TitleWordValue(
        test_support::physics::race_mode_words::kFadeToBlackLength, ConstantSet::kScrambled);
    rules.OnHandler(h::kUpdateAwaitOpaque, [](PPCContext& ctx, uint8_t* base) {
        RulesModule::PostFrom(ctx, base, 44);
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + ::race_rules::module::kState, 3);
    });
    rules.OnHandler(h::kOnDispatch, [](PPCContext& ctx, uint8_t* base) { RulesModule::PostFrom(ctx, base, 17); });
    rules.SetState(25);
    rules.handler_calls.clear();

    rules.Send(45);
    EXPECT_EQ(rules.State(), 32u);
    EXPECT_EQ(rules.Word(oq::kRiseCounter), length) << "slot 0 fades into black";
    rules.Send(0);
    EXPECT_EQ(rules.State(), 3u);
    rules.Send(4);
    EXPECT_EQ(rules.State(), 16u);

    const std::vector<HandlerCall> trace = {
        {h::kOnFadeOut, 32, kModule, rules.Queue()},
        {h::kUpdateAwaitOpaque, 32, kModule, rules.Queue()},
        {h::kOnDispatch, 3, kModule, rules.Queue()},
        {h::kOnSetUpStage, 16, kModule, rules.Queue()},
    };
    EXPECT_EQ(rules.handler_calls, trace) << "message 44 is delivered and matches no row";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace rules_test

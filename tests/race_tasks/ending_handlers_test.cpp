// The race rules' handlers after a race, run as their own code from the
// title's pump: the result prompt's answers, the result choice and the post
// result ticks (what they post by the race flags and the set-up origin, and
// the outcome the prompt leaves), the retry fade and the next step, which
// posts the decision once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/overlay_quads.h"
#include "records/race_data.h"
#include "records/race_progress.h"
#include "records/race_rules.h"
#include "ending_fixture.h"
#include "rules_fixture.h"
#include "support/race_image.h"
#include "support/title_constants.h"

namespace rules_test {
namespace {
namespace QEL_TEST_UNIT {

namespace h = ::race_rules::handler;
namespace rm = ::race_rules_module;
namespace rp = ::race_progress;
namespace oq = ::overlay_quads;
using test_support::physics::TitleWordValue;
using test_support::physics::race_mode_words::kFadeToBlackLength;

// Guest address of the function that picks the message to post after a race; NextStep binds a body
// there so that each test chooses the answer.
constexpr uint32_t kNextStepMessage = 0x82164B50u;
// 0x80 has to be clear because it is the flag that sends the result ticks to a restore: with it
// set, state 27 would post 36 instead of 34 and store no outcome.
constexpr uint32_t kStaleFlags = 0x5A5A5A5Au & ~0x80u;  // every other flag bit a mix of set and clear

// --- The prompt's answer, then state 27's tick: the outcome it stores.

struct PromptCase {
    const char* name;
    uint32_t message;     // 20 or 21 in state 25
    uint32_t handler;
    // 1 for accepted and 0 for declined, the whole word as the handler leaves it.
    uint32_t answer;      // +9608 after it
    // The detail is not the answer itself: answer 1 gives 1, answer 0 gives 2.
    uint32_t detail;      // +6108 after the post-result tick
};

void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class PromptThenPostResult : public testing::TestWithParam<PromptCase> {};

// Two messages in a row: the first moves state 25 to 27 and its handler stores the answer, the
// second is the tick that reads this answer and turns it into the outcome. The answer is not set
// by hand in between, so the test covers the hand-over between the two handlers.
TEST_P(PromptThenPostResult, RecordsTheAnswerAndEndsTheRaceWithIt) {
    const PromptCase& c = GetParam();
    EndingModule rules;
    // Any origin but 5 would do here: in origin 5 the tick leaves the race with 48 and stores no
    // outcome, as ResultTicks shows.
    rules.race.SetSetupOrigin(1);
    rules.race.SetRaceFlags(kStaleFlags | 0x20000u);
    // The old value is neither 0 nor 1 and has bits in its upper half, so a store of a byte or
    // halfword alone would not give the expected word.
    rules.image.Write<uint32_t>(kModule + rm::kPromptAnswer, 0xDEAD0007u);
    rules.image.Write<uint32_t>(kProgressRecord + rp::kOutcome, 0);
    rules.image.Write<uint32_t>(kProgressRecord + rp::kOutcomeParameter, 0);
    rules.SetState(25);
    // Emptied after the set-up, so the single call counted below can come from this message alone.
    rules.handler_calls.clear();

    rules.Send(c.message);

    EXPECT_EQ(rules.Word(kModule + rm::kPromptAnswer), c.answer);
    ASSERT_EQ(rules.handler_calls.size(), 1u);
    EXPECT_EQ(rules.handler_calls[0].handler, c.handler);
    EXPECT_EQ(rules.handler_calls[0].state, 27u) << "the state is changed before the handler runs";
    EXPECT_EQ(rules.State(), 27u);

    rules.handler_calls.clear();
    rules.race.ClearTrace();
    rules.Send(0);  // state 27's tick

    EXPECT_EQ(rules.Word(kProgressRecord + rp::kOutcome), 3u);
    EXPECT_EQ(rules.Word(kProgressRecord + rp::kOutcomeParameter), c.detail);
    EXPECT_EQ(rules.race.RaceFlags(), kStaleFlags & ~0x20000u) << "only 0x20000 is cleared";
    const std::vector<uint32_t> delivered = rules.race.DeliveredIds();
    // The trace begins with the tick itself, 0; the handler then posts 29 before 34, and the queue
    // delivers them in that order.
    EXPECT_EQ(delivered, (std::vector<uint32_t>{0, 29, 34}));
    // 34 in state 27 reaches OnRaceEnd (a fake here) with state 26.
    ASSERT_FALSE(rules.handler_calls.empty());
    EXPECT_EQ(rules.handler_calls.front().handler, h::kUpdatePostResult);
    EXPECT_EQ(rules.handler_calls.back().handler, h::kOnRaceEnd);
    EXPECT_EQ(rules.handler_calls.back().state, 26u);
}

INSTANTIATE_TEST_SUITE_P(
    RaceEnd, PromptThenPostResult,
    testing::Values(PromptCase{"AcceptedGivesDetail1", 21, h::kOnAccept, 1, 1},
                    PromptCase{"DeclinedGivesDetail2", 20, h::kOnDecline, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The two ticks' posts by the race flags and the set-up origin.

struct TickCase {
    const char* name;
    uint32_t state;  // 26 or 27
    uint32_t origin;
    uint32_t flags;
    // The tick's own message 0 is left out here and put in front by the test.
    std::vector<uint32_t> posted;  // delivered after the tick, in order
    // When false, the outcome word has to keep the value written before the tick.
    bool stores_outcome;
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class ResultTicks : public testing::TestWithParam<TickCase> {};

// Both states run through the same body, but leave different marks: 26 zeroes the tick counter and
// keeps the flags, 27 keeps the counter and clears 0x20000. The odd starting values 0x77 and
// 0x0BAD tell an untouched word from one that was stored.
TEST_P(ResultTicks, PostByTheRestoreFlagAndTheOrigin) {
    const TickCase& c = GetParam();
    EndingModule rules;
    rules.race.SetSetupOrigin(c.origin);
    rules.race.SetRaceFlags(c.flags);
    rules.image.Write<uint32_t>(kModule + rm::kStateTicks, 0x77u);
    rules.image.Write<uint32_t>(kModule + rm::kPromptAnswer, 1);
    rules.image.Write<uint32_t>(kProgressRecord + rp::kOutcome, 0x0BADu);
    rules.SetState(c.state);
    rules.race.ClearTrace();

    rules.Send(0);

    std::vector<uint32_t> expected{0};
    expected.insert(expected.end(), c.posted.begin(), c.posted.end());
    EXPECT_EQ(rules.race.DeliveredIds(), expected);
    EXPECT_EQ(rules.Word(kProgressRecord + rp::kOutcome), c.stores_outcome ? 3u : 0x0BADu);
    if (c.state == 26) {
        EXPECT_EQ(rules.Word(kModule + rm::kStateTicks), 0u);
        EXPECT_EQ(rules.race.RaceFlags(), c.flags);
    } else {
        EXPECT_EQ(rules.Word(kModule + rm::kStateTicks), 0x77u);
        EXPECT_EQ(rules.race.RaceFlags(), c.flags & ~0x20000u);
    }
}

// The two states weigh the inputs differently. In 26 the restore flag 0x80 comes first: without it
// 38 is posted in origin 1 and 5 alike, with it 42 in origin 5 and 36 in origin 1. In 27 origin 5
// comes first and gives 48 even with 0x80 set; elsewhere 0x80 gives 36, and what remains ends with
// 34 and the outcome.
INSTANTIATE_TEST_SUITE_P(
    RaceEnd, ResultTicks,
    testing::Values(
        TickCase{"ChoiceShowsTheResultsOfARaceRun", 26, 1, 0x20000u, {38}, false},
        TickCase{"ChoiceShowsTheResultsInOrigin5WithoutTheRestoreFlag", 26, 5, 0, {38}, false},
        TickCase{"ChoiceFadesOutToRestoreARestoredRace", 26, 1, 0x80u, {36}, false},
        TickCase{"ChoiceRestoresARestoredRaceOfOrigin5", 26, 5, 0x80u, {42}, false},
        TickCase{"PostResultLeavesTheRaceInOrigin5WithoutAnOutcome", 27, 5, 0x20000u, {29, 48}, false},
        TickCase{"PostResultLeavesOrigin5EvenWhenRestored", 27, 5, 0x80u | 0x20000u, {29, 48}, false},
        TickCase{"PostResultFadesOutToRestoreARestoredRace", 27, 2, 0x80u | 0x20000u, {29, 36}, false},
        TickCase{"PostResultEndsAnyOtherRaceWithTheOutcome", 27, 2, 0x20000u, {29, 34}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Message 24 while racing: the retry fade.

TEST(RetryFade, ClearsThePhaseMarksTheRetryAndFadesSlot0ToBlack) {
    {
        EndingModule rules;  // the world's constants: the scrambled set
        rules.race.SetRaceFlags(kStaleFlags);
        rules.image.Write<uint32_t>(kModule + rm::kPhase, 5);
        rules.SetState(23);
        rules.handler_calls.clear();

        rules.Send(24);

        EXPECT_EQ(rules.Word(kModule + rm::kPhase), 0u);
        // This compares the whole flags word, so the other bits must survive. That 0x800 is really
        // switched on is shown by the next test, which starts from flags of 0.
        EXPECT_EQ(rules.race.RaceFlags(), kStaleFlags | 0x800u);
        // The expected length is looked up in the scrambled set because that is the one the world
        // was built with; a length fixed in the code would not match it. The counter starts at the
        // full length.
        const uint32_t length = TitleWordValue(kFadeToBlackLength, ConstantSet::kScrambled);
        EXPECT_EQ(rules.Word(oq::kRiseLength), length);
        EXPECT_EQ(rules.Word(oq::kRiseCounter), length);
        ASSERT_EQ(rules.handler_calls.size(), 1u);
        EXPECT_EQ(rules.handler_calls[0].handler, h::kOnFadeOutToRetry);
        EXPECT_EQ(rules.handler_calls[0].state, 13u);
    }
}

// Calls the handler directly, without the pump, to look at the link register. The fade is entered
// by a tail call, so its return goes straight to the handler's caller and lr must still hold the
// address that Call put there.
TEST(RetryFade, ReturnsToTheCallerThroughTheFadesTailCall) {
    EndingModule rules;
    rules.race.SetRaceFlags(0);
    const PPCContext after = test_support::race::Call(rules.image, &sub_82164700, {kModule, rules.Queue()});
    EXPECT_EQ(static_cast<uint32_t>(after.lr), test_support::race::kReturnAddress);
    EXPECT_EQ(rules.race.RaceFlags(), 0x800u);
}

// --- Message 40 in state 30: one decision, posted.

class NextStep : public testing::TestWithParam<uint32_t> {};

// The handler asks for the decision once and posts whatever number comes back, so the trace is 40
// followed by that number. A second question or a second post would make one of the two checks
// fail.
TEST_P(NextStep, PostsTheDecisionOnce) {
    const uint32_t decision = GetParam();
    EndingModule rules;
    // The decision is captured by value and handed back in r3, the PowerPC return register, where
    // the handler picks it up.
    rules.fakes.BindBody(kNextStepMessage, [decision](PPCContext& ctx, uint8_t*) { ctx.r3 = decision; });
    rules.SetState(30);
    rules.race.ClearTrace();

    rules.Send(40);

    const auto calls = rules.fakes.CallsTo(kNextStepMessage);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kModule);
    EXPECT_EQ(rules.race.DeliveredIds(), (std::vector<uint32_t>{40, decision}));
    ASSERT_FALSE(rules.handler_calls.empty());
    EXPECT_EQ(rules.handler_calls[0].handler, h::kOnNextStep);
    EXPECT_EQ(rules.handler_calls[0].state, 30u) << "the row keeps the state; the posted message moves it";
}

// Three different numbers show that the answer is passed on as it is and not mapped to a fixed
// message.
INSTANTIATE_TEST_SUITE_P(RaceEnd, NextStep, testing::Values(48u, 41u, 7u),
                         [](const auto& info) { return "Decision" + std::to_string(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace rules_test

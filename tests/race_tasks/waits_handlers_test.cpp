// The race rules' fade and transition handlers through the title's pump: each
// row moves the module to its next state, clears exactly the module words it
// names (the other race words keep theirs), and makes its one call
// with the title's fade length or the transition's arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/race_progress.h"
#include "records/race_rules.h"
#include "support/title_constants.h"
#include "waits_fixture.h"

namespace waits_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rm = ::race_rules_module;
using test_support::physics::TitleWordValue;
namespace words = test_support::physics::race_mode_words;

constexpr uint32_t kAiShared = 0x826C6B04u;
constexpr uint32_t kOldAiShared = 0x5A5A0001u;
constexpr uint32_t kLength = 0xFFFFFFFFu;  // marks "the fade length of the call's kind"

// Module words a handler may touch (the others are checked too, as one block).
const uint32_t kWatched[] = {rm::kPhase, rm::kStateTicks, rm::kWord9620, rm::kSettleCounter,
                             rm::kWord9632, rm::kLineUpFlag, rm::kLineUpCounter, rm::kPromptAnswer};

struct HandlerCase {
    const char* name;
    uint32_t state, message, next_state;
    uint32_t alpha;                  // slot 0's alpha before the message
    std::vector<uint32_t> cleared;   // module words set to 0
    std::vector<CalleeCall> calls;   // r3 kLength: the fade length word's value
    bool clears_ai_shared = false;
};

void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.name; }

const CalleeCall kFadeIn{"Set", kLength, 0, 0, 0};
const CalleeCall kFadeToBlack{"SetToColor", kLength, 0, 0, 0};
const CalleeCall kShow{"TransitionShow", 0, 2, 671, 0};

const HandlerCase kCases[] = {
    {"FadeInFreeClearsTheCountersAndPhaseAndFadesOutOfBlack", 3, 5, 5, 255,
     {rm::kStateTicks, rm::kWord9620, rm::kPhase}, {kFadeIn}},
    {"FadeInAttractFadesOutOfBlackAndClearsTheTickCounter", 3, 46, 34, 255, {rm::kStateTicks}, {kFadeIn}},
    {"FadeOutToStartFadesToBlackWhenTheScreenIsClear", 16, 14, 10, 0, {rm::kPhase}, {kFadeToBlack}},
    {"FadeOutToStartStartsNoFadeWhenTheScreenIsPartlyBlack", 16, 14, 10, 1, {rm::kPhase}, {}},
    {"FadeOutToStartStartsNoFadeWhenTheScreenIsBlack", 16, 14, 10, 255, {rm::kPhase}, {}},
    {"ShowTransitionInState10ShowsMovie2", 10, 15, 11, 255, {rm::kStateTicks}, {kShow}},
    {"ShowTransitionInState11ShowsMovie2", 11, 16, 12, 255, {rm::kStateTicks}, {kShow}},
    {"ResetPhaseFromState3", 3, 42, 19, 0, {rm::kPhase}, {}},
    {"ResetPhaseFromState27", 27, 36, 28, 0, {rm::kPhase}, {}},
    {"ResetPhaseFromState26", 26, 36, 28, 0, {rm::kPhase}, {}},
    {"ResetPhaseFromState29", 29, 38, 30, 0, {rm::kPhase}, {}},
    {"ResetPhaseShowTransitionFromState13", 13, 22, 14, 0, {rm::kPhase, rm::kStateTicks}, {kShow}},
    {"ResetPhaseShowTransitionFromState14", 14, 25, 15, 0, {rm::kPhase, rm::kStateTicks}, {kShow}},
    {"ResetPhaseShowTransitionFromState26", 26, 38, 30, 0, {rm::kPhase, rm::kStateTicks}, {kShow}},
    {"ResetPhaseShowTransitionFromState28", 28, 37, 29, 0, {rm::kPhase, rm::kStateTicks}, {kShow}},
    {"FadeOutToEndClearsPhaseAndCounterAndFadesToBlack", 7, 8, 8, 0, {rm::kPhase, rm::kStateTicks},
     {kFadeToBlack}},
    {"StartAiFromState16ClearsTheRaceWordsAndStartsTheDriversRanked", 16, 27, 21, 0,
     {rm::kWord9620, rm::kSettleCounter, rm::kWord9632, rm::kPhase, rm::kStateTicks, rm::kLineUpFlag,
      rm::kLineUpCounter},
     {{"StartRanked", kModule, 0, 0, 0}}, true},
    {"StartAiFromState12ClearsTheRaceWordsAndStartsTheDriversRanked", 12, 27, 21, 0,
     {rm::kWord9620, rm::kSettleCounter, rm::kWord9632, rm::kPhase, rm::kStateTicks, rm::kLineUpFlag,
      rm::kLineUpCounter},
     {{"StartRanked", kModule, 0, 0, 0}}, true},
};

class Handlers : public testing::TestWithParam<HandlerCase> {};

TEST_P(Handlers, MoveTheModuleClearTheirWordsAndMakeTheirCall) {
    const HandlerCase& c = GetParam();
    for (const ConstantSet constants : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        WaitsModule rules(constants);
        rules.SetState(c.state);
        rules.SetFade(c.alpha, 0, 0);
        rules.SetWord(kAiShared, kOldAiShared);
        // Distinct non-zero module words, so a word cleared by mistake shows.
        for (uint32_t i = 0; i < std::size(kWatched); ++i) rules.SetModuleWord(kWatched[i], 0x7100 + i);
        rules.callee_calls.clear();

        rules.Send(c.message);

        EXPECT_EQ(rules.State(), c.next_state);
        ASSERT_FALSE(rules.handler_calls.empty());
        EXPECT_EQ(rules.handler_calls.front().state, c.next_state) << "the state changes before the handler runs";
        for (uint32_t i = 0; i < std::size(kWatched); ++i) {
            const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), kWatched[i]) != c.cleared.end();
            EXPECT_EQ(rules.ModuleWord(kWatched[i]), cleared ? 0u : 0x7100 + i) << "+" << kWatched[i];
        }
        EXPECT_EQ(rules.Word(kAiShared), c.clears_ai_shared ? 0u : kOldAiShared);
        std::vector<CalleeCall> expected = c.calls;
        for (CalleeCall& call : expected) {
            if (call.r3 != kLength) continue;
            call.r3 = TitleWordValue(call.name == "Set" ? words::kFallingFadeLength : words::kFadeToBlackLength,
                                     constants);
        }
        if (!expected.empty() && expected.front().name == "StartRanked") {
            // r3 is whatever the handler leaves; only the call matters.
            ASSERT_EQ(rules.CalleeNames(), std::vector<std::string>{"StartRanked"});
        } else {
            EXPECT_EQ(rules.callee_calls, expected);
        }
        EXPECT_EQ(rules.posted, std::vector<uint32_t>{c.message}) << "the handler posts nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(RulesHandlers, Handlers, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace waits_test

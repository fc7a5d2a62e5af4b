// RaceRules::UpdateStageLoad (state 16) in the race rules module, delivered
// by the real pump: the wait for the car models behind a black screen, the
// start sequence of set-up origin 1, the load wait (the scene comes back on
// the 32nd tick with nothing queued), a screen not black going to phase 1 at
// once, the hidden flag's posts, an online duel's camera views, the AI start
// once the fade has ended, and the warning of a wait that lasts. State 16's
// rows (14 -> 10, 27 -> 21, 19 -> 20) are checked through the pump too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race_wait_warning.h"
#include "records/race_rules.h"
#include "support/log_file_capture.h"
#include "support/title_constants.h"
#include "waits_stage_load_fixture.h"

namespace waits_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rm = ::race_rules_module;
namespace h = ::race_rules::handler;
using test_support::physics::TitleWordValue;
namespace words = test_support::physics::race_mode_words;

constexpr uint32_t kLoading = 16;
constexpr uint32_t kHidden = 0x100;
constexpr uint32_t kOtherFlags = 0x80021011u;  // flags the load leaves alone
constexpr uint32_t kAll = 0xFFFFFFFFu;

// State 16 entered with its counter and phase at 0, the screen black, three
// racers ready, the scene hidden.
StageLoadModule& Enter(StageLoadModule& rules) {
    rules.SetState(kLoading);
    rules.SetModuleWord(rm::kStateTicks, 0);
    rules.SetModuleWord(rm::kPhase, 0);
    rules.SetFade(255, 0, 0);
    rules.race.SetRaceFlags(kOtherFlags | kHidden);
    rules.SetRacers({Ready(4, 6), Ready(0, 2), Ready(9, 0)});
    rules.callee_calls.clear();
    rules.posted.clear();
    rules.handler_calls.clear();
    return rules;
}

void Ticks(StageLoadModule& rules, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) rules.Tick();
}

TEST(StageLoad, RevealsTheSceneOnTick32ThenStartsTheAiOnceTheFadeHasEnded) {
    StageLoadModule rules;
    Enter(rules);

    for (uint32_t tick = 1; tick <= 31; ++tick) {
        rules.callee_calls.clear();
        rules.Tick();
        ASSERT_EQ(rules.CountOf("ModelUpdate"), 3u) << "tick " << tick;
        ASSERT_EQ(rules.CountOf("QueueCount"), 1u);
        ASSERT_EQ(rules.CountOf("TransitionUpdate"), tick >= 30 ? 1u : 0u) << "tick " << tick;
        ASSERT_EQ(rules.CountOf("Set"), 0u) << "tick " << tick;
        ASSERT_EQ(rules.ModuleWord(rm::kStateTicks), tick);
    }
    EXPECT_EQ(rules.CallsOf("TransitionUpdate").back().r3, kAll) << "the current movie";

    rules.callee_calls.clear();
    rules.posted.clear();
    rules.Tick();

    const std::vector<CalleeCall> fades = rules.CallsOf("Set");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0].r3, TitleWordValue(words::kFallingFadeLength, ConstantSet::kScrambled));
    EXPECT_EQ(fades[0].r7, 0u) << "overlay slot 0";
    EXPECT_EQ(rules.posted, (std::vector<uint32_t>{0, 31, 32}));
    EXPECT_EQ(rules.race.RaceFlags(), kOtherFlags);
    ASSERT_EQ(rules.CountOf("TransitionClose"), 1u);
    EXPECT_EQ(rules.CallsOf("TransitionClose")[0].r3, kAll);
    const std::vector<CalleeCall> copies = rules.CallsOf("StageCopy");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].r4, rules.race.RaceData(::race_data::kStages));
    EXPECT_EQ(copies[0].r5, kAll) << "the current stage";
    EXPECT_EQ(rules.CountOf("UpdateViews"), 0u) << "set-up origin 0 is no online duel";
    EXPECT_EQ(rules.ModuleWord(rm::kPhase), 1u);
    EXPECT_EQ(rules.ModuleWord(rm::kStateTicks), 0u);
    EXPECT_EQ(rules.State(), kLoading);

    // The fade out of black runs: the wait holds, nothing is loaded again.
    rules.SetFade(120, 9, 0);
    rules.callee_calls.clear();
    rules.posted.clear();
    Ticks(rules, 3);
    EXPECT_EQ(rules.posted, (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(rules.CountOf("QueueCount"), 0u);
    EXPECT_EQ(rules.CountOf("Set"), 0u);

    // It has ended: the AI start, through the pump to state 21.
    rules.SetFade(0, 0, 0);
    rules.SetModuleWord(rm::kStateTicks, 44);
    rules.posted.clear();
    rules.handler_calls.clear();
    rules.Tick();
    EXPECT_EQ(rules.posted, (std::vector<uint32_t>{0, 27}));
    EXPECT_EQ(rules.State(), 21u);
    EXPECT_EQ(rules.HandlersRan(),
              (std::vector<HandlerRan>{{h::kUpdateStageLoad, kLoading}, {h::kOnStartAi, 21}}));
    EXPECT_EQ(rules.ModuleWord(rm::kStateTicks), 0u);
}

TEST(StageLoad, KeepsWaitingWhileArchiveRequestsAreQueued) {
    StageLoadModule rules;
    Enter(rules);
    rules.queued = 3;

    Ticks(rules, 100);

    EXPECT_EQ(rules.State(), kLoading);
    EXPECT_EQ(rules.ModuleWord(rm::kStateTicks), 100u);
    EXPECT_EQ(rules.CountOf("TransitionUpdate"), 71u) << "ticks 30 to 100";
    EXPECT_EQ(rules.CountOf("Set"), 0u);

    rules.queued = 0;
    rules.posted.clear();
    rules.Tick();
    EXPECT_EQ(rules.CountOf("Set"), 1u);
    EXPECT_EQ(rules.posted, (std::vector<uint32_t>{0, 31, 32}));
}

// Entering phase 0 while the screen is not black: phase 1 at once, the load
// wait and the fade in skipped.
class NotBlack : public testing::TestWithParam<uint32_t> {};

TEST_P(NotBlack, GoesToPhase1AtOnce) {
    StageLoadModule rules;
    Enter(rules);
    rules.SetFade(GetParam(), 0, 0);
    rules.SetModuleWord(rm::kStateTicks, 17);
    rules.queued = 5;

    rules.Tick();

    EXPECT_EQ(rules.ModuleWord(rm::kPhase), 1u);
    EXPECT_EQ(rules.ModuleWord(rm::kStateTicks), 0u);
    EXPECT_EQ(rules.CountOf("QueueCount"), 0u);
    EXPECT_EQ(rules.CountOf("Set"), 0u);
    EXPECT_EQ(rules.CountOf("TransitionClose"), 0u);
    EXPECT_EQ(rules.race.RaceFlags(), kOtherFlags | kHidden) << "the scene was never hidden by this load";
    EXPECT_EQ(rules.posted, std::vector<uint32_t>{0});

    // No fade runs: the AI start on the next tick.
    rules.Tick();
    EXPECT_EQ(rules.posted, (std::vector<uint32_t>{0, 0, 27}));
    EXPECT_EQ(rules.State(), 21u);
}

INSTANTIATE_TEST_SUITE_P(RulesWaits, NotBlack, testing::Values(0u, 128u, 254u),
                         [](const auto& info) { return "Alpha" + std::to_string(info.param); });

TEST(StageLoad, WaitsForTheCarModelsCountingOnlyBehindABlackScreen) {
    StageLoadModule rules;
    Enter(rules);
    rules.SetRacers({Ready(4, 6), Ready(0, 2, 0), Ready(9, 0)});

    Ticks(rules, 35);
    EXPECT_EQ(rules.ModuleWord(rm::kStateTicks), 35u);
    EXPECT_EQ(rules.CountOf("TransitionUpdate"), 6u) << "ticks 30 to 35";
    EXPECT_EQ(rules.CountOf("QueueCount"), 0u) << "the load wait comes after the models";
    EXPECT_EQ(rules.ModuleWord(rm::kPhase), 0u);

    // The fade into black has not ended: nothing happens, nothing counts.
    rules.SetFade(254, 0, 3);
    rules.callee_calls.clear();
    Ticks(rules, 5);
    EXPECT_EQ(rules.ModuleWord(rm::kStateTicks), 35u);
    EXPECT_EQ(rules.CountOf("TransitionUpdate"), 0u);
    EXPECT_EQ(rules.ModuleWord(rm::kPhase), 0u) << "not yet phase 1";

    // The model is ready, the screen black, the counter past 31: the scene at once.
    rules.SetFade(255, 0, 0);
    rules.answers[Model(1)] = 1;
    rules.posted.clear();
    rules.Tick();
    EXPECT_EQ(rules.posted, (std::vector<uint32_t>{0, 31, 32}));
    EXPECT_EQ(rules.ModuleWord(rm::kPhase), 1u);
}

TEST(StageLoad, LeavesTheSceneFlagsAndPostsNothingWhenTheSceneWasNotHidden) {
    StageLoadModule rules;
    Enter(rules);
    rules.race.SetRaceFlags(kOtherFlags);
    rules.SetModuleWord(rm::kStateTicks, 31);

    rules.Tick();

    EXPECT_EQ(rules.CountOf("Set"), 1u);
    EXPECT_EQ(rules.CountOf("TransitionClose"), 1u);
    EXPECT_EQ(rules.posted, std::vector<uint32_t>{0});
    EXPECT_EQ(rules.race.RaceFlags(), kOtherFlags);
    EXPECT_EQ(rules.ModuleWord(rm::kPhase), 1u);
}

TEST(StageLoad, InAPhaseOtherThan0Or1DoesNothing) {
    StageLoadModule rules;
    Enter(rules);
    rules.SetModuleWord(rm::kPhase, 2);
    rules.SetModuleWord(rm::kStateTicks, 40);

    rules.Tick();

    EXPECT_EQ(rules.CountOf("QueueCount"), 0u);
    EXPECT_EQ(rules.CountOf("Set"), 0u);
    EXPECT_EQ(rules.posted, std::vector<uint32_t>{0});
    EXPECT_EQ(rules.ModuleWord(rm::kStateTicks), 40u);
}

// Set-up origin 1 takes the start sequence (message 14, state 10) on save
// day 1 or with a challenger; once the models are ready, on every tick.
struct SequenceCase {
    const char* name;
    uint32_t origin;
    uint32_t day;
    uint32_t first_challenger;
    bool sequence;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

const SequenceCase kSequenceCases[] = {
    {"Origin1OnDay1WithoutChallengers", 1, 1, kAll, true},
    {"Origin1OnDay1WithAChallenger", 1, 1, 5, true},
    {"Origin1OnALaterDayWithAChallenger", 1, 2, 0, true},
    {"Origin1OnALaterDayWithoutChallengers", 1, 2, kAll, false},
    {"Origin0OnDay1WithAChallenger", 0, 1, 5, false},
    {"Origin6OnDay1WithAChallenger", 6, 1, 5, false},
    {"Origin2OnDay1", 2, 1, kAll, false},
};

class StartSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(StartSequence, IsTakenByOrigin1OnDay1OrWithAChallenger) {
    const SequenceCase& c = GetParam();
    StageLoadModule rules;
    Enter(rules);
    rules.race.SetSetupOrigin(c.origin);
    rules.SetWord(rules.race.Save(6100), c.day);
    rules.SetWord(kProgressRecord + ::race_progress::kChallengeList, c.first_challenger);
    rules.SetModuleWord(rm::kStateTicks, 5);

    rules.Tick();

    if (c.sequence) {
        EXPECT_EQ(rules.posted, (std::vector<uint32_t>{0, 14}));
        EXPECT_EQ(rules.State(), 10u);
        EXPECT_EQ(rules.HandlersRan(),
                  (std::vector<HandlerRan>{{h::kUpdateStageLoad, kLoading}, {h::kOnFadeOutToStart, 10}}));
        EXPECT_EQ(rules.CountOf("QueueCount"), 0u);
        EXPECT_EQ(rules.ModuleWord(rm::kStateTicks), 5u);
    } else {
        EXPECT_EQ(rules.posted, std::vector<uint32_t>{0});
        EXPECT_EQ(rules.State(), kLoading);
        EXPECT_EQ(rules.ModuleWord(rm::kStateTicks), 6u) << "the load wait counted the tick";
    }
}

INSTANTIATE_TEST_SUITE_P(RulesWaits, StartSequence, testing::ValuesIn(kSequenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartSequence, WaitsForTheCarModelsFirst) {
    StageLoadModule rules;
    Enter(rules);
    rules.race.SetSetupOrigin(1);
    rules.SetWord(rules.race.Save(6100), 1);
    rules.SetRacers({Ready(4, 6), {0, 2, true, kUnclaimed, kNoModel, 0}});

    Ticks(rules, 3);

    EXPECT_EQ(rules.posted, (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(rules.State(), kLoading);
    EXPECT_EQ(rules.ModuleWord(rm::kStateTicks), 3u);
}

// An online duel (set-up origin 6, a copied stage of a type other than 1)
// brings the race cameras onto the first viewport's views once loaded.
struct ViewsCase {
    const char* name;
    uint32_t origin;
    uint32_t stage_type;
    bool updates_views;
};

void PrintTo(const ViewsCase& c, std::ostream* os) { *os << c.name; }

const ViewsCase kViewsCases[] = {
    {"AnOnlineDuel", 6, 0, true},
    {"AnOnlineDuelOfType3", 6, 3, true},
    {"AnOnlineStageOfType1", 6, 1, false},
    {"AnOfflineStage", 0, 0, false},
    {"Origin5", 5, 2, false},
};

class DuelViews : public testing::TestWithParam<ViewsCase> {};

TEST_P(DuelViews, AreUpdatedOnlyInAnOnlineDuel) {
    const ViewsCase& c = GetParam();
    StageLoadModule rules;
    Enter(rules);
    rules.race.SetSetupOrigin(c.origin);
    rules.stage_type = c.stage_type;
    rules.SetModuleWord(rm::kStateTicks, 31);

    rules.Tick();

    const std::vector<CalleeCall> views = rules.CallsOf("UpdateViews");
    if (c.updates_views) {
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0].r3, rules.race.At(::race_tasks::kRaceCameras));
        EXPECT_EQ(views[0].r4, kViewsWord);
        ASSERT_GE(rules.callee_calls.size(), 2u);
        EXPECT_EQ(rules.callee_calls[rules.callee_calls.size() - 2].name, "StageCopy") << "after the copy";
        EXPECT_EQ(rules.callee_calls.back().name, "UpdateViews");
    } else {
        EXPECT_TRUE(views.empty());
    }
    EXPECT_EQ(rules.ModuleWord(rm::kPhase), 1u);
}

INSTANTIATE_TEST_SUITE_P(RulesWaits, DuelViews, testing::ValuesIn(kViewsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The duel's views reach the race cameras' own update: the first viewport's
// request (here a word outside the six modes) becomes both viewports' and
// the cameras' current mode, the rolls are reset, and nothing is activated.
TEST(RulesWaitsDuelViews, ReachTheCamerasViewUpdate) {
    StageLoadModule rules(true);
    Enter(rules);
    rules.race.SetSetupOrigin(6);
    rules.stage_type = 0;
    rules.SetModuleWord(rm::kStateTicks, 31);
    constexpr uint32_t kSecondViewport = 0x49782000u;
    rules.race.Write<uint32_t>(kViewportTable + ::viewport::TableEntry(1), kSecondViewport);
    const uint32_t cameras = rules.race.At(::race_tasks::kRaceCameras);
    rules.race.Write<uint32_t>(cameras + 68528, 0x1234u);
    rules.race.Write<uint32_t>(cameras + 68532, 0x5678u);

    rules.Tick();

    EXPECT_EQ(rules.race.Read<uint32_t>(cameras + 9628), kViewsWord) << "the cameras' current mode";
    EXPECT_EQ(rules.race.Read<uint32_t>(kSecondViewport + 1860), kViewsWord);
    EXPECT_EQ(rules.race.Read<uint32_t>(cameras + 68528), 0u) << "no mode, no active camera";
    EXPECT_EQ(rules.race.Read<uint32_t>(cameras + 68532), 0u);
    const std::vector<std::string> names = rules.CalleeNames();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"Vehicle", "Vehicle", "ClearRolls"}));
}

// A load that lasts 25 s warns twice, whichever wait it is in.
struct WarningCase {
    const char* name;
    bool models_ready;
    const char* condition;
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

const WarningCase kWarningCases[] = {
    {"ForTheArchiveQueue", true, "the archive queue to empty"},
    {"ForTheCarModels", false, "the car models to be ready"},
};

class StageLoadWarning : public testing::TestWithParam<WarningCase> {};

TEST_P(StageLoadWarning, IsWrittenEvery10Seconds) {
    const WarningCase& c = GetParam();
    test_support::LogFileCapture log("qel_waits_log");
    StageLoadModule rules;
    Enter(rules);
    rules.queued = 2;
    if (!c.models_ready) rules.SetRacers({Ready(4, 6, 0)});

    Ticks(rules, 750);  // 25 s

    const std::string text = log.Text();
    const std::string line =
        std::string(race_wait_warning::kRaceRules) + ": state 16 still waiting for " + c.condition;
    EXPECT_EQ(WarningLines(text, line), 2u) << text;
    EXPECT_EQ(WarningLines(text, line + " after 10 s"), 1u);
    EXPECT_EQ(WarningLines(text, line + " after 20 s"), 1u);
    EXPECT_EQ(WarningLines(text, "still waiting"), 2u) << "one wait, one line each 10 s";
    EXPECT_EQ(rules.State(), kLoading) << "the wait has no time limit";
}

INSTANTIATE_TEST_SUITE_P(RulesWaits, StageLoadWarning, testing::ValuesIn(kWarningCases),
                         [](const auto& info) { return std::string(info.param.name); });

// State 16's rows through the real pump: the next state is stored before
// the handler runs; no other message moves the state.
struct RowCase {
    const char* name;
    uint32_t message;
    uint32_t next_state;
    uint32_t handler;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

const RowCase kRows[] = {
    {"Message14StartsTheSequence", 14, 10, h::kOnFadeOutToStart},
    {"Message27StartsTheAi", 27, 21, h::kOnStartAi},
    {"Message19ClearsTheRaceFlags", 19, 20, h::kOnClearRaceFlags},
};

class LoadingRows : public testing::TestWithParam<RowCase> {};

TEST_P(LoadingRows, MoveTheStateBeforeTheHandlerRuns) {
    const RowCase& c = GetParam();
    StageLoadModule rules;
    Enter(rules);

    rules.Send(c.message);

    EXPECT_EQ(rules.State(), c.next_state);
    EXPECT_EQ(rules.HandlersRan(), (std::vector<HandlerRan>{{c.handler, c.next_state}}));
}

INSTANTIATE_TEST_SUITE_P(RulesWaits, LoadingRows, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadingRows, NoOtherMessageMovesState16) {
    StageLoadModule rules;
    for (uint32_t message = 1; message < 64; ++message) {
        if (message == 14 || message == 27 || message == 19) continue;
        Enter(rules);
        rules.Send(message);
        EXPECT_EQ(rules.State(), kLoading) << "message " << message;
        EXPECT_TRUE(rules.handler_calls.empty()) << "message " << message;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace waits_test

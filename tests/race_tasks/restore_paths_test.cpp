// The restore paths as message traces through the title's pump, with the
// handlers' own code: the restore of a saved race (state 19), the restore
// after a finished race (fade out, state 18, wait for the fade; the playback
// reset skipped in set-up origin 5), the restore behind a fade (state 28's
// three phases), the stage entered again (state 17 with its transition),
// the restore waits' warnings (also for a wait left half-way and entered
// again), and the stage copy hidden by the debugging aids. Each trace also
// checks which handlers ran and that the state had already changed when
// they did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "race_wait_warning.h"
#include "records/overlay_quads.h"
#include "restore_fixture.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace restore_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rm = ::race_rules_module;
using Ids = std::vector<uint32_t>;
using Names = std::vector<std::string>;
using Handlers = std::vector<rules_test::HandlerRan>;

const std::string kRules(race_wait_warning::kRaceRules);

size_t LinesWith(const std::string& text, const std::string& part) {
    size_t lines = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++lines;
    return lines;
}

TEST(RestorePaths, ASavedRaceIsRestoredAndItsStageEnteredAgain) {
    RestoreWorld world;
    auto& rules = world.rules;
    rules.race.SetSetupOrigin(5);
    rules.SetState(3);
    rules.Send(42);
    ASSERT_EQ(rules.State(), 19u);
    EXPECT_EQ(world.HandlersRan(), (Handlers{{h::kOnResetPhase, 19}}));
    world.ClearTrace();
    rules.Send(0);
    EXPECT_EQ(rules.race.DeliveredIds(), (Ids{0, 43}));
    EXPECT_EQ(rules.State(), 17u);
    EXPECT_EQ(world.HandlersRan(), (Handlers{{h::kUpdateRestore, 19}, {h::kOnEnterStage, 17}}));
    EXPECT_EQ(world.Calls(), (Names{"RacerSnapshots::RestoreAll", "Transition::Show"}));
    EXPECT_EQ(rules.race.RaceFlags() & 0xC0u, 0xC0u);
}

// The restore after a finished race, from either state that takes message
// 42, in an ordinary race and in set-up origin 5 (which keeps the recording
// and playback state).
struct AfterFadeCase {
    const char* name;
    uint32_t origin;
    uint32_t from;
    std::vector<std::string> calls;  // once the fade has ended
};

void PrintTo(const AfterFadeCase& c, std::ostream* os) { *os << c.name; }

class RestoreAfterFade : public testing::TestWithParam<AfterFadeCase> {};

TEST_P(RestoreAfterFade, FadesOutThenRestoresOnceTheFadeHasEnded) {
    const AfterFadeCase& c = GetParam();
    RestoreWorld world(ConstantSet::kPlausible);
    auto& rules = world.rules;
    rules.race.SetSetupOrigin(c.origin);
    rules.SetState(c.from);
    world.SetModule(rm::kPhase, 9);
    world.SetModule(rm::kSettleCounter, 9);
    world.SetModule(rm::kWord9632, 9);
    rules.race.SetRaceFlags(0x4000);
    rules.Send(42);
    ASSERT_EQ(rules.State(), 18u);
    EXPECT_EQ(world.HandlersRan(), (Handlers{{h::kOnFadeOutToRestore, 18}}));
    EXPECT_EQ(world.Module(rm::kPhase), 0u);
    EXPECT_EQ(world.Module(rm::kSettleCounter), 0u);
    EXPECT_EQ(world.Module(rm::kWord9632), 0u);
    EXPECT_EQ(rules.race.RaceFlags(), 0x6000u);
    EXPECT_NE(rules.Word(rt::kOverlay0FadeB), 0u) << "the fade to black runs";
    world.ClearTrace();
    for (int tick = 0; tick < 5; ++tick) rules.Send(0);
    EXPECT_EQ(rules.State(), 18u);
    EXPECT_TRUE(world.Calls().empty());
    EXPECT_EQ(world.HandlersRan(), Handlers(5, {h::kUpdateRestoreAfterFade, 18}));
    world.ClearTrace();
    world.SetFade(0, 0);
    rules.Send(0);
    EXPECT_EQ(rules.race.DeliveredIds(), (Ids{0, 31, 43}));
    EXPECT_EQ(rules.State(), 17u);
    EXPECT_EQ(world.HandlersRan(), (Handlers{{h::kUpdateRestoreAfterFade, 18}, {h::kOnEnterStage, 17}}));
    EXPECT_EQ(world.Calls(), c.calls);
    EXPECT_EQ(rules.race.RaceFlags(), 0x1C0u) << "a stage of type 1 is not marked entered again";
}

INSTANTIATE_TEST_SUITE_P(
    RestorePaths, RestoreAfterFade,
    testing::Values(AfterFadeCase{"AnOrdinaryRaceFromState26ResetsThePlaybackFirst", 3, 26,
                                  {"ResetPlayback", "RacerSnapshots::RestoreAll", "Transition::Show"}},
                    AfterFadeCase{"OriginFiveFromState30KeepsThePlayback", 5, 30,
                                  {"RacerSnapshots::RestoreAll", "Transition::Show"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RestorePaths, TheFadeBehindRestoresOntoTheRouteAndShowsTheResultsAgain) {
    RestoreWorld world;
    auto& rules = world.rules;
    rules.SetState(27);
    world.SetModule(rm::kPhase, 5);
    rules.race.SetRaceFlags(0xE0);
    rules.Send(36);
    ASSERT_EQ(rules.State(), 28u);
    EXPECT_EQ(world.Module(rm::kPhase), 0u) << "message 36 starts the restore at phase 0";
    EXPECT_EQ(world.HandlersRan(), (Handlers{{h::kOnResetPhase, 28}}));
    world.ClearTrace();
    rules.Send(0);
    EXPECT_EQ(world.Module(rm::kPhase), 1u);
    EXPECT_NE(rules.Word(rt::kOverlay0FadeB), 0u);
    rules.Send(0);
    EXPECT_EQ(world.Module(rm::kPhase), 1u) << "waits while the fade runs";
    world.SetFade(0, 0);
    rules.Send(0);
    EXPECT_EQ(world.Module(rm::kPhase), 2u);
    EXPECT_EQ(rules.race.RaceFlags(), 0x1E0u);
    rules.Send(0);
    EXPECT_EQ(rules.race.DeliveredIds(), (Ids{0, 0, 0, 31, 0, 37}));
    EXPECT_EQ(rules.State(), 29u);
    EXPECT_EQ(world.HandlersRan(), (Handlers{{h::kUpdateRestoreFade, 28},
                                              {h::kUpdateRestoreFade, 28},
                                              {h::kUpdateRestoreFade, 28},
                                              {h::kUpdateRestoreFade, 28},
                                              {h::kOnResetPhaseShowTransition, 29}}));
    EXPECT_EQ(world.Calls(), (Names{"RestoreOnRoute"}));
    EXPECT_EQ(rules.race.RaceFlags(), 0x100u);
}

// OnEnterStage runs on a stack its caller left filled; the copy writes the
// current stage over it unless the debugging aids hide the copy, and the
// online test then reads the stale word where the copy's type would be.
struct HiddenCase {
    const char* name;
    const char* hide;
    uint32_t stale;  // the stack word under the copy's type
    uint32_t flags;
};

void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }

class EnterStageCopy : public testing::TestWithParam<HiddenCase> {};

TEST_P(EnterStageCopy, ReadsTheTypeFromTheCopyOrWhatTheStackHeld) {
    const HiddenCase& c = GetParam();
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), c.hide);
    debug::ResetDrawStepsForTesting();
    RestoreWorld world;
    world.rules.race.SetSetupOrigin(6);
    world.SetStage(1, 0);
    for (uint32_t at = test_support::kStackTop - 0x1000; at < test_support::kStackTop; at += 4)
        world.rules.race.Write<uint32_t>(at, c.stale);
    world.rules.race.SetRaceFlags(0);
    world.rules.SetState(19);
    world.rules.Send(43);
    EXPECT_EQ(world.rules.State(), 17u);
    EXPECT_EQ(world.rules.race.RaceFlags(), c.flags);
    debug::ResetDrawStepsForTesting();
}

INSTANTIATE_TEST_SUITE_P(
    RestorePaths, EnterStageCopy,
    testing::Values(HiddenCase{"TheCopyReadsTheStagesType1", "", 0xA5C3E187u, 0},
                    HiddenCase{"AHiddenCopyReadsAStaleWordNot1", "820FFD88", 0xA5C3E187u, 0x2000},
                    HiddenCase{"AHiddenCopyReadsAStale1", "820FFD88", 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The restore waits have no limit; 25 s of one writes two warnings.
struct WaitCase {
    const char* name;
    uint32_t state;
    uint32_t phase;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class RestoreWait : public testing::TestWithParam<WaitCase> {};

TEST_P(RestoreWait, Lasting25SecondsWarnsTwice) {
    const WaitCase& c = GetParam();
    race_wait_warning::g_waits.Clear();
    const test_support::LogFileCapture log;
    RestoreWorld world;
    world.rules.SetState(c.state);
    world.SetModule(rm::kPhase, c.phase);
    world.SetFade(7, 0);
    for (uint32_t tick = 0; tick < 25 * 30; ++tick) world.rules.Send(0);
    EXPECT_EQ(world.rules.State(), c.state) << "still waiting";
    const std::string text = log.Text();
    const std::string line = kRules + ": state " + std::to_string(c.state) +
                             " still waiting for overlay slot 0's fade to end after ";
    EXPECT_NE(text.find(line + "10 s"), std::string::npos) << text;
    EXPECT_NE(text.find(line + "20 s"), std::string::npos) << text;
    EXPECT_EQ(text.find(line + "30 s"), std::string::npos);
    // The wait ends: the next one counts afresh.
    world.SetFade(0, 0);
    world.rules.Send(0);
    EXPECT_EQ(race_wait_warning::g_waits.Ticks(race_wait_warning::kRaceRules, c.state), 0u);
    race_wait_warning::g_waits.Clear();
}

INSTANTIATE_TEST_SUITE_P(RestorePaths, RestoreWait,
                         testing::Values(WaitCase{"TheRestoreAfterTheFade", 18, 0},
                                         WaitCase{"TheRestoreBehindTheFade", 28, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A wait left while the fade still runs (the module moved on another way:
// quit, interrupt, a new race) and entered again through its own message
// counts from its new start: the first line comes after 10 s of the new wait.
struct ReentryCase {
    const char* name;
    uint32_t state;
    uint32_t from;     // the state the message enters the wait from
    uint32_t message;  // 42 into state 18, 36 into state 28
};

void PrintTo(const ReentryCase& c, std::ostream* os) { *os << c.name; }

class RestoreWaitEnteredAgain : public testing::TestWithParam<ReentryCase> {};

TEST_P(RestoreWaitEnteredAgain, WarnsFirstAfterTenSecondsOfTheNewWait) {
    const ReentryCase& c = GetParam();
    race_wait_warning::g_waits.Clear();
    const test_support::LogFileCapture log;
    RestoreWorld world;
    auto& rules = world.rules;
    const auto enter = [&] {
        rules.SetState(c.from);
        rules.Send(c.message);
        ASSERT_EQ(rules.State(), c.state);
        rules.Send(0);  // state 28's phase 0 starts the fade; state 18 already waits
        world.SetFade(7, 0);
    };
    enter();
    for (uint32_t tick = 0; tick < 200; ++tick) rules.Send(0);
    ASSERT_EQ(rules.State(), c.state);
    rules.SetState(3);  // left while the fade runs

    enter();
    const uint32_t counted = c.state == 18 ? 1 : 0;  // the entering tick of state 18 waits already
    for (uint32_t tick = counted; tick < 299; ++tick) rules.Send(0);
    const std::string line = kRules + ": state " + std::to_string(c.state) + " still waiting for";
    EXPECT_EQ(LinesWith(log.Text(), line), 0u) << "299 ticks into the new wait\n" << log.Text();
    rules.Send(0);
    EXPECT_EQ(LinesWith(log.Text(), line), 1u) << log.Text();
    EXPECT_EQ(LinesWith(log.Text(), line + " overlay slot 0's fade to end after 10 s"), 1u) << log.Text();
    race_wait_warning::g_waits.Clear();
}

INSTANTIATE_TEST_SUITE_P(
    RestorePaths, RestoreWaitEnteredAgain,
    testing::Values(ReentryCase{"TheRestoreAfterTheFadeEnteredFromState26", 18, 26, 42},
                    ReentryCase{"TheRestoreBehindTheFadeEnteredFromState27", 28, 27, 36}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace restore_test

// The loading waits of states 12 (the start), 29 (the return to the results)
// and 15 (the retry) as traces: the transition advances from the tick the
// counter reaches 30, the load counts as done on the 32nd tick with no
// archive request queued (the counter must read 31), the scene comes back
// (fade out of black, 31, the hidden flag cleared, 32, the transition
// closed) and, once the fade has ended, the next phase's message goes out.
// A load that never ends keeps the state and warns every 10 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "race_wait_warning.h"
#include "records/race_data.h"
#include "records/race_progress.h"
#include "support/log_file_capture.h"
#include "waits_fixture.h"

namespace waits_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rm = ::race_rules_module;

// Not among the bits of kOtherFlags, so the flags read 0x80021111 while the scene is hidden and
// 0x80021011 once it is shown.
constexpr uint32_t kHidden = 0x100;
constexpr uint32_t kOtherFlags = 0x80021011u;  // flags the load leaves alone

// One loading wait. Where reveals is false there is no fade to wait for, so done_message goes out
// on the finishing tick itself and phase 1 is skipped.
struct LoadCase {
    const char* name;
    uint32_t state;
    bool reveals;           // fades in and posts 31 and 32 when loaded
    uint32_t done_message;  // posted once the fade has ended (phase 1)
    uint32_t next_state;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// RetryLoad below picks the retry by its index 2, so the order of these rows matters.
const LoadCase kLoads[] = {
    {"TheStartLoadThenTheAiStart", 12, true, 27, 21},
    {"TheReturnLoadThenTheResults", 29, true, 38, 30},
    {"TheRetryLoadThenTheStageSetUp", 15, false, 17, 16},
};

// A wait entered with its counter and phase at 0, the screen black.
WaitsModule& Enter(WaitsModule& rules, const LoadCase& c) {
    rules.SetState(c.state);
    rules.SetModuleWord(rm::kStateTicks, 0);
    rules.SetModuleWord(rm::kPhase, 0);
    rules.SetFade(255, 0, 0);
    rules.race.SetRaceFlags(kOtherFlags | kHidden);
    return rules;
}

uint32_t Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<uint32_t>(std::count(names.begin(), names.end(), name));
}

class Loads : public testing::TestWithParam<LoadCase> {};

// Traces a load with an empty archive queue from the first tick to the next state. The calls are
// compared tick by tick, so a transition that starts one tick early or late fails with its tick
// number.
TEST_P(Loads, AdvanceTheTransitionFromTick30AndFinishOnTick32) {
    const LoadCase& c = GetParam();
    WaitsModule rules;
    Enter(rules, c);

    for (uint32_t tick = 1; tick <= 31; ++tick) {
        rules.callee_calls.clear();
        rules.Tick();
        // The counter is raised before it is compared with 30, so the tick that brings it to 30
        // already advances the transition. The queue is asked on every tick, even while the
        // counter is too low to finish.
        const std::vector<std::string> expected =
            tick >= 30 ? std::vector<std::string>{"QueueCount", "TransitionUpdate"} : std::vector<std::string>{"QueueCount"};
        ASSERT_EQ(rules.CalleeNames(), expected) << "tick " << tick;
        ASSERT_EQ(rules.ModuleWord(rm::kStateTicks), tick);
        ASSERT_EQ(rules.State(), c.state);
    }
    EXPECT_EQ(rules.callee_calls.back().r3, 0xFFFFFFFFu) << "the current movie";

    rules.callee_calls.clear();
    rules.posted.clear();
    // Tick 32 finds the counter at 31 and the queue empty, so it finishes the load and leaves the
    // counter as it was.
    rules.Tick();

    EXPECT_EQ(rules.ModuleWord(rm::kStateTicks), 31u) << "the finishing tick does not count";
    if (c.reveals) {
        EXPECT_EQ(rules.CalleeNames(), (std::vector<std::string>{"QueueCount", "Set", "TransitionClose"}));
        // 31 and 32 are delivered in the same pump as the tick that posts them, and neither moves
        // the module out of its state.
        EXPECT_EQ(rules.posted, (std::vector<uint32_t>{0, 31, 32}));
        EXPECT_EQ(rules.race.RaceFlags(), kOtherFlags);
        EXPECT_EQ(rules.ModuleWord(rm::kPhase), 1u);
        EXPECT_EQ(rules.callee_calls[1].r7, 0u) << "overlay slot 0";
        EXPECT_EQ(rules.callee_calls[2].r3, 0xFFFFFFFFu);
        EXPECT_EQ(rules.State(), c.state);

        // The fade out of black runs: the wait holds.
        rules.SetFade(200, 4, 0);
        // A fall counter of 4 means the fade is still running, whatever the alpha, so the tick
        // posts nothing.
        rules.posted.clear();
        rules.Tick();
        EXPECT_EQ(rules.posted, std::vector<uint32_t>{0});
        EXPECT_EQ(rules.State(), c.state);
        // It has ended: the next phase.
        rules.SetFade(0, 0, 0);
        rules.posted.clear();
        rules.Tick();
        EXPECT_EQ(rules.posted, (std::vector<uint32_t>{0, c.done_message}));
        // The handlers of 27 and 38 both reset the phase, so the next wait starts again from phase
        // 0.
        EXPECT_EQ(rules.ModuleWord(rm::kPhase), 0u);
    } else {
        EXPECT_EQ(rules.CalleeNames(), (std::vector<std::string>{"QueueCount", "TransitionClose"}));
        EXPECT_EQ(rules.posted, (std::vector<uint32_t>{0, c.done_message}));
        EXPECT_EQ(rules.race.RaceFlags(), kOtherFlags | kHidden) << "the retry leaves the scene hidden";
    }
    EXPECT_EQ(rules.State(), c.next_state);
}

// An occupied queue holds the load however far the counter has run. The counter goes on past 31 to
// 100, which shows that finishing needs at least 31 and not exactly 31.
TEST_P(Loads, KeepWaitingWhileArchiveRequestsAreQueued) {
    const LoadCase& c = GetParam();
    WaitsModule rules;
    Enter(rules, c);
    rules.queued = 1;

    for (uint32_t tick = 1; tick <= 100; ++tick) rules.Tick();

    EXPECT_EQ(rules.State(), c.state);
    EXPECT_EQ(rules.ModuleWord(rm::kStateTicks), 100u);
    // 100 - 30 + 1 = 71, as both ends count.
    EXPECT_EQ(Count(rules.CalleeNames(), "TransitionUpdate"), 71u) << "ticks 30 to 100";
    EXPECT_EQ(Count(rules.CalleeNames(), "TransitionClose"), 0u);

    rules.queued = 0;
    rules.posted.clear();
    rules.Tick();
    EXPECT_EQ(rules.ModuleWord(rm::kStateTicks), 100u);
    EXPECT_EQ(Count(rules.CalleeNames(), "TransitionClose"), 1u);
    // Three ids are the tick, 31 and 32; two are the tick and the retry's 17.
    EXPECT_EQ(rules.posted.size(), c.reveals ? 3u : 2u);
}

// 750 ticks make 25 s at 30 ticks a second, so the 10 s marks fall at about ticks 300 and 600. The
// third would need 900, hence exactly two warnings.
TEST_P(Loads, WarnEvery10SecondsOfAWaitThatLasts) {
    const LoadCase& c = GetParam();
    test_support::LogFileCapture log("qel_waits_log");
    WaitsModule rules;
    Enter(rules, c);
    rules.queued = 2;

    for (uint32_t tick = 1; tick <= 750; ++tick) rules.Tick();  // 25 s

    const std::string text = log.Text();
    const std::string state = "state " + std::to_string(c.state) + " still waiting for the archive queue to empty";
    EXPECT_EQ(WarningLines(text, std::string(race_wait_warning::kRaceRules) + ": " + state), 2u) << text;
    EXPECT_EQ(WarningLines(text, state + " after 10 s"), 1u);
    EXPECT_EQ(WarningLines(text, state + " after 20 s"), 1u);
    EXPECT_EQ(rules.State(), c.state) << "the wait has no time limit";
}

// Phase 2 belongs to neither the load nor the fade wait, so the tick does not even ask the queue
// or count.
TEST_P(Loads, InAPhaseOtherThan0Or1DoNothing) {
    const LoadCase& c = GetParam();
    WaitsModule rules;
    Enter(rules, c);
    rules.SetModuleWord(rm::kPhase, 2);

    rules.Tick();

    EXPECT_TRUE(rules.callee_calls.empty());
    EXPECT_EQ(rules.posted, std::vector<uint32_t>{0});
    EXPECT_EQ(rules.ModuleWord(rm::kStateTicks), 0u);
}

INSTANTIATE_TEST_SUITE_P(RulesWaits, Loads, testing::ValuesIn(kLoads),
                         [](const auto& info) { return std::string(info.param.name); });

// The trace above never takes the retry through phase 1, so the phase is set by hand here. A rise
// counter of 5 holds the wait, and the empty callee_calls shows that phase 1 asks no queue and
// touches no transition.
TEST(RetryLoad, InPhase1PostsTheStageSetUpOnceTheFadeHasEnded) {
    WaitsModule rules;
    Enter(rules, kLoads[2]);
    rules.SetModuleWord(rm::kPhase, 1);
    rules.SetFade(255, 0, 5);

    rules.Tick();
    EXPECT_EQ(rules.posted, std::vector<uint32_t>{0});

    rules.SetFade(255, 0, 0);
    rules.Tick();
    // posted is not cleared between the two ticks, so the first 0 is the tick that waited.
    EXPECT_EQ(rules.posted, (std::vector<uint32_t>{0, 0, 17}));
    EXPECT_EQ(rules.State(), 16u);
    EXPECT_TRUE(rules.callee_calls.empty());
}

// State 17 shares the load's timing but does more on its finishing tick: the reveal, the stage
// set-up, message 26 and the closing of the transition all happen in one pump, with no wait for
// the fade.
TEST(StageEntry, LoadsThenRevealsSetsTheStageUpPostsTheCountdownAndClosesTheTransition) {
    WaitsModule rules;
    rules.SetState(17);
    rules.SetModuleWord(rm::kStateTicks, 0);
    rules.SetModuleWord(rm::kPhase, 0);
    rules.SetFade(255, 0, 0);
    rules.race.SetRaceFlags(kOtherFlags | kHidden);
    rules.queued = 1;
    // The one queued request keeps the load open past tick 32, so 40 - 30 + 1 = 11 transition
    // updates are due.
    for (uint32_t tick = 1; tick <= 40; ++tick) rules.Tick();
    EXPECT_EQ(Count(rules.CalleeNames(), "TransitionUpdate"), 11u) << "ticks 30 to 40";
    EXPECT_EQ(Count(rules.CalleeNames(), "OnSetUpStage"), 0u);
    EXPECT_EQ(rules.State(), 17u);

    rules.queued = 0;
    rules.callee_calls.clear();
    rules.posted.clear();
    uint32_t phase_at_set_up = 0;
    uint32_t flags_at_set_up = 0;
    // Reads the module from inside the faked set-up call, since values read after the tick could
    // not show what was already done when the call was made.
    rules.fakes_set_up = [&] {
        phase_at_set_up = rules.ModuleWord(rm::kPhase);
        flags_at_set_up = rules.race.RaceFlags();
    };
    rules.Tick();

    EXPECT_EQ(rules.CalleeNames(),
              (std::vector<std::string>{"QueueCount", "Set", "OnSetUpStage", "TransitionClose"}));
    EXPECT_EQ(rules.callee_calls[2].r3, kModule);
    EXPECT_EQ(rules.callee_calls[2].r4, rules.race.Messages());
    // The phase is moved on and the hidden flag cleared before the set-up runs, so the set-up sees
    // the scene already revealed.
    EXPECT_EQ(phase_at_set_up, 1u);
    EXPECT_EQ(flags_at_set_up, kOtherFlags);
    // The set-up is a fake that posts nothing, so 26 comes from the stage entry's own code. It is
    // delivered in this same pump and takes the module to state 22.
    EXPECT_EQ(rules.posted, (std::vector<uint32_t>{0, 31, 32, 26}));
    EXPECT_EQ(rules.State(), 22u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace waits_test

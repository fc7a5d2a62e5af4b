// The save and load screen's opening, step dispatcher and draw pass, driven
// through the game core's delivery: the flows' openings and steps are
// recording fakes at their addresses, the transitions are faked where a case
// scripts their answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dialog_world.h"
#include "guest/indirect_call.h"
#include "records/message_tables.h"

namespace save_load_dialog_test {
namespace {

// Which commands' openings take the save buffers, and which opening each
// command reaches, written out once more.
struct OpenCase {
    uint32_t command;
    std::vector<std::string> log;
};

std::ostream& operator<<(std::ostream& os, const OpenCase& c) { return os << "command " << c.command; }

class OpenCases : public DialogWorld, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenCases, TheOpeningRunsTheCommandsFlowOpeningOnce) {
    const OpenCase& c = GetParam();
    BuildIdle();
    SetParams(pr::kCommand, c.command);
    image_.Write<uint32_t>(kModule + sl::module::kState, sl::state::kOpening);
    driver_.Deliver(1);
    EXPECT_EQ(TakeLog(), c.log);
    EXPECT_EQ(State(), sl::state::kRunning);
    driver_.Deliver(1);
    for (const std::string& line : TakeLog()) EXPECT_EQ(line.rfind("open", 0), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, OpenCases,
    testing::Values(OpenCase{0, {"alloc buffers", "open 0"}}, OpenCase{1, {"alloc buffers", "open 1"}},
                    OpenCase{2, {"open 2"}}, OpenCase{3, {"open 3"}}, OpenCase{4, {"open 4"}},
                    OpenCase{5, {"open 5"}}, OpenCase{6, {"alloc buffers", "open 6"}}, OpenCase{7, {"open 7"}},
                    OpenCase{8, {}}, OpenCase{kMinusOne, {}}));

// The abort in the update pass: the step current, the transition playing and
// the layout shown before; what runs and the step record after.
struct AbortCase {
    const char* name;
    uint32_t command, current, playing, layout;
    std::vector<std::string> log;  // what the update pass calls
    uint32_t after_current, after_playing, after_next;
    uint32_t after_result;         // the result word, 7 before
};

std::ostream& operator<<(std::ostream& os, const AbortCase& c) { return os << c.name; }

class AbortCases : public DialogWorld, public testing::WithParamInterface<AbortCase> {};

TEST_P(AbortCases, TheAbortClosesTowardsTheExitStepOutsideTheExitSteps) {
    const AbortCase& c = GetParam();
    BuildIdle();
    SetParams(pr::kCommand, c.command);
    image_.Write<uint32_t>(kModule + sl::module::kState, sl::state::kRunning);
    SetStep(st::kCurrent, c.current);
    SetStep(st::kPlaying, c.playing);
    SetStep(st::kQueued, 5);
    SetStep(st::kNext, 0x44);
    SetStep(st::kPhase, 0x55);
    SetParams(pr::kLayoutShown, c.layout);
    SetParams(pr::kResult, 7);
    SetParams(pr::kAbort, 1);
    driver_.Deliver(1);
    EXPECT_EQ(TakeLog(), c.log);
    EXPECT_EQ(Step(st::kCurrent), c.after_current);
    EXPECT_EQ(Step(st::kPlaying), c.after_playing);
    EXPECT_EQ(Step(st::kNext), c.after_next);
    const bool moved = c.after_playing == dl::transition::kClose && c.playing != dl::transition::kClose;
    const bool entered = c.after_current == 21 && c.current != 21;
    EXPECT_EQ(Step(st::kQueued), moved || entered ? kMinusOne : 5u);
    EXPECT_EQ(Step(st::kPhase), 0x55u) << "the phase word is the transition's";
    EXPECT_EQ(Params(pr::kResult), c.after_result);
    EXPECT_EQ(Params(pr::kAbort), 1u) << "only an opening clears the request";
}

constexpr uint32_t kClose = dl::transition::kClose;

INSTANTIATE_TEST_SUITE_P(
    Steps, AbortCases,
    testing::Values(
        AbortCase{"SaveQuestion", 0, 0, kMinusOne, 0, {}, kMinusOne, kClose, 4, 7},
        AbortCase{"LoadMessage", 1, 6, kMinusOne, 1, {}, kMinusOne, kClose, 9, 7},
        AbortCase{"ReplayListWait", 2, 14, kMinusOne, 2, {}, kMinusOne, kClose, 16, 0},
        AbortCase{"ReplayLoadQuestion", 3, 12, kMinusOne, 0, {}, kMinusOne, kClose, 16, 0},
        AbortCase{"ReplayNotice", 4, 13, kMinusOne, 1, {}, kMinusOne, kClose, 16, 0},
        AbortCase{"ReplayQuestion", 5, 12, kMinusOne, 0, {}, kMinusOne, kClose, 16, 0},
        AbortCase{"PlayersMessage", 6, 18, kMinusOne, 1, {}, kMinusOne, kClose, 21, 7},
        AbortCase{"PlayersNothingShown", 6, 22, kMinusOne, kMinusOne, {"step 21"}, 21, kMinusOne, 0x44, 7},
        AbortCase{"PickWait", 7, 24, kMinusOne, 0, {}, kMinusOne, kClose, 25, 7},
        // A step current while a transition is recorded: taken.
        AbortCase{"StepWithTransition", 0, 2, 3, 2, {}, kMinusOne, kClose, 4, 7},
        // No step and no transition: taken.
        AbortCase{"Nothing", 1, kMinusOne, kMinusOne, 1, {}, kMinusOne, kClose, 9, 7},
        // A transition playing with no step: not taken, nothing runs.
        AbortCase{"DuringTransition", 0, kMinusOne, 0, 1, {}, kMinusOne, 0, 0x44, 7},
        // The exit steps run as they are.
        AbortCase{"SaveExit", 0, 4, kMinusOne, 1, {"step 4"}, 4, kMinusOne, 0x44, 7},
        AbortCase{"LoadExit", 1, 9, kMinusOne, 1, {"step 9"}, 9, kMinusOne, 0x44, 7},
        AbortCase{"ReplayExit", 3, 16, kMinusOne, 1, {"step 16"}, 16, kMinusOne, 0x44, 7},
        AbortCase{"PlayersExit", 6, 21, kMinusOne, kMinusOne, {"step 21"}, 21, kMinusOne, 0x44, 7},
        AbortCase{"PickExit", 7, 25, kMinusOne, 0, {"step 25"}, 25, kMinusOne, 0x44, 7},
        // A command past 7 has no target: the step runs.
        AbortCase{"NoCommand", 8, 3, kMinusOne, 1, {"step 3"}, 3, kMinusOne, 0x44, 7}),
    [](const testing::TestParamInfo<AbortCase>& info) { return std::string(info.param.name); });

// Step 26 in an abort: the pending state applied, the buffers freed after
// command 0.
TEST_F(DialogWorld, AnAbortInTheReturnToIdleIsIgnored) {
    BuildIdle();
    SetParams(pr::kCommand, 0);
    image_.Write<uint32_t>(kModule + sl::module::kState, sl::state::kRunning);
    SetStep(st::kCurrent, 26);
    SetStep(st::kPlaying, kMinusOne);
    SetParams(pr::kAbort, 1);
    driver_.Deliver(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"free buffers"}));
    EXPECT_EQ(State(), sl::state::kIdle);
    EXPECT_EQ(Step(st::kCurrent), 26u);
}

// A step that sets the pending state: the module state in the same update,
// the pending word back to none, the save buffers freed only after the
// system save and load.
class PendingCases : public DialogWorld, public testing::WithParamInterface<uint32_t> {};

TEST_P(PendingCases, APendingStateIsAppliedInTheSameTick) {
    const uint32_t command = GetParam();
    BuildIdle();
    SetParams(pr::kCommand, command);
    image_.Write<uint32_t>(kModule + sl::module::kState, sl::state::kRunning);
    SetStep(st::kCurrent, 1);
    SetStep(st::kPlaying, kMinusOne);
    SetParams(pr::kLayoutShown, kMinusOne);
    on_step_ = [this](uint32_t, PPCContext&) { SetParams(pr::kPendingState, sl::state::kIdle); };
    driver_.Tick();
    std::vector<std::string> expected = {"step 1"};
    if (command == 0 || command == 1) expected.push_back("free buffers");
    EXPECT_EQ(TakeLog(), expected);
    EXPECT_EQ(State(), sl::state::kIdle);
    EXPECT_EQ(Params(pr::kPendingState), 21u);
    // Idle: no step runs any more.
    driver_.Tick();
    EXPECT_TRUE(TakeLog().empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, PendingCases, testing::Range(0u, 9u));

// Without a pending state the module stays running and nothing is freed.
TEST_F(DialogWorld, NoPendingStateKeepsTheFlowRunning) {
    BuildIdle();
    SetParams(pr::kCommand, 0);
    image_.Write<uint32_t>(kModule + sl::module::kState, sl::state::kRunning);
    SetStep(st::kCurrent, 2);
    SetStep(st::kPlaying, kMinusOne);
    SetParams(pr::kLayoutShown, kMinusOne);
    driver_.Ticks(3);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"step 2", "step 2", "step 2"}));
    EXPECT_EQ(State(), sl::state::kRunning);
}

// The draw pass with no transition: the movie updated only while a layout
// is shown.
class IdleDrawCases : public DialogWorld, public testing::WithParamInterface<uint32_t> {};

TEST_P(IdleDrawCases, WithNoTransitionTheMovieIsUpdatedWhenALayoutIsShown) {
    const uint32_t layout = GetParam();
    BuildIdle();
    image_.Write<uint32_t>(kModule + sl::module::kState, sl::state::kRunning);
    SetStep(st::kCurrent, kMinusOne);
    SetStep(st::kPlaying, kMinusOne);
    SetParams(pr::kLayoutShown, layout);
    driver_.Deliver(0);
    EXPECT_EQ(TakeLog(), (layout == kMinusOne ? std::vector<std::string>{} : std::vector<std::string>{"update"}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, IdleDrawCases, testing::Values(kMinusOne, 0u, 1u, 2u, 3u));

// The draw pass with a transition: each of the seven is called with the
// phase word; an answer of 0 changes nothing; 1 starts the queued transition
// or enters the waiting step.
class TransitionDrawCases : public DialogWorld, public testing::WithParamInterface<uint32_t> {
protected:
    void FakeTransitions() {
        for (uint32_t t = 0; t < dl::transition::kFunctions.size(); ++t) {
            Fake(dl::transition::kFunctions[t], true, [this, t](PPCContext& ctx) {
                EXPECT_EQ(U(ctx.r3), StepAt() + st::kPhase) << "transition " << t;
                Log("transition " + std::to_string(t));
                ctx.r3 = answers_.empty() ? 0 : answers_.front();
                if (!answers_.empty()) answers_.erase(answers_.begin());
            });
        }
    }
    std::vector<uint32_t> answers_;
};

TEST_P(TransitionDrawCases, TheTransitionRunsInTheDrawPassAndTheStepInTheNextUpdate) {
    const uint32_t transition = GetParam();
    BuildIdle();
    FakeTransitions();
    image_.Write<uint32_t>(kModule + sl::module::kState, sl::state::kRunning);
    SetParams(pr::kCommand, 0);
    SetParams(pr::kLayoutShown, 1);
    // Playing `transition`, the close queued, then step 3.
    SetStep(st::kCurrent, kMinusOne);
    SetStep(st::kPlaying, transition);
    SetStep(st::kQueued, kClose);
    SetStep(st::kNext, 3);
    SetStep(st::kReserved20, 0x66);
    SetStep(st::kPhase, 1);
    answers_ = {0, 1, 2, 1};
    driver_.Tick();  // answers 0
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"transition " + std::to_string(transition)}));
    EXPECT_EQ(Step(st::kPlaying), transition);
    EXPECT_EQ(Step(st::kPhase), 1u);
    driver_.Tick();  // answers 1: the close starts
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"transition " + std::to_string(transition)}));
    EXPECT_EQ(Step(st::kPlaying), kClose);
    EXPECT_EQ(Step(st::kQueued), kMinusOne);
    EXPECT_EQ(Step(st::kReserved20), 0u);
    EXPECT_EQ(Step(st::kPhase), 0u);
    EXPECT_EQ(Step(st::kCurrent), kMinusOne);
    driver_.Tick();  // the close answers 2: not done
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"transition 2"}));
    EXPECT_EQ(Step(st::kPlaying), kClose);
    SetStep(st::kPhase, 1);
    driver_.Tick();  // answers 1: step 3 entered, run from the next update
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"transition 2"}));
    EXPECT_EQ(Step(st::kCurrent), 3u);
    EXPECT_EQ(Step(st::kPlaying), kMinusOne);
    EXPECT_EQ(Step(st::kPhase), 0u);
    EXPECT_EQ(Step(st::kNext), 3u);
    driver_.Tick();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"step 3", "update"}));
}

INSTANTIATE_TEST_SUITE_P(Transitions, TransitionDrawCases, testing::Range(0u, 7u));

// A transition number past the table is not called and never ends.
TEST_F(DialogWorld, ATransitionPastTheTableIsNotCalled) {
    BuildIdle();
    image_.Write<uint32_t>(kModule + sl::module::kState, sl::state::kRunning);
    SetStep(st::kCurrent, kMinusOne);
    SetStep(st::kPlaying, 7);
    SetStep(st::kNext, 3);
    SetParams(pr::kLayoutShown, 1);
    driver_.Ticks(2);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(Step(st::kPlaying), 7u);
    EXPECT_EQ(Step(st::kCurrent), kMinusOne);
}

// A whole abort through the real close: the exit step runs after the close
// ends, in the update after it; the records placed to end at 2^32.
class DialogTopCases : public DialogWorld, public testing::WithParamInterface<uint32_t> {};

TEST_P(DialogTopCases, AnAbortClosesAndEntersTheExitStepAtTheTopOfGuestMemory) {
    const uint32_t size = GetParam();
    placed_[size] = 0u - size;
    image_.Write<uint32_t>(0u - size - 4, 0x5A5A5A5Au);
    BuildIdle();
    driver_.SetAnimationLength(2);
    image_.Write<uint32_t>(kModule + sl::module::kState, sl::state::kRunning);
    SetParams(pr::kCommand, 3);
    SetParams(pr::kLayoutShown, dl::layout::kMessage);
    SetParams(pr::kLayoutNext, kMinusOne);
    SetParams(pr::kResult, 1);
    SetStep(st::kCurrent, 13);
    SetStep(st::kPlaying, kMinusOne);
    driver_.Deliver(48);  // the main front end's abort
    on_step_ = [this](uint32_t step, PPCContext&) {
        if (step == 16) SetParams(pr::kPendingState, sl::state::kIdle);
    };
    driver_.Ticks(4);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"play 15", "sound 5", "update",  // tick 0: the close
                                                   "update",                          // tick 1: it ends
                                                   "step 16"}));                      // tick 2
    EXPECT_EQ(State(), sl::state::kIdle);
    EXPECT_EQ(Params(pr::kResult), 0u);
    EXPECT_EQ(Params(pr::kLayoutShown), kMinusOne);
    EXPECT_EQ(Step(st::kCurrent), 16u);
    EXPECT_EQ(Step(st::kPlaying), kMinusOne);
    EXPECT_EQ(Word(0u - size - 4), 0x5A5A5A5Au);
    EXPECT_EQ(size == st::kSize ? StepAt() : size == pr::kSize ? ParamsAt() : ListAt(), 0u - size);
}

INSTANTIATE_TEST_SUITE_P(Records, DialogTopCases, testing::Values(28u, 72u, 68u));


// A whole command tick by tick with a recording flow: the save command
// opens with a message, reopens as a wait, reopens as a message, and exits;
// the dialog opens and closes in the draw passes, the steps run in the
// updates, and the exit step's result message reaches the game message
// queue in the tick the screen returns to idle.
TEST_F(DialogWorld, ACommandRunsTickByTickToItsResultMessage) {
    BuildIdle();
    driver_.SetAnimationLength(2);
    const auto move = [this](uint32_t next, uint32_t transition, uint32_t queued) {
        SetStep(st::kPlaying, transition);
        SetStep(st::kQueued, queued);
        SetStep(st::kNext, next);
        SetStep(st::kCurrent, kMinusOne);
    };
    const auto reopen = [&](uint32_t code, uint32_t layout, uint32_t at) {
        move(at, kClose, dl::transition::kSave);
        SetParams(pr::kMessageCode, code);
        SetParams(pr::kLayoutNext, layout);
    };
    on_open_ = [&](uint32_t, PPCContext&) {
        SetParams(pr::kResult, 0);
        SetParams(pr::kAbort, 0);
        SetParams(pr::kMessageCode, 3);
        SetParams(pr::kLayoutShown, dl::layout::kMessage);
        move(1, dl::transition::kSave, kMinusOne);
    };
    int waits = 0;
    on_step_ = [&](uint32_t step, PPCContext& ctx) {
        if (step == 1 && Params(pr::kMessageCode) == 3) reopen(0, dl::layout::kWait, 2);
        if (step == 2 && ++waits == 2) reopen(9, dl::layout::kMessage, 1);
        if (step == 1 && Params(pr::kMessageCode) == 9) {
            SetParams(pr::kResult, 1);
            move(4, kClose, kMinusOne);
        }
        if (step == 4) {
            ASSERT_TRUE(game_core::PostMessage(image_.base(), U(ctx.r3), 44, 0, 0));
            SetParams(pr::kPendingState, sl::state::kIdle);
        }
    };
    driver_.Deliver(43);
    ASSERT_EQ(State(), sl::state::kOpening);
    std::vector<std::vector<std::string>> ticks;
    for (int k = 0; k < 15; ++k) {
        driver_.Tick();
        ticks.push_back(TakeLog());
    }
    const std::vector<std::string> texts62 = {"text (0,1)/0 62", "label (0,1)/1/3 2", "label (0,1)/1/4 3",
                                              "text (0,2)/1 62"};
    const std::vector<std::string> texts64 = {"text (0,1)/0 64", "label (0,1)/1/3 2", "label (0,1)/1/4 3",
                                              "text (0,2)/1 64"};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::vector<std::string>> expected = {
        {"alloc buffers", "open 0", "play 13", "hide (0,0)", "sound 5", "update"},  // opens the message (no text)
        {"update"},                                                                // open ends: step 1 entered
        {"step 1", "play 15", "sound 5", "update"},                                // reopen: the close
        {"update"},                                                                // close ends: the open queued
        join(texts62, {"play 13", "show (0,0)", "sound 5", "update"}),             // the wait opens
        {"update", "play 0", "loop 0"},                                            // step 2 entered
        {"step 2", "update"},
        {"step 2", "stop 0", "play 15", "sound 5", "update"},                      // reopen: the close
        {"update"},
        join(texts64, {"play 13", "hide (0,0)", "sound 5", "update"}),             // the message opens
        {"update"},                                                                // step 1 entered
        {"step 1", "play 15", "sound 5", "update"},                                // exit: the close
        {"update"},                                                                // step 4 entered
        {"step 4", "free buffers"},                                                // idle in the same tick
        {},
    };
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(State(), sl::state::kIdle);
    EXPECT_EQ(Params(pr::kResult), 1u);
    EXPECT_EQ(Params(pr::kLayoutShown), dl::layout::kMessage);
    std::vector<std::pair<uint32_t, uint32_t>> messages;
    for (const auto& e : driver_.EventsOf("message")) messages.push_back({e.tick, e.r3});
    EXPECT_EQ(messages, (std::vector<std::pair<uint32_t, uint32_t>>{{driver_.tick() - 2, 44}}));
}

}  // namespace
}  // namespace save_load_dialog_test

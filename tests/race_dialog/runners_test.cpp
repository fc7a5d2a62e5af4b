// The in-race dialog's runners, translated, driven as a hosting menu drives
// them (the screen runner, then the step runner, once per tick) over the
// box's real steps and the menu framework's real operations, against the
// host model: the three records' words, the box's nodes and the calls of
// every tick, for a table of (screen, step, queued step, close request)
// states, each with the records low and each record ending at 2^32, and
// with the movie's animations ending at once and after three updates. The
// pins of the close request, of screen -1, of step numbers below -1 and of
// the movie update after the close are walked apart, and the finished
// screen, the close request and the records' release, which the HUD
// builds, are held to the dialog's reading of them.
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_world.h"
#include "suite_helpers.h"

PPC_FUNC(sub_82217D40);  // RaceDialog::FinishedScreen
PPC_FUNC(sub_82217CD0);  // RaceDialog::Release
PPC_FUNC(sub_82211CE0);  // RaceDialog::RequestClose

namespace runners_test {
namespace {

using namespace race_dialog_test;

struct Case {
    const char* name;
    Words words;
    uint32_t ticks;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Words W(int32_t screen, int32_t target, int32_t step, int32_t queued, int32_t close) {
    Words w;
    w.screen = screen;
    w.target = target;
    w.step = step;
    w.queued = queued;
    w.close_request = close;
    w.open = 1;
    return w;
}
Words With(Words w, int32_t message, int32_t layout, int32_t next_layout, int32_t result = 0) {
    w.message = message;
    w.layout = layout;
    w.next_layout = next_layout;
    w.result = result;
    return w;
}
Words Selected(Words w, int32_t selection, int32_t previous) {
    w.selection = selection;
    w.previous = previous;
    return w;
}

const Case kCases[] = {
    {"message screen running", With(W(0, 0, -1, -1, 0), 3, 0, 0), 3},
    {"screen minus one with no step", W(-1, 0, -1, -1, 0), 3},
    {"opening a message", With(W(-1, 0, 0, -1, 0), 0, 0, 0), 8},
    {"opening a question on item one", With(W(-1, 1, 0, -1, 0), 1, 1, 1), 8},
    {"opening a wait", With(W(-1, 2, 0, -1, 0), 12, 2, 2), 8},
    {"closing then opening the next layout", With(W(-1, 2, 1, 0, 0), 9, 1, 2), 12},
    {"moving the highlight", Selected(With(W(-1, 1, 2, -1, 0), 4, 1, 1), 1, 0), 4},
    {"close request on the question screen", With(W(1, 1, -1, -1, 1), 4, 1, 1, 1), 8},
    {"close request during the opening step", With(W(-1, 0, 0, -1, 1), 2, 0, 0, 1), 14},
    {"close request during a queued pair", With(W(-1, 3, 1, 0, 1), 11, 0, 2), 20},
    {"close request with screen minus one and no step", With(W(-1, 0, -1, -1, 1), 0, 2, 2), 8},
    {"close request on the finished screen", With(W(5, 5, -1, -1, 1), 10, 0, 0, 1), 3},
    {"finished with the result set", With(W(5, 5, -1, -1, 0), 10, 0, 0, 1), 3},
    {"finished without the result", With(W(5, 5, -1, -1, 0), 10, 0, 0, 0), 3},
    {"a step number below minus one", W(-1, 4, -2, -1, 0), 3},
    {"the lowest step number with a step queued", With(W(-1, 0, INT32_MIN, 1, 0), 0, 0, 2), 8},
    {"an unknown layout opened", With(W(-1, 0, 0, -1, 0), 5, 3, 3), 8},
};


class Runners : public ::testing::TestWithParam<Case> {};

TEST_P(Runners, EachTickMatchesTheModel) {
    const Case& c = GetParam();
    for (const Places& places : kPlaces) {
        for (uint32_t length : {0u, 3u}) {
            SCOPED_TRACE(std::string(places.name) + ", animations of " + std::to_string(length) + " updates");
            DialogRun run;
            run.world.Build(places, c.words, length);
            Model model = run.world.StartModel();
            for (uint32_t tick = 0; tick < c.ticks; ++tick) {
                run.world.RunSwitchSubScreen();
                EXPECT_EQ(static_cast<int32_t>(run.world.answer), model.SwitchSubScreen()) << "tick " << tick;
                run.world.RunUpdate();
                model.Update();
                run.world.ExpectMatches(model, "after tick " + std::to_string(tick));
                if (HasFailure()) return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(States, Runners, ::testing::ValuesIn(kCases), race_dialog_test::LayoutName());

class RunnerPins : public ::testing::Test {
protected:
    void Build(const Words& w, uint32_t length = 0) { run_.world.Build(kPlaces[0], w, length); }
    // One tick as the hosting menu runs it; the screen runner's answer.
    uint32_t Tick() {
        run_.world.RunSwitchSubScreen();
        const uint32_t answer = run_.world.answer;
        run_.world.RunUpdate();
        return answer;
    }
    std::vector<Event> Screens() const {
        std::vector<Event> out;
        for (const Event& e : run_.world.events)
            if (e.op == Op::kScreen) out.push_back(e);
        return out;
    }
    DialogWorld& world() { return run_.world; }
    DialogRun run_;
};

// The opening step of a message runs three updates; the request waits for
// the sequence, then closes at once: the message screen is never entered,
// the closing step runs and the finished screen answers 2 with the request
// still set.
TEST_F(RunnerPins, ACloseRequestDuringTheStepsTakesEffectAfterThem) {
    Build(With(W(-1, 0, 0, -1, 1), 0, 0, 0, 1), 2);
    std::vector<uint32_t> answers;
    for (int k = 0; k < 12; ++k) answers.push_back(Tick());
    // Ticks 0-2: the opening step (two busy updates, then idle); tick 3: the
    // close starts; 3-5: the closing step; from 6: the finished screen.
    const std::vector<uint32_t> want = {0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2};
    EXPECT_EQ(answers, want);
    EXPECT_TRUE(Screens().empty()) << "the message screen never runs";
    EXPECT_EQ(world().S(dl::kCloseRequest), 1u);
    EXPECT_EQ(world().S(dl::kResult), 0u);
    EXPECT_EQ(world().S(dl::kOpen), 0u);
    EXPECT_EQ(world().R(pg::kPage), 5u);
}

// On the finished screen a close request changes nothing: no switch, the
// result stays 1 and the answer 1.
TEST_F(RunnerPins, ACloseRequestOnTheFinishedScreenChangesNothing) {
    Build(With(W(5, 5, -1, -1, 1), 10, 0, 0, 1));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Tick(), 1u);
    EXPECT_EQ(world().R(pg::kStep), 0xFFFFFFFFu);
    EXPECT_EQ(world().S(dl::kResult), 1u);
}

// Screen -1 with no step running: 0 and no screen called, tick after tick.
TEST_F(RunnerPins, ScreenMinusOneWithNoStepAnswersZeroAndCallsNoScreen) {
    Build(W(-1, 3, -1, -1, 0));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Tick(), 0u);
    EXPECT_TRUE(Screens().empty());
}

// A step number below -1 is finished at once: with none queued the record
// enters its next screen in that tick, with one queued that step starts.
TEST_F(RunnerPins, AStepNumberBelowMinusOneIsFinishedAtOnce) {
    struct Row {
        int32_t step, queued;
        int32_t screen, running;
    };
    for (const Row row : {Row{-2, -1, 4, -1}, Row{-1000, -1, 4, -1}, Row{INT32_MIN, 1, -1, 1}}) {
        SCOPED_TRACE(row.step);
        DialogRun run;
        run.world.Build(kPlaces[0], W(-1, 4, row.step, row.queued, 0), 0);
        run.world.SetR(pg::kProgress, 9);
        run.world.RunUpdate();
        EXPECT_EQ(static_cast<int32_t>(run.world.R(pg::kPage)), row.screen);
        EXPECT_EQ(static_cast<int32_t>(run.world.R(pg::kStep)), row.running);
        EXPECT_EQ(run.world.R(pg::kProgress), 0u);
        const std::vector<Event> want = {{Op::kFind, 14}};
        EXPECT_EQ(run.world.events, want) << "no step and no movie update";
    }
}

// The screen number is not range-checked: one past the table reaches the
// resolver, which ends the program rather than jumping anywhere.
TEST_F(RunnerPins, AScreenPastTheTableEndsTheProgram) {
    Build(W(6, 6, -1, -1, 0));
    EXPECT_EXIT(world().RunSwitchSubScreen(), ::testing::ExitedWithCode(EXIT_FAILURE), "");
}

// After the dialog closed (screen 5, no step) every call of the step runner
// still updates movie 14.
TEST_F(RunnerPins, TheStepRunnerUpdatesTheMovieAfterTheClose) {
    Build(With(W(5, 5, -1, -1, 0), 10, 0, 0));
    for (int k = 0; k < 3; ++k) world().RunUpdate();
    const std::vector<Event> want = {{Op::kFind, 14}, {Op::kUpdate, 0}, {Op::kFind, 14},
                                     {Op::kUpdate, 0}, {Op::kFind, 14}, {Op::kUpdate, 0}};
    EXPECT_EQ(world().events, want);
}

// The finished screen as the dialog reads it: the open flag cleared, 1 for
// result 1 and 2 for any other.
TEST_F(RunnerPins, TheFinishedScreenClearsTheOpenFlagAndAnswersByTheResult) {
    for (const auto& [result, answer] : {std::pair{1, 1u}, {0, 2u}, {2, 2u}, {-1, 2u}}) {
        SCOPED_TRACE(result);
        Build(With(W(5, 5, -1, -1, 0), 10, 0, 0, result));
        PPCContext ctx = test_support::MakeContext();
        sub_82217D40(ctx, run_.image.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), answer);
        EXPECT_EQ(world().S(dl::kOpen), 0u);
        EXPECT_EQ(static_cast<int32_t>(world().S(dl::kResult)), result);
    }
}

// The close request as the dialog reads it: it sets +36 and nothing else;
// the next runner call closes a running question.
TEST_F(RunnerPins, TheCloseRequestSetsItsWordAndTheRunnerCloses) {
    Build(With(W(1, 1, -1, -1, 0), 4, 1, 1, 1));
    PPCContext ctx = test_support::MakeContext();
    sub_82211CE0(ctx, run_.image.base());
    EXPECT_EQ(world().S(dl::kCloseRequest), 1u);
    EXPECT_EQ(world().S(dl::kResult), 1u);
    world().RunSwitchSubScreen();
    EXPECT_EQ(world().answer, 0u);
    EXPECT_EQ(world().R(pg::kPage), 0xFFFFFFFFu);
    EXPECT_EQ(world().R(pg::kStep), 1u) << "the closing step";
    EXPECT_EQ(world().R(pg::kTarget), 5u);
    EXPECT_EQ(world().S(dl::kResult), 0u);
}

// The release as the dialog reads it: the list's item words first, then the
// switch record, the list and the status, each with MEM_RELEASE, and the
// three words cleared.
TEST_F(RunnerPins, TheReleaseFreesTheItemsThenTheThreeRecords) {
    Build(W(0, 0, -1, -1, 0));
    world().SetL(ls::kItems, static_cast<int32_t>(world().items_at));
    PPCContext ctx = test_support::MakeContext();
    sub_82217CD0(ctx, run_.image.base());
    const Places& p = world().places();
    const std::vector<uint32_t> want = {world().items_at, p.switch_record, p.list, p.status};
    EXPECT_EQ(world().freed, want);
    for (uint32_t s : {dl::kList, dl::kSwitch, dl::kStatus}) EXPECT_EQ(run_.image.Read<uint32_t>(s), 0u);
}

}  // namespace
}  // namespace runners_test

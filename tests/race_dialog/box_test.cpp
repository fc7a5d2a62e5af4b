// The in-race dialog box's steps and text setters on UI movie 14,
// translated: each step with layouts 0 to 3 and message codes with and
// without texts, its movie animations ending at once and after two
// updates, called until it reports done and compared with the host model
// after every call (the records' words, the nodes' visible words and the
// calls in order); then the pins: done on the first idle update, the texts
// only on the first call, code 7's number, the unknown layout, the one-tick
// move, the question list set up afresh on each opening, and the argument
// list the setters hand on.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_world.h"
#include "guest/byte_order.h"

PPC_FUNC(sub_82218838);  // RaceDialog::SetQuestionText
PPC_FUNC(sub_82218918);  // RaceDialog::SetMessageText

namespace box_test {
namespace {

using namespace race_dialog_test;


struct StepKind {
    const char* name;
    uint32_t function;
};
const StepKind kKinds[] = {{"opening", bx::fn::kOpenStep}, {"closing", bx::fn::kCloseStep}, {"move", bx::fn::kMoveStep}};

int32_t RunModel(Model& m, uint32_t function) {
    int32_t& word = m.R(pg::kProgress);
    return function == bx::fn::kOpenStep ? m.OpenStep(word) : function == bx::fn::kCloseStep ? m.CloseStep(word)
                                                                                              : m.MoveStep(word);
}

// Every step over layouts 0-3, codes without a text (-1, 12, 13, 40), with
// texts (0, 1, 7, 8, 11), selections (0 then 1, 1 then 0), and animations
// ending at once or after two updates; the step is called until it is done
// (at most six calls), each record placed low and at the top in turn.
TEST(BoxSteps, EachCallMatchesTheModel) {
    for (const StepKind& kind : kKinds) {
        for (int32_t layout : {0, 1, 2, 3}) {
            for (int32_t code : {-1, 0, 1, 7, 8, 11, 12, 13, 40}) {
                for (uint32_t length : {0u, 2u}) {
                    for (const Places& places : kPlaces) {
                        const std::string where = std::string(kind.name) + " step, layout " + std::to_string(layout) +
                                                  ", code " + std::to_string(code) + ", length " +
                                                  std::to_string(length) + ", " + places.name;
                        SCOPED_TRACE(where);
                        Words w;
                        w.screen = -1;
                        w.step = 0;
                        w.message = code;
                        w.layout = layout;
                        w.next_layout = (layout + 1) % 4;
                        w.frames = 17;
                        w.selection = code & 1;
                        w.previous = 1 - (code & 1);
                        DialogRun run;
                        run.world.Build(places, w, length);
                        Model model = run.world.StartModel();
                        int32_t done = 0;
                        for (int call = 0; call < 6 && done == 0; ++call) {
                            run.world.RunStep(kind.function, places.switch_record + pg::kProgress);
                            done = RunModel(model, kind.function);
                            EXPECT_EQ(static_cast<int32_t>(run.world.answer), done) << "call " << call;
                            run.world.ExpectMatches(model, "after call " + std::to_string(call));
                            if (::testing::Test::HasFailure()) return;
                        }
                        EXPECT_EQ(done, 1) << "the step ends";
                    }
                }
            }
        }
    }
}

class BoxPins : public ::testing::Test {
protected:
    void Build(int32_t code, int32_t layout, uint32_t length = 0) {
        Words w;
        w.screen = -1;
        w.step = 0;
        w.message = code;
        w.layout = layout;
        w.next_layout = layout;
        run_.world.Build(kPlaces[0], w, length);
    }
    uint32_t Word() const { return kPlaces[0].switch_record + pg::kProgress; }
    uint32_t Step(uint32_t function) {
        run_.world.RunStep(function, Word());
        return run_.world.answer;
    }
    std::vector<Event> Of(Op op) const {
        std::vector<Event> out;
        for (const Event& e : run_.world.events)
            if (e.op == op) out.push_back(e);
        return out;
    }
    DialogWorld& world() { return run_.world; }
    DialogRun run_;
};

// With nothing playing the opening and closing steps are done on their
// first call; with animations of n updates on call n + 1.
TEST_F(BoxPins, OpenAndCloseAreDoneOnTheFirstIdleUpdate) {
    for (const auto function : {bx::fn::kOpenStep, bx::fn::kCloseStep}) {
        for (uint32_t length : {0u, 1u, 4u}) {
            SCOPED_TRACE(length);
            DialogRun run;
            Words w;
            w.message = 9;
            w.layout = 0;
            w.next_layout = 2;
            run.world.Build(kPlaces[0], w, length);
            uint32_t calls = 0;
            do {
                run.world.RunStep(function, kPlaces[0].switch_record + pg::kProgress);
                ++calls;
            } while (run.world.answer == 0 && calls < 10);
            EXPECT_EQ(calls, length + 1);
            if (function == bx::fn::kCloseStep) {
                EXPECT_EQ(run.world.S(dl::kLayout), 2u) << "the next layout shown";
            }
        }
    }
}

// The texts are set on the first call only; codes 12 and 13 set none.
TEST_F(BoxPins, TextsAreSetOnlyOnTheFirstCallAndNotForCodesTwelveAndThirteen) {
    Build(5, 0, 3);
    for (int k = 0; k < 4; ++k) Step(bx::fn::kOpenStep);
    const std::vector<Event> question = {{Op::kQuestionText, 77, 0}};
    EXPECT_EQ(Of(Op::kQuestionText), question);
    EXPECT_EQ(Of(Op::kMessageText).size(), 1u);
    EXPECT_EQ(world().S(dl::kStartItem), 1u) << "code 5 starts on item 1";
    for (int32_t code : {12, 13}) {
        SCOPED_TRACE(code);
        DialogRun run;
        Words w;
        w.message = code;
        w.layout = 1;
        run.world.Build(kPlaces[0], w, 0);
        run.world.RunStep(bx::fn::kOpenStep, kPlaces[0].switch_record + pg::kProgress);
        for (const Event& e : run.world.events) {
            EXPECT_NE(e.op, Op::kQuestionText);
            EXPECT_NE(e.op, Op::kMessageText);
            EXPECT_NE(e.op, Op::kLabel);
        }
        EXPECT_EQ(run.world.S(dl::kStartItem), 0u);
    }
}

// Code 7 formats string 78 with 1340 in both panels.
TEST_F(BoxPins, CodeSevenFormatsItsStringWithTheNumber) {
    Build(7, 0);
    Step(bx::fn::kOpenStep);
    const std::vector<Event> want = {{Op::kQuestionText, 78, 1340}};
    EXPECT_EQ(Of(Op::kQuestionText), want);
    const std::vector<Event> message = {{Op::kMessageText, 78, 1340}};
    EXPECT_EQ(Of(Op::kMessageText), message);
}

// A layout outside 0-2 plays no animation in either step but still plays
// sound 5 and waits for the movie to be idle (here an animation the box
// did not start, ending after two updates).
TEST_F(BoxPins, AnUnknownLayoutPlaysNoAnimationButSoundsAndWaits) {
    for (const auto function : {bx::fn::kOpenStep, bx::fn::kCloseStep}) {
        DialogRun run;
        Words w;
        w.message = 12;
        w.layout = 3;
        w.next_layout = 0;
        run.world.Build(kPlaces[0], w, 2);
        run.world.movie_rule.Play(99);
        std::vector<uint32_t> answers;
        for (int k = 0; k < 3; ++k) {
            run.world.RunStep(function, kPlaces[0].switch_record + pg::kProgress);
            answers.push_back(run.world.answer);
        }
        EXPECT_EQ(answers, (std::vector<uint32_t>{0, 0, 1}));
        int sounds = 0;
        for (const Event& e : run.world.events) {
            EXPECT_TRUE(e.op != Op::kPlay && e.op != Op::kStop && e.op != Op::kLoop && e.op != Op::kShow &&
                        e.op != Op::kHide)
                << ToString(e);
            sounds += e.op == Op::kSound && e.a == 5;
        }
        EXPECT_EQ(sounds, 1);
        EXPECT_EQ(run.world.Visible(run.world.prompt), 7u) << "no node touched";
    }
}

// The move step finishes after one call, whatever its animation does.
TEST_F(BoxPins, TheMoveStepLastsOneTick) {
    Build(1, 1, 5);
    world().SetL(ls::kRow, 0);
    world().SetL(ls::kRowBefore, 1);
    EXPECT_EQ(Step(bx::fn::kMoveStep), 1u);
    const std::vector<Event> want = {{Op::kFind, 14}, {Op::kStop, 3}, {Op::kPlay, 2}, {Op::kLoop, 2}, {Op::kUpdate, 0}};
    EXPECT_EQ(world().events, want) << "the highlight moved from item 1 to item 0; the loop keeps no update busy";
}

// Each opening of the question layout sets the list up again, starting on
// +28: a selection moved to item 1 goes back to the start item, and a
// code that starts on item 1 opens there.
TEST_F(BoxPins, TheQuestionListIsSetUpOnEachOpening) {
    Build(2, 1);
    EXPECT_EQ(Step(bx::fn::kOpenStep), 1u);
    EXPECT_EQ(world().L(ls::kCount), 2u);
    EXPECT_EQ(world().L(ls::kRows), 2u);
    EXPECT_EQ(world().L(ls::kWrap), 1u);
    const uint32_t actions[6] = {154, 153, 155, 156, 159, 158};
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(world().L(ls::kNextAction + 4 * k), actions[k]);
    EXPECT_EQ(world().L(ls::kRow), 0u);
    EXPECT_EQ(run_.image.Read<uint32_t>(world().items_at), 1u) << "the items selectable";
    world().SetL(ls::kRow, 1);  // the player moved to item 1
    world().SetR(pg::kProgress, 0);
    EXPECT_EQ(Step(bx::fn::kOpenStep), 1u);
    EXPECT_EQ(world().L(ls::kRow), 0u) << "back on the start item";
    EXPECT_EQ(world().L(ls::kRowBefore), 0u) << "the set-up clears the rows before the selection is set";
    EXPECT_EQ(world().freed, std::vector<uint32_t>{world().items_at}) << "the old item words released";
    world().SetS(dl::kMessage, 4);  // starts on item 1
    world().SetR(pg::kProgress, 0);
    EXPECT_EQ(Step(bx::fn::kOpenStep), 1u);
    EXPECT_EQ(world().L(ls::kRow), 1u);
    EXPECT_EQ(Of(Op::kPlay).back(), (Event{Op::kPlay, 3})) << "the highlight of item 1 loops";
}

// The setters hand their variable arguments on as the caller passed them:
// the list holds r4 onward in 8-byte slots.
TEST_F(BoxPins, TheSettersHandTheirArgumentsOnAsTheyCame) {
    Build(-1, 0);
    for (PPCFunc* setter : {&sub_82218838, &sub_82218918}) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 78;
        ctx.r4 = 1340;
        ctx.r5 = 0xFFFFFFFF00000007ull;
        ctx.r10 = 10;
        const uint64_t r1 = ctx.r1;
        setter(ctx, run_.image.base());
        EXPECT_EQ(ctx.r1, r1);
        const uint32_t list = world().last_list;
        EXPECT_EQ(guest::load_be<uint64_t>(run_.image.base(), list), 1340u);
        EXPECT_EQ(guest::load_be<uint64_t>(run_.image.base(), list + 8), 0xFFFFFFFF00000007ull);
        EXPECT_EQ(guest::load_be<uint64_t>(run_.image.base(), list + 48), 10u);
    }
    const std::vector<Event> want = {{Op::kFind, 14},        {Op::kQuestionText, 78, 1340}, {Op::kLabel, 0, 2},
                                     {Op::kLabel, 1, 3},     {Op::kFind, 14},               {Op::kMessageText, 78, 1340}};
    EXPECT_EQ(world().events, want);
}

}  // namespace
}  // namespace box_test

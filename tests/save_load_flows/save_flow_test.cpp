// The system save flow (command 0): its paths as a table of scripted slot
// answers and presses against the codes the dialog opens and the result
// message; the opening's words; the message and wait steps' timing; the
// refused and unknown save results that must never show "saved".
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow_world.h"
#include "records/save_load_flows.h"
#include "records/saves.h"

namespace save_flow_test {

using flow_world::Opened;
using flow_world::World;
namespace fl = save_load_flows;
namespace pr = save_load_screen::params;
namespace st = save_load_screen::step;

// One row of the table. The setup runs before the flow opens, so it may change the slot from the
// very first query. A row has to script just the presses its path uses up: a missing one leaves
// the dialog waiting, and one too many fails the check of the answers left.
struct Case {
    std::string name;
    std::function<void(World&)> setup;
    std::vector<uint32_t> codes;  // the message codes opened, in order
    uint32_t message;             // the result message (game mode 2)
    // Counts the calls and not the successes, so a refused save still counts as 1.
    uint32_t saves;               // SaveSystemData calls
};

// Found by gtest through the argument's namespace, so a failing row prints its name and not the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// The table is a static inside a function because the suite is instantiated while globals are
// still being set up. Built on first use, it is ready by then, and the reference stays valid for
// the whole run.
const std::vector<Case>& Cases() {
    // The codes of the first row read as follows: 3 is the opening message, 0 the wait before the
    // room check, 1 the question, 8 the wait while the save runs and 9 the success message.
    // Confirming 9 is what sets the result to 1 and so posts 44.
    static const std::vector<Case> all = {
        {"SavesToADeviceWithoutASave", [](World& w) { w.Answer(1, 0), w.Answer(9); }, {3, 0, 1, 8, 9}, 44, 1},
        {"AsksBeforeItOverwrites",
         [](World& w) {
             // Room answer 1 opens question 5 in place of 1. Item 0 then takes the same path to
             // the save.
             w.slots[0].room = 1;
             w.Answer(5, 0), w.Answer(9);
         },
         {3, 0, 5, 8, 9},
         44,
         1},
        {"NoUserEndsAtTheConfirm",
         [](World& w) {
             // State 0 at the opening gives code 2, which has no timeout: the flow stays there
             // until the press and ends without asking for a device.
             w.slots[0].state = 0;
             w.Answer(2);
         },
         {2},
         45,
         0},
        {"NoRoomAsksAgain",
         [](World& w) {
             // Room answer 2 opens message 7 before anything was written, hence no save call. Its
             // confirm leads to question 6, where item 0 gives up.
             w.slots[0].room = 2;
             w.Answer(7), w.Answer(6, 0);
         },
         {3, 0, 7, 6},
         45,
         0},
        {"AFailedWriteShowsItsMessage",
         [](World& w) {
             // End state 2 makes the wait read the end result. A 2 is neither 0 (no error) nor 3
             // (full), so message 10 opens.
             w.slots[0].end_state = 2, w.slots[0].end_result = 2;
             w.Answer(1, 0), w.Answer(10), w.Answer(6, 0);
         },
         {3, 0, 1, 8, 10, 6},
         45,
         1},
        {"AFullDeviceFoundByTheSave",
         [](World& w) {
             // The room check passed here and result 3 came from the save itself. Message 7 is the
             // same as in the row without room, but one save call has been made.
             w.slots[0].end_state = 2, w.slots[0].end_result = 3;
             w.Answer(1, 0), w.Answer(7), w.Answer(6, 0);
         },
         {3, 0, 1, 8, 7, 6},
         45,
         1},
        {"ARefusedSaveIsNeverSaved",
         [](World& w) {
             // The refusal is known within the step that confirms, so 10 replaces the wait code 8
             // before it opens. That is why 8 is missing from this list and present in the rows
             // whose save fails later.
             w.slots[0].save_taken = false;
             w.Answer(1, 0), w.Answer(10), w.Answer(6, 0);
         },
         {3, 0, 1, 10, 6},
         45,
         1},
        {"AnUnknownResultIsNeverSaved",
         [](World& w) {
             // A result of 5 has no case of its own and must end as a failure with message 10, not
             // fall through to the success message.
             w.slots[0].end_state = 2, w.slots[0].end_result = 5;
             w.Answer(1, 0), w.Answer(10), w.Answer(6, 0);
         },
         {3, 0, 1, 8, 10, 6},
         45,
         1},
        {"AResultZeroIsAcknowledgedAndSaved",
         [](World& w) {
             // Result 0 opens no message: the wait 8 stays up until a later tick finds the device
             // in its finished state, and only then 9 opens.
             w.slots[0].end_state = 2, w.slots[0].end_result = 0;
             w.Answer(1, 0), w.Answer(9);
         },
         {3, 0, 1, 8, 9},
         44,
         1},
        {"NoDeviceChosenSelectsAgainThenEnds",
         [](World& w) {
             // Without a device the selection ends in question 11. Item 1 selects again, which
             // fails the same way, and item 0 ends, so 11 is listed twice.
             w.slots[0].device = 0;
             w.Answer(11, 1), w.Answer(11, 0);
         },
         {3, 11, 11},
         45,
         0},
        {"TheDeviceGoingAwayAsksQuestion4",
         [](World& w) {
             // Tick 60 lies inside the first wait, which starts after the selection of tick 46 and
             // runs until about tick 140. The loss must cut the wait short, so no room check and
             // no save follow.
             w.At(60, [&w] { w.slots[0].state = 1; });
             w.Answer(4, 1), w.Answer(6, 0);
         },
         {3, 0, 4, 6},
         45,
         0},
        {"ItemOneDoesNotSaveAndChecksAgain",
         [](World& w) { w.Answer(1, 1), w.Answer(6, 1), w.Answer(1, 1), w.Answer(6, 0); },
         {3, 0, 1, 6, 0, 1, 6},
         45,
         0},
    };
    return all;
}

class SavePaths : public testing::TestWithParam<Case> {};

TEST_P(SavePaths, OpensTheCodesAndReportsTheResult) {
    const Case& c = GetParam();
    World w;
    c.setup(w);
    w.Open(fl::fn::kSaveOpen);
    // An assertion and not an expectation, as the checks below mean nothing for a flow that hangs.
    ASSERT_TRUE(w.RunToIdle());
    EXPECT_EQ(w.Codes(), c.codes);
    // Compares the whole list, so a result posted twice fails as well as a wrong one.
    EXPECT_EQ(w.Messages(), std::vector<uint32_t>{c.message});
    EXPECT_EQ(w.Param(pr::kResult), c.message == 44 ? 1u : 0u);
    EXPECT_EQ(w.LogOf("SaveSystemData").size(), c.saves);
    // A leftover answer means that the dialog never asked for it and the path was shorter than
    // scripted.
    EXPECT_EQ(w.answers_left(), 0u);
    for (const Opened& o : w.opened()) EXPECT_EQ(o.transition, fl::transition::kOpenSave);
}

// The row names become test names, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Table, SavePaths, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(SaveFlow, TheOpeningShowsCheckingInTheMessageLayout) {
    World w;
    // Leftovers of an earlier run. Without them the zeros below would also hold if the opening
    // cleared nothing. No tick runs in this test, so what is checked is the work of the opening
    // alone.
    w.SetParam(pr::kResult, 7), w.SetParam(pr::kAbort, 1), w.SetParam(pr::kTicks, 33);
    w.Open(fl::fn::kSaveOpen);
    EXPECT_EQ(w.Param(pr::kResult), 0u);
    EXPECT_EQ(w.Param(pr::kAbort), 0u);
    EXPECT_EQ(w.Param(pr::kTicks), 0u);
    EXPECT_EQ(w.Param(pr::kMessageCode), 3u);
    EXPECT_EQ(w.Param(pr::kLayoutShown), fl::layout::kMessage);
    EXPECT_EQ(w.Param(pr::kConfirmShown), 1u);
    // The opening only queues the message step: no step is current until the transition has
    // played.
    EXPECT_EQ(w.Step(st::kCurrent), fl::step::kNone);
    EXPECT_EQ(w.Step(st::kNext), fl::step::kSaveMessage);
    EXPECT_EQ(w.Step(st::kPlaying), fl::transition::kOpenSave);
    EXPECT_EQ(w.Step(st::kQueued), fl::transition::kNone);
    EXPECT_EQ(w.LogOf("MessageText"), std::vector<std::string>{"MessageText(70)"});
    EXPECT_EQ(w.LogOf("ListInit"),
              std::vector<std::string>{fmt::format("ListInit({:08X}, 1, 1, 0, 154, 153, 155, 156, 159, 158)", w.list)});
}

TEST(SaveFlow, WithoutAUserTheOpeningShowsText69AndKeepsTheCounter) {
    World w;
    w.slots[0].state = 0;
    // The counter is cleared only on the branch with a user, so 33 must survive here.
    w.SetParam(pr::kTicks, 33);
    w.Open(fl::fn::kSaveOpen);
    EXPECT_EQ(w.Param(pr::kMessageCode), 2u);
    EXPECT_EQ(w.Param(pr::kTicks), 33u);
    EXPECT_EQ(w.LogOf("MessageText"), std::vector<std::string>{"MessageText(69)"});
}

// The message opens in the draw of tick 1 and counts from tick 2, so the
// selection starts in tick 46 by itself, or in the tick of the confirm.
TEST(SaveFlow, TheSelectionStartsAfter45TicksOrAtTheConfirm) {
    // A 0 means no press at all. 45 is the last tick in which a press can still come before the
    // timeout.
    for (uint32_t confirm : {0u, 5u, 45u}) {
        World w;
        if (confirm != 0) w.Confirm(confirm);
        w.Open(fl::fn::kSaveOpen);
        w.Ticks(50);
        const auto calls = w.LogOf("Call4");
        ASSERT_EQ(calls.size(), 1u) << confirm;
        // A log line starts with its tick number, and stoul reads the leading digits and stops
        // there.
        uint32_t at = 0;
        for (const std::string& line : w.log())
            if (line.find("Call4") != std::string::npos) at = std::stoul(line);
        EXPECT_EQ(at, confirm != 0 ? confirm : 46u) << confirm;
        // Only a press makes the confirm sound; the selection that starts by itself is silent.
        EXPECT_EQ(w.Sounds(), confirm != 0 ? std::vector<uint32_t>{0} : std::vector<uint32_t>{}) << confirm;
    }
}

TEST(SaveFlow, ARoomCheckNotReadyKeepsTheWaitUpAndAsksEveryTick) {
    World w;
    // Three answers that are none of 0, 1 and 2. The fourth check gets a usable answer and opens
    // question 1, which makes four checks in all.
    w.slots[0].rooms = {4, 3, 4};
    w.Answer(1, 1), w.Answer(6, 0);
    w.Open(fl::fn::kSaveOpen);
    ASSERT_TRUE(w.RunToIdle());
    std::vector<uint32_t> ticks;
    for (const std::string& line : w.log())
        if (line.find("CheckRoom") != std::string::npos) ticks.push_back(std::stoul(line));
    ASSERT_EQ(ticks.size(), 4u);
    // The wait's counter is not restarted by an unready answer, so the checks follow each other
    // tick by tick.
    for (size_t k = 1; k < ticks.size(); ++k) EXPECT_EQ(ticks[k], ticks[0] + k);
    EXPECT_EQ(w.Codes(), (std::vector<uint32_t>{3, 0, 1, 6}));
}

TEST(SaveFlow, AMovedRowPlaysItsSoundAndTheHighlightAndTheConfirmWaits) {
    World w;
    w.Open(fl::fn::kSaveOpen);
    w.Ticks(141);  // the question (code 1) opens in the draw of tick 140
    ASSERT_EQ(w.Codes().back(), 1u);
    ASSERT_EQ(w.Step(st::kCurrent), fl::step::kSaveQuestion);
    // Both presses fall on the next tick, number 142. The move must win: sound 4 without the
    // confirm sound, and no save.
    w.MoveRow(142);
    w.Confirm(142);
    w.Tick();
    EXPECT_EQ(w.Sounds(), std::vector<uint32_t>{4});
    EXPECT_EQ(w.LogOf("move").size(), 1u);
    EXPECT_EQ(w.Step(st::kCurrent), fl::step::kSaveQuestion);  // the move ends in one draw
    EXPECT_TRUE(w.LogOf("SaveSystemData").empty());
    // The same confirm one tick later goes through, and item 0 of question 1 starts the save.
    w.Confirm(143, 0);
    w.Tick();
    EXPECT_EQ(w.LogOf("SaveSystemData").size(), 1u);
}

struct ModeCase {
    uint32_t mode, result;
    std::vector<uint32_t> messages;
};

// Puts the flow straight into its last step, without an opening. Only a result of 1 counts as
// saved, so in mode 2 a 3 still reports 45. Modes 2 and 6 have their own pairs of messages and the
// other modes listed post none, yet the flow goes idle in tick 1 in all of them.
TEST(SaveFlow, TheExitStepReportsByGameMode) {
    const ModeCase cases[] = {
        {2, 1, {44}}, {2, 0, {45}}, {2, 3, {45}}, {6, 1, {30}}, {6, 0, {31}}, {4, 1, {}}, {0, 1, {}}, {8, 0, {}},
    };
    for (const ModeCase& c : cases) {
        World w;
        w.image.Write<uint32_t>(save_load_screen::kGameModeWord, c.mode);
        w.SetParam(pr::kResult, c.result);
        w.image.Write<uint32_t>(w.step + st::kCurrent, fl::step::kSaveFinish);
        w.Tick();
        EXPECT_EQ(w.Messages(), c.messages) << c.mode << " " << c.result;
        EXPECT_EQ(w.idle_ticks, std::vector<uint32_t>{1}) << c.mode;
    }
}

TEST(SaveFlow, RunsWithTheParametersAtTheTopOfTheWindow) {
    // Repeats the plain path of the first table row, so a difference can only come from where the
    // record lies.
    for (World::Top top : {World::Top::kParams, World::Top::kStep}) {
        World w(top);
        w.Answer(1, 0), w.Answer(9);
        w.Open(fl::fn::kSaveOpen);
        ASSERT_TRUE(w.RunToIdle());
        EXPECT_EQ(w.Codes(), (std::vector<uint32_t>{3, 0, 1, 8, 9}));
        EXPECT_EQ(w.Messages(), std::vector<uint32_t>{44});
    }
}

}  // namespace save_flow_test

// The replay flow (commands 2 to 5): each command's paths as a table of
// scripted answers and presses against the codes opened and the result
// message; the image copied only after the replay's own load succeeded.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow_world.h"
#include "records/save_load_flows.h"
#include "records/saves.h"

namespace replay_flow_test {

using flow_world::Opened;
using flow_world::World;
namespace fl = save_load_flows;
namespace pr = save_load_screen::params;
namespace st = save_load_screen::step;

// The opening selects the command, the setup scripts its answers and presses, and the run must
// then open exactly these codes in this order and end with this one message.
struct Case {
    std::string name;
    uint32_t opening;
    std::function<void(World&)> setup;
    std::vector<uint32_t> codes;
    uint32_t message;
    uint32_t copies;  // SaveImage::Copy calls
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

const std::vector<Case>& Cases() {
    using namespace fl::fn;
    static const std::vector<Case> all = {
        {"TheListIsBuilt", kReplayOpenList, [](World&) {}, {2, 0}, 11, 0},
        {"TheListAfterAResultAsksAgain",
         kReplayOpenList,
         [](World& w) {
             w.slots[0].lists = {4, 3};
             // Row 1 of question 5 opens code 0 again directly, without passing through message 2
             // a second time.
             w.Answer(9), w.Answer(5, 1);
         },
         {2, 0, 9, 5, 0},
         11,
         0},
        {"TheListWithoutADevice",
         kReplayOpenList,
         [](World& w) {
             w.slots[0].device = 0;
             // Row 1 tries again and finds the device still missing, so question 6 returns; row 0
             // then gives up with message 12.
             w.Answer(6, 1), w.Answer(6, 0);
         },
         {2, 6, 6},
         12,
         0},
        {"TheDeviceGoingAwayBeforeTheList",
         kReplayOpenList,
         [](World& w) {
             // Message 2 has run out its 45 ticks by then and code 0 is waiting, so the change is
             // noticed there and question 3 opens.
             w.At(60, [&w] { w.slots[0].state = 1; });
             w.Answer(3, 1), w.Answer(5, 0);
         },
         {2, 0, 3, 5},
         12,
         0},
        {"TheReplayIsLoaded", kReplayOpenLoad, [](World& w) { w.Answer(1, 0), w.Answer(8); }, {1, 7, 8}, 11, 1},
        {"TheLoadDeclinedIsTheOnlyResult14", kReplayOpenLoad, [](World& w) { w.Answer(1, 1); }, {1}, 14, 0},
        {"AFailedLoadOfAGoodReplay",
         kReplayOpenLoad,
         [](World& w) {
             // A find answer of 0 means the replay itself is in order, so the failure is shown as
             // code 9.
             w.slots[0].end_state = 2, w.slots[0].end_result = 4, w.slots[0].find = 0;
             w.Answer(1, 0), w.Answer(9), w.Answer(5, 0);
         },
         {1, 7, 9, 5},
         12,
         0},
        {"AFailedLoadOfADamagedReplay",
         kReplayOpenLoad,
         [](World& w) {
             // Differs from the case above in the find answer alone: 1 turns code 9 into code 11,
             // with the same question and result after it.
             w.slots[0].end_state = 2, w.slots[0].end_result = 4, w.slots[0].find = 1;
             w.Answer(1, 0), w.Answer(11), w.Answer(5, 0);
         },
         {1, 7, 11, 5},
         12,
         0},
        {"ARefusedLoadCopiesNoImage",
         kReplayOpenLoad,
         [](World& w) {
             // A refusal is known at once, so code 7 never opens and the flow goes from question 1
             // straight to code 9.
             w.slots[0].load_taken = false;
             w.Answer(1, 0), w.Answer(9), w.Answer(5, 0);
         },
         {1, 9, 5},
         12,
         0},
        {"AnUnknownResultCopiesNoImage",
         kReplayOpenLoad,
         [](World& w) {
             // An end result of 5 instead of 4 must still be treated as a failure, with the image
             // left uncopied.
             w.slots[0].end_state = 2, w.slots[0].end_result = 5, w.slots[0].find = 0;
             w.Answer(1, 0), w.Answer(9), w.Answer(5, 0);
         },
         {1, 7, 9, 5},
         12,
         0},
        {"TheNotice", kReplayOpenNotice, [](World& w) { w.Answer(10); }, {10}, 12, 0},
        {"TheQuestionYes", kReplayOpenQuestion, [](World& w) { w.Answer(12, 0); }, {12}, 11, 0},
        {"TheQuestionNo", kReplayOpenQuestion, [](World& w) { w.Answer(12, 1); }, {12}, 12, 0},
    };
    return all;
}

class ReplayPaths : public testing::TestWithParam<Case> {};

TEST_P(ReplayPaths, OpensTheCodesAndReportsTheResult) {
    const Case& c = GetParam();
    World w;
    w.SetParam(pr::kReplayIndex, 5);
    // A leftover 2 would end in message 13, which none of the cases expects, so an opening that
    // failed to clear it can't pass unnoticed.
    w.SetParam(pr::kResult, 2);  // the openings clear it
    // The setup comes after the common parameters, so a case may override them, and before the
    // opening, so the script is in place from the first tick.
    c.setup(w);
    w.Open(c.opening);
    ASSERT_TRUE(w.RunToIdle());
    EXPECT_EQ(w.Codes(), c.codes);
    EXPECT_EQ(w.Messages(), std::vector<uint32_t>{c.message});
    EXPECT_EQ(w.answers_left(), 0u);
    EXPECT_EQ(w.LogOf("ImageCopy").size(), c.copies);
    if (c.copies != 0) {
        // Both addresses are compared, so a copy with its two ends swapped fails as well.
        EXPECT_EQ(w.LogOf("ImageCopy")[0],
                  fmt::format("ImageCopy({:08X}, {:08X})", World::kReplayImage, World::kImageBuffer));
    }
    // The index set above must reach the load unchanged. Commands that make no load have no such
    // line, and the loop then has nothing to compare.
    for (const std::string& line : w.LogOf("ReplayLoad at")) EXPECT_EQ(line, "ReplayLoad at 5");
    for (const std::string& line : w.LogOf("BuildList flag")) EXPECT_EQ(line, "BuildList flag 0");
    for (const Opened& o : w.opened()) EXPECT_EQ(o.transition, fl::transition::kOpenReplay);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayPaths, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(ReplayFlow, TheListStartsTheSelectionAfter45TicksWithoutTheConfirm) {
    World w;
    // If the 40 survived the opening, the selection would start about five ticks in and the first
    // check below would find a call.
    w.SetParam(pr::kTicks, 40);  // the list's opening clears it
    w.Open(fl::fn::kReplayOpenList);
    w.Ticks(45);
    EXPECT_TRUE(w.LogOf("Call4").empty());
    // The 46th tick after the opening makes the call, and makes it once.
    w.Tick();
    EXPECT_EQ(w.LogOf("Call4").size(), 1u);
}

TEST(ReplayFlow, TheWaitDoesNothingForOtherCodesNotEvenCount) {
    World w;
    w.image.Write<uint32_t>(w.step + st::kCurrent, fl::step::kReplayWait);
    for (uint32_t code : {1u, 2u, 8u, 12u}) {
        w.SetParam(pr::kMessageCode, code);
        // The count is put back before each code, so a step that counted for one of them would be
        // caught at that code.
        w.SetParam(pr::kTicks, 95);
        w.Tick();
        EXPECT_EQ(w.Param(pr::kTicks), 95u) << code;
        EXPECT_EQ(w.Step(st::kCurrent), fl::step::kReplayWait) << code;
    }
    // One query for each of the four codes: the state is asked before the code is examined, and
    // nothing further follows.
    EXPECT_EQ(w.LogOf("DeviceState").size(), 4u);
    EXPECT_TRUE(w.LogOf("Call32").empty());
}

TEST(ReplayFlow, TheExitStepReportsByResult) {
    // 1, 2 and 3 have messages of their own and the rest fall to 12. The values 4 and 0xFFFFFFFF
    // check that just past the known results, or negative when read as signed, still counts as the
    // rest.
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 11}, {2, 13}, {3, 14}, {0, 12}, {4, 12}, {0xFFFFFFFFu, 12}};
    for (auto [result, message] : cases) {
        // A new world for each row, so the lists checked below hold the output of this one tick.
        World w;
        w.image.Write<uint32_t>(save_load_screen::kGameModeWord, 0);
        w.SetParam(pr::kResult, result);
        // Starting at the exit step leaves the result as set here, since no opening runs to clear
        // it.
        w.image.Write<uint32_t>(w.step + st::kCurrent, fl::step::kReplayFinish);
        w.Tick();
        EXPECT_EQ(w.Messages(), std::vector<uint32_t>{message}) << result;
        EXPECT_EQ(w.idle_ticks, std::vector<uint32_t>{1});
    }
}

}  // namespace replay_flow_test

// The two-player load flow (command 6): the paths for 0, 1 and 2 users as a
// table of scripted answers and presses against the codes opened and both
// players' records after; the loads that were refused copy nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow_world.h"
#include "records/save_load_flows.h"
#include "records/saves.h"

namespace players_flow_test {

using flow_world::Opened;
using flow_world::World;
namespace fl = save_load_flows;
namespace pr = save_load_screen::params;
namespace st = save_load_screen::step;

// Every word of a record holds the same value, and the two players' values differ, so a partial
// copy or a copy from the wrong player shows up at the first wrong word.
constexpr uint32_t kRecord0 = 0x11111111u, kRecord1 = 0x22222222u;  // before the flow
constexpr uint32_t kLoaded0 = 0xA5A50000u, kLoaded1 = 0xA5A50001u;  // a finished load of each player

// The setup scripts the world, the codes are the dialogs expected in their order, and the two
// record values are what every word of each player's record must hold at the end.
struct Case {
    std::string name;
    std::function<void(World&)> setup;
    std::vector<uint32_t> codes;
    uint32_t record0, record1;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// Room 1 is the answer that leads from the wait of code 3 to question 4; the model in
// players_model_test.cpp sends 0 and 2 to message 7 instead.
void Room(World& w) { w.slots[0].room = w.slots[1].room = 1; }

const std::vector<Case>& Cases() {
    static const std::vector<Case> all = {
        {"BothPlayersLoadAndNothingIsCopied",
         [](World& w) {
             Room(w);
             // An answer names the code it belongs to and, for a question, the row chosen. Row 0
             // of question 4 loads, and message 11 then ends that player's turn, so the same pair
             // is needed again for player 1.
             w.Answer(4, 0), w.Answer(11), w.Answer(4, 0), w.Answer(11);
         },
         {1, 3, 4, 10, 11, 1, 3, 4, 10, 11},
         kLoaded0,
         kLoaded1},
        {"OnlyPlayer0HasAUserAndIsCopiedOverPlayer1",
         [](World& w) {
             Room(w);
             // State 0 makes the flow pass over this player, and at the end it marks him as the
             // one to be filled from the other.
             w.slots[1].state = 0;
             w.Answer(4, 0), w.Answer(11);
         },
         {1, 3, 4, 10, 11},
         kLoaded0,
         kLoaded0},
        {"OnlyPlayer1HasAUserAndIsCopiedOverPlayer0",
         [](World& w) {
             Room(w);
             // Player 0 is passed over without a dialog, so the codes are those of player 1's turn
             // alone.
             w.slots[0].state = 0;
             w.Answer(4, 0), w.Answer(11);
         },
         {1, 3, 4, 10, 11},
         kLoaded1,
         kLoaded1},
        {"NeitherPlayerShowsNothingAndCopiesNothing",
         [](World& w) { w.slots[0].state = w.slots[1].state = 0; },
         {},
         kRecord0,
         kRecord1},
        {"NoSaveSkipsThePlayer",
         [](World& w) {
             // Slot 0 keeps its default room, which leads to message 7. Row 0 of question 9 then
             // gives up on player 0, and the codes start again at 1 for player 1. Both have a
             // user, so neither record is copied over the other.
             w.slots[1].room = 1;
             w.Answer(7), w.Answer(9, 0), w.Answer(4, 0), w.Answer(11);
         },
         {1, 3, 7, 9, 1, 3, 4, 10, 11},
         kRecord0,
         kLoaded1},
        {"ADeclinedLoadStillCopiesTheRecordOver",
         [](World& w) {
             Room(w);
             w.slots[1].state = 0;
             // Row 1 of question 4 leads to question 8, whose row 0 ends the turn. The final copy
             // depends on the users and not on a load, so player 1 still receives player 0's old
             // record.
             w.Answer(4, 1), w.Answer(8, 0);
         },
         {1, 3, 4, 8},
         kRecord0,
         kRecord0},
        {"ADamagedSaveShowsItsMessage",
         [](World& w) {
             Room(w);
             w.slots[1].state = 0;
             // The load ends in state 2 instead of 3, and the find answer 8 picks message 13,
             // where 3 or 7 would give 12.
             w.slots[0].end_state = 2, w.slots[0].end_result = 4, w.slots[0].find = 8;
             w.Answer(4, 0), w.Answer(13), w.Answer(8, 0);
         },
         {1, 3, 4, 10, 13, 8},
         kRecord0,
         kRecord0},
        {"RefusedLoadsCopyNothing",
         [](World& w) {
             Room(w);
             w.slots[1].state = 0;
             // Code 10 still opens, because the refusal is reported by message 12 only after that
             // wait.
             w.slots[0].load_taken = false;
             w.Answer(4, 0), w.Answer(12), w.Answer(8, 0);
         },
         {1, 3, 4, 10, 12, 8},
         kRecord0,
         kRecord0},
        {"TheSecondLoadRefusedWhileTheFirstRunsGivesTheFirst",
         [](World& w) {
             Room(w);
             w.slots[1].state = 0;
             // The load is requested once when question 4 opens and again when it is confirmed.
             // The first is still running at the second request, whose refusal must not wipe out
             // the fact that the first was taken.
             w.slots[0].busy_ticks = 150;
             w.Answer(4, 0), w.Answer(11);
         },
         {1, 3, 4, 10, 11},
         kLoaded0,
         kLoaded0},
        {"NoDeviceChosenSelectsAgainThenSkips",
         [](World& w) {
             w.slots[1].state = 0;
             w.slots[0].device = 0;
             // Row 1 of question 2 starts the selection again and meets the same missing device,
             // so the question opens twice before row 0 skips the player.
             w.Answer(2, 1), w.Answer(2, 0);
         },
         {1, 2, 2},
         kRecord0,
         kRecord0},
        {"TheDeviceGoingAwayAsksQuestion5",
         [](World& w) {
             w.slots[1].state = 0;
             // Message 1 moves on by itself after 45 ticks and the wait of code 3 lasts 90 more,
             // so tick 60 falls inside that wait.
             w.At(60, [&w] { w.slots[0].state = 1; });
             w.Answer(5, 1), w.Answer(9, 0);
         },
         {1, 3, 5, 9},
         kRecord0,
         kRecord0},
    };
    return all;
}

class PlayersPaths : public testing::TestWithParam<Case> {};

TEST_P(PlayersPaths, OpensTheCodesAndFillsTheRecords) {
    const Case& c = GetParam();
    World w;
    for (uint32_t k = 0; k < fl::kPlayerRecordBytes; k += 4) {
        w.image.Write<uint32_t>(World::kSecond + k, kRecord0);
        // Player 1's record follows directly after player 0's, with no gap.
        w.image.Write<uint32_t>(World::kSecond + fl::kPlayerRecordBytes + k, kRecord1);
    }
    c.setup(w);
    w.Open(fl::fn::kPlayersOpen);
    ASSERT_TRUE(w.RunToIdle());
    EXPECT_EQ(w.Codes(), c.codes);
    EXPECT_EQ(w.Messages(), std::vector<uint32_t>{31});
    // An answer left over belongs to a dialog that never opened.
    EXPECT_EQ(w.answers_left(), 0u);
    for (const Opened& o : w.opened()) EXPECT_EQ(o.transition, fl::transition::kOpenPlayers);
    for (uint32_t k = 0; k < fl::kPlayerRecordBytes; k += 4) {
        ASSERT_EQ(w.image.Read<uint32_t>(World::kSecond + k), c.record0) << k;
        ASSERT_EQ(w.image.Read<uint32_t>(World::kSecond + fl::kPlayerRecordBytes + k), c.record1) << k;
    }
    // The word after the second record was never filled, so a copy that ran one word too far would
    // leave something other than zero here.
    EXPECT_EQ(w.image.Read<uint32_t>(World::kSecond + 2 * fl::kPlayerRecordBytes), 0u) << "no byte past the records";
}

INSTANTIATE_TEST_SUITE_P(Table, PlayersPaths, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(PlayersFlow, TheOpeningShowsNothingAndStartsAtPlayer0) {
    World w;
    // None of these is the value the opening must leave, so each of the three checks below needs a
    // real write.
    w.SetParam(pr::kPlayer, 1), w.SetParam(pr::kResult, 1), w.SetParam(pr::kAbort, 1);
    w.Open(fl::fn::kPlayersOpen);
    EXPECT_EQ(w.Param(pr::kPlayer), 0u);
    EXPECT_EQ(w.Param(pr::kResult), 0u);
    EXPECT_EQ(w.Param(pr::kAbort), 0u);
    EXPECT_EQ(w.Param(pr::kLayoutShown), fl::layout::kNone);
    EXPECT_EQ(w.Param(pr::kConfirmShown), 1u);
    EXPECT_EQ(w.Step(st::kCurrent), fl::step::kPlayersStart);
    EXPECT_EQ(w.Step(st::kPlaying), fl::transition::kNone);
}

TEST(PlayersFlow, TheStartWaitsForTheOnlineLayerAndTheListReadsEachPlayersPad) {
    World w;
    w.image.Write<uint32_t>(fl::online::kBusyB, 1);
    w.At(10, [&w] { w.image.Write<uint32_t>(fl::online::kBusyB, 0); });
    // 7 is no player of this flow; it must be replaced by 0 once player 0's turn starts.
    w.image.Write<uint32_t>(w.list + fl::kListPlayer, 7);
    w.Open(fl::fn::kPlayersOpen);
    // Nine ticks stop short of the clear at tick 10. Until then the start may not even ask for a
    // device state, which the empty log shows.
    w.Ticks(9);
    EXPECT_TRUE(w.LogOf("DeviceState").empty());
    EXPECT_TRUE(w.opened().empty());
    w.Ticks(2);
    EXPECT_EQ(w.opened(), (std::vector<Opened>{{fl::transition::kOpenPlayers, 1, fl::layout::kMessage}}));
    EXPECT_EQ(w.image.Read<uint32_t>(w.list + fl::kListPlayer), 0u);
    EXPECT_TRUE(w.LogOf("close").empty()) << "nothing was shown, so nothing closes";
}

TEST(PlayersFlow, Player1sTurnUsesHisSlotAndPad) {
    World w(World::Top::kList);
    Room(w);
    w.Answer(4, 0), w.Answer(11), w.Answer(4, 0), w.Answer(11);
    w.Open(fl::fn::kPlayersOpen);
    ASSERT_TRUE(w.RunToIdle());
    EXPECT_EQ(w.image.Read<uint32_t>(w.list + fl::kListPlayer), 1u);
    EXPECT_EQ(w.LogOf("Call4(0)").size(), 1u);
    EXPECT_EQ(w.LogOf("Call4(1)").size(), 1u);
    // Two requests for each player: one when question 4 opens, one when its row 0 is confirmed.
    EXPECT_EQ(w.LogOf("LoadSystemData(0)").size(), 2u);
    EXPECT_EQ(w.LogOf("LoadSystemData(1)").size(), 2u);
    EXPECT_EQ(w.Param(pr::kResult), 1u);
}

TEST(PlayersFlow, TheExitStepPostsMessage31InEveryMode) {
    for (uint32_t mode : {0u, 2u, 5u}) {
        // A fresh world for each mode keeps the message and idle lists from adding up.
        World w;
        w.image.Write<uint32_t>(save_load_screen::kGameModeWord, mode);
        w.image.Write<uint32_t>(w.step + st::kCurrent, fl::step::kPlayersFinish);
        w.Tick();
        EXPECT_EQ(w.Messages(), std::vector<uint32_t>{31}) << mode;
        EXPECT_EQ(w.idle_ticks, std::vector<uint32_t>{1});
    }
}

}  // namespace players_flow_test

// The system load flow (command 1): its paths as a table of scripted slot
// answers and presses against the codes opened and the save data after; the
// copy of the online settings (once per screen, not while the online request
// is pending, a value above 2 kept); the refused or failed load that must
// copy nothing; the damaged save that is never replaced.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow_world.h"
#include "records/save_load_flows.h"
#include "records/saves.h"

namespace load_flow_test {

using flow_world::Opened;
using flow_world::World;
namespace fl = save_load_flows;
namespace pr = save_load_screen::params;
namespace st = save_load_screen::step;
namespace se = save_load_flows::settings;
namespace on = save_load_flows::online;

constexpr uint32_t kBefore = 0x5A5A5A5Au;  // the save data before the flow
// The table test compares every word of the block with one value, so the scripted load has to
// leave this same word throughout. It differs from both kBefore and the zeroes put in the load
// buffer, so a copy from a buffer that no load filled cannot pass for either result.
constexpr uint32_t kLoaded = 0xA5A50000u;  // what a finished load of player 0 leaves

// One path through the flow. The setup runs after the save data and load buffer are filled and
// before the flow opens, so it can script answers and timed changes but sees no tick. The codes
// must match in full and in order, repeats included.
struct Case {
    std::string name;
    std::function<void(World&)> setup;
    std::vector<uint32_t> codes;
    uint32_t data;   // the save data's words after the flow
    uint32_t saves;  // SaveSystemData calls
};

// gtest prints a failing parameter through this operator; without it the struct would show up as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

const std::vector<Case>& Cases() {
    static const std::vector<Case> all = {
        {"LoadsAGoodSave",
         [](World& w) {
             // A room answer of 1 sends the device selection to the load (code 4). Cases that
             // leave it alone are asked code 8, the question that leads to a new save.
             w.slots[0].room = 1;
             w.Answer(6);
         },
         {0, 4, 6},
         kLoaded,
         0},
        {"ADamagedSaveEndsInItsMessageAndIsNeverReplaced",
         [](World& w) {
             // The load ends in state 2 with a nonzero result, so the flow looks the save up
             // again, and a find of 8 picks message 7. The zero at the end of the row is what
             // holds the never-replaced rule: no SaveSystemData call on this path.
             w.slots[0].room = 1, w.slots[0].end_state = 2, w.slots[0].end_result = 4, w.slots[0].find = 8;
             w.Answer(7);
         },
         {0, 4, 7},
         kBefore,
         0},
        {"AFailedLoadOfAMissingSave",
         [](World& w) {
             w.slots[0].room = 1, w.slots[0].end_state = 2, w.slots[0].end_result = 4, w.slots[0].find = 3;
             w.Answer(5);
         },
         {0, 4, 5},
         kBefore,
         0},
        {"ARefusedLoadCopiesNothing",
         [](World& w) {
             // Code 4 is missing from the expected codes because the refusal comes in the same
             // tick that asks for the wait, and the request for message 5 replaces it before it
             // opens.
             w.slots[0].room = 1, w.slots[0].load_taken = false;
             w.Answer(5);
         },
         {0, 5},
         kBefore,
         0},
        {"AnUnknownLoadResultCopiesNothing",
         [](World& w) {
             w.slots[0].room = 1, w.slots[0].end_state = 2, w.slots[0].end_result = 5;
             w.Answer(5);
         },
         {0, 4, 5},
         kBefore,
         0},
        {"NoSaveCreatesOne", [](World& w) { w.Answer(8, 0), w.Answer(11); }, {0, 8, 9, 10, 11}, kBefore, 1},
        {"NoSaveDeclined", [](World& w) { w.Answer(8, 1); }, {0, 8}, kBefore, 0},
        {"ARefusedNewSaveAsksTheFailedQuestion",
         [](World& w) {
             // The attempt is refused but still counts as a call, hence 1 save. Code 10 never
             // opens, for the same reason that a refused load skips code 4: question 16 takes its
             // place within the tick.
             w.slots[0].save_taken = false;
             w.Answer(8, 0), w.Answer(16, 1), w.Answer(14, 0);
         },
         {0, 8, 9, 16, 14},
         kBefore,
         1},
        {"NoRoomForTheNewSave",
         [](World& w) {
             // Room is asked about twice: at the device selection, where 0 leads to question 8,
             // and again under code 9, where 2 leads to question 15. SaveSystemData is never
             // reached, so the save count stays 0.
             w.slots[0].rooms = {0, 2};
             w.Answer(8, 0), w.Answer(15, 1), w.Answer(13, 0);
         },
         {0, 8, 9, 15, 13},
         kBefore,
         0},
        {"TheNewSaveFailsAndTheSelectionRunsAgain",
         [](World& w) {
             // Result 2 leads to question 16. Its first row goes back to code 0 and a new device
             // selection, which finds no save again and asks 8; the second row there ends the
             // flow.
             w.slots[0].end_state = 2, w.slots[0].end_result = 2;
             w.Answer(8, 0), w.Answer(16, 0), w.Answer(8, 1);
         },
         {0, 8, 9, 10, 16, 0, 8},
         kBefore,
         1},
        {"AnUnknownNewSaveResultAsksTheFailedQuestion",
         [](World& w) {
             w.slots[0].end_state = 2, w.slots[0].end_result = 5;
             w.Answer(8, 0), w.Answer(16, 1), w.Answer(14, 0);
         },
         {0, 8, 9, 10, 16, 14},
         kBefore,
         1},
        {"NoUserWaitsForTheOnlineLayerAndAsksAgain",
         [](World& w) {
             // The first row of question 3 goes to the online wait, which finds nothing to wait
             // for and still no user, so question 3 opens a second time. The second row then
             // exits.
             w.slots[0].state = 0;
             w.Answer(3, 0), w.Answer(3, 1);
         },
         {3, 3},
         kBefore,
         0},
        {"NoDeviceChosenEnds", [](World& w) { w.slots[0].device = 0; }, {0}, kBefore, 0},
        {"TheDeviceGoingAwayWhileLoading",
         [](World& w) {
             // The message holds for 45 ticks and the wait step acts only from its 90th, so the
             // state change at tick 100 falls inside the wait. The 200 busy ticks keep the load
             // from finishing before the flow notices.
             w.slots[0].room = 1, w.slots[0].busy_ticks = 200;
             w.At(100, [&w] { w.slots[0].state = 1; });
             w.Answer(1, 1);
         },
         {0, 4, 1},
         kBefore,
         0},
    };
    return all;
}

class LoadPaths : public testing::TestWithParam<Case> {};

// Runs one row to idle and checks codes, messages, save calls and memory. The buffer is zeroed
// first, so copying without a finished load would turn the save data to zeroes instead of leaving
// kBefore.
TEST_P(LoadPaths, OpensTheCodesAndLeavesTheSaveData) {
    const Case& c = GetParam();
    World w;
    for (uint32_t k = 0; k < fl::kSystemSaveBytes; k += 4) w.image.Write<uint32_t>(World::kSaveData + k, kBefore);
    for (uint32_t k = 0; k < fl::kSystemSaveBytes; k += 4) w.image.Write<uint32_t>(World::kLoadBuffer + k, 0);
    c.setup(w);
    w.Open(fl::fn::kLoadOpen);
    ASSERT_TRUE(w.RunToIdle());
    EXPECT_EQ(w.Codes(), c.codes);
    EXPECT_EQ(w.Messages(), std::vector<uint32_t>{47});
    EXPECT_EQ(w.LogOf("SaveSystemData").size(), c.saves);
    // A press left over means the flow ended without asking a question the row expected, even if
    // the codes happen to agree.
    EXPECT_EQ(w.answers_left(), 0u);
    for (const Opened& o : w.opened()) EXPECT_EQ(o.transition, fl::transition::kOpenLoad);
    for (uint32_t k = 0; k < fl::kSystemSaveBytes; k += 4)
        ASSERT_EQ(w.image.Read<uint32_t>(World::kSaveData + k), c.data) << k;
    // The fill above stops at the block's end, so this word still has the image's zero unless the
    // copy ran one word too far.
    EXPECT_EQ(w.image.Read<uint32_t>(World::kSaveData + fl::kSystemSaveBytes), 0u) << "no byte past the block";
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores, or gtest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Table, LoadPaths, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(LoadFlow, TheOpeningsAskWithoutAUserAndShowCheckingWithOne) {
    for (uint32_t state : {0u, 3u}) {
        World w;
        w.slots[0].state = state;
        // Both start nonzero so that a reset can be seen. The abort is cleared on both openings,
        // while the tick count is cleared only for the checking message: the question leaves the 9
        // in place.
        w.SetParam(pr::kAbort, 1), w.SetParam(pr::kTicks, 9);
        w.Open(fl::fn::kLoadOpen);
        EXPECT_EQ(w.Param(pr::kAbort), 0u);
        EXPECT_EQ(w.Param(pr::kConfirmShown), 1u);
        EXPECT_EQ(w.Step(st::kPlaying), fl::transition::kOpenLoad);
        if (state == 0) {
            EXPECT_EQ(w.Param(pr::kMessageCode), 3u);
            EXPECT_EQ(w.Param(pr::kLayoutShown), fl::layout::kQuestion);
            EXPECT_EQ(w.Step(st::kNext), fl::step::kLoadQuestion);
            EXPECT_EQ(w.Param(pr::kTicks), 9u);
            EXPECT_EQ(w.LogOf("QuestionText"), std::vector<std::string>{"QuestionText(102)"});
        } else {
            EXPECT_EQ(w.Param(pr::kMessageCode), 0u);
            EXPECT_EQ(w.Param(pr::kLayoutShown), fl::layout::kMessage);
            EXPECT_EQ(w.Step(st::kNext), fl::step::kLoadMessage);
            EXPECT_EQ(w.Param(pr::kTicks), 0u);
            EXPECT_EQ(w.LogOf("MessageText"), std::vector<std::string>{"MessageText(70)"});
        }
    }
}

// The online layer's settings record R and the map before the copy.
struct Online {
    // Each word drives its own part of the copy: a the flag, b the choice, c the pair of map words
    // 2 and 3, d the pair 1 and 9. For a, c and d just zero or nonzero matters.
    uint32_t a, b, c, d;
};
// The copy reaches the settings in two hops, from a global to the holder and from the holder to
// the record, so both addresses need backing in the image.
constexpr uint32_t kHolder = 0x43000000u, kRecord = 0x43001000u;

// Leaves settings present and no request pending, so a copy can run at once. A test that wants the
// request pending must overwrite the status after this call.
void PutOnline(World& w, Online o) {
    w.image.Write<uint32_t>(on::kHasSettings, 1);
    w.image.Write<uint32_t>(on::kRequestStatus, 0);
    w.image.Write<uint32_t>(on::kSettingsHolder, kHolder);
    w.image.Write<uint32_t>(kHolder + on::kSettingsAt, kRecord);
    w.image.Write<uint32_t>(kRecord + on::kSettingA, o.a);
    w.image.Write<uint32_t>(kRecord + on::kSettingB, o.b);
    w.image.Write<uint32_t>(kRecord + on::kSettingC, o.c);
    w.image.Write<uint32_t>(kRecord + on::kSettingD, o.d);
}

uint32_t MapWord(World& w, uint32_t k) { return w.image.Read<uint32_t>(World::kSaveData + se::kMap + 4 * k); }

struct SettingsCase {
    Online in;
    // Expected words after the copy. The choice is b rotated down by one: 0 gives 2, 1 gives 0, 2
    // gives 1. A zero c puts 13 and 9 in words 2 and 3, a nonzero one swaps them; d does the same
    // with 14 and 7 in words 1 and 9.
    uint32_t flag, choice, w1, w2, w3, w9;
};

TEST(LoadFlow, TheSettingsAreCopiedIntoTheSaveData) {
    const SettingsCase cases[] = {
        {{0, 0, 0, 0}, 1, 2, 14, 13, 9, 7},
        {{1, 1, 1, 1}, 0, 0, 7, 9, 13, 14},
        {{7, 2, 0, 9}, 0, 1, 7, 13, 9, 14},
        {{0, 3, 5, 0}, 1, 0x77u, 14, 9, 13, 7},  // above 2: the word kept
    };
    for (const SettingsCase& c : cases) {
        World w;
        PutOnline(w, c.in);
        w.image.Write<uint32_t>(World::kSaveData + se::kFlag, 0x66u);
        w.image.Write<uint32_t>(World::kSaveData + se::kChoice, 0x77u);
        // Each map word gets its own value, so the check below can tell that the eleven words
        // outside 1, 2, 3 and 9 were neither written nor shifted.
        for (uint32_t k = 0; k < 15; ++k) w.image.Write<uint32_t>(World::kSaveData + se::kMap + 4 * k, 100 + k);
        w.Open(fl::fn::kLoadOpen);
        // Just past the 45 ticks the message holds, enough for the copy and the start of the
        // device selection (Call4), before any load could overwrite the save data.
        w.Ticks(46);
        EXPECT_EQ(w.Param(pr::kSettingsCopied), 1u);
        EXPECT_EQ(w.image.Read<uint32_t>(World::kSaveData + se::kFlag), c.flag) << c.in.a;
        EXPECT_EQ(w.image.Read<uint32_t>(World::kSaveData + se::kChoice), c.choice) << c.in.b;
        EXPECT_EQ(MapWord(w, 1), c.w1);
        EXPECT_EQ(MapWord(w, 2), c.w2);
        EXPECT_EQ(MapWord(w, 3), c.w3);
        EXPECT_EQ(MapWord(w, 9), c.w9);
        for (uint32_t k : {0u, 4u, 5u, 6u, 7u, 8u, 10u, 11u, 12u, 13u, 14u}) EXPECT_EQ(MapWord(w, k), 100 + k) << k;
        EXPECT_EQ(w.LogOf("Call4").size(), 1u);
    }
}

TEST(LoadFlow, ASecondLoadInTheScreensLifetimeDoesNotCopyAgain) {
    World w;
    PutOnline(w, {0, 0, 0, 0});
    w.slots[0].device = 0;  // each load ends at the device selection
    w.Open(fl::fn::kLoadOpen);
    ASSERT_TRUE(w.RunToIdle());
    ASSERT_EQ(w.image.Read<uint32_t>(World::kSaveData + se::kChoice), 2u);
    // A second copy would turn this 1 into choice 0, so the 2 still found at the end shows that
    // the copied mark outlives a reopening.
    w.image.Write<uint32_t>(kRecord + on::kSettingB, 1);
    w.idle_ticks.clear();
    w.Open(fl::fn::kLoadOpen);
    ASSERT_TRUE(w.RunToIdle());
    EXPECT_EQ(w.image.Read<uint32_t>(World::kSaveData + se::kChoice), 2u);
    EXPECT_EQ(w.Messages(), (std::vector<uint32_t>{47, 47}));
}

// With no settings the step still counts as done: the copied mark is set and the selection starts
// on time, so a player without them is not held at the message.
TEST(LoadFlow, WithoutOnlineSettingsNothingIsTouched) {
    World w;
    w.image.Write<uint32_t>(World::kSaveData + se::kChoice, 0x77u);
    w.Open(fl::fn::kLoadOpen);
    w.Ticks(46);
    EXPECT_EQ(w.Param(pr::kSettingsCopied), 1u);
    EXPECT_EQ(w.image.Read<uint32_t>(World::kSaveData + se::kChoice), 0x77u);
    EXPECT_EQ(w.LogOf("Call4").size(), 1u);
}

TEST(LoadFlow, ThePendingOnlineRequestHoldsTheMessagePast45Ticks) {
    World w;
    PutOnline(w, {0, 0, 0, 0});
    w.image.Write<uint32_t>(on::kRequestStatus, on::kPending);
    // The status clears at tick 80 and the copy is expected in that same tick, so scheduled
    // changes must take effect before the flow's step runs.
    w.At(80, [&w] { w.image.Write<uint32_t>(on::kRequestStatus, 0); });
    w.Confirm(20);  // the confirm cannot start it either
    w.Open(fl::fn::kLoadOpen);
    w.Ticks(79);
    EXPECT_TRUE(w.LogOf("Call4").empty());
    EXPECT_EQ(w.Param(pr::kSettingsCopied), 0u);
    w.Tick();
    EXPECT_EQ(w.LogOf("Call4").size(), 1u);
    EXPECT_EQ(w.Param(pr::kSettingsCopied), 1u);
}

TEST(LoadFlow, AFinishedLoadWithRequestsPendingWaits) {
    World w;
    // The load is done but a request is still open. By tick 199 the 45 and 90 tick holds are long
    // over, so just the pending count can be keeping the save data from being copied.
    w.slots[0].room = 1, w.slots[0].pending = 1;
    w.At(200, [&w] { w.slots[0].pending = 0; });
    w.Answer(6);
    w.Open(fl::fn::kLoadOpen);
    w.Ticks(199);
    EXPECT_NE(w.image.Read<uint32_t>(World::kSaveData), kLoaded);
    ASSERT_TRUE(w.RunToIdle());
    EXPECT_EQ(w.image.Read<uint32_t>(World::kSaveData), kLoaded);
}

TEST(LoadFlow, TheExitStepReportsByGameMode) {
    const std::pair<uint32_t, std::vector<uint32_t>> cases[] = {{2, {47}}, {4, {14}}, {6, {}}, {0, {}}};
    for (const auto& [mode, messages] : cases) {
        World w;
        w.image.Write<uint32_t>(save_load_screen::kGameModeWord, mode);
        // Enters the exit step directly, without an opening. One tick must both post the mode's
        // message, if it has one, and return the screen to idle.
        w.image.Write<uint32_t>(w.step + st::kCurrent, fl::step::kLoadFinish);
        w.Tick();
        EXPECT_EQ(w.Messages(), messages) << mode;
        EXPECT_EQ(w.idle_ticks, std::vector<uint32_t>{1});
    }
}

}  // namespace load_flow_test

// The race end menu reached as the running program reaches it: RaceMenus::
// FinishRace (kind 4 with its flag, 5 without) or RaceMenus::FinishSplitScreen
// (kind 6) opens the real menu on the race UI's slot, then each tick the
// results state's update (RaceMenus::UpdateResults) polls the menu's screen
// and its draw (RaceMenus::DrawResults) ticks it, until the player's
// confirmed row answers a result code and the update posts the message the
// code calls for, on that very tick; leaving the results
// (RaceMenus::OnLeaveResults) frees the menu's list. The menu's creation,
// opening, tick, poll and list release run as translated (their stand-ins
// forward to the translations), with the real menu list and switch record
// operations reading player 0's pad; movie 9, the in-race dialog and the
// race's other screens are recording fakes.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "race_end_menu/menu_world.h"
#include "screens_fixture.h"
#include "support/stand_in.h"

// The platform's allocation and release (CMakeLists.txt).
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82295330)

PPC_FUNC(sub_8216D270);  // RaceMenus::FinishRace
PPC_FUNC(sub_8216D328);  // RaceMenus::FinishSplitScreen
PPC_FUNC(sub_8216DD88);  // RaceMenus::UpdateResults
PPC_FUNC(sub_8216C6D8);  // RaceMenus::DrawResults
PPC_FUNC(sub_8216D198);  // RaceMenus::OnLeaveResults
PPC_FUNC(sub_8221B1F0);  // PostRaceMenu::Create

// The menu's functions beneath their stand-ins (screens_stand_ins.cpp).
extern "C" void __real_sub_8221BA68(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_82211D10(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_8221BD20(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_8221A498(PPCContext& __restrict ctx, uint8_t* base);

namespace screens_test {
namespace {
namespace QEL_TEST_UNIT {

namespace em = ::race_end_menu_test;
namespace rm = ::race_end_menu;
namespace ms = ::race_menus::state;

// The messages the results state posts.
constexpr uint32_t kNextStep = 40, kRestore = 42, kRestart = 45, kLeaveRace = 48;
constexpr int kMostTicks = 200;
// The replay list's buffers and entries.
constexpr uint32_t kBuffers = em::kWorld + 0x30000, kEntries = em::kWorld + 0x31000;

enum class Finish { kRace, kVersus, kSplitScreen };

struct RowCase {
    const char* name;
    Finish finish;
    uint32_t mode;                         // the module's mode (1 to 3 the panel, 4 the split HUD)
    std::vector<uint32_t> codes;           // the row set the kind opens
    std::vector<uint32_t> keys;            // pressed on the menu's settled item list, one a tick
    uint32_t result;                       // the menu's answer
    uint32_t message;                      // what the state posts for it
    bool restored;                         // the UI's restored-race bit after it
    uint32_t top;                          // the menu block placed to end at 2^32 (its size), 0 none
    uint32_t device = 2;                   // the device check's answer: 1 into the replay list, 2 declined
};

const RowCase kRows[] = {
    {"NextOnTheTopRowGoesToTheNextStep", Finish::kRace, 1, {0, 1, 5, 7}, {em::kConfirm}, 1, kNextStep, false, 0},
    {"RetryRestoresTheRace", Finish::kRace, 1, {0, 1, 5, 7}, {em::kNext, em::kConfirm}, 2, kRestore, true, 28},
    {"RestartAskedAndAnsweredRestartsTheRace", Finish::kRace, 2, {0, 1, 5, 7}, {em::kNext, em::kNext, em::kConfirm},
     6, kRestart, false, 0},
    // Previous from the top row wraps to the last: code 7 answers 8.
    {"TheLastRowReachedByWrappingGoesToTheNextStep", Finish::kRace, 3, {0, 1, 5, 7}, {em::kPrevious, em::kConfirm},
     8, kNextStep, false, 72},
    {"QuitToTheFrontEndLeavesTheRace", Finish::kVersus, 1, {3, 4, 6, 8}, {em::kConfirm}, 4, kLeaveRace, false, 0},
    {"QuitToTheTrackListLeavesTheRace", Finish::kVersus, 2, {3, 4, 6, 8}, {em::kNext, em::kConfirm}, 5, kLeaveRace,
     false, 24},
    {"QuitToTheGarageLeavesTheRace", Finish::kVersus, 3, {3, 4, 6, 8}, {em::kNext, em::kNext, em::kConfirm}, 7,
     kLeaveRace, false, 0},
    {"TheLastQuitLeavesTheRace", Finish::kVersus, 1, {3, 4, 6, 8}, {em::kPrevious, em::kConfirm}, 9, kLeaveRace,
     false, 0},
    // The replay save row: the device check declined brings the item list
    // back with nothing posted; the next row then goes on.
    {"TheReplaySaveAndBackThenNextGoesToTheNextStep", Finish::kSplitScreen, 4, {2, 0, 6},
     {em::kConfirm, em::kNext, em::kConfirm}, 1, kNextStep, false, 0},
    // Into the replay list (three replays listed), back out to the item
    // list on the row it left, then the next row goes on.
    {"TheReplayListAndBackThenNextGoesToTheNextStep", Finish::kSplitScreen, 4, {2, 0, 6},
     {em::kConfirm, em::kNext, em::kBack, em::kNext, em::kConfirm}, 1, kNextStep, false, 0, 1},
    {"SplitScreenQuitLeavesTheRace", Finish::kSplitScreen, 4, {2, 0, 6}, {em::kNext, em::kNext, em::kConfirm}, 7,
     kLeaveRace, false, 0},
};

struct RunCase {
    RowCase row;
    ConstantSet set;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.row.name; }

uint32_t KindOf(Finish finish) {
    switch (finish) {
        case Finish::kRace: return 4;
        case Finish::kVersus: return 5;
        case Finish::kSplitScreen: return 6;
    }
    return 0;
}

class EndMenuRun : public ::testing::TestWithParam<RunCase> {
protected:
    EndMenuRun() : s(GetParam().set) {
        BuildLookupTableUnderFakes(s.world.image_.base());
        menu.BindMovie();
        menu.BindAllocation();
        menu.BindDialog();
        menu.BindPad();
        menu.Log(rm::callee::kFreeBuffers, [](const PPCContext&) { return em::Event{em::kFreeBuffers}; });
        menu.SetRowGroup(4);
        menu.top_size_ = GetParam().row.top;
        s.world.FakeBody(calls::kPostRaceOpen, "PostRaceMenu::Open",
                         [](PPCContext& c, uint8_t* b) { __real_sub_8221BA68(c, b); });
        s.world.FakeBody(calls::kPostRaceTick, "PostRaceMenu::Tick",
                         [](PPCContext& c, uint8_t* b) { __real_sub_82211D10(c, b); });
        s.world.FakeBody(calls::kPostRaceChoice, "PostRaceMenu::Choice", [this](PPCContext& c, uint8_t* b) {
            __real_sub_8221BD20(c, b);
            answers.push_back(static_cast<uint32_t>(c.r3));
        });
        s.world.FakeBody(calls::kPostRaceFreeList, "PostRaceMenu::FreeList",
                         [](PPCContext& c, uint8_t* b) { __real_sub_8221A498(c, b); });
        s.world.Call(&sub_8221B1F0, {});
        menu.PutSlotIn(kUi);
        const RowCase& row = GetParam().row;
        menu.SetRowSet(KindOf(row.finish), {});
        for (uint32_t k = 0; k < row.codes.size(); ++k)
            menu.SetWord(rm::items::kTable + 16 * KindOf(row.finish) + 4 * k, row.codes[k]);
        // The replay list's buffers, as the save status left them: three
        // entries, the new-replay row and replays 1 and 2.
        menu.SetWord(rm::replays::kBuffers, kBuffers);
        menu.SetWord(kBuffers + rm::replays::kEntries, kEntries);
        menu.SetWord(kBuffers + rm::replays::kCount, 3);
        for (uint32_t k = 0; k < 3; ++k) {
            for (uint32_t w = 0; w < rm::replays::kEntryBytes; w += 4) menu.SetWord(kEntries + 36 * k + w, 0);
            menu.SetWord(kEntries + 36 * k + rm::replays::kId, k);
        }
        s.world.fakes_.Bind(rm::callee::kDeviceState, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        s.SetModule(row.mode);
        s.SetRace(row.finish == Finish::kSplitScreen ? 3 : 2, 0);
        s.SetFinish(1, 1);
        s.world.ClearTrace();
    }

    uint32_t Screen() const { return menu.Record(rm::record::kScreen); }
    bool Settled() const { return menu.Record(rm::record::kStep) == rm::record::kNone; }

    // One tick of the results state: the player's press, the update (the
    // poll), then the draw (the tick). The poll's answer, 0 when it made none.
    uint32_t Tick() {
        menu.pressed_.clear();
        menu.answer_ = Screen() == rm::kDeviceCheck ? GetParam().row.device : 1;
        if (Settled() && (Screen() == rm::kMenu || Screen() == rm::kReplayList) && !keys.empty()) {
            if (Screen() == rm::kReplayList) listed = menu.List(0);
            menu.pressed_.insert(keys.front());
            keys.pop_front();
        }
        answers.clear();
        s.Handle(&sub_8216DD88);
        s.Handle(&sub_8216C6D8);
        EXPECT_EQ(answers.size(), 1u) << "one poll a tick";
        return answers.empty() ? 0 : answers.back();
    }

    ScreensWorld s;
    em::MenuFakes menu{s.world.image_, s.world.fakes_};
    std::vector<uint32_t> answers;
    std::deque<uint32_t> keys;
    uint32_t listed = 0;  // the replay list's count when a key was pressed on it
};

bool Has(const std::vector<em::Event>& events, em::Kind kind) {
    for (const em::Event& e : events)
        if (e.kind == kind) return true;
    return false;
}

TEST_P(EndMenuRun, TheResultsStateActsOnTheRowConfirmedOnTheTickTheMenuAnswers) {
    const RowCase& row = GetParam().row;
    if (row.top != 0) {
        const uint32_t block = row.top == 24 ? menu.Word(rm::statics::kState)
                               : row.top == 28 ? menu.Word(rm::statics::kRecord)
                                               : menu.Word(rm::statics::kList);
        ASSERT_EQ(uint64_t{block} + row.top, 0x100000000ull) << "the block ends at 2^32";
    }

    if (row.finish == Finish::kSplitScreen) s.Run(&sub_8216D328);
    else s.Run(&sub_8216D270, row.finish == Finish::kRace ? 1 : 0);
    const uint32_t slot = menu.Word(rm::statics::kMovieSlot);
    ASSERT_EQ(s.CallsOf("PostRaceMenu::Open"), (std::vector<std::array<uint32_t, 3>>{{slot, KindOf(row.finish), 0}}));
    EXPECT_EQ(menu.State(rm::state::kCount), static_cast<uint32_t>(row.codes.size()));

    // The menu rests on its item list before the player presses anything;
    // nothing is posted meanwhile.
    s.SetState(ms::kResults);
    for (int t = 0; t < kMostTicks && !(Screen() == rm::kMenu && Settled()); ++t) {
        ASSERT_EQ(Tick(), 0u);
        ASSERT_TRUE(s.world.Queued().empty());
    }
    ASSERT_EQ(Screen(), rm::kMenu);

    keys.assign(row.keys.begin(), row.keys.end());
    menu.events_.clear();
    uint32_t answer = 0;
    int tick = 0;
    for (; tick < kMostTicks && answer == 0; ++tick) {
        answer = Tick();
        if (answer == 0) {
            ASSERT_TRUE(s.world.Queued().empty()) << "tick " << tick << " screen " << Screen();
        }
    }
    ASSERT_NE(answer, 0u) << "the menu never answered";
    EXPECT_TRUE(keys.empty()) << "every press was taken";
    EXPECT_EQ(answer, row.result);
    EXPECT_EQ(Screen(), rm::kResult);
    // The message on the tick of the answer, and the restored-race bit.
    EXPECT_EQ(s.world.Queued(), (std::vector<uint32_t>{row.message}));
    EXPECT_EQ(s.Restored(), row.restored);
    const bool replay_row = row.codes[0] == 2 && row.keys[0] == em::kConfirm;
    EXPECT_EQ(Has(menu.events_, em::kDeviceCheck), replay_row);
    EXPECT_EQ(Has(menu.events_, em::kFreeBuffers), replay_row) << "the replay save's way back frees the buffers";
    EXPECT_EQ(listed, row.device == 1 ? 3u : 0u) << "the replay list was up with the three entries";

    // Leaving the results frees the menu's list.
    menu.freed_.clear();
    s.Handle(&sub_8216D198);
    EXPECT_EQ(s.CallsOf("PostRaceMenu::FreeList").size(), 1u);
    EXPECT_FALSE(menu.freed_.empty()) << "the list's item words released";
    EXPECT_EQ(s.world.Read<uint32_t>(kUi + ui::kResultsLeft), 1u);
}

std::vector<RunCase> Cases() {
    std::vector<RunCase> cases;
    for (const RowCase& row : kRows)
        for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) cases.push_back({row, set});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, EndMenuRun, ::testing::ValuesIn(Cases()), [](const auto& info) {
    return std::string(info.param.row.name) + (info.param.set == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
});

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screens_test

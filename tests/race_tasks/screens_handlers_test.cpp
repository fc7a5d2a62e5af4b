// The race menus' end-of-race handlers: OnFinish's choice of end screen,
// the countdown stopped first, state 21's screens and its move to 22, the
// post-race choices and the messages they post, the draws and the leaving of
// the results; their rows through the title's pump, render-only passes, and
// the handlers' return while the module holds no in-race UI.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screens_fixture.h"

// Entry points under test, called directly with r3 = the module and r4 = the mode's message
// record. sub_8216E5B0 ends the race, sub_8216E668 does so while the countdown is showing,
// sub_8216DFD0 is state 21's update and sub_8216DD88 is state 22's.
PPC_FUNC(sub_8216E5B0);
PPC_FUNC(sub_8216E668);
PPC_FUNC(sub_8216DFD0);
PPC_FUNC(sub_8216D6D0);
PPC_FUNC(sub_8216DD88);
PPC_FUNC(sub_8216C6D8);
PPC_FUNC(sub_8216D198);

namespace screens_test {
namespace {
namespace QEL_TEST_UNIT {

using Call3 = std::array<uint32_t, 3>;
using Names = std::vector<std::string>;

// The world with the four finishing operations recorded.
class Handlers : public ScreensWorld {
public:
    // These four fakes are given no body, so the tests see which finishing operation a handler
    // picked and with which registers, while nothing of the operation itself happens.
    Handlers() {
        world.FakeBody(calls::kFinishRace, "RaceMenus::FinishRace");
        world.FakeBody(calls::kFinishSplitScreen, "RaceMenus::FinishSplitScreen");
        world.FakeBody(calls::kFinishStage, "RaceMenus::FinishStage");
        world.FakeBody(calls::kFinishDay, "RaceMenus::FinishDay");
        // A nonzero filler, so that reading 0 back after a handler proves the handler stored it.
        world.Write<uint32_t>(kUi + ui::kResultsLeft, 0xCDCDCDCDu);
    }
    // The calls made, leaving out RaceMenus::IsFirstDay.
    Names Made() const {
        // The first-day question is dropped so that a case lists only HUD, screen and finishing
        // calls. The order of the remaining calls is kept, and the tests compare it exactly.
        Names names;
        for (const std::string& name : CallNames())
            if (name != "RaceMenus::IsFirstDay") names.push_back(name);
        return names;
    }
};

// One row: the module's mode, the race data and the first-day answer going in, the exact call list
// coming out. race_flag is compared only when FinishRace was called, so its 0 in other rows
// carries no expectation.
struct FinishCase {
    const char* name;
    uint32_t mode;
    uint32_t game_kind;
    bool first_day;
    Names calls;
    uint32_t race_flag;  // FinishRace's r4
    int32_t race_origin = -1;  // the race data's origin when it differs from the module's mode
};

class OnFinish : public ::testing::TestWithParam<FinishCase> {
protected:
    // GoogleTest builds a new fixture for each parameter, so every row starts with a fresh world,
    // trace and message queue.
    Handlers h;
};

TEST_P(OnFinish, TheModeChoosesTheEndScreenAndTheResultsAreNotLeft) {
    const FinishCase& c = GetParam();
    h.SetModule(c.mode);
    // A negative race_origin means the race data agrees with the module. Only a row that sets it
    // makes the two differ.
    h.SetRace(c.race_origin < 0 ? c.mode : static_cast<uint32_t>(c.race_origin), c.game_kind);
    h.first_day = c.first_day;
    h.Handle(&sub_8216E5B0);
    EXPECT_EQ(h.Made(), c.calls);
    // The guard keeps index 0 valid for rows in which FinishRace is not expected.
    if (!h.CallsOf("RaceMenus::FinishRace").empty()) {
        EXPECT_EQ(h.CallsOf("RaceMenus::FinishRace")[0][1], c.race_flag);
    }
    // Whichever operation was chosen must receive the module itself in r3.
    for (const std::string& name : h.Made()) EXPECT_EQ(h.CallsOf(name)[0][0], h.Module()) << name;
    // Checked for every row, including those that open nothing: the word is cleared whatever the
    // mode.
    EXPECT_EQ(h.world.Read<uint32_t>(kUi + ui::kResultsLeft), 0u);
}

// Mode 1 splits three ways: game kind 2 gives FinishDay, the same on the first day gives no call,
// and game kind 0 gives FinishRace with r4 = 1. Mode 2 passes r4 = 0. In the last row the module
// holds 2 and the race data 4; FinishRace rather than FinishSplitScreen shows that the module's
// word decides.
INSTANTIATE_TEST_SUITE_P(
    Modes, OnFinish,
    ::testing::Values(FinishCase{"ADayOfTheCareerOpensTheDayReport", 1, 2, false, {"RaceMenus::FinishDay"}, 0},
                      FinishCase{"TheFirstDayOpensNothing", 1, 2, true, {}, 0},
                      FinishCase{"ModeOneWithoutAGameKindFinishesTheRaceFlagged", 1, 0, false, {"RaceMenus::FinishRace"}, 1},
                      FinishCase{"ModeTwoFinishesTheRaceUnflagged", 2, 3, false, {"RaceMenus::FinishRace"}, 0},
                      FinishCase{"ModeFourFinishesTheSplitScreen", 4, 0, false, {"RaceMenus::FinishSplitScreen"}, 0},
                      FinishCase{"ModeSixFinishesTheStage", 6, 0, false, {"RaceMenus::FinishStage"}, 0},
                      FinishCase{"ModeZeroOpensNothing", 0, 0, false, {}, 0},
                      FinishCase{"ModeThreeOpensNothing", 3, 1, false, {}, 0},
                      FinishCase{"ModeFiveOpensNothing", 5, 0, false, {}, 0},
                      FinishCase{"ModeNineOpensNothing", 9, 0, false, {}, 0},
                      FinishCase{"TheModulesModeChoosesOverTheRaceDatas", 2, 0, false, {"RaceMenus::FinishRace"}, 0, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A stopped value of 0 means that no stop is expected and its r3 is not checked.
struct CountdownCase {
    const char* name;
    uint32_t mode;
    Names calls;
    uint32_t stopped;  // r3 of the stop
};

class OnFinishInCountdown : public ::testing::TestWithParam<CountdownCase> {
protected:
    Handlers h;
};

TEST_P(OnFinishInCountdown, TheCountdownStopsBeforeTheRaceFinishes) {
    const CountdownCase& c = GetParam();
    h.SetModule(c.mode);
    // Game kind 0 throughout, so mode 1 takes the FinishRace path and not the day report's.
    h.SetRace(c.mode, 0);
    h.Handle(&sub_8216E668);
    // The comparison is ordered, which is what pins the stop ahead of the finishing operation.
    EXPECT_EQ(h.Made(), c.calls);
    if (!c.calls.empty() && c.stopped != 0) {
        // The stop is the first call, and its r3 is an address inside the UI object: the panel or
        // the split HUD at its offset from kUi.
        EXPECT_EQ(h.CallsOf(c.calls[0])[0][0], c.stopped);
    }
    EXPECT_EQ(h.world.Read<uint32_t>(kUi + ui::kResultsLeft), 0u);
}

// Mode 4 alone stops the split HUD. Mode 3 stops the panel although no finishing operation
// follows, and mode 5 makes no call, yet both must still clear the results word.
INSTANTIATE_TEST_SUITE_P(
    Modes, OnFinishInCountdown,
    ::testing::Values(
        CountdownCase{"ModeOneStopsThePanel", 1, {"HudPanel::StopAnimation", "RaceMenus::FinishRace"}, kUi + ui::kPanel},
        CountdownCase{"ModeTwoStopsThePanel", 2, {"HudPanel::StopAnimation", "RaceMenus::FinishRace"}, kUi + ui::kPanel},
        CountdownCase{"ModeThreeStopsThePanelOnly", 3, {"HudPanel::StopAnimation"}, kUi + ui::kPanel},
        CountdownCase{"ModeFourStopsTheSplitHud", 4, {"RaceHud::StopCountdown", "RaceMenus::FinishSplitScreen"},
                      kUi + ui::kSplitHud},
        CountdownCase{"ModeSixStopsThePanel", 6, {"HudPanel::StopAnimation", "RaceMenus::FinishStage"}, kUi + ui::kPanel},
        CountdownCase{"ModeFiveStopsNothing", 5, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// State 21's update: the HUD, the screen's update, then 48 on the first day
// or state 22 once done (or restored).
struct FinishedCase {
    const char* name;
    uint32_t mode;       // the module's and the race data's
    uint32_t game_kind;
    bool first_day;
    bool restored;
    uint32_t done;       // the screen update's answer
    Names calls;
    uint32_t state;
    std::vector<uint32_t> posted;
    int32_t race_origin = -1;  // the race data's origin when it differs from the module's mode
};

class UpdateFinished : public ::testing::TestWithParam<FinishedCase> {
protected:
    Handlers h;
};

TEST_P(UpdateFinished, TheScreenIsUpdatedUntilItIsDone) {
    const FinishedCase& c = GetParam();
    h.SetModule(c.mode);
    h.SetRace(c.race_origin < 0 ? c.mode : static_cast<uint32_t>(c.race_origin), c.game_kind);
    h.first_day = c.first_day;
    h.SetRestored(c.restored);
    // All three screen updates get the same answer, so a row's call list, not its answer, shows
    // which screen was asked.
    for (uint32_t screen : {calls::kDayReportUpdate, calls::kRaceResultUpdate, calls::kMovie8Update})
        h.answers[screen] = c.done;
    // Starting from 21 lets a row that expects 21 mean that the handler left the state alone.
    h.SetState(21);
    h.Handle(&sub_8216DFD0);
    EXPECT_EQ(h.Made(), c.calls);
    EXPECT_EQ(h.State(), c.state);
    EXPECT_EQ(h.world.Queued(), c.posted);
}

const Names kPanelUpdate = {"HudPanel::UpdateSpeed", "HudPanel::SyncRacerAnimation"};
// The list is taken by value, so appending to it leaves the shared kPanelUpdate unchanged.
Names With(Names first, const std::string& last) {
    first.push_back(last);
    return first;
}

// An answer of 5 moves on just as 1 does, so done means nonzero. A restored race still updates its
// screen once, then goes to 22 despite the answer 0. The first day comes before both: no screen
// update, message 48 and state 21 kept, even when restored. In the last row module 4 selects the
// split HUD's readout, while race data origin 1 with game kind 2 selects the day report.
INSTANTIATE_TEST_SUITE_P(
    Screens, UpdateFinished,
    ::testing::Values(
        FinishedCase{"TheDayReportNotDoneStays", 1, 2, false, false, 0, With(kPanelUpdate, "DayReport::Update"), 21, {}},
        FinishedCase{"TheDayReportDoneMovesOn", 1, 2, false, false, 1, With(kPanelUpdate, "DayReport::Update"), 22, {}},
        FinishedCase{"TheFirstDayPostsLeaveOnEveryUpdate", 1, 2, true, false, 1, kPanelUpdate, 21, {48}},
        FinishedCase{"TheFirstDayPostsLeaveEvenWhenRestored", 1, 2, true, true, 0, kPanelUpdate, 21, {48}},
        FinishedCase{"ARaceResultDoneMovesOn", 1, 0, false, false, 5, With(kPanelUpdate, "RaceResult::Update"), 22, {}},
        FinishedCase{"AModeTwoResultNotDoneStays", 2, 0, false, false, 0, With(kPanelUpdate, "RaceResult::Update"), 21, {}},
        FinishedCase{"ARestoredRaceMovesOnAtOnce", 2, 0, false, true, 0, With(kPanelUpdate, "RaceResult::Update"), 22, {}},
        FinishedCase{"TheSplitScreenMovieDoneMovesOn", 4, 0, false, false, 1,
                     {"RaceHud::UpdateSpeedReadout", "RaceResultsScreen::UpdateMovie8"}, 22, {}},
        FinishedCase{"TheStageMovieNotDoneStays", 6, 0, false, false, 0,
                     With(kPanelUpdate, "RaceResultsScreen::UpdateMovie8"), 21, {}},
        FinishedCase{"ModeThreeHasNoScreenAndStays", 3, 0, false, false, 1, kPanelUpdate, 21, {}},
        FinishedCase{"ModeFiveRestoredMovesOn", 5, 0, false, true, 0, {}, 22, {}},
        FinishedCase{"TheModuleChoosesTheHudAndTheRaceDataTheScreen", 4, 2, false, false, 1,
                     {"RaceHud::UpdateSpeedReadout", "DayReport::Update"}, 22, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateFinishedScreens, EachScreenIsTheUisOwn) {
    Handlers h;
    h.SetModule(1);
    h.SetRace(1, 2);
    h.Handle(&sub_8216DFD0);
    // The whole recorded triple is compared here; the later checks look only at the object passed
    // in r3.
    EXPECT_EQ(h.CallsOf("HudPanel::UpdateSpeed"), (std::vector<Call3>{{kUi + ui::kPanel, 0, 0}}));
    EXPECT_EQ(h.CallsOf("DayReport::Update")[0][0], kDayReport);
    // Emptying the trace makes the calls read next belong to the next pass alone.
    h.world.ClearTrace();
    // Only the race data changes; the module stays at mode 1. That is enough to switch from the
    // day report to the race result.
    h.SetRace(2, 0);
    h.Handle(&sub_8216DFD0);
    EXPECT_EQ(h.CallsOf("RaceResult::Update")[0][0], kRaceResult);
    h.world.ClearTrace();
    h.SetModule(4);
    h.SetRace(4, 0);
    h.Handle(&sub_8216DFD0);
    EXPECT_EQ(h.CallsOf("RaceHud::UpdateSpeedReadout")[0][0], kUi + ui::kSplitHud);
    EXPECT_EQ(h.CallsOf("RaceResultsScreen::UpdateMovie8")[0][0], kMovie8Result);
}

// State 22's update in modes 1 to 4: the post-race menu's choice.
struct ChoiceCase {
    const char* name;
    int32_t choice;
    bool restored_before;
    std::vector<uint32_t> posted;
    bool restored_after;
};

class PostRaceChoice : public ::testing::TestWithParam<ChoiceCase> {
protected:
    Handlers h;
};

TEST_P(PostRaceChoice, TheChoicePostsItsMessageAndSetsTheRestoredBit) {
    const ChoiceCase& c = GetParam();
    // One world serves all four modes, so the restored bit is set again on each turn, because the
    // handler may have changed it.
    for (uint32_t mode : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(mode);
        h.SetModule(mode);
        h.SetRestored(c.restored_before);
        // A choice of -1 reaches the handler as 0xFFFFFFFF in r3.
        h.answers[calls::kPostRaceChoice] = static_cast<uint32_t>(c.choice);
        h.Handle(&sub_8216DD88);
        EXPECT_EQ(h.world.Queued(), c.posted);
        EXPECT_EQ(h.Restored(), c.restored_after);
        // The trace grows across the modes, so the last entry is the one from this turn.
        EXPECT_EQ(h.CallsOf("PostRaceMenu::Choice").back()[0], kPostRaceMenu);
        h.world.Pump();  // empties the queue (no rows)
    }
}

// Every choice that posts 40, 45 or 48 clears the restored bit, and 2, which posts 42, sets it.
// Choice 3 and values outside 1 to 9 post nothing and leave the bit as it was.
INSTANTIATE_TEST_SUITE_P(
    Choices, PostRaceChoice,
    ::testing::Values(ChoiceCase{"OneAsksForTheNextStep", 1, true, {40}, false},
                      ChoiceCase{"EightAsksForTheNextStep", 8, true, {40}, false},
                      ChoiceCase{"TwoRestoresTheSavedRace", 2, false, {42}, true},
                      ChoiceCase{"ThreeDoesNothing", 3, true, {}, true},
                      ChoiceCase{"SixRestarts", 6, true, {45}, false},
                      ChoiceCase{"FourLeaves", 4, true, {48}, false},
                      ChoiceCase{"FiveLeaves", 5, true, {48}, false},
                      ChoiceCase{"SevenLeaves", 7, true, {48}, false},
                      ChoiceCase{"NineLeaves", 9, true, {48}, false},
                      ChoiceCase{"NoChoiceYetDoesNothing", 0, true, {}, true},
                      ChoiceCase{"ANegativeChoiceDoesNothing", -1, false, {}, false},
                      ChoiceCase{"TenDoesNothing", 10, true, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// State 22's update in mode 6: the record's stage status, then the stage
// results' choice.
struct StageChoiceCase {
    const char* name;
    uint32_t status;
    int32_t choice;
    std::vector<uint32_t> posted;
    bool restored_after;  // the bit starts set for 40, 45, 48 and clear for 42
    bool asks;
};

class StageChoice : public ::testing::TestWithParam<StageChoiceCase> {
protected:
    Handlers h;
};

TEST_P(StageChoice, TheStageStatusAndTheStageResultsChoose) {
    const StageChoiceCase& c = GetParam();
    h.SetModule(6);
    // The bit starts opposite to what choice 2 must leave, so finding it set afterwards proves a
    // write. Rows that post nothing start with it set too, and must keep it.
    const bool before = !(c.posted == std::vector<uint32_t>{42});
    h.SetRestored(before);
    h.RecordWord(rec::kStageStatus, c.status);
    h.answers[calls::kStageResultsChoice] = static_cast<uint32_t>(c.choice);
    h.Handle(&sub_8216DD88);
    EXPECT_EQ(h.world.Queued(), c.posted);
    EXPECT_EQ(h.Restored(), c.restored_after);
    EXPECT_EQ(!h.CallsOf("RaceResultsScreen::Choice").empty(), c.asks);
    // Mode 6 must take its choice from the stage results and never ask the post-race menu.
    EXPECT_TRUE(h.CallsOf("PostRaceMenu::Choice").empty());
}

// Statuses 0 and 2 post 40 without asking; their scripted choice of 1 would have given 45, so the
// status alone decided. Statuses 1 and 3 ask, and 4 does neither. The numbering is not the
// post-race menu's: here 1 restarts and 3 leaves, while there 1 posts 40 and 3 does nothing.
INSTANTIATE_TEST_SUITE_P(
    Statuses, StageChoice,
    ::testing::Values(StageChoiceCase{"StatusZeroAsksForTheNextStepKeepingTheBit", 0, 1, {40}, true, false},
                      StageChoiceCase{"StatusTwoAsksForTheNextStepKeepingTheBit", 2, 1, {40}, true, false},
                      StageChoiceCase{"ChoiceOneRestarts", 1, 1, {45}, false, true},
                      StageChoiceCase{"ChoiceTwoRestoresTheSavedRace", 3, 2, {42}, true, true},
                      StageChoiceCase{"ChoiceThreeLeaves", 3, 3, {48}, false, true},
                      StageChoiceCase{"NoChoiceYetDoesNothing", 1, 0, {}, true, true},
                      StageChoiceCase{"ChoiceFourDoesNothing", 3, 4, {}, true, true},
                      StageChoiceCase{"StatusFourDoesNothing", 4, 1, {}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A stage race that ended without a racer record reads its status as 0: the
// next step is asked for, and guest 0 onward is never read as the record.
TEST(StageChoiceWithoutARecord, AsksForTheNextStepAndLeavesGuestZero) {
    Handlers h;
    h.world.SetRaceFlags(0x80);
    // With a count of 0 there is no last record. The world filled guest 0 onward with 0xA5 bytes,
    // so a status read there would be 0xA5A5A5A5 and not the 0 that leads to message 40.
    h.SetRecords(0);
    h.SetModule(6);
    h.SetRestored(true);
    // Choice 2 would post 42 if the stage results were asked, which would show up in the queue.
    h.answers[calls::kStageResultsChoice] = 2;
    h.Handle(&sub_8216DD88);
    EXPECT_EQ(h.world.Queued(), (std::vector<uint32_t>{40}));
    EXPECT_TRUE(h.CallsOf("RaceResultsScreen::Choice").empty());
    // The posted message covers reads of the low page; this loop covers writes, over the full size
    // of a record.
    for (uint32_t offset = 0; offset < rec::kSize; ++offset)
        ASSERT_EQ(h.world.Read<uint8_t>(offset), kPageZeroByte) << offset;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screens_test

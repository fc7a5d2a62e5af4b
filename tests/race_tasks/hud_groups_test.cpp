// The HUD handlers' group tables as data: for each handler (reached through
// its row of the race menus table), each group of set-up origins and the
// restored-race bit, the HUD operations it calls, in order, with their
// objects and arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hud_fixture.h"

namespace hud_test {
namespace {
namespace QEL_TEST_UNIT {

// One expected call: the fake's name, r3 and (kAny: not checked) r4.
constexpr uint32_t kAny = 0xFFFFFFFFu;
// Two-value initialisers leave r4 at kAny, so the call's second argument goes unchecked. A row
// that needs r4 checked must give it explicitly, even when it is 0. The value 0xFFFFFFFF itself
// can't be expected, because it means "not checked".
struct Expected {
    std::string name;
    uint32_t r3;
    uint32_t r4 = kAny;
};

// One delivery: the test puts the world in `state`, sends `message` once and compares what was
// called. `origin` and `restored` choose the group within the handler.
struct GroupCase {
    // Becomes the last part of the gtest test name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* name;
    uint32_t state;
    uint32_t message;
    uint32_t origin;
    bool restored;
    // The complete call list, not a subset. An empty list requires that no HUD operation was
    // recorded at all.
    std::vector<Expected> calls;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes. It has to
// stay in the namespace of GroupCase, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const GroupCase& c) { return os << c.name; }

// This constant and the ones below must stay above the table. They hold std::string, so they are
// built at run time in definition order, and the table copies them.
const Expected Movie18{"RaceMenus::UpdateMovie18", kUi + 12};
const Expected Movie22{"RaceHud::UpdateMovie22", kGauges};
// Fixes r3 to the panel. OnPanel("HudPanel::Draw", 1) therefore checks both the object and the
// argument, while OnPanel("HudPanel::SetUp") checks the object only.
Expected OnPanel(const char* name, uint32_t r4 = kAny) { return {name, kPanel, r4}; }
Expected OnSplit(const char* name, uint32_t r4 = kAny) { return {name, kSplit, r4}; }
const Expected Tick{"PauseMenu::Tick", kUi};
// In the paused draws the split HUD's rows expect this call where the panel's and the gauges' rows
// expect Tick.
const Expected List2{"RaceMenus::UpdateList2", kSubMenu};

// Message 0 is the update and 1 the draw. Where the rows split by origin, 1, 2, 3 and 6 use the
// panel, 4 the split HUD and 5 the gauges, while 0 and the remaining values are edge cases. The
// restored bit can redirect a group: state 7, message 1, origin 2 expects three panel calls when
// live, but just Movie22 when restored. The paused countdown differs, as a restored panel race
// draws nothing there and a restored split race draws the same as a live one.
const GroupCase kGroupCases[] = {
    // Pre-race (state 2).
    {"PreRaceUpdateOnThePanel", 2, 0, 3, false,
     {OnPanel("HudPanel::UpdateSpeed", 0), OnPanel("HudPanel::SetUp"), OnPanel("HudPanel::SyncRacerAnimation"),
      OnPanel("HudPanel::SyncProgressWord")}},
    {"PreRaceUpdateOnTheSplitHud", 2, 0, 4, false, {OnSplit("RaceHud::UpdateSpeedReadout")}},
    {"PreRaceUpdateDoesNothingForOriginZero", 2, 0, 0, false, {}},
    {"PreRaceUpdateDoesNothingForTheGauges", 2, 0, 5, false, {}},
    {"PreRaceDrawOfOriginZeroIsMovie18", 2, 1, 0, false, {Movie18}},
    {"PreRaceDrawOnThePanel", 2, 1, 6, false,
     {OnPanel("HudPanel::UpdateWithPicture"), OnPanel("HudPanel::UpdateWithSound"),
      OnPanel("HudPanel::UpdatePictureMovie")}},
    {"PreRaceDrawOnTheSplitHudAdvancesMovie15", 2, 1, 4, false, {OnSplit("RaceHud::UpdateMovie15", 0)}},
    // Overlay (state 3) and its entry and exit.
    {"OverlayShownOnThePanelForEveryOrigin", 2, 5, 9, false, {OnPanel("HudPanel::PlayNamedLoop2")}},
    {"OverlayShownByMessage6", 2, 6, 4, false, {OnPanel("HudPanel::PlayNamedLoop2")}},
    {"OverlayHiddenOnThePanel", 3, 7, 0, false, {OnPanel("HudPanel::StopNamed2")}},
    {"OverlayUpdateOnThePanel", 3, 0, 1, false,
     {OnPanel("HudPanel::UpdateSpeed", 0), OnPanel("HudPanel::SetUp"), OnPanel("HudPanel::SyncRacerAnimation")}},
    {"OverlayUpdateOnTheSplitHud", 3, 0, 4, false, {OnSplit("RaceHud::UpdateSpeedReadout")}},
    {"OverlayDrawOnThePanel", 3, 1, 2, false,
     {OnPanel("HudPanel::UpdateMovie"), OnPanel("HudPanel::UpdateWithPicture"), OnPanel("HudPanel::UpdateWithSound")}},
    {"OverlayDrawOfOriginZeroIsMovie18", 3, 1, 0, false, {Movie18}},
    {"OverlayDrawOnTheSplitHud", 3, 1, 4, false, {OnSplit("RaceHud::UpdateMovie15", 0)}},
    // Panel loop (state 6) in every origin.
    {"PanelLoopShownFromPreRace", 2, 19, 4, false, {OnPanel("HudPanel::PlayNamedLoop")}},
    {"PanelLoopShownWhileWaitingForTheStart", 4, 19, 0, false, {OnPanel("HudPanel::PlayNamedLoop")}},
    {"PanelLoopUpdateForAnOtherOrigin", 6, 0, 7, false, {OnPanel("HudPanel::UpdateSpeed", 0), OnPanel("HudPanel::SetUp")}},
    {"PanelLoopDrawForTheSplitOrigin", 6, 1, 4, false,
     {OnPanel("HudPanel::UpdateWithPicture"), OnPanel("HudPanel::UpdateMovie620")}},
    {"PanelLoopHidden", 6, 7, 5, false, {OnPanel("HudPanel::StopNamed")}},
    {"PanelLoopFromTheCountdownStopsThePanelCountdown", 5, 19, 1, false,
     {OnPanel("HudPanel::PlayNamedLoop"), OnPanel("HudPanel::StopAnimation")}},
    {"PanelLoopFromTheCountdownStopsTheSplitCountdown", 5, 19, 4, false,
     {OnPanel("HudPanel::PlayNamedLoop"), OnSplit("RaceHud::StopCountdown")}},
    {"PanelLoopFromTheCountdownOfOriginZeroStopsNothing", 5, 19, 0, false, {OnPanel("HudPanel::PlayNamedLoop")}},
    {"PanelLoopFromTheCountdownOfTheGaugesStopsNothing", 5, 19, 5, false, {OnPanel("HudPanel::PlayNamedLoop")}},
    // Countdown update (state 5).
    {"CountdownUpdateOnThePanel", 5, 0, 1, false,
     {OnPanel("HudPanel::UpdateSpeed", 1), OnPanel("HudPanel::SyncRacerAnimation"), OnPanel("HudPanel::UpdateByMode"),
      OnPanel("HudPanel::SetUp")}},
    {"CountdownUpdateOnTheSplitHud", 5, 0, 4, false,
     {OnSplit("RaceHud::UpdateSpeedReadout"), OnSplit("RaceHud::UpdateTimers")}},
    {"CountdownUpdateOfOriginZeroCallsNothing", 5, 0, 0, false, {}},
    {"CountdownUpdateOfTheGaugesCallsNothing", 5, 0, 5, false, {}},
    // Countdown draw (state 5).
    {"CountdownDrawOnThePanel", 5, 1, 3, false,
     {OnPanel("HudPanel::UpdateWithPicture"), OnPanel("HudPanel::Draw", 0), OnPanel("HudPanel::UpdateCountdown"),
      OnPanel("HudPanel::UpdateWithSound")}},
    {"CountdownDrawOnTheSplitHud", 5, 1, 4, false,
     {OnSplit("RaceHud::UpdateMovie15", 0), OnSplit("RaceHud::UpdateCountdown", 0)}},
    {"CountdownDrawOfTheGauges", 5, 1, 5, false, {Movie22}},
    {"CountdownDrawOfOriginZero", 5, 1, 0, false, {Movie18}},
    {"CountdownDrawOfAnOtherOrigin", 5, 1, 8, false, {}},
    // Racing (state 7).
    {"RaceUpdateOnThePanel", 7, 0, 6, false,
     {OnPanel("HudPanel::UpdateSpeed", 1), OnPanel("HudPanel::SetUp"), OnPanel("HudPanel::SyncRacerAnimation"),
      OnPanel("HudPanel::UpdateByMode")}},
    {"RaceUpdateOnTheSplitHud", 7, 0, 4, false,
     {OnSplit("RaceHud::UpdateSpeedReadout"), OnSplit("RaceHud::UpdateTimers")}},
    {"RaceUpdateOfARestoredPanelRaceIsTheGauges", 7, 0, 1, true, {{"RaceHud::UpdateMovie22Gauges", kGauges}}},
    {"RaceUpdateOfARestoredSplitRaceIsTheGauges", 7, 0, 4, true, {{"RaceHud::UpdateMovie22Gauges", kGauges}}},
    {"RaceUpdateOfTheGauges", 7, 0, 5, false, {{"RaceHud::UpdateMovie22Gauges", kGauges}}},
    {"RaceUpdateOfOriginZero", 7, 0, 0, true, {}},
    {"RaceDrawOnThePanel", 7, 1, 2, false,
     {OnPanel("HudPanel::UpdateWithPicture"), OnPanel("HudPanel::UpdateWithSound"), OnPanel("HudPanel::Draw", 0)}},
    {"RaceDrawOfARestoredPanelRace", 7, 1, 2, true, {Movie22}},
    {"RaceDrawOnTheSplitHud", 7, 1, 4, false, {OnSplit("RaceHud::UpdateMovie15", 0)}},
    {"RaceDrawOfARestoredSplitRace", 7, 1, 4, true, {Movie22}},
    {"RaceDrawOfTheGauges", 7, 1, 5, false, {Movie22}},
    {"RaceDrawOfOriginZero", 7, 1, 0, false, {Movie18}},
    // Gauges view (states 7 and 8).
    {"GaugesToggledInARestoredPanelRace", 7, 58, 3, true, {{"RaceHud::ToggleGaugesView", kGauges}}},
    {"GaugesNotToggledInALivePanelRace", 7, 58, 3, false, {}},
    {"GaugesToggledInARestoredSplitRace", 8, 58, 4, true, {{"RaceHud::ToggleGaugesView", kGauges}}},
    {"GaugesAlwaysToggledForTheGaugesOrigin", 8, 58, 5, false, {{"RaceHud::ToggleGaugesView", kGauges}}},
    {"GaugesToggledInARestoredStageRace", 7, 58, 6, true, {{"RaceHud::ToggleGaugesView", kGauges}}},
    {"GaugesNotToggledInALiveStageRace", 8, 58, 6, false, {}},
    {"GaugesNeverToggledForOriginZero", 7, 58, 0, true, {}},
    {"GaugesNeverToggledForAnOtherOrigin", 7, 58, 7, true, {}},
    {"GaugesViewDrawsMovie22ForEveryOrigin", 8, 1, 0, false, {Movie22}},
    // Paused draws (states 9, 10, 11).
    {"PausedPreRaceDrawOnThePanel", 9, 1, 1, false,
     {OnPanel("HudPanel::UpdateWithPicture"), OnPanel("HudPanel::UpdateSecondMovie"), Tick}},
    {"PausedPreRaceDrawOfARestoredPanelRace", 9, 1, 1, true, {Tick, Movie22}},
    {"PausedPreRaceDrawOnTheSplitHud", 9, 1, 4, false, {OnSplit("RaceHud::UpdateMovie15", 1), List2}},
    {"PausedPreRaceDrawOfARestoredSplitRace", 9, 1, 4, true, {List2, Movie22}},
    {"PausedPreRaceDrawOfTheGauges", 9, 1, 5, false, {Tick, Movie22}},
    {"PausedPreRaceDrawOfOriginZero", 9, 1, 0, false, {Movie18}},
    {"PausedRaceDrawOnThePanel", 10, 1, 6, false,
     {OnPanel("HudPanel::UpdateWithPicture"), OnPanel("HudPanel::Draw", 1), OnPanel("HudPanel::UpdateSecondMovie"),
      Tick}},
    {"PausedRaceDrawOfARestoredPanelRace", 10, 1, 6, true, {Tick, Movie22}},
    {"PausedRaceDrawOnTheSplitHud", 10, 1, 4, false, {OnSplit("RaceHud::UpdateMovie15", 1), List2}},
    {"PausedRaceDrawOfARestoredSplitRace", 10, 1, 4, true, {List2, Movie22}},
    {"PausedRaceDrawOfTheGauges", 10, 1, 5, false, {Tick, Movie22}},
    {"PausedRaceDrawOfOriginZero", 10, 1, 0, false, {Movie18}},
    {"PausedCountdownDrawOnThePanelHoldsTheCountdown", 11, 1, 3, false,
     {OnPanel("HudPanel::UpdateWithPicture"), OnPanel("HudPanel::Draw", 1), OnPanel("HudPanel::HoldCountdownMovie"),
      OnPanel("HudPanel::UpdateSecondMovie"), Tick}},
    {"PausedCountdownDrawOfARestoredPanelRaceDrawsNothing", 11, 1, 3, true, {}},
    {"PausedCountdownDrawOnTheSplitHudHoldsTheCountdown", 11, 1, 4, false,
     {OnSplit("RaceHud::UpdateMovie15", 1), OnSplit("RaceHud::UpdateCountdown", 1), List2}},
    {"PausedCountdownDrawOfARestoredSplitRaceIsTheSame", 11, 1, 4, true,
     {OnSplit("RaceHud::UpdateMovie15", 1), OnSplit("RaceHud::UpdateCountdown", 1), List2}},
    {"PausedCountdownDrawOfTheGaugesDrawsNothing", 11, 1, 5, false, {}},
    {"PausedCountdownDrawOfOriginZero", 11, 1, 0, false, {Movie18}},
    {"PausedDrawOfAnOtherOriginDrawsNothing", 10, 1, 0xFFFFFFFFu, false, {}},
};

// Holds no state of its own. Each case builds a fresh HudWorld in the test body, so rows can be
// added, removed or reordered without affecting each other.
class HudGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(HudGroups, TheHandlerCallsItsGroupsOperationsInOrder) {
    const GroupCase& c = GetParam();
    HudWorld hud({.origin = c.origin, .restored = c.restored});
    // The state is set directly instead of being reached through earlier messages, so the recorded
    // calls come from a single delivery.
    hud.SetState(c.state);
    hud.Send(c.message);

    // Names are compared first, as one ordered list. This catches missing, extra and swapped calls
    // before any argument is looked at.
    std::vector<std::string> expected_names;
    for (const Expected& e : c.calls) expected_names.push_back(e.name);
    ASSERT_EQ(hud.Calls(), expected_names);
    // Names already checked in this row. Their count tells which recorded call of a repeated name
    // to look at: for A, B, A the loop reads call 0 of A, call 0 of B, then call 1 of A.
    std::vector<std::string> seen;
    for (const Expected& e : c.calls) {
        const auto calls = hud.CallsOf(e.name);
        const size_t k = std::count(seen.begin(), seen.end(), e.name);
        seen.push_back(e.name);
        // Has to be an ASSERT: it leaves the test before calls[k] could read past the end.
        ASSERT_LT(k, calls.size());
        // Index 0 of a recorded call is r3, the object, and index 1 is r4.
        EXPECT_EQ(calls[k][0], e.r3) << e.name;
        if (e.r4 != kAny) {
            EXPECT_EQ(calls[k][1], e.r4) << e.name;
        }
    }
    // The UI's countdown words are the HUD operations' only: no handler of
    // these states writes the UI.
    EXPECT_EQ(hud.ui_word(::race_menus::ui::kPanelCountdownAddress), kStaleWord);
    // Both words are read back against the filler value, so a handler that stored anything else in
    // either one fails here even when its call list matched.
    EXPECT_EQ(hud.ui_word(::race_menus::ui::kSplitCountdownAddress), kStaleWord);
}

// The generator uses the row's name in place of an index, giving names such as
// Hud/HudGroups.TheHandlerCallsItsGroupsOperationsInOrder/RaceDrawOfTheGauges. Filters then keep
// working when rows move.
INSTANTIATE_TEST_SUITE_P(Hud, HudGroups, ::testing::ValuesIn(kGroupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The racing update's gauges report: message 20 is posted (and delivered in
// the same pump, after the update) only when the gauges' update ran and
// answered non-zero.
struct ReportCase {
    const char* name;
    uint32_t origin;
    bool restored;
    // What the gauges' update answers if the handler calls it. A non-zero value alone posts
    // nothing, as the live panel row shows.
    uint32_t gauges_report;
    // Every message id delivered, in order, starting with the 0 the test itself sends.
    std::vector<uint32_t> delivered;
};

std::ostream& operator<<(std::ostream& os, const ReportCase& c) { return os << c.name; }

// Each route to the gauges (origin 5, a restored panel race, a restored split race) appears with
// and without a report. 0x80000000 is negative as a signed word, so a "greater than zero" check in
// the handler would fail that row. The last row sets the report to 1 but expects only {0}, because
// a live panel race runs the panel's update instead.
const ReportCase kReportCases[] = {
    {"TheGaugesReportPostsMessage20", 5, false, 1, {0, 20}},
    {"ARestoredPanelRacesReportPostsMessage20", 1, true, 1, {0, 20}},
    {"ARestoredSplitRacesReportPostsMessage20", 4, true, 1, {0, 20}},
    {"AnyNonZeroReportCounts", 5, false, 0x80000000u, {0, 20}},
    {"TheGaugesSilencePostsNothing", 5, false, 0, {0}},
    {"ARestoredPanelRacesSilencePostsNothing", 1, true, 0, {0}},
    {"ARestoredSplitRacesSilencePostsNothing", 4, true, 0, {0}},
    {"ALivePanelRaceNeverAsksTheGauges", 1, false, 1, {0}},
};

class RaceUpdateReport : public ::testing::TestWithParam<ReportCase> {};

// Looks at the delivered messages instead of the calls, since the report shows up as a second
// delivery.
TEST_P(RaceUpdateReport, PostsMessage20OnlyWhenTheGaugesReport) {
    const ReportCase& c = GetParam();
    HudWorld hud({.origin = c.origin, .restored = c.restored});
    // Must be set before Send, because the update reads the answer during that delivery.
    hud.gauges_report = c.gauges_report;
    hud.SetState(7);
    hud.Send(0);
    // Compares the whole list, so a second message 20 or any other follow-up message fails as
    // well.
    EXPECT_EQ(hud.world.DeliveredIds(), c.delivered);
    // Neither the update nor the delivery of message 20 may move the race out of state 7.
    EXPECT_EQ(hud.State(), 7u);
}

// Can reuse the prefix Hud because the fixture name keeps these tests apart from the group tables'
// tests.
INSTANTIATE_TEST_SUITE_P(Hud, RaceUpdateReport, ::testing::ValuesIn(kReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace hud_test

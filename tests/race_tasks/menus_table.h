// The race menus module's handler table as the tests expect it, row by row in
// registration order: the state and message of the key (a = b = 0), the
// handler the row binds (kNone: the empty delegate) and the next state (0:
// keep). Written out from the module's state machine on its own, so that a
// row the builder gets wrong shows.
#pragma once

#include <cstdint>

#include "support/module_rows.h"

namespace menus_test {

// A row with this value still moves the state and still has its delegate invoked; the tests expect
// the empty delegate class in its entry instead of a function address.
inline constexpr uint32_t kNone = test_support::kNoHandler;
// Since 0 means keep, no row can name state 0 as its target. The module leaves state 0 with the
// first row and the table never leads back to it.
inline constexpr uint32_t kKeep = test_support::kKeepState;
using Row = test_support::ModuleRow;

// The order is part of what is tested, so do not sort the rows: state 6 stands before 5, and 9
// before 8. A pair of state and message must appear once only. Several rows may share a handler
// and differ in where they lead: on message 29, 0x8216C658 goes from 9 to 2, from 10 to 7 and from
// 11 to 5, each pause returning to the state it was opened from. State 25 is the target of the
// last row and has no rows of its own, which is why it ignores everything.
inline constexpr Row kTable[] = {
    {0, 0, 0x8216CA28u, "OnCreate", 1},
    {1, 0, 0x82106540u, "Nothing", 0},
    {1, 4, 0x8216D450u, "OnBindHud", 2},
    {2, 0, 0x8216C210u, "UpdatePreRace", 0},
    {2, 1, 0x8216C2A0u, "DrawPreRace", 0},
    {2, 17, kNone, "Empty", 4},
    {2, 43, kNone, "Empty", 4},
    {2, 5, 0x8216C510u, "OnShowOverlay", 3},
    {2, 6, 0x8216C510u, "OnShowOverlay", 3},
    {2, 29, 0x8216D600u, "OnPausePreRace", 9},
    {2, 30, 0x8216C648u, "OnSetSubMenuFlag", 0},
    {2, 49, kNone, "Empty", 24},
    {2, 19, 0x8216C470u, "OnShowPanelLoop", 6},
    {3, 0, 0x8216C530u, "UpdateOverlay", 0},
    {3, 1, 0x8216C5B8u, "DrawOverlay", 0},
    {3, 7, 0x8216C520u, "OnHideOverlay", 2},
    {4, 26, 0x8216CC60u, "OnStartCountdown", 5},
    {4, 19, 0x8216C470u, "OnShowPanelLoop", 6},
    {6, 0, 0x8216C4C0u, "UpdatePanelLoop", 0},
    {6, 1, 0x8216C480u, "DrawPanelLoop", 0},
    {6, 7, 0x8216C500u, "OnHidePanelLoop", 2},
    {5, 0, 0x8216CB98u, "UpdateCountdown", 0},
    {5, 1, 0x8216C330u, "DrawCountdown", 0},
    {5, 29, 0x8216DA40u, "OnPauseRace", 11},
    {5, 30, 0x8216C648u, "OnSetSubMenuFlag", 0},
    {5, 38, 0x8216E668u, "OnFinishInCountdown", 21},
    {5, 19, 0x8216C3E8u, "OnCountdownPanelLoop", 6},
    {7, 0, 0x8216D918u, "UpdateRace", 0},
    {7, 1, 0x8216CE00u, "DrawRace", 0},
    {7, 29, 0x8216DA40u, "OnPauseRace", 10},
    {7, 30, 0x8216C648u, "OnSetSubMenuFlag", 0},
    {7, 58, 0x8216CEB8u, "OnToggleGauges", 8},
    {7, 38, 0x8216E5B0u, "OnFinish", 21},
    {7, 42, kNone, "Empty", 4},
    {7, 24, kNone, "Empty", 4},
    {9, 0, 0x8216DB70u, "UpdatePause", 0},
    {9, 1, 0x8216CF08u, "DrawPausePreRace", 0},
    {9, 29, 0x8216C658u, "OnClosePause", 2},
    {9, 49, 0x8216C658u, "OnClosePause", 24},
    {9, 44, kNone, "Empty", 23},
    {8, 1, 0x8216C460u, "DrawGauges", 0},
    {8, 58, 0x8216CEB8u, "OnToggleGauges", 7},
    {10, 0, 0x8216DB70u, "UpdatePause", 0},
    {10, 1, 0x8216CFE0u, "DrawPauseRace", 0},
    {10, 29, 0x8216C658u, "OnClosePause", 7},
    {10, 44, kNone, "Empty", 23},
    {10, 49, 0x8216C658u, "OnClosePause", 24},
    {11, 0, 0x8216DB70u, "UpdatePause", 0},
    {11, 1, 0x8216D0C8u, "DrawPauseCountdown", 0},
    {11, 29, 0x8216C658u, "OnClosePause", 5},
    {11, 49, 0x8216C658u, "OnClosePause", 24},
    {11, 44, kNone, "Empty", 23},
    {21, 0, 0x8216DFD0u, "UpdateFinished", 0},
    {21, 1, 0x8216D6D0u, "DrawFinished", 0},
    {21, 49, 0x8216D198u, "OnLeaveResults", 24},
    {22, 0, 0x8216DD88u, "UpdateResults", 0},
    {22, 1, 0x8216C6D8u, "DrawResults", 0},
    {22, 7, 0x8216D198u, "OnLeaveResults", 2},
    {22, 17, 0x8216D198u, "OnLeaveResults", 4},
    {22, 43, 0x8216D198u, "OnLeaveResults", 4},
    {22, 44, 0x8216D198u, "OnLeaveResults", 23},
    {22, 49, 0x8216D198u, "OnLeaveResults", 24},
    {23, 0, 0x8215E140u, "SetOverlaysStateOne", 0},
    {24, 0, 0x82106540u, "Nothing", 0},
    {24, 50, 0x8216C208u, "OnDestroy", 25},
};
// Taken from the array, now 65 rows. Adding a row raises both the entry count the registration
// test demands and the number of single-row tests.
inline constexpr uint32_t kTableSize = sizeof(kTable) / sizeof(kTable[0]);

}  // namespace menus_test

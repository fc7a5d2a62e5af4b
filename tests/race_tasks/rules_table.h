// The race rules module's handler table as the tests expect it, row by row in
// registration order: the state and message of the key (a = b = 0), the
// handler the row binds (kNone: the empty delegate) and the next state (0:
// keep). Written out from the module's state machine on its own, so that a
// row the builder gets wrong shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/module_rows.h"

namespace rules_test {

// Marks a row that only changes state. It is compared with row.handler to choose which delegate
// shape to expect, and such a row must run no handler when its message arrives.
inline constexpr uint32_t kNone = test_support::kNoHandler;
// Because 0 means keep, no row can send the module to state 0. With {3, 4, OnDispatch, 0} the
// module is still in 3 when the handler runs, so a 17 the handler posts matches {3, 17} and leads
// to 16.
inline constexpr uint32_t kKeep = test_support::kKeepState;
using Row = test_support::ModuleRow;

// Order matters, since entry i is compared with row i. Message 0 is the update; states 3, 24 and
// 25 have no row for it. A start runs 1 -0-> 3 -17-> 16 -14-> 10 -15-> 11 -16-> 12 -27-> 21 -26->
// 22 -28-> 23, or goes from 16 to 21 directly on 27. Leaving runs through 36 on 49 to 37, and on
// 50 to 35, which has no rows. State 32's only row keeps the state, so its handler has to write
// the next one itself.
inline constexpr Row kTable[] = {
    {1, 0, 0x82164DC0u, "Begin", 3},
    {3, 4, 0x82168AA8u, "OnDispatch", 0},
    {3, 17, 0x821654F8u, "OnSetUpStage", 16},
    {3, 5, 0x82163398u, "OnFadeInFree", 5},
    {3, 42, 0x82163348u, "OnResetPhase", 19},
    {3, 46, 0x821633F0u, "OnFadeInAttract", 34},
    {34, 0, 0x82169030u, "UpdateAttract", 0},
    {34, 48, kNone, "Empty", 36},
    {5, 0, 0x82168B80u, "UpdateFreeStart", 0},
    {5, 7, kNone, "Empty", 7},
    {7, 0, 0x82169290u, "UpdateRoam", 0},
    {7, 29, kNone, "Empty", 24},
    {7, 17, 0x821654F8u, "OnSetUpStage", 16},
    {7, 8, 0x821633C8u, "OnFadeOutToEnd", 8},
    {7, 19, 0x82164740u, "OnClearRaceFlags", 20},
    {8, 0, 0x82168F50u, "UpdateAwaitFadeEnd", 0},
    {8, 49, kNone, "Empty", 37},
    {24, 29, kNone, "Empty", 7},
    {24, 48, 0x82162310u, "OnFadeOut", 36},
    {36, 0, 0x82168F50u, "UpdateAwaitFadeEnd", 0},
    {36, 49, kNone, "Empty", 37},
    {16, 0, 0x82166B40u, "UpdateStageLoad", 0},
    {16, 14, 0x821632C8u, "OnFadeOutToStart", 10},
    {16, 27, 0x821643B0u, "OnStartAi", 21},
    {16, 19, 0x82164740u, "OnClearRaceFlags", 20},
    {20, 0, 0x82168620u, "UpdateReset", 0},
    {20, 7, kNone, "Empty", 7},
    {20, 48, 0x82162310u, "OnFadeOut", 36},
    {10, 0, 0x82166E50u, "UpdateStartPlacing", 0},
    {10, 15, 0x82163328u, "OnShowTransition", 11},
    {11, 0, 0x82166F98u, "UpdateStartSequence", 0},
    {11, 16, 0x82163328u, "OnShowTransition", 12},
    {12, 0, 0x821672F0u, "UpdateStartLoad", 0},
    {12, 27, 0x821643B0u, "OnStartAi", 21},
    {21, 0, 0x821692C8u, "UpdateLineUp", 0},
    {21, 26, 0x821643E0u, "OnProgressReset", 22},
    {21, 19, 0x82164740u, "OnClearRaceFlags", 20},
    {22, 0, 0x821674A0u, "UpdateCountdown", 0},
    {22, 28, 0x82164458u, "OnProgressStart", 23},
    {22, 19, 0x82164740u, "OnClearRaceFlags", 20},
    {23, 0, 0x82167610u, "UpdateProgress", 0},
    {23, 34, 0x821644D8u, "OnRaceEnd", 26},
    {23, 24, 0x82164700u, "OnFadeOutToRetry", 13},
    {23, 29, kNone, "Empty", 25},
    {23, 58, kNone, "Empty", 25},
    {25, 29, kNone, "Empty", 23},
    {25, 58, kNone, "Empty", 23},
    {25, 20, 0x82163378u, "OnDecline", 27},
    {25, 21, 0x82163388u, "OnAccept", 27},
    {25, 48, 0x82162310u, "OnFadeOut", 36},
    {25, 45, 0x82162310u, "OnFadeOut", 32},
    {27, 0, 0x82168500u, "UpdatePostResult", 0},
    {27, 36, 0x82163348u, "OnResetPhase", 28},
    {27, 34, 0x821644D8u, "OnRaceEnd", 26},
    {27, 48, 0x82162310u, "OnFadeOut", 36},
    {13, 0, 0x82167D88u, "UpdateRetryPlacing", 0},
    {13, 22, 0x82163358u, "OnResetPhaseShowTransition", 14},
    {14, 0, 0x82168018u, "UpdateRetrySequence", 0},
    {14, 25, 0x82163358u, "OnResetPhaseShowTransition", 15},
    {15, 0, 0x821683A8u, "UpdateRetryLoad", 0},
    {15, 17, 0x821654F8u, "OnSetUpStage", 16},
    {26, 0, 0x82167970u, "UpdateResultChoice", 0},
    {26, 42, 0x821647B0u, "OnFadeOutToRestore", 18},
    {26, 36, 0x82163348u, "OnResetPhase", 28},
    {26, 38, 0x82163358u, "OnResetPhaseShowTransition", 30},
    {28, 0, 0x82167A40u, "UpdateRestoreFade", 0},
    {28, 37, 0x82163358u, "OnResetPhaseShowTransition", 29},
    {29, 0, 0x82167BE0u, "UpdateReturnLoad", 0},
    {29, 38, 0x82163348u, "OnResetPhase", 30},
    {30, 0, 0x82106540u, "Nothing", 0},
    {30, 40, 0x82168FB8u, "OnNextStep", 0},
    {30, 42, 0x821647B0u, "OnFadeOutToRestore", 18},
    {30, 7, kNone, "Empty", 7},
    {30, 41, 0x82162310u, "OnFadeOut", 31},
    {30, 48, 0x82162310u, "OnFadeOut", 36},
    {30, 45, 0x82162310u, "OnFadeOut", 32},
    {31, 0, 0x82168C80u, "UpdateNextStagePlacing", 0},
    {31, 17, 0x821654F8u, "OnSetUpStage", 16},
    {18, 0, 0x82168708u, "UpdateRestoreAfterFade", 0},
    {18, 43, 0x82164820u, "OnEnterStage", 17},
    {19, 0, 0x82168858u, "UpdateRestore", 0},
    {19, 43, 0x82164820u, "OnEnterStage", 17},
    {17, 0, 0x82168910u, "UpdateStageEntry", 0},
    {17, 26, 0x821643E0u, "OnProgressReset", 22},
    {32, 0, 0x821665F0u, "UpdateAwaitOpaque", 0},
    {37, 0, 0x82106540u, "Nothing", 0},
    {37, 50, 0x82163920u, "OnFreeProgress", 35},
};
inline constexpr size_t kTableSize = sizeof(kTable) / sizeof(kTable[0]);
// The size follows the array, so a lost row would merely shorten the loops that use it. The
// assertion turns that into a build error, and 87 is also the count the registration must report.
static_assert(kTableSize == 87);

// The row for (state, message), or nullptr.
inline const Row* FindRow(uint32_t state, uint32_t message) {
    // The first match wins, which is enough because no (state, message) pair occurs twice in the
    // table. The pointer refers to static storage and stays valid.
    for (const Row& row : kTable)
        if (row.state == state && row.message == message) return &row;
    // Null means the pair must change nothing: FindRow(23, 48) is null because leaving is ignored
    // while racing, and FindRow(24, 58) because only 29 ends that pause.
    return nullptr;
}

}  // namespace rules_test

// The race rules module as its registration builds it: the module record
// (a MessageHandlers table of 200 entries, its count and state, then the
// handlers' shared words, race_progress.h), the functions the registration
// and the fade-out handler call, and the handlers its table binds. All words
// are big-endian guest words; module offsets are from the module's first
// byte (+107,168 of the RaceMode).
#pragma once

#include <cstdint>

#include "records/message_tables.h"
#include "records/race_progress.h"
#include "records/race_tasks.h"

namespace race_rules {

namespace module {
inline constexpr uint32_t kEntries = 0;  // 200 handler entries of 48 bytes
inline constexpr uint32_t kEntryCount = ::game_core::message_handlers::kCount;  // 87 after registration
inline constexpr uint32_t kState = ::game_core::message_handlers::kState;       // 1 after registration
inline constexpr uint32_t kProgress = ::race_rules_module::kProgress;  // the RaceProgress record
inline constexpr uint32_t kSize = 9644;
inline constexpr uint32_t kRegisteredEntries = 87;
inline constexpr uint32_t kInitialState = 1;
static_assert(kEntryCount == 9600 && kState == 9604 && kProgress == 9624);
}  // namespace module

namespace fn {
inline constexpr uint32_t kRegister = ::race_tasks::fn::kRaceRulesRegister;  // (r3 module)
inline constexpr uint32_t kOnFadeOut = 0x82162310u;       // (r3 module, r4 messages): fade slot 0 to black
inline constexpr uint32_t kProgressCreate = 0x821698B0u;  // RaceProgress::Create(): stores the record's address
inline constexpr uint32_t kProgressReset = 0x821648E0u;   // RaceProgress::Reset(r3 record)
inline constexpr uint32_t kSetToColor = 0x8209D0C8u;      // OverlayQuads::SetToColor(r3 length, r4-r6 colour, r7 slot)
}  // namespace fn

// The overlay slot every race rules fade uses.
inline constexpr uint32_t kFadeSlot = 0;

// The handlers the table binds (member functions of the module).
namespace handler {
inline constexpr uint32_t kBegin = 0x82164DC0u;
inline constexpr uint32_t kOnDispatch = 0x82168AA8u;
inline constexpr uint32_t kOnSetUpStage = 0x821654F8u;
inline constexpr uint32_t kOnFadeInFree = 0x82163398u;
inline constexpr uint32_t kOnResetPhase = 0x82163348u;
inline constexpr uint32_t kOnFadeInAttract = 0x821633F0u;
inline constexpr uint32_t kUpdateAttract = 0x82169030u;
inline constexpr uint32_t kUpdateFreeStart = 0x82168B80u;
inline constexpr uint32_t kUpdateRoam = 0x82169290u;
inline constexpr uint32_t kOnFadeOutToEnd = 0x821633C8u;
inline constexpr uint32_t kOnClearRaceFlags = 0x82164740u;
inline constexpr uint32_t kUpdateAwaitFadeEnd = 0x82168F50u;
inline constexpr uint32_t kOnFadeOut = fn::kOnFadeOut;
inline constexpr uint32_t kUpdateStageLoad = 0x82166B40u;
inline constexpr uint32_t kOnFadeOutToStart = 0x821632C8u;
inline constexpr uint32_t kOnStartAi = 0x821643B0u;
inline constexpr uint32_t kUpdateReset = 0x82168620u;
inline constexpr uint32_t kUpdateStartPlacing = 0x82166E50u;
inline constexpr uint32_t kOnShowTransition = 0x82163328u;
inline constexpr uint32_t kUpdateStartSequence = 0x82166F98u;
inline constexpr uint32_t kUpdateStartLoad = 0x821672F0u;
inline constexpr uint32_t kUpdateLineUp = 0x821692C8u;
inline constexpr uint32_t kOnProgressReset = 0x821643E0u;
inline constexpr uint32_t kUpdateCountdown = 0x821674A0u;
inline constexpr uint32_t kOnProgressStart = 0x82164458u;
inline constexpr uint32_t kUpdateProgress = 0x82167610u;
inline constexpr uint32_t kOnRaceEnd = 0x821644D8u;
inline constexpr uint32_t kOnFadeOutToRetry = 0x82164700u;
inline constexpr uint32_t kOnDecline = 0x82163378u;
inline constexpr uint32_t kOnAccept = 0x82163388u;
inline constexpr uint32_t kUpdatePostResult = 0x82168500u;
inline constexpr uint32_t kUpdateRetryPlacing = 0x82167D88u;
inline constexpr uint32_t kOnResetPhaseShowTransition = 0x82163358u;
inline constexpr uint32_t kUpdateRetrySequence = 0x82168018u;
inline constexpr uint32_t kUpdateRetryLoad = 0x821683A8u;
inline constexpr uint32_t kUpdateResultChoice = 0x82167970u;
inline constexpr uint32_t kOnFadeOutToRestore = 0x821647B0u;
inline constexpr uint32_t kUpdateRestoreFade = 0x82167A40u;
inline constexpr uint32_t kUpdateReturnLoad = 0x82167BE0u;
inline constexpr uint32_t kNothing = ::race_tasks::fn::kNothing;  // the empty member function
inline constexpr uint32_t kOnNextStep = 0x82168FB8u;
inline constexpr uint32_t kUpdateNextStagePlacing = 0x82168C80u;
inline constexpr uint32_t kUpdateRestoreAfterFade = 0x82168708u;
inline constexpr uint32_t kOnEnterStage = 0x82164820u;
inline constexpr uint32_t kUpdateRestore = 0x82168858u;
inline constexpr uint32_t kUpdateStageEntry = 0x82168910u;
inline constexpr uint32_t kUpdateAwaitOpaque = 0x821665F0u;
inline constexpr uint32_t kOnFreeProgress = 0x82163920u;
}  // namespace handler

}  // namespace race_rules

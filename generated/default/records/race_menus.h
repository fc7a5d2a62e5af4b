// The race menus module as its registration builds it: the module record
// (a MessageHandlers table of 200 entries, its count and state, then the
// module's own words), the handlers its table binds, the functions its
// creation, binding and release call, and the words of the in-race UI object
// (RaceUi) that the module and its handlers read. All words are big-endian
// guest words; module offsets are from the module's first byte (+128,664 of
// the RaceMode).
#pragma once

#include <cstdint>

#include "records/message_tables.h"
#include "records/race_tasks.h"

namespace race_menus {

namespace module {
inline constexpr uint32_t kEntries = 0;  // 200 handler entries of 48 bytes
inline constexpr uint32_t kEntryCount = ::game_core::message_handlers::kCount;  // 65 after registration
inline constexpr uint32_t kState = ::game_core::message_handlers::kState;       // 0 after registration
inline constexpr uint32_t kUi = 9608;          // guest pointer to the RaceUi, copied from kUiPointer at creation
inline constexpr uint32_t kSetupOrigin = 9612;  // s32: race_data::kSetupOrigin, copied at creation
inline constexpr uint32_t kSubMenuFlag = 9616;  // 1 after message 30 in states 2, 5, 7; cleared by binding and pause close
inline constexpr uint32_t kSize = 9620;
inline constexpr uint32_t kRegisteredEntries = 65;
inline constexpr uint32_t kInitialState = 0;
static_assert(kEntryCount == 9600 && kState == 9604);
}  // namespace module

// The module's states (its state word).
namespace state {
inline constexpr uint32_t kCreated = 0;
inline constexpr uint32_t kIdle = 1;
inline constexpr uint32_t kPreRace = 2;
inline constexpr uint32_t kOverlay = 3;
inline constexpr uint32_t kAwaitStart = 4;
inline constexpr uint32_t kCountdown = 5;
inline constexpr uint32_t kPanelLoop = 6;
inline constexpr uint32_t kRacing = 7;
inline constexpr uint32_t kGauges = 8;
inline constexpr uint32_t kPausedPreRace = 9;
inline constexpr uint32_t kPausedRacing = 10;
inline constexpr uint32_t kPausedCountdown = 11;
inline constexpr uint32_t kFinished = 21;
inline constexpr uint32_t kResults = 22;
inline constexpr uint32_t kRestartPending = 23;
inline constexpr uint32_t kEnded = 24;
inline constexpr uint32_t kDestroyed = 25;
}  // namespace state

// The guest word holding the RaceUi's address (0 while there is none).
inline constexpr uint32_t kUiPointer = 0x826D84F0u;

namespace fn {
inline constexpr uint32_t kRegister = ::race_tasks::fn::kRaceMenusRegister;  // (r3 module)
inline constexpr uint32_t kUiCreate = 0x82211F40u;   // RaceUi::Create(r3 kind): stores the object at kUiPointer
inline constexpr uint32_t kUiDestroy = 0x82211D18u;  // RaceUi::Destroy(): clears kUiPointer
inline constexpr uint32_t kStagesType = 0x820FFBE8u;   // Stages::Type(r3 stage list, r4 index): the stage's type
inline constexpr uint32_t kVehicleGet = 0x820C0468u;   // Vehicle::Get(r3 racer): its vehicle record, 0 without a table
// The HUD binding's steps (r3 = the panel, the split HUD or the gauges holder).
inline constexpr uint32_t kBindRacer = 0x82217C70u;        // RaceHud::BindRacer(r3 gauges holder, r4 racer)
inline constexpr uint32_t kSetUpMovie15 = 0x82215870u;     // RaceHud::SetUpMovie15(r3 split HUD)
inline constexpr uint32_t kSetUpPlayer = 0x822158E8u;      // RaceHud::SetUpPlayer(r3 split HUD, r4 k, r5 car entry k)
inline constexpr uint32_t kSetPlayerValue = 0x822157E8u;   // RaceHud::SetPlayerValue(r3 split HUD, r4 k, r5 integer)
inline constexpr uint32_t kPanelVehicle = 0x82212690u;     // HudPanel::Vehicle(r3 panel, r4 racer)
inline constexpr uint32_t kPanelPrepare = 0x822121C0u;     // HudPanel::Prepare(r3 panel): f1
inline constexpr uint32_t kPanelClearSoundFlag = 0x822122A0u;
inline constexpr uint32_t kPanelSetUpFromEntry = 0x82213C90u;  // (r3 panel, f1 from Prepare)
inline constexpr uint32_t kPanelCopyVehicleFloat = 0x82212668u;
inline constexpr uint32_t kPanelSetUpFromVehicle = 0x82213DB0u;
inline constexpr uint32_t kPanelSetUpTargets = 0x822135B0u;
inline constexpr uint32_t kPanelLoadFromSave = 0x82212768u;
inline constexpr uint32_t kPanelSetUpNodes = 0x822122B0u;
}  // namespace fn

// The handlers the table binds (member functions of the module).
namespace handler {
inline constexpr uint32_t kNothing = 0x82106540u;  // the empty function
inline constexpr uint32_t kOnCreate = 0x8216CA28u;
inline constexpr uint32_t kOnBindHud = 0x8216D450u;
inline constexpr uint32_t kUpdatePreRace = 0x8216C210u;
inline constexpr uint32_t kDrawPreRace = 0x8216C2A0u;
inline constexpr uint32_t kOnShowOverlay = 0x8216C510u;
inline constexpr uint32_t kOnPausePreRace = 0x8216D600u;
inline constexpr uint32_t kOnSetSubMenuFlag = 0x8216C648u;
inline constexpr uint32_t kOnShowPanelLoop = 0x8216C470u;
inline constexpr uint32_t kUpdateOverlay = 0x8216C530u;
inline constexpr uint32_t kDrawOverlay = 0x8216C5B8u;
inline constexpr uint32_t kOnHideOverlay = 0x8216C520u;
inline constexpr uint32_t kOnStartCountdown = 0x8216CC60u;
inline constexpr uint32_t kUpdatePanelLoop = 0x8216C4C0u;
inline constexpr uint32_t kDrawPanelLoop = 0x8216C480u;
inline constexpr uint32_t kOnHidePanelLoop = 0x8216C500u;
inline constexpr uint32_t kUpdateCountdown = 0x8216CB98u;
inline constexpr uint32_t kDrawCountdown = 0x8216C330u;
inline constexpr uint32_t kOnPauseRace = 0x8216DA40u;
inline constexpr uint32_t kOnFinishInCountdown = 0x8216E668u;
inline constexpr uint32_t kOnCountdownPanelLoop = 0x8216C3E8u;
inline constexpr uint32_t kUpdateRace = 0x8216D918u;
inline constexpr uint32_t kDrawRace = 0x8216CE00u;
inline constexpr uint32_t kOnToggleGauges = 0x8216CEB8u;
inline constexpr uint32_t kOnFinish = 0x8216E5B0u;
inline constexpr uint32_t kUpdatePause = 0x8216DB70u;
inline constexpr uint32_t kDrawPausePreRace = 0x8216CF08u;
inline constexpr uint32_t kOnClosePause = 0x8216C658u;
inline constexpr uint32_t kDrawGauges = 0x8216C460u;
inline constexpr uint32_t kDrawPauseRace = 0x8216CFE0u;
inline constexpr uint32_t kDrawPauseCountdown = 0x8216D0C8u;
inline constexpr uint32_t kUpdateFinished = 0x8216DFD0u;
inline constexpr uint32_t kDrawFinished = 0x8216D6D0u;
inline constexpr uint32_t kOnLeaveResults = 0x8216D198u;
inline constexpr uint32_t kUpdateResults = 0x8216DD88u;
inline constexpr uint32_t kDrawResults = 0x8216C6D8u;
inline constexpr uint32_t kSetOverlaysStateOne = 0x8215E140u;  // RaceOverlays::SetStateOne (the race overlays')
inline constexpr uint32_t kOnDestroy = 0x8216C208u;
}  // namespace handler

// The in-race UI object (RaceUi, 1,040 bytes at *kUiPointer).
namespace ui {
inline constexpr uint32_t kFlags = 8;          // bit 0: the restored-race bit
inline constexpr uint32_t kRestoredRace = 1u;  // kFlags bit
inline constexpr uint32_t kMovie18Address = 12;  // handed to RaceMenus::UpdateMovie18, unused by it
inline constexpr uint32_t kPanel = 16;         // the HudPanel (640 bytes)
inline constexpr uint32_t kResultsLeft = 440;  // = panel + 424
inline constexpr uint32_t kPanelCountdown = 452;  // = panel + 436
inline constexpr uint32_t kPanelCountdownAddress = 460;  // = panel + 444
inline constexpr uint32_t kSplitHud = 656;     // the RaceHud (348 bytes)
inline constexpr uint32_t kSplitCountdown = 992;  // = split HUD + 336
inline constexpr uint32_t kSplitCountdownAddress = 1000;  // = split HUD + 344
inline constexpr uint32_t kGaugesHolder = 1004;  // pointer to the gauges display object (UI movie 22)
inline constexpr uint32_t kPauseMenu = 1012;
inline constexpr uint32_t kSubMenu = 1016;     // the split-screen pause sub-menu (UI movie 5)
inline constexpr uint32_t kPostRaceMenu = 1020;
inline constexpr uint32_t kDayReport = 1024;
inline constexpr uint32_t kRaceResult = 1028;   // race modes 1 and 2
inline constexpr uint32_t kMovie8Result = 1032;  // race modes 4 and 6
inline constexpr uint32_t kStageResults = 1036;  // race mode 6
inline constexpr uint32_t kSize = 1040;
static_assert(kPanelCountdown == kPanel + 436 && kPanelCountdownAddress == kPanel + 444 && kResultsLeft == kPanel + 424);
static_assert(kSplitCountdown == kSplitHud + 336 && kSplitCountdownAddress == kSplitHud + 344);
static_assert(kSplitHud == kPanel + 640 && kGaugesHolder == kSplitHud + 348);
}  // namespace ui

// The vehicle word the split-screen binding reads (a float, truncated to an
// integer for RaceHud::SetPlayerValue).
inline constexpr uint32_t kVehiclePlayerValue = 2420;
// Car entry e's flags (its +3888, the race data's word at +3936 (e + 1)): the
// online binding's racer.
inline constexpr uint32_t kCarFlagSecondRacer = 0x40000u;  // bit 18

// The HUD panel's words the binding leaves (HudPanel::Vehicle).
namespace panel {
inline constexpr uint32_t kRacer = 16;
inline constexpr uint32_t kVehicle = 440;
}  // namespace panel

// The UI kinds RaceUi::Create takes (0..10).
inline constexpr uint32_t kUiKinds = 11;

}  // namespace race_menus

// The race as game mode 1: the RaceMode object's modules and words as the
// race tasks use them, the messages they post, and the title's words the
// race mode, the race start and the race rules read. All words are
// big-endian guest words; offsets are from the RaceMode's first byte unless
// a namespace says otherwise. The modules' own records are race_start.h,
// race_rules.h and race_progress.h.
#pragma once

#include <cstdint>

#include "records/game_modes.h"
#include "records/race_data.h"
#include "records/message_tables.h"
#include "records/online_racers.h"

namespace race_tasks {

// RaceMode (167,264 bytes; constructed by the game core).
inline constexpr uint32_t kSize = game_core::race_mode::kSize;
inline constexpr uint32_t kClass = game_core::race_mode_layout::kClass;                  // slot 0 BuildTasks, slot 6 Tick
inline constexpr uint32_t kTickDelegatePointer = game_core::game_mode::kTickDelegatePointer;  // the delegate's address (+8)
inline constexpr uint32_t kTickDelegate = game_core::game_mode::kTickDelegate;           // 20 bytes
inline constexpr uint32_t kTickDelegateClass = 0x82010FA0u;
inline constexpr uint32_t kTickThunk = 0x82235C08u;  // calls slot 6 of the object's class
inline constexpr uint32_t kSecondInterface = game_core::game_mode::kMessages;  // +32: Interrupt, Resume, Quit get its address
inline constexpr uint32_t kMessages = kSecondInterface + game_core::game_messages::kTables;  // +36: what the pump and the handlers get
inline constexpr uint32_t kUpdatesWord = 167260;  // non-zero: each tick posts the update message

// The modules (each a MessageHandlers table and its words) in task-list
// order, and the state word of each (+9604 of its table).
inline constexpr uint32_t kRaceStart = 848;
inline constexpr uint32_t kRaceFlow = 97548;
inline constexpr uint32_t kRacerDriving = 116812;
inline constexpr uint32_t kRaceCameras = 10512;     // the cameras object; its table is at +16
inline constexpr uint32_t kRaceCamerasTable = kRaceCameras + 16;
inline constexpr uint32_t kRaceRules = 107168;
inline constexpr uint32_t kRaceScene = 87936;
inline constexpr uint32_t kRaceMenus = 128664;
inline constexpr uint32_t kCarAudio = 138284;
inline constexpr uint32_t kRaceOverlays = 147944;
inline constexpr uint32_t kModuleCount = 9;
inline constexpr uint32_t kTaskTables[kModuleCount] = {kRaceStart,        kRaceFlow,  kRacerDriving,
                                                       kRaceCamerasTable, kRaceRules, kRaceScene,
                                                       kRaceMenus,        kCarAudio,  kRaceOverlays};
constexpr uint32_t StateWord(uint32_t table) { return table + game_core::message_handlers::kState; }
static_assert(StateWord(kRaceStart) == 10452 && StateWord(kRaceCamerasTable) == 20132 &&
              StateWord(kRaceRules) == 116772 && StateWord(kRaceOverlays) == 157548);

// The modules' registrations, called with r3 = the module (the cameras
// object for the cameras).
namespace fn {
inline constexpr uint32_t kBuildTasks = 0x82151D20u;      // Race::BuildTasks(r3 mode)
inline constexpr uint32_t kTick = 0x82151EF0u;            // Race::Tick(r3 result, r4 mode)
inline constexpr uint32_t kChooseNextMode = 0x82150E00u;  // Race::ChooseNextMode(r3 result)
inline constexpr uint32_t kInterrupt = 0x821511B8u;       // Race::Interrupt(r3 mode + 32, r4 code) -> r3
inline constexpr uint32_t kResume = 0x82151388u;          // Race::Resume(r3 mode + 32)
inline constexpr uint32_t kQuit = 0x821512F0u;            // Race::Quit(r3 mode + 32)
inline constexpr uint32_t kRaceStartRegister = 0x821517D8u;
inline constexpr uint32_t kRaceFlowRegister = 0x82160AE0u;
inline constexpr uint32_t kRacerDrivingRegister = 0x82174D28u;
inline constexpr uint32_t kRaceCamerasRegister = 0x82159950u;
inline constexpr uint32_t kRaceRulesRegister = 0x82169920u;
inline constexpr uint32_t kRaceSceneRegister = 0x8215D808u;
inline constexpr uint32_t kRaceMenusRegister = 0x8216E6E8u;
inline constexpr uint32_t kCarAudioRegister = 0x82177378u;
inline constexpr uint32_t kRaceOverlaysRegister = 0x8215E6C8u;
inline constexpr uint32_t kNothing = 0x82106540u;  // the empty member function some rows name
}  // namespace fn

// Messages: {id, a, b}; every race key has a = b = 0.
namespace message {
inline constexpr uint32_t kUpdate = 0;
inline constexpr uint32_t kDraw = 1;
}  // namespace message

// ModeTickResult: +0 u8 change flag, +4 u32 next mode.
inline constexpr uint32_t kResultChange = 0;
inline constexpr uint32_t kResultMode = 4;

// Title words.
inline constexpr uint32_t kLeaveToModeFourWord = 0x826364ECu;  // set to 1 on the paths to mode 4
inline constexpr uint32_t kModeTwelveWord = online_racers::kLeaderboardRequest;  // non-zero: mode 12 instead of 10
inline constexpr uint32_t kRaceUi = 0x826D84F0u;               // the in-race UI object
inline constexpr uint32_t kNextModeWords = 0x826C5BACu;        // eight words written when mode 3 is chosen
inline constexpr uint32_t kFallingFadeLength = 0x82001BECu;    // title data
inline constexpr uint32_t kFadeToBlackLength = 0x82001BF0u;    // title data
inline constexpr uint32_t kScenery = 0x826C5514u;              // the course scenery object
inline constexpr uint32_t kLoadStateA = 0x826C5B24u;           // 2 when ready
inline constexpr uint32_t kLoadStateB = 0x826C5B18u;           // 2 when ready
inline constexpr uint32_t kDataTables = 0x826C5CA0u;           // the data tables object (+4 non-zero while loading)
inline constexpr uint32_t kSceneRecord = 0x826C2E44u;
inline constexpr uint32_t kRaceProgressWord = 0x826D82E8u;     // the race progress record
// Overlay slot 0: the alpha word (255 once a fade to the colour has ended)
// and its two fade counters (both 0 when no fade runs).
inline constexpr uint32_t kOverlay0Alpha = 0x826A50D4u;
inline constexpr uint32_t kOverlay0FadeA = 0x826A50DCu;
inline constexpr uint32_t kOverlay0FadeB = 0x826A50E4u;

// The race data words the race mode uses (the race data is race_data.h; its
// pointer is race_data::kPointer).
inline constexpr uint32_t kRaceFlags = race_data::kRaceFlags;  // u32 race flags (+367,332)
inline constexpr uint32_t kQuitWord = 670412;      // Race::Quit sets it to 1
namespace race_flag {
inline constexpr uint32_t kToModeNine = 0x8;
inline constexpr uint32_t kToModeFive = 0x10;
inline constexpr uint32_t kInterruptedToFour = 0x8000;
inline constexpr uint32_t kInterruptedToTwelve = 0x10000;
}  // namespace race_flag

}  // namespace race_tasks

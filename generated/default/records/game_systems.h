// The game systems: the 8-byte object that owns the current game mode, the
// guest globals it keeps, and the services of other areas it calls.
#pragma once

#include <cstdint>

#include "records/race_data.h"

namespace game_core {

namespace game_systems {
inline constexpr uint32_t kSize = 8;
inline constexpr uint32_t kClassWord = 0;
inline constexpr uint32_t kMode = 4;  // the current GameMode, 0 when none exists yet
inline constexpr uint32_t kClass = 0x82006AF0u;

// Guest globals.
inline constexpr uint32_t kCurrentModeId = 0x826032DCu;
inline constexpr uint32_t kPreviousModeId = 0x826032E0u;
inline constexpr uint32_t kTickCounter = 0x826C5B90u;
inline constexpr uint32_t kDataLoaded = 0x826C5B8Cu;
inline constexpr uint32_t kContextValueA = 0x826C5B60u;
inline constexpr uint32_t kContextValueB = 0x826C5B64u;
inline constexpr uint32_t kMusicPlaying = 0x826C5B94u;
inline constexpr uint32_t kMusicWanted = 0x826C5B98u;
inline constexpr uint32_t kControlsState = 0x826C5B9Cu;
inline constexpr uint32_t kCountdown = 0x8260185Cu;  // one down per update
inline constexpr uint32_t kActionMappers = 0x826BAB7Cu;
inline constexpr uint32_t kDiscErrorScreenComponent = 0x82600344u;  // the error screen object's +4
inline constexpr uint32_t kTargetOwner = 0x8266D084u;
inline constexpr uint32_t kRenderOwner = 0x826BABA0u;  // the graphics interface the recorders draw through

// The controls words the constructor clears: 0x826BAB3C ... 0x826BAB58, and 0x826BAB70.
inline constexpr uint32_t kControlsWordsFirst = 0x826BAB3Cu;
inline constexpr uint32_t kControlsWordsCount = 8;
inline constexpr uint32_t kControlsWordExtra = 0x826BAB70u;
// The seven controls enable words the mode flags set: W0 ... W6.
inline constexpr uint32_t kEnableWords = 0x826BAB40u;
inline constexpr uint32_t kEnableWordCount = 7;

// Start-up: the game component interface's slots it asks, the archive's extra buffer.
inline constexpr uint32_t kSlotArchiveOwner = 4;
inline constexpr uint32_t kSlotSoundEngine = 12;
inline constexpr uint32_t kArchiveExtraSize = 0xC80000u;
inline constexpr uint32_t kActionMappersMode = 1;

// The caller's context object: slot 1 gives each of the two values.
inline constexpr uint32_t kContextSlotValue = 1;
// The menu music's name: the last of the named sounds.
inline constexpr uint32_t kMenuMusicName = 0x82006A18u;
}  // namespace game_systems

// The render-target set's mode word.
namespace target_mode {
inline constexpr uint32_t kSetPointer = 0x8266D08Cu;
inline constexpr uint32_t kModeWord = 28;
}  // namespace target_mode

// What the mode flags read of the race.
namespace race_flags {
inline constexpr uint32_t kRaceDataPointer = ::race_data::kPointer;
inline constexpr uint32_t kStageList = ::race_data::kStages;
using ::race_data::kSetupOrigin;  // which path set the race up (6 an online race)
inline constexpr uint32_t kStageRecordSize = ::race_data::stages::kRecordSize;
inline constexpr uint32_t kCurrentStage = ::race_data::stages::kCurrentStage;  // index -1
inline constexpr uint32_t kSetupOriginAllOn = 0;
inline constexpr uint32_t kSetupOriginStageTyped = 6;
inline constexpr uint32_t kStageTypeWithFlags = 1;
}  // namespace race_flags

// The named sounds.
namespace named_sounds {
inline constexpr uint32_t kNames = 0x82006A18u;  // 18 names, 12 bytes apart
inline constexpr uint32_t kNameStride = 12;
inline constexpr uint32_t kCount = 18;
// The order the names are searched in, by their index k at kNames + 12k.
inline constexpr uint32_t kSearchOrder[kCount] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 17, 7, 6, 5, 4, 3, 2, 1, 0};
// The two archive resource ids of a name's bank pair: its wave bank's
// (kCueA...) and its sound bank's (kCueB...), and those of the fall-back pair.
inline constexpr uint32_t kCueAFirst = 22990;
inline constexpr uint32_t kCueBFirst = 22972;
inline constexpr uint32_t kCueANotFound = 22888;
inline constexpr uint32_t kCueBNotFound = 22887;
inline constexpr uint32_t kSoundObject = 0x826C5C80u;
// The sound object's slot 4 loads a bank pair into a bank slot (it plays
// nothing); slot 5 releases a bank slot.
inline constexpr uint32_t kSlotPlay = 4;
inline constexpr uint32_t kSlotStop = 5;
}  // namespace named_sounds

// Other areas' services that the game systems call. Those not translated yet
// are listed unbuilt with the game systems; a test binds their bodies.
namespace system_services {
// Start-up.
inline constexpr uint32_t kResolveTargetsCreate = 0x8209B378u;
inline constexpr uint32_t kArchiveOpen = 0x8209E210u;  // native only
inline constexpr uint32_t kActionMappersInit = 0x8209F430u;
inline constexpr uint32_t kCameraPassesInit = 0x8209F9B8u;
inline constexpr uint32_t kOverlayQuadsInit = 0x8209CDE8u;
inline constexpr uint32_t kMoviePlayerAcquire = 0x820A4360u;
inline constexpr uint32_t kLightBillboardsInit = 0x8209BE88u;
inline constexpr uint32_t kSoundsInit = 0x82110258u;
inline constexpr uint32_t kSaveManagerInit = 0x8209FFB8u;
inline constexpr uint32_t kOnlineInit = 0x8214E190u;
inline constexpr uint32_t kTextInit = 0x8210ADD0u;
inline constexpr uint32_t kOnlineCoreCreate = 0x8225FB70u;
inline constexpr uint32_t kControlsResetPadMap = 0x8209F5E0u;
inline constexpr uint32_t kArchiveHold = 0x8209D730u;
// The pass.
inline constexpr uint32_t kGameModesCreate = 0x821077A8u;
inline constexpr uint32_t kFrontEndModeState = 0x822934B8u;
inline constexpr uint32_t kActionMappersUpdate = 0x8210B018u;
inline constexpr uint32_t kOnlineTick = 0x8214E268u;
inline constexpr uint32_t kControlsUpdate = 0x8209EEC8u;
inline constexpr uint32_t kLightBillboardsFlipRing = 0x8209BD18u;
inline constexpr uint32_t kOverlayQuadsUpdate = 0x8209D130u;
inline constexpr uint32_t kControlsModeChange = 0x8209E7E8u;
inline constexpr uint32_t kPadsSetAllStates = 0x8209F318u;
inline constexpr uint32_t kStagesCopy = 0x820FFD88u;
// Shutdown.
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;
inline constexpr uint32_t kOnlineShutdown = 0x8214E240u;
inline constexpr uint32_t kSaveManagerInstance = 0x820A0008u;
inline constexpr uint32_t kSoundsShutdown = 0x82110388u;
inline constexpr uint32_t kGlowRelease = 0x8209C158u;
inline constexpr uint32_t kMoviePlayerRelease = 0x820A4398u;
inline constexpr uint32_t kCameraPassesReleaseAll = 0x8209FBC8u;
inline constexpr uint32_t kControlsRelease = 0x8209F138u;
inline constexpr uint32_t kArchiveShutdown = 0x8209D3B0u;
inline constexpr uint32_t kResolveTargetsDestroy = 0x8209BCB8u;
// The front end's data.
inline constexpr uint32_t kShaderLibraryLoadAll = 0x820A08A0u;
inline constexpr uint32_t kTextBanksLoad = 0x8210ADF8u;
inline constexpr uint32_t kTransitionSetUp = 0x82247B98u;
inline constexpr uint32_t kSystemPromptSetUp = 0x82291328u;
inline constexpr uint32_t kParamsInit = 0x820C9960u;
inline constexpr uint32_t kParamsRequestTables = 0x820CC2A8u;
inline constexpr uint32_t kParamsFree = 0x820C9D90u;
inline constexpr uint32_t kSystemPromptDestroy = 0x82291408u;
inline constexpr uint32_t kTransitionDestroyAll = 0x82247B28u;
inline constexpr uint32_t kTextShutdown = 0x8210AE38u;
// The game data records.
inline constexpr uint32_t kSaveDataCreate = 0x821057C8u;
inline constexpr uint32_t kRaceDataCreate = 0x82102208u;  // RaceData::Create
inline constexpr uint32_t kRaceDataResetCurrent = 0x821021A8u;
inline constexpr uint32_t kPartSetsBuild = 0x820CCDC0u;
inline constexpr uint32_t kInputRecordingCreate = 0x82105508u;
inline constexpr uint32_t kSaveImageCreate = 0x82105560u;
inline constexpr uint32_t kEventRecords = 0x82116DB0u;
inline constexpr uint32_t kSoundCueRecords = 0x82117240u;
inline constexpr uint32_t kInputRecordingRelease = 0x82104F00u;
inline constexpr uint32_t kSaveImageRelease = 0x82104F20u;
inline constexpr uint32_t kRaceDataFree = 0x820FF908u;  // RaceData::Free
inline constexpr uint32_t kSaveDataRelease = 0x821055D8u;
inline constexpr uint32_t kEventRecordsRelease = 0x82116FB0u;
inline constexpr uint32_t kStringCompare = 0x82296130u;
}  // namespace system_services

}  // namespace game_core

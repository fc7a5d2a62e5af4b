// Game modes: the 848-byte base every mode object starts with, and the mode
// objects the factory makes by id.
#pragma once

#include <cstdint>

namespace game_core {

namespace game_mode {
inline constexpr uint32_t kClass = 0;
inline constexpr uint32_t kTickDelegatePointer = 4;
inline constexpr uint32_t kTickDelegate = 8;
inline constexpr uint32_t kMessages = 32;  // GameMessages
inline constexpr uint32_t kSize = 848;
inline constexpr uint32_t kSmallModeSize = 852;  // the base and one word at +848

inline constexpr uint32_t kBaseBuildingClass = 0x82006B44u;  // while the base is built
inline constexpr uint32_t kBaseClass = 0x820069ECu;
inline constexpr uint32_t kBaseMessagesClass = 0x82006A0Cu;
inline constexpr uint32_t kBaseTickDelegateClass = 0x82006B20u;

// Slots of a mode's class table, as the game systems use them.
inline constexpr uint32_t kSlotStart = 0;
inline constexpr uint32_t kSlotStop = 1;
inline constexpr uint32_t kSlotTick = 6;  // reached through the tick delegate's thunk
inline constexpr uint32_t kSlotDeletingDestructor = 7;
}  // namespace game_mode

// Modes by id.
namespace mode_id {
inline constexpr uint32_t kRace = 1;
inline constexpr uint32_t kBoot = 3;
inline constexpr uint32_t kNoObject = 11;
inline constexpr uint32_t kContinueList = 13;  // as a next-mode request: play the list on
}  // namespace mode_id

namespace race_mode {
inline constexpr uint32_t kSize = 167264;
}
namespace game_mode8 {
inline constexpr uint32_t kSize = 87768;
}

}  // namespace game_core

namespace game_core {

// RaceMode (mode 1): nine module tables, the race cameras task between them.
namespace race_mode_layout {
inline constexpr uint32_t kClass = 0x82006D34u;
inline constexpr uint32_t kMessagesClass = 0x82006D28u;
inline constexpr uint32_t kModule1 = 848;
inline constexpr uint32_t kCameras = 10512;
inline constexpr uint32_t kModules2To6[] = {87936, 97548, 107168, 116812, 128664};
inline constexpr uint32_t kModule7 = 138284;
inline constexpr uint32_t kModule7Package = 147892;
inline constexpr uint32_t kModule8 = 147944;
inline constexpr uint32_t kModule8Overlays = 157552;
inline constexpr uint32_t kModule9 = 157652;
}  // namespace race_mode_layout

// RaceCameras, the race cameras task, at +10512 of the race mode: the
// members its constructor builds (the task's own fields are in
// records/race_cameras.h).
namespace race_cameras_record {
inline constexpr uint32_t kSize = 77424;
inline constexpr uint32_t kClass = 0x82006B60u;
inline constexpr uint32_t kTable = 16;
inline constexpr uint32_t kCarSizedViews = 9648;  // two records, viewport 0's and viewport 1's
inline constexpr uint32_t kCarSizedViewClass = 0x82006B34u;
inline constexpr uint32_t kFixedView = 11856;
inline constexpr uint32_t kFixedViewClass = 0x82006B2Cu;
inline constexpr uint32_t kChaseView = 12976;
inline constexpr uint32_t kChaseViewClass = 0x82006B24u;
inline constexpr uint32_t kTrackside = 13360;
inline constexpr uint32_t kZoneSlots[] = {43100, 43072, 43044, 43016};  // from kTrackside, in teardown order
inline constexpr uint32_t kSequence = 56896;
inline constexpr uint32_t kSequenceClass = 0x82006B3Cu;
inline constexpr uint32_t kSequencePackage = 10780;  // within the sequence
inline constexpr uint32_t kStageView = 67760;
inline constexpr uint32_t kPackage = 67680;  // the sequence's resource package
inline constexpr uint32_t kClearedOnTeardown = 67708;  // six words
inline constexpr uint32_t kRecords = 68544;  // eight 1,104-byte records
inline constexpr uint32_t kRecordCount = 8;
inline constexpr uint32_t kRecordConstant = 1084;
inline constexpr uint32_t kTail = 77376;  // -1, then three zero words
inline constexpr uint32_t kViewSize = 1104;
inline constexpr uint32_t kViewLastConstant = 1100;
inline constexpr uint32_t kChaseViewLastConstant = 364;
inline constexpr uint32_t kOne = 0x82000A30u;  // title data: the float constant F
}  // namespace race_cameras_record

namespace package_holder {
inline constexpr uint32_t kPackage = 4;
inline constexpr uint32_t kWords = 32;  // six words
}  // namespace package_holder

// GameMode8 (mode 8) and its block at +848.
namespace game_mode8_layout {
inline constexpr uint32_t kClass = 0x82006D60u;
inline constexpr uint32_t kMessagesClass = 0x82006D54u;
inline constexpr uint32_t kBlock = 848;
inline constexpr uint32_t kResetModules[] = {9792, 57992, 67632, 77272};
inline constexpr uint32_t kFlagByte = 86912;
inline constexpr uint32_t kWord = 86916;
}  // namespace game_mode8_layout

// The constructors and destructors of other areas the race mode and mode 8 use.
inline constexpr uint32_t kResourcePackageConstruct = 0x82596E68u;
inline constexpr uint32_t kResourcePackageDestruct = 0x82597148u;
inline constexpr uint32_t kRaceOverlaysClear = 0x8215DE80u;
inline constexpr uint32_t kRaceOverlaysShutdown = 0x8215E1D0u;
inline constexpr uint32_t kTracksideCamerasConstruct = 0x82155118u;
inline constexpr uint32_t kZoneSlotDestruct = 0x82152D28u;
inline constexpr uint32_t kStageViewConstruct = 0x82155D90u;

}  // namespace game_core

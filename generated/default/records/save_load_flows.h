// The save and load screen's five flows: the step numbers of the step table,
// the transitions and layouts the moves name, the message codes of each flow,
// the result messages, the flows' functions and the callees they reach, and
// the online words and the settings the load flow copies. Records (the step
// record, the parameters) are records/saves.h's.
#pragma once

#include <cstdint>

namespace save_load_flows {

// The step table (SaveLoadStep +0).
namespace step {
inline constexpr uint32_t kSaveQuestion = 0, kSaveMessage = 1, kSaveWait = 2, kSaveDeviceWait = 3, kSaveFinish = 4;
inline constexpr uint32_t kLoadQuestion = 5, kLoadMessage = 6, kLoadWait = 7, kLoadDeviceWait = 8, kLoadFinish = 9,
                          kLoadOnlineWait = 10, kLoadCheckFailed = 11;
inline constexpr uint32_t kReplayQuestion = 12, kReplayMessage = 13, kReplayWait = 14, kReplayDeviceWait = 15,
                          kReplayFinish = 16;
inline constexpr uint32_t kPlayersQuestion = 17, kPlayersMessage = 18, kPlayersWait = 19, kPlayersDeviceWait = 20,
                          kPlayersFinish = 21, kPlayersStart = 22, kPlayersCheckFailed = 23;
inline constexpr uint32_t kPickWait = 24, kPickFinish = 25, kReturnToIdle = 26;
inline constexpr uint32_t kNone = 0xFFFFFFFFu;
}  // namespace step

// The transitions (SaveLoadStep +12 and +16).
namespace transition {
inline constexpr uint32_t kOpenSave = 0, kMove = 1, kClose = 2, kOpenLoad = 3, kOpenReplay = 4, kOpenPlayers = 5,
                          kOpenNotice = 6;
inline constexpr uint32_t kNone = 0xFFFFFFFFu;
}  // namespace transition

// The layouts (SaveLoadParams +16 and +20).
namespace layout {
inline constexpr uint32_t kNone = 0xFFFFFFFFu, kQuestion = 0, kMessage = 1, kWait = 2;
}  // namespace layout

// Tick counts of the message and wait steps.
inline constexpr uint32_t kMessageTicks = 45, kWaitTicks = 90;

// The texts the openings set themselves.
namespace text {
inline constexpr uint32_t kNoUser = 69, kChecking = 70, kLoadNoUser = 102;
}  // namespace text

// Menu sounds (Sounds::PlayUi).
inline constexpr uint32_t kSoundConfirm = 0, kSoundMove = 4;

// The slot states and results of the save status queries the steps act on.
namespace slot {
inline constexpr uint32_t kNoUser = 0, kNoDevice = 1, kResultWaits = 2, kReady = 3, kSelecting = 4;
inline constexpr uint32_t kSaveFailed = 2, kNoRoom = 3, kLoadFailed = 4;
inline constexpr uint32_t kRoom = 0, kSaveExists = 1, kRoomNone = 2;
inline constexpr uint32_t kNotFound = 3, kNotReady = 4, kFoundGood = 7, kFoundDamaged = 8;
inline constexpr uint32_t kListBuilt = 7;
}  // namespace slot

// The result messages and the game modes that get them.
namespace result {
inline constexpr uint32_t kMainMode = 2, kTitleMode = 4, kMode4 = 6;
inline constexpr uint32_t kSavedMain = 44, kNotSavedMain = 45, kSavedMode4 = 30, kNotSavedMode4 = 31;
inline constexpr uint32_t kLoadedMain = 47, kLoadedTitle = 14;
inline constexpr uint32_t kReplayYes = 11, kReplayTwo = 13, kReplayDeclined = 14, kReplayNo = 12;
inline constexpr uint32_t kPlayers = 31, kPicked = 16;
}  // namespace result

// The flows' functions.
namespace fn {
inline constexpr uint32_t kSaveOpen = 0x821A5450u, kSaveQuestion = 0x821A28E0u, kSaveMessage = 0x821A2AF8u,
                          kSaveWait = 0x821A2C98u, kSaveDeviceWait = 0x821A2EE8u, kSaveFinish = 0x821A4D30u;
inline constexpr uint32_t kLoadOpen = 0x821A5540u, kLoadQuestion = 0x821A2FB0u, kLoadQuestionCode1 = 0x821A303Cu,
                          kLoadMessage = 0x821A32C0u, kLoadWait = 0x821A33E8u, kLoadDeviceWait = 0x821A3728u,
                          kLoadFinish = 0x821A4DE0u, kLoadOnlineWait = 0x821A3868u, kLoadCheckFailed = 0x821A3950u,
                          kCopyPlayerSettings = 0x821A24B0u;
inline constexpr uint32_t kReplayOpenList = 0x821A1D38u, kReplayOpenLoad = 0x821A1E18u, kReplayOpenNotice = 0x821A1ED8u,
                          kReplayOpenQuestion = 0x821A1FA8u, kReplayQuestion = 0x821A3A08u,
                          kReplayMessage = 0x821A3C60u, kReplayWait = 0x821A67E8u, kReplayDeviceWait = 0x821A3DE8u,
                          kReplayFinish = 0x821A4E60u;
inline constexpr uint32_t kPlayersOpen = 0x821A2070u, kPlayersQuestion = 0x821A3ED8u, kPlayersMessage = 0x821A4228u,
                          kPlayersWait = 0x821A4450u, kPlayersDeviceWait = 0x821A4810u, kPlayersFinish = 0x821A4EF8u,
                          kPlayersStart = 0x821A2208u, kPlayersCheckFailed = 0x821A4970u, kNextPlayer = 0x821A2350u;
inline constexpr uint32_t kPickOpen = 0x821A2138u, kPickWait = 0x821A4AC0u, kPickFinish = 0x821A4FD8u;
}  // namespace fn

// The callees the flows reach. The text setters are the dialog's (called by
// address); the others are called directly.
namespace callee {
inline constexpr uint32_t kSetQuestionText = 0x821A51C8u, kSetMessageText = 0x821A52C0u;
inline constexpr uint32_t kPlayUi = 0x821103F0u;  // Sounds::PlayUi
inline constexpr uint32_t kListInit = 0x8220BAC0u, kListUpdate = 0x8220C1E0u, kListGetSelection = 0x8220BC20u,
                          kListFirstFired = 0x8220BD50u;
inline constexpr uint32_t kSaveDataOf = 0x82105620u, kSaveDataSecond = 0x82105678u;
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kImageCopy = 0x821A66A8u;  // SaveImage::Copy
}  // namespace callee

// The opening's list set-up: MenuList::Init(list, 1, 1, 0, 154, 153, 155,
// 156, 159, 158); the ninth and tenth arguments in the caller's frame.
namespace list_setup {
inline constexpr uint32_t kCount = 1, kRows = 1, kWrap = 0;
inline constexpr uint32_t kNext = 154, kPrevious = 153, kLeft = 155, kRight = 156, kFirst = 159, kSecond = 158;
inline constexpr uint32_t kNinthArgument = 84, kTenthArgument = 92;
}  // namespace list_setup
inline constexpr uint32_t kListRowStep = 24;  // non-zero when the last update moved the row
inline constexpr uint32_t kListPlayer = 60;   // the player whose pad the list reads

// The data the load and the two-player load copy.
inline constexpr uint32_t kSystemSaveBytes = 129400;    // the load buffer into SaveData::Of(0)
inline constexpr uint32_t kPlayerRecordBytes = 120108;  // one record of SaveData::Second

// The online layer's words the load flows read.
namespace online {
inline constexpr uint32_t kBusyA = 0x826C7960u, kBusyB = 0x826C7964u;
inline constexpr uint32_t kHasSettings = 0x826C7958u;
inline constexpr uint32_t kRequestStatus = 0x826C6080u, kPending = 997;
inline constexpr uint32_t kSettingsHolder = 0x826C6AD0u;  // -> a record whose +4 is the settings record
inline constexpr uint32_t kSettingsAt = 4;
inline constexpr uint32_t kSettingA = 632, kSettingB = 672, kSettingC = 712, kSettingD = 752;
}  // namespace online

// Where the settings land in slot 0's save data.
namespace settings {
inline constexpr uint32_t kFlag = 129136;    // 1 when setting A is 0, else 0
inline constexpr uint32_t kChoice = 129140;  // 2, 0, 1 for setting B 0, 1, 2
inline constexpr uint32_t kMap = 129160;     // fifteen words
inline constexpr uint32_t kMapBytes = 60;
inline constexpr uint32_t kMapWordC1 = 2, kMapWordC2 = 3, kMapWordD1 = 1, kMapWordD2 = 9;
inline constexpr uint32_t kC1Zero = 13, kC2Zero = 9, kD1Zero = 14, kD2Zero = 7;  // swapped when non-zero
}  // namespace settings

// The pads the pick flow reads: the player-to-pad words and the pads'
// 8-byte entries {mapper, inactive word}; the mapper's fired query is its
// virtual slot at +40.
namespace pads {
inline constexpr uint32_t kPlayerPads = 0x826BABA4u, kEntries = 0x826BAB80u, kEntryBytes = 8;
inline constexpr uint32_t kInactive = 1, kFiredSlot = 10;
inline constexpr uint32_t kConfirm = 159, kBack = 158, kOther = 152;
inline constexpr uint32_t kPlayers = 4;
}  // namespace pads

inline constexpr uint32_t kReplayImagePointer = 0x826C5B50u;

}  // namespace save_load_flows

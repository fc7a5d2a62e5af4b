// The in-race dialog's open operations and its five screens: their guest
// addresses, the message codes and texts they set, the screens and steps
// they switch to, the save-status and replay-save operations they call, and
// the frames and return addresses chosen for the translation. The dialog's
// records and status words are in records/race_dialog.h.
#pragma once

#include <cstdint>

namespace race_dialog_questions {

// The functions.
namespace fn {
inline constexpr uint32_t kMessageScreen = 0x82217E20u;   // screen 0
inline constexpr uint32_t kQuestionScreen = 0x82217F40u;  // screen 1
inline constexpr uint32_t kWaitScreen = 0x82218168u;      // screen 2
inline constexpr uint32_t kDeviceScreen = 0x822183A8u;    // screen 3
inline constexpr uint32_t kRoomScreen = 0x82218478u;      // screen 4
inline constexpr uint32_t kOpenDeviceCheck = 0x822189B8u;
inline constexpr uint32_t kOpenNotice = 0x82218AB0u;
inline constexpr uint32_t kOpenQuestion = 0x82218B30u;
inline constexpr uint32_t kFillSaveBuffers = 0x82218FF8u;
inline constexpr uint32_t kOpenReplaySave = 0x82219058u;
}  // namespace fn

// What they call.
namespace callee {
inline constexpr uint32_t kSetQuestionText = 0x82218838u;  // (string id, arguments...)
inline constexpr uint32_t kSetMessageText = 0x82218918u;   // (string id, arguments...)
inline constexpr uint32_t kSwitchScreen = 0x8220BA68u;     // MenuList::SwitchScreen (record, screen, step, queued)
inline constexpr uint32_t kListInit = 0x8220BAC0u;         // MenuList::Init
inline constexpr uint32_t kGetSelection = 0x8220BC20u;
inline constexpr uint32_t kFirstActionFired = 0x8220BD50u;
inline constexpr uint32_t kListUpdate = 0x8220C1E0u;       // MenuList::Update
inline constexpr uint32_t kPlayUi = 0x821103F0u;           // Sounds::PlayUi
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kImageCopy = 0x821A66A8u;        // SaveImage::Copy (destination, source)
}  // namespace callee

// The screens (SwitchRecord +0) and steps (+12).
namespace screen {
inline constexpr uint32_t kMessage = 0, kQuestion = 1, kWait = 2, kDevice = 3, kRoom = 4, kFinished = 5;
}  // namespace screen
namespace step {
inline constexpr uint32_t kNone = 0xFFFFFFFFu, kOpen = 0, kClose = 1, kMove = 2;
}  // namespace step

// Layouts (DialogStatus +16, +20).
namespace layout {
inline constexpr uint32_t kMessage = 0, kQuestion = 1, kWait = 2;
}  // namespace layout

// Message codes (DialogStatus +12).
namespace code {
inline constexpr uint32_t kRebuildWait = 0;     // the wait that rebuilds the replay list
inline constexpr uint32_t kAskNew = 1;          // save the race's replay as a new one?
inline constexpr uint32_t kNoDevice = 2;
inline constexpr uint32_t kDeviceCheck = 3;
inline constexpr uint32_t kAskDevice = 4;       // the device is gone: choose one?
inline constexpr uint32_t kAskOverwrite = 5;    // save it over replay +4?
inline constexpr uint32_t kAskGiveUp = 6;
inline constexpr uint32_t kNoRoom = 7;
inline constexpr uint32_t kAskNoDevice = 8;
inline constexpr uint32_t kSaveWait = 9;
inline constexpr uint32_t kSaved = 10;
inline constexpr uint32_t kFailed = 11;
inline constexpr uint32_t kNotice = 12;
inline constexpr uint32_t kQuestion = 13;
}  // namespace code

// String-table ids the open operations set.
namespace text {
inline constexpr uint32_t kNoDevice = 69, kDeviceCheck = 70, kAskNew = 75, kAskOverwrite = 77, kNotice = 98;
inline constexpr uint32_t kFirstQuestion = 1954;  // + kind 0-5
inline constexpr uint32_t kQuestionKinds = 6;
}  // namespace text

// The question list's set-up: movement actions, then the two actions.
namespace list {
inline constexpr uint32_t kNext = 154, kPrevious = 153, kLeft = 155, kRight = 156, kConfirm = 159, kBack = 158;
inline constexpr uint32_t kNinthArgument = 84, kTenthArgument = 92;  // in the caller's frame
}  // namespace list

// Ticks the screens count.
inline constexpr uint32_t kDeviceCheckTicks = 45;  // message 3 moves on by itself
inline constexpr uint32_t kWaitTicks = 90;         // a wait lasts at least three seconds

// The save-status answers the screens act on.
namespace device {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kGone = 1;         // no device: ask for one
inline constexpr uint32_t kResult = 2;       // an operation's result waits
inline constexpr uint32_t kReady = 3;
inline constexpr uint32_t kSelecting = 4;
}  // namespace device
namespace room {
inline constexpr uint32_t kEnough = 0, kTooLittle = 2, kResultWaits = 3;
}  // namespace room
inline constexpr uint32_t kListRebuilt = 7;  // ReplaySaves::BuildList
inline constexpr uint32_t kListResultWaits = 3;

// The overwrite's progress (DialogStatus +8): 0 nothing written yet; 1 the
// replay written under its id; 2 the old replay's own file being removed
// after the new one was written under another file name.
namespace overwrite {
inline constexpr uint32_t kNotStarted = 0, kWritten = 1, kRemovingOld = 2;
}  // namespace overwrite

// Frames chosen for the translation (r31 the status, r30 the switch record,
// r29 the question list where they are kept).
inline constexpr uint32_t kFrame = 128, kSaved = 3;

}  // namespace race_dialog_questions

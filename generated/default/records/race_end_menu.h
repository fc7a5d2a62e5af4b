// The race end menu's records: its four blocks (the movie slot, the 24-byte
// state, the switch record and the row list), the item table's row sets,
// the item codes and what confirming each does, movie 9's items, nodes and
// animations, the replay list's words, and the addresses of the menu's
// functions and of the callees it reaches. All words are big-endian;
// offsets in bytes. Frames and return addresses the title's layout does not
// fix are chosen here.
#pragma once

#include <cstdint>

namespace race_end_menu {

// The statics, each holding a block from VirtualAlloc.
namespace statics {
inline constexpr uint32_t kMovieSlot = 0x826D8510u;  // 4 bytes: movie 9 once opened
inline constexpr uint32_t kState = 0x826D8514u;      // 24 bytes
inline constexpr uint32_t kRecord = 0x826D8518u;     // 28 bytes: the switch record
inline constexpr uint32_t kList = 0x826D851Cu;       // 72 bytes: the rows' MenuList
inline constexpr uint32_t kSlotBytes = 4, kStateBytes = 24, kRecordBytes = 28, kListBytes = 72;
}  // namespace statics

// PostRaceMenuState.
namespace state {
inline constexpr uint32_t kRowSet = 0, kCount = 4, kRestricted = 8, kResult = 12, kSaved = 16, kLeave = 20;
}  // namespace state

// The list words this menu touches beyond the framework's operations.
namespace list {
inline constexpr uint32_t kFirst = 4, kFirstBefore = 8, kRowStep = 24, kWrapped = 32, kPad = 60, kItems = 68;
}  // namespace list

// The switch record's words.
namespace record {
inline constexpr uint32_t kScreen = 0, kStep = 12, kStart = 24;
inline constexpr uint32_t kNone = 0xFFFFFFFFu;
}  // namespace record

// The item table: one 16-byte row of four codes per row set; -1 ends a row.
namespace items {
inline constexpr uint32_t kTable = 0x82010428u, kRowBytes = 16, kMostRows = 4, kEnd = 0xFFFFFFFFu;
inline constexpr uint32_t kFirstText = 1960;  // a row's text: 1960 + code
inline constexpr uint32_t kLastCode = 8;
// Codes and their results.
inline constexpr uint32_t kFinishFirst = 0, kFinishSecond = 1, kReplays = 2, kFinishLast = 7;
// Codes 0 to 8: the result written (0: none, code 2), the question kind
// (-1: a finishing code).
inline constexpr uint32_t kResults[9] = {1, 2, 0, 4, 5, 6, 7, 8, 9};
inline constexpr int32_t kQuestionKinds[9] = {-1, -1, -1, 0, 1, 3, 2, -1, 2};
}  // namespace items

// The list's actions: next, previous, side minus, side plus, confirm, back.
inline constexpr uint32_t kActions[6] = {154, 153, 155, 156, 159, 158};

// Movie 9.
namespace movie {
inline constexpr uint32_t kId = 9;
inline constexpr uint32_t kTop = 0xFFFFFFFFu, kOpen = 0, kClose = 1, kBackground = 2;
inline constexpr uint32_t kRowsItem = 4;  // item 4: row group (field 0), highlights row + 1
inline constexpr uint32_t kListLoop = 40, kIntoReplays = 51, kOutOfReplays = 52;
inline constexpr uint32_t kGroupRows = 104, kGroupFirst = 100, kVisible = 80;
inline constexpr uint32_t kRed = 56, kGreen = 60, kBlue = 64;
inline constexpr uint32_t kLit[3] = {205, 235, 67}, kPlain[3] = {255, 255, 255};
}  // namespace movie

// The sounds.
namespace sound {
inline constexpr uint32_t kConfirm = 0, kBack = 2, kMove = 4;
}  // namespace sound

// The menu's functions.
namespace fn {
inline constexpr uint32_t kCreate = 0x8221B1F0u, kDestroy = 0x8221A3E8u, kOpen = 0x8221BA68u;
inline constexpr uint32_t kTick = 0x82211D10u, kUpdate = 0x8221BB48u, kRunScreen = 0x8221BD20u;
inline constexpr uint32_t kIsState5 = 0x8221ABE0u, kFreeList = 0x8221A498u;
inline constexpr uint32_t kSetUpList = 0x8221B5C8u, kSetRowTexts = 0x8221AC00u, kColorRows = 0x8221B768u;
inline constexpr uint32_t kFinishFirstItem = 0x8221A56Cu;
inline constexpr uint32_t kEnterScreen = 0x8221B860u, kMenuScreen = 0x8221A4A8u;
inline constexpr uint32_t kQuestionScreen = 0x8221A6C8u, kResultScreen = 0x8221A720u;
inline constexpr uint32_t kOpenStep = 0x8221A730u, kIdleStep = 0x8221A7A8u, kHighlightStep = 0x8221A8A8u;
inline constexpr uint32_t kMoveStep = 0x8221AA20u, kCloseStep = 0x8221A950u;
// The replay list's.
inline constexpr uint32_t kOpenReplayList = 0x8221B6A0u, kDrawReplayRows = 0x8221ACC0u;
inline constexpr uint32_t kShowReplay = 0x8221AE58u, kSaveReplay = 0x8221B0C0u;
inline constexpr uint32_t kDeviceCheckScreen = 0x8221A610u, kSaveAnswerScreen = 0x8221B8A8u;
inline constexpr uint32_t kNoticeScreen = 0x8221A680u, kReplayListScreen = 0x8221B298u;
inline constexpr uint32_t kEnterReplaysStep = 0x8221B918u, kReplaysIdleStep = 0x8221AAD8u;
inline constexpr uint32_t kReplaysMoveStep = 0x8221B3C8u, kLeaveReplaysStep = 0x8221B9C8u;
inline constexpr uint32_t kReplaysStopStep = 0x8221AB60u;
}  // namespace fn

// The screen table (0 to 7) and the step table (0 to 9).
inline constexpr uint32_t kScreens[8] = {fn::kEnterScreen,       fn::kMenuScreen,   fn::kDeviceCheckScreen,
                                         fn::kSaveAnswerScreen,  fn::kNoticeScreen, fn::kReplayListScreen,
                                         fn::kQuestionScreen,    fn::kResultScreen};
inline constexpr uint32_t kSteps[10] = {fn::kOpenStep,          fn::kIdleStep,         fn::kHighlightStep,
                                        fn::kMoveStep,          fn::kCloseStep,        fn::kEnterReplaysStep,
                                        fn::kReplaysIdleStep,   fn::kReplaysMoveStep,  fn::kLeaveReplaysStep,
                                        fn::kReplaysStopStep};
// Screens the in-race dialog is drawn over.
inline constexpr uint32_t kDeviceCheck = 2, kSaveAnswer = 3, kNotice = 4, kReplayList = 5, kQuestion = 6;
inline constexpr uint32_t kResult = 7, kEnter = 0, kMenu = 1;
// Steps.
inline constexpr uint32_t kOpenStepNo = 0, kIdle = 1, kHighlight = 2, kMove = 3, kCloseStepNo = 4;
inline constexpr uint32_t kEnterReplays = 5, kReplaysIdle = 6, kReplaysMove = 7, kLeaveReplays = 8;
inline constexpr uint32_t kReplaysStop = 9;

// The race UI record's word that keeps the movie slot's address.
inline constexpr uint32_t kUiMovieSlot = 1020;

// The callees, reached by address.
namespace callee {
inline constexpr uint32_t kVirtualFree = 0x82295330u, kMemRelease = 0x8000u;
inline constexpr uint32_t kPlayUi = 0x821103F0u;
inline constexpr uint32_t kPlay = 0x8211D978u, kLoop = 0x8211DDD8u, kStop = 0x8211DE38u;
inline constexpr uint32_t kMoveNamed = 0x8211DCE8u, kClearText = 0x8211C470u, kClearNodeText = 0x8211CC50u;
inline constexpr uint32_t kChild = 0x8259D658u;
// The in-race dialog's.
inline constexpr uint32_t kDialogUpdate = 0x82218F30u, kSwitchSubScreen = 0x822185B0u;
inline constexpr uint32_t kOpenDeviceCheck = 0x822189B8u, kOpenNotice = 0x82218AB0u;
inline constexpr uint32_t kOpenQuestion = 0x82218B30u, kOpenReplaySave = 0x82219058u;
// The saves'.
inline constexpr uint32_t kAllocBuffers = 0x8228F6B0u, kFreeBuffers = 0x8228F8F8u, kDeviceState = 0x8228F9E8u;
inline constexpr uint32_t kDeviceGone = 1;
inline constexpr uint32_t kLocalTime = 0x822968B8u, kRacerRecordsAt = 0x820FFE58u;
}  // namespace callee

// The replay list on movie 9, item 0.
namespace replays {
inline constexpr uint32_t kBuffers = 0x828161F0u;  // SaveBuffers: +8 descriptor buffer, +12 entries, +20 count
inline constexpr uint32_t kEntries = 12, kCount = 20, kEntryBytes = 36, kMostRows = 6;
inline constexpr uint32_t kItem = 0, kGroup = 2, kUp = 4, kDown = 5, kDate = 6, kKind = 7, kClass = 9;
inline constexpr uint32_t kTime = 10, kIcon = 14, kValueTexts[3] = {16, 17, 18};
inline constexpr uint32_t kFirstRowChild = 5, kBelowChild = 11, kAboveChild = 15;
inline constexpr float kRowStep = 40.0f;
// Strings.
inline constexpr uint32_t kIdText = 471, kNewText = 472, kDateText = 530, kKindTexts = 473, kTimeText = 528;
inline constexpr uint32_t kValueStrings[3] = {1646, 1790, 1718};
inline constexpr uint32_t kCarNames = 4650, kOtherKind = 477;
inline constexpr uint32_t kClassStrings[8] = {395, 396, 397, 398, 401, 402, 404, 403};
// Named animations: a row's highlight is row + 2.
inline constexpr uint32_t kRowHighlight = 2, kUpMove = 12, kDownMove = 13, kScrollUp = 24, kScrollDown = 25;
// A descriptor's words.
inline constexpr uint32_t kRaceTime = 16, kDescKind = 20, kRaceValue = 24, kId = 28, kValue = 32, kBytes = 36;
inline constexpr uint32_t kMostTime = 0x3BEFE7u, kSign = 0x80000000u;
// The race data's word +60 (car entry 0's +12); the last racer record's
// time, place and car words (race_data has the record list and the mode).
inline constexpr uint32_t kRaceValueWord = 60;
inline constexpr uint32_t kRacerTime = 20, kRacerPlace = 980, kRacerValue = 3892;
inline constexpr uint32_t kReplayImage = 0x826C5B50u;
}  // namespace replays

}  // namespace race_end_menu

// The pause menu of UI movie 4: its four blocks (the movie cell, the
// settings block, the switch record and the list, their addresses at
// 0x826D84D0..DC), the settings block's words beyond the three option
// columns (records/race_dialog.h has those), the save and vehicle words the
// menu shows, the title's words it reads, its screen and step tables and the
// callees it reaches. Big-endian; offsets in bytes from each record's start.
// Return addresses the title's layout does not fix are chosen here, inside
// each function's range.
#pragma once

#include <cstdint>

namespace pause_menu {

// The four blocks' statics and sizes, in the order Create takes them.
namespace blocks {
inline constexpr uint32_t kCell = 0x826D84D0u, kSettings = 0x826D84D4u, kSwitch = 0x826D84D8u, kList = 0x826D84DCu;
inline constexpr uint32_t kCellSize = 4, kSettingsSize = 160, kSwitchSize = 28, kListSize = 72;
inline constexpr uint32_t kListPadSlot = 60, kListItems = 68;
inline constexpr uint32_t kCommit = 0x1000u, kReadWrite = 4, kRelease = 0x8000u;
inline constexpr const char* kRefusedLine = "pause menu: no memory for the {} ({} bytes); ending the program";
}  // namespace blocks

// The settings block's own words (the three option columns are
// race_dialog::settings').
namespace settings {
inline constexpr uint32_t kCount = 108;        // info field 21: save word +6116
inline constexpr uint32_t kWeekday = 112;      // info field 24's picture: the day count modulo 7
inline constexpr uint32_t kDays = 116;         // info field 26: the day count, at most 999
inline constexpr uint32_t kShort = 120;        // info field 28: the save's 16-bit value, 0..999
inline constexpr uint32_t kFirstFloat = 124;   // info field 29: vehicle 0's +6248, clamped, truncated
inline constexpr uint32_t kSecondFloat = 128;  // info field 30: vehicle 0's +6244, clamped, truncated
inline constexpr uint32_t kKind = 132;         // the menu kind: the main list's row layout
inline constexpr uint32_t kRows = 136;         // the main list's row count
inline constexpr uint32_t kResult = 140;       // handed back when the menu closes; 0 none
inline constexpr uint32_t kChoice = 144;       // the confirmation row's choice on a sub-screen
inline constexpr uint32_t kSelection = 148;    // the main list's row, kept across a sub-screen
inline constexpr uint32_t kFrames = 152;       // the wait step's counter
inline constexpr uint32_t kRestricted = 156;   // non-zero: main rows of code 4 cannot be chosen
inline constexpr uint32_t kInfoKinds = 2;      // kinds 0..2 fill the info words
}  // namespace settings

// The words of save slot 0's block the menu shows.
namespace save {
inline constexpr uint32_t kCount = 6116;      // i32
inline constexpr uint32_t kDays = 6100;       // i32, the day count
inline constexpr uint32_t kCopyFrom = 48;     // the 6,044 bytes copied into the frame
inline constexpr uint32_t kCopyBytes = 6044;
inline constexpr uint32_t kShortInCopy = 5970;  // i16: save +6018
inline constexpr uint32_t kOptions = 129116;  // the option area
inline constexpr uint32_t kLevelsInOptions = 28, kAdjustmentsInOptions = 36;
inline constexpr int32_t kMaxShown = 999;
}  // namespace save

// Vehicle 0's floats and the title's clamp words.
namespace vehicle {
inline constexpr uint32_t kFirstFloat = 6248, kSecondFloat = 6244;
inline constexpr uint32_t kLow = 0x82000A34u;         // f32, both floats' lower bound
inline constexpr uint32_t kFirstHigh = 0x8200CCF8u;   // f32, +6248's upper bound
inline constexpr uint32_t kSecondHigh = 0x8200CCF4u;  // f32, +6244's upper bound
}  // namespace vehicle

// The screen machine: six screens, twenty-one steps.
namespace machine {
inline constexpr uint32_t kScreen = 0, kNext = 4, kStep = 12, kQueued = 16, kProgress = 24;
inline constexpr uint32_t kNone = 0xFFFFFFFFu;
inline constexpr uint32_t kQuestionScreen = 4;
inline constexpr uint32_t kScreens[6] = {0x8220D898u, 0x8220DB98u, 0x8220E988u,
                                         0x8220EBD8u, 0x8220C578u, 0x8220C5D0u};
inline constexpr uint32_t kSteps[21] = {
    0x8220C5E0u, 0x8220ED90u, 0x8220EE28u, 0x8220C668u, 0x8220C7B8u, 0x8220C700u, 0x8220EEF0u,
    0x8220C868u, 0x8220DD98u, 0x8220C930u, 0x8220EFA8u, 0x8220F6D0u, 0x8220CA28u, 0x8220DF30u,
    0x8220E0F8u, 0x8220F0A0u, 0x8220F788u, 0x8220CAB0u, 0x8220E1F8u, 0x8220F1B8u, 0x8220F2A8u};
// Opening: step 1, then step 2, then screen 0.
inline constexpr uint32_t kOpenStep = 1, kIdleStep = 2;
inline constexpr const char* kOutsideLine = "pause menu: {} {} is outside the menu's table of {}; ending the program";
}  // namespace machine

inline constexpr uint32_t kMovie = 4;
inline constexpr uint32_t kOpenSound = 6;

// The row code table: six 32-bit codes per menu kind, -1 ending a kind's rows.
inline constexpr uint32_t kRowCodes = 0x8200CBF0u, kRowCodeBytes = 24, kRowsPerKind = 6;
inline constexpr uint32_t kEndOfRows = 0xFFFFFFFFu;
inline constexpr uint32_t kInfoScale = 0x8200A510u;  // f64: fields 29 and 30 are the words times it

// The main list's row codes.
namespace code {
inline constexpr uint32_t kResume = 0, kDisplay = 1, kAudio = 2, kAdjust = 3, kFirstQuestion = 4, kLastQuestion = 10;
inline constexpr uint32_t kRestrictedCode = 4;
// Codes 4..10: the question kind and the result.
inline constexpr uint32_t kQuestionKind[7] = {4, 1, 3, 2, 2, 2, 5};
inline constexpr uint32_t kQuestionResult[7] = {4, 2, 3, 6, 7, 9, 4};
inline constexpr uint32_t kOnlineResult = 5;  // code 4 in an online duel's finish stage
inline constexpr uint32_t kOnlineMode = 6;    // the race data's +670448
inline constexpr uint32_t kPeerSwitch = 0x826C7824u;
inline constexpr uint32_t kStageRecordBytes = 80;
}  // namespace code

// The pause movie's nodes, animations, texts and colours.
namespace movie {
inline constexpr uint32_t kScene = 0xFFFFFFFFu;  // item -1
inline constexpr uint32_t kMainItem = 7, kDisplayItem = 8;
inline constexpr uint32_t kShown = 80, kFirstField = 100, kChildCount = 104, kPicture = 108;
inline constexpr uint32_t kRed = 56, kGreen = 60, kBlue = 64;
inline constexpr uint32_t kOffsetWord = 16;  // (8, 0)'s first child: a float
inline constexpr uint32_t kIdle = 0, kOpening = 1, kClosing = 2, kIntoDisplay = 3, kOutOfDisplay = 4;
inline constexpr uint32_t kRowTexts = 1989, kNumber = 8, kInfoTexts = 2009, kDisplayTexts = 2000;
inline constexpr uint32_t kOn[3] = {205, 235, 67}, kOff[3] = {255, 255, 255};
inline constexpr uint32_t kGrow = 20, kShrink = 19;  // named animations of a move between switch rows
inline constexpr uint32_t kMovieScenes = 16;         // working, second, saved pose scenes
inline constexpr uint32_t kChildBase = 108, kChildTable = 128, kChildEntry = 8;
}  // namespace movie

// The display settings sub-screen.
namespace display {
inline constexpr uint32_t kRows = 5, kChoiceRow = 4;
inline constexpr uint32_t kAccept = 1, kDefaults = 0;
inline constexpr uint32_t kChanged = 8;  // the screen's answer when it stored the switches
inline constexpr int32_t kTopOffset = 0, kBottomOffset = 120;
}  // namespace display

// The screens' and steps' indices.
namespace index {
inline constexpr uint32_t kMain = 0, kDisplay = 1, kAudio = 2, kAdjust = 3, kQuestion = 4, kClosed = 5;
inline constexpr uint32_t kWait = 0, kHighlight = 3, kMove = 4, kClose = 5, kEnterDisplay = 6;
inline constexpr uint32_t kDisplayHighlight = 7, kDisplayMove = 8, kDisplayChoice = 9, kLeaveDisplay = 10;
inline constexpr uint32_t kEnterAudio = 11, kAudioHighlight = 12, kEnterAdjust = 16, kAdjustHighlight = 17;
inline constexpr uint32_t kNone = 0xFFFFFFFFu;
}  // namespace index

// Sounds.
namespace sound {
inline constexpr uint32_t kSelect = 0, kBack = 2, kMove = 4;
}  // namespace sound

// Actions of the lists.
namespace action {
inline constexpr uint32_t kNext = 154, kPrevious = 153, kLeft = 155, kRight = 156, kFirst = 159, kSecond = 158;
}  // namespace action

// The menu's functions and the callees they reach.
namespace fn {
inline constexpr uint32_t kCreate = 0x8220D7E8u, kDestroy = 0x8220C4C8u, kLoadSettings = 0x8220F840u;
inline constexpr uint32_t kOpen = 0x8220FA88u, kUpdate = 0x8220FB10u, kRunScreen = 0x8220F638u;
inline constexpr uint32_t kVirtualAlloc = 0x82295398u, kVirtualFree = 0x82295330u;
inline constexpr uint32_t kListClear = 0x8220BA98u, kSwitchScreen = 0x8220BA68u, kClearSelection = 0x8220BA28u;
inline constexpr uint32_t kFreeItems = 0x8220BBB0u;
inline constexpr uint32_t kMoviesFind = 0x8211B3F0u, kMovieTable = 0x826C5CCCu;
inline constexpr uint32_t kResetPose = 0x8211ABA8u, kMovieUpdate = 0x8211E1B8u;
inline constexpr uint32_t kPlayUi = 0x821103F0u;
inline constexpr uint32_t kSaveDataOf = 0x82105620u, kVehicleGet = 0x820C0468u;
inline constexpr uint32_t kDialogUpdate = 0x82218F30u;  // RaceDialog::Update
inline constexpr uint32_t kDialogScreen = 0x822185B0u;  // RaceMenus::SwitchSubScreen
inline constexpr uint32_t kOpenQuestion = 0x82218B30u;  // RaceDialog::OpenQuestion (kind, player slot)
inline constexpr uint32_t kPlay = 0x8211D978u, kLoop = 0x8211DDD8u, kStop = 0x8211DE38u;
inline constexpr uint32_t kPlayNamed = 0x8211DAC8u, kStopNamed = 0x8211DF20u;
inline constexpr uint32_t kFindNode = 0x8211A578u, kChild = 0x8259D658u, kRestorePose = 0x82119B80u;
inline constexpr uint32_t kSetText = 0x8211C1F8u, kSetTextFormatted = 0x8211C740u, kSetNodeText = 0x8211C7E8u;
inline constexpr uint32_t kListInit = 0x8220BAC0u, kListUpdate = 0x8220C1E0u;
inline constexpr uint32_t kSetItem = 0x8220BC00u, kGetItem = 0x8220BC10u;
inline constexpr uint32_t kGetSelection = 0x8220BC20u, kGetPreviousSelection = 0x8220BC28u, kSetSelection = 0x8220BC30u;
inline constexpr uint32_t kFirstFired = 0x8220BD50u, kSecondFired = 0x8220BDE0u, kAction152Fired = 0x8220BE70u;
inline constexpr uint32_t kStagesCopy = 0x820FFD88u;
inline constexpr uint32_t kStoreSettings = 0x8220D6A0u, kStoreEditedDisplay = 0x8220D740u;
// The menu's own functions beyond the frame.
inline constexpr uint32_t kMainScreen = 0x8220D898u, kMainScreenResume = 0x8220DA38u;
inline constexpr uint32_t kQuestionScreen = 0x8220C578u, kClosedScreen = 0x8220C5D0u;
inline constexpr uint32_t kSetUpMainList = 0x8220E418u, kSetMainRowTexts = 0x8220CB38u;
inline constexpr uint32_t kSetInfoPanel = 0x8220D418u, kColourMainRows = 0x8220E700u;
inline constexpr uint32_t kWaitStep = 0x8220C5E0u, kHighlightStep = 0x8220C668u, kMoveStep = 0x8220C7B8u;
inline constexpr uint32_t kCloseStep = 0x8220C700u;
inline constexpr uint32_t kOpenStep = 0x8220ED90u, kIdleStep = 0x8220EE28u, kEnterDisplayStep = 0x8220EEF0u;
inline constexpr uint32_t kLeaveDisplayStep = 0x8220EFA8u;
inline constexpr uint32_t kDisplayScreen = 0x8220DB98u, kSetUpDisplayList = 0x8220E530u;
inline constexpr uint32_t kRestoreItemPose = 0x8220D5D0u, kStepDisplayValue = 0x8220CDA0u;
inline constexpr uint32_t kShowDisplayChoices = 0x8220CC60u, kSetDisplayOffset = 0x8220CBF8u;
inline constexpr uint32_t kDisplayHighlightStep = 0x8220C868u, kDisplayMoveStep = 0x8220DD98u;
inline constexpr uint32_t kDisplayChoiceStep = 0x8220C930u;
}  // namespace fn

}  // namespace pause_menu

// The pause menu's audio and adjustment sub-screens (UI movie 4, items 9 and
// 10) and the two-player race's pause menu of UI movie 5 with its audio
// sub-screen: the statics, the movie-5 menu's state block, the movie nodes
// and animations they use, and the addresses they call.
#pragma once

#include <cstdint>

namespace pause_menu_two {

// The pause menu's statics (the blocks PauseMenu::Create makes).
namespace pause {
inline constexpr uint32_t kCell = 0x826D84D0u, kSettings = 0x826D84D4u, kSwitch = 0x826D84D8u, kList = 0x826D84DCu;
// PauseSettings words these sub-screens use (the block's layout is the
// settings stores', records/race_dialog.h).
inline constexpr uint32_t kLevelB = 16, kLevelA = 20;             // in force
inline constexpr uint32_t kAdjustments = 24;                      // three words in force
inline constexpr uint32_t kEditLevelB = 52, kEditLevelA = 56;     // edited
inline constexpr uint32_t kEditAdjustments = 60;                  // three words edited
inline constexpr uint32_t kDefaultLevelB = 88, kDefaultLevelA = 92;
inline constexpr uint32_t kDefaultAdjustments = 96;
inline constexpr uint32_t kChoice = 144, kSavedRow = 148;
// Movie 4's items and nodes.
inline constexpr uint32_t kAudioItem = 9, kAdjustItem = 10, kMainItem = 7;
inline constexpr uint32_t kLevelRowB = 5, kLevelRowA = 6;  // nodes (9, 5) and (9, 6)
inline constexpr uint32_t kAdjustRows = 4;                 // children 4, 5, 6 of node (10, 0)
inline constexpr uint32_t kAudioOffsetRow1 = 40, kAdjustOffsetRow2 = 80;
// Item -1's animations of the two sub-screens.
inline constexpr uint32_t kAudioOpen = 5, kAudioClose = 6, kAdjustOpen = 7, kAdjustClose = 8;
// Named animations: the adjustment rows' highlights 192 + row, the choice's
// 195 (first) and 196 (second); the rows' grow and shrink.
inline constexpr uint32_t kAdjustHighlight = 192, kFirstChoice = 195, kSecondChoice = 196;
inline constexpr uint32_t kAudioGrow = 95, kAudioShrink = 94, kAdjustGrow = 149, kAdjustShrink = 148;
// Steps of the pause menu's table.
inline constexpr uint32_t kWaitStep = 0, kAudioMove = 13, kAudioValue = 14, kLeaveAudio = 15;
inline constexpr uint32_t kAdjustMove = 18, kAdjustValue = 19, kLeaveAdjust = 20, kHighlightStep = 3;
inline constexpr uint32_t kAudioScreen = 2, kAdjustScreen = 3, kMainScreen = 0;
// Captions and labels.
inline constexpr uint32_t kAudioCaptionB = 2004, kAudioCaptionA = 2005, kAdjustCaption = 2006;
inline constexpr uint32_t kFirstLabel = 4, kSecondLabel = 7, kNumber = 8;
}  // namespace pause

// The movie-5 pause menu's statics and state block.
namespace movie5 {
inline constexpr uint32_t kCell = 0x826D84E0u, kState = 0x826D84E4u, kSwitch = 0x826D84E8u, kList = 0x826D84ECu;
inline constexpr uint32_t kCellSize = 4, kStateSize = 80, kSwitchSize = 28, kListSize = 72;
// Movie5MenuState words.
inline constexpr uint32_t kLevelB = 0, kLevelA = 4, kEditLevelB = 8, kEditLevelA = 12;
inline constexpr uint32_t kDefaultLevelB = 16, kDefaultLevelA = 20;
inline constexpr uint32_t kRowCount = 52, kResult = 56, kChoice = 60, kSavedRow = 64, kFrames = 68;
inline constexpr uint32_t kPlayer = 72, kRowSet = 76;
inline constexpr uint32_t kDefaultLevel = 15, kWaitFrames = 10;
// The row table: two sets of six codes, -1 ends a set.
inline constexpr uint32_t kRowTable = 0x8200CD08u, kRowsPerSet = 6, kSetBytes = 24;
inline constexpr uint32_t kRowCaption = 1989;
// The list's pad slot word and item array.
inline constexpr uint32_t kListPadSlot = 60, kListItems = 68;
// UI movie 5's items and nodes.
inline constexpr uint32_t kMovieId = 5, kRowsItem = 4, kAudioItem = 6;
inline constexpr uint32_t kPlayerNodeA = 3, kPlayerNodeB = 5;  // nodes (-1, 3) and (-1, 5): word +108
inline constexpr uint32_t kLevelRowB = 5, kLevelRowA = 6;     // nodes (6, 5) and (6, 6)
inline constexpr uint32_t kAudioPoseField = 6;
inline constexpr uint32_t kAudioOpen = 3, kAudioClose = 4;
inline constexpr uint32_t kGrow = 20, kShrink = 19;
inline constexpr uint32_t kMarkerRow1 = 40;
// Row colours.
inline constexpr uint32_t kRed = 56, kGreen = 60, kBlue = 64;
// Steps and screens.
inline constexpr uint32_t kMainScreen = 0, kAudioScreen = 1, kDialogScreen = 2, kCloseScreen = 3;
inline constexpr uint32_t kWaitStep = 0, kOpenStep = 1, kIdleStep = 2, kHighlightStep = 3, kMoveStep = 4;
inline constexpr uint32_t kCloseStep = 5, kEnterAudio = 6, kAudioLoop = 7, kAudioMove = 8, kAudioValue = 9;
inline constexpr uint32_t kLeaveAudio = 10;
inline constexpr const char* kRefusedLine = "pause menu: no memory for the two-player menu's {} ({} bytes); ending the program";
}  // namespace movie5

// The list, switch record and movie node words used.
namespace words {
inline constexpr uint32_t kListRow = 16, kListPrevious = 20, kListMoved = 24, kListSideways = 28;
inline constexpr uint32_t kSwitchScreen = 0, kSwitchStep = 12, kSwitchStart = 24;
inline constexpr uint32_t kNodeX = 12, kNodeY = 16, kVisible = 80, kFirstField = 100, kChildren = 104;
inline constexpr uint32_t kChildBase = 108;
inline constexpr uint32_t kScene = 16, kSecondScene = 20, kSavedPose = 24;
}  // namespace words

// Actions and list shape.
namespace actions {
inline constexpr uint32_t kNext = 154, kPrevious = 153, kLeft = 155, kRight = 156, kSelect = 159, kBack = 158;
}  // namespace actions

// Level marks and bars of a level row.
namespace level_nodes {
inline constexpr uint32_t kNumberChild = 2, kFirstMark = 4, kFirstSegment = 22, kLevels = 15;
inline constexpr uint32_t kAdjustText = 0, kEditMark = 2, kForceMark = 3;
inline constexpr uint32_t kPositionFactor = 0x8200A6ACu;  // K: mark position = 16 - trunc((v + 10) x K)
inline constexpr int32_t kPositionOrigin = 16, kAdjustBias = 10;
}  // namespace level_nodes

// The functions of this area.
namespace fn {
// Pause menu audio rows and sub-screen.
inline constexpr uint32_t kStepAudioLevel = 0x8220CED0u, kSetLevelMarker = 0x8220D040u;
inline constexpr uint32_t kShowAudioMarkers = 0x8220D0B8u, kShowAudioBars = 0x8220E810u, kSetAudioOffset = 0x8220CE68u;
inline constexpr uint32_t kAudioHighlightStep = 0x8220CA28u, kAudioMoveStep = 0x8220DF30u, kAudioValueStep = 0x8220E0F8u;
inline constexpr uint32_t kAudioScreen = 0x8220E988u, kEnterAudioStep = 0x8220F6D0u, kLeaveAudioStep = 0x8220F0A0u;
inline constexpr uint32_t kSetUpAudioList = 0x8220F3C0u;
// Pause menu adjustment rows and sub-screen.
inline constexpr uint32_t kStepAdjustValue = 0x8220D248u, kShowAdjustValues = 0x8220E888u, kShowAdjustRow = 0x8220D130u;
inline constexpr uint32_t kShowAdjustMarkers = 0x8220E908u, kSetAdjustOffset = 0x8220D1D8u;
inline constexpr uint32_t kAdjustHighlightStep = 0x8220CAB0u, kAdjustMoveStep = 0x8220E1F8u;
inline constexpr uint32_t kAdjustScreen = 0x8220EBD8u, kEnterAdjustStep = 0x8220F788u, kAdjustValueStep = 0x8220F1B8u;
inline constexpr uint32_t kLeaveAdjustStep = 0x8220F2A8u, kSetUpAdjustList = 0x8220F500u;
// The options screens' two level node helpers.
inline constexpr uint32_t kSetEntryFromLevel = 0x821BEA48u, kSetLevelBar = 0x821BE5A8u;
// The movie-5 menu.
inline constexpr uint32_t kCreate3 = 0x82210868u, kDestroy3 = 0x8220FC98u, kOpenMovie5 = 0x82211390u;
inline constexpr uint32_t kLoadLevels5 = 0x822107B8u, kStoreLevels5 = 0x82210820u, kUpdateList2 = 0x82211590u;
inline constexpr uint32_t kRunScreen5 = 0x82211458u, kBuildList5 = 0x82210C00u, kSetRowTexts5 = 0x82210360u;
inline constexpr uint32_t kColorRows5 = 0x82210CD0u;
inline constexpr uint32_t kMainScreen5 = 0x8220FD48u, kAudioScreen5 = 0x82210E58u, kDialogScreen5 = 0x8220FF30u;
inline constexpr uint32_t kCloseScreen5 = 0x82210910u;
inline constexpr uint32_t kWaitStep5 = 0x8220FF88u, kOpenStep5 = 0x82211098u, kIdleStep5 = 0x82210010u;
inline constexpr uint32_t kHighlightStep5 = 0x822100D8u, kMoveStep5 = 0x82210228u, kCloseStep5 = 0x82210170u;
inline constexpr uint32_t kEnterAudioStep5 = 0x822114D8u, kAudioLoopStep5 = 0x822102D8u, kAudioMoveStep5 = 0x82210940u;
inline constexpr uint32_t kAudioValueStep5 = 0x82210B08u, kLeaveAudioStep5 = 0x82211138u;
inline constexpr uint32_t kSetUpAudioList5 = 0x82211250u, kStepLevel5 = 0x82210488u, kShowLevel5 = 0x822105F8u;
inline constexpr uint32_t kShowLevels5 = 0x82210670u, kSetLevelBars5 = 0x82210DE0u, kRestoreNodePose5 = 0x822106E8u;
inline constexpr uint32_t kMoveMarker5 = 0x82210420u;
}  // namespace fn

// What these functions call by address.
namespace callee {
// The menu framework.
inline constexpr uint32_t kClear = 0x8220BA98u, kSwitchScreen = 0x8220BA68u, kClearSelection = 0x8220BA28u;
inline constexpr uint32_t kInit = 0x8220BAC0u, kFreeItems = 0x8220BBB0u, kGetItem = 0x8220BC10u;
inline constexpr uint32_t kGetSelection = 0x8220BC20u, kGetPrevious = 0x8220BC28u, kSetSelection = 0x8220BC30u;
inline constexpr uint32_t kFirstAction = 0x8220BD50u, kSecondAction = 0x8220BDE0u, kAction152 = 0x8220BE70u;
inline constexpr uint32_t kListUpdate = 0x8220C1E0u;
// The UI movies.
inline constexpr uint32_t kFindMovie = 0x8211B3F0u, kMovieTable = 0x826C5CCCu, kFindNode = 0x8211A578u;
inline constexpr uint32_t kChild = 0x8259D658u, kResetPose = 0x8211ABA8u, kRestorePose = 0x82119B80u;
inline constexpr uint32_t kPlay = 0x8211D978u, kPlayNamed = 0x8211DAC8u, kLoop = 0x8211DDD8u;
inline constexpr uint32_t kLoopNamed = 0x8211DDE0u, kLoopLast = 0x8211DDE8u, kStop = 0x8211DE38u;
inline constexpr uint32_t kStopNamed = 0x8211DF20u, kUpdate = 0x8211E1B8u, kSetText = 0x8211C1F8u;
inline constexpr uint32_t kSetNodeText = 0x8211C7E8u;
// Sound, memory, the dialog and the pause menu's own routines built apart.
inline constexpr uint32_t kPlayUi = 0x821103F0u, kSetCategoryLevelA = 0x821B9C20u, kSetCategoryLevelB = 0x821B9CF0u;
inline constexpr uint32_t kVirtualAlloc = 0x82295398u, kVirtualFree = 0x82295330u;
inline constexpr uint32_t kDialogUpdate = 0x82218F30u, kSwitchSubScreen = 0x822185B0u, kOpenQuestion = 0x82218B30u;
inline constexpr uint32_t kRestoreItemPose = 0x8220D5D0u, kSetUpMainList = 0x8220E418u;
inline constexpr uint32_t kStoreEditedAudioLevels = 0x8220D7A0u;
inline constexpr uint32_t kSaveDataOf = 0x82105620u;
inline constexpr uint32_t kCommit = 0x1000u, kReadWrite = 4, kRelease = 0x8000u;
}  // namespace callee

// Sounds.
namespace sounds {
inline constexpr uint32_t kSelect = 0, kBack = 2, kMove = 4, kOpen = 6;
}  // namespace sounds

}  // namespace pause_menu_two

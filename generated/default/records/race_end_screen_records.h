// The race end screens: the results screen's record words its creation,
// opening and update move (the record is race_results::flow), the race end
// information panel (race_results::summary) and the race outcome screen
// (race_results::banner) with its finish exchange, and the guest addresses
// they reach. The frames and return addresses the title's layout does not
// fix are chosen here.
#pragma once

#include <cstdint>

namespace race_end_ui {

// The functions of this area, by address.
namespace fn {
inline constexpr uint32_t kResultsCreate = 0x8221BDD0u, kResultsOpen = 0x8221EC48u, kResultsUpdate = 0x8221EF60u;
inline constexpr uint32_t kPanelOpen = 0x8221F990u, kPanelRunScreen = 0x8221F930u, kPanelUpdate = 0x8221F7D0u;
inline constexpr uint32_t kPanelLoopStep = 0x8221F4B0u, kPanelCloseStep = 0x8221F580u;
inline constexpr uint32_t kOutcomeCreate = 0x8221FA30u, kOutcomeUpdate = 0x822200E0u;
inline constexpr uint32_t kSetUpTexts = 0x8221E038u;
}  // namespace fn

// Their callees, by address.
namespace callee {
inline constexpr uint32_t kClearSelection = 0x8220BA28u;  // MenuList::ClearSelection
inline constexpr uint32_t kDialogUpdate = 0x82218F30u;    // RaceDialog::Update
inline constexpr uint32_t kSendTo = 0x8214AA70u;          // OnlineNet::SendTo
inline constexpr uint32_t kSendToPeer = 0x8214AB48u;      // OnlineNet::SendToPeer
}  // namespace callee

// The results screen (its record is race_results::flow).
namespace results {
// The screen's four movies, in the order of their words +24 to +36.
inline constexpr uint32_t kMovieIds[4] = {17, 20, 21, 14};
inline constexpr uint32_t kSourceBytes = 24;
// The time cap: minutes above 59 become 59:59.999, bit 31 kept.
inline constexpr uint32_t kMinutesShift = 16, kMinutesMask = 0x7FFFu, kLastMinute = 59;
inline constexpr uint32_t kSign = 0x80000000u, kCappedTime = 0x3BEFE7u;
// The results modes that run the full opening.
inline constexpr uint32_t kLastFullMode = 2;
inline constexpr uint32_t kOpeningMessage = 44;
// The opening's switches: the page through steps 0 and 1 to screen 12, the
// panel through step 5 to screen 5; other modes the page at once to 0.
inline constexpr uint32_t kOpeningScreen = 12, kOpeningStep = 0, kOpeningQueued = 1;
inline constexpr uint32_t kPanelScreen = 5, kPanelStep = 5;
// The four-choice menu input record at +68 (words +68 to +132).
inline constexpr uint32_t kMenu = 68, kMenuCount = 84, kMenuWrap = 88, kMenuChoices = 3;
inline constexpr uint32_t kMenuCleared[] = {68, 72, 76, 80, 92, 96, 100, 104, 108, 116, 120, 132};
// The replay slot list's Init: 4 items, 4 rows, wrapping, and its actions.
inline constexpr uint32_t kSlotCount = 4, kSlotRows = 4, kSlotWrap = 1;
inline constexpr uint32_t kSlotActions[6] = {154, 153, 155, 156, 159, 158};
// The words the opening sets: +248 0, +252 1, +256 1 and the cleared ones.
inline constexpr uint32_t kWord248 = 248, kWord252 = 252, kWord256 = 256;
inline constexpr uint32_t kCleared[] = {236, 240, 244, 260, 264, 268, 272, 276, 284, 288, 300};
inline constexpr uint32_t kFullCleared[] = {304, 308, 312, 316, 320, 328, 332, 344, 352, 356};
inline constexpr uint32_t kNoPanel = 3;
// The update: the page screens that wait on the dialog; the panel screens
// by movie; the panel close request's request word and closing steps.
inline constexpr uint32_t kDialogScreens[4] = {3, 4, 5, 13};
inline constexpr uint32_t kClosing = 3;
inline constexpr uint32_t kClosingSteps[3] = {1, 3, 6};
inline constexpr uint32_t kParkedScreen = 11;
// The page's eight steps and the panel's seven, by address.
inline constexpr uint32_t kPageSteps[8] = {0x8221C438u, 0x8221C550u, 0x8221C5D8u, 0x8221DB48u,
                                           0x8221EB98u, 0x8221C628u, 0x8221DD78u, 0x8221DC88u};
inline constexpr uint32_t kPanelSteps[7] = {0x8221C6C8u, 0x8221C7D8u, 0x8221CAB8u, 0x8221CB50u,
                                            0x8221C888u, 0x8221C920u, 0x8221CA20u};
}  // namespace results

// The race end information panel (its record is race_results::summary).
namespace info {
inline constexpr uint32_t kMovie7 = 7, kSourceWords = 5;
inline constexpr uint32_t kScreen = 24, kStep = 36, kStarted = 48;
// Named animations: the loop 4, the kind's loop 6 (or 7 for kind 0), the
// close 5.
inline constexpr uint32_t kLoop = 4, kKindLoop = 6, kPlainLoop = 7, kClose = 5;
inline constexpr uint32_t kSteps[3] = {0x8221F428u, 0x8221F4B0u, 0x8221F580u};
inline constexpr uint32_t kScreens[2] = {0x8221F870u, 0x825C8390u};
}  // namespace info

// The race outcome screen (its record is race_results::banner).
namespace outcome {
inline constexpr uint32_t kStep = 24, kStarted = 36;
inline constexpr uint32_t kSteps[3] = {0x8221FAC8u, 0x8221FBE8u, 0x8221FD98u};
// The exchange: race mode 6, a stage word 0 of 1 skips it.
inline constexpr uint32_t kExchangeMode = 6, kStageSkips = 1, kStageBytes = 80;
inline constexpr uint32_t kMostMessages = 900;
// The input layer's pending request.
inline constexpr uint32_t kRequestFlag = 0x826BAB3Cu, kRequestCode = 0x826BAB5Cu, kTimedOut = 6;
// The online layer's words.
inline constexpr uint32_t kPeerSockets = 0x826C7824u, kPeersFirst = 0x826C730Cu, kPeersEnd = 0x826C7310u;
inline constexpr uint32_t kPeerBytes = 384, kPeerAddress = 8, kSinglePeer = 0x826C7320u;
inline constexpr uint32_t kPeerOutcome = 0x826C6B0Cu, kNoOutcome = 255, kOutcomeTaken = 0x826C6B04u;
// The value sent with the finish message: word +7244 of the record whose
// pointer is at 0x826D82E8.
inline constexpr uint32_t kValueRecord = 0x826D82E8u, kValueWord = 7244;
// The finish message on the stack: type 23 at +2, the outcome at +3, the
// value at +5 (unaligned).
inline constexpr uint32_t kMessageType = 23, kTypeAt = 2, kOutcomeAt = 3, kValueAt = 5, kMessageBytes = 12;
// The racer record's words.
inline constexpr uint32_t kFinish = 3920, kResult = 3924;
}  // namespace outcome



// The results page's texts and panels on movie 17 (the page's fillers).
namespace texts {
inline constexpr uint32_t kShowPromptPair = 0x8221D050u, kShowPromptPairs = 0x8221CEA0u;
inline constexpr uint32_t kShowClass = 0x8221D1A8u, kShowClassFirst = 0x8221D2B4u, kSetTicker = 0x8221D130u;
inline constexpr uint32_t kShowTimeBoard = 0x8221D3D0u, kSetHighlightY = 0x8221D7B0u;
inline constexpr uint32_t kShowBoardRows = 0x8221E1A0u, kDrawReplayRows = 0x8221D4E8u;
// The class-0 tail of the set-up (the results' InitPanel).
inline constexpr uint32_t kClassZeroTail = 0x8221E0FCu;
// The movies' steps these reach.
inline constexpr uint32_t kShowNode = 0x8211AC00u, kChild = 0x8259D658u, kSetTextParams = 0x8211C4F0u;
inline constexpr uint32_t kSetTextParam45 = 0x8211C570u, kSetNodeTextShiftJis = 0x8211C8A0u;
inline constexpr uint32_t kClearNodeText = 0x8211CC50u;
inline constexpr uint32_t kMessageIndex = 0x8225FFC8u;  // OnlineCodes::MessageIndex
// The words the online mode screens write: the class value and the choice.
inline constexpr uint32_t kClassValue = 0x82816660u, kChoiceWord = 0x82816680u;
// The menu rows (3, 5) to (3, 8).
inline constexpr uint32_t kMenuItem = 3, kMenuFirstField = 5;
inline constexpr uint32_t kMenuStrings[4] = {1965, 1961, 1962, 115};
// The board rows (-1, 23) to (-1, 27); the class and choice fields; the
// time board's nodes.
inline constexpr uint32_t kBoardFirst = 23, kBoardRows = 5, kClassField = 21, kChoiceField = 22;
inline constexpr uint32_t kRankNode = 16, kTimeNode = 17;
// The class texts of classes 0 to 7 (any other: string 0) and the icons.
inline constexpr uint32_t kClassCount = 8;
inline constexpr uint32_t kClassStrings[8] = {395, 396, 397, 398, 401, 402, 404, 403};
inline constexpr int32_t kIconField[8] = {0, 0, 2, 2, 5, 6, 3, 4};
inline constexpr int32_t kSecondIconField[8] = {-1, -1, -1, -1, 25, 26, -1, -1};
inline constexpr uint32_t kAnimationOffset[8] = {1, 0, 2, 3, 4, 5, 6, 7};
inline constexpr uint32_t kClassItem = 9, kIconBase = 6, kIconLast = 32;
inline constexpr uint32_t kClassLabels[4] = {402, 401, 407, 408};  // fields 55 to 58
inline constexpr uint32_t kClassLabelField = 55;
inline constexpr uint32_t kFirstAnimation = 47, kLastAnimation = 65;
// The prompt pair nodes (1, 4) to (1, 9).
inline constexpr uint32_t kPromptItem = 1;
// The ticker: (2, 0), string 967, its text words 300 and 1.0, then 1.
inline constexpr uint32_t kTickerItem = 2, kTickerString = 967, kTickerWord = 300, kTickerParam = 1;
inline constexpr uint32_t kOneFloat = 0x82000A30u;
// The highlight bar (3, 0).
inline constexpr uint32_t kHighlightItem = 3;
// The time string and the board's strings.
inline constexpr uint32_t kTimeString = 528, kRankLabel = 533, kNameLabel = 534, kTimeLabel = 531;
inline constexpr uint32_t kRankString = 8;
// The statistics read's view (pointer at 0x826C6AD4 +4): +4 the board's
// rows, +8 the rows read, +12 the rows (48 bytes: +8 rank, +24 the 16-byte
// gamer tag, +44 the columns, whose +40 is the second column's value).
inline constexpr uint32_t kViewRows = 4, kViewRead = 8, kViewRowsAt = 12, kRowBytes = 48;
inline constexpr uint32_t kRowRank = 8, kRowTag = 24, kTagBytes = 16, kRowColumns = 44, kColumnValue = 40;
// The read brings at most 100 rows.
inline constexpr uint32_t kMostRows = 100;
// The replay rows: item 14, children 5 to 13 of node (14, 2), the arrows.
inline constexpr uint32_t kReplayItem = 14, kReplayGroup = 2, kReplayFirstChild = 5, kReplayVisible = 9;
inline constexpr uint32_t kReplayIdString = 471, kReplayEmptyString = 472, kUpArrow = 7, kDownArrow = 8;
inline constexpr uint32_t kReplayId = 28;
}  // namespace texts

// The results page's input screens: the menu, the replay list, the two
// dialog waits, the leaderboard read, the panel choice and the panel's two
// closing steps.
namespace input {
inline constexpr uint32_t kMenuScreen = 0x8221E788u, kListScreen = 0x8221DA60u;
inline constexpr uint32_t kDeviceCheckScreen = 0x8221C238u, kSaveAnswerScreen = 0x8221E908u;
inline constexpr uint32_t kBoardReadScreen = 0x8221C008u, kPanelChoiceScreen = 0x8221C360u;
inline constexpr uint32_t kPanelStep1 = 0x8221C7D8u, kPanelStep6 = 0x8221CA20u;
// Their callees, by address (the others are in race_results::callee2).
inline constexpr uint32_t kAllocBuffers = 0x8228F6B0u;      // SaveStatus::AllocBuffers
inline constexpr uint32_t kDeviceState = 0x8228F9E8u;       // SaveStatus::DeviceState
inline constexpr uint32_t kOpenDeviceCheck = 0x822189B8u;   // RaceDialog::OpenDeviceCheck
inline constexpr uint32_t kOpenNotice = 0x82218AB0u;        // RaceDialog::OpenNotice
inline constexpr uint32_t kOpenQuestion = 0x82218B30u;      // RaceDialog::OpenQuestion
inline constexpr uint32_t kListUpdate = 0x8220C1E0u;        // MenuList::Update
inline constexpr uint32_t kFirstAction = 0x8220BD50u;       // MenuList::FirstActionFired
inline constexpr uint32_t kSecondAction = 0x8220BDE0u;      // MenuList::SecondActionFired
inline constexpr uint32_t kReplaySave = 0x8221D678u;        // the replay save (the results' StoreRecord)
inline constexpr uint32_t kSetUpSlotList = 0x8221DF70u;     // the replay list set-up
// The results record's words these read and write.
inline constexpr uint32_t kChoice = 68, kMoved = 76, kSlotList = 136, kFirstRow = 140, kFirstRowBefore = 144;
inline constexpr uint32_t kRowMove = 160, kReading = 320, kPanelWord = 324, kReadFailed = 328;
inline constexpr uint32_t kPanelChoice = 332, kInputOn = 340, kPanelShown = 348, kReadHold = 356;
// The leaderboard request's words: the player's id, the status, the panel
// request.
inline constexpr uint32_t kPlayerId = 168, kStatus = 180, kPanelRequest = 236;
// The actions and messages.
inline constexpr uint32_t kConfirm = 159, kBack = 158;
inline constexpr uint32_t kConfirmMessage = 0x100Du, kReadMessage = 0x1010u;
inline constexpr uint32_t kQuestionKind = 2, kPanelOpening = 44, kPanelFailed = 57;
// The page screens and steps they switch to.
inline constexpr uint32_t kMenuPage = 0, kEndPage = 1, kListPage = 2, kDeviceCheckPage = 3, kSaveAnswerPage = 4;
inline constexpr uint32_t kNoticePage = 5, kBoardPage = 9, kUploadPage = 10, kFailedPage = 11, kQuestionPage = 13;
inline constexpr uint32_t kMoveStep = 3, kOpenListStep = 4, kLeaveListStep = 5, kListMoveStep = 6, kBackStep = 7;
// The panel's screens and steps.
inline constexpr uint32_t kPanelIdle = 0, kPanelFirst = 1, kPanelFailedScreen = 3, kPanelParked = 5;
inline constexpr uint32_t kPanelStep0 = 0, kPanelStep2 = 2, kPanelStep5 = 5, kPanelStepClose = 6;
// The read's statuses: at most 1 running, 2 finished, above failed.
inline constexpr uint32_t kStatusRunning = 1, kStatusDone = 2;
// The closing steps' animations: movie 20 stops 1 and 2 and plays 6; movie
// 14 plays 15 and stops 0. No panel is 3.
inline constexpr uint32_t kStop20A = 1, kStop20B = 2, kClose20 = 6, kClose14 = 15, kStop14 = 0, kNoPanel = 3;
inline constexpr uint32_t kSoundMove = 4;
}  // namespace input
}  // namespace race_end_ui

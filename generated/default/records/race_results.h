// The race results: the results flow record (360 bytes, pointer at
// 0x82814E10) with its two flow lists, the statics beside it, the
// leaderboard words the online screens read, and the screen handler tables
// the screen driver dispatches through. The frames and return addresses
// the title's layout does not fix are chosen here.
#pragma once

#include <cstdint>

namespace race_results {

// The statics in the title's data.
namespace statics {
inline constexpr uint32_t kFlow = 0x82814E10u;     // ResultsFlow pointer
inline constexpr uint32_t kKind = 0x82814E14u;     // result kind chosen by screen A1
inline constexpr uint32_t kSummary = 0x82814E18u;  // RaceSummary pointer
inline constexpr uint32_t kBanner = 0x82814E1Cu;   // EndBanner pointer
inline constexpr uint32_t kBannerTicks = 0x82814E20u;
inline constexpr uint32_t kBannerTimed = 0x82814E24u;
// The leaderboard state record's pointer and the leaderboard object's.
inline constexpr uint32_t kLeaderboardRequest = 0x82816E3Cu;
inline constexpr uint32_t kLeaderboard = 0x826C6AD4u;
}  // namespace statics

// A flow list: the first words of a menu list.
namespace list {
inline constexpr uint32_t kScreen = 0, kTarget = 4, kTransition = 12, kNext = 16, kWord = 20, kLock = 24;
inline constexpr uint32_t kBytes = 28;
inline constexpr uint32_t kNone = 0xFFFFFFFFu;
}  // namespace list

// ResultsFlow (360 bytes).
namespace flow {
inline constexpr uint32_t kResult = 0, kTime = 4;
inline constexpr uint32_t kMovie17 = 24, kMovie20 = 28, kMovie21 = 32, kMovie14 = 36;
inline constexpr uint32_t kListA = 40, kStartedA = kListA + list::kLock;
inline constexpr uint32_t kPage = 68, kPageBefore = 72, kPageStep = 76;
inline constexpr uint32_t kSlots = 136;
inline constexpr uint32_t kListB = 208, kStartedB = kListB + list::kLock;
inline constexpr uint32_t kInput = 236, kPanelRequest = 244;
inline constexpr uint32_t kRank = 308, kReadWord = 312, kUploaded = 316, kEnumerating = 320;
inline constexpr uint32_t kMessage = 324, kPanelKind = 328, kPanelKindB4 = 332;
inline constexpr uint32_t kOpened = 336, kPanelDone = 340, kCloseRequest = 344, kPanelResult = 348;
inline constexpr uint32_t kRestart = 352, kLeftOnline = 356;
inline constexpr uint32_t kBytes = 360;
static_assert(kStartedA == 64 && kStartedB == 232 && kLeftOnline + 4 == kBytes);
// The four movies, in the order their words stand.
inline constexpr uint32_t kMovies[4] = {kMovie17, kMovie20, kMovie21, kMovie14};
}  // namespace flow

// The leaderboard state record's words the screens move.
namespace request {
inline constexpr uint32_t kBusy = 144, kWord160 = 160, kArgument = 168, kState = 180;
inline constexpr uint32_t kCompareA = 200, kCompareB = 208;
inline constexpr uint32_t kWord224 = 224, kWord228 = 228, kWord232 = 232, kUpload = 236, kPageWord = 240;
}  // namespace request

// The leaderboard object's rows: +4 points to a record whose +8 is a word
// and +12 the rows, 48 bytes each; a row's +44 points to a record whose
// u64 +16 is the time in milliseconds.
namespace rows {
inline constexpr uint32_t kRecord = 4, kRecordWord = 8, kRows = 12, kRowBytes = 48, kRowTime = 44, kTime = 16;
}  // namespace rows

// The screen driver's restart: message 44, list A at once to screen 7,
// list B through transition 5 to screen 5.
namespace restart {
inline constexpr uint32_t kMessage = 44, kScreenA = 7, kScreenB = 5, kTransitionB = 5;
}  // namespace restart

// A screen slot that does nothing and returns 0.
inline constexpr uint32_t kDoNothing = 0x825C8388u;  // DebugSwitchOff

// The screen handlers of list A (screens 0 to 14) and list B (0 to 5).
inline constexpr uint32_t kScreensA[15] = {
    0x8221E788u, 0x8221C1E0u, 0x8221DA60u, 0x8221C238u, 0x8221E908u, 0x8221C2B8u, 0x8221E510u, 0x8221C008u,
    0x8221E5E8u, 0x8221D898u, 0x8221D908u, kDoNothing,  0x8221BE90u, 0x8221C308u, 0x8221D9D8u,
};
inline constexpr uint32_t kScreensB[6] = {kDoNothing,  0x8221E980u, 0x8221C360u,
                                          0x8221EAE8u, 0x8221C3F0u, kDoNothing};

// Functions by address.
namespace fn {
inline constexpr uint32_t kRunScreens = 0x8221F1E8u, kStopMovies = 0x8221C168u, kFree = 0x8221BE30u;
inline constexpr uint32_t kScreenA1 = 0x8221C1E0u, kScreenB4 = 0x8221C3F0u, kRowTime = 0x8221D808u;
inline constexpr uint32_t kBannerFree = 0x8221FA68u, kBannerRunScreens = 0x8221FFF0u, kBannerScreen0 = 0x8221FE70u;
inline constexpr uint32_t kSummaryCreate = 0x8221F390u, kSummaryFree = 0x8221F3C8u;
}  // namespace fn

// The callees the results reach by address.
namespace callee {
inline constexpr uint32_t kSwitchScreen = 0x8220BA68u;  // MenuList::SwitchScreen
inline constexpr uint32_t kStopAll = 0x8211DFF8u;       // UiMovie::StopAll
inline constexpr uint32_t kVirtualFree = 0x82295330u, kVirtualAlloc = 0x82295398u;
}  // namespace callee

inline constexpr uint32_t kMemRelease = 0x8000u, kMemCommit = 0x1000u, kReadWrite = 4u;

// EndBanner (40 bytes): the kinds a and k, movie 8 and a flow list.
namespace banner {
inline constexpr uint32_t kA = 0, kK = 4, kMovie = 8, kList = 12, kStarted = kList + list::kLock;
inline constexpr uint32_t kBytes = 40;
static_assert(kList + list::kBytes == kBytes);
}  // namespace banner

// RaceSummary (52 bytes).
namespace summary {
inline constexpr uint32_t kFlag = 0, kTime = 4, kCategory = 8, kModel = 12, kPlace = 16, kMovie = 20, kList = 24;
inline constexpr uint32_t kBytes = 52;
static_assert(kList + list::kBytes == kBytes);
}  // namespace summary

// The end banner's screens: 0 its waiting screen, 1 the finished slot
// (DebugSwitchOn, which returns 1).
inline constexpr uint32_t kFinished = 0x825C8390u;
inline constexpr uint32_t kBannerScreens[2] = {fn::kBannerScreen0, kFinished};

// The screens, transitions and record operations of the later files
// (qel_recomp.1537.cpp on), by address.
namespace fn2 {
inline constexpr uint32_t kScreenA5 = 0x8221C2B8u, kScreenA6 = 0x8221E510u, kScreenA12 = 0x8221BE90u;
inline constexpr uint32_t kScreenA13 = 0x8221C308u, kScreenB1 = 0x8221E980u;
inline constexpr uint32_t kOpenMovie8 = 0x82220050u, kBannerTransition0 = 0x8221FAC8u;
inline constexpr uint32_t kBannerTransition1 = 0x8221FBE8u, kBannerTransition2 = 0x8221FD98u;
inline constexpr uint32_t kSummaryFillTexts = 0x8221F628u, kSummaryTransition0 = 0x8221F428u;
inline constexpr uint32_t kSummaryScreen0 = 0x8221F870u;
inline constexpr uint32_t kShowRecord = 0x8221CBD8u, kHideRankNodes = 0x8221CFC0u;
}  // namespace fn2

// The callees of those, by address: the in-race menus' dialog poll, the
// saves' buffer release, the online layer's leaderboard calls, the menu
// input, the leaderboard rows' filler and the movies' and pads' steps.
namespace callee2 {
inline constexpr uint32_t kSwitchSubScreen = 0x822185B0u;      // RaceMenus::SwitchSubScreen
inline constexpr uint32_t kFreeBuffers = 0x8228F8F8u;          // SaveStatus::FreeBuffers
inline constexpr uint32_t kOnOnlineMessage = 0x822927B0u;      // Leaderboards::OnOnlineMessage
inline constexpr uint32_t kBeginEnumerate = 0x82292CC0u;       // Leaderboards::BeginEnumerate
inline constexpr uint32_t kFindPlayerRank = 0x822914A8u;       // Leaderboards::FindPlayerRank
inline constexpr uint32_t kFillLeaderboardRows = 0x8221E1A0u;  // the rows around the player
inline constexpr uint32_t kInputRead = 0x82186568u;            // MenuInput::Read
inline constexpr uint32_t kInputState = 0x821864C8u;           // MenuInput::State
inline constexpr uint32_t kPlayUi = 0x821103F0u;               // Sounds::PlayUi
inline constexpr uint32_t kMenuListClear = 0x8220BA98u;        // MenuList::Clear
inline constexpr uint32_t kStagesCopy = 0x820FFD88u;           // Stages::Copy
}  // namespace callee2

// The online screens' messages and states.
namespace online {
inline constexpr uint32_t kUploadMessage = 4111, kEnumerateMessage = 4112;
inline constexpr uint32_t kDone = 2, kFailed = 3;
// A pending enumeration that reaches neither done, failed nor ended is
// taken as failed after 30 s of logic ticks (30 a second).
inline constexpr uint32_t kTicksPerSecond = 30, kEnumerationTicks = 30 * kTicksPerSecond;
// The panel's failure message and kind.
inline constexpr uint32_t kFailedMessage = 57, kFailedKind = 1;
}  // namespace online

// Menu buttons and UI sounds.
inline constexpr uint32_t kConfirm = 159, kBack = 158;
inline constexpr uint32_t kSoundConfirm = 0, kSoundBack = 2, kSoundMove = 4, kSoundPanel = 5;

// The end banner's and the race summary's words.
namespace ending {
inline constexpr uint32_t kMovie8 = 8;
// The banner's timer: it advances once the count passes 210 (the 211th
// tick after the flag is set), in race mode 6 with a stage word +0 not 1.
inline constexpr uint32_t kTimedMode = 6, kStageByButton = 1, kTimerTicks = 210;
inline constexpr uint32_t kStageBytes = 80;
// The summary's labels (fields 2 to 5 of item 5), its time string, the
// eleven category strings, the car names and the place strings.
inline constexpr uint32_t kItem = 5;
inline constexpr uint32_t kLabels[4] = {1976, 1977, 1978, 1979};
inline constexpr uint32_t kTimeString = 528;
inline constexpr uint32_t kCategories[11] = {395, 396, 397, 398, 401, 402, 404, 403, 409, 410, 411};
inline constexpr uint32_t kCarNames = 1718;
inline constexpr uint32_t kPlaces[3] = {1985, 1986, 1987};
inline constexpr uint32_t kPlaceNumbered = 1984, kLastNumbered = 9, kPlaceLast = 1988, kLastPlace = 10;
}  // namespace ending

// The stored race records (36 bytes each) and their list: the saves'
// buffers block whose pointer is at 0x828161F0 holds the array (+12) and
// the slot count (+20).
namespace stored {
inline constexpr uint32_t kBuffers = 0x828161F0u, kArray = 12, kCount = 20;
inline constexpr uint32_t kBytes = 36;
inline constexpr uint32_t kTime = 0, kYear = 0, kMonth = 2, kDay = 6, kHour = 8, kMinute = 10;
inline constexpr uint32_t kRaceTime = 16, kKind = 20, kModel = 24, kSlot = 28, kValue = 32;
// Item 14 of movie 17: the record's node and fields.
inline constexpr uint32_t kItem = 14, kRecordNode = 0, kTens = 5, kOnes = 6, kKindPicture = 17;
inline constexpr uint32_t kDateField = 9, kKindField = 10, kValueField = 12, kTimeField = 13;
inline constexpr uint32_t kModelFields[3] = {19, 20, 21};
inline constexpr uint32_t kModelStrings[3] = {1646, 1790, 1718};
inline constexpr uint32_t kClearedFields[7] = {9, 10, 19, 20, 21, 12, 13};
inline constexpr uint32_t kDateString = 530, kKindStrings = 473, kTimeString = 528;
inline constexpr uint32_t kNameStrings = 4650, kCategoryOther = 477;
inline constexpr uint32_t kCategories[8] = {395, 396, 397, 398, 401, 402, 404, 403};
// The slot list: at most 9 rows, the menu codes its Init takes.
inline constexpr uint32_t kVisibleRows = 9;
inline constexpr uint32_t kListCodes[7] = {154, 153, 155, 156, 158, 159, 158};
inline constexpr uint32_t kRowStep = 40;  // the highlight's float +16 per row
inline constexpr uint32_t kSlotsNode = 2;  // node (14, 2): the slot rows' group
// The record the finished race makes: from the race data and the last
// racer record.
inline constexpr uint32_t kCarModel = 60;  // race data: car entry 0's model word
inline constexpr uint32_t kRacerTicks = 3932, kRacerPlaceWord = 980, kRacerValueWord = 3892;
inline constexpr uint32_t kReplayImage = 0x826C5B50u;
}  // namespace stored

// A node's child table (8-byte entries, the first word the child) and its
// float +16.
inline constexpr uint32_t kNodeChildren = 128, kNodeChildBytes = 8, kNodeFloat16 = 16;

namespace fn3 {
inline constexpr uint32_t kSetUpSlotList = 0x8221DF70u, kStoreRecord = 0x8221D678u;
inline constexpr uint32_t kTransitionA0 = 0x8221C438u, kTransitionA1 = 0x8221C550u, kTransitionA2 = 0x8221C5D8u;
inline constexpr uint32_t kTransitionA4 = 0x8221EB98u, kTransitionA5 = 0x8221C628u, kTransitionA6 = 0x8221DD78u;
inline constexpr uint32_t kTransitionB0 = 0x8221C6C8u, kTransitionB2 = 0x8221CAB8u, kTransitionB3 = 0x8221CB50u;
inline constexpr uint32_t kTransitionB4 = 0x8221C888u, kTransitionB5 = 0x8221C920u;
}  // namespace fn3

namespace callee3 {
inline constexpr uint32_t kMenuListInit = 0x8220BAC0u, kGetSelection = 0x8220BC20u;
inline constexpr uint32_t kGetPreviousSelection = 0x8220BC28u;
inline constexpr uint32_t kLocalTime = 0x822968B8u, kRacerRecordsAt = 0x820FFE58u, kFromTicks = 0x82101760u;
inline constexpr uint32_t kOpenReplaySave = 0x82219058u;  // the in-race dialog's store prompt
// The slot rows' names (the replay rows' drawing).
inline constexpr uint32_t kRefreshSlotNames = 0x8221D4E8u;
inline constexpr uint32_t kStopAll = 0x8211DFF8u;
}  // namespace callee3

// The screens that show the leaderboard rank and the panel's page changes
// (qel_recomp.1541.cpp).
namespace fn4 {
inline constexpr uint32_t kScreenA8 = 0x8221E5E8u, kScreenA9 = 0x8221D898u, kScreenA10 = 0x8221D908u;
inline constexpr uint32_t kScreenA14 = 0x8221D9D8u, kScreenB3 = 0x8221EAE8u;
inline constexpr uint32_t kTransitionA3 = 0x8221DB48u, kTransitionA7 = 0x8221DC88u, kInitPanel = 0x8221E0FCu;
}  // namespace fn4

// The panel steps whose place in the title's code our notes do not give.
// They are called at these marks, outside the code range, so that a call
// fails loudly (or reaches a test's fake) until their addresses are known.
// Of the page's built fillers only the time board and the prompt pairs have
// no caller yet, and neither is what these do (the rank panel's nodes by the
// flow's words), so the three stay marks.
namespace marks {
inline constexpr uint32_t kShowRankPanel = 0x83F00040u, kRefreshPanel = 0x83F00050u;
inline constexpr uint32_t kShowRankMessage = 0x83F00060u;
}  // namespace marks

// The page wrap and the panel's two fills are the page's fillers: the wrap
// is the menu highlight's height (node (3, 0)'s float +16), the fills the
// class icons and animation of class 0 and the ticker.
namespace fills {
inline constexpr uint32_t kPageWrap = 0x8221D7B0u;    // RaceResultsScreen::SetHighlightY
inline constexpr uint32_t kFillPanelA = 0x8221D2B4u;  // RaceResultsScreen::ShowClassFirst
inline constexpr uint32_t kFillPanelB = 0x8221D130u;  // RaceResultsScreen::SetTicker
}  // namespace fills

// The rank screens' words: ranks below 20 are shown in the panel; the
// messages and panel kinds they choose.
namespace rank {
inline constexpr uint32_t kShown = 20;
inline constexpr uint32_t kRankMessage = 48, kRankKind = 1, kRefreshMessage = 49, kRefreshKind = 3;
inline constexpr uint32_t kStoredMessage = 52, kStoredKind = 2, kPromptMessage = 51, kPromptKind = 0;
inline constexpr uint32_t kUploading = 1, kRefreshed = 2, kLeft = 3, kStored = 4;
}  // namespace rank

// The page changes: the pages' animations are page + 7, the page-step
// animations 17 and 18, the page titles 967 + page; the wrap's values.
namespace pages {
inline constexpr uint32_t kFirstPage = 7, kStepBack = 17, kStepOn = 18, kTitles = 967, kLast = 3;
inline constexpr uint32_t kWrapToFirst = 0, kWrapToLast = 120;
inline constexpr uint32_t kTitleItem = 2, kTitleField = 0;
inline constexpr uint32_t kResetTextScroll = 0x8211C5F8u;  // UiMovie::ResetTextScroll
}  // namespace pages

// The panel's opening texts (InitPanel): field 21 the category's first
// string, field 22 by the word at 0x82816680; nodes 17 and 16 hidden.
namespace panel {
inline constexpr uint32_t kCategoryField = 21, kCategoryString = 395, kChoiceField = 22;
inline constexpr uint32_t kChoiceWord = 0x82816680u;
inline constexpr uint32_t kHidden[2] = {17, 16};
}  // namespace panel

}  // namespace race_results

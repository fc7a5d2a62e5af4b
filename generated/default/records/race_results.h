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

}  // namespace race_results

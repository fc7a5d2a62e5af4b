// The system prompt: the one message panel that stands over any screen while
// the game controls handle a system event. A singleton in guest statics: its
// mode, queued mode, state and counters, the nine modes' layers-set flags,
// the archive resources of its three movies and its own table of them (not
// the loaded movies' table). Big-endian guest words. The frames and return
// addresses the title's layout does not fix are chosen here.
#pragma once

#include <cstdint>

namespace system_prompt {

inline constexpr uint32_t kMovies = 3;  // movie 0 (modes 0, 1, 3 to 8), 1 (mode 2), 2 (none)
inline constexpr uint32_t kModes = 9;

namespace statics {
inline constexpr uint32_t kMode = 0x82638128u;         // the current mode, 0 to 8
inline constexpr uint32_t kQueuedMode = 0x8263812Cu;   // shown after the close; -1 none
inline constexpr uint32_t kUnread = 0x82638130u;       // cleared by the set-up, read by nobody
// Initialised data of the title's image: the archive resource of movies 0,
// 1 and 2, in load order.
inline constexpr uint32_t kResourceIds = 0x82638134u;
inline constexpr uint32_t kLayersSet = 0x828165D0u;    // one word per mode: 1 once its layers are set
inline constexpr uint32_t kPlayCounters = 0x828165F4u; // per movie: openings started minus closings
inline constexpr uint32_t kState = 0x82816600u;        // 0 hidden, 1 opening, 2 shown, 3 closing
inline constexpr uint32_t kFrameCounter = 0x82816604u;
inline constexpr uint32_t kCloseRequest = 0x82816608u;
inline constexpr uint32_t kTable = 0x82816610u;        // 16 movie pointers in load order
inline constexpr uint32_t kTableSlots = 16;
inline constexpr uint32_t kMovieCount = 0x82816650u;   // the used slots, right behind them
static_assert(kLayersSet + 4 * kModes == kPlayCounters);
static_assert(kPlayCounters + 4 * kMovies == kState);
static_assert(kTable + 4 * kTableSlots == kMovieCount);
constexpr uint32_t Movie(uint32_t slot) { return kTable + 4 * slot; }
constexpr uint32_t ResourceId(uint32_t movie) { return kResourceIds + 4 * movie; }
constexpr uint32_t LayersSet(uint32_t mode) { return kLayersSet + 4 * mode; }
}  // namespace statics

namespace state {
inline constexpr uint32_t kHidden = 0;
}  // namespace state

// The title's graphics object, whose slot 8 gives the render context; that
// context's slots 2 and 1 give the movie library's renderer pair.
namespace renderer {
inline constexpr uint32_t kGraphics = 0x826BABA0u;
inline constexpr uint32_t kContextSlot = 8;
inline constexpr uint32_t kListSlot = 1;      // the second argument of UiMovie::SetRenderer
inline constexpr uint32_t kRendererSlot = 2;  // the first
}  // namespace renderer

namespace fn {
inline constexpr uint32_t kState = 0x82290AB8u;
inline constexpr uint32_t kResetAnimations = 0x82290B98u;
inline constexpr uint32_t kShowMode = 0x82290D48u;
inline constexpr uint32_t kHide = 0x82290EA0u;
inline constexpr uint32_t kOnShown = 0x82290F78u;
inline constexpr uint32_t kSetLayersOnce = 0x82290FE0u;
inline constexpr uint32_t kOpen = 0x82291060u;
inline constexpr uint32_t kRequest = 0x822910B0u;
inline constexpr uint32_t kUpdate = 0x822910F0u;
inline constexpr uint32_t kLoadMovie = 0x822912A0u;
inline constexpr uint32_t kInit = 0x82291328u;
inline constexpr uint32_t kDestroy = 0x82291408u;
// What the set-up and the release call.
inline constexpr uint32_t kSetRenderer = 0x8259D798u;  // UiMovie::SetRenderer
}  // namespace fn

// The load and the release keep r30 and r31, the set-up r29 to r31.
namespace frames {
inline constexpr uint32_t kLoadMovie = 112, kLoadMovieSaved = 2;
inline constexpr uint32_t kInit = 112, kInitSaved = 3;
inline constexpr uint32_t kDestroy = 112, kDestroySaved = 2;
}  // namespace frames

// The return addresses, in the order of each function's calls.
namespace sites {
inline constexpr uint32_t kLoadMovieNew = fn::kLoadMovie + 0x1C;
inline constexpr uint32_t kLoadMovieConstruct = fn::kLoadMovie + 0x24;
inline constexpr uint32_t kLoadMovieLists = fn::kLoadMovie + 0x30;
inline constexpr uint32_t kLoadMovieFile = fn::kLoadMovie + 0x3C;
static_assert(kLoadMovieFile < fn::kInit);
inline constexpr uint32_t kInitLoad = fn::kInit + 0x2C;
inline constexpr uint32_t kInitContextFirst = fn::kInit + 0x7C;
inline constexpr uint32_t kInitList = fn::kInit + 0x8C;
inline constexpr uint32_t kInitContextSecond = fn::kInit + 0xA4;
inline constexpr uint32_t kInitRenderer = fn::kInit + 0xB4;
static_assert(kInitRenderer < fn::kDestroy);
inline constexpr uint32_t kDestroyCancel = fn::kDestroy + 0x34;
inline constexpr uint32_t kDestroyFreeBuffer = fn::kDestroy + 0x38;
inline constexpr uint32_t kDestroyDestruct = fn::kDestroy + 0x3C;
inline constexpr uint32_t kDestroyFree = fn::kDestroy + 0x44;
}  // namespace sites

}  // namespace system_prompt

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
inline constexpr uint32_t kOpening = 1;
inline constexpr uint32_t kShown = 2;
inline constexpr uint32_t kClosing = 3;
}  // namespace state

// What the state query answers.
namespace answer {
inline constexpr uint32_t kHidden = 0;
inline constexpr uint32_t kIdle = 1;  // shown and waiting for the player
inline constexpr uint32_t kBusy = 2;
}  // namespace answer

inline constexpr int32_t kNoMode = -1;           // the queued mode's "none", and Request's "close only"
inline constexpr int32_t kMinimumFrames = 30;    // shown updates before a requested close is made
inline constexpr uint32_t kOwnMovieMode = 2;     // the one mode on movie 1
inline constexpr uint32_t kPictureLayer = 673;   // the layer of picture and primitive chunks, given on open
inline constexpr uint32_t kTextLayer = 675;      // the layer of text chunks

// The modes: movie 0 for every mode but 2, which has movie 1; the text item
// -1 in both; the string id of each mode's text, in field 1 on movie 0 and
// field 0 on movie 1.
namespace modes {
inline constexpr int32_t kTextItem = -1;
inline constexpr uint32_t kSharedTextField = 1;
inline constexpr uint32_t kOwnTextField = 0;
inline constexpr uint32_t kStringIds[kModes] = {7522, 7523, 37, 38, 106, 7524, 7525, 7526, 108};
// Mode 2 hides this node of movie 1 (item 2, field 0) when it is shown.
inline constexpr uint32_t kHiddenItem = 2, kHiddenField = 0;
}  // namespace modes

// Named animations of the prompt's movies.
namespace animations {
inline constexpr uint32_t kSharedOpen = 2, kSharedClose = 3;  // movie 0
inline constexpr uint32_t kOwnOpen = 5, kOwnClose = 6;        // movies 1 and 2
inline constexpr uint32_t kOwnLoop = 0;                       // movie 1, looping while mode 2 stands
inline constexpr uint32_t kSpareFirst = 1, kSpareSecond = 2;  // movie 2, stopped with the others
}  // namespace animations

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
inline constexpr uint32_t kShowModeZero = 0x82290D90u;  // ShowMode's case of mode 0
// What the set-up and the release call.
inline constexpr uint32_t kSetRenderer = 0x8259D798u;  // UiMovie::SetRenderer
// What the prompt calls on its movies.
inline constexpr uint32_t kMovieUpdate = 0x8211E1B8u;      // UiMovie::Update
inline constexpr uint32_t kPlayNamed = 0x8211DAC8u;        // UiMovie::PlayNamed
inline constexpr uint32_t kStopNamed = 0x8211DF20u;        // UiMovie::StopNamed
inline constexpr uint32_t kMoveNamed = 0x8211DCE8u;        // UiMovie::MoveNamedAnimation
inline constexpr uint32_t kSetText = 0x8211C1F8u;          // UiMovie::SetText
inline constexpr uint32_t kHideNode = 0x8211AC48u;         // UiMovie::HideNode
inline constexpr uint32_t kSetChunkLayers = 0x82290B30u;   // UiMovie::SetChunkLayers
}  // namespace fn

// The load and the release keep r30 and r31, the set-up r29 to r31.
namespace frames {
inline constexpr uint32_t kLoadMovie = 112, kLoadMovieSaved = 2;
inline constexpr uint32_t kInit = 112, kInitSaved = 3;
inline constexpr uint32_t kDestroy = 112, kDestroySaved = 2;
// The animation reset keeps r29 to r31; the show, the hide, the shown step
// and the update r30 and r31; the open r31.
inline constexpr uint32_t kResetAnimations = 112, kResetAnimationsSaved = 3;
inline constexpr uint32_t kShowMode = 112, kShowModeSaved = 2;
inline constexpr uint32_t kHide = 112, kHideSaved = 2;
inline constexpr uint32_t kOnShown = 112, kOnShownSaved = 2;
inline constexpr uint32_t kOpen = 96, kOpenSaved = 1;
inline constexpr uint32_t kUpdate = 112, kUpdateSaved = 2;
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
// The animation reset: per movie its stops, then the play and the stop of
// the loop that undoes an opening and of the one that undoes a closing.
struct ResetSites {
    uint32_t stops[4];
    uint32_t undo_open_play, undo_open_stop, undo_close_play, undo_close_stop;
};
inline constexpr ResetSites kReset[kMovies] = {
    {{fn::kResetAnimations + 0x1C, fn::kResetAnimations + 0x28, 0, 0},
     fn::kResetAnimations + 0x54, fn::kResetAnimations + 0x60, fn::kResetAnimations + 0x84,
     fn::kResetAnimations + 0x90},
    {{fn::kResetAnimations + 0xA4, fn::kResetAnimations + 0xB0, fn::kResetAnimations + 0xBC, 0},
     fn::kResetAnimations + 0xE8, fn::kResetAnimations + 0xF4, fn::kResetAnimations + 0x118,
     fn::kResetAnimations + 0x124},
    {{fn::kResetAnimations + 0x138, fn::kResetAnimations + 0x144, fn::kResetAnimations + 0x150,
      fn::kResetAnimations + 0x15C},
     fn::kResetAnimations + 0x188, fn::kResetAnimations + 0x194, fn::kResetAnimations + 0x1A0,
     fn::kResetAnimations + 0x1A8},
};
static_assert(fn::kResetAnimations + 0x1A8 < fn::kShowMode);
inline constexpr uint32_t kShowReset = fn::kShowMode + 0x18;
inline constexpr uint32_t kShowSharedText = fn::kShowModeZero + 0x40;
inline constexpr uint32_t kShowSharedPlay = fn::kShowModeZero + 0x70;
inline constexpr uint32_t kShowOwnText = fn::kShowModeZero + 0x9C;
inline constexpr uint32_t kShowOwnPlay = fn::kShowModeZero + 0xCC;
inline constexpr uint32_t kShowOwnHide = fn::kShowModeZero + 0xE0;
static_assert(kShowOwnHide < fn::kHide);
inline constexpr uint32_t kHideReset = fn::kHide + 0x24;
inline constexpr uint32_t kHideSharedPlay = fn::kHide + 0x60;
inline constexpr uint32_t kHideOwnPlay = fn::kHide + 0x94;
inline constexpr uint32_t kHideOwnStop = fn::kHide + 0xA4;
static_assert(kHideOwnStop < fn::kOnShown);
inline constexpr uint32_t kOnShownPlay = fn::kOnShown + 0x3C;
inline constexpr uint32_t kOnShownMove = fn::kOnShown + 0x50;
static_assert(kOnShownMove < fn::kSetLayersOnce);
inline constexpr uint32_t kOpenShow = fn::kOpen + 0x30;
static_assert(kOpenShow < fn::kRequest);
inline constexpr uint32_t kUpdateOpening = fn::kUpdate + 0x58;
inline constexpr uint32_t kUpdateOnShown = fn::kUpdate + 0x74;
inline constexpr uint32_t kUpdateShownMovie = fn::kUpdate + 0xA0;
inline constexpr uint32_t kUpdateHide = fn::kUpdate + 0xE0;
inline constexpr uint32_t kUpdateClosing = fn::kUpdate + 0xFC;
inline constexpr uint32_t kUpdateShowQueued = fn::kUpdate + 0x148;
static_assert(kUpdateShowQueued < fn::kLoadMovie);
}  // namespace sites

}  // namespace system_prompt

// The transition overlay: the three loading movies every mode change and
// race load shows, kept in a table of their own beside the loaded movies,
// the statics that name the one shown, the animation each plays, the texts
// it writes and the node layers its movie's scene walk sets. Big-endian
// guest words. The frames and return addresses the title's layout does not
// fix are chosen here.
#pragma once

#include <cstdint>

namespace transition_overlay {

// The statics in the title's data.
namespace statics {
inline constexpr uint32_t kShown = 0x82815E60u;         // 1 after any show; only written
inline constexpr uint32_t kCurrent = 0x82815E64u;       // the index last shown
inline constexpr uint32_t kMovies = 0x82815E68u;        // 16 movie pointers
inline constexpr uint32_t kMovieSlots = 16;
inline constexpr uint32_t kMovieCount = 0x82815EA8u;    // the used slots, right behind them
static_assert(kMovies + 4 * kMovieSlots == kMovieCount);
// Initialised data of the title's image: the named animation each of the
// three movies plays, never written here.
inline constexpr uint32_t kAnimationIds = 0x8263799Cu;
constexpr uint32_t Movie(uint32_t index) { return kMovies + 4 * index; }
constexpr uint32_t AnimationId(uint32_t index) { return kAnimationIds + 4 * index; }
}  // namespace statics

// The three transitions (an index of 3 or more is none) and the archive
// resource each movie is read from.
inline constexpr uint32_t kTransitions = 3;
inline constexpr uint32_t kFrontEnd = 0;   // the front-end modes' (the text pair's)
inline constexpr uint32_t kBare = 1;       // no text of its own
inline constexpr uint32_t kRace = 2;       // the race game states'
inline constexpr uint32_t kResources[kTransitions] = {22575, 22574, 22576};
inline constexpr uint32_t kKeepLayers = 0xFFFFFFFFu;  // the layer argument that leaves the layers
inline constexpr uint32_t kCurrentIndex = 0xFFFFFFFFu;  // Update's and MoveToAnimation's "the current one"

// The texts: the caption into field 3 of movie 0 and field 2 of movie 2;
// a pair chosen by the clock's milliseconds into fields 9 and 10 of movie 0.
namespace text {
inline constexpr uint32_t kCaption = 1200;
inline constexpr uint32_t kPairFirst = 1201;  // first text of pair k: 1201 + 2k; second 1202 + 2k
inline constexpr uint32_t kPairs = 14;
inline constexpr uint32_t kFrontEndCaptionField = 3;
inline constexpr uint32_t kRaceCaptionField = 2;
inline constexpr uint32_t kPairFields[2] = {9, 10};
inline constexpr uint32_t kNoItem = 0xFFFFFFFFu;
constexpr uint32_t First(uint32_t k) { return kPairFirst + 2 * k; }
constexpr uint32_t Second(uint32_t k) { return kPairFirst + 2 * k + 1; }
}  // namespace text

// The platform's local time record (eight big-endian u16 fields); the show
// reads only the milliseconds.
namespace local_time {
inline constexpr uint32_t kMilliseconds = 14;
inline constexpr uint32_t kBytes = 16;
}  // namespace local_time

namespace fn {
inline constexpr uint32_t kUpdate = 0x82247898u;
inline constexpr uint32_t kShow = 0x822478D0u;
inline constexpr uint32_t kMoveToAnimation = 0x82247A60u;
inline constexpr uint32_t kLoad = 0x82247AA0u;
inline constexpr uint32_t kDestroyAll = 0x82247B28u;
inline constexpr uint32_t kSetUp = 0x82247B98u;
inline constexpr uint32_t kSetChunkLayers = 0x82290B30u;  // UiMovie::SetChunkLayers
inline constexpr uint32_t kSetChunkLayersEnd = 0x82290B98u;
// What the show calls.
inline constexpr uint32_t kResetPose = 0x8211ABA8u;
inline constexpr uint32_t kSetText = 0x8211C1F8u;
inline constexpr uint32_t kShowNode = 0x8211AC00u;
inline constexpr uint32_t kHideNode = 0x8211AC48u;
inline constexpr uint32_t kLocalTime = 0x822968B8u;
inline constexpr uint32_t kStopNamed = 0x8211DF20u;
inline constexpr uint32_t kPlayNamed = 0x8211DAC8u;
inline constexpr uint32_t kLoopLast = 0x8211DDE8u;
inline constexpr uint32_t kMovieUpdate = 0x8211E1B8u;
// What the load and the release call.
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kConstruct = 0x8211E1C0u;          // UiMovie::UiMovie
inline constexpr uint32_t kInitAnimationLists = 0x8211A9E8u;
inline constexpr uint32_t kLoadFile = 0x8211E798u;            // UiMovie::LoadFile
inline constexpr uint32_t kDestruct = 0x8211E160u;            // UiMovie::~UiMovie
}  // namespace fn

// The show keeps r28 to r31 and the local time record at 80(r1); the load
// and the release keep r30 and r31, the set-up none.
namespace frames {
inline constexpr uint32_t kShow = 144, kShowSaved = 4, kShowTime = 80;
static_assert(kShowTime + local_time::kBytes <= kShow - 8 * kShowSaved - 8);
inline constexpr uint32_t kLoad = 112, kLoadSaved = 2;
inline constexpr uint32_t kDestroyAll = 112, kDestroyAllSaved = 2;
inline constexpr uint32_t kSetUp = 96, kSetUpSaved = 0;
}  // namespace frames

// The show's return addresses, in the order of its calls.
namespace sites {
inline constexpr uint32_t kResetPose = fn::kShow + 0x40;
inline constexpr uint32_t kSetLayers = fn::kShow + 0x58;
inline constexpr uint32_t kCaption0 = fn::kShow + 0x7C;
inline constexpr uint32_t kCaption2 = fn::kShow + 0x98;
inline constexpr uint32_t kLocalTime = fn::kShow + 0xB4;
inline constexpr uint32_t kShowFirst = fn::kShow + 0xE4;
inline constexpr uint32_t kShowSecond = fn::kShow + 0xF4;
inline constexpr uint32_t kTextFirst = fn::kShow + 0x10C;
inline constexpr uint32_t kTextSecond = fn::kShow + 0x124;
inline constexpr uint32_t kHideFirst = fn::kShow + 0x13C;
inline constexpr uint32_t kHideSecond = fn::kShow + 0x14C;
inline constexpr uint32_t kStopNamed = fn::kShow + 0x164;
inline constexpr uint32_t kPlayNamed = fn::kShow + 0x17C;
inline constexpr uint32_t kLoopLast = fn::kShow + 0x184;
static_assert(kLoopLast < fn::kMoveToAnimation);
// The load's, the release's and the set-up's, in the order of their calls.
inline constexpr uint32_t kLoadNew = fn::kLoad + 0x1C;
inline constexpr uint32_t kLoadConstruct = fn::kLoad + 0x24;
inline constexpr uint32_t kLoadLists = fn::kLoad + 0x30;
inline constexpr uint32_t kLoadFile = fn::kLoad + 0x3C;
inline constexpr uint32_t kDestroyAllCancel = fn::kDestroyAll + 0x34;
inline constexpr uint32_t kDestroyAllFreeBuffer = fn::kDestroyAll + 0x38;
inline constexpr uint32_t kDestroyAllDestruct = fn::kDestroyAll + 0x3C;
inline constexpr uint32_t kDestroyAllFree = fn::kDestroyAll + 0x44;
static_assert(kDestroyAllFree < fn::kSetUp);
inline constexpr uint32_t kSetUpFirst = fn::kSetUp + 0x28;
inline constexpr uint32_t kSetUpSecond = fn::kSetUp + 0x30;
inline constexpr uint32_t kSetUpThird = fn::kSetUp + 0x38;
}  // namespace sites

}  // namespace transition_overlay

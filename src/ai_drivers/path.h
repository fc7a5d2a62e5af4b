// The driver's path, natively: the tick that keeps it (dropping what the car
// has passed, extending it along the route through its normalizer, fitting
// its entries between the road's edges, the corners and the other cars,
// planning the line and turning the line offsets into world points), the
// extension with the start of an empty path, and the refresh of the points.
// No override: the drive and the idle update call UpdatePath natively, and
// the tests call each native against its translated twin
// (generated/default/ai_path_guest.h, sub_8213F530 for the tick).
//
// Natives that stand in for a translated function with a frame take that
// frame's address (the guest stack pointer on entry less the frame's size,
// below) and write its scratch words at the translated offsets.
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"
#include "ai_drivers/path_calls.h"

namespace ai_drivers {

// The translated frames: size and the general registers saved from r31 down
// (at -16, -24 ... below the caller's r1). RefreshPoints is a leaf.
namespace path_frames {
struct Frame {
    uint32_t size;
    uint32_t saved;
};
// AiPath::Update: path, driver. Its word +80 holds the range count (s32)
// whose address SetRanges and ReactToOthers take.
inline constexpr Frame kUpdate{144, 2};
inline constexpr uint32_t kRangeCountWord = 80;
// AiPath::Extend: path, position, masks, the entry being filled, the entry
// before it, the fill target, the route step's quotient. The lane cell (s16)
// at +80, the current route position at +84 (section) and +86 (slice), the
// margin at +92 and its cap at +96. The normalizer is called from this frame
// (kNormalizerFrame).
inline constexpr Frame kExtend{kNormalizerFrame, 7};
inline constexpr uint32_t kLaneCellWord = 80;
inline constexpr uint32_t kCurrentWord = 84;
inline constexpr uint32_t kMarginWord = 92;
inline constexpr uint32_t kMarginCapWord = 96;
// AiPath::FindSideSection: path, start, position, masks, the link slot, the
// car's section record, the current section record, the car's slice, the
// slots left. The candidate position at +80, the current one at +84, a
// clamped copy at +88.
inline constexpr Frame kFindSideSection{176, 9};
inline constexpr uint32_t kCandidateWord = 80;
inline constexpr uint32_t kClampedWord = 88;
// TrackRoute::OnSlice opens 128 bytes below its caller's r1.
inline constexpr uint32_t kOnSliceFrame = 128;
}  // namespace path_frames

// The return addresses of the translated calls, inside their callers.
namespace path_returns {
inline constexpr uint32_t kUpdateFollowLeader = 0x8213F570u;
inline constexpr uint32_t kUpdateDropPassed = 0x8213F57Cu;
inline constexpr uint32_t kUpdateExtend = 0x8213F588u;
inline constexpr uint32_t kUpdateSetRanges = 0x8213F664u;
inline constexpr uint32_t kUpdateReact = 0x8213F670u;
inline constexpr uint32_t kUpdateAvoid = 0x8213F6A8u;
inline constexpr uint32_t kUpdateFollowTargets = 0x8213F6C0u;
inline constexpr uint32_t kUpdatePlanLine = 0x8213F6C8u;
inline constexpr uint32_t kUpdateRefresh = 0x8213F6D0u;
inline constexpr uint32_t kExtendMasks = 0x8213EE1Cu;
inline constexpr uint32_t kExtendFindSide = 0x8213EE3Cu;
inline constexpr uint32_t kExtendNormalizer = 0x8213EEDCu;  // guest_globals' kNormalizerReturn
inline constexpr uint32_t kExtendDropOffNew = 0x8213EF6Cu;
inline constexpr uint32_t kExtendNarrowTo = 0x8213EFA4u;
inline constexpr uint32_t kExtendNarrowBehind = 0x8213EFB8u;
inline constexpr uint32_t kExtendDropOffFirst = 0x8213F05Cu;
inline constexpr uint32_t kExtendAddCorners = 0x8213F068u;
inline constexpr uint32_t kExtendCornerLines = 0x8213F09Cu;
inline constexpr uint32_t kFindIdentity = 0x8213F1A0u;
inline constexpr uint32_t kFindClamp = 0x8213F1B0u;
inline constexpr uint32_t kFindCompare = 0x8213F228u;
inline constexpr uint32_t kFindNormalize = 0x8213F254u;
inline constexpr uint32_t kFindOnSlice = 0x8213F26Cu;
inline constexpr uint32_t kFindClampCandidate = 0x8213F284u;
}  // namespace path_returns

QEL_AI_LABEL(kUpdatePathLabel, "sub_8213F530 AiPath::Update")
QEL_AI_LABEL(kExtendLabel, "AiPath::Extend")
QEL_AI_LABEL(kFindSideSectionLabel, "AiPath::FindSideSection")
QEL_AI_LABEL(kRefreshPointsLabel, "AiPath::RefreshPoints")

// sub_8213F530 void AiPath::Update(AiPath* path), with its whole call tree;
// frame = the caller's r1 - 144. `out` receives the r3 the translated form
// leaves: the path when the tick runs to its end or stops for a driver
// without a lane, the owner (Extend's r3) when it stops after the extension.
// Returns at once, changing nothing (out = the path), when the 396 bytes from
// path + 5164 start above 0x9FFFFFFF or leave their guest memory region.
void UpdatePath(uint8_t* base, uint32_t path, uint32_t frame, const PathCalls& calls, uint64_t* out);

// void AiPath::Extend(AiPath* path, const Vector* position); frame = r1 - 208.
// A normalizer other than the two natives runs through `calls`. Returns the
// translated form's r3: the owner word.
uint32_t Extend(uint8_t* base, uint32_t path, uint32_t position, const PathCalls& calls, uint32_t frame);

// void AiPath::FindSideSection(AiPath* path, RoutePosition* start, const
// Vector* position, const uint32_t* masks); frame = r1 - 176. Returns the
// translated form's r3: the position word written at `start`, or, when the
// car's clamped position is invalid, its section sign-extended (a negative
// section) or its section (a negative slice).
uint64_t FindSideSection(uint8_t* base, uint32_t path, uint32_t start, uint32_t position, uint32_t masks,
                         uint32_t frame);

// void AiPath::RefreshPoints(AiPath* path): the points of entries 1 ..
// lineCount - 1 from their line offsets. The translated leaf keeps r3.
void RefreshPoints(uint8_t* base, uint32_t path);

}  // namespace ai_drivers

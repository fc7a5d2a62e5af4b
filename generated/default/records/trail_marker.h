// The tyre-mark trail (a ring of up to 500 points, one laid per logic tick
// while its wheel slides, drawn as a ribbon with wedges filling the bends)
// and the marker (an icon at a point of the world, drawn as an upright
// billboard or as a square along the bottom of the view). Guest records,
// big-endian; guest pointers are u32. ONE is the float at 0x82000A30, ZERO
// the one at 0x82000A34, both read on every use.
//
// The translated functions' call sites (guest return addresses inside each
// function) and frames are listed here too, so that natives and tests agree
// with the translations on every word they leave in guest memory.
#pragma once

#include <cstdint>

#include "records/call_sites.h"

namespace trail_marker {

inline constexpr uint32_t kOneWord = 0x82000A30u;   // ONE
inline constexpr uint32_t kZeroWord = 0x82000A34u;  // ZERO
inline constexpr uint32_t kVecSize = 16;
inline constexpr uint32_t kW = 12;

// ---------------------------------------------------------------------------
// Trail, 64,160 bytes; +4 .. +103 belong to the Overlay base.
namespace trail {
inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kClassTable = 0x820086C0u;
inline constexpr uint32_t kCapacity = 104;      // u32 N, Init's count
inline constexpr uint32_t kTextures = 108;      // u32, the texture table; its first word the texture
inline constexpr uint32_t kSettings = 112;      // u32, the settings record
inline constexpr uint32_t kSlots = 128;         // 500 x 128 bytes
inline constexpr uint32_t kSlotCount = 500;
inline constexpr uint32_t kSlotSize = 128;
inline constexpr uint32_t kHead = 64128;        // i32, the oldest live point
inline constexpr uint32_t kTail = 64132;        // i32, the slot the next point fills
inline constexpr uint32_t kLive = 64136;        // i32
inline constexpr uint32_t kLast = 64144;        // 4 x f32, the last position
inline constexpr uint32_t kRecordSize = 64160;
constexpr uint32_t Slot(uint32_t k) { return kSlots + kSlotSize * k; }
static_assert(Slot(kSlotCount) == kHead && kLast + kVecSize == kRecordSize && kRecordSize % 16 == 0);
// The constructor's extra ONE: slot 0's previous position w.
inline constexpr uint32_t kConstructExtraOne = 156;
// The capacities a native leaves to the translation.
inline constexpr uint32_t kNoCapacity = 0, kWrappedCapacity = 0xFFFFFFFFu;
}  // namespace trail

// A trail's point slot, 128 bytes.
namespace point {
inline constexpr uint32_t kPosition = 0;    // 4 x f32
inline constexpr uint32_t kPrevious = 16;   // 4 x f32, the trail's last position when added
inline constexpr uint32_t kRed = 32;        // u32
inline constexpr uint32_t kGreen = 36;      // u32
inline constexpr uint32_t kBlue = 40;       // u32
inline constexpr uint32_t kAlpha = 44;      // u32, the current alpha truncated
inline constexpr uint32_t kVisible = 48;    // u32
inline constexpr uint32_t kWidth = 52;      // f32
inline constexpr uint32_t kAlphaFloat = 56; // f32
inline constexpr uint32_t kLife = 60;       // i32 ticks
inline constexpr uint32_t kDirection = 64;  // 4 x f32, position - previous; w keeps ONE
inline constexpr uint32_t kEdgeA = 80;      // 4 x f32, position - side offset
inline constexpr uint32_t kEdgeB = 96;      // 4 x f32, position + side offset
inline constexpr uint32_t kRun = 112;       // u32: 0 none, 1 starts a run, 2 continues it
inline constexpr uint32_t kBreak = 116;     // u32, the draw's 1 for a point not joined to the one before
inline constexpr uint32_t kCell = 120;      // u32, copied into the list's per-quad word B
inline constexpr uint32_t kPeak = 124;      // f32
inline constexpr uint32_t kSize = 128;
// The vectors whose w the constructor and the reset set to ONE.
inline constexpr uint32_t kVectors[] = {kPosition, kPrevious, kDirection, kEdgeA, kEdgeB};
inline constexpr uint32_t kNoRun = 0, kStartsRun = 1, kContinuesRun = 2;
inline constexpr uint32_t kResetAlpha = 1;
inline constexpr uint32_t kAddedColour = 255;
inline constexpr uint32_t kBroken = 1;
static_assert(kPeak + 4 == kSize);
}  // namespace point

// The trail settings record (the car overlays' trails use 0x82616E64).
namespace trail_settings {
inline constexpr uint32_t kCarOverlays = 0x82616E64u;
inline constexpr uint32_t kLife = 0;       // u32 ticks
inline constexpr uint32_t kAlphaBase = 8;  // f32
inline constexpr uint32_t kFade = 12;      // u32 ticks
}  // namespace trail_settings

// Trail::AddPoint's registers: r3 trail, r4 the point, r5:r6 the up vector
// by value (x:y, z:w), r7 the segment mode, r8 shown at once, f1 the speed,
// f2 the width; r3 1 when a point was added.
inline constexpr uint32_t kStartsMark = 1;
inline constexpr uint32_t kContinuesMark = 2;

// The title's words the trail reads.
namespace words {
inline constexpr uint32_t kSpeedFactor = 0x82001FBCu;  // G, the peak alpha per unit of speed
inline constexpr uint32_t kPeakCap = 0x82000C44u;      // the highest peak alpha
inline constexpr uint32_t kEdgeFactor = 0x82001BE4u;   // H, the edge points' share of the side offset
}  // namespace words

// ---------------------------------------------------------------------------
// Marker, 304 bytes; +4 .. +103 belong to the Overlay base.
namespace marker {
inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kClassTable = 0x82008784u;
inline constexpr uint32_t kTextures = 104;     // 4 x u32, addresses of the texture table's entries
inline constexpr uint32_t kTextureCount = 4;
inline constexpr uint32_t kSettings = 120;     // u32
inline constexpr uint32_t kRight = 128;        // 4 x f32, the billboard's right vector
inline constexpr uint32_t kUp = 144;           // 4 x f32, its up vector
inline constexpr uint32_t kSpare160 = 160;     // 4 x f32, only reset
inline constexpr uint32_t kPosition = 176;     // 4 x f32
inline constexpr uint32_t kSpare192 = 192;     // 4 x f32, only reset
inline constexpr uint32_t kRed = 208;          // u32
inline constexpr uint32_t kGreen = 212;        // u32
inline constexpr uint32_t kBlue = 216;         // u32
inline constexpr uint32_t kAlpha = 220;        // u32, the alpha truncated
inline constexpr uint32_t kActive = 224;       // u32
inline constexpr uint32_t kSize = 228;         // f32
inline constexpr uint32_t kAlphaFloat = 232;   // f32
inline constexpr uint32_t kAge = 236;          // i32 ticks
inline constexpr uint32_t kTextureIndex = 240; // u32, 0 to 3
inline constexpr uint32_t kWord = 256;         // u32, Set's word, not read
inline constexpr uint32_t kReference = 272;    // 4 x f32, SetCameraPosition's
inline constexpr uint32_t kMode = 288;         // u32: 1 world, 0 screen
inline constexpr uint32_t kRecordSize = 304;
inline constexpr uint32_t kVectors[] = {kRight, kUp, kSpare160, kPosition, kSpare192, kReference};
inline constexpr uint32_t kWorldMode = 1, kScreenMode = 0;
inline constexpr uint32_t kResetAlpha = 1;
inline constexpr uint32_t kShownColour = 255;
constexpr uint32_t Texture(uint32_t k) { return kTextures + 4 * k; }
static_assert(Texture(kTextureCount) == kSettings && kMode + 16 == kRecordSize && kRecordSize % 16 == 0);
}  // namespace marker

// The marker settings record (the car overlays' marker uses 0x82616EC8).
namespace marker_settings {
inline constexpr uint32_t kCarOverlays = 0x82616EC8u;
inline constexpr uint32_t kAge = 0;    // i32, the starting age
inline constexpr uint32_t kSize = 4;   // f32, the world-mode size
inline constexpr uint32_t kAlpha = 8;  // f32, the starting alpha
}  // namespace marker_settings

// Marker::Set's screen-mode size: the input's scale, the largest and the
// smallest size.
namespace marker_size {
inline constexpr uint32_t kScale = 0x82002FB0u;
inline constexpr uint32_t kLargest = 0x82002C3Cu;
inline constexpr uint32_t kSmallest = 0x82002568u;
}  // namespace marker_size

// Marker::Draw's words, frame and call sites: r31 the marker, r30 the pass
// record, r29 the pass index; the single sprite and the screen rectangle in
// the frame.
namespace marker_draw {
inline constexpr uint32_t kFrame = 640, kFrameSaved = 3;
inline constexpr uint32_t kSprite = 272;        // the single sprite (228 bytes)
inline constexpr uint32_t kRect = 144;          // the screen rectangle (120 bytes)
inline constexpr uint32_t kViewWidth = 504;     // i32 of the pass record
inline constexpr uint32_t kViewHeight = 508;    // i32
inline constexpr uint32_t kCornerFactor = 0x82001BE4u;  // X, the half size; Hc in screen mode
inline constexpr uint32_t kEdgeShare = 0x82002204u;     // K, the view's margin share
inline constexpr uint32_t kAngleBase = 0x82002C34u;     // A0
inline constexpr uint32_t kAngleScale = 0x82008780u;    // A1
inline constexpr uint32_t kSpriteBlend = 1;
inline constexpr uint32_t kRectBlend = 1;
inline constexpr uint32_t kRectWord68 = 68, kRectWord72 = 72;
inline constexpr uint32_t kRenderArgument = 604;  // ScreenRect::Draw's third argument
namespace sites {
inline constexpr uint32_t kReset = 0x8212CF9Cu;
inline constexpr uint32_t kLayer = 0x8212D0E8u;
inline constexpr uint32_t kRecordIfShown = 0x8212D0F8u;
inline constexpr uint32_t kAngle = 0x8212D2A0u;
inline constexpr uint32_t kScreenRect = 0x8212D5E0u;
}  // namespace sites
inline constexpr call_sites::Range kRange{0x8212CE40u, 0x8212D620u};
static_assert(call_sites::Inside(sites::kReset, kRange) && sites::kReset < sites::kLayer &&
              sites::kLayer < sites::kRecordIfShown && sites::kRecordIfShown < sites::kAngle &&
              sites::kAngle < sites::kScreenRect && call_sites::Inside(sites::kScreenRect, kRange));
static_assert(kRect + 120 <= kSprite && kSprite + 228 + 8 + 8 * kFrameSaved <= kFrame);
}  // namespace marker_draw

// ---------------------------------------------------------------------------
// The functions.
namespace fn {
inline constexpr uint32_t kTrailConstruct = 0x8212A140u;
inline constexpr uint32_t kTrailDestruct = 0x8212A1C0u;
inline constexpr uint32_t kInit104 = 0x821292C8u;
inline constexpr uint32_t kTrailReset = 0x82129498u;
inline constexpr uint32_t kTrailUpdate = 0x821292E8u;
inline constexpr uint32_t kAddPoint = 0x82129598u;
inline constexpr uint32_t kSetLastPosition = 0x821299D8u;
inline constexpr uint32_t kTurnSide = 0x82129940u;
inline constexpr uint32_t kTrailDraw = 0x82129A08u;
inline constexpr uint32_t kMarkerConstruct = 0x8212D620u;
inline constexpr uint32_t kMarkerDestruct = 0x8212D680u;
inline constexpr uint32_t kMarkerInit = 0x8212CBC8u;
inline constexpr uint32_t kMarkerReset = 0x8212CC38u;
inline constexpr uint32_t kMarkerUpdate = 0x8212CBE0u;
inline constexpr uint32_t kMarkerSet = 0x8212CCE0u;
inline constexpr uint32_t kMarkerSetTextures = 0x8212CC10u;
inline constexpr uint32_t kMarkerSetCameraPosition = 0x8212CE18u;
inline constexpr uint32_t kMarkerDraw = 0x8212CE40u;
// What they reach.
inline constexpr uint32_t kOverlayConstruct = 0x82126498u;
inline constexpr uint32_t kOverlayBaseTable = 0x820085D8u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kReset2000 = 0x821298C0u;
inline constexpr uint32_t kCameraPassLayer = 0x82126630u;
inline constexpr uint32_t kRecordListIfShown = 0x821292B0u;
}  // namespace fn

// Frames (bytes below the caller's r1) and saved registers.
namespace frames {
inline constexpr uint32_t kConstruct = 96, kConstructSaved = 1;    // r31
inline constexpr uint32_t kDestruct = 96, kDestructSaved = 1;      // r31
// Trail::Update: r31 this, r30 the settings, r29 the slot, r28 the points
// left, r27 N. Trail::AddPoint: r31 this, r30 the point, r29 the slot, r28
// the settings.
inline constexpr uint32_t kUpdate = 96, kUpdateSaved = 5;
inline constexpr uint32_t kAddPoint = 112, kAddPointSaved = 4;
// Trail::Draw: r31 trail, r30 the pass record, r29 j, r28 X, r27 Y, r26 c1,
// r25 c2, r24 the pass index.
inline constexpr uint32_t kDraw = 136656, kDrawSaved = 8;
inline constexpr uint32_t kDrawList1 = 288;
inline constexpr uint32_t kDrawList2 = 68384;
}  // namespace frames

// Return addresses of the calls, inside each caller.
namespace sites {
inline constexpr uint32_t kTrailConstructOverlay = 0x8212A15Cu;
inline constexpr uint32_t kTrailDestructFree = 0x8212A1F0u;
inline constexpr uint32_t kDrawReset1 = 0x82129A60u;
inline constexpr uint32_t kDrawReset2 = 0x82129A80u;
inline constexpr uint32_t kDrawTurnSide = 0x82129D40u;
inline constexpr uint32_t kDrawLayer1 = 0x8212A060u;
inline constexpr uint32_t kDrawRecord1 = 0x8212A070u;
inline constexpr uint32_t kDrawLayer2 = 0x8212A090u;
inline constexpr uint32_t kDrawRecord2 = 0x8212A0A0u;
inline constexpr uint32_t kMarkerConstructOverlay = 0x8212D63Cu;
inline constexpr uint32_t kMarkerDestructFree = 0x8212D6B0u;
}  // namespace sites

using call_sites::Inside;
using call_sites::Range;
inline constexpr Range kTrailConstructRange{0x8212A140u, 0x8212A1C0u};
inline constexpr Range kTrailDestructRange{0x8212A1C0u, 0x8212A218u};
inline constexpr Range kTrailDrawRange{0x82129A08u, 0x8212A140u};
inline constexpr Range kMarkerConstructRange{0x8212D620u, 0x8212D680u};
inline constexpr Range kMarkerDestructRange{0x8212D680u, 0x8212D6D8u};
static_assert(Inside(sites::kTrailConstructOverlay, kTrailConstructRange));
static_assert(Inside(sites::kTrailDestructFree, kTrailDestructRange));
static_assert(Inside(sites::kDrawReset1, kTrailDrawRange) && sites::kDrawReset1 < sites::kDrawReset2 &&
              sites::kDrawReset2 < sites::kDrawTurnSide && sites::kDrawTurnSide < sites::kDrawLayer1 &&
              sites::kDrawLayer1 < sites::kDrawRecord1 && sites::kDrawRecord1 < sites::kDrawLayer2 &&
              sites::kDrawLayer2 < sites::kDrawRecord2 && Inside(sites::kDrawRecord2, kTrailDrawRange));
static_assert(Inside(sites::kMarkerConstructOverlay, kMarkerConstructRange));
static_assert(Inside(sites::kMarkerDestructFree, kMarkerDestructRange));

}  // namespace trail_marker

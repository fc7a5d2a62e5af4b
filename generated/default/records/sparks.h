// The car overlays' sparks: a ring of up to 200 spark entries (camera-facing
// squares, tethered streaks and loose streaks) thrown where a car touches
// something, and the contact streak, a fan of 50 random rays around the
// current contact point. Guest records, big-endian; guest pointers are u32.
// ONE is the float at 0x82000A30, ZERO the one at 0x82000A34, both read on
// every use.
//
// The translated functions' call sites (guest return addresses inside each
// function) and frames are listed here too, so that natives and tests agree
// with the translations on every word they leave in guest memory.
//
// Register contracts of the operations the car overlays' spark step calls:
//   Sparks::SetPosition   r3 sparks, r4 address of a vec4
//   Sparks::Emit          r3 sparks, r4 address of the origin vec4, f2 the
//                         strength (f1 not read: passed in and out), the
//                         position by value in r6 (x high, y low) and r7
//                         (z high, w low); r3 1 when a spark was emitted, 0
//                         when the ring was full; f1 the x velocity as drawn
//                         (before the kind-1 boost), as it came when full.
//   Sparks::UpdateStreak  r3 sparks, f1 the speed, the anchor by value in r4
//                         (x, y) and r5 (z, w), r6 active, r8 the mode (r7
//                         not read); r3 the last raw rand drawn and f1 the
//                         last streak offset drawn before scaling, each as
//                         it came when nothing was drawn.
#pragma once

#include <cstdint>

#include "records/call_sites.h"
#include "records/camera_pass.h"

namespace sparks {

inline constexpr uint32_t kOneWord = 0x82000A30u;   // ONE
inline constexpr uint32_t kZeroWord = 0x82000A34u;  // ZERO
inline constexpr uint32_t kVecSize = 16;
inline constexpr uint32_t kW = 12;

// The title's words.
inline constexpr uint32_t kSizeRatio = 0x82001BE4u;       // size low bound ratio, scatter and draw factor (k)
inline constexpr uint32_t kTetherHigh = 0x820021E4u;
inline constexpr uint32_t kTetherLow = 0x820021E8u;       // also the scatter radius' high bound
inline constexpr uint32_t kSquareLow = 0x82006908u;       // a square's vertical start offset
inline constexpr uint32_t kSquareHigh = 0x82002208u;
inline constexpr uint32_t kPush = 0x82002674u;            // the loose streak's push along the motion
inline constexpr uint32_t kAngleLow = 0x820029C4u, kAngleHigh = 0x82002240u;
inline constexpr uint32_t kBoundAbove = 0x82002204u;      // an axis on which the position is not below
inline constexpr uint32_t kBoundBelow = 0x820087B8u;      // an axis on which the position is below
inline constexpr uint32_t kSquareFall = 0x820087B0u;      // a square's vertical bound when below
inline constexpr uint32_t kLooseFall = 0x820087B4u;       // a loose streak's vertical bound when below
inline constexpr uint32_t kSpreadPerSpeed = 0x820029E4u;
inline constexpr uint32_t kSpreadLow = 0x82001FBCu, kSpreadHigh = 0x82002C50u;
inline constexpr uint32_t kModeOneScale = 0x820035B0u;

// The title's settings record the car overlays hand to every sparks object.
inline constexpr uint32_t kTitleParams = 0x82616E98u;

// SparkParams, 16 bytes of the title's data (read only).
namespace params {
inline constexpr uint32_t kLife = 0;       // s32, ticks
inline constexpr uint32_t kSize = 4;       // f32, the largest size
inline constexpr uint32_t kFade = 8;       // f32, the starting (highest) fade
inline constexpr uint32_t kFadeTicks = 12; // u32
}  // namespace params

// SparkEntry, 144 bytes.
namespace entry {
inline constexpr uint32_t kRight = 0;      // vec4, the draw's scratch
inline constexpr uint32_t kUp = 16;        // vec4, the draw's scratch
inline constexpr uint32_t kVelocity = 32;  // vec4, w ZERO
inline constexpr uint32_t kPosition = 48;  // vec4
inline constexpr uint32_t kOrigin = 64;    // vec4
inline constexpr uint32_t kRed = 80, kGreen = 84, kBlue = 88;  // s32
inline constexpr uint32_t kAlphaWord = 92; // s32
inline constexpr uint32_t kLiveFlag = 96;  // u32
inline constexpr uint32_t kSize = 100;     // f32
inline constexpr uint32_t kFade = 104;     // f32
inline constexpr uint32_t kLife = 108;     // s32
inline constexpr uint32_t kOffset = 112;   // 3 x f32, +124 keeps ONE
inline constexpr uint32_t kKind = 128;     // u32: 0 square, 1 tethered, 2 loose
inline constexpr uint32_t kWord132 = 132;  // u32, 0; the streak's quads carry it
inline constexpr uint32_t kTether = 136;   // f32
inline constexpr uint32_t kSizeOf = 144;
// The w words the constructor sets: +12, +28, +44, +60, +76, +124.
inline constexpr uint32_t kVectors[] = {kRight, kUp, kVelocity, kPosition, kOrigin, kOffset};
}  // namespace entry

// Sparks, 29,824 bytes; +4 .. +103 belong to the Overlay base.
inline constexpr uint32_t kClassTable = 0x820087BCu;
inline constexpr uint32_t kCapacity = 104;     // s32 (200)
inline constexpr uint32_t kTexture = 108;      // u32, address of the texture entry
inline constexpr uint32_t kParams = 112;       // u32, the SparkParams
inline constexpr uint32_t kEntries = 128;
inline constexpr uint32_t kEntryCount = 200;
inline constexpr uint32_t kIdle = 28928;       // s32, streak updates since the last active one
inline constexpr uint32_t kFirst = 28932;      // s32
inline constexpr uint32_t kNext = 28936;       // s32
inline constexpr uint32_t kLive = 28940;       // s32
inline constexpr uint32_t kSpread = 28944;     // f32
inline constexpr uint32_t kLast = 28960;       // vec4, the last position
inline constexpr uint32_t kActive = 28976;     // u32
inline constexpr uint32_t kPrevious = 28992;   // vec4, the previous streak point
inline constexpr uint32_t kCurrent = 29008;    // vec4, the current streak point
inline constexpr uint32_t kRays = 29024;       // 50 x vec4, the streak offsets
inline constexpr uint32_t kRayCount = 50;
inline constexpr uint32_t kSize = 29824;
constexpr uint32_t Entry(uint32_t i) { return kEntries + entry::kSizeOf * i; }
constexpr uint32_t Ray(uint32_t k) { return kRays + kVecSize * k; }
static_assert(Entry(kEntryCount) == kIdle && Ray(kRayCount) == kSize);

// The Init descriptor's word 2: the settings record (Overlay::Init104).
inline constexpr uint32_t kDescriptorParams = 8;

// The colours by the second draw's remainder by 5 (0; 1 and 3; 2 and 4):
// red, green, blue.
struct Colour {
    uint32_t red, green, blue;
};
inline constexpr Colour kColours[5] = {{200, 200, 200}, {255, 200, 200}, {255, 255, 255}, {255, 200, 200},
                                       {255, 255, 255}};

// The draw's streak quads: the corner colours at the point and at the tip.
inline constexpr uint32_t kRayNear[4] = {255, 255, 255, 255};
inline constexpr uint32_t kRayFar[4] = {255, 200, 200, 150};
inline constexpr uint32_t kQuadWordA = 4;
inline constexpr uint32_t kSparksMode = 2, kStreakMode = 4;

// ResetEntry's stores, in order: kind 'v' the vector (ZERO, ZERO, ZERO,
// ONE), '0' the word 0, '1' the integer 1, 'z' ZERO.
struct ResetRow {
    uint32_t offset;
    char kind;
};
inline constexpr ResetRow kResetRows[] = {
    {entry::kPosition, 'v'}, {entry::kOrigin, 'v'}, {entry::kVelocity, 'v'}, {entry::kRight, 'v'},
    {entry::kUp, 'v'},       {entry::kOffset, 'v'}, {entry::kRed, '0'},      {entry::kGreen, '0'},
    {entry::kBlue, '0'},     {entry::kAlphaWord, '1'}, {entry::kSize, 'z'},  {entry::kFade, 'z'},
    {entry::kLife, '0'},     {entry::kTether, 'z'}, {entry::kKind, '0'},     {entry::kLiveFlag, '0'},
    {entry::kWord132, '0'},
};

// The Overlay base's slots the sparks fill.
namespace slots {
inline constexpr uint32_t kDestructor = 0, kReset = 3, kUpdate = 4, kInit = 6, kDraw = 7;
}  // namespace slots

// The functions.
namespace fn {
inline constexpr uint32_t kSetTextures108 = 0x8212D6D8u;
inline constexpr uint32_t kReset = 0x8212D6E0u;
inline constexpr uint32_t kEmit = 0x8212D818u;
inline constexpr uint32_t kUpdate = 0x8212DDC8u;
inline constexpr uint32_t kSetPosition = 0x8212DF90u;
inline constexpr uint32_t kDraw = 0x8212DFB8u;
inline constexpr uint32_t kUpdateStreak = 0x8212E660u;
inline constexpr uint32_t kConstruct = 0x8212E9A0u;
inline constexpr uint32_t kDeleting = 0x8212EA40u;
inline constexpr uint32_t kEnd = 0x8212EA98u;  // StarDef::Init, the next function
inline constexpr uint32_t kInit = 0x821292C8u; // Overlay::Init104
// Callees.
inline constexpr uint32_t kOverlayConstruct = 0x82126498u;
inline constexpr uint32_t kOverlayBaseTable = 0x820085D8u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kRand = 0x82293568u;
inline constexpr uint32_t kRandomRange = 0x8211F118u;
inline constexpr uint32_t kCos = 0x825A8978u;
inline constexpr uint32_t kSin = 0x825A88A0u;
inline constexpr uint32_t kSpriteListReset = 0x821298C0u;  // SpriteList::Reset2000
inline constexpr uint32_t kLayerForPass = 0x82126630u;
inline constexpr uint32_t kRecordListIfShown = 0x821292B0u;
}  // namespace fn

// The draw's camera passes (0x826BAC00 + 592 n) and their direction.
inline constexpr uint32_t kCameraPasses = ::camera_pass::kPasses;
inline constexpr uint32_t kCameraPassSize = ::camera_pass::kRecordSize;
inline constexpr uint32_t kCameraVector = ::camera_pass::kDirection;  // vec4

// Frames (bytes below the caller's r1), the saved registers and the
// frame's own words of the functions that keep a frame.
namespace frames {
inline constexpr uint32_t kConstruct = 96, kConstructSaved = 1;   // r31 sparks
inline constexpr uint32_t kDeleting = 96, kDeletingSaved = 1;     // r31 sparks
inline constexpr uint32_t kEmit = 208, kEmitSaved = 4, kEmitSavedFloats = 4;  // r31 sparks, r30 entry, r29 params, r28 origin; f31 strength, f30 x bound, f29 z bound, f28 scatter
inline constexpr uint32_t kEmitPosition = 80;   // vec4, the position from r6 and r7
inline constexpr uint32_t kEmitMotion = 96;     // vec4, last - position, w ONE
inline constexpr uint32_t kEmitFactor = 112;    // f32, the push over the motion's length
inline constexpr uint32_t kUpdate = 144, kUpdateSaved = 5;        // r31 sparks, r30 index, r29 n, r28 params, r27 entry
inline constexpr uint32_t kUpdateSlot = 80;                       // the conversions' doubleword
inline constexpr uint32_t kStreak = 192, kStreakSaved = 6, kStreakSavedFloats = 2;  // r31 sparks, r30 index, r29 n, r28 ray word, r27 active, r26 mode; f31 spread, f30 scale
inline constexpr uint32_t kStreakAnchor = 80;   // vec4, the anchor from r4 and r5
inline constexpr uint32_t kStreakBand = 96;     // vec4, position - origin
inline constexpr uint32_t kDraw = 136528, kDrawSaved = 6;         // r31 sparks, r30 pass record, r29 pass, r28 index, r27 quads, r26 visited
inline constexpr uint32_t kDrawScratch = 96;    // vec4, the axes' lengths
inline constexpr uint32_t kDrawList = 176;      // the sparks' sprite list
inline constexpr uint32_t kStreakList = 68272;  // the streak's sprite list
// The frame's own words lie below the saved registers.
constexpr bool Below(uint32_t end, uint32_t frame, uint32_t gprs, uint32_t fprs = 0) {
    return end <= frame - 8 - 8 * (gprs + fprs);
}
static_assert(Below(kEmitFactor + 4, kEmit, kEmitSaved, kEmitSavedFloats));
static_assert(Below(kUpdateSlot + 8, kUpdate, kUpdateSaved));
static_assert(Below(kStreakBand + 16, kStreak, kStreakSaved, kStreakSavedFloats));
static_assert(Below(kStreakList + 68096, kDraw, kDrawSaved));
}  // namespace frames

// Return addresses of the calls, inside each caller.
namespace sites {
inline constexpr uint32_t kConstructOverlay = 0x8212E9BCu;
inline constexpr uint32_t kDeletingFree = 0x8212EA7Cu;
inline constexpr uint32_t kEmitSize = 0x8212D890u;
inline constexpr uint32_t kEmitTether = 0x8212D8D8u;
inline constexpr uint32_t kEmitKind = 0x8212D8E0u;
inline constexpr uint32_t kEmitColour = 0x8212D918u;
inline constexpr uint32_t kEmitSquareX = 0x8212DA10u;
inline constexpr uint32_t kEmitSquareY = 0x8212DA28u;
inline constexpr uint32_t kEmitSquareZ = 0x8212DA48u;
inline constexpr uint32_t kEmitRadius = 0x8212DAC0u;
inline constexpr uint32_t kEmitAngle = 0x8212DB78u;
inline constexpr uint32_t kEmitScatter = 0x8212DB94u;
inline constexpr uint32_t kEmitCosX = 0x8212DBA0u;
inline constexpr uint32_t kEmitCosY = 0x8212DBACu;
inline constexpr uint32_t kEmitSin = 0x8212DBB8u;
inline constexpr uint32_t kEmitVz = 0x8212DC98u;
inline constexpr uint32_t kEmitVy = 0x8212DCB0u;
inline constexpr uint32_t kEmitVx = 0x8212DCC8u;
inline constexpr uint32_t kEmitBoost = 0x8212DCD4u;
inline constexpr uint32_t kEmitFallVz = 0x8212DD34u;
inline constexpr uint32_t kEmitFallVy = 0x8212DD4Cu;
inline constexpr uint32_t kEmitFallVx = 0x8212DD64u;
inline constexpr uint32_t kStreakRay = 0x8212E7A4u;
inline constexpr uint32_t kStreakCut = 0x8212E8F0u;
inline constexpr uint32_t kDrawReset = 0x8212E000u;
inline constexpr uint32_t kDrawLayer = 0x8212E3F8u;
inline constexpr uint32_t kDrawRecord = 0x8212E408u;
inline constexpr uint32_t kDrawStreakReset = 0x8212E42Cu;
inline constexpr uint32_t kDrawStreakLayer = 0x8212E618u;
inline constexpr uint32_t kDrawStreakRecord = 0x8212E628u;
}  // namespace sites

using call_sites::Inside;
using call_sites::Range;
inline constexpr Range kEmitRange{fn::kEmit, fn::kUpdate};
inline constexpr Range kStreakRange{fn::kUpdateStreak, fn::kConstruct};
inline constexpr Range kDrawRange{fn::kDraw, fn::kUpdateStreak};
inline constexpr Range kConstructRange{fn::kConstruct, fn::kDeleting};
inline constexpr Range kDeletingRange{fn::kDeleting, fn::kEnd};
static_assert(Inside(sites::kConstructOverlay, kConstructRange) && Inside(sites::kDeletingFree, kDeletingRange));
static_assert(Inside(sites::kEmitSize, kEmitRange) && Inside(sites::kEmitFallVx, kEmitRange) &&
              sites::kEmitSize < sites::kEmitTether && sites::kEmitTether < sites::kEmitKind &&
              sites::kEmitKind < sites::kEmitColour && sites::kEmitColour < sites::kEmitSquareX &&
              sites::kEmitSquareX < sites::kEmitSquareY && sites::kEmitSquareY < sites::kEmitSquareZ &&
              sites::kEmitSquareZ < sites::kEmitRadius && sites::kEmitRadius < sites::kEmitAngle &&
              sites::kEmitAngle < sites::kEmitScatter && sites::kEmitScatter < sites::kEmitCosX &&
              sites::kEmitCosX < sites::kEmitCosY && sites::kEmitCosY < sites::kEmitSin &&
              sites::kEmitSin < sites::kEmitVz && sites::kEmitVz < sites::kEmitVy && sites::kEmitVy < sites::kEmitVx &&
              sites::kEmitVx < sites::kEmitBoost && sites::kEmitBoost < sites::kEmitFallVz &&
              sites::kEmitFallVz < sites::kEmitFallVy && sites::kEmitFallVy < sites::kEmitFallVx);
static_assert(Inside(sites::kStreakRay, kStreakRange) && Inside(sites::kStreakCut, kStreakRange));
static_assert(Inside(sites::kDrawReset, kDrawRange) && Inside(sites::kDrawLayer, kDrawRange) &&
              Inside(sites::kDrawRecord, kDrawRange) && Inside(sites::kDrawStreakReset, kDrawRange) &&
              Inside(sites::kDrawStreakLayer, kDrawRange) && Inside(sites::kDrawStreakRecord, kDrawRange));

}  // namespace sparks

// The car overlays' two particle lists: list B (ParticlesB, the drifting
// grey puffs at a car model's points 4 to 7: a ring of 15 entries, each one
// Particle) and list C (ParticlesC, the red chain trailing points 14 to 17:
// a ring of 20 entries, each itself the sprite), the Particle they share and
// the title's ParticleParams record both read. Guest records, big-endian;
// guest pointers are u32. ONE is the float at 0x82000A30, ZERO the one at
// 0x82000A34, both read on every use.
//
// The translated functions' call sites (guest return addresses inside each
// function) and frames are listed here too, so that natives and tests agree
// with the translations on every word they leave in guest memory.
//
// Register contracts of the operations the car overlays' particle steps
// call (no adapter; the native steps call the natives directly):
//   ParticlesB::SetPosition  r3 list, r4 address of a vec4
//   ParticlesB::Emit         r3 list, r4 address of a vec4, f1 the rate;
//                            r3 1 when an entry was filled, 0 when full.
//                            Only f1 is read: a caller that also loads f2
//                            and f3 (the step loads +6256, +6252 and the
//                            speed) hands on words nothing reads.
//   ParticlesC::SetPosition  r3 list, r4 address of a vec4, f1 the speed
//   ParticlesC::Emit         r3 list, r4 address of a vec4
#pragma once

#include <cstdint>

#include "records/call_sites.h"
#include "records/camera_pass.h"

namespace particle_lists {

inline constexpr uint32_t kOneWord = 0x82000A30u;   // ONE
inline constexpr uint32_t kZeroWord = 0x82000A34u;  // ZERO
inline constexpr uint32_t kVecSize = 16;
inline constexpr uint32_t kW = 12;

// The title's words both lists read.
inline constexpr uint32_t kOffsetFactor = 0x82001BE4u;  // the emission offset and the sprites' corners

// The Overlay base's slots the lists fill.
namespace slots {
inline constexpr uint32_t kDestructor = 0, kReset = 3, kUpdate = 4, kInit = 6, kDraw = 7;
}  // namespace slots

// ParticleParams, 16 bytes of the title's data (read only).
namespace params {
inline constexpr uint32_t kLife = 0;   // u32 L, ticks
inline constexpr uint32_t kSize = 4;   // f32 S: base size, drift slope (B), link factor (C)
inline constexpr uint32_t kAlpha = 8;  // f32 A
inline constexpr uint32_t kFade = 12;  // u32 F, ticks
inline constexpr uint32_t kListB = 0x82616EA8u;
inline constexpr uint32_t kListC = 0x82616ED8u;
}  // namespace params

// Particle, 48 bytes.
namespace particle {
inline constexpr uint32_t kPosition = 0;   // vec4
inline constexpr uint32_t kVelocity = 16;  // vec4, w ONE
inline constexpr uint32_t kFrame = 32;     // u32, rand() % 3
inline constexpr uint32_t kTurn = 36;      // u32, rand() & 3
inline constexpr uint32_t kSize = 48;
}  // namespace particle

// ---------------------------------------------------------------------------
// ParticlesB, 2,816 bytes; +4 .. +103 belong to the Overlay base.
namespace b {
inline constexpr uint32_t kClassTable = 0x82008720u;
inline constexpr uint32_t kCount = 104;       // s32 (15)
inline constexpr uint32_t kTexture = 108;     // u32, address of the texture entry
inline constexpr uint32_t kParams = 112;      // u32, the ParticleParams
inline constexpr uint32_t kDescriptor0 = 116; // u32, the Init descriptor's word 0
inline constexpr uint32_t kEntries = 128;
inline constexpr uint32_t kEntrySize = 176;
inline constexpr uint32_t kEntryCount = 15;
inline constexpr uint32_t kFirst = 2768;      // s32
inline constexpr uint32_t kNext = 2772;       // s32
inline constexpr uint32_t kLive = 2776;       // s32
inline constexpr uint32_t kLast = 2784;       // vec4, the emitter a tick ago
inline constexpr uint32_t kMotion = 2800;     // vec4, w ONE
inline constexpr uint32_t kSize = 2816;
constexpr uint32_t Entry(uint32_t i) { return kEntries + kEntrySize * i; }
static_assert(Entry(kEntryCount) == kFirst && kMotion + kVecSize == kSize);

// The Init descriptor: {word 0, the parameter record}.
inline constexpr uint32_t kDescriptorParams = 4;

// The title's words.
inline constexpr uint32_t kRateScale = 0x82008540u;
inline constexpr uint32_t kAngleLow = 0x820029C4u, kAngleHigh = 0x82002240u;
inline constexpr uint32_t kRadiusLow = 0x82006908u, kRadiusHigh = 0x82002208u;
inline constexpr uint32_t kDriftCap = 0x82002A34u;
inline constexpr uint32_t kDriftTerm = 0x82002A3Cu;
inline constexpr uint32_t kColour = 200;

// ParticlesB::Entry, 176 bytes.
namespace entry {
inline constexpr uint32_t kRight = 0;      // vec4, the draw's scratch
inline constexpr uint32_t kUp = 16;        // vec4, the draw's scratch
inline constexpr uint32_t kSpare = 32;     // vec4
inline constexpr uint32_t kEmitted = 48;   // vec4
inline constexpr uint32_t kLastAt = 64;    // vec4
inline constexpr uint32_t kRed = 80, kGreen = 84, kBlue = 88;  // u32
inline constexpr uint32_t kAlphaWord = 92; // s32
inline constexpr uint32_t kLiveFlag = 96;  // u32
inline constexpr uint32_t kSize = 100;     // f32
inline constexpr uint32_t kAlpha = 104;    // f32
inline constexpr uint32_t kLife = 108;     // s32
inline constexpr uint32_t kStartAlpha = 112;  // f32
inline constexpr uint32_t kParticles = 116;   // s32 (1)
inline constexpr uint32_t kParticle = 128;    // Particle
// The w words the constructor sets: +12, +28, +44, +60, +76.
inline constexpr uint32_t kVectors[] = {kRight, kUp, kSpare, kEmitted, kLastAt};
}  // namespace entry

// ResetEntry's 19 stores, in order: kind 'v' the vector (ZERO, ZERO, ZERO,
// ONE), '0' the word 0, '1' the integer 1, 'z' ZERO.
struct ResetRow {
    uint32_t offset;
    char kind;
};
inline constexpr ResetRow kResetRows[] = {
    {entry::kEmitted, 'v'}, {entry::kLastAt, 'v'}, {entry::kSpare, 'v'}, {entry::kRight, 'v'},
    {entry::kUp, 'v'}, {entry::kRed, '0'}, {entry::kGreen, '0'}, {entry::kBlue, '0'},
    {entry::kAlphaWord, '1'}, {entry::kAlpha, 'z'}, {entry::kSize, 'z'}, {entry::kLife, '0'},
    {entry::kStartAlpha, 'z'}, {entry::kLiveFlag, '0'}, {entry::kParticles, '1'},
    {entry::kParticle + particle::kPosition, 'v'}, {entry::kParticle + particle::kVelocity, 'v'},
    {entry::kParticle + particle::kFrame, '0'}, {entry::kParticle + particle::kTurn, '0'},
};
static_assert(sizeof(kResetRows) / sizeof(kResetRows[0]) == 19);
}  // namespace b

// ---------------------------------------------------------------------------
// ParticlesC, 2,720 bytes; +4 .. +103 belong to the Overlay base.
namespace c {
inline constexpr uint32_t kClassTable = 0x82008750u;
inline constexpr uint32_t kTexture = 104;     // u32, address of the texture entry
inline constexpr uint32_t kParams = 108;      // u32, the ParticleParams
inline constexpr uint32_t kEntries = 112;
inline constexpr uint32_t kEntrySize = 128;
inline constexpr uint32_t kEntryCount = 20;
inline constexpr uint32_t kPosition = 2672;   // vec4
inline constexpr uint32_t kFirst = 2688;      // u32
inline constexpr uint32_t kNext = 2692;       // u32
inline constexpr uint32_t kLive = 2696;       // u32
inline constexpr uint32_t kCount = 2700;      // u32 (20)
inline constexpr uint32_t kSpeed = 2704;      // f32
inline constexpr uint32_t kSize = 2720;
constexpr uint32_t Entry(uint32_t i) { return kEntries + kEntrySize * i; }
static_assert(Entry(kEntryCount) == kPosition);

// The Init descriptor's word 2: the parameter record.
inline constexpr uint32_t kDescriptorParams = 8;

// The title's words.
inline constexpr uint32_t kAlphaSpeedFactor = 0x82002BF0u;
inline constexpr uint32_t kLinkSpeedFactor = 0x8200874Cu;
inline constexpr uint32_t kRed = 255;
inline constexpr uint32_t kQuadWordA = 4;  // per-quad word A of every quad
inline constexpr uint32_t kQuadWordB = 0;  // per-quad word B of every quad

// ParticlesC::Entry, 128 bytes.
namespace entry {
inline constexpr uint32_t kRight = 0;      // vec4, the draw's scratch
inline constexpr uint32_t kUp = 16;        // vec4, the draw's scratch
inline constexpr uint32_t kOffset = 32;    // vec4, emission minus the list's position
inline constexpr uint32_t kPoint = 48;     // vec4, the chain point
inline constexpr uint32_t kListAt = 64;    // vec4, the list's position at emission
inline constexpr uint32_t kRed = 80, kGreen = 84, kBlue = 88;  // u32
inline constexpr uint32_t kAlphaWord = 92; // s32
inline constexpr uint32_t kLiveFlag = 96;  // u32
inline constexpr uint32_t kSize = 100;     // f32
inline constexpr uint32_t kAlpha = 104;    // f32
inline constexpr uint32_t kLife = 108;     // s32
inline constexpr uint32_t kZeroWord112 = 112;  // u32 0
inline constexpr uint32_t kVectors[] = {kRight, kUp, kOffset, kPoint, kListAt};
}  // namespace entry
}  // namespace c

// ---------------------------------------------------------------------------
// The functions.
namespace fn {
inline constexpr uint32_t kBInit = 0x8212B3A8u;
inline constexpr uint32_t kParticle = 0x8212B3D0u;
inline constexpr uint32_t kBResetEntry = 0x8212B3E8u;
inline constexpr uint32_t kBEmit = 0x8212B4A8u;
inline constexpr uint32_t kBUpdate = 0x8212B748u;
inline constexpr uint32_t kBSetPosition = 0x8212BA70u;
inline constexpr uint32_t kBReset = 0x8212BA98u;
inline constexpr uint32_t kBDraw = 0x8212BB20u;
inline constexpr uint32_t kBDestruct = 0x8212BF88u;
inline constexpr uint32_t kBConstruct = 0x8212BFE8u;
inline constexpr uint32_t kBDeleting = 0x8212C070u;
inline constexpr uint32_t kCInit = 0x8212C0C0u;
inline constexpr uint32_t kSetTextures104 = 0x8212C0E0u;
inline constexpr uint32_t kCReset = 0x8212C0E8u;
inline constexpr uint32_t kCEmit = 0x8212C1C0u;
inline constexpr uint32_t kCUpdate = 0x8212C2F0u;
inline constexpr uint32_t kCSetPosition = 0x8212C6A8u;
inline constexpr uint32_t kCDraw = 0x8212C6D0u;
inline constexpr uint32_t kCConstruct = 0x8212CAF8u;
inline constexpr uint32_t kCDeleting = 0x8212CB70u;
inline constexpr uint32_t kCEnd = 0x8212CBE0u;  // the marker's first function
// Callees.
inline constexpr uint32_t kOverlayConstruct = 0x82126498u;
inline constexpr uint32_t kOverlayBaseTable = 0x820085D8u;
inline constexpr uint32_t kVectorConstruct = 0x820911A8u;
inline constexpr uint32_t kVectorDestruct = 0x820900C0u;
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kRand = 0x82293568u;
inline constexpr uint32_t kRandomRange = 0x8211F118u;
inline constexpr uint32_t kCos = 0x825A8978u;
inline constexpr uint32_t kSin = 0x825A88A0u;
inline constexpr uint32_t kSpriteListReset = 0x821298C0u;  // SpriteList::Reset2000
inline constexpr uint32_t kLayerForPass = 0x82126630u;
inline constexpr uint32_t kRecordListIfShown = 0x821292B0u;
}  // namespace fn

// The draws' camera passes (0x826BAC00 + 592 n) and their view vector.
inline constexpr uint32_t kCameraPasses = ::camera_pass::kPasses;
inline constexpr uint32_t kCameraPassSize = ::camera_pass::kRecordSize;
inline constexpr uint32_t kCameraVector = ::camera_pass::kDirection;  // vec4

// Frames (bytes below the caller's r1) and the saved registers of the
// functions that call out.
namespace frames {
inline constexpr uint32_t kBConstruct = 112, kBConstructSaved = 3;  // r31 list, r30 entry, r29 count
inline constexpr uint32_t kBDestruct = 96, kBDestructSaved = 2;     // r31 list, r30 particle
inline constexpr uint32_t kBDeleting = 96, kBDeletingSaved = 2;     // r31 list, r30 flags
inline constexpr uint32_t kBReset = 112, kBResetSaved = 2;          // r31 list, r30 index
// qel-fix: the emission keeps the cosine in f28 across the sine's call, so
// f28 is saved with f29 to f31; the tick's conversion slot lies below its
// saved registers (at +80 of a 128-byte frame it overwrote r27's).
inline constexpr uint32_t kBEmit = 144, kBEmitSaved = 5, kBEmitSavedFloats = 4;  // r31 list, r30 entry, r29 params, r28 j, r27 P; f31 radius, f30 angle, f29 k, f28 cos
inline constexpr uint32_t kBUpdate = 144, kBUpdateSaved = 5;        // r31 list, r30 index, r29 n, r28 params, r27 entry
inline constexpr uint32_t kBUpdateSlot = 80;                        // the conversions' doubleword
inline constexpr uint32_t kBDraw = 68416, kBDrawSaved = 6;          // r31 list, r30 pass record, r29 pass, r28 index, r27 n, r26 visited
inline constexpr uint32_t kCConstruct = 96, kCConstructSaved = 1;   // r31 list
inline constexpr uint32_t kCUpdate = 192, kCUpdateSaved = 6;        // r31 list, r30 index, r29 n, r28 params, r27 entry, r26 older
inline constexpr uint32_t kCUpdateSlot = 80;
inline constexpr uint32_t kCDraw = 68368, kCDrawSaved = 6;
inline constexpr uint32_t kCDeleting = 96, kCDeletingSaved = 1;
inline constexpr uint32_t kDrawList = 176;  // the sprite list in both draws' frames
// The saved registers' area starts 8 + 8 per register below the caller's r1.
constexpr uint32_t SavedFrom(uint32_t size, uint32_t gprs, uint32_t fprs = 0) { return size - 8 - 8 * (gprs + fprs); }
static_assert(kBUpdateSlot + 8 <= SavedFrom(kBUpdate, kBUpdateSaved));
static_assert(kCUpdateSlot + 8 <= SavedFrom(kCUpdate, kCUpdateSaved));
static_assert(SavedFrom(kBEmit, kBEmitSaved, kBEmitSavedFloats) >= 8);
}  // namespace frames

// Return addresses of the calls, inside each caller.
namespace sites {
inline constexpr uint32_t kBInitReset = 0x8212B3C4u;
inline constexpr uint32_t kBEmitAngle = 0x8212B5F8u;
inline constexpr uint32_t kBEmitRadius = 0x8212B610u;
inline constexpr uint32_t kBEmitCos = 0x8212B620u;
inline constexpr uint32_t kBEmitSin = 0x8212B62Cu;
inline constexpr uint32_t kBEmitFrame = 0x8212B6C0u;
inline constexpr uint32_t kBEmitTurn = 0x8212B6E0u;
inline constexpr uint32_t kBUpdateRetire = 0x8212B7A0u;
inline constexpr uint32_t kBResetEntry = 0x8212BAF8u;
inline constexpr uint32_t kBDrawReset = 0x8212BB68u;
inline constexpr uint32_t kBDrawLayer = 0x8212BF38u;
inline constexpr uint32_t kBDrawRecord = 0x8212BF48u;
inline constexpr uint32_t kBDestructArray = 0x8212BFC0u;
inline constexpr uint32_t kBConstructOverlay = 0x8212C004u;
inline constexpr uint32_t kBConstructParticle = 0x8212C040u;
inline constexpr uint32_t kBDeletingDestruct = 0x8212C08Cu;
inline constexpr uint32_t kBDeletingFree = 0x8212C0A4u;
inline constexpr uint32_t kCInitReset = 0x8212C0D8u;
inline constexpr uint32_t kCUpdateRand = 0x8212C430u;
inline constexpr uint32_t kCDrawReset = 0x8212C718u;
inline constexpr uint32_t kCDrawLayer = 0x8212CAA8u;
inline constexpr uint32_t kCDrawRecord = 0x8212CAB8u;
inline constexpr uint32_t kCConstructOverlay = 0x8212CB10u;
inline constexpr uint32_t kCDeletingFree = 0x8212CBA8u;
}  // namespace sites

using call_sites::Inside;
using call_sites::Range;
inline constexpr Range kBInitRange{fn::kBInit, fn::kParticle};
inline constexpr Range kBEmitRange{fn::kBEmit, fn::kBUpdate};
inline constexpr Range kBUpdateRange{fn::kBUpdate, fn::kBSetPosition};
inline constexpr Range kBResetRange{fn::kBReset, fn::kBDraw};
inline constexpr Range kBDrawRange{fn::kBDraw, fn::kBDestruct};
inline constexpr Range kBDestructRange{fn::kBDestruct, fn::kBConstruct};
inline constexpr Range kBConstructRange{fn::kBConstruct, fn::kBDeleting};
inline constexpr Range kBDeletingRange{fn::kBDeleting, fn::kCInit};
inline constexpr Range kCInitRange{fn::kCInit, fn::kSetTextures104};
inline constexpr Range kCUpdateRange{fn::kCUpdate, fn::kCSetPosition};
inline constexpr Range kCDrawRange{fn::kCDraw, fn::kCConstruct};
inline constexpr Range kCConstructRange{fn::kCConstruct, fn::kCDeleting};
inline constexpr Range kCDeletingRange{fn::kCDeleting, fn::kCEnd};
static_assert(Inside(sites::kBInitReset, kBInitRange) && Inside(sites::kCInitReset, kCInitRange));
static_assert(Inside(sites::kBEmitAngle, kBEmitRange) && Inside(sites::kBEmitTurn, kBEmitRange) &&
              sites::kBEmitAngle < sites::kBEmitRadius && sites::kBEmitRadius < sites::kBEmitCos &&
              sites::kBEmitCos < sites::kBEmitSin && sites::kBEmitSin < sites::kBEmitFrame &&
              sites::kBEmitFrame < sites::kBEmitTurn);
static_assert(Inside(sites::kBUpdateRetire, kBUpdateRange) && Inside(sites::kBResetEntry, kBResetRange));
static_assert(Inside(sites::kBDrawReset, kBDrawRange) && Inside(sites::kBDrawLayer, kBDrawRange) &&
              Inside(sites::kBDrawRecord, kBDrawRange));
static_assert(Inside(sites::kBDestructArray, kBDestructRange) && Inside(sites::kBConstructOverlay, kBConstructRange) &&
              Inside(sites::kBConstructParticle, kBConstructRange));
static_assert(Inside(sites::kBDeletingDestruct, kBDeletingRange) && Inside(sites::kBDeletingFree, kBDeletingRange));
static_assert(Inside(sites::kCUpdateRand, kCUpdateRange) && Inside(sites::kCDrawReset, kCDrawRange) &&
              Inside(sites::kCDrawLayer, kCDrawRange) && Inside(sites::kCDrawRecord, kCDrawRange));
static_assert(Inside(sites::kCConstructOverlay, kCConstructRange) && Inside(sites::kCDeletingFree, kCDeletingRange));

}  // namespace particle_lists

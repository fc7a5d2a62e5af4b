// The car overlays' tyre smoke: Smoke (a ring of 45 puffs, one per wheel of
// a car overlay object), SmokeEmitter (one puff of up to 10 particles, each
// the Particle the particle lists share: records/particle_lists.h), the
// title's SmokeParams record and the SmokeFrame the smoke step builds in its
// frame. Guest records, big-endian; guest pointers are u32. ONE is the float
// at 0x82000A30, ZERO the one at 0x82000A34, both read on every use.
//
// The translated functions' call sites (guest return addresses inside each
// function) and frames are listed here too, so that natives and tests agree
// with the translations on every word they leave in guest memory.
//
// Register contracts of the operations without an adapter:
//   SmokeEmitter::SmokeEmitter  r3 puff
//   SmokeEmitter::Reset         r3 puff
//   Smoke::SetVelocity          r3 smoke, r4 address of a vec4
//   Smoke::SetRegion            r3 smoke, r4 end A, r5 end B, r6 mode word
//   Smoke::SetFrame             r3 smoke, r4 address of a SmokeFrame
//   Smoke::Emit                 r3 smoke, r4 SmokeFrame, r5 wheel index,
//                               r6 1 for a wheel index above 3 (the
//                               displacement between the reference points),
//                               r7 the shown word, f1 the count, f2 the speed
//   Smoke::InRegion             r3 smoke, r4 address of a position; r3 1
//                               inside, 0 outside
//   Smoke::~Smoke               r3 smoke
#pragma once

#include <cstdint>

#include "records/call_sites.h"
#include "records/particle_lists.h"

namespace smoke {

inline constexpr uint32_t kOneWord = 0x82000A30u;   // ONE
inline constexpr uint32_t kZeroWord = 0x82000A34u;  // ZERO
inline constexpr uint32_t kW = 12;

// The title's words the smoke reads.
namespace words {
inline constexpr uint32_t kResetAmount = 0x82002A90u;   // +112 and +224 after a reset
inline constexpr uint32_t kBaseRandom = 0x82002C4Cu;    // upper bound of the base size's draw
inline constexpr uint32_t kBaseFactor = 0x820021E8u;    // factor of the frame's axle value
inline constexpr uint32_t kGrowthRandom = 0x820029D4u;  // upper bound of the growth's draw
inline constexpr uint32_t kGrowthFactor = 0x820029E4u;  // factor of the speed in the growth
inline constexpr uint32_t kSpreadFactor = 0x820086F0u;  // factor of the speed in the spread range
inline constexpr uint32_t kSpreadBase = 0x8200222Cu;    // constant part of the spread range
inline constexpr uint32_t kFraction = 0x82002C48u;      // upper bound of the displacement's fraction
inline constexpr uint32_t kCountFactor = 0x820029ECu;   // factor of the speed in the particle count
inline constexpr uint32_t kRadiusFactor = 0x820086ECu;  // factor of the speed in the radius range
inline constexpr uint32_t kAngleLow = 0x820029C4u, kAngleHigh = 0x82002240u;
inline constexpr uint32_t kHalfWidth = 0x82001BE4u;     // the quads' lower corners along the side axis
inline constexpr uint32_t kCapFactor = 0x82002D14u;     // the drawn size's cap in mode 2
}  // namespace words

// The title's SmokeParams record (+112 points at it; read only).
namespace params {
inline constexpr uint32_t kLife = 0;    // u32 L, ticks
inline constexpr uint32_t kAlpha = 8;   // f32 A
inline constexpr uint32_t kFade = 12;   // u32 F, ticks
}  // namespace params

// SmokeFrame, 96 bytes in the smoke step's frame.
namespace frame {
inline constexpr uint32_t kMatrix = 0;     // 4 x vec4
inline constexpr uint32_t kPosition = 64;  // vec4
inline constexpr uint32_t kWord = 80;      // f32, to every puff's +224
inline constexpr uint32_t kAxle = 84;      // f32, the base size's factor
inline constexpr uint32_t kSize = 96;
}  // namespace frame

// The Particle of the particle lists, and the word only the smoke uses.
namespace particle {
using namespace ::particle_lists::particle;
inline constexpr uint32_t kVisible = 40;   // u32: 1 after a move, 0 inside the region
}  // namespace particle

// SmokeEmitter, one puff, 720 bytes.
namespace emitter {
inline constexpr uint32_t kSide = 0;       // vec4, the draw's scratch
inline constexpr uint32_t kUp = 16;        // vec4, the draw's scratch
inline constexpr uint32_t kSpare = 32;     // vec4, only reset
inline constexpr uint32_t kEmitted = 48;   // vec4, the wheel at emission
inline constexpr uint32_t kPrevious = 64;  // vec4, the smoke's last position at emission
inline constexpr uint32_t kRed = 80, kGreen = 84, kBlue = 88;  // u32
inline constexpr uint32_t kAlphaWord = 92; // s32
inline constexpr uint32_t kShown = 96;     // u32
inline constexpr uint32_t kSize = 100;     // f32
inline constexpr uint32_t kAlpha = 104;    // f32
inline constexpr uint32_t kLife = 108;     // s32
inline constexpr uint32_t kAmount = 112;   // f32, the count handed to Emit
inline constexpr uint32_t kGrowth = 116;   // f32
inline constexpr uint32_t kStartAlpha = 120;  // f32
inline constexpr uint32_t kBaseSize = 124; // f32
inline constexpr uint32_t kParticles = 128;   // s32, at most 10
inline constexpr uint32_t kMatrix = 144;   // 4 x vec4
inline constexpr uint32_t kFramePosition = 208;  // vec4
inline constexpr uint32_t kFrameWord = 224;      // f32
inline constexpr uint32_t kZero228 = 228;        // f32 ZERO after a reset
inline constexpr uint32_t kParticle = 240;       // 10 x Particle
inline constexpr uint32_t kParticleCount = 10;
inline constexpr uint32_t kBytes = 720;
constexpr uint32_t Particle(uint32_t k) { return kParticle + ::particle_lists::particle::kSize * k; }
static_assert(Particle(kParticleCount) == kBytes);
// The vectors whose w words the constructor sets to ONE.
inline constexpr uint32_t kConstructedW[] = {kSide, kUp, kSpare, kEmitted, kPrevious,
                                             kMatrix, kMatrix + 16, kMatrix + 32, kMatrix + 48, kFramePosition};
inline constexpr uint32_t kResetParticles = 10;  // +128 after a reset
inline constexpr uint32_t kColour = 255;
inline constexpr uint32_t kMostParticles = 10, kFewestParticles = 2;
inline constexpr uint32_t kDetachedParticles = 5;  // +128 when the emission is not continuous
inline constexpr int32_t kContinuousGap = 3;       // lives closer than this: continuous
}  // namespace emitter

// Smoke, 32,640 bytes; +4 .. +103 belong to the Overlay base.
inline constexpr uint32_t kClassTable = 0x820086F4u;
inline constexpr uint32_t kCount = 104;       // s32 N (45)
inline constexpr uint32_t kTexture = 108;     // u32, address of the texture entry
inline constexpr uint32_t kParams = 112;      // u32, the SmokeParams
inline constexpr uint32_t kWord116 = 116;     // u32 0 after construction
inline constexpr uint32_t kPuffs = 128;
inline constexpr uint32_t kPuffCount = 45;
inline constexpr uint32_t kFirst = 32528;     // s32
inline constexpr uint32_t kNext = 32532;      // s32
inline constexpr uint32_t kLive = 32536;      // s32
inline constexpr uint32_t kLast = 32544;      // vec4, the wheel a tick ago
inline constexpr uint32_t kReference1 = 32560;  // vec4
inline constexpr uint32_t kReference2 = 32576;  // vec4
inline constexpr uint32_t kRegionB = 32592;   // vec4
inline constexpr uint32_t kRegionA = 32608;   // vec4
inline constexpr uint32_t kMode = 32624;      // u32
inline constexpr uint32_t kSize = 32640;
constexpr uint32_t Puff(uint32_t i) { return kPuffs + emitter::kBytes * i; }
static_assert(Puff(kPuffCount) == kFirst && kMode + 16 == kSize);
// The w words the constructor sets: the five vectors from +32544.
inline constexpr uint32_t kConstructedW[] = {kLast, kReference1, kReference2, kRegionB, kRegionA};
inline constexpr uint32_t kHidingMode = 1, kCappingMode = 2;
inline constexpr uint32_t kUncappedPass = 3;
// The natives' limits: a count above this is declined.
inline constexpr uint32_t kMostPuffsNative = 65536;
inline constexpr uint32_t kHighestFrameRow = 0x9FFFFFFFu;

// The functions.
namespace fn {
inline constexpr uint32_t kEmitterReset = 0x8212A218u;
inline constexpr uint32_t kEmit = 0x8212A350u;
inline constexpr uint32_t kSetVelocity = 0x8212A840u;
inline constexpr uint32_t kInRegion = 0x8212A868u;
inline constexpr uint32_t kSetRegion = 0x8212A998u;
inline constexpr uint32_t kReset = 0x8212A9E0u;
inline constexpr uint32_t kUpdate = 0x8212AA78u;
inline constexpr uint32_t kDraw = 0x8212ACF0u;
inline constexpr uint32_t kSetFrame = 0x8212B1B0u;
inline constexpr uint32_t kEmitterConstruct = 0x8212B230u;
inline constexpr uint32_t kDestruct = 0x8212B288u;
inline constexpr uint32_t kConstruct = 0x8212B2E8u;
inline constexpr uint32_t kDeleting = 0x8212B358u;
inline constexpr uint32_t kEnd = 0x8212B3A8u;  // ParticlesB::Init
inline constexpr uint32_t kInit = 0x821292C8u;  // Overlay::Init104, slot 6
}  // namespace fn

// Frames (bytes below the caller's r1) and the saved registers.
namespace frames {
inline constexpr uint32_t kConstruct = 112, kConstructSaved = 3;   // r31 smoke, r30 puff, r29 left
inline constexpr uint32_t kDestruct = 112, kDestructSaved = 3;     // r31 smoke, r30 particles, r29 left
inline constexpr uint32_t kDeleting = 96, kDeletingSaved = 2;      // r31 smoke, r30 flags
inline constexpr uint32_t kReset = 112, kResetSaved = 2;           // r31 smoke, r30 index
// Emit: r31 smoke, r30 puff, r29 frame, r28 particle index, r27 particle,
// r26 previous puff, r25 the reference flag; f31 speed, f30 spread range,
// f29 the fraction, f28 the first side draw, f27 the radius bound.
inline constexpr uint32_t kEmit = 208, kEmitSaved = 7, kEmitSavedFloats = 5;
inline constexpr uint32_t kEmitVelocity = 80;  // vec4, the puff's velocity
inline constexpr uint32_t kEmitSlot = 96;      // the conversions' doubleword
// Update: r31 smoke, r30 index, r29 left, r28 params, r27 puff, r26 particle.
inline constexpr uint32_t kUpdate = 160, kUpdateSaved = 6;
inline constexpr uint32_t kUpdateSlot = 80;
// Draw: r31 smoke, r30 pass record, r29 pass, r28 index, r27 quads, r26
// visited; the sprite list at +208.
inline constexpr uint32_t kDraw = 68400, kDrawSaved = 6;
inline constexpr uint32_t kDrawList = 208;
inline constexpr uint32_t kDrawAxes = 96;   // vec4, the axes' scratch
inline constexpr uint32_t kDrawSize = 112;  // f32, the drawn size
}  // namespace frames

// Return addresses of the calls, inside each caller.
namespace sites {
inline constexpr uint32_t kEmitBase = 0x8212A3F4u;
inline constexpr uint32_t kEmitGrowth = 0x8212A420u;
inline constexpr uint32_t kEmitSpread = 0x8212A500u;
inline constexpr uint32_t kEmitFraction = 0x8212A518u;
inline constexpr uint32_t kEmitSide1 = 0x8212A528u;
inline constexpr uint32_t kEmitSide2 = 0x8212A538u;
inline constexpr uint32_t kEmitAngle = 0x8212A64Cu;
inline constexpr uint32_t kEmitRadius = 0x8212A65Cu;
inline constexpr uint32_t kEmitFrame = 0x8212A67Cu;
inline constexpr uint32_t kEmitTurn = 0x8212A6A0u;
inline constexpr uint32_t kResetEmitter = 0x8212AA4Cu;
inline constexpr uint32_t kUpdateRetire = 0x8212AAD0u;
inline constexpr uint32_t kUpdateInRegion = 0x8212ACA4u;
inline constexpr uint32_t kDrawReset = 0x8212AD38u;
inline constexpr uint32_t kDrawLayer = 0x8212B168u;
inline constexpr uint32_t kDrawRecord = 0x8212B178u;
inline constexpr uint32_t kDestructArray = 0x8212B2BCu;
inline constexpr uint32_t kConstructOverlay = 0x8212B304u;
inline constexpr uint32_t kConstructEmitter = 0x8212B328u;
inline constexpr uint32_t kDeletingDestruct = 0x8212B374u;
inline constexpr uint32_t kDeletingFree = 0x8212B38Cu;
}  // namespace sites

using call_sites::Inside;
using call_sites::Range;
inline constexpr Range kEmitRange{fn::kEmit, fn::kSetVelocity};
inline constexpr Range kResetRange{fn::kReset, fn::kUpdate};
inline constexpr Range kUpdateRange{fn::kUpdate, fn::kDraw};
inline constexpr Range kDrawRange{fn::kDraw, fn::kSetFrame};
inline constexpr Range kDestructRange{fn::kDestruct, fn::kConstruct};
inline constexpr Range kConstructRange{fn::kConstruct, fn::kDeleting};
inline constexpr Range kDeletingRange{fn::kDeleting, fn::kEnd};
static_assert(Inside(sites::kEmitBase, kEmitRange) && Inside(sites::kEmitTurn, kEmitRange) &&
              sites::kEmitBase < sites::kEmitGrowth && sites::kEmitGrowth < sites::kEmitSpread &&
              sites::kEmitSpread < sites::kEmitFraction && sites::kEmitFraction < sites::kEmitSide1 &&
              sites::kEmitSide1 < sites::kEmitSide2 && sites::kEmitSide2 < sites::kEmitAngle &&
              sites::kEmitAngle < sites::kEmitRadius && sites::kEmitRadius < sites::kEmitFrame &&
              sites::kEmitFrame < sites::kEmitTurn);
static_assert(Inside(sites::kResetEmitter, kResetRange) && Inside(sites::kUpdateRetire, kUpdateRange) &&
              Inside(sites::kUpdateInRegion, kUpdateRange));
static_assert(Inside(sites::kDrawReset, kDrawRange) && Inside(sites::kDrawLayer, kDrawRange) &&
              Inside(sites::kDrawRecord, kDrawRange));
static_assert(Inside(sites::kDestructArray, kDestructRange) && Inside(sites::kConstructOverlay, kConstructRange) &&
              Inside(sites::kConstructEmitter, kConstructRange) && Inside(sites::kDeletingDestruct, kDeletingRange) &&
              Inside(sites::kDeletingFree, kDeletingRange));

}  // namespace smoke

// The car overlays' tyre-mark, smoke and particle update steps: the words
// they read, their frames (bytes below the caller's r1, with the general
// and floating-point registers each keeps) and the return addresses of
// their calls, chosen inside each function and increasing with the call's
// place in it.
#pragma once

#include <cstdint>

#include "records/call_sites.h"

namespace car_overlays::effect_steps {

// The functions, and the effect objects' operations they call.
namespace fn {
inline constexpr uint32_t kUpdateTrails = 0x82124EE0u;
inline constexpr uint32_t kUpdateParticlesB = 0x821252D0u;
inline constexpr uint32_t kUpdateParticlesC = 0x82125798u;
inline constexpr uint32_t kUpdateSmoke = 0x82125B60u;
inline constexpr uint32_t kEmitSmoke = 0x82123240u;
inline constexpr uint32_t kIsBehindCamera = 0x82124630u;
inline constexpr uint32_t kTransform = 0x820AB560u;      // Vec4::Transform (r3 out, r4 matrix, r5 in)
inline constexpr uint32_t kDebugSwitchOff = 0x825C8388u;
inline constexpr uint32_t kRandomRange = 0x8211F118u;
// The effect objects.
inline constexpr uint32_t kTrailAddPoint = 0x82129598u;
inline constexpr uint32_t kTrailSetLastPosition = 0x821299D8u;
inline constexpr uint32_t kSmokeEmit = 0x8212A350u;
inline constexpr uint32_t kSmokeSetVelocity = 0x8212A840u;
inline constexpr uint32_t kSmokeSetRegion = 0x8212A998u;
inline constexpr uint32_t kSmokeSetFrame = 0x8212B1B0u;
inline constexpr uint32_t kParticlesBEmit = 0x8212B4A8u;
inline constexpr uint32_t kParticlesBSetPosition = 0x8212BA70u;
inline constexpr uint32_t kParticlesCEmit = 0x8212C1C0u;
inline constexpr uint32_t kParticlesCSetPosition = 0x8212C6A8u;
}  // namespace fn

// The record's words the steps use.
inline constexpr uint32_t kTrails = 148;         // 4 x u32, wheels 0 to 3
inline constexpr uint32_t kSmokes = 164;         // 4 x u32, wheels 0 to 3
inline constexpr uint32_t kParticlesB = 360;     // 4 x u32, model points 4 to 7
inline constexpr uint32_t kParticlesC = 380;     // 4 x u32, model points 14 to 17
inline constexpr uint32_t kWheelState = 432;     // 12 bytes per wheel
inline constexpr uint32_t kWheelStateSize = 12;
inline constexpr uint32_t kSlipTicks = 0;        // u32, + kWheelState + 12 i
inline constexpr uint32_t kDustCount = 4;        // s32, 0 to 25
inline constexpr uint32_t kAddedLast = 8;        // u32, 1 when the trail took a point last tick
inline constexpr uint32_t kAccumulators = 528;   // f32 + 48 i
inline constexpr uint32_t kAccumulatorStride = 48;
inline constexpr uint32_t kWheels = 4;
inline constexpr uint32_t kPoints = 4;
inline constexpr uint32_t kFirstPointB = 4;
inline constexpr uint32_t kFirstPointC = 14;
inline constexpr int32_t kMostDust = 25;
constexpr uint32_t Trail(uint32_t i) { return kTrails + 4 * i; }
constexpr uint32_t Smoke(uint32_t i) { return kSmokes + 4 * i; }
constexpr uint32_t SetB(uint32_t j) { return kParticlesB + 4 * j; }
constexpr uint32_t SetC(uint32_t j) { return kParticlesC + 4 * j; }
constexpr uint32_t WheelWord(uint32_t i, uint32_t word) { return kWheelState + kWheelStateSize * i + word; }
constexpr uint32_t Accumulator(uint32_t i) { return kAccumulators + kAccumulatorStride * i; }

// The camera modes in which the front wheels' marks and new puffs are not
// shown at once.
inline constexpr uint32_t kHiddenModeA = 1, kHiddenModeB = 2;
constexpr bool ShownAtOnce(uint32_t mode) { return mode != kHiddenModeA && mode != kHiddenModeB; }

// The parameter block's words (+144 of the record).
namespace params {
inline constexpr uint32_t kMarkBase = 8;           // f32, the slip smoke's base amount
inline constexpr uint32_t kMarkFactor = 12;        // f32, its amount per unit of slip
inline constexpr uint32_t kMarkSpread = 16;        // f32, its spread bound
inline constexpr uint32_t kSmokeSlip = 20;         // f32, WheelSlip's argument
inline constexpr uint32_t kKind8Factor = 24;       // f32
inline constexpr uint32_t kDustFactor = 28;        // f32
inline constexpr uint32_t kKind8Spread = 44;       // f32, also the dust's
inline constexpr uint32_t kKind12Factor = 68;      // f32
inline constexpr uint32_t kKind12Spread = 80;      // f32
inline constexpr uint32_t kTrailSlip = 152;        // f32, WheelSlip's argument
inline constexpr uint32_t kFirstMarkTick = 156;    // u32
inline constexpr uint32_t kLastMarkTick = 160;     // u32
}  // namespace params

// The title's words.
namespace words {
inline constexpr uint32_t kOne = 0x82000A30u;          // C1
inline constexpr uint32_t kZero = 0x82000A34u;         // C0
inline constexpr uint32_t kRegionFactor = 0x82001BE4u; // where the region ends lie between an axle's wheels
inline constexpr uint32_t kPointOffset = 0x82001FBCu;  // taken off the light points' x
inline constexpr uint32_t kWidthFactor = 0x820021E8u;  // the trail width per unit of axle value
inline constexpr uint32_t kSlipCap = 0x820029D0u;
inline constexpr uint32_t kSlipScale = 0x82008060u;
inline constexpr uint32_t kSpinCap = 0x82002C38u;
inline constexpr uint32_t kSpinScale = 0x8200805Cu;
inline constexpr uint32_t kWorldOffset = 0x826C5D40u;  // x, y, z added to every wheel position
inline constexpr uint32_t kTrailOffset = 0x82616F40u;  // a vector added to trail points only
}  // namespace words

// The literal words of the up vector and of the smoke frame's identity.
inline constexpr uint32_t kLiteralOne = 0x3F800000u;
inline constexpr uint32_t kLiteralZero = 0;

// Trail::AddPoint's segment modes.
inline constexpr uint32_t kStartsMark = 1;
inline constexpr uint32_t kContinuesMark = 2;

// Frames.
namespace frames {
// UpdateTrails: r31 this, r30 the view, r29 the wheel, r28 the parameters,
// r27 the camera flag; f31 the width base.
inline constexpr uint32_t kTrails = 224, kTrailsSaved = 5, kTrailsSavedFloats = 1;
inline constexpr uint32_t kTrailPoint = 80;   // 16 bytes, the point handed to the trail
inline constexpr uint32_t kTrailUp = 96;      // 16 bytes, the up vector passed by value
// UpdateSmoke: r31 this, r30 the view, r29 the wheel, r28 the parameters,
// r27 the shown word, r26 wheel 3's contact, r25 wheel 1's; f31 the slip
// amount, f30 the larger amount, f29 the spread, f28 an emitted amount.
inline constexpr uint32_t kSmoke = 400, kSmokeSaved = 7, kSmokeSavedFloats = 4;
inline constexpr uint32_t kRegionA = 80;      // vec4
inline constexpr uint32_t kRegionB = 96;      // vec4
inline constexpr uint32_t kFrame = 112;       // 96 bytes: matrix, position, spread, axle value
inline constexpr uint32_t kFrameMatrix = 112;
inline constexpr uint32_t kFramePosition = 176;
inline constexpr uint32_t kFrameSpread = 192;
inline constexpr uint32_t kFrameAxle = 196;
inline constexpr uint32_t kWheelPosition = 208;  // vec4
// EmitSmoke: r31 this, r30 the wheel, r29 the frame, r28 the shown word;
// f31 the speed, f30 the count.
inline constexpr uint32_t kEmit = 128, kEmitSaved = 4, kEmitSavedFloats = 2;
// UpdateParticlesB (256) and UpdateParticlesC (240): r31 this, r30 the
// view, r29 the point, r28 the set word; f31 the speed, f30 +6252 (B).
inline constexpr uint32_t kParticlesB = 256, kParticlesBSaved = 4, kParticlesBSavedFloats = 2;
inline constexpr uint32_t kParticlesC = 240, kParticlesCSaved = 4, kParticlesCSavedFloats = 0;
inline constexpr uint32_t kWorldPoint = 80;   // vec4, handed to the set
inline constexpr uint32_t kPointW = 92;       // C1 before the first point
inline constexpr uint32_t kModelPoint = 96;   // vec4
inline constexpr uint32_t kBodyMatrix = 112;  // 64 bytes
constexpr uint32_t SavedFrom(uint32_t size, uint32_t gprs, uint32_t fprs) { return size - 8 - 8 * (gprs + fprs); }
static_assert(kTrailUp + 16 <= SavedFrom(kTrails, kTrailsSaved, kTrailsSavedFloats));
static_assert(kWheelPosition + 16 <= SavedFrom(kSmoke, kSmokeSaved, kSmokeSavedFloats));
static_assert(kBodyMatrix + 64 <= SavedFrom(kParticlesC, kParticlesCSaved, kParticlesCSavedFloats));
static_assert(kBodyMatrix + 64 <= SavedFrom(kParticlesB, kParticlesBSaved, kParticlesBSavedFloats));
}  // namespace frames

// Return addresses.
namespace sites {
// UpdateTrails (0x82124EE0 .. 0x821251C0): View, then per wheel from
// kTrailWheel + kTrailWheelBytes i.
inline constexpr uint32_t kTrailsView = 0x82124F10u;
inline constexpr uint32_t kTrailWheel = 0x82124F30u, kTrailWheelBytes = 0x30u;
inline constexpr uint32_t kTrailAxle = 0x0u, kTrailGround = 0x4u, kTrailMarks = 0x8u, kTrailSlip = 0xCu;
inline constexpr uint32_t kTrailContact = 0x10u, kTrailSpeed = 0x14u, kTrailAdd = 0x18u, kTrailLast = 0x1Cu;
constexpr uint32_t Trail(uint32_t wheel, uint32_t call) { return kTrailWheel + kTrailWheelBytes * wheel + call; }
// UpdateParticlesB (0x821252D0 .. 0x821253F0) and UpdateParticlesC
// (0x82125798 .. 0x82125888): View (and DebugSwitchOff), then the calls of
// each point at these steps.
inline constexpr uint32_t kBView = 0x82125300u, kBSwitch = 0x82125310u;
inline constexpr uint32_t kBPoint = 0x82125320u;
inline constexpr uint32_t kCView = 0x821257B8u;
inline constexpr uint32_t kCPoint = 0x821257C8u;
inline constexpr uint32_t kPointBytes = 0x30u;
inline constexpr uint32_t kHas = 0x0u, kMatrix = 0x4u, kPosition = 0x8u, kTransform = 0xCu;
// Set B: the speed, +6252 and +6256, Emit, SetPosition.
inline constexpr uint32_t kBSpeed = 0x10u, kBFloat6252 = 0x14u, kBFloat6256 = 0x18u, kBEmit = 0x1Cu;
inline constexpr uint32_t kBSetPosition = 0x20u;
// Set C: IsBehindCamera, Emit, the speed, SetPosition.
inline constexpr uint32_t kCBehind = 0x10u, kCEmit = 0x14u, kCSpeed = 0x18u, kCSetPosition = 0x1Cu;
constexpr uint32_t Point(uint32_t first, uint32_t j, uint32_t call) { return first + kPointBytes * j + call; }
// UpdateSmoke (0x82125B60 .. 0x82126158): View, the four region contacts,
// then per wheel from kSmokeWheel + kSmokeWheelBytes i.
inline constexpr uint32_t kSmokeView = 0x82125B90u;
inline constexpr uint32_t kSmokeRegion = 0x82125BC0u;  // wheels 3, 2, 1, 0 at + 4 k
inline constexpr uint32_t kSmokeWheel = 0x82125C40u, kSmokeWheelBytes = 0x80u;
inline constexpr uint32_t kSmokeSlip = 0x0u, kSmokeSpin = 0x4u, kSmokeAxle = 0x8u, kSmokeContact = 0xCu;
inline constexpr uint32_t kSmokeValue = 0x10u, kSmokeFrame = 0x14u, kSmokeRegionCall = 0x18u;
inline constexpr uint32_t kSmokeGround = 0x1Cu, kSmokeMarks = 0x20u, kSmokeOn8 = 0x24u, kSmokeOn12 = 0x28u;
inline constexpr uint32_t kSmokeDrawMarks = 0x2Cu, kSmokeSpeedMarks = 0x34u, kSmokeEmitMarks = 0x38u;
inline constexpr uint32_t kSmokeDraw8 = 0x3Cu, kSmokeSpeed8 = 0x44u, kSmokeEmit8 = 0x48u;
inline constexpr uint32_t kSmokeDraw12 = 0x4Cu, kSmokeSpeed12 = 0x54u, kSmokeEmit12 = 0x58u;
inline constexpr uint32_t kSmokeDustMarks = 0x5Cu, kSmokeDustGround = 0x60u;
inline constexpr uint32_t kSmokeDrawDust = 0x64u, kSmokeSpeedDust = 0x6Cu, kSmokeEmitDust = 0x70u;
inline constexpr uint32_t kSmokeVelocity = 0x74u;
inline constexpr uint32_t kSecondDraw = 0x4u;  // a spread's second draw, after the first
constexpr uint32_t Smoke(uint32_t wheel, uint32_t call) { return kSmokeWheel + kSmokeWheelBytes * wheel + call; }
// EmitSmoke (0x82123240 .. 0x82123300).
inline constexpr uint32_t kEmitSmokeEmit = 0x821232C0u;
}  // namespace sites

using call_sites::Inside;
using call_sites::Range;
inline constexpr Range kTrailsRange{0x82124EE0u, 0x821251C0u};
inline constexpr Range kParticlesBRange{0x821252D0u, 0x821253F0u};
inline constexpr Range kParticlesCRange{0x82125798u, 0x82125888u};
inline constexpr Range kSmokeRange{0x82125B60u, 0x82126158u};
inline constexpr Range kEmitSmokeRange{0x82123240u, 0x82123300u};
static_assert(Inside(sites::kTrailsView, kTrailsRange) && Inside(sites::Trail(3, sites::kTrailLast), kTrailsRange));
static_assert(Inside(sites::Point(sites::kBPoint, 3, sites::kBSetPosition), kParticlesBRange));
static_assert(Inside(sites::Point(sites::kCPoint, 3, sites::kCSetPosition), kParticlesCRange));
static_assert(Inside(sites::Smoke(3, sites::kSmokeVelocity), kSmokeRange) && Inside(sites::kEmitSmokeEmit, kEmitSmokeRange));
}  // namespace car_overlays::effect_steps

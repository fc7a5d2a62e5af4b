// The screen object's set-up: its functions, the title's constants the fan,
// the rings and the ring points' keys read, the set-up's and the ring
// point's guest frames, and the call sites. The record is in
// records/screen_objects.h.
#pragma once

#include <cstdint>

#include "records/call_sites.h"

namespace screen_objects::setup {

namespace fn {
inline constexpr uint32_t kBuildFan = 0x8212F148u;
inline constexpr uint32_t kAddRingPoint = 0x82132778u;
inline constexpr uint32_t kBuildRings = 0x821329B8u;
inline constexpr uint32_t kSetUp = 0x82132CE0u;
inline constexpr uint32_t kInit = 0x82133000u;
inline constexpr uint32_t kCreateTexture = 0x822A5D08u;
inline constexpr uint32_t kCreateVertexDeclaration = 0x822A8980u;
inline constexpr uint32_t kSin = 0x825A88A0u;
inline constexpr uint32_t kCos = 0x825A8978u;
inline constexpr uint32_t kFloor = 0x825A8CA0u;
}  // namespace fn

// The fan's constants (floats).
namespace fan {
inline constexpr uint32_t kStartAngle = 0x82002564u;   // PHI0: the bottom edge's start
inline constexpr uint32_t kLeftAngle = 0x82002D20u;    // PHI1
inline constexpr uint32_t kTopAngle = 0x820087E8u;     // PHI2
inline constexpr uint32_t kRightAngle = 0x820087ECu;   // PHI3
inline constexpr uint32_t kEndAngle = 0x820087F0u;     // PHIE
inline constexpr uint32_t kEdgeStep = 0x820087E4u;     // E
inline constexpr uint32_t kStartStep = 0x82002C34u;    // S0
inline constexpr uint32_t kSideDirection = 0x82001BE8u;  // G
inline constexpr uint32_t kRandomScale = 0x820087F4u;  // R1
inline constexpr uint32_t kRandomOffset = 0x820087F8u; // R2
inline constexpr uint32_t kIndexFactor = 0x820087E0u;  // J
inline constexpr uint32_t kColour = 0x7FFFFFFFu;
inline constexpr uint32_t kDirectionSize = 8;          // one (du, dv) pair
}  // namespace fan

// The rings' constants (floats) and the keys' (doubles).
namespace rings {
inline constexpr uint32_t kSpacing = 0x82008810u;      // RS
inline constexpr uint32_t kDegrees = 0x82002948u;      // DR: degrees to radians
inline constexpr uint32_t kKeyScale = 0x82008808u;     // SC, double
inline constexpr uint32_t kKeyOffset = 0x820022B8u;    // OF, double
inline constexpr uint32_t kKeyStep = 0x82002B98u;      // IN, double
inline constexpr uint32_t kCount = 20;
inline constexpr uint32_t kSpokeStep = 10;             // degrees
inline constexpr uint32_t kSpokeEnd = 360;
inline constexpr uint32_t kColour = 0xFFFFFFFFu;
}  // namespace rings

// The set-up's words: the effects' targets and the texture's format.
namespace words {
inline constexpr uint32_t kTargetA1 = 0x82002968u;
inline constexpr uint32_t kTargetA2 = 0x82008810u;
inline constexpr uint32_t kTargetA3 = 0x82002A14u;
inline constexpr uint32_t kTargetB1 = 0x82002A34u;
inline constexpr uint32_t kTargetB2 = 0x82002A34u;
inline constexpr uint32_t kTargetB3 = 0x820029DCu;
inline constexpr uint32_t kTextureFormat = 0x18280186u;
}  // namespace words

// The vertex declaration's elements: {u16 stream, u16 offset, u32 type, u8
// method, u8 usage, u8 usage index, a pad byte left unwritten}.
namespace declaration {
inline constexpr uint32_t kElementSize = 12;
inline constexpr uint32_t kElements = 4;
inline constexpr uint32_t kTwoFloats = 0x002C23A5u;
inline constexpr uint32_t kColour = 0x00182886u;
inline constexpr uint32_t kEnd = 0xFFFFFFFFu;
inline constexpr uint16_t kEndStream = 0xFF;
inline constexpr uint8_t kUsageColour = 10;
inline constexpr uint8_t kUsageTexture = 5;
}  // namespace declaration

namespace frames {
inline constexpr uint32_t kSetUp = 176;
inline constexpr uint32_t kSetUpDevice = 80;       // the device word
inline constexpr uint32_t kSetUpDeclaration = 96;  // 48 bytes
inline constexpr uint32_t kBuildRings = 272;
inline constexpr uint32_t kBuildFan = 192;
// AddRingPoint's frame below its entry r1 (= BuildRings' r1 - 272).
inline constexpr uint32_t kAddRingPoint = 208;
inline constexpr uint32_t kEntry = 32;      // entry - 176: f64 qy, f32 u, f32 v
inline constexpr uint32_t kColumn = 64;     // entry - 144
inline constexpr uint32_t kPair = 80;       // entry - 128: f64 qx, the column
inline constexpr uint32_t kPairCopy = 112;  // entry - 96
inline constexpr uint32_t kResult = 136;    // an iterator or an insert's result
inline constexpr uint32_t kInit = 128;
}  // namespace frames

namespace sites {
using call_sites::Inside;
using call_sites::Range;
inline constexpr Range kBuildFan{fn::kBuildFan, 0x8212F538u};
inline constexpr Range kAddRingPoint{fn::kAddRingPoint, 0x82132960u};
inline constexpr Range kBuildRings{fn::kBuildRings, 0x82132BD8u};
inline constexpr Range kSetUp{fn::kSetUp, 0x82132F58u};
inline constexpr Range kInit{fn::kInit, 0x82133070u};

inline constexpr uint32_t kFanRand = 0x8212F2F0u;
inline constexpr uint32_t kRingsCos = 0x82132A64u;
inline constexpr uint32_t kRingsSin = 0x82132A74u;
inline constexpr uint32_t kRingsAddInner = 0x82132AE0u;
inline constexpr uint32_t kRingsAddOuter = 0x82132B4Cu;
inline constexpr uint32_t kPointFloorX = 0x821327B4u;
inline constexpr uint32_t kPointFloorY = 0x821327CCu;
inline constexpr uint32_t kPointFindX = 0x821327E8u;
inline constexpr uint32_t kPointColumn = 0x82132808u;
inline constexpr uint32_t kPointColumnInsert = 0x82132838u;
inline constexpr uint32_t kPointPairColumn = 0x82132850u;
inline constexpr uint32_t kPointPairCopy = 0x82132860u;
inline constexpr uint32_t kPointCopyColumn = 0x82132878u;
inline constexpr uint32_t kPointCopyCopy = 0x82132888u;
inline constexpr uint32_t kPointMapInsert = 0x821328A0u;
inline constexpr uint32_t kPointDestroyCopy = 0x821328ACu;
inline constexpr uint32_t kPointDestroyPair = 0x821328B8u;
inline constexpr uint32_t kPointDestroyColumn = 0x821328C4u;
inline constexpr uint32_t kPointFindY = 0x821328F8u;
inline constexpr uint32_t kPointInsertY = 0x82132930u;
inline constexpr uint32_t kSetUpFan = 0x82132E2Cu;
inline constexpr uint32_t kSetUpRings = 0x82132E34u;
inline constexpr uint32_t kSetUpLockComponent = 0x82132E48u;
inline constexpr uint32_t kSetUpLockOutput = 0x82132E58u;
inline constexpr uint32_t kSetUpLock = 0x82132E60u;
inline constexpr uint32_t kSetUpTexture = 0x82132E9Cu;
inline constexpr uint32_t kSetUpDeclaration = 0x82132F24u;
inline constexpr uint32_t kSetUpUnlockComponent = 0x82132F38u;
inline constexpr uint32_t kSetUpUnlockOutput = 0x82132F48u;
inline constexpr uint32_t kSetUpUnlock = 0x82132F54u;
inline constexpr uint32_t kInitMap = 0x8213302Cu;
inline constexpr uint32_t kInitSetUp = 0x82133058u;

static_assert(Inside(kFanRand, kBuildFan));
static_assert(Inside(kRingsCos, kBuildRings) && Inside(kRingsSin, kBuildRings) &&
              Inside(kRingsAddInner, kBuildRings) && Inside(kRingsAddOuter, kBuildRings));
static_assert(Inside(kPointFloorX, kAddRingPoint) && Inside(kPointFloorY, kAddRingPoint) &&
              Inside(kPointFindX, kAddRingPoint) && Inside(kPointColumn, kAddRingPoint) &&
              Inside(kPointColumnInsert, kAddRingPoint) && Inside(kPointPairColumn, kAddRingPoint) &&
              Inside(kPointPairCopy, kAddRingPoint) && Inside(kPointCopyColumn, kAddRingPoint) &&
              Inside(kPointCopyCopy, kAddRingPoint) && Inside(kPointMapInsert, kAddRingPoint) &&
              Inside(kPointDestroyCopy, kAddRingPoint) && Inside(kPointDestroyPair, kAddRingPoint) &&
              Inside(kPointDestroyColumn, kAddRingPoint) && Inside(kPointFindY, kAddRingPoint) &&
              Inside(kPointInsertY, kAddRingPoint));
static_assert(Inside(kSetUpFan, kSetUp) && Inside(kSetUpRings, kSetUp) && Inside(kSetUpLockComponent, kSetUp) &&
              Inside(kSetUpLockOutput, kSetUp) && Inside(kSetUpLock, kSetUp) && Inside(kSetUpTexture, kSetUp) &&
              Inside(kSetUpDeclaration, kSetUp) && Inside(kSetUpUnlockComponent, kSetUp) &&
              Inside(kSetUpUnlockOutput, kSetUp) && Inside(kSetUpUnlock, kSetUp));
static_assert(Inside(kInitMap, kInit) && Inside(kInitSetUp, kInit));
}  // namespace sites

}  // namespace screen_objects::setup

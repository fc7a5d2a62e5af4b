// The race's screen object and its two ordered maps of ring points. Guest
// records, big-endian; guest pointers are u32. ZERO is the float at
// 0x82000A34, ONE the one at 0x82000A30, both read on every use.
//
// The maps are the title's standard-library red-black trees: UvColumn maps a
// double to an 8-byte value (u, v), UvMap a double to a whole UvColumn. Their
// head node's left link is the smallest element, its parent the root, its
// right the largest; an empty tree's head points at itself three times.
//
// The translated functions' call sites (return addresses inside each
// function) are listed here too, so that natives and tests agree with the
// translations on every word they leave in guest memory.
#pragma once

#include <cstdint>

#include "records/call_sites.h"

namespace screen_objects {

inline constexpr uint32_t kZeroWord = 0x82000A34u;  // ZERO
inline constexpr uint32_t kOneWord = 0x82000A30u;   // ONE
inline constexpr uint32_t kCentreWord = 0x82001BE4u;  // K: texture centre, fan step, period start

// ---------------------------------------------------------------------------
// The vertex of both meshes, 20 bytes.
namespace vertex {
inline constexpr uint32_t kX = 0;       // f32, pixels
inline constexpr uint32_t kY = 4;       // f32
inline constexpr uint32_t kColour = 8;  // u32
inline constexpr uint32_t kU = 12;      // f32
inline constexpr uint32_t kV = 16;      // f32
inline constexpr uint32_t kSize = 20;
}  // namespace vertex

// ---------------------------------------------------------------------------
// ScreenObject, 128,000 bytes.
namespace object {
inline constexpr uint32_t kSize = 128000;
inline constexpr uint32_t kDeclaration = 0;   // u32
inline constexpr uint32_t kTexture = 4;       // u32
inline constexpr uint32_t kWidth = 8;         // u32
inline constexpr uint32_t kHeight = 12;       // u32
inline constexpr uint32_t kLeft = 16;         // u32
inline constexpr uint32_t kTop = 20;          // u32
inline constexpr uint32_t kRunning = 24;      // u8
inline constexpr uint32_t kHidden = 25;       // u8
inline constexpr uint32_t kReleased = 26;     // u8
inline constexpr uint32_t kSpeedUpdated = 27; // u8
inline constexpr uint32_t kCapturedA = 28;    // 3 x f32
inline constexpr uint32_t kTargetA = 40;      // 3 x f32
inline constexpr uint32_t kCapturedB = 52;    // 3 x f32
inline constexpr uint32_t kTargetB = 64;      // 3 x f32
inline constexpr uint32_t kSpeed = 76;        // f32, clamped to [ZERO, ONE]
inline constexpr uint32_t kPass = 80;         // u32, camera pass index
inline constexpr uint32_t kLayer = 84;        // u32
inline constexpr uint32_t kEffectA = 88;      // u32
inline constexpr uint32_t kEffectB = 92;      // u32
inline constexpr uint32_t kFan = 96;          // 3,000 vertices
inline constexpr uint32_t kFanRoom = 3000;
inline constexpr uint32_t kFanCount = 60096;  // u32
inline constexpr uint32_t kDirections = 60100;  // 16 bytes per fan triangle
inline constexpr uint32_t kDirectionsEnd = 76100;
inline constexpr uint32_t kFanToggle = 76100;   // u32, 0 or 1
inline constexpr uint32_t kFanScale = 76104;    // f32
inline constexpr uint32_t kRingPhaseOver = 76108;  // u8
inline constexpr uint32_t kFanCounter = 76112;  // u32
inline constexpr uint32_t kRampIn = 76116;      // f32
inline constexpr uint32_t kRampOut = 76120;     // f32
inline constexpr uint32_t kMap = 76124;         // UvMap container, 12 bytes
inline constexpr uint32_t kMapHead = 76128;     // u32
inline constexpr uint32_t kMapSize = 76132;     // u32
inline constexpr uint32_t kRings = 76136;       // 2,592 vertices
inline constexpr uint32_t kRingRoom = 2592;
inline constexpr uint32_t kRingCount = 127976;  // u32
inline constexpr uint32_t kRingPhase = 127980;  // f32
inline constexpr uint32_t kSwing = 127984;      // s32, -5 .. 5
inline constexpr uint32_t kSwingRising = 127988;  // u8
inline constexpr uint32_t kRingPeriod = 127992;   // f32
inline constexpr uint32_t kRingFraction = 127996; // f32
static_assert(kFan + kFanRoom * vertex::kSize == kFanCount);
static_assert(kRings + kRingRoom * vertex::kSize == kRingCount);
static_assert(kRingFraction + 4 == kSize);
}  // namespace object

// ---------------------------------------------------------------------------
// The tree container, the same for both trees (12 bytes).
namespace container {
inline constexpr uint32_t kHead = 4;   // u32
inline constexpr uint32_t kCount = 8;  // u32
inline constexpr uint32_t kSize = 12;
}  // namespace container

// The links every node starts with.
namespace node {
inline constexpr uint32_t kLeft = 0;
inline constexpr uint32_t kParent = 4;
inline constexpr uint32_t kRight = 8;
inline constexpr uint32_t kKey = 16;  // f64
inline constexpr uint8_t kRed = 0;
inline constexpr uint8_t kBlack = 1;
}  // namespace node

// UvColumn node, 40 bytes: value (u, v) as raw bytes at +24.
namespace column_node {
inline constexpr uint32_t kValue = 24;   // 8 bytes: f32 u, f32 v
inline constexpr uint32_t kColour = 32;  // u8
inline constexpr uint32_t kMarker = 33;  // u8, 1 on the head
inline constexpr uint32_t kSize = 40;
// An element as the inserts take it: f64 key, 8-byte value.
inline constexpr uint32_t kElementSize = 16;
inline constexpr uint32_t kLimit = 0x0FFFFFFEu;
}  // namespace column_node

// UvMap node, 48 bytes: a UvColumn container at +24.
namespace map_node {
inline constexpr uint32_t kColumn = 24;  // 12 bytes
inline constexpr uint32_t kColour = 40;
inline constexpr uint32_t kMarker = 41;
inline constexpr uint32_t kSize = 48;
// An element: f64 key at +0, a UvColumn container at +8, 4 bytes of padding.
inline constexpr uint32_t kElementColumn = 8;
inline constexpr uint32_t kElementSize = 24;
inline constexpr uint32_t kLimit = 0x0AAAAAA9u;
}  // namespace map_node

// An iterator {container, node}, and an insert's result {iterator, inserted}.
namespace iterator {
inline constexpr uint32_t kContainer = 0;
inline constexpr uint32_t kNode = 4;
inline constexpr uint32_t kInserted = 8;  // u8
}  // namespace iterator

// ---------------------------------------------------------------------------
// The guest functions.
namespace fn {
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kRuntimeRand = 0x825A9BB8u;

inline constexpr uint32_t kColumnDecrement = 0x8212EEF8u;
inline constexpr uint32_t kColumnLowerBoundNode = 0x8212F8C8u;
inline constexpr uint32_t kColumnRotateLeft = 0x8212F920u;
inline constexpr uint32_t kColumnRotateRight = 0x8212F988u;
inline constexpr uint32_t kMapLowerBoundNode = 0x8212F9F8u;
inline constexpr uint32_t kMapRotateLeft = 0x8212FA50u;
inline constexpr uint32_t kMapRotateRight = 0x8212FAB8u;
inline constexpr uint32_t kMapDecrement = 0x8212FB28u;
inline constexpr uint32_t kColumnAllocateNodes = 0x8212FBD8u;
inline constexpr uint32_t kMapAllocateNodes = 0x8212FC50u;
inline constexpr uint32_t kColumnEraseSubtree = 0x8212FD50u;
inline constexpr uint32_t kColumnNewNode = 0x8212FDB0u;
inline constexpr uint32_t kColumnClear = 0x8212FE28u;
inline constexpr uint32_t kColumnCopySubtree = 0x8212FE80u;
inline constexpr uint32_t kColumnNewHead = 0x8212FF08u;
inline constexpr uint32_t kMapNewHead = 0x8212FF68u;
inline constexpr uint32_t kColumnLowerBound = 0x8212FFC8u;
inline constexpr uint32_t kMapLowerBound = 0x82130028u;
inline constexpr uint32_t kColumnCopy = 0x82130088u;
inline constexpr uint32_t kColumnConstruct = 0x82130140u;
inline constexpr uint32_t kMapConstruct = 0x82130198u;
inline constexpr uint32_t kColumnFind = 0x821301F0u;
inline constexpr uint32_t kMapFind = 0x82130290u;
inline constexpr uint32_t kColumnInsert = 0x82131680u;
inline constexpr uint32_t kColumnInsertUnique = 0x82131CB8u;
inline constexpr uint32_t kColumnErase = 0x82131DD8u;
inline constexpr uint32_t kColumnDestroy = 0x82131EE0u;
inline constexpr uint32_t kMapConstructNode = 0x82131F50u;
inline constexpr uint32_t kMapInsert = 0x82131FB0u;
inline constexpr uint32_t kMapInsertUnique = 0x821321F8u;
inline constexpr uint32_t kMapEraseSubtree = 0x82132720u;
inline constexpr uint32_t kMapClear = 0x82132960u;
inline constexpr uint32_t kMapErase = 0x82132BD8u;
inline constexpr uint32_t kMapDestroy = 0x82132F58u;
}  // namespace fn

// Return addresses the title's layout does not fix, each inside its caller.
namespace sites {
using call_sites::Inside;
using call_sites::Range;
inline constexpr Range kColumnAllocateNodes{fn::kColumnAllocateNodes, fn::kMapAllocateNodes};
inline constexpr Range kMapAllocateNodes{fn::kMapAllocateNodes, 0x8212FCC8u};
inline constexpr Range kColumnEraseSubtree{fn::kColumnEraseSubtree, fn::kColumnNewNode};
inline constexpr Range kColumnNewNode{fn::kColumnNewNode, fn::kColumnClear};
inline constexpr Range kColumnClear{fn::kColumnClear, fn::kColumnCopySubtree};
inline constexpr Range kColumnCopySubtree{fn::kColumnCopySubtree, fn::kColumnNewHead};
inline constexpr Range kColumnNewHead{fn::kColumnNewHead, fn::kMapNewHead};
inline constexpr Range kMapNewHead{fn::kMapNewHead, fn::kColumnLowerBound};
inline constexpr Range kColumnLowerBound{fn::kColumnLowerBound, fn::kMapLowerBound};
inline constexpr Range kMapLowerBound{fn::kMapLowerBound, fn::kColumnCopy};
inline constexpr Range kColumnCopy{fn::kColumnCopy, fn::kColumnConstruct};
inline constexpr Range kColumnConstruct{fn::kColumnConstruct, fn::kMapConstruct};
inline constexpr Range kMapConstruct{fn::kMapConstruct, fn::kColumnFind};
inline constexpr Range kColumnFind{fn::kColumnFind, fn::kMapFind};
inline constexpr Range kMapFind{fn::kMapFind, 0x82130330u};
inline constexpr Range kColumnInsert{fn::kColumnInsert, fn::kColumnInsertUnique};
inline constexpr Range kColumnInsertUnique{fn::kColumnInsertUnique, fn::kColumnErase};
inline constexpr Range kColumnErase{fn::kColumnErase, fn::kColumnDestroy};
inline constexpr Range kColumnDestroy{fn::kColumnDestroy, fn::kMapConstructNode};
inline constexpr Range kMapConstructNode{fn::kMapConstructNode, fn::kMapInsert};
inline constexpr Range kMapInsert{fn::kMapInsert, fn::kMapInsertUnique};
inline constexpr Range kMapInsertUnique{fn::kMapInsertUnique, fn::kMapEraseSubtree};
inline constexpr Range kMapEraseSubtree{fn::kMapEraseSubtree, 0x82132778u};
inline constexpr Range kMapClear{fn::kMapClear, 0x821329B8u};
inline constexpr Range kMapErase{fn::kMapErase, 0x82132CE0u};
inline constexpr Range kMapDestroy{fn::kMapDestroy, 0x82132FC8u};

// Each tree function's calls, one return address per call.
inline constexpr uint32_t kColumnAllocateNew = 0x8212FBF4u;
inline constexpr uint32_t kMapAllocateNew = 0x8212FC6Cu;
inline constexpr uint32_t kColumnNewHeadAllocate = 0x8212FF20u;
inline constexpr uint32_t kMapNewHeadAllocate = 0x8212FF80u;
inline constexpr uint32_t kColumnConstructHead = 0x82130158u;
inline constexpr uint32_t kMapConstructHead = 0x821301B0u;
inline constexpr uint32_t kColumnNewNodeAllocate = 0x8212FDD4u;
inline constexpr uint32_t kColumnCopySubtreeNew = 0x8212FEB8u;
inline constexpr uint32_t kColumnCopySubtreeLeft = 0x8212FED0u;
inline constexpr uint32_t kColumnCopySubtreeRight = 0x8212FEE8u;
inline constexpr uint32_t kColumnCopyRoot = 0x821300A8u;
inline constexpr uint32_t kColumnFindLowerBound = 0x82130210u;
inline constexpr uint32_t kMapFindLowerBound = 0x821302B0u;
inline constexpr uint32_t kColumnLowerBoundNodeCall = 0x8212FFE4u;
inline constexpr uint32_t kMapLowerBoundNodeCall = 0x82130044u;
inline constexpr uint32_t kColumnInsertNew = 0x82131740u;
inline constexpr uint32_t kColumnInsertRotateLeft = 0x821318F0u;
inline constexpr uint32_t kColumnInsertRotateRight = 0x82131910u;
inline constexpr uint32_t kColumnInsertMirrorRight = 0x82131A70u;
inline constexpr uint32_t kColumnInsertMirrorLeft = 0x82131A90u;
inline constexpr uint32_t kColumnInsertUniqueDecrement = 0x82131D40u;
inline constexpr uint32_t kColumnInsertUniqueInsertLeft = 0x82131D60u;
inline constexpr uint32_t kColumnInsertUniqueInsert = 0x82131D90u;
inline constexpr uint32_t kColumnEraseRight = 0x8212FD70u;
inline constexpr uint32_t kColumnEraseFree = 0x8212FD88u;
inline constexpr uint32_t kColumnClearErase = 0x8212FE48u;
inline constexpr uint32_t kColumnEraseClear = 0x82131E10u;
inline constexpr uint32_t kColumnDestroyErase = 0x82131F08u;
inline constexpr uint32_t kColumnDestroyFree = 0x82131F1Cu;
inline constexpr uint32_t kMapConstructNodeAllocate = 0x82131F68u;
inline constexpr uint32_t kMapConstructNodeColumn = 0x82131F84u;
inline constexpr uint32_t kMapConstructNodeCopy = 0x82131F94u;
inline constexpr uint32_t kMapInsertNew = 0x82132070u;
inline constexpr uint32_t kMapInsertRotateLeft = 0x821320F0u;
inline constexpr uint32_t kMapInsertRotateRight = 0x82132110u;
inline constexpr uint32_t kMapInsertMirrorRight = 0x82132170u;
inline constexpr uint32_t kMapInsertMirrorLeft = 0x82132190u;
inline constexpr uint32_t kMapInsertUniqueDecrement = 0x82132280u;
inline constexpr uint32_t kMapInsertUniqueInsertLeft = 0x821322A0u;
inline constexpr uint32_t kMapInsertUniqueInsert = 0x821322D0u;
inline constexpr uint32_t kMapEraseRight = 0x82132740u;
inline constexpr uint32_t kMapEraseColumn = 0x82132754u;
inline constexpr uint32_t kMapEraseFree = 0x82132764u;
inline constexpr uint32_t kMapClearErase = 0x82132980u;
inline constexpr uint32_t kMapEraseClear = 0x82132C10u;
inline constexpr uint32_t kMapDestroyErase = 0x82132F80u;
inline constexpr uint32_t kMapDestroyFree = 0x82132F94u;

static_assert(Inside(kColumnAllocateNew, kColumnAllocateNodes) && Inside(kMapAllocateNew, kMapAllocateNodes));
static_assert(Inside(kColumnNewHeadAllocate, kColumnNewHead) && Inside(kMapNewHeadAllocate, kMapNewHead));
static_assert(Inside(kColumnConstructHead, kColumnConstruct) && Inside(kMapConstructHead, kMapConstruct));
static_assert(Inside(kColumnNewNodeAllocate, kColumnNewNode));
static_assert(Inside(kColumnCopySubtreeNew, kColumnCopySubtree) && Inside(kColumnCopySubtreeLeft, kColumnCopySubtree) &&
              Inside(kColumnCopySubtreeRight, kColumnCopySubtree));
static_assert(Inside(kColumnCopyRoot, kColumnCopy));
static_assert(Inside(kColumnFindLowerBound, kColumnFind) && Inside(kMapFindLowerBound, kMapFind));
static_assert(Inside(kColumnLowerBoundNodeCall, kColumnLowerBound) && Inside(kMapLowerBoundNodeCall, kMapLowerBound));
static_assert(Inside(kColumnInsertNew, kColumnInsert) && Inside(kColumnInsertRotateLeft, kColumnInsert) &&
              Inside(kColumnInsertRotateRight, kColumnInsert) && Inside(kColumnInsertMirrorRight, kColumnInsert) &&
              Inside(kColumnInsertMirrorLeft, kColumnInsert));
static_assert(Inside(kColumnInsertUniqueDecrement, kColumnInsertUnique) &&
              Inside(kColumnInsertUniqueInsertLeft, kColumnInsertUnique) &&
              Inside(kColumnInsertUniqueInsert, kColumnInsertUnique));
static_assert(Inside(kColumnEraseRight, kColumnEraseSubtree) && Inside(kColumnEraseFree, kColumnEraseSubtree));
static_assert(Inside(kColumnClearErase, kColumnClear) && Inside(kColumnEraseClear, kColumnErase));
static_assert(Inside(kColumnDestroyErase, kColumnDestroy) && Inside(kColumnDestroyFree, kColumnDestroy));
static_assert(Inside(kMapConstructNodeAllocate, kMapConstructNode) && Inside(kMapConstructNodeColumn, kMapConstructNode) &&
              Inside(kMapConstructNodeCopy, kMapConstructNode));
static_assert(Inside(kMapInsertNew, kMapInsert) && Inside(kMapInsertRotateLeft, kMapInsert) &&
              Inside(kMapInsertRotateRight, kMapInsert) && Inside(kMapInsertMirrorRight, kMapInsert) &&
              Inside(kMapInsertMirrorLeft, kMapInsert));
static_assert(Inside(kMapInsertUniqueDecrement, kMapInsertUnique) && Inside(kMapInsertUniqueInsertLeft, kMapInsertUnique) &&
              Inside(kMapInsertUniqueInsert, kMapInsertUnique));
static_assert(Inside(kMapEraseRight, kMapEraseSubtree) && Inside(kMapEraseColumn, kMapEraseSubtree) &&
              Inside(kMapEraseFree, kMapEraseSubtree));
static_assert(Inside(kMapClearErase, kMapClear) && Inside(kMapEraseClear, kMapErase));
static_assert(Inside(kMapDestroyErase, kMapDestroy) && Inside(kMapDestroyFree, kMapDestroy));
}  // namespace sites

}  // namespace screen_objects

namespace screen_objects {

// The title's constants the lifecycle reads (floats unless said).
namespace words {
inline constexpr uint32_t kBlendFloor = 0x82001FBCu;  // T0: below it the effects go back to their captures
inline constexpr uint32_t kPhaseLow = 0x82002208u;    // LO
inline constexpr uint32_t kPhaseHigh = 0x82002A14u;   // HI
inline constexpr uint32_t kPhaseRate = 0x82008804u;   // RATE
inline constexpr uint32_t kGameComponent = 0x8266D088u;  // u32, the game component (the release's way)
inline constexpr uint32_t kCameraPasses = 0x826BAC00u;   // 21 records of 592 bytes
inline constexpr uint32_t kCameraPassSize = 592;
inline constexpr uint32_t kPassEnabled = 588;            // u32
}  // namespace words

// The table slots of the post effects A and B and of the game component.
namespace effect_slots {
inline constexpr uint32_t kCaptureA1 = 13, kCaptureA2 = 21, kCaptureA3 = 22;
inline constexpr uint32_t kSetA1 = 2, kSetA2 = 10, kSetA3 = 11;
inline constexpr uint32_t kCaptureB = 9, kSetB = 4;
inline constexpr uint32_t kVideoComponent = 7;  // game component -> video component
inline constexpr uint32_t kVideoOutput = 3;     // video component -> VideoOutput
}  // namespace effect_slots

namespace fn {
inline constexpr uint32_t kCallIfPassEnabled = 0x8212EDF8u;
inline constexpr uint32_t kLatchFlag = 0x8212EED0u;
inline constexpr uint32_t kRelease = 0x8212F0B8u;
inline constexpr uint32_t kBlendEffectsIn = 0x8212F600u;
inline constexpr uint32_t kBlendEffects = 0x8212F778u;
inline constexpr uint32_t kSetSpeed = 0x8212FCC8u;
inline constexpr uint32_t kDestroyObject = 0x82132FC8u;
inline constexpr uint32_t kLog10 = 0x825A9D80u;
inline constexpr uint32_t kLockDevice = 0x8258D8C8u;
inline constexpr uint32_t kUnlockDevice = 0x8258D908u;
inline constexpr uint32_t kResourceRelease = 0x822A67B0u;
}  // namespace fn

// The guest frames that are contract: Release's device word, and the two
// frames the destruction builds (~ScreenObject's 96 bytes, Release's 128).
namespace frames {
inline constexpr uint32_t kRelease = 128;
inline constexpr uint32_t kReleaseDevice = 80;
inline constexpr uint32_t kDestroy = 96;
inline constexpr uint32_t kBlend = 144;
inline constexpr uint32_t kStart = 112;
inline constexpr uint32_t kSpeed = 112;
}  // namespace frames

namespace sites {
inline constexpr Range kCallIfPassEnabled{fn::kCallIfPassEnabled, fn::kLatchFlag};
inline constexpr Range kRelease{fn::kRelease, 0x8212F148u};
inline constexpr Range kBlendEffectsIn{fn::kBlendEffectsIn, fn::kBlendEffects};
inline constexpr Range kBlendEffects{fn::kBlendEffects, fn::kColumnLowerBoundNode};
inline constexpr Range kSetSpeed{fn::kSetSpeed, fn::kColumnEraseSubtree};
inline constexpr Range kDestroyObject{fn::kDestroyObject, 0x82133000u};

inline constexpr uint32_t kStartCaptureA1 = 0x8212EE54u;
inline constexpr uint32_t kStartCaptureA2 = 0x8212EE70u;
inline constexpr uint32_t kStartCaptureA3 = 0x8212EE8Cu;
inline constexpr uint32_t kStartCaptureB = 0x8212EEB8u;
// Release's calls: the title's own return addresses, and the lock's and
// unlock's chosen beside them.
inline constexpr uint32_t kReleaseLockComponent = 0x8212F0E0u;
inline constexpr uint32_t kReleaseLockOutput = 0x8212F0F0u;
inline constexpr uint32_t kReleaseLock = 0x8212F0F8u;
inline constexpr uint32_t kReleaseDeclaration = 0x8212F100u;
inline constexpr uint32_t kReleaseTexture = 0x8212F110u;
inline constexpr uint32_t kReleaseUnlockComponent = 0x8212F128u;
inline constexpr uint32_t kReleaseUnlockOutput = 0x8212F138u;
inline constexpr uint32_t kReleaseUnlock = 0x8212F144u;
inline constexpr uint32_t kBlendLog10 = 0x8212F7E4u;
inline constexpr uint32_t kBlendSetA1 = 0x8212F860u;
inline constexpr uint32_t kBlendSetA2 = 0x8212F874u;
inline constexpr uint32_t kBlendSetA3 = 0x8212F888u;
inline constexpr uint32_t kBlendSetB = 0x8212F8A8u;
inline constexpr uint32_t kBlendInLog10 = 0x8212F6A0u;
inline constexpr uint32_t kBlendInSetA1 = 0x8212F6D8u;
inline constexpr uint32_t kBlendInSetA2 = 0x8212F6ECu;
inline constexpr uint32_t kBlendInSetA3 = 0x8212F700u;
inline constexpr uint32_t kBlendInSetB = 0x8212F750u;
inline constexpr uint32_t kSpeedBlend = 0x8212FCF4u;
inline constexpr uint32_t kDestroyRelease = 0x82132FDCu;
inline constexpr uint32_t kDestroyMap = 0x82132FE8u;

static_assert(Inside(kStartCaptureA1, kCallIfPassEnabled) && Inside(kStartCaptureA2, kCallIfPassEnabled) &&
              Inside(kStartCaptureA3, kCallIfPassEnabled) && Inside(kStartCaptureB, kCallIfPassEnabled));
static_assert(Inside(kReleaseLockComponent, kRelease) && Inside(kReleaseLockOutput, kRelease) &&
              Inside(kReleaseLock, kRelease) && Inside(kReleaseDeclaration, kRelease) &&
              Inside(kReleaseTexture, kRelease) && Inside(kReleaseUnlockComponent, kRelease) &&
              Inside(kReleaseUnlockOutput, kRelease) && Inside(kReleaseUnlock, kRelease));
static_assert(Inside(kBlendLog10, kBlendEffects) && Inside(kBlendSetA1, kBlendEffects) &&
              Inside(kBlendSetA2, kBlendEffects) && Inside(kBlendSetA3, kBlendEffects) &&
              Inside(kBlendSetB, kBlendEffects));
static_assert(Inside(kBlendInLog10, kBlendEffectsIn) && Inside(kBlendInSetA1, kBlendEffectsIn) && Inside(kBlendInSetA2, kBlendEffectsIn) &&
              Inside(kBlendInSetA3, kBlendEffectsIn) && Inside(kBlendInSetB, kBlendEffectsIn));
static_assert(Inside(kSpeedBlend, kSetSpeed));
static_assert(Inside(kDestroyRelease, kDestroyObject) && Inside(kDestroyMap, kDestroyObject));
}  // namespace sites

}  // namespace screen_objects

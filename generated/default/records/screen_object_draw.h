// The screen object's per-frame drawing: the title's constants it reads, the
// objects it reaches through the game component, the slots of the chunk it
// records, the resolve block, the guest frames and the call sites. The record
// itself is in records/screen_objects.h.
#pragma once

#include <cstdint>

#include "records/call_sites.h"

namespace screen_objects::draw {

namespace fn {
inline constexpr uint32_t kJitterFan = 0x8212F538u;
inline constexpr uint32_t kSetRingUv = 0x82130330u;
inline constexpr uint32_t kFindRingUv = 0x82130490u;
inline constexpr uint32_t kUpdateRings = 0x82130618u;
inline constexpr uint32_t kDraw = 0x82130978u;
inline constexpr uint32_t kRand = 0x825A9BB8u;
inline constexpr uint32_t kOpenChunk = 0x8258C9D0u;
inline constexpr uint32_t kShaderFirst = 0x825896D8u;
inline constexpr uint32_t kShaderSecond = 0x82589700u;
}  // namespace fn

// The title's constants (floats unless said), read at every use.
namespace words {
inline constexpr uint32_t kDrawsPerUnit = 0x820087DCu;  // N0: the ring period's, ramp-in's and ramp-out's draws per unit
inline constexpr uint32_t kFanStart = 0x82002A14u;      // HI: the ring phase fraction above which the fan step runs
inline constexpr uint32_t kSpacing = 0x82008810u;       // RS: ring spacing in texture units
inline constexpr uint32_t kDegrees = 0x82002948u;       // DR: degrees to radians
inline constexpr uint32_t kWaveReach = 0x82002568u;     // WS: the ring wave's reach, in rings
inline constexpr uint32_t kSwingStep = 0x820029D8u;     // SW: the radial swing step
inline constexpr uint32_t kJitterScale = 0x820087FCu;   // J1
inline constexpr uint32_t kJitterOffset = 0x82008800u;  // J2
inline constexpr uint32_t kGameComponent = 0x826BABA0u; // u32: the game component, for the list and the renderer
inline constexpr uint32_t kViewLeft = 496;              // i32 of a camera pass, then top, width, height
inline constexpr uint32_t kViewTop = 500;
inline constexpr uint32_t kViewWidth = 504;
inline constexpr uint32_t kViewHeight = 508;
}  // namespace words

// The objects' table slots: the game component's graphics object, its list
// and layer renderer, and the renderer's submission.
namespace slots {
inline constexpr uint32_t kGraphics = 8;
inline constexpr uint32_t kList = 1;
inline constexpr uint32_t kRenderer = 2;
inline constexpr uint32_t kSubmit = 4;
inline constexpr uint32_t kSetA1 = 2, kSetA2 = 10, kSetA3 = 11, kSetB = 4;
}  // namespace slots

// The rings and the fan as Draw and its steps walk them.
namespace mesh {
inline constexpr uint32_t kRings = 20;
inline constexpr uint32_t kSpokeStep = 10;  // degrees
inline constexpr uint32_t kSpokeEnd = 360;
inline constexpr int32_t kSwingLimit = 5;
inline constexpr int32_t kSwingStepInt = 2;
inline constexpr uint32_t kFanTriangles = 720;
inline constexpr uint32_t kDirectionSize = 16;  // per triangle: two (du, dv) pairs
inline constexpr uint32_t kRingStrip = 6;       // primitive types
inline constexpr uint32_t kFanList = 4;
inline constexpr uint16_t kStride = 20;
}  // namespace mesh

// The chunk's commands and the words of their slots.
namespace chunk {
inline constexpr uint16_t kHeadKind = 5;  // the reserved first slot: u16 5 at +2, word 1 = 0
inline constexpr uint32_t kHeadKindAt = 2;
inline constexpr uint32_t kHeadLinkAt = 4;
inline constexpr uint32_t kRenderStates = 1;
inline constexpr uint32_t kSamplerStates = 2;
inline constexpr uint32_t kBlendControl = 3;
inline constexpr uint32_t kTexture = 4;
inline constexpr uint32_t kShaderConstants = 7;
inline constexpr uint32_t kConstantsWord = 0x00010001u;
inline constexpr uint32_t kVertexShader = 8;
inline constexpr uint32_t kPixelShader = 9;
inline constexpr uint32_t kDeviceWord = 10;
inline constexpr uint32_t kInlineDraw = 19;
inline constexpr uint32_t kResolve = 25;
inline constexpr uint32_t kViewport = 30;
inline constexpr uint32_t kEnd = 36;
inline constexpr uint32_t kBlendValue = 0x00010706u;
inline constexpr uint32_t kShaderIndex = 8;
// The render states opened and closed: {state, opening value, closing value}.
struct State {
    uint32_t state, open, close;
};
inline constexpr State kStates[4] = {{60, 1, 1}, {40, 0, 1}, {304, 0, 1}, {56, 0, 6}};
// Sampler 0's states: {state, value}.
inline constexpr uint32_t kSamplerStatePairs[5][2] = {{0, 2}, {4, 2}, {20, 1}, {16, 1}, {24, 2}};
// Slots: 27 opening ones and the resolve block's five, 6 closing, 2 per mesh.
inline constexpr uint32_t kBareSlots = 38;
}  // namespace chunk

// The resolve parameter block (80 bytes after the resolve command's slot).
namespace resolve {
inline constexpr uint32_t kSource = 0;  // 2, or 3 for a rectangle off the origin
inline constexpr uint32_t kWholeSource = 2;
inline constexpr uint32_t kAreaSource = 3;
inline constexpr uint32_t kWord4 = 4;
inline constexpr uint32_t kLeft = 8;
inline constexpr uint32_t kTop = 12;
inline constexpr uint32_t kRight = 16;
inline constexpr uint32_t kBottom = 20;
inline constexpr uint32_t kTexture = 24;
inline constexpr uint32_t kWord36 = 36;
inline constexpr uint32_t kWord40 = 40;
inline constexpr uint32_t kColour = 44;  // u8 0, 0, 0, 255
inline constexpr uint8_t kColourLast = 255;
inline constexpr uint32_t kDepth = 48;   // ZERO's word
inline constexpr uint32_t kWord52 = 52;
inline constexpr uint32_t kFormat = 56;
inline constexpr uint32_t kFormatValue = 0x18280186u;
inline constexpr uint32_t kWord60 = 60;
inline constexpr uint32_t kWord64 = 64;
inline constexpr uint32_t kWord64Value = 0x1A220197u;
}  // namespace resolve

namespace frames {
inline constexpr uint32_t kConvert = 80;      // the doubleword an integer goes to a float through
inline constexpr uint32_t kDraw = 192;
inline constexpr uint32_t kUpdateRings = 240;
inline constexpr uint32_t kLookup = 144;      // SetRingUv's and FindRingUv's
inline constexpr uint32_t kLookupResult = 80; // the iterator the finds answer into
inline constexpr uint32_t kJitterFan = 144;
}  // namespace frames

// Return addresses the title's layout does not fix, each inside its caller.
namespace sites {
using call_sites::Inside;
using call_sites::Range;
inline constexpr Range kJitterFan{fn::kJitterFan, 0x8212F600u};
inline constexpr Range kSetRingUv{fn::kSetRingUv, fn::kFindRingUv};
inline constexpr Range kFindRingUv{fn::kFindRingUv, fn::kUpdateRings};
inline constexpr Range kUpdateRings{fn::kUpdateRings, fn::kDraw};
inline constexpr Range kDraw{fn::kDraw, 0x82131680u};

inline constexpr uint32_t kJitterRand = 0x8212F57Cu;
inline constexpr uint32_t kSetFloorX = 0x82130368u;
inline constexpr uint32_t kSetFloorY = 0x82130384u;
inline constexpr uint32_t kSetFindX = 0x821303A0u;
inline constexpr uint32_t kSetFindY = 0x821303D4u;
inline constexpr uint32_t kFindFloorX = 0x821304CCu;
inline constexpr uint32_t kFindFloorY = 0x821304E8u;
inline constexpr uint32_t kFindFindX = 0x82130504u;
inline constexpr uint32_t kFindFindY = 0x82130538u;
inline constexpr uint32_t kRingsCos = 0x821306E4u;
inline constexpr uint32_t kRingsSin = 0x821306F4u;
inline constexpr uint32_t kRingsTwistCos = 0x821307F8u;
inline constexpr uint32_t kRingsTwistSin = 0x82130808u;
inline constexpr uint32_t kRingsSet = 0x82130838u;
inline constexpr uint32_t kRingsFind = 0x821308E0u;

// Draw's calls: for slot s (1 to 37, the resolve block 38) the game
// component's slot 8, the graphics object's slot 1 and the reservation; then
// the other calls one word apart after the slots'.
inline constexpr uint32_t kSlotCalls = fn::kDraw + 0x40u;
inline constexpr uint32_t kSlotCallSpan = 0x10u;
inline constexpr uint32_t kResolveSlot = 38;
constexpr uint32_t SlotCall(uint32_t slot, uint32_t call) {
    return kSlotCalls + kSlotCallSpan * (slot - 1) + 4u * call;
}
inline constexpr uint32_t kOpenGraphics = 0x82130990u;
inline constexpr uint32_t kOpenList = 0x821309A0u;
inline constexpr uint32_t kOpen = 0x821309ACu;
inline constexpr uint32_t kOthers = SlotCall(kResolveSlot + 1, 0);
inline constexpr uint32_t kShaderFirstCall = kOthers + 0x00u;
inline constexpr uint32_t kShaderSecondCall = kOthers + 0x04u;
inline constexpr uint32_t kUpdateRingsCall = kOthers + 0x08u;
inline constexpr uint32_t kBlendEffectsInCall = kOthers + 0x0Cu;
inline constexpr uint32_t kSetA1 = kOthers + 0x10u;
inline constexpr uint32_t kSetA2 = kOthers + 0x14u;
inline constexpr uint32_t kSetA3 = kOthers + 0x18u;
inline constexpr uint32_t kSetB = kOthers + 0x1Cu;
inline constexpr uint32_t kJitterFanCall = kOthers + 0x20u;
inline constexpr uint32_t kBlendEffectsCall = kOthers + 0x24u;
inline constexpr uint32_t kRendererGraphics = kOthers + 0x28u;
inline constexpr uint32_t kRendererFetch = kOthers + 0x2Cu;
inline constexpr uint32_t kSubmit = kOthers + 0x30u;

static_assert(Inside(kJitterRand, kJitterFan));
static_assert(Inside(kSetFloorX, kSetRingUv) && Inside(kSetFloorY, kSetRingUv) && Inside(kSetFindX, kSetRingUv) &&
              Inside(kSetFindY, kSetRingUv));
static_assert(Inside(kFindFloorX, kFindRingUv) && Inside(kFindFloorY, kFindRingUv) &&
              Inside(kFindFindX, kFindRingUv) && Inside(kFindFindY, kFindRingUv));
static_assert(Inside(kRingsCos, kUpdateRings) && Inside(kRingsSin, kUpdateRings) &&
              Inside(kRingsTwistCos, kUpdateRings) && Inside(kRingsTwistSin, kUpdateRings) &&
              Inside(kRingsSet, kUpdateRings) && Inside(kRingsFind, kUpdateRings));
static_assert(Inside(kOpenGraphics, kDraw) && Inside(kOpen, kDraw) && SlotCall(1, 0) > kOpen);
static_assert(Inside(kSubmit, kDraw));
}  // namespace sites

}  // namespace screen_objects::draw

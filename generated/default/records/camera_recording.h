// How the camera passes record into the current command list: the units
// (a header slot, render commands, an end slot), the clear, resolve and
// viewport parameters they write, the render owner through which a recorder
// fetches the list and hands each unit with its layer to the layer queue,
// and the frames and return addresses of the title's recording functions.
#pragma once

#include <cstdint>

#include "records/camera_pass.h"

namespace camera_recording {

// A unit: header slot {halfword +2 = 5, word +4 = 0}, commands, end slot
// {36, 0, 0}. The header's halfword +0 and words +8 and +12 and the end's
// word +12 are left as the buffer held them.
inline constexpr uint32_t kHeaderKind = 2;  // u16
inline constexpr uint32_t kHeaderLink = 4;  // u32
inline constexpr uint16_t kUnitKind = 5;
inline constexpr uint32_t kEndCommand = 36;

// A command slot: +0 the id, +4 and +8 its two words (+12 left alone).
inline constexpr uint32_t kRenderTargetCommand = 23;   // {23, 4, 0} and four items {i, surface}
inline constexpr uint32_t kDepthStencilCommand = 24;   // {24, 1, 0} and one item {surface}
inline constexpr uint32_t kResolveCommand = 25;        // {25, 1, 0} and the 5-slot resolve block
inline constexpr uint32_t kClearCommand = 26;          // {26, 1, 0} and the 18-slot clear block
inline constexpr uint32_t kConstantsCommand = 7;       // {7, 1, 0x01020001} and one value slot
inline constexpr uint32_t kViewportCommand = 30;       // {30, 1, 0} and one viewport slot
inline constexpr uint32_t kTargetItems = 4;
inline constexpr uint32_t kConstantsRegister = 0x01020001u;  // the constants command's word +8

// The clear block: 280 bytes in 18 slots after the command slot.
inline constexpr uint32_t kClearBlockBytes = 280;
inline constexpr uint32_t kClearBlockSlots = 18;
inline constexpr uint32_t kClearRectCount = 0;    // u32 0
inline constexpr uint32_t kClearRectList = 4;     // u32 0
inline constexpr uint32_t kClearFlags = 8;        // u32
inline constexpr uint32_t kClearColour = 268;     // u32 ARGB
inline constexpr uint32_t kClearDepthValue = 272; // f32
inline constexpr uint32_t kClearStencil = 276;    // u32 0
inline constexpr uint32_t kClearWithColour = 0x31u;
inline constexpr uint32_t kClearWithoutColour = 0x30u;

// The resolve block: 80 bytes in 5 slots after the command slot.
inline constexpr uint32_t kResolveSlots = 5;
inline constexpr uint32_t kResolveKind = 0;         // u32 2
inline constexpr uint32_t kResolveFlags = 4;        // u32
inline constexpr uint32_t kResolveDestination = 24; // u32 the render-target texture
inline constexpr uint32_t kResolveWord36 = 36;      // u32 0
inline constexpr uint32_t kResolveFace = 40;        // u32 cube face, 0 for a flat target
inline constexpr uint32_t kResolveMask = 44;        // u32 0x000000FF
inline constexpr uint32_t kResolveDepth = 48;       // f32 the word at kNearDepthWord
inline constexpr uint32_t kResolveWord52 = 52;      // u32 0
inline constexpr uint32_t kResolveColourFormat = 56;  // u32 0x18280186
inline constexpr uint32_t kResolveWord60 = 60;      // u32 0
inline constexpr uint32_t kResolveDepthFormat = 64; // u32 0x1A220197
inline constexpr uint32_t kResolveKindValue = 2;
inline constexpr uint32_t kResolveMaskValue = 0x000000FFu;
inline constexpr uint32_t kColourFormat = 0x18280186u;
inline constexpr uint32_t kDepthFormat = 0x1A220197u;

// The viewport slot: four halfwords (the low 16 bits of the pass's x, y,
// width and height) and the depth range.
inline constexpr uint32_t kViewportX = 0;          // u16
inline constexpr uint32_t kViewportY = 2;          // u16
inline constexpr uint32_t kViewportWidth = 4;      // u16
inline constexpr uint32_t kViewportHeight = 6;     // u16
inline constexpr uint32_t kViewportMinDepth = 8;   // f32 the word at kNearDepthWord
inline constexpr uint32_t kViewportMaxDepth = 12;  // f32 the word at kFarDepthWord

// The title's words: the near depth (also the off-screen passes' clear depth
// and every submission's f1) and the far depth.
inline constexpr uint32_t kNearDepthWord = 0x82000A34u;
inline constexpr uint32_t kFarDepthWord = 0x82000A30u;

// Pass 10's enabled word decides whether pass 20's begin clears.
inline constexpr uint32_t kPass10Enabled = camera_pass::Pass(10) + camera_pass::kEnabled;
static_assert(kPass10Enabled == 0x826BC56Cu);

// The render owner and its virtual slots (slot s = the word at 4 s of the
// object's table): owner slot 8 the render context; context slot 1 the
// command list, slot 2 the layer queue; queue slot 4 Submit(r4 unit, r5
// layer, f1 depth).
inline constexpr uint32_t kRenderOwner = 0x826BABA0u;
inline constexpr uint32_t kOwnerContextSlot = 8;
inline constexpr uint32_t kContextListSlot = 1;
inline constexpr uint32_t kContextQueueSlot = 2;
inline constexpr uint32_t kQueueSubmitSlot = 4;

// The begin and end constants units' layers, the viewport layers of the
// pass update's callers.
inline constexpr uint32_t kEndConstantsLayer = 603;
inline constexpr uint32_t kFullViewportLayer = 150;   // passes 0 and 1
inline constexpr uint32_t kLowerViewportLayer = 371;  // pass 2

namespace fn {
inline constexpr uint32_t kRecordBegins = 0x8209F8A0u;     // CameraPasses::RecordBegins
inline constexpr uint32_t kRecordEnds = 0x8209F900u;       // CameraPasses::RecordEnds
inline constexpr uint32_t kRecordClear = 0x8209FA38u;      // RecordClear
inline constexpr uint32_t kRecordViewport = 0x820A0978u;   // CameraPass::RecordViewport
inline constexpr uint32_t kRecordBegin = 0x820A0CC0u;      // CameraPass::RecordBegin
inline constexpr uint32_t kRecordBeginPass3 = 0x820A0D38u; // its pass-3 branch
inline constexpr uint32_t kRecordEnd = 0x820A1C30u;        // CameraPass::RecordEnd
inline constexpr uint32_t kRecordEndPass3 = 0x820A1CA8u;   // its pass-3 branch
inline constexpr uint32_t kRenderTarget = 0x8209F7A8u;     // CameraPasses::RenderTarget
}  // namespace fn

// Frame sizes of the recording functions.
inline constexpr uint32_t kBeginFrame = 176;
inline constexpr uint32_t kEndFrame = 176;
// The one frame a pass's begin or end is recorded in.
inline constexpr uint32_t kPassFrame = 176;
static_assert(kBeginFrame == kPassFrame && kEndFrame == kPassFrame);
inline constexpr uint32_t kViewportFrame = 144;
inline constexpr uint32_t kClearFrame = 160;
inline constexpr uint32_t kLoopFrame = 112;

// The return addresses of the calls that fetch the command list (owner slot
// 8, context slot 1).
inline constexpr uint32_t kBeginListCalls[2] = {0x820A0CECu, 0x820A0CFCu};
inline constexpr uint32_t kEndListCalls[2] = {0x820A1C5Cu, 0x820A1C6Cu};

// The five return addresses of the viewport's and the clear's guest calls:
// owner slot 8, context slot 1, owner slot 8, context slot 2, queue slot 4.
inline constexpr uint32_t kViewportReturns[5] = {0x820A09A8u, 0x820A09B8u, 0x820A0A88u, 0x820A0A98u, 0x820A0AB4u};
inline constexpr uint32_t kClearReturns[5] = {0x8209FA6Cu, 0x8209FA7Cu, 0x8209FB44u, 0x8209FB54u, 0x8209FB74u};

// The loops' return address of each per-pass call.
inline constexpr uint32_t kBeginsPassReturn = 0x8209F8D4u;
inline constexpr uint32_t kEndsPassReturn = 0x8209F934u;

}  // namespace camera_recording

// The command replay's guest words and records: what the bucket replay
// publishes for the executors (the device, the drawer, its state, the
// captured targets), the saved targets block, and the item loops the list-form
// and slot-form executors share.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"
#include "records/guest_call.h"

namespace command_replay {

// Published by the bucket replay before the first node is walked.
inline constexpr uint32_t kReplayDevice = 0x8296BD90u;
inline constexpr uint32_t kReplayDrawer = 0x82970BB8u;
inline constexpr uint32_t kDrawerState = 0x82970BBCu;
inline constexpr uint32_t kCapturedTargets = 0x82970BC0u;

// The drawer state, at the address in kDrawerState.
inline constexpr uint32_t kStatePrimitive = 0;
inline constexpr uint32_t kStateVertexShader = 4;
inline constexpr uint32_t kStatePixelShader = 8;
inline constexpr uint32_t kStateVertices = 12;
inline constexpr uint32_t kStateVertexCount = 16;
inline constexpr uint32_t kStateIndices = 20;
inline constexpr uint32_t kStateIndexCount = 24;
inline constexpr uint32_t kStateIndexWord = 28;
inline constexpr uint32_t kDrawerStateSize = 32;
static_assert(kStateIndexWord + 4 == kDrawerStateSize);

// The captured targets: render targets 0 to 3, then the depth-stencil surface.
inline constexpr uint32_t kCapturedDepthStencil = 16;

// The saved targets block (SaveTargets writes it, RestoreTargets reads it).
inline constexpr uint32_t kSavedViewport = 0x8296BD60u;  // 24-byte viewport record
inline constexpr uint32_t kSavedRenderTargets = 0x8296BD78u;
inline constexpr uint32_t kSavedDepthStencil = 0x8296BD88u;
inline constexpr uint32_t kViewportRecordSize = 24;
static_assert(kSavedViewport + kViewportRecordSize == kSavedRenderTargets);
static_assert(kSavedRenderTargets + 16 == kSavedDepthStencil);

// Entries of the list-form table: ids 0 to 35.
inline constexpr uint32_t kListFormEntries = 36;

// The executors' frame: r29 = n, r30 = items left, r31 = the item; the
// record an executor builds for a device call (a viewport, a rectangle) lies
// at kFrameRecord.
inline constexpr uint32_t kItemLoopFrame = 160;
inline constexpr uint32_t kFrameRecord = 96;
static_assert(kFrameRecord + kViewportRecordSize <= kItemLoopFrame - 32);

// The argument words past the eighth, in the caller's frame.
inline constexpr uint32_t kNinthArgument = 0x54;
inline constexpr uint32_t kTenthArgument = 0x5C;
static_assert(kTenthArgument + 4 <= kFrameRecord);

// Title constants: the scale of a resolve's colour bytes and the tiling
// executors' clear depth (f32 words of the image).
inline constexpr uint32_t kColourScale = 0x82002200u;
inline constexpr uint32_t kTilingClearDepth = 0x82000A34u;

// A resolve block (68 bytes).
inline constexpr uint32_t kResolvePresence = 0;  // which of the parts below are passed
inline constexpr uint32_t kResolveFlags = 4;
inline constexpr uint32_t kResolveSourceRect = 8;  // 16 bytes, by address
inline constexpr uint32_t kResolveTexture = 24;
inline constexpr uint32_t kResolvePoint = 28;  // 8 bytes, by address
inline constexpr uint32_t kResolveLevel = 36;
inline constexpr uint32_t kResolveSlice = 40;
inline constexpr uint32_t kResolveColour = 44;  // 4 bytes
inline constexpr uint32_t kResolveDepth = 48;   // f32
inline constexpr uint32_t kResolveStencil = 52;
inline constexpr uint32_t kResolveParameters = 56;  // 12 bytes, by address
static_assert(kResolveParameters + 12 == 68);

// A clear block (280 bytes) and the slot form's compact clear (from the
// header's start).
inline constexpr uint32_t kClearRectCount = 4;
inline constexpr uint32_t kClearFlags = 8;
inline constexpr uint32_t kClearRects = 12;  // 16 rectangles of 16 bytes
inline constexpr uint32_t kClearColour = 268;
inline constexpr uint32_t kClearDepth = 272;  // f32
inline constexpr uint32_t kClearStencil = 276;
static_assert(kClearRects + 16 * 16 == kClearColour && kClearStencil + 4 == 280);
inline constexpr uint32_t kSlotClearFlags = 20;
inline constexpr uint32_t kSlotClearColour = 40;
inline constexpr uint32_t kSlotClearDepth = 44;  // f32
inline constexpr uint32_t kSlotClearStencil = 48;

// An inline indexed draw item (32 bytes).
inline constexpr uint32_t kInlinePrimitive = 0;
inline constexpr uint32_t kInlineBaseVertex = 4;
inline constexpr uint32_t kInlineVertexCount = 8;
inline constexpr uint32_t kInlineIndexCount = 12;
inline constexpr uint32_t kInlineIndexFormat = 16;  // 1: 16-bit indices, else 32-bit
inline constexpr uint32_t kInlineStride = 20;
inline constexpr uint32_t kInlineIndices = 24;
inline constexpr uint32_t kInlineVertices = 28;
static_assert(kInlineVertices + 4 == 32);

// The tiling items: {flags, tile count, rectangles} to begin, {flags,
// destination texture} to end.
inline constexpr uint32_t kTilingFlags = 0;
inline constexpr uint32_t kTilingCount = 4;
inline constexpr uint32_t kTilingRects = 8;
inline constexpr uint32_t kTilingTexture = 4;

// Saves r28 to r31 below the caller's r1, pushes the frame and sets r31 = r3
// (the first item), r30 = r29 = the low word of r4 (n).
game_core::WholeSavedFrame EnterItemLoop(PPCContext& ctx, uint8_t* base);
// r3 = r29, then the frame and r28 to r31 as they came.
void LeaveItemLoop(PPCContext& ctx, uint8_t* base, const game_core::WholeSavedFrame& frame);

// Item loops from r31 over r30 items, each making its device call; the call
// returns to `site`.
void RenderStateItems(PPCContext& ctx, uint8_t* base, uint32_t site);
void SamplerStateItems(PPCContext& ctx, uint8_t* base, uint32_t site);
void BlendControlItems(PPCContext& ctx, uint8_t* base, uint32_t site);
void TextureItems(PPCContext& ctx, uint8_t* base, uint32_t site);
void StreamSourceItems(PPCContext& ctx, uint8_t* base, uint32_t site);
// (device, the item's word 0) to `setter`.
void OneWordItems(PPCContext& ctx, uint8_t* base, PPCFunc* setter, uint32_t site);
void ReleaseItems(PPCContext& ctx, uint8_t* base, uint32_t site);
// The target index at +index_at and the surface at +index_at + 4.
void RenderTargetItems(PPCContext& ctx, uint8_t* base, uint32_t index_at, uint32_t site);
void DepthStencilItems(PPCContext& ctx, uint8_t* base, uint32_t surface_at, uint32_t site);

// The constant setter call of ShaderConstants: r4 = first register, r5 = the
// data, r6 = the count; `pixel` picks the stage, `type` the setter (0
// integer, 1 float with the block dirty mask in r7, 2 boolean; any other type
// calls nothing).
void ShaderConstantCall(PPCContext& ctx, uint8_t* base, bool pixel, uint32_t type, uint32_t site);

// The most booleans the slot form expands from a bit mask (the boolean
// registers of a stage).
inline constexpr uint32_t kExpandedBooleansMost = 128;

// For tests: the replay's error lines (the walk's and the node handlers')
// are counted from zero again.
void RestartReplayReports();
void RestartNodeHandlerReports();

}  // namespace command_replay

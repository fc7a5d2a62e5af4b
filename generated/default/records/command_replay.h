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

// For tests: the replay's error lines are counted from zero again.
void RestartReplayReports();

}  // namespace command_replay

// Translated functions: the command replay's resolve (25), clear (26) and
// inline indexed draw (27) executors in both forms, and the tiling executors
// (32, 33), which have only the list form. These hand the device a float in
// f1 and, past the eighth argument, words in the caller's argument area
// (the ninth at r1 + 0x54, the tenth at r1 + 0x5C); the records they pass by
// address (a colour vector, the out-words of the inline indexed draw) lie in
// the executor's frame.
#include "qel_pch.h"

#include "command_list/render_commands.h"
#include "ppc_float_ops.h"
#include "records/command_replay.h"
#include "records/guest_call.h"

namespace cr = command_replay;
namespace cl = command_list;

using game_core::Call;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

void LoadDevice(PPCContext& ctx, uint8_t* base) { ctx.r3 = PPC_LOAD_U32(cr::kReplayDevice); }

// The resolve block's presence flags.
constexpr uint32_t kHasSourceRect = 0x01;
constexpr uint32_t kHasTexture = 0x02;
constexpr uint32_t kHasPoint = 0x04;
constexpr uint32_t kHasColour = 0x08;
constexpr uint32_t kHasParameters = 0x10;

// One resolve block at r31: the clear colour's four bytes scaled into the
// frame's vector, then the device's resolve with the parts the flags name.
void ResolveBlock(PPCContext& ctx, uint8_t* base, uint32_t site) {
    const uint32_t vector = Low(ctx.r1) + cr::kFrameRecord;
    ppc_ops::EnterScalar(ctx);
    ctx.f13 = ppc_ops::Lfs(base, cr::kColourScale);
    for (uint32_t i = 0; i < 4; ++i) {
        ctx.r11 = PPC_LOAD_U8(Low(ctx.r31) + cr::kResolveColour + i);  // lbz
        ctx.f0 = static_cast<double>(static_cast<int64_t>(ctx.r11));   // fcfid
        ctx.f0 = ppc_ops::Frsp(ctx.f0);
        ctx.f0 = ppc_ops::Fmuls(ctx.f0, ctx.f13);
        ppc_ops::Stfs(base, vector + 4 * i, ctx.f0);
    }
    ctx.r28 = PPC_LOAD_U32(Low(ctx.r31) + cr::kResolvePresence);
    LoadDevice(ctx, base);
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + cr::kResolveFlags);
    ctx.r5 = (Low(ctx.r28) & kHasSourceRect) != 0 ? Low(ctx.r31 + cr::kResolveSourceRect) : 0;
    ctx.r6 = (Low(ctx.r28) & kHasTexture) != 0 ? PPC_LOAD_U32(Low(ctx.r31) + cr::kResolveTexture) : 0;
    ctx.r7 = (Low(ctx.r28) & kHasPoint) != 0 ? Low(ctx.r31 + cr::kResolvePoint) : 0;
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r31) + cr::kResolveLevel);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + cr::kResolveSlice);
    ctx.r10 = (Low(ctx.r28) & kHasColour) != 0 ? vector : 0;
    ctx.f1 = ppc_ops::Lfs(base, Low(ctx.r31) + cr::kResolveDepth);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + cr::kResolveStencil);
    PPC_STORE_U32(Low(ctx.r1) + cr::kNinthArgument, Low(ctx.r11));
    ctx.r11 = (Low(ctx.r28) & kHasParameters) != 0 ? Low(ctx.r31 + cr::kResolveParameters) : 0;
    PPC_STORE_U32(Low(ctx.r1) + cr::kTenthArgument, Low(ctx.r11));
    Call(ctx, base, &sub_822AFA58, site);
}

// One inline indexed draw item at r31: the device hands out an index area
// and a vertex area through the frame's two out-words; when it does, the
// indices and vertices are copied in and the draw is ended.
void InlineIndexedItem(PPCContext& ctx, uint8_t* base, uint32_t site) {
    const uint32_t frame = Low(ctx.r1);
    const uint32_t index_area = frame + cr::kFrameRecord;
    const uint32_t vertex_area = index_area + 4;
    ctx.r11 = 0;
    PPC_STORE_U32(index_area, Low(ctx.r11));
    PPC_STORE_U32(vertex_area, Low(ctx.r11));
    LoadDevice(ctx, base);
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + cr::kInlinePrimitive);
    ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + cr::kInlineBaseVertex);
    ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + cr::kInlineVertexCount);
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r31) + cr::kInlineIndexCount);
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r31) + cr::kInlineIndexFormat);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + cr::kInlineStride);
    ctx.r10 = index_area;
    ctx.r11 = vertex_area;
    PPC_STORE_U32(frame + cr::kNinthArgument, Low(ctx.r11));
    Call(ctx, base, &sub_825BDDC0, site);
    if (Low(ctx.r3) != 0) return;
    ctx.r3 = PPC_LOAD_U32(index_area);
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + cr::kInlineIndices);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + cr::kInlineIndexFormat);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + cr::kInlineIndexCount);
    ctx.r5 = Low(ctx.r10) == 1 ? Low(ctx.r11 << 1) : Low(ctx.r11 << 2);
    Call(ctx, base, &sub_825A7410, site + 0x20);
    ctx.r3 = PPC_LOAD_U32(vertex_area);
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + cr::kInlineVertices);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + cr::kInlineVertexCount);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + cr::kInlineStride);
    ctx.r5 = Low(Low(ctx.r10) * Low(ctx.r11));  // mullw
    Call(ctx, base, &sub_825A7410, site + 0x34);
    LoadDevice(ctx, base);
    Call(ctx, base, &sub_825BDDA0, site + 0x3C);
}

// r29 = (bytes x n + 15) >> 4: the slots n blocks of `bytes` take.
void BlockSlots(PPCContext& ctx, uint32_t bytes) {
    ctx.r11 = Low(Low(ctx.r29) * bytes);  // mulli
    ctx.r11 = Low(ctx.r11 + 15);
    ctx.r29 = Low(ctx.r11) >> 4;
}

// The tiling executors' depth, four times into the frame's vector.
void TilingClearValues(PPCContext& ctx, uint8_t* base) {
    const uint32_t vector = Low(ctx.r1) + cr::kFrameRecord;
    ppc_ops::EnterScalar(ctx);
    ctx.f0 = ppc_ops::Lfs(base, cr::kTilingClearDepth);
    for (uint32_t i = 0; i < 4; ++i) ppc_ops::Stfs(base, vector + 4 * i, ctx.f0);
}

}  // namespace

// ReplayCommand::Resolve (0x825904C8): n resolve blocks of 68 bytes, back to
// back.
PPC_FUNC_IMPL(__imp__sub_825904C8) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    BlockSlots(ctx, cl::kResolveBlockBytes);
    while (Low(ctx.r30) != 0) {
        ResolveBlock(ctx, base, 0x825905F0u);
        ctx.r31 = Low(ctx.r31 + cl::kResolveBlockBytes);
        ctx.r30 = Low(ctx.r30 - 1);
    }
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::Resolve (0x8258F9A0): w1 = the slots that follow; one
// resolve block from the next slot.
PPC_FUNC_IMPL(__imp__sub_8258F9A0) {
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r3) + cl::kWord1);
    ctx.r3 = Low(ctx.r3 + 16);
    const auto frame = cr::EnterItemLoop(ctx, base);
    ResolveBlock(ctx, base, 0x8258FAA0u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::Clear (0x82590620): n clear blocks of 280 bytes; a block
// with no rectangles passes none.
PPC_FUNC_IMPL(__imp__sub_82590620) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    BlockSlots(ctx, cl::kClearBlockBytes);
    while (Low(ctx.r30) != 0) {
        LoadDevice(ctx, base);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + cr::kClearRectCount);
        ctx.r5 = Low(ctx.r4) != 0 ? Low(ctx.r31 + cr::kClearRects) : 0;
        ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + cr::kClearFlags);
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r31) + cr::kClearColour);
        ppc_ops::EnterScalar(ctx);
        ctx.f1 = ppc_ops::Lfs(base, Low(ctx.r31) + cr::kClearDepth);
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r31) + cr::kClearStencil);
        ctx.r9 = 0;
        Call(ctx, base, &sub_822A04F8, 0x82590674u);
        ctx.r31 = Low(ctx.r31 + cl::kClearBlockBytes);
        ctx.r30 = Low(ctx.r30 - 1);
    }
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::Clear (0x8258FAC8): the compact layout in the header's
// own slots (flags at +20, colour at +40, depth at +44, stencil at +48), no
// rectangles; w1 = the slots that follow.
PPC_FUNC_IMPL(__imp__sub_8258FAC8) {
    const uint32_t header = Low(ctx.r3);
    ctx.r4 = PPC_LOAD_U32(header + cl::kWord1);
    const auto frame = cr::EnterItemLoop(ctx, base);
    LoadDevice(ctx, base);
    ctx.r4 = 0;
    ctx.r5 = 0;
    ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + cr::kSlotClearFlags);
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r31) + cr::kSlotClearColour);
    ppc_ops::EnterScalar(ctx);
    ctx.f1 = ppc_ops::Lfs(base, Low(ctx.r31) + cr::kSlotClearDepth);
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r31) + cr::kSlotClearStencil);
    ctx.r9 = 0;
    Call(ctx, base, &sub_822A04F8, 0x8258FB00u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::DrawInlineIndexed (0x82590698): n items of 32 bytes, two
// slots each.
PPC_FUNC_IMPL(__imp__sub_82590698) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    ctx.r29 = Low(ctx.r29 << 1);  // slwi: 2 x n
    while (Low(ctx.r30) != 0) {
        InlineIndexedItem(ctx, base, 0x82590700u);
        ctx.r31 = Low(ctx.r31 + 32);
        ctx.r30 = Low(ctx.r30 - 1);
    }
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::DrawInlineIndexed (0x8258FB20): w1 = the slots that
// follow; one item from the next slot.
PPC_FUNC_IMPL(__imp__sub_8258FB20) {
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r3) + cl::kWord1);
    ctx.r3 = Low(ctx.r3 + 16);
    const auto frame = cr::EnterItemLoop(ctx, base);
    InlineIndexedItem(ctx, base, 0x8258FB68u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::BeginTiling (0x82590968): n times, always with the first
// item {flags, tile count, rectangles}; depth and the colour vector are the
// title's clear depth.
PPC_FUNC_IMPL(__imp__sub_82590968) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    TilingClearValues(ctx, base);
    while (Low(ctx.r30) != 0) {
        LoadDevice(ctx, base);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + cr::kTilingFlags);
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + cr::kTilingCount);
        ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + cr::kTilingRects);
        ctx.r7 = Low(ctx.r1) + cr::kFrameRecord;
        ctx.f1 = ppc_ops::Lfs(base, Low(ctx.r7));  // the depth, from the vector
        ctx.r8 = 0;
        Call(ctx, base, &sub_825BED08, 0x825909C4u);
        ctx.r30 = Low(ctx.r30 - 1);
    }
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::EndTiling (0x825909E8): n times with the first item {flags,
// destination texture}.
PPC_FUNC_IMPL(__imp__sub_825909E8) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    TilingClearValues(ctx, base);
    while (Low(ctx.r30) != 0) {
        LoadDevice(ctx, base);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + cr::kTilingFlags);
        ctx.r5 = 0;
        ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + cr::kTilingTexture);
        ctx.r7 = Low(ctx.r1) + cr::kFrameRecord;
        ctx.f1 = ppc_ops::Lfs(base, Low(ctx.r7));  // the depth, from the vector
        ctx.r8 = 0;
        ctx.r9 = 0;
        Call(ctx, base, &sub_825BF200, 0x82590A48u);
        ctx.r30 = Low(ctx.r30 - 1);
    }
    cr::LeaveItemLoop(ctx, base, frame);
}

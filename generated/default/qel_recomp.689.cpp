// Translated functions: the two single-unit recorders of the camera passes.
// CameraPass::RecordViewport records a pass's viewport (command 30) and
// RecordClear a stand-alone clear (command 26 and its 280-byte block); each
// fetches the current command list from the render owner, opens a chunk,
// reserves its slots, closes the chunk inline and hands the unit with the
// caller's layer to the layer queue.
#include "chunk_close_inline.h"
#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"
#include "records/guest_call.h"

namespace cl = command_list;
namespace cp = camera_pass;
namespace rec = camera_recording;

using game_core::CallSlot;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The render owner's address, built as the title builds it (lis/addi).
uint32_t RenderOwnerWord() {
    constexpr uint32_t kHigh = 0x826Cu << 16;
    constexpr int32_t kLow = -0x5460;
    static_assert(kHigh + static_cast<uint32_t>(kLow) == rec::kRenderOwner);
    return kHigh + static_cast<uint32_t>(kLow);
}

// Owner slot 8 (the context), then the context's `slot`; r3 holds the result.
void FetchFromContext(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t owner_return, uint32_t context_return) {
    ctx.r11 = RenderOwnerWord();
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r11));
    CallSlot(ctx, base, Low(ctx.r3), rec::kOwnerContextSlot, owner_return);
    CallSlot(ctx, base, Low(ctx.r3), slot, context_return);
}

// The unit header {halfword +2 = 5, word +4 = 0} into the header's slot
// (held in r28 by the viewport, r26 by the clear).
void StoreHeader(uint8_t* base, uint32_t slot) {
    PPC_STORE_U16(slot + rec::kHeaderKind, rec::kUnitKind);
    PPC_STORE_U32(slot + rec::kHeaderLink, 0);
}

void StoreCommand(uint8_t* base, uint32_t slot, uint32_t id, uint32_t w1, uint32_t w2) {
    PPC_STORE_U32(slot + 0, id);
    PPC_STORE_U32(slot + 4, w1);
    PPC_STORE_U32(slot + 8, w2);
}

// The queue fetched (owner slot 8, context slot 2), then
// LayerQueue::Submit(r4 unit, r5 layer, f1 the near depth) in scalar mode.
//
// qel-fix: an incomplete unit (any of its slots refused) is not submitted:
// replaying it would run past its missing end or read the next unit as its
// parameters. The queue is still fetched as the title fetches it; only the
// Submit call is left out.
void SubmitUnit(PPCContext& ctx, uint8_t* base, const uint32_t (&returns)[5], uint32_t unit, uint32_t layer,
                bool complete) {
    FetchFromContext(ctx, base, rec::kContextQueueSlot, returns[2], returns[3]);
    ppc_ops::EnterScalar(ctx);
    ctx.f1 = ppc_ops::Lfs(base, rec::kNearDepthWord);
    ctx.r4 = unit;
    ctx.r5 = layer;
    if (!complete) return;
    CallSlot(ctx, base, Low(ctx.r3), rec::kQueueSubmitSlot, returns[4]);
}

constexpr uint32_t kViewportReturns[5] = {0x820A09A8u, 0x820A09B8u, 0x820A0A88u, 0x820A0A98u, 0x820A0AB4u};
constexpr uint32_t kClearReturns[5] = {0x8209FA6Cu, 0x8209FA7Cu, 0x8209FB44u, 0x8209FB54u, 0x8209FB74u};
static_assert(kViewportReturns[0] == rec::kViewportReturns[0] && kViewportReturns[1] == rec::kViewportReturns[1] &&
              kViewportReturns[2] == rec::kViewportReturns[2] && kViewportReturns[3] == rec::kViewportReturns[3] &&
              kViewportReturns[4] == rec::kViewportReturns[4]);
static_assert(kClearReturns[0] == rec::kClearReturns[0] && kClearReturns[1] == rec::kClearReturns[1] &&
              kClearReturns[2] == rec::kClearReturns[2] && kClearReturns[3] == rec::kClearReturns[3] &&
              kClearReturns[4] == rec::kClearReturns[4]);

// The return addresses of the recorders' own calls: the chunk's opening and
// each slot request, in the order the functions make them.
constexpr uint32_t kViewportOpenReturn = 0x820A09C8u;
constexpr uint32_t kViewportSlotReturns[4] = {0x820A09D8u, 0x820A09F4u, 0x820A0A14u, 0x820A0A58u};
constexpr uint32_t kClearOpenReturn = 0x8209FA8Cu;
constexpr uint32_t kClearHeaderReturn = 0x8209FA9Cu;
constexpr uint32_t kClearCommandReturn = 0x8209FAB8u;
constexpr uint32_t kClearBlockReturn = 0x8209FAE0u;
constexpr uint32_t kClearEndReturn = 0x8209FB20u;

constexpr uint32_t kViewportFrame = 144;
constexpr uint32_t kClearFrame = 160;
static_assert(kViewportFrame == rec::kViewportFrame && kClearFrame == rec::kClearFrame);
// The clear's doubleword through which the depth is converted.
constexpr uint32_t kDepthScratch = 80;

}  // namespace

// CameraPass::RecordViewport (0x820A0978): r3 = pass, r4 = layer. One unit:
// header, {30, 1, 0}, the viewport slot (the low halfwords of the pass's x,
// y, width and height, then the near and far depth words), end.
//
// qel-fix: the title writes each command through whatever AllocateSlots
// answers, so a full list had the words written at guest page 0. A refused
// slot's words are dropped here, and a unit missing a slot is not handed to
// the layer queue (its replay would run past the missing end or read the
// next unit as its parameters); the queue is still fetched.
//
// The function is scalar code from its first float instruction: the depth
// words go through lfs/stfs, which keep a denormal single as it is, so the
// flush mode is left before them.
PPC_FUNC_IMPL(__imp__sub_820A0978) {
    game_core::SaveGprs(ctx, base, 28, 16);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kViewportFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    FetchFromContext(ctx, base, rec::kContextListSlot, kViewportReturns[0], kViewportReturns[1]);
    ctx.r29 = Low(ctx.r3);
    const uint32_t list = Low(ctx.r29);
    game_core::Call(ctx, base, &sub_8258C9D0, kViewportOpenReturn);

    bool complete = true;
    ctx.r28 = cl::ReserveSlots(ctx, base, list, 1, kViewportSlotReturns[0]);
    const uint32_t header = Low(ctx.r28);
    if (header != 0) StoreHeader(base, header);
    complete = complete && header != 0;

    ctx.r11 = cl::ReserveSlots(ctx, base, list, 1, kViewportSlotReturns[1]);
    if (Low(ctx.r11) != 0) StoreCommand(base, Low(ctx.r11), rec::kViewportCommand, 1, 0);
    complete = complete && Low(ctx.r11) != 0;

    ctx.r11 = cl::ReserveSlots(ctx, base, list, 1, kViewportSlotReturns[2]);
    if (Low(ctx.r11) != 0) {
        const uint32_t slot = Low(ctx.r11);
        const uint32_t pass = Low(ctx.r31);
        ctx.r10 = PPC_LOAD_U32(pass + cp::kViewportX);
        PPC_STORE_U16(slot + rec::kViewportX, static_cast<uint16_t>(ctx.r10));
        ctx.r10 = PPC_LOAD_U32(pass + cp::kViewportY);
        PPC_STORE_U16(slot + rec::kViewportY, static_cast<uint16_t>(ctx.r10));
        ctx.r10 = PPC_LOAD_U32(pass + cp::kViewportWidth);
        PPC_STORE_U16(slot + rec::kViewportWidth, static_cast<uint16_t>(ctx.r10));
        ctx.r10 = PPC_LOAD_U32(pass + cp::kViewportHeight);
        PPC_STORE_U16(slot + rec::kViewportHeight, static_cast<uint16_t>(ctx.r10));
        ppc_ops::EnterScalar(ctx);
        ctx.f0 = ppc_ops::Lfs(base, rec::kNearDepthWord);
        ppc_ops::Stfs(base, slot + rec::kViewportMinDepth, ctx.f0);
        ctx.f13 = ppc_ops::Lfs(base, rec::kFarDepthWord);
        ppc_ops::Stfs(base, slot + rec::kViewportMaxDepth, ctx.f13);
    }
    complete = complete && Low(ctx.r11) != 0;

    ctx.r11 = cl::ReserveSlots(ctx, base, list, 1, kViewportSlotReturns[3]);
    if (Low(ctx.r11) != 0) StoreCommand(base, Low(ctx.r11), rec::kEndCommand, 0, 0);
    complete = complete && Low(ctx.r11) != 0;

    chunk_close_inline::CloseChunk(ctx, base, list);
    SubmitUnit(ctx, base, kViewportReturns, header, Low(ctx.r30), complete);
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 28, 16);
}

// RecordClear (0x8209FA38): r4 = layer, r5 = clear flags, r6 = ARGB colour,
// r7 = depth as an unsigned integer; r3 is not read. One unit: header,
// {26, 1, 0}, the 280-byte clear block (no rectangles, the flags, colour,
// depth rounded once to single, stencil 0), end.
//
// qel-fix: as in CameraPass::RecordViewport, a refused slot's words are
// dropped instead of landing at guest page 0, and an incomplete unit is not
// submitted (the queue is still fetched). Scalar code from its first float
// instruction, the depth's conversion.
PPC_FUNC_IMPL(__imp__sub_8209FA38) {
    game_core::SaveGprs(ctx, base, 26, 16);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kClearFrame);
    ctx.r31 = Low(ctx.r4);
    ctx.r30 = Low(ctx.r5);
    ctx.r29 = Low(ctx.r6);
    ctx.r28 = Low(ctx.r7);
    FetchFromContext(ctx, base, rec::kContextListSlot, kClearReturns[0], kClearReturns[1]);
    ctx.r27 = Low(ctx.r3);
    const uint32_t list = Low(ctx.r27);
    game_core::Call(ctx, base, &sub_8258C9D0, kClearOpenReturn);

    bool complete = true;
    const uint32_t header = cl::ReserveSlots(ctx, base, list, 1, kClearHeaderReturn);
    ctx.r26 = header;
    if (header != 0) StoreHeader(base, header);
    complete = complete && header != 0;

    ctx.r11 = cl::ReserveSlots(ctx, base, list, 1, kClearCommandReturn);
    if (Low(ctx.r11) != 0) StoreCommand(base, Low(ctx.r11), rec::kClearCommand, 1, 0);
    complete = complete && Low(ctx.r11) != 0;

    ctx.r11 = cl::ReserveBytes(ctx, base, list, rec::kClearBlockBytes, false, kClearBlockReturn);
    if (Low(ctx.r11) != 0) {
        const uint32_t block = Low(ctx.r11);
        PPC_STORE_U32(block + rec::kClearRectCount, 0);
        PPC_STORE_U32(block + rec::kClearRectList, 0);
        PPC_STORE_U32(block + rec::kClearFlags, Low(ctx.r30));
        PPC_STORE_U32(block + rec::kClearColour, Low(ctx.r29));
        ppc_ops::EnterScalar(ctx);
        ctx.f0 = ppc_ops::UnsignedWordToSingleThrough(base, Low(ctx.r1) + kDepthScratch, ctx.r28);
        ppc_ops::Stfs(base, block + rec::kClearDepthValue, ctx.f0);
        PPC_STORE_U32(block + rec::kClearStencil, 0);
    }
    complete = complete && Low(ctx.r11) != 0;

    ctx.r11 = cl::ReserveSlots(ctx, base, list, 1, kClearEndReturn);
    if (Low(ctx.r11) != 0) StoreCommand(base, Low(ctx.r11), rec::kEndCommand, 0, 0);
    complete = complete && Low(ctx.r11) != 0;

    chunk_close_inline::CloseChunk(ctx, base, list);
    SubmitUnit(ctx, base, kClearReturns, header, Low(ctx.r31), complete);
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 26, 16);
}

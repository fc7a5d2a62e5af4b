// Translated function: LightBillboards::Draw, one chunk of the current command
// list per light list: the node, the material's states, shaders, constants
// and texture, the vertex declaration and the inline draw of the quads, the
// restoring states and the end slot; the chunk goes to the view's bucket only
// when a quad was drawn.
#include "command_list/checked_slots.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/light_billboards.h"

namespace lb = light_billboards;

using command_list::ReserveSlots;
using game_core::Call;
using game_core::CallSlot;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 128;

// r29..r31 under the caller's r1.
void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 28); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 28); }

// The render queue: slot 8 of the render owner.
void Queue(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = PPC_LOAD_U32(lb::kRenderOwner);
    CallSlot(ctx, base, Low(ctx.r11), lb::kOwnerQueueSlot, return_address);
}

}  // namespace

// LightBillboards::Draw (0x8209CC38): r3 = view, r4 = material.
PPC_FUNC_IMPL(__imp__sub_8209CC38) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    Queue(ctx, base, 0x8209CC60u);
    CallSlot(ctx, base, Low(ctx.r3), lb::kQueueListSlot, 0x8209CC70u);
    ctx.r29 = Low(ctx.r3);
    Call(ctx, base, &sub_8258C9D0, 0x8209CC7Cu);

    // The chunk's node: kind 5 (InlineLast), link 0.
    ctx.r28 = ReserveSlots(ctx, base, Low(ctx.r29), 1, 0x8209CC88u);
    if (Low(ctx.r28) != 0) {
        ctx.r11 = lb::kInlineLastNode;
        PPC_STORE_U16(Low(ctx.r28) + 2, Low(ctx.r11));
        ctx.r10 = 0;
        PPC_STORE_U32(Low(ctx.r28) + 4, Low(ctx.r10));
    }

    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r29;
    ctx.r5 = ctx.r30;
    Call(ctx, base, &sub_8209C1A0, 0x8209CCA8u);
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r29;
    ctx.r5 = ctx.r30;
    Call(ctx, base, &sub_8209C6E0, 0x8209CCB8u);
    ctx.r30 = Low(ctx.r3);  // the vertices drawn

    // The restoring states: 208 = the zero word's bits, 48 = 1.
    ctx.r3 = ReserveSlots(ctx, base, Low(ctx.r29), 1, 0x8209CCC8u);
    if (Low(ctx.r3) != 0) {
        ctx.r11 = lb::kRenderStatesCommand;
        PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r11));
        ctx.r11 = 2;
        PPC_STORE_U32(Low(ctx.r3) + 4, Low(ctx.r11));
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r3) + 8, Low(ctx.r11));
    }
    ctx.r3 = ReserveSlots(ctx, base, Low(ctx.r29), 1, 0x8209CCE8u);
    if (Low(ctx.r3) != 0) {
        ctx.r11 = 208;
        PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r11));
        ctx.r10 = PPC_LOAD_U32(lb::kZeroWord);
        PPC_STORE_U32(Low(ctx.r3) + 4, Low(ctx.r10));
    }
    ctx.r3 = ReserveSlots(ctx, base, Low(ctx.r29), 1, 0x8209CD00u);
    if (Low(ctx.r3) != 0) {
        ctx.r11 = 48;
        PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r11));
        ctx.r11 = 1;
        PPC_STORE_U32(Low(ctx.r3) + 4, Low(ctx.r11));
    }

    // The end slot.
    ctx.r3 = ReserveSlots(ctx, base, Low(ctx.r29), 1, 0x8209CD18u);
    if (Low(ctx.r3) != 0) {
        ctx.r11 = lb::kEndCommand;
        PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r11));
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r3) + 4, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r3) + 8, Low(ctx.r11));
    }
    ctx.r3 = ctx.r29;
    Call(ctx, base, &sub_8258CA50, 0x8209CD3Cu);

    if (Low(ctx.r30) != 0) {
        Queue(ctx, base, 0x8209CD54u);
        CallSlot(ctx, base, Low(ctx.r3), lb::kQueueBucketsSlot, 0x8209CD64u);
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + lb::kViewBucket);
        ctx.f1 = ppc_ops::Lfs(base, lb::kZeroWord);
        ctx.r4 = ctx.r28;
        CallSlot(ctx, base, Low(ctx.r3), lb::kBucketsAddSlot, 0x8209CD88u);
    }
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// Steps that the pool-A kinds' translations share: the class-table store of
// a constructor or destructor (r31 the object), a constructor's head (list
// node, class table, state and index), the deleting destructor's body (the
// kind's destructor, then the title's operator delete when bit 0 of the
// flags is set), the walk over the loaded models of a kind's six blocks
// with the paint iterator built on it, and the byte compare of node names.
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/scene.h"

namespace pool_a_kind_steps {

// ModelDraw::InitResourceBlock on the block at r31 + offset.
inline void InitBlock(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t site) {
    ctx.r3 = ppc_ops::U32(ctx.r31 + offset);        // addi r3,r31,offset
    ppc_ops::Call(ctx, base, &sub_820D0730, site);  // bl ModelDraw::InitResourceBlock
}

// ModelDraw::ReleaseBlock on the block at r31 + offset.
inline void ReleaseBlock(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t site) {
    ctx.r3 = ppc_ops::U32(ctx.r31 + offset);        // addi r3,r31,offset
    ppc_ops::Call(ctx, base, &sub_820D0758, site);  // bl ModelDraw::ReleaseBlock
}

// lis r11,table@ha; addi r11,r11,table@l; stw r11,0(r31).
inline void StoreClassTable(PPCContext& ctx, uint8_t* base, uint32_t table) {
    ctx.r11 = ppc_ops::Lis(table);
    ctx.r11 = ppc_ops::U32(ctx.r11 + ppc_ops::Low(table));
    PPC_STORE_U32(ppc_ops::U32(ctx.r31), ppc_ops::U32(ctx.r11));
}

// A constructor's head, r3 the object and r4 the kind's list: mr r31,r3;
// bl ListNode::ListNode; the kind's class table; li r10,0; li r9,-1; stw
// r10,16(r31) (free); stw r9,20(r31) (no index yet).
inline void ConstructHead(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t after_node) {
    ctx.r31 = ppc_ops::U32(ctx.r3);
    ppc_ops::Call(ctx, base, &sub_82594050, after_node);  // ListNode::ListNode
    StoreClassTable(ctx, base, table);
    ctx.r10 = 0;
    ctx.r9 = ~0ull;
    PPC_STORE_U32(ppc_ops::U32(ctx.r31) + scene_core::pool_object::kState, ppc_ops::U32(ctx.r10));
    PPC_STORE_U32(ppc_ops::U32(ctx.r31) + scene_core::pool_object::kIndex, ppc_ops::U32(ctx.r9));
}

// (r3 object, r4 flags) -> r3 object: mr r31,r3; mr r30,r4; bl destructor;
// clrlwi. r11,r30,31; beq; mr r3,r31; bl operator delete; mr r3,r31.
inline void DeletingDestructor(PPCContext& ctx, uint8_t* base, PPCFunc* destructor, uint32_t after_destruct,
                               uint32_t after_free) {
    constexpr uint32_t kFrame = 96;
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = ppc_ops::U32(ctx.r3);
    ctx.r30 = ctx.r4;
    ppc_ops::Call(ctx, base, destructor, after_destruct);
    ctx.r11 = ctx.r30 & 1;
    if (ppc_ops::U32(ctx.r11) != 0) {
        ctx.r3 = ctx.r31;
        ppc_ops::Call(ctx, base, &sub_825A9B58, after_free);  // operator delete
    }
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kFrame, 2);
}

// For each of `count` models whose block is loaded (state 3, as its
// completion publishes it), the blocks from r31 + blocks and the models
// from r31 + models: r3 = the model, then `call`. r31 the object, r30 the
// block, r29 the model.
template <typename Call>
inline void ForLoadedModels(PPCContext& ctx, uint8_t* base, uint32_t blocks, uint32_t models, uint32_t count,
                            Call call) {
    ctx.r30 = ppc_ops::U32(ctx.r31 + blocks);  // addi r30,r31,blocks
    ctx.r29 = ppc_ops::U32(ctx.r31 + models);  // addi r29,r31,models
    for (uint32_t k = 0; k < count; ++k) {
        ctx.r11 = guest_publish::ReadPublished(base, ppc_ops::U32(ctx.r30 + scene_core::resource_block::kState));  // lwz r11,20(r30)
        if (ppc_ops::U32(ctx.r11) == scene_core::resource_block::kUsed) {  // cmpwi r11,3; bne next
            ctx.r3 = ctx.r29;                                              // mr r3,r29
            call();
        }
        ctx.r30 = ppc_ops::U32(ctx.r30 + scene_core::resource_block::kSize);  // addi r30,r30,24
        ctx.r29 = ppc_ops::U32(ctx.r29 + scene_core::game_model::kSize);      // addi r29,r29,464
    }
}

// A kind's PaintModels (r3 object, three colour triples by value in r4/r5,
// r6/r7, r8/r9): ModelDraw::PaintEntries with the same triples on every
// loaded model, each call returning to `after_paint`.
inline void PaintLoadedModels(PPCContext& ctx, uint8_t* base, uint32_t blocks, uint32_t models, uint32_t count,
                              uint32_t after_paint) {
    constexpr uint32_t kFrame = 160;
    guest_frames::Open(ctx, base, kFrame, 9);
    ctx.r31 = ppc_ops::U32(ctx.r3);  // mr r31,r3
    ctx.r28 = ctx.r4;                // mr r28,r4
    ctx.r27 = ctx.r5;                // mr r27,r5
    ctx.r26 = ctx.r6;                // mr r26,r6
    ctx.r25 = ctx.r7;                // mr r25,r7
    ctx.r24 = ctx.r8;                // mr r24,r8
    ctx.r23 = ctx.r9;                // mr r23,r9
    ForLoadedModels(ctx, base, blocks, models, count, [&] {
        ctx.r4 = ctx.r28;                                      // mr r4,r28
        ctx.r5 = ctx.r27;                                      // mr r5,r27
        ctx.r6 = ctx.r26;                                      // mr r6,r26
        ctx.r7 = ctx.r25;                                      // mr r7,r25
        ctx.r8 = ctx.r24;                                      // mr r8,r24
        ctx.r9 = ctx.r23;                                      // mr r9,r23
        ppc_ops::Call(ctx, base, &sub_820D0EA8, after_paint);  // bl ModelDraw::PaintEntries
    });
    guest_frames::Close(ctx, base, kFrame, 9);
}

// Whether the zero-terminated strings at a and b are equal (lbz, lbz, cmpw,
// the end at the first zero); the node scans compare a node's name with a
// fixed one.
inline bool SameName(uint8_t* base, uint32_t a, uint32_t b) {
    for (uint32_t i = 0;; ++i) {
        const uint8_t x = PPC_LOAD_U8(ppc_ops::U32(a + i)), y = PPC_LOAD_U8(ppc_ops::U32(b + i));
        if (x != y) return false;
        if (x == 0) return true;
    }
}

}  // namespace pool_a_kind_steps

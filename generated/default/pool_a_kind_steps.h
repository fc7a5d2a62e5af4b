// Steps that the pool-A kinds' translations share: the class-table store of
// a constructor or destructor (r31 the object), a constructor's head (list
// node, class table, state and index), and the deleting destructor's body (the kind's destructor, then the title's operator delete
// when bit 0 of the flags is set).
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/scene.h"

namespace pool_a_kind_steps {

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

}  // namespace pool_a_kind_steps

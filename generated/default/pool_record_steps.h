// The steps every pool record's constructor and destructor shares: the
// record's virtual table word (+0) stored from a table address built in r11,
// and a pool-B record's head linked into its list, unnumbered and free; the
// deleting destructors' free by the flags' bit 0; a pool-B record's claim of
// its pool-A object and the release of it. Integer code only.
#pragma once

#include <cstdint>
#include <string_view>

#include "pool_claims.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "title_word_loads.h"

namespace pool_record_steps {

using namespace ppc_ops;

// lis r11,table@ha; addi r11,r11,table@l; stw r11,0(r31).
inline void StoreTable(PPCContext& ctx, uint8_t* base, uint32_t table) {
    ctx.r11 = Lis(table);
    ctx.r11 = Join(ctx.r11, Low(table));
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));
}

// With r3 and r31 the record and r4 its kind's list: bl ListNode::ListNode;
// li r11,-1; stw r11,20(r31); the table; li r10,0; stw r10,16(r31).
inline void ConstructHead(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t after_link) {
    Call(ctx, base, &sub_82594050, after_link);                          // ListNode::ListNode(r3, r4)
    ctx.r11 = static_cast<uint64_t>(-1);                                 // li r11,-1
    PPC_STORE_U32(U32(ctx.r31 + pool_b_head::kIndex), U32(ctx.r11));     // stw r11,20(r31)
    StoreTable(ctx, base, table);
    ctx.r10 = pool_b_head::kStateFree;                                   // li r10,0
    PPC_STORE_U32(U32(ctx.r31 + pool_b_head::kState), U32(ctx.r10));     // stw r10,16(r31)
}

// A deleting destructor's tail, with r31 the record and r30 the flags:
// clrlwi r11,r30,31 (or clrlwi.) and the branch past the free; mr r3,r31;
// bl free; then mr r3,r31.
inline void FreeIfFlagged(PPCContext& ctx, uint8_t* base, uint32_t after_free) {
    ctx.r11 = U32(ctx.r30) & 1u;                     // clrlwi r11,r30,31
    if (U32(ctx.r11) != 0) {                         // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = ctx.r31;                            // mr r3,r31
        Call(ctx, base, &sub_825A9B58, after_free);  // free
    }
    ctx.r3 = ctx.r31;  // mr r3,r31
}

// A pool-B set-up handler's claim of a kind-`kind` pool-A object and its
// look-up, with r31 the record and r29 pool A: li r4,kind; mr r3,r29; bl
// ScenePools::ClaimA; the claim's test (pool_claims.h); mr r28,r3; mr r5,r28;
// li r4,kind; mr r3,r29; bl ScenePools::GetA; stw r3,object(r31). False for a
// refused claim, with r3 and the record's word for the object 0: the handler
// then closes its frame and returns.
inline bool ClaimAndGetA(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t kind, std::string_view claimer,
                         uint32_t after_claim, uint32_t after_get) {
    ctx.r4 = kind;                                                   // li r4,kind
    ctx.r3 = ctx.r29;                                                // mr r3,r29
    Call(ctx, base, &sub_820C42C8, after_claim);                     // ScenePools::ClaimA
    if (!pool_claims::Claimed(ctx, pool_claims::Pool::kA, kind, claimer)) {
        ctx.r3 = 0;
        PPC_STORE_U32(U32(ctx.r31 + object), U32(ctx.r3));           // +object = 0
        return false;
    }
    ctx.r28 = ctx.r3;                                                // mr r28,r3
    ctx.r5 = ctx.r28;                                                // mr r5,r28
    ctx.r4 = kind;                                                   // li r4,kind
    ctx.r3 = ctx.r29;                                                // mr r3,r29
    Call(ctx, base, &sub_820C4420, after_get);                       // ScenePools::GetA
    PPC_STORE_U32(U32(ctx.r31 + object), U32(ctx.r3));               // stw r3,object(r31)
    return true;
}

// A pool-B record's release handler giving its pool-A object back, with r31
// the record and object the offset of its word for the object: lwz
// r11,object(r31); cmplwi cr6,r11,0 and the branch past the release (a record
// a refused claim left without an object gives none back); then lwz
// r5,20(r11) (the object's index); li r4,kind; lis r11; lwz r3,pool A(r11);
// bl ScenePools::CallA.
inline void ReleaseA(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t kind, uint32_t after_release) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + object));                                 // lwz r11,object(r31)
    if (U32(ctx.r11) == 0) return;                                                 // cmplwi cr6,r11,0; beq cr6
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r11 + pool_b_head::kIndex));                     // lwz r5,20(r11)
    ctx.r4 = kind;                                                                 // li r4,kind
    ctx.r3 = title_word_loads::LoadWord(ctx, base, car_model_k::kPoolAGlobal);     // lis r11; lwz r3,pool A(r11)
    Call(ctx, base, &sub_820C4488, after_release);                                 // ScenePools::CallA
}

}  // namespace pool_record_steps

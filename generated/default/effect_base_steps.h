// The steps every post effect's constructor and destructor shares, with r31
// the effect: the base part (the base table, the descriptor's 36 bytes
// copied to +4 with memcpy, +40 = 1), the base words cleared from r11, and
// the frame copy's request of a shared render texture keyed by the effect's
// size and origin, and the deleting destructors' body. The table stores and
// the free are the pool records' (pool_record_steps.h).
#pragma once

#include <cstdint>

#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"

namespace effect_base_steps {

namespace pe = post_effects;
namespace fx = post_effects::effect;
using namespace ppc_ops;

static_assert(pe::fn::kMemcpy == 0x825A7410u && pe::fn::kRenderTexturesGet == 0x82133190u);
// The table pointer is the record's word +0 (lis r11; addi r11; stw r11,0(r31)).
static_assert(fx::kTable == 0);

// The base part into r31: the base table, memcpy(r31 + 4, r4, 36), +40 = 1.
inline void BuildBase(PPCContext& ctx, uint8_t* base, uint32_t memcpy_site) {
    pool_record_steps::StoreTable(ctx, base, fx::kBaseClassTable);  // lis r11,-32255; addi r11,r11,-30664; stw
    ctx.r5 = pe::descriptor::kSize;                                     // li r5,36
    ctx.r3 = U32(ctx.r31) + fx::kDescriptor;                            // addi r3,r31,4
    Call(ctx, base, &sub_825A7410, memcpy_site);                        // bl memcpy
    ctx.r11 = fx::kFirstRecordValue;                                    // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + fx::kFirstRecord, U32(ctx.r11));       // stw r11,40(r31)
}

// +44, +48, +52, +8056 and +8060 := r11 (0).
inline void ClearBaseWords(PPCContext& ctx, uint8_t* base) {
    PPC_STORE_U32(U32(ctx.r31) + fx::kNoHistory, U32(ctx.r11));         // stw r11,44(r31)
    PPC_STORE_U32(U32(ctx.r31) + fx::kUpdated, U32(ctx.r11));           // stw r11,48(r31)
    PPC_STORE_U32(U32(ctx.r31) + fx::kOff, U32(ctx.r11));               // stw r11,52(r31)
    PPC_STORE_U32(U32(ctx.r31) + fx::kVerticesUsed, U32(ctx.r11));      // stw r11,8056(r31)
    PPC_STORE_U32(U32(ctx.r31) + fx::kBank, U32(ctx.r11));              // stw r11,8060(r31)
}

// field(r31) := RenderTextures::Get(slot, format, width, height, x, y), the
// size and origin the effect's own words (lis r4,hi; ori r4,r4,lo).
inline void RequestFrameCopy(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t format, uint32_t field,
                             uint32_t site) {
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r31) + fx::kY);                       // lwz r8,28(r31)
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r31) + fx::kX);                       // lwz r7,24(r31)
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight);                  // lwz r6,20(r31)
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth);                   // lwz r5,16(r31)
    ctx.r4 = Lis(format & 0xFFFF0000u);                                 // lis r4,hi
    ctx.r4 = U32(ctx.r4) | (format & 0xFFFFu);                          // ori r4,r4,lo
    ctx.r3 = slot;                                                      // li r3,slot
    Call(ctx, base, &sub_82133190, site);                               // bl RenderTextures::Get
    PPC_STORE_U32(U32(ctx.r31) + field, U32(ctx.r3));                   // stw r3,field(r31)
}

// A deleting destructor's body, r3 the object and r4 the flags: mr r31,r3;
// mr r30,r4; bl the class's destructor; the free when bit 0 of the flags is
// set; r3 the object.
inline void DestructThenFree(PPCContext& ctx, uint8_t* base, PPCFunc* destructor, uint32_t destruct_site,
                             uint32_t free_site) {
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                              // mr r30,r4
    Call(ctx, base, destructor, destruct_site);                         // bl Class::~Class
    pool_record_steps::FreeIfFlagged(ctx, base, free_site);             // clrlwi. r11,r30,31; beq; bl free
}

}  // namespace effect_base_steps

// The frame steps of the translated shape functions (qel_recomp.310 to 312):
// the prologue and epilogue with up to four saved general registers, and the
// four lwz/stw pairs the title carries inline for a vector copy.
#pragma once

#include "qel_pch.h"

namespace shape_frames {

// mflr r12; stw r12,-8(r1); std r31,-16(r1) ... (saved of r31 down to r28);
// stwu r1,-size(r1)
inline void Enter(PPCContext& ctx, uint8_t* base, uint32_t size, int saved) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    uint64_t* regs[] = {&ctx.r31, &ctx.r30, &ctx.r29, &ctx.r28};
    for (int i = 0; i < saved; ++i) PPC_STORE_U64(ctx.r1 - 16 - 8 * i, *regs[i]);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - size;
    PPC_STORE_U32(ctx.r1, caller_r1);
}

// addi r1,r1,size; lwz r12,-8(r1); mtlr r12; ld r31,-16(r1) ...
inline void Leave(PPCContext& ctx, uint8_t* base, uint32_t size, int saved) {
    ctx.r1 = ctx.r1 + size;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    uint64_t* regs[] = {&ctx.r31, &ctx.r30, &ctx.r29, &ctx.r28};
    for (int i = 0; i < saved; ++i) *regs[i] = PPC_LOAD_U64(ctx.r1 - 16 - 8 * i);
}

// lwz r11..r8 from `from`, stw them to `to`.
inline void CopyVector(PPCContext& ctx, uint8_t* base, uint64_t to, uint64_t from) {
    ctx.r11 = PPC_LOAD_U32(from + 0);
    ctx.r10 = PPC_LOAD_U32(from + 4);
    ctx.r9 = PPC_LOAD_U32(from + 8);
    ctx.r8 = PPC_LOAD_U32(from + 12);
    PPC_STORE_U32(to + 0, ctx.r11);
    PPC_STORE_U32(to + 4, ctx.r10);
    PPC_STORE_U32(to + 8, ctx.r9);
    PPC_STORE_U32(to + 12, ctx.r8);
}

}  // namespace shape_frames

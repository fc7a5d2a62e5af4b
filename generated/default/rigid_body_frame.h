// The guest frame the rigid body's translated step and impulse functions
// open: LR saved at the caller's r1 - 8, r31 to r28 below it, then f31 and
// f30; the back chain at the new r1. Their temporaries live from r1 + 80 up.
#pragma once

#include "qel_pch.h"

namespace rigid_body_frame {

inline constexpr uint32_t kSavedBytes = 48;  // r28 to r31, f30, f31

inline uint32_t Open(PPCContext& ctx, uint8_t* base, uint32_t size) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_F64(ctx.r1 - 56, ctx.f30);
    PPC_STORE_F64(ctx.r1 - 48, ctx.f31);
    PPC_STORE_U64(ctx.r1 - 40, ctx.r28);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - size;
    PPC_STORE_U32(ctx.r1, caller_r1);
    return caller_r1;
}

inline void Close(PPCContext& ctx, uint8_t* base, uint32_t caller_r1) {
    ctx.r1 = caller_r1;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.f30 = PPC_LOAD_F64(ctx.r1 - 56);
    ctx.f31 = PPC_LOAD_F64(ctx.r1 - 48);
    ctx.r28 = PPC_LOAD_U64(ctx.r1 - 40);
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

}  // namespace rigid_body_frame

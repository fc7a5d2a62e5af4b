// The guest frame the rigid body's translated step and impulse functions
// open: LR saved at the caller's r1 - 8, the general registers a function
// keeps from r31 down below it, then the floating-point ones from f31 down;
// the back chain at the new r1. Their temporaries live from r1 + 80 up, below
// the saves: each function keeps only the registers it uses, so that no
// temporary lands on a saved register (a temporary over a save would hand
// the caller back a register it never wrote).
#pragma once

#include "qel_pch.h"

namespace rigid_body_frame {

// The registers a function keeps: the top `gprs` general registers (r31
// down) and the top `fprs` floating-point registers (f31 down).
struct Saves {
    unsigned gprs;
    unsigned fprs;
};

inline uint32_t Open(PPCContext& ctx, uint8_t* base, uint32_t size, Saves saves) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    for (unsigned i = 0; i < saves.gprs; ++i) PPC_STORE_U64(ctx.r1 - 16 - 8 * i, ctx.gpr(31 - i));
    for (unsigned i = 0; i < saves.fprs; ++i) PPC_STORE_F64(ctx.r1 - 16 - 8 * (saves.gprs + i), ctx.fpr(31 - i));
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - size;
    PPC_STORE_U32(ctx.r1, caller_r1);
    return caller_r1;
}

inline void Close(PPCContext& ctx, uint8_t* base, uint32_t caller_r1, Saves saves) {
    ctx.r1 = caller_r1;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    for (unsigned i = 0; i < saves.fprs; ++i) ctx.fpr(31 - i) = PPC_LOAD_F64(ctx.r1 - 16 - 8 * (saves.gprs + i));
    for (unsigned i = 0; i < saves.gprs; ++i) ctx.gpr(31 - i) = PPC_LOAD_U64(ctx.r1 - 16 - 8 * i);
}

}  // namespace rigid_body_frame

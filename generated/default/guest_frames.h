// The frame steps that translated functions share: the prologue and epilogue
// with saved general registers from r31 down and saved floating-point
// registers from f31 down below them, the four lwz/stw pairs the title carries
// inline for a vector copy, and a call through a virtual slot.
#pragma once

#include <bit>

#include "qel_pch.h"

namespace guest_frames {

// mflr r12; stw r12,-8(r1); std r31,-16(r1) ... for `gprs` registers, stfd
// f31, f30 ... below them for `fprs`; stwu r1,-size(r1).
inline void Open(PPCContext& ctx, uint8_t* base, uint32_t size, unsigned gprs, unsigned fprs = 0) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    for (unsigned k = 0; k < gprs; ++k) PPC_STORE_U64(ctx.r1 - 16 - 8 * k, ctx.gpr(31 - k));
    for (unsigned k = 0; k < fprs; ++k)
        PPC_STORE_U64(ctx.r1 - 16 - 8 * (gprs + k), std::bit_cast<uint64_t>(ctx.fpr(31 - k)));
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - size;
    PPC_STORE_U32(ctx.r1, caller_r1);
}

inline void Close(PPCContext& ctx, uint8_t* base, uint32_t size, unsigned gprs, unsigned fprs = 0) {
    ctx.r1 = ctx.r1 + size;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    for (unsigned k = 0; k < gprs; ++k) ctx.gpr(31 - k) = PPC_LOAD_U64(ctx.r1 - 16 - 8 * k);
    for (unsigned k = 0; k < fprs; ++k)
        ctx.fpr(31 - k) = std::bit_cast<double>(PPC_LOAD_U64(ctx.r1 - 16 - 8 * (gprs + k)));
}

// The four words at `from` to `to` through r11 to r8.
inline void CopyWords(PPCContext& ctx, uint8_t* base, uint64_t to, uint64_t from) {
    ctx.r11 = PPC_LOAD_U32(from + 0);
    ctx.r10 = PPC_LOAD_U32(from + 4);
    ctx.r9 = PPC_LOAD_U32(from + 8);
    ctx.r8 = PPC_LOAD_U32(from + 12);
    PPC_STORE_U32(to + 0, ctx.r11);
    PPC_STORE_U32(to + 4, ctx.r10);
    PPC_STORE_U32(to + 8, ctx.r9);
    PPC_STORE_U32(to + 12, ctx.r8);
}

// The words at r31 + a and r31 + b exchanged.
inline void SwapAt(PPCContext& ctx, uint8_t* base, int a, int b) {
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + a);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + b);
    PPC_STORE_U32(ctx.r31 + a, ctx.r10);
    PPC_STORE_U32(ctx.r31 + b, ctx.r11);
}

// lwz r11,0(r3); lwz r11,4*slot(r11); mtctr r11; bctrl.
inline void CallSlot(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t return_address) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 4 * slot);
    ctx.ctr = ctx.r11;
    ctx.lr = return_address;
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
}

// r3 := the corner (slot 12) of `shape` that slot `slot` (17 start, 18 end)
// names for edge r4: the edge's corner number, then its corner.
inline void EdgeCorner(PPCContext& ctx, uint8_t* base, uint64_t shape, uint32_t slot, uint32_t return_address) {
    ctx.r3 = shape;
    CallSlot(ctx, base, slot, return_address);
    ctx.r4 = ctx.r3;
    ctx.r3 = shape;
    CallSlot(ctx, base, 12, return_address + 16);
}

}  // namespace guest_frames

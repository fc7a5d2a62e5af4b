// What the graphics library's translated resource functions share: the low
// word of a register, the frame of a function that calls (link register kept
// at -8, saved registers below it), and the byte offsets of the argument
// slots past the eighth. Their shifts are ppc_ops::Slw and ppc_ops::Srw.
#pragma once

#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"

namespace resource_frames {

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// divwu: the unsigned quotient of the low words (0 for a zero divisor, the
// processor's undefined result taken as 0).
inline uint64_t Divwu(uint64_t ra, uint64_t rb) {
    const uint32_t d = static_cast<uint32_t>(rb);
    return d == 0 ? 0 : static_cast<uint32_t>(ra) / d;
}

// mullw: the low word of the product (the shared instruction helper).
using ppc_ops::Mullw;

// mflr r12; stw r12,-8(r1); std r<first>..r31 below it; stwu r1,-size(r1).
inline void Enter(PPCContext& ctx, uint8_t* base, uint32_t size, unsigned first_saved = 32) {
    ctx.r12 = Low(ctx.lr);
    const uint32_t caller = Low(ctx.r1);
    PPC_STORE_U32(caller - 8, Low(ctx.r12));
    for (unsigned r = first_saved; r < 32; ++r) PPC_STORE_U64(caller - 8 - 8 * (32 - r), ctx.gpr(r));
    PPC_STORE_U32(caller - size, caller);
    ctx.r1 = caller - size;
}

// addi r1,r1,size; ld r<first>..r31; lwz r12,-8(r1); mtlr r12.
inline void Leave(PPCContext& ctx, uint8_t* base, uint32_t size, unsigned first_saved = 32) {
    ctx.r1 = Low(ctx.r1) + size;
    const uint32_t caller = Low(ctx.r1);
    for (unsigned r = first_saved; r < 32; ++r) ctx.gpr(r) = PPC_LOAD_U64(caller - 8 - 8 * (32 - r));
    ctx.r12 = PPC_LOAD_U32(caller - 8);
    ctx.lr = ctx.r12;
}

// The low words of argument slots nine to thirteen, from the callee's r1
// (before its own frame), and from the caller's r1 once it has a frame.
inline constexpr uint32_t kArg9 = 0x54;
inline constexpr uint32_t kArg10 = 0x5C;
inline constexpr uint32_t kArg11 = 0x64;
inline constexpr uint32_t kArg12 = 0x6C;
inline constexpr uint32_t kArg13 = 0x74;

}  // namespace resource_frames

// The frame of the engine primitives' translated functions: the link register
// kept at -8 of the caller's r1, the non-volatile registers r31 downwards
// below it (8 bytes each), then the back chain; the low word of a register
// and the signed compare.
#pragma once

#include <cstdint>

#include "qel_pch.h"

namespace engine_sync_frames {

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// cmpwi: lt, gt and eq of the signed words, so copied from XER.
inline PPCCRField CompareSigned(const PPCContext& ctx, int32_t a, int32_t b) {
    return PPCCRField{static_cast<uint8_t>(a < b), static_cast<uint8_t>(a > b), static_cast<uint8_t>(a == b),
                      ctx.xer_so};
}

// mflr r12; stw r12,-8(r1); std r31,-16(r1) ...; stwu r1,-size(r1).
inline void Enter(PPCContext& ctx, uint8_t* base, uint32_t size, unsigned saved) {
    ctx.r12 = Low(ctx.lr);
    const uint32_t caller = Low(ctx.r1);
    PPC_STORE_U32(caller - 8, Low(ctx.r12));
    for (unsigned i = 0; i < saved; ++i) PPC_STORE_U64(caller - 16 - 8 * i, ctx.gpr(31 - i));
    PPC_STORE_U32(caller - size, caller);
    ctx.r1 = caller - size;
}

// addi r1,r1,size; lwz r12,-8(r1); mtlr r12; ld r31,-16(r1) ...
inline void Leave(PPCContext& ctx, uint8_t* base, uint32_t size, unsigned saved) {
    ctx.r1 = Low(ctx.r1) + size;
    const uint32_t caller = Low(ctx.r1);
    ctx.r12 = PPC_LOAD_U32(caller - 8);
    ctx.lr = ctx.r12;
    for (unsigned i = 0; i < saved; ++i) ctx.gpr(31 - i) = PPC_LOAD_U64(caller - 16 - 8 * i);
}

// The frame of a function that makes calls and keeps up to two registers.
inline constexpr uint32_t kFrame = 112;
// Where such a function keeps a time-out word it passes by address.
inline constexpr uint32_t kTimeoutSlot = 80;

}  // namespace engine_sync_frames

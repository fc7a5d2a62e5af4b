// The frame of the video output's translated functions: the link register
// kept at -8 of the caller's r1, the non-volatile registers r31 downwards
// below it (8 bytes each), then the back chain.
#pragma once

#include <cstdint>

#include "qel_pch.h"

namespace video_output_frames {

// mflr r12; stw r12,-8(r1); std r31,-16(r1) ...; stwu r1,-size(r1).
inline uint32_t Enter(PPCContext& ctx, uint8_t* base, uint32_t size, unsigned saved) {
    ctx.r12 = static_cast<uint32_t>(ctx.lr);
    const uint32_t caller = static_cast<uint32_t>(ctx.r1);
    PPC_STORE_U32(caller - 8, static_cast<uint32_t>(ctx.r12));
    for (unsigned i = 0; i < saved; ++i) PPC_STORE_U64(caller - 16 - 8 * i, ctx.gpr(31 - i));
    PPC_STORE_U32(caller - size, caller);
    ctx.r1 = caller - size;
    return caller - size;
}

// addi r1,r1,size; lwz r12,-8(r1); mtlr r12; ld r31,-16(r1) ...
inline void Leave(PPCContext& ctx, uint8_t* base, uint32_t size, unsigned saved) {
    ctx.r1 = static_cast<uint32_t>(ctx.r1) + size;
    const uint32_t caller = static_cast<uint32_t>(ctx.r1);
    ctx.r12 = PPC_LOAD_U32(caller - 8);
    ctx.lr = ctx.r12;
    for (unsigned i = 0; i < saved; ++i) ctx.gpr(31 - i) = PPC_LOAD_U64(caller - 16 - 8 * i);
}

}  // namespace video_output_frames

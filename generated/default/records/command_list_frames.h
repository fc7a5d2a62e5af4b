// What the command list's translated functions share: the low word of a
// register, the unsigned compare into a condition field, and the frame of a
// function that keeps its link register in r12 and its caller's on the stack.
#pragma once

#include <cstdint>

#include "qel_pch.h"

namespace command_list_frames {

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// cmplw: lt, gt and eq of the unsigned words, so copied from XER.
inline PPCCRField CompareUnsigned(const PPCContext& ctx, uint32_t a, uint32_t b) {
    return PPCCRField{static_cast<uint8_t>(a < b), static_cast<uint8_t>(a > b), static_cast<uint8_t>(a == b),
                      ctx.xer_so};
}

// The prologue and epilogue: mflr r12; stw r12,-8(r1); stwu r1,-size(r1) and
// addi r1,r1,size; lwz r12,-8(r1); mtlr r12.
inline void Enter(PPCContext& ctx, uint8_t* base, uint32_t size) {
    ctx.r12 = Low(ctx.lr);
    const uint32_t caller = Low(ctx.r1);
    PPC_STORE_U32(caller - 8, Low(ctx.r12));
    PPC_STORE_U32(caller - size, caller);
    ctx.r1 = caller - size;
}
inline void Leave(PPCContext& ctx, uint8_t* base, uint32_t size) {
    ctx.r1 = Low(ctx.r1) + size;
    ctx.r12 = PPC_LOAD_U32(Low(ctx.r1) - 8);
    ctx.lr = ctx.r12;
}

// The frame every one of these functions that makes a call lays down.
inline constexpr uint32_t kFrame = 96;

}  // namespace command_list_frames

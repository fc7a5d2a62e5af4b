// The steps the translated byte-order swaps of the car specification share:
// a run of words reversed in place, each by a byte-reversed load and a plain
// store through r9 under a CTR loop, and a call of a swap at an offset from
// the record in r31; and a run of words cleared under a CTR loop.
#pragma once

#include "qel_pch.h"

namespace word_runs {

// mtctr n; mr r10,first; loop: lwbrx r9,0,r10; stw r9,0(r10); addi r10,r10,4; bdnz loop
inline void ReverseRun(PPCContext& __restrict ctx, uint8_t* base, uint64_t first, uint32_t words) {
    ctx.ctr = words;
    ctx.r10 = static_cast<uint32_t>(first);
    do {
        ctx.r9 = __builtin_bswap32(PPC_LOAD_U32(ctx.r10));
        PPC_STORE_U32(ctx.r10, ctx.r9);
        ctx.r10 = static_cast<uint32_t>(ctx.r10 + 4);
    } while (--ctx.ctr != 0);
}

// li r11,0; addi r10,first; li r9,n; mtctr r9; loop: stw r11,0(r10);
// addi r10,r10,4; bdnz loop.
inline void ZeroRun(PPCContext& __restrict ctx, uint8_t* base, uint64_t first, uint32_t words) {
    ctx.r11 = 0;
    ctx.r10 = static_cast<uint32_t>(first);
    ctx.r9 = words;
    ctx.ctr = ctx.r9;
    do {
        PPC_STORE_U32(ctx.r10, ctx.r11);
        ctx.r10 = static_cast<uint32_t>(ctx.r10 + 4);
    } while (--ctx.ctr != 0);
}

// addi r3,r31,offset; bl callee (returning to `site`).
inline void CallAt(PPCContext& __restrict ctx, uint8_t* base, PPCFunc* callee, uint32_t offset, uint32_t site) {
    ctx.r3 = static_cast<uint32_t>(ctx.r31 + offset);
    ctx.lr = site;
    callee(ctx, base);
}

}  // namespace word_runs

// Translated functions: the car specification's small swap leaves, the
// vector, the matrix and the runs of five, four and three words. Each word is
// reversed by a byte-reversed load and a plain store through a scratch
// register; the constants K30 and K34 are moved as raw words.
#include "qel_pch.h"

#include "word_runs.h"

using word_runs::ReverseRun;

// CarSpec::SwapVector (0x820C9750): r3 = vector; words +0, +4, +8 reversed,
// word +12 = K30's word.
PPC_FUNC_IMPL(__imp__sub_820C9750) {
    ctx.r11 = 0x82000000u;                                  // lis r11,-32256
    ctx.r8 = __builtin_bswap32(PPC_LOAD_U32(ctx.r3 + 0));   // lwbrx r8,0,r3
    ctx.r10 = static_cast<uint32_t>(ctx.r3 + 4);            // addi r10,r3,4
    ctx.r9 = __builtin_bswap32(PPC_LOAD_U32(ctx.r10));      // lwbrx r9,0,r10
    ctx.r7 = static_cast<uint32_t>(ctx.r3 + 8);             // addi r7,r3,8
    ctx.r6 = __builtin_bswap32(PPC_LOAD_U32(ctx.r7));       // lwbrx r6,0,r7
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 0x0A30);               // lwz r11,2608(r11)
    PPC_STORE_U32(ctx.r3 + 0, ctx.r8);
    PPC_STORE_U32(ctx.r3 + 4, ctx.r9);
    PPC_STORE_U32(ctx.r3 + 8, ctx.r6);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r11);
}

// CarSpec::SwapMatrix (0x820C9F10): r3 = matrix; 16 words.
PPC_FUNC_IMPL(__imp__sub_820C9F10) { ReverseRun(ctx, base, ctx.r3, 16); }

// CarSpec::Swap5 (0x820CA480): r3 = the first of 5 words.
PPC_FUNC_IMPL(__imp__sub_820CA480) { ReverseRun(ctx, base, ctx.r3, 5); }

// CarSpec::Swap3 (0x820CA550): r3 = the first of 3 words, unrolled.
PPC_FUNC_IMPL(__imp__sub_820CA550) {
    ctx.r11 = __builtin_bswap32(PPC_LOAD_U32(ctx.r3 + 0));
    PPC_STORE_U32(ctx.r3 + 0, ctx.r11);
    ctx.r10 = static_cast<uint32_t>(ctx.r3 + 4);
    ctx.r11 = __builtin_bswap32(PPC_LOAD_U32(ctx.r10));
    PPC_STORE_U32(ctx.r3 + 4, ctx.r11);
    ctx.r10 = static_cast<uint32_t>(ctx.r3 + 8);
    ctx.r11 = __builtin_bswap32(PPC_LOAD_U32(ctx.r10));
    PPC_STORE_U32(ctx.r3 + 8, ctx.r11);
}

// CarSpec::Swap4 (0x820CB3B0): r3 = block 2 + 300; 4 words.
PPC_FUNC_IMPL(__imp__sub_820CB3B0) { ReverseRun(ctx, base, ctx.r3, 4); }

// EngineStage::Swap (0x820CAAB0): r3 = stage; words +8 to +199.
PPC_FUNC_IMPL(__imp__sub_820CAAB0) { ReverseRun(ctx, base, ctx.r3 + 8, 48); }

// Tire::Swap (0x820CAD78): r3 = tire; words +8 to +91.
PPC_FUNC_IMPL(__imp__sub_820CAD78) { ReverseRun(ctx, base, ctx.r3 + 8, 21); }

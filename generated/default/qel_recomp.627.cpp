// Translated functions: the car specification's block 2 (record +640 to
// +979) and its inner runs at block 2 + 8 (with K34's nine words) and + 132.
#include "qel_pch.h"

#include "guest_frames.h"
#include "word_runs.h"

PPC_FUNC(sub_820CA480);  // CarSpec::Swap5
PPC_FUNC(sub_820CB3B0);  // CarSpec::Swap4

using word_runs::ReverseRun;
using word_runs::CallAt;

// CarSpec::SwapBlock2At8 (0x820CAFF0): r3 = block 2 + 8; 5 words, nine
// stores of K34's word at +20 to +52, the word at +56.
PPC_FUNC_IMPL(__imp__sub_820CAFF0) {
    ReverseRun(ctx, base, ctx.r3, 5);
    ctx.r11 = 0x82000000u;                     // lis r11,-32256
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 0x0A34);  // lwz r11,2612(r11)
    for (uint32_t offset = 20; offset <= 52; offset += 4) PPC_STORE_U32(ctx.r3 + offset, ctx.r11);
    ctx.r10 = static_cast<uint32_t>(ctx.r3 + 56);
    ctx.r9 = __builtin_bswap32(PPC_LOAD_U32(ctx.r10));
    PPC_STORE_U32(ctx.r3 + 56, ctx.r9);
}

// CarSpec::SwapBlock2At132 (0x820CB0C0): r3 = block 2 + 132; 10 words,
// Swap5 at +40, +60 and +80, then its own words +100 to +167. Frame 96
// bytes, r31 kept.
PPC_FUNC_IMPL(__imp__sub_820CB0C0) {
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ReverseRun(ctx, base, ctx.r31, 10);
    CallAt(ctx, base, sub_820CA480, 40, 0x820CB104);
    CallAt(ctx, base, sub_820CA480, 60, 0x820CB10C);
    CallAt(ctx, base, sub_820CA480, 80, 0x820CB114);
    ReverseRun(ctx, base, ctx.r31 + 100, 17);
    guest_frames::Close(ctx, base, 96, 1);
}

// CarSpec::SwapBlock2 (0x820CBE70): r3 = record + 640; the run at +8, its
// own 14 words at +72, the run at +132 and the four at +300. Frame 96
// bytes, r31 kept.
PPC_FUNC_IMPL(__imp__sub_820CBE70) {
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    CallAt(ctx, base, sub_820CAFF0, 8, 0x820CBE8C);
    ReverseRun(ctx, base, ctx.r31 + 72, 14);
    CallAt(ctx, base, sub_820CB0C0, 132, 0x820CBECC);
    CallAt(ctx, base, sub_820CB3B0, 300, 0x820CBED4);
    guest_frames::Close(ctx, base, 96, 1);
}

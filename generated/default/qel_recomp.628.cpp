// Translated functions: the paint block's swap with its colour rule, the
// whole car specification's swap and the table's loop over its records.
#include "qel_pch.h"

#include "guest_frames.h"

PPC_FUNC(sub_820CA5D0);  // CarSpec::SwapBlock1
PPC_FUNC(sub_820CBE70);  // CarSpec::SwapBlock2
PPC_FUNC(sub_820CAAB0);  // EngineStage::Swap
PPC_FUNC(sub_820CAD78);  // Tire::Swap
PPC_FUNC(sub_820CB588);  // Wheel::Swap

// Paint::Swap (0x820CB458): r3 = paint block (record + 8108). For each of
// the 13 paints at +8 + 20p: the five colours' hue halves exchanged, then by
// colour 0's hue (the kind): 0 sets colour 3 to hue 0, saturation 0, value
// 25; 1 sets colour 3's hue to colour 1's, its saturation to colour 1's
// times 314,580 shifted right 19, its value to 204. Then the word +268.
PPC_FUNC_IMPL(__imp__sub_820CB458) {
    ctx.r11 = static_cast<uint32_t>(ctx.r3 + 8);  // addi r11,r3,8
    ctx.ctr = 13;
    do {
        for (uint32_t c = 0; c < 20; c += 4) {  // lhbrx r10,r11,c; sth r10,c(r11)
            ctx.r10 = __builtin_bswap16(PPC_LOAD_U16(ctx.r11 + c));
            PPC_STORE_U16(ctx.r11 + c, ctx.r10);
        }
        ctx.r10 = PPC_LOAD_U16(ctx.r11 + 0);  // lhz r10,0(r11)
        if (static_cast<uint32_t>(ctx.r10) == 0) {
            ctx.r9 = 0;
            PPC_STORE_U16(ctx.r11 + 12, ctx.r9);
            PPC_STORE_U8(ctx.r11 + 14, ctx.r9);
            ctx.r9 = 25;
            PPC_STORE_U8(ctx.r11 + 15, ctx.r9);
        } else if (static_cast<uint32_t>(ctx.r10) == 1) {
            ctx.r9 = PPC_LOAD_U16(ctx.r11 + 4);  // lhz r9,4(r11)
            ctx.r8 = 0x40000u;                   // lis r8,4
            PPC_STORE_U16(ctx.r11 + 12, ctx.r9);
            ctx.r8 = ctx.r8 | 0xCCD4u;           // ori r8,r8,52436: 314,580
            ctx.r9 = PPC_LOAD_U8(ctx.r11 + 6);   // lbz r9,6(r11)
            ctx.r9 = static_cast<uint32_t>(static_cast<uint32_t>(ctx.r9) * static_cast<uint32_t>(ctx.r8));  // mullw
            ctx.r9 = static_cast<uint32_t>(ctx.r9) >> 19;  // srwi r9,r9,19
            PPC_STORE_U8(ctx.r11 + 14, ctx.r9);
            ctx.r9 = 204;
            PPC_STORE_U8(ctx.r11 + 15, ctx.r9);
        }
        ctx.r11 = static_cast<uint32_t>(ctx.r11 + 20);
    } while (--ctx.ctr != 0);
    ctx.r10 = static_cast<uint32_t>(ctx.r3 + 268);
    ctx.r9 = __builtin_bswap32(PPC_LOAD_U32(ctx.r10));  // lwbrx r9,0,r10
    PPC_STORE_U32(ctx.r3 + 268, ctx.r9);
}

// CarSpec::Swap (0x820CC168): r3 = record; block 1, block 2, the sixteen
// engine stages, then tire k of set 0 and of set 1 for k = 0 to 20, the
// paint block and the model's wheel. r3 is left as Wheel::Swap leaves it.
// Frame 112 bytes, r31 (the record), r30 (the stage or tire) and r29 (the
// count) kept.
PPC_FUNC_IMPL(__imp__sub_820CC168) {
    guest_frames::Open(ctx, base, 112, 3);
    ctx.r31 = ctx.r3;
    ctx.lr = 0x820CC180;
    sub_820CA5D0(ctx, base);
    ctx.r3 = static_cast<uint32_t>(ctx.r31 + 640);
    ctx.lr = 0x820CC188;
    sub_820CBE70(ctx, base);
    ctx.r30 = static_cast<uint32_t>(ctx.r31 + 980);
    for (ctx.r29 = 0; ctx.r29 < 16; ctx.r29 = ctx.r29 + 1) {
        ctx.r3 = ctx.r30;
        ctx.lr = 0x820CC198;
        sub_820CAAB0(ctx, base);
        ctx.r30 = static_cast<uint32_t>(ctx.r30 + 204);
    }
    ctx.r30 = static_cast<uint32_t>(ctx.r31 + 4244);  // tire k of set 0; set 1 lies 1,932 further
    for (ctx.r29 = 0; ctx.r29 < 21; ctx.r29 = ctx.r29 + 1) {
        ctx.r3 = ctx.r30;
        ctx.lr = 0x820CC1B4;
        sub_820CAD78(ctx, base);
        ctx.r3 = static_cast<uint32_t>(ctx.r30 + 1932);
        ctx.lr = 0x820CC1BC;
        sub_820CAD78(ctx, base);
        ctx.r30 = static_cast<uint32_t>(ctx.r30 + 92);
    }
    ctx.r3 = static_cast<uint32_t>(ctx.r31 + 8108);
    ctx.lr = 0x820CC1D0;
    sub_820CB458(ctx, base);
    ctx.r3 = static_cast<uint32_t>(ctx.r31 + 8380);
    ctx.lr = 0x820CC1D8;
    sub_820CB588(ctx, base);
    guest_frames::Close(ctx, base, 112, 3);
}

// Params::SwapCarSpecs (0x820CC1F0): CarSpec::Swap on record i of table 72
// while i is below the signed count Params+56, the Params word at
// 0x826C2E48 and the count loaded again for every record. r3 is left as the
// last CarSpec::Swap leaves it, or as it came when the count is 0 or
// negative. Frame 96 bytes, r31 (i) kept.
PPC_FUNC_IMPL(__imp__sub_820CC1F0) {
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = 0;
    for (;;) {
        ctx.r11 = 0x826C0000u;                     // lis r11,-32148
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + 0x2E48);  // lwz r11,11848(r11)
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + 56);      // lwz r10,56(r11)
        if (static_cast<int32_t>(static_cast<uint32_t>(ctx.r31)) >= static_cast<int32_t>(static_cast<uint32_t>(ctx.r10)))
            break;  // cmpw cr6,r31,r10; bge cr6
        ctx.r9 = static_cast<uint32_t>(ctx.r31) * 8432u;  // mulli r9,r31,8432
        ctx.r3 = PPC_LOAD_U32(ctx.r11 + 12);              // lwz r3,12(r11)
        ctx.r3 = static_cast<uint32_t>(ctx.r3 + ctx.r9);  // add r3,r3,r9
        ctx.lr = 0x820CC22C;
        sub_820CC168(ctx, base);
        ctx.r31 = static_cast<uint32_t>(ctx.r31 + 1);
    }
    guest_frames::Close(ctx, base, 96, 1);
}

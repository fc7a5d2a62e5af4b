// Translated function: Device::CreateSurface (sub_822A5E28), an EDRAM
// surface header: its surface, tile, hierarchical-depth, size, format and
// EDRAM-size words, and (without parameters) a range of EDRAM tiles from
// Edram::Alloc and the hierarchical-depth area when it is free.
#include "qel_pch.h"

#include "ppc_int_ops.h"
#include "records/resource_frames.h"

using namespace ppc_ops;
using resource_frames::Divwu;
using resource_frames::Enter;
using resource_frames::Leave;
using resource_frames::Low;
using resource_frames::Mullw;

namespace {

constexpr uint32_t kFormatTable = 0x82013468u;
constexpr uint32_t kHierarchicalDepthTaken = 0x829537C4u;

// addi r0,value,multiple-1; divwu r0,r0,multiple; mullw r0,r0,multiple.
uint64_t RoundUp(uint64_t value, uint64_t multiple) {
    uint64_t r0 = Low(value + multiple - 1);
    r0 = Divwu(r0, multiple);
    return Mullw(r0, multiple);
}

}  // namespace

// Device::CreateSurface (0x822A5E28): r3 = width, r4 = height, r5 = format,
// r6 = multisample kind, r7 = surface parameters (base tile, hierarchical-
// depth base, exponent bias) or 0. r3 = the surface, 0 when the header or
// the EDRAM range could not be had.
PPC_FUNC_IMPL(__imp__sub_822A5E28) {
    constexpr uint32_t kFrame = 0x100;
    constexpr uint32_t kStart = 0x60;                // the first tile Edram::Alloc gives
    Enter(ctx, base, kFrame, 16);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r27 = ctx.r7;
    ctx.r3 = 48;
    ctx.r4 = 0x64800000u;
    ctx.lr = 0x822A5E5C;
    sub_822976F8(ctx, base);                        // XMemAlloc
    ctx.r26 = ctx.r3;
    if (Low(ctx.r26) == 0) {
        Leave(ctx, base, kFrame, 16);
        return;
    }
    ctx.r11 = 4;
    PPC_STORE_U32(Low(ctx.r26) + 0, Low(ctx.r11));
    ctx.r11 = 1;
    PPC_STORE_U32(Low(ctx.r26) + 4, Low(ctx.r11));
    ctx.r11 = 0xFFFF0000u;
    PPC_STORE_U32(Low(ctx.r26) + 20, Low(ctx.r11));
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = ctx.r29;
    ctx.r6 = ctx.r28;
    ctx.lr = 0x822A5E8C;
    sub_8209AD68(ctx, base);                        // Surface::EdramTiles
    ctx.r25 = ctx.r3;

    ctx.r11 = Low(ctx.r29) & 0x3E;
    ctx.r24 = Low(ctx.r11) == 0x16 ? 1 : 0;         // a depth format
    ctx.r11 = PPC_LOAD_U32(kHierarchicalDepthTaken);
    ctx.r23 = Low(ctx.r11) == 0 ? 1 : 0;            // the area is free
    if (Low(ctx.r27) != 0) {
        ctx.r22 = PPC_LOAD_U32(Low(ctx.r27) + 0);   // base tile
        ctx.r21 = PPC_LOAD_U32(Low(ctx.r27) + 4);   // hierarchical-depth base
        ctx.r20 = PPC_LOAD_U32(Low(ctx.r27) + 8);   // exponent bias
        ctx.r19 = 1;
    } else {
        ctx.r22 = 0;
        ctx.r21 = 0;
        ctx.r20 = 0;
        ctx.r19 = Low(ctx.r24) & Low(ctx.r23);
    }
    ctx.r18 = Rlwinm(ctx.r29, 0, 26, 31);           // the GPU format
    if (Low(ctx.r18) == 54) ctx.r18 = 7;
    ctx.r11 = Rlwinm(ctx.r18, 1, 0, 30);
    ctx.r11 = Low(ctx.r11) + kFormatTable;
    ctx.r17 = PPC_LOAD_U8(Low(ctx.r11) + 0);        // the format's entry
    ctx.r16 = Rlwinm(ctx.r17, 0, 28, 31);           // colour code
    if (Low(ctx.r16) == 0) {
        ctx.r11 = Low(ctx.r29) & 0x3FE00;
        ctx.r16 = Low(ctx.r11) == 0x7E00 ? 1 : 0;
    }

    // Surface info: the width to 80 or 40, the kind, the width to 32 or 16.
    ctx.r10 = 80;
    ctx.r9 = 32;
    if (Low(ctx.r28) >= 2) {
        ctx.r10 = 40;
        ctx.r9 = 16;
    }
    ctx.r10 = RoundUp(ctx.r31, ctx.r10);
    ctx.r9 = RoundUp(ctx.r31, ctx.r9);
    ctx.r11 = Rlwinm(ctx.r10, 0, 18, 31);
    ctx.r11 = Rlwimi(ctx.r11, ctx.r28, 16, 14, 15);
    ctx.r11 = Rlwimi(ctx.r11, ctx.r9, 18, 0, 13);
    PPC_STORE_U32(Low(ctx.r26) + 24, Low(ctx.r11));

    // Tile info and the hierarchical-depth word.
    ctx.r11 = Rlwinm(ctx.r22, 0, 20, 31);
    ctx.r10 = 0;
    if (Low(ctx.r24) != 0) {
        ctx.r11 = Rlwimi(ctx.r11, ctx.r17, 16, 15, 15);
        if (Low(ctx.r19) != 0) {
            ctx.r10 = 1;
            if (Low(ctx.r18) != 22) ctx.r10 = 0x11;
            ctx.r9 = Rlwinm(ctx.r21, 17, 0, 14);
            ctx.r10 = Low(ctx.r10 | ctx.r9);
        }
    } else {
        ctx.r11 = Rlwimi(ctx.r11, ctx.r16, 16, 12, 15);
        ctx.r11 = Rlwimi(ctx.r11, ctx.r20, 20, 6, 11);
    }
    PPC_STORE_U32(Low(ctx.r26) + 28, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r26) + 32, Low(ctx.r10));

    // Size, format, EDRAM size.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r26) + 36);
    ctx.r10 = Low(ctx.r30) - 1;
    ctx.r11 = Rlwimi(ctx.r11, ctx.r10, 3, 14, 28);
    ctx.r10 = Low(ctx.r31) - 1;
    ctx.r11 = Rlwimi(ctx.r11, ctx.r10, 18, 0, 13);
    PPC_STORE_U32(Low(ctx.r26) + 36, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r26) + 40, Low(ctx.r29));
    ctx.r11 = Mullw(ctx.r25, 5120);
    PPC_STORE_U32(Low(ctx.r26) + 44, Low(ctx.r11));
    ctx.r11 = 0x00100004u;
    PPC_STORE_U32(Low(ctx.r26) + 0, Low(ctx.r11));

    if (Low(ctx.r27) == 0) {
        ctx.r3 = ctx.r25;
        ctx.r4 = Low(ctx.r1) + kStart;
        ctx.lr = 0x822A5FA0;
        sub_822B5EF8(ctx, base);                    // Edram::Alloc
        if (Low(ctx.r3) == 0) {
            ctx.r3 = ctx.r26;
            ctx.r4 = 0x24800000u;
            ctx.lr = 0x822A5FB0;
            sub_82297790(ctx, base);                // XMemFree
            ctx.r3 = 0;
            Leave(ctx, base, kFrame, 16);
            return;
        }
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kStart);
        ctx.r10 = Low(ctx.r11 + ctx.r25);
        if (Low(ctx.r10) > 2048) {
            ctx.r3 = ctx.r11;
            ctx.r4 = ctx.r25;
            ctx.lr = 0x822A5FC8;
            sub_822B5EA8(ctx, base);                // Edram::Free
            ctx.r3 = ctx.r26;
            ctx.r4 = 0x24800000u;
            ctx.lr = 0x822A5FD4;
            sub_82297790(ctx, base);
            ctx.r3 = 0;
            Leave(ctx, base, kFrame, 16);
            return;
        }
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r26) + 0);
        ctx.r10 = Low(ctx.r10) | 0x80000000u;
        PPC_STORE_U32(Low(ctx.r26) + 0, Low(ctx.r10));
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r26) + 28);
        ctx.r10 = Rlwimi(ctx.r10, ctx.r11, 0, 20, 31);
        PPC_STORE_U32(Low(ctx.r26) + 28, Low(ctx.r10));
        if ((Low(ctx.r24) & Low(ctx.r23)) != 0) {
            ctx.r10 = 1;
            PPC_STORE_U32(kHierarchicalDepthTaken, Low(ctx.r10));
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r26) + 32);
            ctx.r10 = Rlwinm(ctx.r10, 0, 15, 31);
            PPC_STORE_U32(Low(ctx.r26) + 32, Low(ctx.r10));
        }
    }
    ctx.r3 = ctx.r26;
    Leave(ctx, base, kFrame, 16);
}

// Translated functions: the graphics library's resource type, the block
// sizes of the GPU formats, a texture's base size and format word, a
// surface's EDRAM tiles, one level's aligned extents and byte size, and the
// level count of a new texture (sub_822A6180, sub_822A4410, sub_822A4348,
// sub_822A44A8, sub_8209AD68, sub_822A45B8, sub_822A4530).
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/resource_frames.h"

using namespace ppc_ops;
using resource_frames::Divwu;
using resource_frames::Enter;
using resource_frames::Leave;
using resource_frames::Low;
using resource_frames::Mullw;

// Resource::GetType (0x822A6180): r3 = header. The kind, or for a texture
// its dimension's type, for a level of a volume texture 16.
PPC_FUNC_IMPL(__imp__sub_822A6180) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + 0);
    ctx.r10 = Rlwinm(ctx.r11, 0, 28, 31);
    if (Low(ctx.r10) == 4) {
        ctx.r9 = Rlwinm(ctx.r11, 0, 1, 1);
        if (Low(ctx.r9) == 0) {
            ctx.r3 = 4;
            return;
        }
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r3) + 24);
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r9) + 48);
        ctx.r9 = Rlwinm(ctx.r9, 23, 30, 31);
        ctx.r3 = 4;
        if (Low(ctx.r9) != 2) return;
        ctx.r3 = 16;
        return;
    }
    if (Low(ctx.r10) != 3) {
        ctx.r3 = ctx.r10;
        return;
    }
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r3) + 48);
    ctx.r9 = Rlwinm(ctx.r9, 23, 30, 31);
    if (Low(ctx.r9) == 0) {
        ctx.r3 = 20;
        return;
    }
    if (Low(ctx.r9) == 2) {
        ctx.r3 = 17;
        return;
    }
    if (Low(ctx.r9) == 3) {
        ctx.r3 = 18;
        return;
    }
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r3) + 32);
    ctx.r8 = Rlwinm(ctx.r8, 22, 31, 31);
    ctx.r3 = Low(ctx.r8) != 0 ? 19 : 3;
}

// GpuFormat::BlockSize (0x822A4410): r3 = format, r4 and r5 = where the
// block's width and height go. r3 is kept.
PPC_FUNC_IMPL(__imp__sub_822A4410) {
    ctx.r11 = 1;
    ctx.r10 = 1;
    const uint32_t format = Low(ctx.r3);
    if (format == 18 || format == 19 || format == 20 || format == 49 || (format >= 51 && format <= 53) ||
        (format >= 58 && format <= 61)) {
        ctx.r11 = 4;
        ctx.r10 = 4;
    } else if (format == 11 || format == 12 || format == 40) {
        ctx.r11 = 2;
    } else if (format == 39 || format == 44) {
        ctx.r11 = 4;
    }
    PPC_STORE_U32(Low(ctx.r4), Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r5), Low(ctx.r10));
}

// Texture::BaseSize (0x822A4348): r3 = texture, r4, r5, r6 = where the base
// width, height and depth go (border included).
PPC_FUNC_IMPL(__imp__sub_822A4348) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + 40);
    ctx.r11 = Rlwinm(ctx.r11, 2, 30, 30);  // 2 with a border
    ctx.r10 = Low(ctx.r11) + 1;
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r3) + 36);
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r3) + 48);
    ctx.r8 = Rlwinm(ctx.r8, 23, 30, 31);
    if (Low(ctx.r8) == 0) {
        ctx.r7 = Rlwinm(ctx.r9, 0, 8, 31);
        ctx.r7 = Low(ctx.r7) + Low(ctx.r10);
        PPC_STORE_U32(Low(ctx.r4), Low(ctx.r7));
        ctx.r7 = 1;
        PPC_STORE_U32(Low(ctx.r5), Low(ctx.r7));
        PPC_STORE_U32(Low(ctx.r6), Low(ctx.r7));
        return;
    }
    if (Low(ctx.r8) == 2) {
        ctx.r7 = Rlwinm(ctx.r9, 0, 21, 31);
        ctx.r7 = Low(ctx.r7) + Low(ctx.r10);
        PPC_STORE_U32(Low(ctx.r4), Low(ctx.r7));
        ctx.r7 = Rlwinm(ctx.r9, 21, 21, 31);
        ctx.r7 = Low(ctx.r7) + Low(ctx.r10);
        PPC_STORE_U32(Low(ctx.r5), Low(ctx.r7));
        ctx.r7 = Rlwinm(ctx.r9, 10, 22, 31);
        ctx.r7 = Low(ctx.r7) + Low(ctx.r10);
        PPC_STORE_U32(Low(ctx.r6), Low(ctx.r7));
        return;
    }
    ctx.r7 = Rlwinm(ctx.r9, 0, 19, 31);
    ctx.r7 = Low(ctx.r7) + Low(ctx.r10);
    PPC_STORE_U32(Low(ctx.r4), Low(ctx.r7));
    ctx.r7 = Rlwinm(ctx.r9, 19, 19, 31);
    ctx.r7 = Low(ctx.r7) + Low(ctx.r10);
    PPC_STORE_U32(Low(ctx.r5), Low(ctx.r7));
    ctx.r7 = 1;
    PPC_STORE_U32(Low(ctx.r6), Low(ctx.r7));
}

// Texture::Format (0x822A44A8): r3 = texture. The creation format word
// rebuilt from the fetch constant.
PPC_FUNC_IMPL(__imp__sub_822A44A8) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + 32);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + 28);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r3) + 40);
    ctx.r8 = Rlwinm(ctx.r11, 0, 24, 31);
    ctx.r7 = Rlwinm(ctx.r10, 9, 23, 23);
    ctx.r8 = ctx.r8 | ctx.r7;
    ctx.r7 = Rlwinm(ctx.r10, 7, 15, 22);
    ctx.r8 = ctx.r8 | ctx.r7;
    ctx.r7 = Rlwinm(ctx.r9, 17, 2, 14);
    ctx.r3 = ctx.r8 | ctx.r7;
}

// Surface::EdramTiles (0x8209AD68): r3 = width, r4 = height, r5 = format,
// r6 = multisample kind. The 80 x 16 tiles the surface covers.
PPC_FUNC_IMPL(__imp__sub_8209AD68) {
    if (Low(ctx.r6) != 0) ctx.r4 = Rlwinm(ctx.r4, 1, 0, 30);
    if (Low(ctx.r6) == 2) ctx.r3 = Rlwinm(ctx.r3, 1, 0, 30);
    ctx.r11 = Rlwinm(ctx.r5, 0, 26, 31);
    ctx.r10 = 4;
    if (Low(ctx.r11) == 21 || Low(ctx.r11) == 32 || Low(ctx.r11) == 37) ctx.r10 = 8;
    ctx.r9 = Low(ctx.r3) + 79;
    ctx.r8 = 80;
    ctx.r9 = Divwu(ctx.r9, ctx.r8);
    ctx.r9 = Mullw(ctx.r9, 80);
    ctx.r7 = Low(ctx.r4) + 15;
    ctx.r7 = Rlwinm(ctx.r7, 0, 0, 27);
    ctx.r9 = Mullw(ctx.r9, ctx.r7);
    ctx.r9 = Mullw(ctx.r9, ctx.r10);
    ctx.r8 = 5120;
    ctx.r3 = Divwu(ctx.r9, ctx.r8);
}

// TextureLayout::LevelSize (0x822A45B8): r3, r4, r5 = the level's width,
// height and depth words (aligned in place), r6 = bits per texel, r7 =
// format, r8 = dimension, r9 = tiled. Answers the level's byte size.
PPC_FUNC_IMPL(__imp__sub_822A45B8) {
    constexpr uint32_t kFrame = 160;
    Enter(ctx, base, kFrame, 26);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r27 = ctx.r8;
    ctx.r26 = ctx.r9;
    ctx.r3 = Rlwinm(ctx.r7, 0, 26, 31);
    ctx.r4 = Low(ctx.r1) + 0x50;
    ctx.r5 = Low(ctx.r1) + 0x54;
    ctx.lr = 0x822A45F8;
    sub_822A4410(ctx, base);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + 0x50);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r1) + 0x54);
    ctx.r9 = 32;
    if (Low(ctx.r26) == 0) {
        ctx.r8 = Mullw(ctx.r11, ctx.r10);
        ctx.r8 = Mullw(ctx.r8, ctx.r28);
        if (Low(ctx.r8) <= 7) {
            ppc_trap(ctx, base, 0);  // a divide by zero bytes per block
        } else if (Low(ctx.r8) < 72) {
            ctx.r8 = Rlwinm(ctx.r8, 29, 3, 31);
            ctx.r7 = 256;
            ctx.r9 = Divwu(ctx.r7, ctx.r8);
        }
    }
    ctx.r8 = Mullw(ctx.r9, ctx.r11);
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r31));
    ctx.r7 = Low(ctx.r7) + Low(ctx.r8) - 1;
    ctx.r7 = Divwu(ctx.r7, ctx.r8);
    ctx.r7 = Mullw(ctx.r7, ctx.r8);
    PPC_STORE_U32(Low(ctx.r31), Low(ctx.r7));
    ctx.r8 = Rlwinm(ctx.r10, 5, 0, 26);
    ctx.r6 = PPC_LOAD_U32(Low(ctx.r30));
    ctx.r6 = Low(ctx.r6) + Low(ctx.r8) - 1;
    ctx.r6 = Divwu(ctx.r6, ctx.r8);
    ctx.r6 = Mullw(ctx.r6, ctx.r8);
    PPC_STORE_U32(Low(ctx.r30), Low(ctx.r6));
    ctx.r5 = PPC_LOAD_U32(Low(ctx.r29));
    if (Low(ctx.r27) == 2) {
        ctx.r5 = Low(ctx.r5) + 3;
        ctx.r5 = Rlwinm(ctx.r5, 0, 0, 29);
        PPC_STORE_U32(Low(ctx.r29), Low(ctx.r5));
    }
    ctx.r4 = Mullw(ctx.r7, ctx.r28);
    ctx.r4 = Rlwinm(ctx.r4, 29, 3, 31);
    ctx.r4 = Mullw(ctx.r4, ctx.r6);
    if (Low(ctx.r27) == 2) {
        ctx.r3 = Mullw(ctx.r4, ctx.r5);
        ctx.r3 = Low(ctx.r3) + 4095;
        ctx.r3 = Rlwinm(ctx.r3, 0, 0, 19);
    } else {
        ctx.r4 = Low(ctx.r4) + 4095;
        ctx.r4 = Rlwinm(ctx.r4, 0, 0, 19);
        ctx.r3 = Mullw(ctx.r4, ctx.r5);
    }
    Leave(ctx, base, kFrame, 26);
}

// TextureLayout::LevelCount (0x822A4530): r3 = type, r4 = width, r5 =
// height, r6 = depth, r7 = requested levels, r8 = border. The requested
// count, or the full chain's.
PPC_FUNC_IMPL(__imp__sub_822A4530) {
    if (Low(ctx.r7) != 0) {
        ctx.r3 = ctx.r7;
        return;
    }
    ctx.r11 = Rlwinm(ctx.r8, 1, 0, 30);
    ctx.r10 = Low(ctx.r3) == 17 ? Low(ctx.r6) : 1u;
    ctx.r10 = Low(ctx.r10) - Low(ctx.r11);
    if (static_cast<int32_t>(Low(ctx.r10)) < 2) ctx.r10 = 1;
    ctx.r9 = Low(ctx.r5) - Low(ctx.r11);
    if (Low(ctx.r9) > Low(ctx.r10)) ctx.r10 = ctx.r9;
    ctx.r9 = Low(ctx.r4) - Low(ctx.r11);
    if (Low(ctx.r9) > Low(ctx.r10)) ctx.r10 = ctx.r9;
    ctx.r10 = Cntlzw(ctx.r10);
    ctx.r3 = 32 - Low(ctx.r10);
}

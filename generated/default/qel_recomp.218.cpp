// Translated functions: the thirteen words of a texture header, and the
// header writers over the title's own memory (sub_822A5608, sub_8235A720,
// sub_8235A920).
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/resource_frames.h"

using namespace ppc_ops;
using resource_frames::Divwu;
using resource_frames::Enter;
using resource_frames::kArg10;
using resource_frames::kArg11;
using resource_frames::kArg12;
using resource_frames::kArg13;
using resource_frames::kArg9;
using resource_frames::Leave;
using resource_frames::Low;

namespace {

constexpr uint32_t kFormatTable = 0x82013468u;

// lis r11,0x0010 or 0; ori r11,r11,3; the usage's bits 2 and 9 as bits 21
// and 22.
uint64_t CommonWord(uint64_t usage, uint32_t created) {
    uint64_t r = created | 3u;
    if (Low(usage) & 4) r = Low(r) | 0x00200000u;
    if (Low(usage) & 0x200) r = Low(r) | 0x00400000u;
    return r;
}

}  // namespace

// TextureHeader::Set (0x822A5608): r3 = the thirteen words to fill (kept
// bits are read from them), r4 = type, r5 = width, r6 = height, r7 = depth,
// r8 = requested levels, r9 = usage, r10 = format word; the stack words:
// packed-mips mode, border, exponent bias, pitch in bytes, and where the
// mip size goes. Answers the base size.
PPC_FUNC_IMPL(__imp__sub_822A5608) {
    constexpr uint32_t kFrame = 320;
    constexpr uint32_t kSizing = 0x80;  // base size, mip size, packed, aligned width
    Enter(ctx, base, kFrame, 18);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r27 = ctx.r7;
    ctx.r26 = ctx.r8;
    ctx.r25 = ctx.r9;
    ctx.r24 = ctx.r10;
    ctx.r11 = Low(ctx.r1) + kFrame;
    ctx.r23 = PPC_LOAD_U32(Low(ctx.r11) + kArg9);
    ctx.r22 = PPC_LOAD_U32(Low(ctx.r11) + kArg10);
    ctx.r21 = PPC_LOAD_U32(Low(ctx.r11) + kArg11);
    ctx.r20 = PPC_LOAD_U32(Low(ctx.r11) + kArg12);
    ctx.r18 = PPC_LOAD_U32(Low(ctx.r11) + kArg13);
    ctx.r19 = 1;
    if (Low(ctx.r30) == 17) {
        ctx.r19 = 2;
    } else if (Low(ctx.r30) == 18) {
        ctx.r19 = 3;
    } else if (Low(ctx.r30) == 20) {
        ctx.r19 = 0;
    }

    ctx.r3 = ctx.r30;
    ctx.r4 = ctx.r29;
    ctx.r5 = ctx.r28;
    ctx.r6 = ctx.r27;
    ctx.r7 = ctx.r26;
    ctx.r8 = ctx.r22;
    ctx.lr = 0x822A5680;
    sub_822A4530(ctx, base);
    ctx.r26 = ctx.r3;

    ctx.r11 = Rlwinm(ctx.r24, 1, 25, 30);
    ctx.r11 = Low(ctx.r11) + kFormatTable;
    ctx.r8 = PPC_LOAD_U8(Low(ctx.r11) + 1);
    PPC_STORE_U32(Low(ctx.r1) + kArg9, Low(ctx.r22));
    PPC_STORE_U32(Low(ctx.r1) + kArg10, Low(ctx.r20));
    ctx.r11 = Low(ctx.r1) + kSizing;
    PPC_STORE_U32(Low(ctx.r1) + kArg11, Low(ctx.r11));
    ctx.r3 = ctx.r30;
    ctx.r4 = ctx.r29;
    ctx.r5 = ctx.r28;
    ctx.r6 = ctx.r27;
    ctx.r7 = ctx.r26;
    ctx.r9 = ctx.r24;
    ctx.r10 = ctx.r23;
    ctx.lr = 0x822A56C8;
    sub_822A46C8(ctx, base);

    // Resource header and flush ranges.
    ctx.r11 = CommonWord(ctx.r25, 0x00100000u);
    PPC_STORE_U32(Low(ctx.r31) + 0, Low(ctx.r11));
    ctx.r11 = 1;
    PPC_STORE_U32(Low(ctx.r31) + 4, Low(ctx.r11));
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + 8, Low(ctx.r11));
    ctx.r11 = 0xFFFF0000u;
    PPC_STORE_U32(Low(ctx.r31) + 20, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + 24, Low(ctx.r11));

    // Fetch word 0: type 2, format fields, pitch, tiled.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 28);
    ctx.r11 = Low(ctx.r11) & 0x003FFC00u;
    ctx.r11 = Low(ctx.r11) | 2;
    ctx.r11 = Rlwimi(ctx.r11, ctx.r24, 25, 22, 29);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r1) + kSizing + 12);
    ctx.r11 = Rlwimi(ctx.r11, ctx.r10, 17, 1, 9);
    ctx.r11 = Rlwimi(ctx.r11, ctx.r24, 23, 0, 0);
    PPC_STORE_U32(Low(ctx.r31) + 28, Low(ctx.r11));
    // Fetch word 1: format and endian, stacked.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 32);
    ctx.r11 = Low(ctx.r11) & 0xFFFFFB00u;
    ctx.r11 = Rlwimi(ctx.r11, ctx.r24, 0, 24, 31);
    if (Low(ctx.r30) == 19) ctx.r11 = Low(ctx.r11) | 0x400;
    PPC_STORE_U32(Low(ctx.r31) + 32, Low(ctx.r11));
    // Fetch word 2: the size, each extent less one and the border.
    ctx.r10 = Rlwinm(ctx.r22, 1, 0, 30);
    ctx.r9 = Low(ctx.r29) - 1 - Low(ctx.r10);
    ctx.r8 = Low(ctx.r28) - 1 - Low(ctx.r10);
    if (Low(ctx.r30) == 20) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 36);
        ctx.r11 = Rlwimi(ctx.r11, ctx.r9, 0, 8, 31);
    } else if (Low(ctx.r30) != 17) {
        ctx.r11 = Rlwinm(ctx.r9, 0, 19, 31);
        ctx.r11 = Rlwimi(ctx.r11, ctx.r8, 13, 6, 18);
        ctx.r7 = Low(ctx.r27) - 1;
        ctx.r11 = Rlwimi(ctx.r11, ctx.r7, 26, 0, 5);
    } else {
        ctx.r11 = Rlwinm(ctx.r9, 0, 21, 31);
        ctx.r11 = Rlwimi(ctx.r11, ctx.r8, 11, 10, 20);
        ctx.r7 = Low(ctx.r27) - 1 - Low(ctx.r10);
        ctx.r11 = Rlwimi(ctx.r11, ctx.r7, 22, 0, 9);
    }
    PPC_STORE_U32(Low(ctx.r31) + 36, Low(ctx.r11));
    // Fetch word 3: swizzle fields, exponent bias, border.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 40);
    ctx.r11 = Low(ctx.r11) & 0x7FF80000u;
    ctx.r11 = Rlwimi(ctx.r11, ctx.r24, 15, 19, 31);
    ctx.r11 = Rlwimi(ctx.r11, ctx.r21, 13, 13, 18);
    ctx.r11 = Rlwimi(ctx.r11, ctx.r22, 31, 0, 0);
    PPC_STORE_U32(Low(ctx.r31) + 40, Low(ctx.r11));
    // Fetch word 4: the highest mip level.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 44);
    ctx.r10 = Low(ctx.r26) - 1;
    ctx.r11 = Rlwimi(ctx.r11, ctx.r10, 6, 22, 25);
    PPC_STORE_U32(Low(ctx.r31) + 44, Low(ctx.r11));
    // Fetch word 5: dimension and packed mips.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 48);
    ctx.r11 = Low(ctx.r11) & 0xFFFFF1FFu;
    ctx.r11 = Rlwimi(ctx.r11, ctx.r19, 9, 21, 22);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r1) + kSizing + 8);
    ctx.r11 = Rlwimi(ctx.r11, ctx.r10, 11, 20, 20);
    PPC_STORE_U32(Low(ctx.r31) + 48, Low(ctx.r11));

    ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kSizing + 4);
    PPC_STORE_U32(Low(ctx.r18), Low(ctx.r11));
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r1) + kSizing + 0);
    Leave(ctx, base, kFrame, 18);
}

namespace {

// The description XGSetTextureHeaderEx reads, word by word.
constexpr uint32_t kWidth = 0, kHeight = 4, kDepth = 8, kLevels = 12, kUsage = 16, kFormat = 20, kPacked = 24,
                   kBorder = 28, kExpBias = 32, kBaseOffset = 36, kMipOffset = 40, kPitch = 44, kType = 48,
                   kTexture = 52, kBaseSizeOut = 56, kMipSizeOut = 60, kDescription = 64;

}  // namespace

// XGSetTextureHeaderEx (0x8235A720): r3 = the sixteen-word description.
// Fills the header and the two size words it names; answers the base size
// plus the mip size.
PPC_FUNC_IMPL(__imp__sub_8235A720) {
    constexpr uint32_t kFrame = 256;
    constexpr uint32_t kWords = 0x70;  // thirteen header words
    constexpr uint32_t kMipSize = 0xA8;
    Enter(ctx, base, kFrame, 26);
    ctx.r31 = ctx.r3;
    ctx.r30 = PPC_LOAD_U32(Low(ctx.r31) + kFormat);
    ctx.r3 = Rlwinm(ctx.r30, 0, 26, 31);
    ctx.r4 = Low(ctx.r1) + 0x60;
    ctx.r5 = Low(ctx.r1) + 0x64;
    ctx.lr = 0x8235A750;
    sub_822A4410(ctx, base);

    // A pitch counts only for a two-dimensional texture of one level.
    ctx.r29 = 0;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + kType);
    if (Low(ctx.r11) == 3) {
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + kLevels);
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + kWidth);
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r31) + kHeight);
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r31) + kDepth);
        ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + kBorder);
        bool single = Low(ctx.r10) == 1;
        if (Low(ctx.r10) == 0) {
            if (Low(ctx.r9) == 1 && Low(ctx.r8) == 1 && Low(ctx.r7) == 1 && Low(ctx.r6) == 0) single = true;
            if (Low(ctx.r9) == 3 && Low(ctx.r8) == 3 && Low(ctx.r7) == 3 && Low(ctx.r6) == 1) single = true;
        }
        if (single) {
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + kPitch);
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r1) + 0x64);
            ctx.r29 = Divwu(ctx.r10, ctx.r9);
        }
    }

    ctx.r11 = 0;
    for (uint32_t at = 0; at < 52; at += 4) PPC_STORE_U32(Low(ctx.r1) + kWords + at, Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + kPacked);
    PPC_STORE_U32(Low(ctx.r1) + kArg9, Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + kBorder);
    PPC_STORE_U32(Low(ctx.r1) + kArg10, Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + kExpBias);
    PPC_STORE_U32(Low(ctx.r1) + kArg11, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r1) + kArg12, Low(ctx.r29));
    ctx.r11 = Low(ctx.r1) + kMipSize;
    PPC_STORE_U32(Low(ctx.r1) + kArg13, Low(ctx.r11));
    ctx.r3 = Low(ctx.r1) + kWords;
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + kType);
    ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + kWidth);
    ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + kHeight);
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r31) + kDepth);
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r31) + kLevels);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + kUsage);
    ctx.r10 = ctx.r30;
    ctx.lr = 0x8235A7F0;
    sub_822A5608(ctx, base);
    ctx.r28 = ctx.r3;
    ctx.r27 = PPC_LOAD_U32(Low(ctx.r1) + kMipSize);

    // The mip data: where the description puts it, or the page after the
    // base data; no address without mip data.
    ctx.r26 = 0;
    if (Low(ctx.r27) != 0) {
        ctx.r26 = PPC_LOAD_U32(Low(ctx.r31) + kMipOffset);
        if (Low(ctx.r26) == 0xFFFFFFFFu) {
            ctx.r11 = Rlwinm(Low(ctx.r28) + 4095, 0, 0, 19);
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + kBaseOffset);
            ctx.r26 = Low(ctx.r11) + Low(ctx.r10);
        }
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kWords + 48);
    ctx.r11 = Rlwimi(ctx.r11, ctx.r26, 0, 0, 19);
    PPC_STORE_U32(Low(ctx.r1) + kWords + 48, Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kWords + 32);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + kBaseOffset);
    ctx.r11 = Rlwimi(ctx.r11, ctx.r10, 0, 0, 19);
    PPC_STORE_U32(Low(ctx.r1) + kWords + 32, Low(ctx.r11));

    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + kBaseSizeOut);
    if (Low(ctx.r11) != 0) PPC_STORE_U32(Low(ctx.r11), Low(ctx.r28));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + kMipSizeOut);
    if (Low(ctx.r11) != 0) PPC_STORE_U32(Low(ctx.r11), Low(ctx.r27));

    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + kTexture);
    if (Low(ctx.r11) != 0) {
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + kUsage);
        ctx.r10 = CommonWord(ctx.r10, 0);
        PPC_STORE_U32(Low(ctx.r11) + 0, Low(ctx.r10));
        ctx.r10 = 1;
        PPC_STORE_U32(Low(ctx.r11) + 4, Low(ctx.r10));
        for (uint32_t at = 8; at < 20; at += 4) {
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r1) + kWords + at);
            PPC_STORE_U32(Low(ctx.r11) + at, Low(ctx.r10));
        }
        ctx.r10 = 0xFFFF0000u;
        PPC_STORE_U32(Low(ctx.r11) + 20, Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r11) + 24, Low(ctx.r10));
        for (uint32_t at = 28; at < 52; at += 4) {
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r1) + kWords + at);
            PPC_STORE_U32(Low(ctx.r11) + at, Low(ctx.r10));
        }
    }
    ctx.r3 = Low(ctx.r28) + Low(ctx.r27);
    Leave(ctx, base, kFrame, 26);
}

// XGSetTextureHeader (0x8235A920): r3 = width, r4 = height, r5 = levels,
// r6 = usage, r7 = format, r9 = base offset, r10 = mip offset; the stack
// words: pitch, header, base-size and mip-size addresses. A one-deep,
// borderless two-dimensional texture with mips packed from two levels.
PPC_FUNC_IMPL(__imp__sub_8235A920) {
    constexpr uint32_t kFrame = 192;
    constexpr uint32_t kAt = 0x60;
    Enter(ctx, base, kFrame);
    ctx.r11 = Low(ctx.r1) + kFrame;
    PPC_STORE_U32(Low(ctx.r1) + kAt + kWidth, Low(ctx.r3));
    PPC_STORE_U32(Low(ctx.r1) + kAt + kHeight, Low(ctx.r4));
    ctx.r8 = 1;
    PPC_STORE_U32(Low(ctx.r1) + kAt + kDepth, Low(ctx.r8));
    PPC_STORE_U32(Low(ctx.r1) + kAt + kLevels, Low(ctx.r5));
    PPC_STORE_U32(Low(ctx.r1) + kAt + kUsage, Low(ctx.r6));
    PPC_STORE_U32(Low(ctx.r1) + kAt + kFormat, Low(ctx.r7));
    ctx.r8 = 2;
    PPC_STORE_U32(Low(ctx.r1) + kAt + kPacked, Low(ctx.r8));
    ctx.r8 = 0;
    PPC_STORE_U32(Low(ctx.r1) + kAt + kBorder, Low(ctx.r8));
    PPC_STORE_U32(Low(ctx.r1) + kAt + kExpBias, Low(ctx.r8));
    PPC_STORE_U32(Low(ctx.r1) + kAt + kBaseOffset, Low(ctx.r9));
    PPC_STORE_U32(Low(ctx.r1) + kAt + kMipOffset, Low(ctx.r10));
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r11) + kArg9);
    PPC_STORE_U32(Low(ctx.r1) + kAt + kPitch, Low(ctx.r8));
    ctx.r8 = 3;
    PPC_STORE_U32(Low(ctx.r1) + kAt + kType, Low(ctx.r8));
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r11) + kArg10);
    PPC_STORE_U32(Low(ctx.r1) + kAt + kTexture, Low(ctx.r8));
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r11) + kArg11);
    PPC_STORE_U32(Low(ctx.r1) + kAt + kBaseSizeOut, Low(ctx.r8));
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r11) + kArg12);
    PPC_STORE_U32(Low(ctx.r1) + kAt + kMipSizeOut, Low(ctx.r8));
    static_assert(kAt + kDescription <= kFrame - 8);
    ctx.r3 = Low(ctx.r1) + kAt;
    ctx.lr = 0x8235A9A0;
    sub_8235A720(ctx, base);
    Leave(ctx, base, kFrame);
}

// Translated functions: the base and mip sizes of a new texture, the offset
// of a level inside the packed mip tail, and where a texture's level and
// face lie (sub_822A46C8, sub_822A4A40, sub_822A4FF0).
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/resource_frames.h"

using namespace ppc_ops;
using resource_frames::Divwu;
using resource_frames::Enter;
using resource_frames::kArg10;
using resource_frames::kArg11;
using resource_frames::kArg9;
using resource_frames::Leave;
using resource_frames::Low;
using resource_frames::Mullw;

namespace {

// Indexed by the low six bits of a format word, two bytes to an entry. The second byte is read as
// the bits per texel, since texel counts are multiplied by it and shifted right by three to give
// bytes.
constexpr uint32_t kFormatTable = 0x82013468u;

// addi rX,rX,4095; rlwinm rX,rX,0,0,19
uint64_t Page(uint64_t reg) { return Rlwinm(Low(reg) + 4095, 0, 0, 19); }

// The padded extent: 1 << (32 - cntlzw(extent - 2b - 1)), shifted by b.
uint64_t Padded(uint64_t extent, uint64_t border) {
    // Taking one off first keeps an exact power of two from doubling: with no border, 64 gives 63,
    // 26 leading zeros, 1 << 6 = 64, while 100 gives 128. With border 1, 66 gives 64, shifted to
    // 128. An extent of 1 counts 32 leading zeros and stays 1.
    uint64_t r = Low(extent) - Low(Rlwinm(border, 1, 0, 30)) - 1;
    r = 32 - Low(Cntlzw(r));
    r = Slw(1, r);
    return Slw(r, border);
}

}  // namespace

// TextureLayout::Sizes (0x822A46C8): r3 = type, r4 = width, r5 = height,
// r6 = depth, r7 = level count, r8 = bits per texel, r9 = format word,
// r10 = packed-mips mode; the stack words: border, pitch in bytes, and the
// address of four words that receive the base size, the mip size, the
// packed flag and the aligned base width. Answers the base size.
PPC_FUNC_IMPL(__imp__sub_822A46C8) {
    constexpr uint32_t kFrame = 320;
    // Leave must be given the same frame size and register number as Enter, here and in the
    // functions below.
    Enter(ctx, base, kFrame, 14);
    // Packed: with mode 2 when there are two levels or more.
    if (Low(ctx.r10) == 2) {
        // Mode 2 leaves a one-level texture unpacked, while any other nonzero mode packs it even
        // then.
        ctx.r24 = Low(ctx.r7) >= 2 ? 1 : 0;
    } else {
        ctx.r24 = Low(ctx.r10) != 0 ? 1 : 0;
    }
    // The arguments move to non-volatile registers because the calls below may overwrite r3 to
    // r12. Several of these registers are reused later for other values, so check the latest
    // assignment before relying on one.
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r27 = ctx.r7;
    ctx.r26 = ctx.r8;
    ctx.r25 = ctx.r9;
    // This is the caller's stack pointer, from which the stack argument words are addressed.
    ctx.r11 = Low(ctx.r1) + kFrame;
    ctx.r23 = PPC_LOAD_U32(Low(ctx.r11) + kArg9);
    ctx.r22 = PPC_LOAD_U32(Low(ctx.r11) + kArg10);
    ctx.r21 = PPC_LOAD_U32(Low(ctx.r11) + kArg11);
    ctx.r20 = 1;
    // The type becomes the dimension code that the alignment call takes: 17 gives 2, 18 gives 3,
    // 20 gives 0 and the rest stay 1. Only code 2 treats depth as a true extent that is padded and
    // rounded with the others.
    if (Low(ctx.r31) == 17) {
        ctx.r20 = 2;
    } else if (Low(ctx.r31) == 18) {
        ctx.r20 = 3;
    } else if (Low(ctx.r31) == 20) {
        ctx.r20 = 0;
    }
    // Bit 8 of the format word, counted from the low end, is the tiled flag.
    ctx.r19 = Rlwinm(ctx.r25, 24, 31, 31);
    // Code 1 with a depth of two or more is a stack of slices. The next flag joins it with type
    // 18, because in both cases depth counts separate images instead of measuring an extent.
    ctx.r18 = (Low(ctx.r20) == 1 && Low(ctx.r28) >= 2) ? 1 : 0;
    ctx.r17 = (Low(ctx.r31) == 18 || Low(ctx.r18) != 0) ? 1 : 0;
    ctx.r15 = Padded(ctx.r30, ctx.r23);
    ctx.r14 = Padded(ctx.r29, ctx.r23);
    ctx.r10 = 1;
    if (Low(ctx.r20) == 2) ctx.r10 = Padded(ctx.r28, ctx.r23);

    // The base extents: the tail itself, or the texture's, the width from
    // the pitch when one is given.
    if (Low(ctx.r24) != 0 && (Low(ctx.r15) <= 16 || Low(ctx.r14) <= 16)) {
        // When either padded side is 16 or less, the whole texture lives in the packed tail, so
        // the padded extents are what gets aligned. A packed 100 by 12 texture is sized from 128
        // by 16.
        PPC_STORE_U32(Low(ctx.r1) + 0x60, Low(ctx.r15));
        PPC_STORE_U32(Low(ctx.r1) + 0x64, Low(ctx.r14));
        PPC_STORE_U32(Low(ctx.r1) + 0x68, Low(ctx.r10));
    } else {
        PPC_STORE_U32(Low(ctx.r1) + 0x60, Low(ctx.r30));
        PPC_STORE_U32(Low(ctx.r1) + 0x64, Low(ctx.r29));
        // Faces and slices are sized one at a time. Their number is multiplied in after the page
        // rounding below.
        ctx.r11 = Low(ctx.r17) != 0 ? 1 : ctx.r28;
        PPC_STORE_U32(Low(ctx.r1) + 0x68, Low(ctx.r11));
        if (Low(ctx.r22) != 0) {
            if (Low(ctx.r26) == 0) {
                ppc_trap(ctx, base, 0);  // a divide by zero bits per texel
                ctx.r9 = 0;
            } else {
                // The pitch in bytes becomes a width in texels: 512 bytes at 32 bits per texel is
                // 4096 / 32 = 128.
                ctx.r9 = Rlwinm(ctx.r22, 3, 0, 28);
                ctx.r9 = Divwu(ctx.r9, ctx.r26);
            }
            PPC_STORE_U32(Low(ctx.r1) + 0x60, Low(ctx.r9));
        }
    }
    // The call aligns the three extents in place, so they are passed by address and read back
    // afterwards. Its answer is not used for the base.
    ctx.r3 = Low(ctx.r1) + 0x60;
    ctx.r4 = Low(ctx.r1) + 0x64;
    ctx.r5 = Low(ctx.r1) + 0x68;
    ctx.r6 = ctx.r26;
    ctx.r7 = ctx.r25;
    ctx.r8 = ctx.r20;
    ctx.r9 = ctx.r19;
    ctx.lr = 0x822A47F0;
    sub_822A45B8(ctx, base);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + 0x60);
    ctx.r11 = Mullw(ctx.r11, ctx.r26);
    // Bits to bytes for one row of the aligned width. A pitch given by the caller replaces the
    // result, in the tail case as well.
    ctx.r15 = Rlwinm(ctx.r11, 29, 3, 31);
    if (Low(ctx.r22) != 0) ctx.r15 = ctx.r22;
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r1) + 0x64);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r1) + 0x68);

    // The base size.
    if (Low(ctx.r20) == 2) {
        // A volume is rounded up to a page once, over all its slices.
        ctx.r8 = Mullw(ctx.r15, ctx.r9);
        ctx.r8 = Mullw(ctx.r8, ctx.r10);
        ctx.r8 = Page(ctx.r8);
    } else if (Low(ctx.r19) != 0 || Low(ctx.r17) != 0) {
        // One image is rounded to a page before the count is applied, so each face or slice starts
        // on a page. Three slices of 5000 bytes take 3 * 8192 = 24576, not the 16384 that rounding
        // the total would give.
        ctx.r8 = Mullw(ctx.r15, ctx.r10);
        ctx.r8 = Page(ctx.r8);
        if (Low(ctx.r17) != 0) ctx.r8 = Mullw(ctx.r8, ctx.r28);
        ctx.r8 = Mullw(ctx.r8, ctx.r9);
    } else if (Low(ctx.r20) == 1 && Low(ctx.r27) == 1 && Low(ctx.r24) == 0 && Low(ctx.r23) == 0) {
        // A linear, borderless, unpacked single-level image of code 1 needs rows only up to the
        // next multiple of the second word this call stores, not the fully aligned height. With 4
        // there and a height of 10, 13 / 4 = 3 and 3 * 4 = 12 rows. LevelOffset repeats this rule
        // for the base level, and the two must agree.
        ctx.r3 = Rlwinm(ctx.r25, 0, 26, 31);
        ctx.r4 = Low(ctx.r1) + 0x6C;
        ctx.r5 = Low(ctx.r1) + 0x70;
        ctx.lr = 0x822A4868;
        sub_822A4410(ctx, base);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + 0x70);
        ctx.r7 = Low(ctx.r29) + Low(ctx.r11) - 1;
        ctx.r7 = Divwu(ctx.r7, ctx.r11);
        ctx.r7 = Mullw(ctx.r7, ctx.r11);
        ctx.r8 = Mullw(ctx.r15, ctx.r7);
    } else {
        // The remaining linear layouts get no page rounding here.
        ctx.r8 = Mullw(ctx.r15, ctx.r9);
        ctx.r8 = Mullw(ctx.r8, ctx.r10);
    }
    PPC_STORE_U32(Low(ctx.r21) + 0, Low(ctx.r8));
    PPC_STORE_U32(Low(ctx.r21) + 8, Low(ctx.r24));
    // The aligned base width has to be saved now, because the mip loop reuses the same stack words
    // for its own extents.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + 0x60);
    PPC_STORE_U32(Low(ctx.r21) + 12, Low(ctx.r11));

    // The mip levels, one at a time.
    ctx.r14 = 0;
    // With one level, or a count of zero, which fails the loop test at once, the mip size stays 0.
    if (Low(ctx.r27) != 1) {
        // The per-image depth must be taken before r17 is reused as the height exponent. That
        // reuse is also why the code after the loop tests r18 and the type instead of the flag.
        ctx.r15 = Low(ctx.r17) != 0 ? 1 : ctx.r28;
        ctx.r16 = Rlwinm(ctx.r23, 1, 0, 30);
        ctx.r11 = Low(ctx.r30) - Low(ctx.r16) - 1;
        ctx.r11 = Cntlzw(ctx.r11);
        ctx.r10 = Low(ctx.r29) - Low(ctx.r16) - 1;
        ctx.r10 = Cntlzw(ctx.r10);
        if (Low(ctx.r24) != 0) {
            // Packed exponents start at level 1 and drop at the end of each pass. Unpacked ones
            // start at the base and drop at the top of the pass. For a borderless width of 256
            // these are 7 and 8, and both make level 1 128 wide.
            ctx.r22 = Low(ctx.r23) + 31 - Low(ctx.r11);
            ctx.r17 = Low(ctx.r23) + 31 - Low(ctx.r10);
        } else {
            ctx.r22 = Low(ctx.r23) - Low(ctx.r11) + 32;
            ctx.r17 = Low(ctx.r23) - Low(ctx.r10) + 32;
        }
        for (ctx.r23 = 1; Low(ctx.r23) < Low(ctx.r27); ctx.r23 = Low(ctx.r23) + 1) {
            if (Low(ctx.r24) != 0) {
                // The level whose smaller side is 16 is still counted, as it holds the tail, and
                // the next one ends the loop. A packed 256 by 256 texture adds levels of 128, 64,
                // 32 and 16. An exponent of -1 wraps to 0 when one is added, so it stops too.
                if (Low(ctx.r22) + 1 < 5 || Low(ctx.r17) + 1 < 5) break;
            } else {
                // Without a tail the exponents stop at 0, so an extent never drops below 1 while
                // the other side goes on shrinking.
                if (Low(ctx.r22) != 0) ctx.r22 = Low(ctx.r22) - 1;
                if (Low(ctx.r17) != 0) ctx.r17 = Low(ctx.r17) - 1;
            }
            // Depth is halved directly, not through an exponent. For faces and slices it began at
            // 1 and stays there.
            if (Low(ctx.r15) >= 2) ctx.r15 = Rlwinm(ctx.r15, 31, 1, 31);
            ctx.r11 = Slw(1, ctx.r22);
            // The extents are stored afresh on each pass because the last alignment overwrote
            // them.
            PPC_STORE_U32(Low(ctx.r1) + 0x60, Low(ctx.r11));
            ctx.r11 = Slw(1, ctx.r17);
            PPC_STORE_U32(Low(ctx.r1) + 0x64, Low(ctx.r11));
            PPC_STORE_U32(Low(ctx.r1) + 0x68, Low(ctx.r15));
            ctx.r3 = Low(ctx.r1) + 0x60;
            ctx.r4 = Low(ctx.r1) + 0x64;
            ctx.r5 = Low(ctx.r1) + 0x68;
            ctx.r6 = ctx.r26;
            ctx.r7 = ctx.r25;
            ctx.r8 = ctx.r20;
            ctx.r9 = ctx.r19;
            ctx.lr = 0x822A4958;
            sub_822A45B8(ctx, base);
            // Here the alignment call's answer is used, as the byte size of one image of this
            // level.
            ctx.r14 = Low(ctx.r14) + Low(ctx.r3);
            if (Low(ctx.r24) != 0) {
                ctx.r22 = Low(ctx.r22) - 1;
                ctx.r17 = Low(ctx.r17) - 1;
            }
        }
        if (Low(ctx.r18) != 0) {
            // Slices in the mip chain are rounded up to a multiple of four, so 6 slices take the
            // room of 8. The base size above uses the plain count.
            ctx.r11 = Low(ctx.r28) + 3;
            ctx.r11 = Rlwinm(ctx.r11, 0, 0, 29);
            ctx.r14 = Mullw(ctx.r14, ctx.r11);
        } else if (Low(ctx.r31) == 18) {
            ctx.r14 = Mullw(ctx.r14, ctx.r28);
        }
    }
    PPC_STORE_U32(Low(ctx.r21) + 4, Low(ctx.r14));
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r21) + 0);
    Leave(ctx, base, kFrame, 14);
}

// TextureLayout::MipTailOffset (0x822A4A40): r3 = the level's distance
// below the tail level, r4, r5, r6 = the tail level's extents before
// alignment, r7 = rows, r8 = row pitch, r9 = format, r10 = bits per texel.
// Answers the level's byte offset inside the tail.
PPC_FUNC_IMPL(__imp__sub_822A4A40) {
    constexpr uint32_t kFrame = 160;
    Enter(ctx, base, kFrame, 24);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r27 = ctx.r7;
    ctx.r26 = ctx.r8;
    ctx.r25 = ctx.r10;
    // The call stores two words for the format. Only the first is used here, as the factor that
    // turns x into texels. The format is not kept past the call, so r9 is free to hold y.
    ctx.r3 = Rlwinm(ctx.r9, 0, 26, 31);
    ctx.r4 = Low(ctx.r1) + 0x50;
    ctx.r5 = Low(ctx.r1) + 0x54;
    ctx.lr = 0x822A4A80;
    sub_822A4410(ctx, base);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + 0x50);
    ctx.r10 = 0;  // x
    ctx.r9 = 0;   // y
    ctx.r8 = 0;   // z
    // The tail level and the two below it lie at 16, 8 and 4 along one axis: y when the width is
    // the larger, otherwise x. The tail level itself is therefore not at offset zero.
    if (Low(ctx.r31) < 3) {
        ctx.r7 = Srw(16, ctx.r31);
        if (Low(ctx.r30) > Low(ctx.r29)) {
            ctx.r9 = ctx.r7;
        } else {
            ctx.r10 = ctx.r7;
        }
    } else {
        // Smaller levels move to the other axis, at the longer side shifted down. In a 16 by 16
        // tail, distance 3 gives y = 16 >> 1 = 8 and distance 4 gives y = 4.
        ctx.r6 = Low(ctx.r31) - 2;
        if (Low(ctx.r29) >= Low(ctx.r30)) {
            ctx.r9 = Srw(ctx.r29, ctx.r6);
            ctx.r7 = ctx.r9;
        } else {
            ctx.r10 = Srw(ctx.r30, ctx.r6);
            ctx.r7 = ctx.r10;
        }
        if (Low(ctx.r7) < 4) {
            // Once that position drops below 4, levels are also separated in depth, and the small
            // x or y is kept. For an 8 by 8 by 64 tail at distance 4, y is 2 and the depth
            // exponent 6 gives z = (6 - 4) * 4 = 8. At distance 6 the difference is 0 and z is set
            // to 4.
            ctx.r6 = Low(ctx.r28) - 1;
            ctx.r6 = Cntlzw(ctx.r6);
            ctx.r6 = 32 - Low(ctx.r6) - Low(ctx.r31);
            ctx.r8 = Low(ctx.r6) == 0 ? 4 : Rlwinm(ctx.r6, 2, 0, 29);
        }
    }
    // The z and y parts: z slices of the aligned row count, plus y rows, times the row pitch.
    ctx.r8 = Mullw(ctx.r8, ctx.r27);
    ctx.r8 = Low(ctx.r8) + Low(ctx.r9);
    ctx.r8 = Mullw(ctx.r8, ctx.r26);
    // The x part is worked out in bits and then shifted to bytes. A factor of 1 at 32 bits per
    // texel with x = 16 gives 64 bytes.
    ctx.r11 = Mullw(ctx.r11, ctx.r25);
    ctx.r11 = Mullw(ctx.r11, ctx.r10);
    ctx.r11 = Rlwinm(ctx.r11, 29, 3, 31);
    ctx.r3 = Low(ctx.r8) + Low(ctx.r11);
    Leave(ctx, base, kFrame, 24);
}

namespace {

// Locals of Texture::LevelOffset's frame.
constexpr uint32_t kBaseWidth = 0x60;  // the base size: width, height, depth
constexpr uint32_t kAligned = 0x6C;    // a level's extents, aligned in place
constexpr uint32_t kResult4 = 0x78;    // the level's width, height, depth
constexpr uint32_t kOutputs = 0x84;    // r6 to r10 as passed
// How many images of each skipped level to step over: 1, or the faces or slices.
constexpr uint32_t kFaces = 0x98;
// Levels still to step over. When the walk meets the tail, what is left is the distance below the
// tail level.
constexpr uint32_t kCount = 0x9C;
constexpr uint32_t kExponents = 0xA0;  // width, height, depth
constexpr uint32_t kExtents = 0xAC;    // a level's extents before alignment

// A level's extent: max((extent - 2b) >> level, 1) + 2b, 1 + 2b from level 32.
uint64_t LevelExtent(uint64_t extent, uint64_t border, uint64_t level) {
    const uint64_t twice = Rlwinm(border, 1, 0, 30);
    // A word shift looks at only six bits of its amount, so level 64 would otherwise shift by
    // nothing.
    if (Low(level) >= 32) return Low(twice) + 1;
    // The border is taken off before the shift and put back after it: 66 with border 1 at level 3
    // is (64 >> 3) + 2 = 10.
    uint64_t r = Srw(Low(extent) - Low(twice), level);
    if (Low(r) < 1) r = 1;
    return Low(r) + Low(twice);
}

}  // namespace

// Texture::LevelOffset (0x822A4FF0): r3 = texture, r4 = face or slice,
// r5 = level; r6 = where the row pitch goes, r7 the slice size, r8 the
// level size, r9 the offset in the mip tail, r10 the width; the stack
// words: where the height, the depth and the level's address go. Answers
// the address.
PPC_FUNC_IMPL(__imp__sub_822A4FF0) {
    constexpr uint32_t kFrame = 352;
    Enter(ctx, base, kFrame, 14);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    // The output addresses are parked in the frame because the calls below may overwrite r6 to
    // r10. None is tested for zero before the final stores, so each must be writable.
    PPC_STORE_U32(Low(ctx.r1) + kOutputs + 0, Low(ctx.r6));
    PPC_STORE_U32(Low(ctx.r1) + kOutputs + 4, Low(ctx.r7));
    PPC_STORE_U32(Low(ctx.r1) + kOutputs + 8, Low(ctx.r8));
    PPC_STORE_U32(Low(ctx.r1) + kOutputs + 12, Low(ctx.r9));
    PPC_STORE_U32(Low(ctx.r1) + kOutputs + 16, Low(ctx.r10));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 32);
    ctx.r28 = Rlwinm(ctx.r11, 0, 26, 31);
    ctx.r10 = kFormatTable;
    ctx.r9 = Rlwinm(ctx.r28, 1, 0, 30);
    ctx.r9 = Low(ctx.r9) + Low(ctx.r10);
    ctx.r27 = PPC_LOAD_U8(Low(ctx.r9) + 1);
    // The top bit of this word is the border. From the word at 48 come the two-bit dimension code
    // and the packed flag, and the top bit of the word at 28 is the tiled flag. TextureHeader::Set
    // writes these same positions.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 40);
    ctx.r26 = Rlwinm(ctx.r11, 1, 31, 31);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 48);
    ctx.r25 = Rlwinm(ctx.r11, 23, 30, 31);
    ctx.r20 = Rlwinm(ctx.r11, 21, 31, 31);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 28);
    ctx.r24 = Rlwinm(ctx.r11, 1, 31, 31);
    ctx.r3 = ctx.r31;
    ctx.r4 = Low(ctx.r1) + kBaseWidth;
    ctx.r5 = Low(ctx.r1) + kBaseWidth + 4;
    ctx.r6 = Low(ctx.r1) + kBaseWidth + 8;
    ctx.lr = 0x822A5068;
    sub_822A4348(ctx, base);
    for (uint32_t at = 0; at < 12; at += 4) {
        // These copies are the reported extents for the base level. The mip path replaces them.
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kBaseWidth + at);
        PPC_STORE_U32(Low(ctx.r1) + kResult4 + at, Low(ctx.r11));
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kBaseWidth);
    ctx.r23 = Padded(ctx.r11, ctx.r26);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kBaseWidth + 4);
    ctx.r22 = Padded(ctx.r11, ctx.r26);
    ctx.r21 = 1;
    if (Low(ctx.r25) == 2) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kBaseWidth + 8);
        ctx.r21 = Padded(ctx.r11, ctx.r26);
    }
    // This must match the tail test in Sizes, or the address would not fit the memory that was
    // sized.
    ctx.r19 = (Low(ctx.r20) != 0 && (Low(ctx.r23) <= 16 || Low(ctx.r22) <= 16)) ? 1 : 0;
    // A texture wholly in the tail keeps its levels with the base data, so even a level above 0
    // starts from the base address.
    if (Low(ctx.r29) == 0 || Low(ctx.r19) != 0) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 32);
    } else {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 48);
    }
    // The low twelve bits of either word hold other fields, so only the page address is kept.
    ctx.r18 = Rlwinm(ctx.r11, 0, 0, 19);
    ctx.r14 = 0;

    if (Low(ctx.r29) == 0 && Low(ctx.r19) == 0) {
        // The base level: its own extents aligned.
        for (uint32_t at = 0; at < 12; at += 4) {
            // The alignment works on a copy, since the unaligned height is still needed below.
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kBaseWidth + at);
            PPC_STORE_U32(Low(ctx.r1) + kAligned + at, Low(ctx.r11));
        }
        ctx.r3 = Low(ctx.r1) + kAligned;
        ctx.r4 = Low(ctx.r1) + kAligned + 4;
        ctx.r5 = Low(ctx.r1) + kAligned + 8;
        ctx.r6 = ctx.r27;
        ctx.r7 = ctx.r28;
        ctx.r8 = ctx.r25;
        ctx.r9 = ctx.r24;
        ctx.lr = 0x822A5120;
        sub_822A45B8(ctx, base);
        ctx.r17 = PPC_LOAD_U32(Low(ctx.r1) + kAligned + 4);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 32);
        ctx.r11 = Rlwinm(ctx.r11, 22, 31, 31);  // stacked
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + 44);
        ctx.r10 = Rlwinm(ctx.r10, 26, 28, 31);  // highest level
        // The same special case as in Sizes, with the same rounding of the height.
        if (Low(ctx.r11) == 0 && Low(ctx.r24) == 0 && Low(ctx.r25) == 1 && Low(ctx.r20) == 0 && Low(ctx.r10) == 0 &&
            Low(ctx.r26) == 0) {
            ctx.r3 = ctx.r28;
            ctx.r4 = Low(ctx.r1) + kExtents;
            ctx.r5 = Low(ctx.r1) + kExtents + 4;
            ctx.lr = 0x822A5170;
            sub_822A4410(ctx, base);
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kExtents + 4);
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r1) + kBaseWidth + 4);
            ctx.r10 = Low(ctx.r10) + Low(ctx.r11) - 1;
            ctx.r10 = Divwu(ctx.r10, ctx.r11);
            ctx.r17 = Mullw(ctx.r10, ctx.r11);
        }
        if (Low(ctx.r25) == 0) {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kAligned);
        } else {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 28);
            // The pitch field counts units of 32 texels: a field of 4 is 128 texels, or 512 bytes
            // at 32 bits per texel.
            ctx.r11 = Rlwinm(ctx.r11, 10, 23, 31);
            ctx.r11 = Rlwinm(ctx.r11, 5, 0, 26);
        }
        ctx.r11 = Mullw(ctx.r11, ctx.r27);
        ctx.r16 = Rlwinm(ctx.r11, 29, 3, 31);
        ctx.r15 = PPC_LOAD_U32(Low(ctx.r1) + kAligned + 8);
    } else {
        // A mip level, or the base in the tail: walk the chain.
        for (uint32_t at = 0; at < 8; at += 4) {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kBaseWidth + at);
            ctx.r11 = LevelExtent(ctx.r11, ctx.r26, ctx.r29);
            PPC_STORE_U32(Low(ctx.r1) + kResult4 + at, Low(ctx.r11));
        }
        ctx.r11 = 1;
        if (Low(ctx.r25) == 2) {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kBaseWidth + 8);
            ctx.r11 = LevelExtent(ctx.r11, ctx.r26, ctx.r29);
        }
        PPC_STORE_U32(Low(ctx.r1) + kResult4 + 8, Low(ctx.r11));
        ctx.r3 = ctx.r31;
        ctx.lr = 0x822A5210;
        sub_822A6180(ctx, base);
        ctx.r11 = 1;
        if (Low(ctx.r3) == 18 || Low(ctx.r3) == 19) {
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + 36);
            ctx.r10 = Rlwinm(ctx.r10, 6, 26, 31);
            // The field stores the count less one. For a stacked texture it is then rounded up to
            // a multiple of four, as in the mip size: a field of 5 means 6 slices and steps over
            // 8.
            ctx.r11 = Low(ctx.r10) + 1;
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + 32);
            ctx.r10 = Rlwinm(ctx.r10, 22, 31, 31);
            if (Low(ctx.r10) != 0) {
                ctx.r11 = Low(ctx.r11) + 3;
                ctx.r11 = Rlwinm(ctx.r11, 0, 0, 29);
            }
        }
        PPC_STORE_U32(Low(ctx.r1) + kFaces, Low(ctx.r11));
        // The walk lowers each exponent before using it, so it normally begins at level 1. Adding
        // one when the base is in the tail makes the first pass land on the base itself.
        ctx.r11 = 31 - Low(Cntlzw(ctx.r23)) + Low(ctx.r19);
        PPC_STORE_U32(Low(ctx.r1) + kExponents, Low(ctx.r11));
        ctx.r11 = 31 - Low(Cntlzw(ctx.r22)) + Low(ctx.r19);
        PPC_STORE_U32(Low(ctx.r1) + kExponents + 4, Low(ctx.r11));
        ctx.r11 = 31 - Low(Cntlzw(ctx.r21)) + Low(ctx.r19);
        PPC_STORE_U32(Low(ctx.r1) + kExponents + 8, Low(ctx.r11));
        // Level 1 normally has nothing to skip, hence the one taken off. In the tail case the
        // count is the level itself. Level 0 comes here only in that case, so the count cannot go
        // negative.
        ctx.r11 = Low(ctx.r29) - (1 - Low(ctx.r19));
        PPC_STORE_U32(Low(ctx.r1) + kCount, Low(ctx.r11));
        for (;;) {
            for (uint32_t at = 0; at < 12; at += 4) {
                ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kExponents + at);
                ctx.r11 = static_cast<int32_t>(Low(ctx.r11)) > 0 ? Low(ctx.r11) - 1 : 0;
                PPC_STORE_U32(Low(ctx.r1) + kExponents + at, Low(ctx.r11));
                ctx.r10 = Slw(1, ctx.r11);
                // Two copies are needed: the alignment overwrites one, and the tail test and tail
                // offset need the extents as they were.
                PPC_STORE_U32(Low(ctx.r1) + kExtents + at, Low(ctx.r10));
                PPC_STORE_U32(Low(ctx.r1) + kAligned + at, Low(ctx.r10));
            }
            ctx.r3 = Low(ctx.r1) + kAligned;
            ctx.r4 = Low(ctx.r1) + kAligned + 4;
            ctx.r5 = Low(ctx.r1) + kAligned + 8;
            ctx.r6 = ctx.r27;
            ctx.r7 = ctx.r28;
            ctx.r8 = ctx.r25;
            ctx.r9 = ctx.r24;
            ctx.lr = 0x822A52D0;
            sub_822A45B8(ctx, base);
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kAligned);
            ctx.r11 = Mullw(ctx.r11, ctx.r27);
            ctx.r16 = Rlwinm(ctx.r11, 29, 3, 31);
            ctx.r17 = PPC_LOAD_U32(Low(ctx.r1) + kAligned + 4);
            ctx.r15 = PPC_LOAD_U32(Low(ctx.r1) + kAligned + 8);
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kExtents);
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r1) + kExtents + 4);
            // This test comes before the count test because the tail level itself also has an
            // offset in the tail. For a packed 64 by 64 texture at level 4, the count starts at 3,
            // level 1 is stepped over, and level 2, 16 wide, is the tail with distance 2, which
            // gives x = 4.
            if (Low(ctx.r20) != 0 && (Low(ctx.r11) <= 16 || Low(ctx.r10) <= 16)) {
                ctx.r3 = PPC_LOAD_U32(Low(ctx.r1) + kCount);
                ctx.r4 = ctx.r11;
                ctx.r5 = ctx.r10;
                ctx.r6 = PPC_LOAD_U32(Low(ctx.r1) + kExtents + 8);
                ctx.r7 = ctx.r17;
                ctx.r8 = ctx.r16;
                ctx.r9 = ctx.r28;
                ctx.r10 = ctx.r27;
                ctx.lr = 0x822A5330;
                sub_822A4A40(ctx, base);
                ctx.r14 = ctx.r3;
                ctx.r18 = Low(ctx.r18) + Low(ctx.r14);
                break;
            }
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kCount);
            // The wanted level has been reached, and its pitch, rows and depth are already set.
            // Leaving before the addition keeps its own size out of the address.
            if (Low(ctx.r11) == 0) break;
            ctx.r10 = Mullw(ctx.r17, ctx.r16);
            if (Low(ctx.r25) == 2) {
                // The page rounding follows the base size rule: once for a volume, per image
                // otherwise.
                ctx.r10 = Mullw(ctx.r10, ctx.r15);
                ctx.r10 = Page(ctx.r10);
            } else {
                ctx.r10 = Page(ctx.r10);
                ctx.r10 = Mullw(ctx.r10, ctx.r15);
            }
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r1) + kFaces);
            ctx.r10 = Mullw(ctx.r10, ctx.r9);
            ctx.r18 = Low(ctx.r18) + Low(ctx.r10);
            ctx.r11 = Low(ctx.r11) - 1;
            PPC_STORE_U32(Low(ctx.r1) + kCount, Low(ctx.r11));
        }
    }

    // The results, in the order the callers' words take them.
    ctx.r11 = Mullw(ctx.r17, ctx.r16);
    ctx.r10 = Page(ctx.r11);
    // Faces and slices lie a page-rounded image apart: with 5000 bytes each, index 2 adds 16384. A
    // tail offset is already in the address, so it applies equally inside the chosen image.
    ctx.r9 = Mullw(ctx.r30, ctx.r10);
    ctx.r9 = Low(ctx.r18) + Low(ctx.r9);
    ctx.r8 = Low(ctx.r1) + kFrame;
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r8) + kArg11);
    PPC_STORE_U32(Low(ctx.r7), Low(ctx.r9));
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r1) + kOutputs + 0);
    PPC_STORE_U32(Low(ctx.r7), Low(ctx.r16));
    // The slice size of a volume is reported unrounded, as its slices are packed together and only
    // the whole is rounded.
    ctx.r6 = Low(ctx.r25) == 2 ? ctx.r11 : ctx.r10;
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r1) + kOutputs + 4);
    PPC_STORE_U32(Low(ctx.r7), Low(ctx.r6));
    if (Low(ctx.r25) == 2) {
        ctx.r6 = Mullw(ctx.r11, ctx.r15);
        ctx.r6 = Page(ctx.r6);
    } else {
        // This covers one face or slice. The count used while walking is not included.
        ctx.r6 = Mullw(ctx.r10, ctx.r15);
    }
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r1) + kOutputs + 8);
    PPC_STORE_U32(Low(ctx.r7), Low(ctx.r6));
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r1) + kOutputs + 12);
    // Zero unless the walk ended in the tail.
    PPC_STORE_U32(Low(ctx.r7), Low(ctx.r14));
    // Width, height and depth are reported before alignment, unlike the pitch and sizes above.
    ctx.r6 = PPC_LOAD_U32(Low(ctx.r1) + kResult4);
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r1) + kOutputs + 16);
    PPC_STORE_U32(Low(ctx.r7), Low(ctx.r6));
    ctx.r6 = PPC_LOAD_U32(Low(ctx.r1) + kResult4 + 4);
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r8) + kArg9);
    PPC_STORE_U32(Low(ctx.r7), Low(ctx.r6));
    ctx.r6 = PPC_LOAD_U32(Low(ctx.r1) + kResult4 + 8);
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r8) + kArg10);
    PPC_STORE_U32(Low(ctx.r7), Low(ctx.r6));
    ctx.r3 = ctx.r9;
    Leave(ctx, base, kFrame, 14);
}

// Translated functions: resource locks. Resource::Lock (sub_822A63F8) and
// Resource::Unlock (sub_822A6630) keep the lock count in Common bits 8-11
// (lwarx/stwcx.) and the written range, as 128-byte lines, in the flush
// words; Texture::LockLevel (sub_822A54B0) and Texture::LockRect
// (sub_822A5578) lock one level or face; VertexBuffer::Lock (sub_822A68F8)
// and IndexBuffer::Lock (sub_822A6A18) lock a buffer's data.
#include "qel_pch.h"

#include "ppc_int_ops.h"
#include "records/resource_frames.h"

using namespace ppc_ops;
using resource_frames::Enter;
using resource_frames::kArg10;
using resource_frames::kArg11;
using resource_frames::kArg9;
using resource_frames::Leave;
using resource_frames::Low;
using resource_frames::Mullw;

namespace {

constexpr uint32_t kFormatTable = 0x82013468u;

// clrlwi r11,ra,3; lis r0,0xE000; cmplw ra,r0; blt +8; addi r11,r11,0x1000:
// the physical address behind ra.
uint64_t PhysicalOf(uint64_t ra) {
    uint64_t r11 = Rlwinm(ra, 0, 3, 31);
    if (Low(ra) >= 0xE0000000u) r11 = Low(r11 + 0x1000);
    return r11;
}

}  // namespace

// Resource::Lock (0x822A63F8): r3 = resource, r4 = mip select, r5 = base
// address, r6 = mip address, r7 = lock address, r8 = length, r9 = flags.
// r3 = the address to write through.
PPC_FUNC_IMPL(__imp__sub_822A63F8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r10 = Low(ctx.r9) & 0x10;                   // andi. r10,r9,16
    ctx.r12 = Rlwinm(ctx.r11, 0, 10, 10);           // Common bit 21
    if (Low(ctx.r10) != 0 || Low(ctx.r12) != 0) {
        if ((Low(ctx.r9) & 1) == 0) {
            ctx.r12 = Low(ctx.r3 + 20);             // BaseFlush
            ctx.r0 = ctx.r5;
            if (Low(ctx.r4) != 0 && Low(ctx.r6) != 0) {
                ctx.r12 = Low(ctx.r3 + 24);         // MipFlush
                ctx.r0 = ctx.r6;
            }
            ctx.r0 = Low(ctx.r7) - Low(ctx.r0);     // subf: the offset
            ctx.r11 = PPC_LOAD_U32(ctx.r12);
            ctx.r10 = Rlwinm(ctx.r11, 16, 16, 31);  // first line
            ctx.r6 = Rlwinm(ctx.r0, 25, 7, 31);     // offset >> 7
            if (Low(ctx.r6) < Low(ctx.r10)) ctx.r10 = ctx.r6;
            ctx.r0 = Low(ctx.r0 + ctx.r8);
            ctx.r0 = Low(ctx.r0 + 127);
            ctx.r0 = Rlwinm(ctx.r0, 25, 7, 31);     // end line
            ctx.r11 = Rlwinm(ctx.r11, 0, 16, 31);
            if (Low(ctx.r0) > Low(ctx.r11)) ctx.r11 = ctx.r0;
            ctx.r11 = Rlwimi(ctx.r11, ctx.r10, 16, 0, 15);
            PPC_STORE_U32(ctx.r12, Low(ctx.r11));
        }
        ctx.r10 = Low(ctx.r9) & 0x10;
        if (Low(ctx.r10) != 0) {
            ctx.r11 = PhysicalOf(ctx.r7);
            ctx.r7 = Low(ctx.r11 + 0xC0000000u);    // addis r7,r11,-16384
        }
    }
    do {
        ctx.r11 = guest::LoadReserved<uint32_t>(ctx, base, Low(ctx.r3));
        ctx.r11 = Low(ctx.r11 + 0x100);
    } while (!guest::StoreConditional<uint32_t>(ctx, base, Low(ctx.r3), Low(ctx.r11)));
    ctx.r3 = ctx.r7;
}

// Resource::Unlock (0x822A6630): r3 = resource, r4 = base address, r5 = mip
// address (0 for none). r3 = the resource, or at the last unlock the start
// of the last flushed range when a range was written.
PPC_FUNC_IMPL(__imp__sub_822A6630) {
    do {
        ctx.r11 = guest::LoadReserved<uint32_t>(ctx, base, Low(ctx.r3));
        ctx.r10 = Low(ctx.r11 - 0x100);
    } while (!guest::StoreConditional<uint32_t>(ctx, base, Low(ctx.r3), Low(ctx.r10)));
    ctx.r10 = Rlwinm(ctx.r11, 24, 28, 31);          // the count before
    ctx.r6 = ctx.r3;
    if (Low(ctx.r10) != 1) {
        ctx.r3 = ctx.r6;
        return;
    }
    ctx.r9 = Rlwinm(ctx.r11, 0, 10, 10);
    ctx.r8 = 0xFFFF0000u;
    ctx.r7 = PPC_LOAD_U32(ctx.r3 + 20);
    if (Low(ctx.r7) != Low(ctx.r8)) {
        PPC_STORE_U32(ctx.r3 + 20, Low(ctx.r8));
        ctx.r12 = ctx.r4;
        if (Low(ctx.r9) == 0) ctx.r12 = Low(PhysicalOf(ctx.r4) + 0xC0000000u);
        ctx.r6 = Rlwinm(ctx.r7, 23, 9, 24);         // first line * 128
        ctx.r6 = Low(ctx.r6 + ctx.r12);
    }
    if (Low(ctx.r5) != 0) {
        ctx.r7 = PPC_LOAD_U32(ctx.r3 + 24);
        if (Low(ctx.r7) != Low(ctx.r8)) {
            PPC_STORE_U32(ctx.r3 + 24, Low(ctx.r8));
            ctx.r12 = ctx.r5;
            if (Low(ctx.r9) == 0) ctx.r12 = Low(PhysicalOf(ctx.r5) + 0xC0000000u);
            ctx.r6 = Rlwinm(ctx.r7, 23, 9, 24);
            ctx.r6 = Low(ctx.r6 + ctx.r12);
        }
    }
    ctx.r3 = ctx.r6;
}

// Texture::LockLevel (0x822A54B0): r3 = texture, r4 = level, r5 = lock
// address, r6 = length, r7 = flags. Locks with the texture's base and mip
// addresses (fetch words 1 and 5, low 12 bits cleared); r3 = the address.
PPC_FUNC_IMPL(__imp__sub_822A54B0) {
    ctx.r9 = ctx.r7;
    ctx.r8 = ctx.r6;
    ctx.r7 = ctx.r5;
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 32);
    ctx.r5 = Rlwinm(ctx.r11, 0, 0, 19);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 48);
    ctx.r6 = Rlwinm(ctx.r11, 0, 0, 19);
    sub_822A63F8(ctx, base);                        // b: a tail call
}

// Texture::LockRect (0x822A5578): r3 = texture, r4 = face, r5 = level, r6 =
// the locked-rectangle record to fill (pitch, address), r7 = rectangle (left
// and top read) or 0, r8 = flags. r3 = the locked address.
PPC_FUNC_IMPL(__imp__sub_822A5578) {
    constexpr uint32_t kFrame = 0xE0;
    constexpr uint32_t kRowPitch = 0x80, kSlice = 0x84, kLevelSize = 0x88, kTail = 0x8C;
    constexpr uint32_t kWidth = 0x90, kHeight = 0x94, kDepth = 0x98, kAddress = 0x9C;
    constexpr uint32_t kBlock = 0x70;                // block width, height
    Enter(ctx, base, kFrame, 25);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r5;
    ctx.r29 = ctx.r6;
    ctx.r28 = ctx.r7;
    ctx.r27 = ctx.r8;
    ctx.r6 = Low(ctx.r1) + kRowPitch;
    ctx.r7 = Low(ctx.r1) + kSlice;
    ctx.r8 = Low(ctx.r1) + kLevelSize;
    ctx.r9 = Low(ctx.r1) + kTail;
    ctx.r10 = Low(ctx.r1) + kWidth;
    ctx.r11 = Low(ctx.r1) + kHeight;
    PPC_STORE_U32(Low(ctx.r1) + kArg9, Low(ctx.r11));
    ctx.r11 = Low(ctx.r1) + kDepth;
    PPC_STORE_U32(Low(ctx.r1) + kArg10, Low(ctx.r11));
    ctx.r11 = Low(ctx.r1) + kAddress;
    PPC_STORE_U32(Low(ctx.r1) + kArg11, Low(ctx.r11));
    ctx.lr = 0x822A55C8;
    sub_822A4FF0(ctx, base);                        // Texture::LevelOffset

    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 32);
    ctx.r26 = Rlwinm(ctx.r11, 0, 26, 31);           // the GPU format
    ctx.r3 = ctx.r26;
    ctx.r4 = Low(ctx.r1) + kBlock;
    ctx.r5 = Low(ctx.r1) + kBlock + 4;
    ctx.lr = 0x822A55DC;
    sub_822A4410(ctx, base);                        // GpuFormat::BlockSize
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kBlock + 4);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r1) + kRowPitch);
    ctx.r25 = Mullw(ctx.r11, ctx.r10);              // pitch of a row of blocks

    ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + kAddress);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r1) + kTail);
    ctx.r5 = Low(ctx.r11) - Low(ctx.r10);
    ctx.r6 = PPC_LOAD_U32(Low(ctx.r1) + kLevelSize);
    ctx.r7 = ctx.r27;
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x822A5610;
    sub_822A54B0(ctx, base);                        // Texture::LockLevel
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r1) + kTail);
    ctx.r3 = Low(ctx.r3 + ctx.r10);
    if (Low(ctx.r28) != 0) {
        ctx.r11 = Rlwinm(ctx.r26, 1, 0, 30);
        ctx.r11 = Low(ctx.r11) + kFormatTable;
        ctx.r9 = PPC_LOAD_U8(Low(ctx.r11) + 1);     // bits per texel
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r28) + 0);   // left
        ctx.r10 = Mullw(ctx.r10, ctx.r9);
        ctx.r10 = Rlwinm(ctx.r10, 29, 3, 31);       // srwi 3
        ctx.r3 = Low(ctx.r3 + ctx.r10);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r28) + 4);   // top
        ctx.r10 = Mullw(ctx.r10, ctx.r25);
        ctx.r3 = Low(ctx.r3 + ctx.r10);
    }
    PPC_STORE_U32(Low(ctx.r29) + 0, Low(ctx.r25));
    PPC_STORE_U32(Low(ctx.r29) + 4, Low(ctx.r3));
    Leave(ctx, base, kFrame, 25);
}

// VertexBuffer::Lock (0x822A68F8): r3 = buffer, r4 = offset, r5 = size (0:
// the whole buffer from offset 0), r6 = flags. r3 = the address.
PPC_FUNC_IMPL(__imp__sub_822A68F8) {
    if (Low(ctx.r5) == 0) {
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + 28);
        ctx.r5 = Rlwinm(ctx.r11, 0, 6, 29);
        ctx.r4 = 0;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 24);
    ctx.r11 = Rlwinm(ctx.r11, 0, 0, 29);
    ctx.r9 = ctx.r6;
    ctx.r8 = ctx.r5;
    ctx.r7 = Low(ctx.r11 + ctx.r4);
    ctx.r6 = 0;
    ctx.r5 = ctx.r11;
    ctx.r4 = 0;
    sub_822A63F8(ctx, base);                        // b: a tail call
}

// IndexBuffer::Lock (0x822A6A18): r3 = buffer, r4 = offset, r5 = size (0:
// the whole buffer from offset 0), r6 = flags (bit 1 added). r3 = the address.
PPC_FUNC_IMPL(__imp__sub_822A6A18) {
    if (Low(ctx.r5) == 0) {
        ctx.r5 = PPC_LOAD_U32(ctx.r3 + 28);
        ctx.r4 = 0;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 24);
    ctx.r9 = Low(ctx.r6) | 2;
    ctx.r8 = ctx.r5;
    ctx.r7 = Low(ctx.r11 + ctx.r4);
    ctx.r6 = 0;
    ctx.r5 = ctx.r11;
    ctx.r4 = 0;
    sub_822A63F8(ctx, base);                        // b: a tail call
}

// Translated functions: creating buffers, textures and the surfaces of
// texture levels. Device::CreateVertexBuffer (sub_822A6830),
// Device::CreateIndexBuffer (sub_822A6968), Device::CreateTexture
// (sub_822A5D08) and Texture::GetSurfaceLevel (sub_822A5B80) take their
// headers and data from XMemAlloc and give back what they took when a later
// allocation fails.
#include "qel_pch.h"

#include "ppc_int_ops.h"
#include "records/resource_frames.h"

using namespace ppc_ops;
using resource_frames::Enter;
using resource_frames::kArg10;
using resource_frames::kArg11;
using resource_frames::kArg12;
using resource_frames::kArg13;
using resource_frames::kArg9;
using resource_frames::Leave;
using resource_frames::Low;

namespace {

constexpr uint32_t kHeaderAlloc = 0x64800000u;
constexpr uint32_t kHeaderFree = 0x24800000u;
constexpr uint32_t kDataFree = 0xB1800000u;

// lis r4,base; andi. r0,usage,4; bne +8; oris r4,r4,0x1000: the data
// attributes, cached unless usage bit 2 is set.
uint64_t DataAttributes(uint64_t usage, uint32_t attributes) {
    uint64_t r4 = attributes;
    if ((Low(usage) & 4) == 0) r4 = Low(r4) | 0x10000000u;
    return r4;
}

// rlwimi common,usage,19,10,10; rlwimi common,usage,13,9,9: usage bits 2
// and 9 as Common bits 21 and 22.
uint64_t WithUsage(uint64_t common, uint64_t usage) {
    common = Rlwimi(common, usage, 19, 10, 10);
    return Rlwimi(common, usage, 13, 9, 9);
}

}  // namespace

// Device::CreateVertexBuffer (0x822A6830): r3 = length, r4 = usage. r3 = the
// buffer, 0 when an allocation failed.
PPC_FUNC_IMPL(__imp__sub_822A6830) {
    constexpr uint32_t kFrame = 0x70;
    Enter(ctx, base, kFrame, 29);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r3 = 32;
    ctx.r4 = kHeaderAlloc;
    ctx.lr = 0x822A6854;
    sub_822976F8(ctx, base);                        // XMemAlloc
    ctx.r29 = ctx.r3;
    if (Low(ctx.r29) == 0) {
        Leave(ctx, base, kFrame, 29);
        return;
    }
    ctx.r3 = ctx.r31;
    ctx.r4 = DataAttributes(ctx.r30, 0xA2800000u);
    ctx.lr = 0x822A6874;
    sub_822976F8(ctx, base);
    if (Low(ctx.r3) == 0) {
        ctx.r3 = ctx.r29;
        ctx.r4 = kHeaderFree;
        ctx.lr = 0x822A6888;
        sub_82297790(ctx, base);                    // XMemFree
        ctx.r3 = 0;
        Leave(ctx, base, kFrame, 29);
        return;
    }
    ctx.r11 = WithUsage(0x00100001u, ctx.r30);
    PPC_STORE_U32(Low(ctx.r29) + 0, Low(ctx.r11));
    ctx.r11 = 1;
    PPC_STORE_U32(Low(ctx.r29) + 4, Low(ctx.r11));
    ctx.r11 = Low(ctx.r3) | 3;
    PPC_STORE_U32(Low(ctx.r29) + 24, Low(ctx.r11));
    ctx.r11 = 0xFFFF0000u;
    PPC_STORE_U32(Low(ctx.r29) + 20, Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + 28);
    ctx.r11 = Rlwinm(ctx.r11, 0, 4, 4);             // keeps bit 27
    ctx.r10 = Rlwinm(ctx.r31, 0, 6, 29);
    ctx.r11 = Low(ctx.r11 | ctx.r10);
    ctx.r11 = Low(ctx.r11) | 0x10000002u;
    PPC_STORE_U32(Low(ctx.r29) + 28, Low(ctx.r11));
    ctx.r3 = ctx.r29;
    Leave(ctx, base, kFrame, 29);
}

// Device::CreateIndexBuffer (0x822A6968): r3 = length, r4 = usage, r5 = the
// index format (Common bits 29-31). r3 = the buffer, 0 when an allocation
// failed.
PPC_FUNC_IMPL(__imp__sub_822A6968) {
    constexpr uint32_t kFrame = 0x70;
    Enter(ctx, base, kFrame, 28);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r28 = ctx.r5;
    ctx.r3 = 32;
    ctx.r4 = kHeaderAlloc;
    ctx.lr = 0x822A6990;
    sub_822976F8(ctx, base);
    ctx.r29 = ctx.r3;
    if (Low(ctx.r29) == 0) {
        Leave(ctx, base, kFrame, 28);
        return;
    }
    ctx.r3 = ctx.r31;
    ctx.r4 = DataAttributes(ctx.r30, 0xA2800000u);
    ctx.lr = 0x822A69B0;
    sub_822976F8(ctx, base);
    if (Low(ctx.r3) == 0) {
        ctx.r3 = ctx.r29;
        ctx.r4 = kHeaderFree;
        ctx.lr = 0x822A69C4;
        sub_82297790(ctx, base);
        ctx.r3 = 0;
        Leave(ctx, base, kFrame, 28);
        return;
    }
    ctx.r11 = WithUsage(0x00100002u, ctx.r30);
    ctx.r11 = Rlwimi(ctx.r11, ctx.r28, 29, 0, 2);
    PPC_STORE_U32(Low(ctx.r29) + 0, Low(ctx.r11));
    ctx.r11 = 1;
    PPC_STORE_U32(Low(ctx.r29) + 4, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r29) + 24, Low(ctx.r3));
    ctx.r11 = 0xFFFF0000u;
    PPC_STORE_U32(Low(ctx.r29) + 20, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r29) + 28, Low(ctx.r31));
    ctx.r3 = ctx.r29;
    Leave(ctx, base, kFrame, 28);
}

// Device::CreateTexture (0x822A5D08): r3 = width, r4 = height, r5 = depth,
// r6 = levels, r7 = usage, r8 = format, r10 = type (r9 not read). r3 = the
// texture, 0 when an allocation failed.
PPC_FUNC_IMPL(__imp__sub_822A5D08) {
    constexpr uint32_t kFrame = 0xF0;
    constexpr uint32_t kMipSize = 0x80;
    Enter(ctx, base, kFrame, 22);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r27 = ctx.r7;
    ctx.r26 = ctx.r8;
    ctx.r25 = ctx.r10;
    ctx.r3 = 52;
    ctx.r4 = kHeaderAlloc;
    ctx.lr = 0x822A5D40;
    sub_822976F8(ctx, base);
    ctx.r24 = ctx.r3;
    if (Low(ctx.r24) == 0) {
        Leave(ctx, base, kFrame, 22);
        return;
    }
    // The header's own words are the thirteen words to fill.
    ctx.r11 = 2;
    PPC_STORE_U32(Low(ctx.r1) + kArg9, Low(ctx.r11));
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r1) + kArg10, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r1) + kArg11, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r1) + kArg12, Low(ctx.r11));
    ctx.r11 = Low(ctx.r1) + kMipSize;
    PPC_STORE_U32(Low(ctx.r1) + kArg13, Low(ctx.r11));
    ctx.r3 = ctx.r24;
    ctx.r4 = ctx.r25;
    ctx.r5 = ctx.r31;
    ctx.r6 = ctx.r30;
    ctx.r7 = ctx.r29;
    ctx.r8 = ctx.r28;
    ctx.r9 = ctx.r27;
    ctx.r10 = ctx.r26;
    ctx.lr = 0x822A5D94;
    sub_822A5608(ctx, base);                        // TextureHeader::Set: r3 = base size

    ctx.r4 = DataAttributes(ctx.r27, 0xAC800000u);
    ctx.lr = 0x822A5DA4;
    sub_822976F8(ctx, base);
    ctx.r23 = ctx.r3;
    if (Low(ctx.r23) == 0) {
        ctx.r3 = ctx.r24;
        ctx.r4 = kHeaderFree;
        ctx.lr = 0x822A5DB8;
        sub_82297790(ctx, base);
        ctx.r3 = 0;
        Leave(ctx, base, kFrame, 22);
        return;
    }
    ctx.r22 = 0;
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r1) + kMipSize);
    if (Low(ctx.r3) != 0) {
        ctx.r4 = DataAttributes(ctx.r27, 0xAC800000u);
        ctx.lr = 0x822A5DDC;
        sub_822976F8(ctx, base);
        ctx.r22 = ctx.r3;
        if (Low(ctx.r22) == 0) {
            ctx.r3 = ctx.r24;
            ctx.r4 = kHeaderFree;
            ctx.lr = 0x822A5DF0;
            sub_82297790(ctx, base);
            ctx.r3 = ctx.r23;
            ctx.r4 = kDataFree;
            ctx.lr = 0x822A5DFC;
            sub_82297790(ctx, base);
            ctx.r3 = 0;
            Leave(ctx, base, kFrame, 22);
            return;
        }
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r24) + 32);
    ctx.r11 = Rlwimi(ctx.r11, ctx.r23, 0, 0, 19);
    PPC_STORE_U32(Low(ctx.r24) + 32, Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r24) + 48);
    ctx.r11 = Rlwimi(ctx.r11, ctx.r22, 0, 0, 19);
    PPC_STORE_U32(Low(ctx.r24) + 48, Low(ctx.r11));
    ctx.r3 = ctx.r24;
    Leave(ctx, base, kFrame, 22);
}

// Texture::GetSurfaceLevel (0x822A5B80): r3 = texture, r4 = level. r3 = a
// new surface header for the level (face 0) holding a reference to the
// texture, 0 when the allocation failed.
PPC_FUNC_IMPL(__imp__sub_822A5B80) {
    constexpr uint32_t kFrame = 0x70;
    Enter(ctx, base, kFrame, 29);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r3 = 48;
    ctx.r4 = kHeaderAlloc;
    ctx.lr = 0x822A5BA0;
    sub_822976F8(ctx, base);
    ctx.r29 = ctx.r3;
    if (Low(ctx.r29) == 0) {
        Leave(ctx, base, kFrame, 29);
        return;
    }
    PPC_STORE_U32(Low(ctx.r29) + 24, Low(ctx.r31));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 0);
    ctx.r11 = Rlwinm(ctx.r11, 0, 10, 10);
    ctx.r11 = Low(ctx.r11) | 0x40100004u;
    PPC_STORE_U32(Low(ctx.r29) + 0, Low(ctx.r11));
    ctx.r11 = 1;
    PPC_STORE_U32(Low(ctx.r29) + 4, Low(ctx.r11));
    ctx.r11 = 0xFFFF0000u;
    PPC_STORE_U32(Low(ctx.r29) + 20, Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + 28);
    ctx.r11 = Rlwinm(ctx.r11, 0, 10, 31);           // face 0, no level
    ctx.r11 = Rlwimi(ctx.r11, ctx.r30, 28, 0, 3);
    PPC_STORE_U32(Low(ctx.r29) + 28, Low(ctx.r11));
    ctx.r3 = ctx.r31;
    ctx.lr = 0x822A5BF0;
    sub_822A6738(ctx, base);                        // Resource::AddRef
    ctx.r3 = ctx.r29;
    Leave(ctx, base, kFrame, 29);
}

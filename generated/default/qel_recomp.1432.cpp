// Translated functions: the FFT's recursion above 512 floats, the step that
// finds the kind of each leaf block's passes, and the leaf block of 512 or
// 256 floats. The recursion walks the array from its end: the last quarters
// down to a leaf block with passes of the first kind, then each block of m
// floats before it, the passes of the blocks it closes first.
//
// Return addresses the title's layout does not fix are chosen inside each
// function.
#include <cstdint>

#include "guest_frames.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/sound_effects.h"

namespace se = sound_effects;

namespace {

// mr r3,n; mr r4,a; bl the pass of kind s (1: first, 0: second).
void Pass(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t n, uint32_t a, uint32_t return_address) {
    ctx.r3 = n;
    ctx.r4 = a;
    game_core::Call(ctx, base, s != 0 ? &sub_825A3E18 : &sub_825A4680, return_address);
}

// mr r3,a; bl the leaf.
void Leaf(PPCContext& ctx, uint8_t* base, PPCFunc* leaf, uint32_t a, uint32_t return_address) {
    ctx.r3 = a;
    game_core::Call(ctx, base, leaf, return_address);
}

}  // namespace

// sub_825A5150 Fft::Leaves (r3 n, r4 s, r5 a): the leaf block below a pass
// of kind s: its four quarters' passes (first, second, first, kind s) each
// followed by its four leaves (plain, shifted, plain, and plain or shifted
// as the quarter's kind); n = 512 with passes of 128 and the 16-point leaves,
// any other n at half the scale with passes of 64 and the 8-point leaves.
PPC_FUNC_IMPL(__imp__sub_825A5150) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 3);
    ctx.r31 = ctx.r5;                                                   // mr r31,r5
    ctx.r30 = ctx.r4;                                                   // mr r30,r4
    const bool large = static_cast<uint32_t>(ctx.r3) == 512;           // cmpwi r3,512; bne
    ctx.r29 = large ? 128 : 64;                                         // li r29,pass
    const uint32_t pass = static_cast<uint32_t>(ctx.r29);
    const uint32_t leaf = pass;                                         // a leaf's bytes: pass / 4 floats
    PPCFunc* plain = large ? &sub_825A2CD8 : &sub_825A31F0;
    PPCFunc* shifted = large ? &sub_825A3408 : &sub_825A3980;
    const uint32_t a = static_cast<uint32_t>(ctx.r31);
    const uint32_t quarter = 4 * pass;                                  // a quarter's bytes
    uint32_t site = se::fn::kLeaves + (large ? 0x20 : 0x100);
    auto leaf_at = [&](PPCFunc* f, uint32_t bytes) { Leaf(ctx, base, f, a + bytes, site += 8); };
    Pass(ctx, base, 1, pass, a, site += 8);
    leaf_at(plain, 0);
    leaf_at(shifted, leaf);
    leaf_at(plain, 2 * leaf);
    leaf_at(plain, 3 * leaf);
    Pass(ctx, base, 0, pass, a + quarter, site += 8);
    leaf_at(plain, quarter);
    leaf_at(shifted, quarter + leaf);
    leaf_at(plain, quarter + 2 * leaf);
    leaf_at(shifted, quarter + 3 * leaf);
    Pass(ctx, base, 1, pass, a + 2 * quarter, site += 8);
    leaf_at(plain, 2 * quarter);
    leaf_at(shifted, 2 * quarter + leaf);
    leaf_at(plain, 2 * quarter + 2 * leaf);
    leaf_at(plain, 2 * quarter + 3 * leaf);
    const uint32_t s = static_cast<uint32_t>(ctx.r30);
    Pass(ctx, base, s, pass, a + 3 * quarter, site += 8);              // cmpwi r30,0; beq
    leaf_at(s != 0 ? plain : shifted, 3 * quarter + 3 * leaf);
    leaf_at(plain, 3 * quarter);
    leaf_at(shifted, 3 * quarter + leaf);
    leaf_at(plain, 3 * quarter + 2 * leaf);
    guest_frames::Close(ctx, base, se::frames::kSmall, 3);
}

// sub_825A5320 Fft::TreeStep (r3 n, r4 j, r5 k, r6 a): the passes that the
// k-th block of n floats from the end, which ends at float j, needs before
// its leaves; r3 = its kind (1 first, 0 second). A block that is not the
// last of its parent takes one pass of the kind k & 1; the last one first
// takes those of the blocks it closes, from the largest down to n, all of
// the kind of the largest one.
PPC_FUNC_IMPL(__imp__sub_825A5320) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 4);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3 (n)
    ctx.r30 = ctx.r4;                                                   // mr r30,r4 (j)
    ctx.r29 = ctx.r6;                                                   // mr r29,r6 (a)
    const uint32_t j = static_cast<uint32_t>(ctx.r30), a = static_cast<uint32_t>(ctx.r29);
    const int32_t k = static_cast<int32_t>(ctx.r5);
    if ((k & 3) != 0) {                                                 // clrlwi. r11,r5,30; beq
        ctx.r28 = static_cast<uint32_t>(k & 1);                         // clrlwi r28,r5,31
        const uint32_t n = static_cast<uint32_t>(ctx.r31);
        Pass(ctx, base, static_cast<uint32_t>(ctx.r28), n, a + 4 * (j - n), se::fn::kTreeStep + 0x40);
    } else {
        int32_t m = static_cast<int32_t>(ctx.r31);
        int32_t i = k;
        while ((i & 3) == 0) {
            m = m << 2;                                                 // slwi
            i = i >> 2;                                                 // srawi
        }
        ctx.r28 = static_cast<uint32_t>(i & 1);                         // clrlwi r28,i,31
        for (ctx.r31 = static_cast<uint32_t>(m); static_cast<int32_t>(ctx.r31) > 128;
             ctx.r31 = static_cast<uint32_t>(static_cast<int32_t>(ctx.r31) >> 2)) {
            const uint32_t size = static_cast<uint32_t>(ctx.r31);
            Pass(ctx, base, static_cast<uint32_t>(ctx.r28), size, a + 4 * (j - size), se::fn::kTreeStep + 0xB0);
        }
    }
    ctx.r3 = ctx.r28;                                                   // mr r3,r28
    guest_frames::Close(ctx, base, se::frames::kSmall, 4);
}

// sub_825A5408 Fft::Recursive (r3 n, r4 a): above 512 floats, the last
// quarters' passes of the first kind down to a leaf block of m <= 512
// floats and its leaves, then each block of m floats before it from the end,
// its passes from Fft::TreeStep and its leaves.
PPC_FUNC_IMPL(__imp__sub_825A5408) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 4);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3 (n)
    ctx.r30 = ctx.r4;                                                   // mr r30,r4 (a)
    const int32_t n = static_cast<int32_t>(ctx.r31);
    const uint32_t a = static_cast<uint32_t>(ctx.r30);
    ctx.r29 = ctx.r31;                                                  // mr r29,r31 (m)
    while (static_cast<int32_t>(ctx.r29) > 512) {                       // cmpwi r29,512; ble
        ctx.r29 = static_cast<uint32_t>(static_cast<int32_t>(ctx.r29) >> 2);  // srawi r29,r29,2
        Pass(ctx, base, 1, static_cast<uint32_t>(ctx.r29), a + 4 * static_cast<uint32_t>(n - static_cast<int32_t>(ctx.r29)),
             se::fn::kRecursive + 0x40);
    }
    const int32_t m = static_cast<int32_t>(ctx.r29);
    ctx.r3 = static_cast<uint32_t>(m);
    ctx.r4 = 1;                                                         // li r4,1
    ctx.r5 = a + 4 * static_cast<uint32_t>(n - m);
    game_core::Call(ctx, base, &sub_825A5150, se::fn::kRecursive + 0x68);  // bl Fft::Leaves
    ctx.r28 = 0;                                                        // li r28,0 (k)
    for (int32_t j = n - m; j > 0; j -= m) {
        ctx.r28 = ctx.r28 + 1;                                          // addi r28,r28,1
        ctx.r3 = static_cast<uint32_t>(m);
        ctx.r4 = static_cast<uint32_t>(j);
        ctx.r5 = ctx.r28;
        ctx.r6 = ctx.r30;
        game_core::Call(ctx, base, &sub_825A5320, se::fn::kRecursive + 0x94);  // bl Fft::TreeStep
        ctx.r4 = ctx.r3;                                                // mr r4,r3 (s)
        ctx.r3 = static_cast<uint32_t>(m);
        ctx.r5 = a + 4 * static_cast<uint32_t>(j - m);
        game_core::Call(ctx, base, &sub_825A5150, se::fn::kRecursive + 0xAC);  // bl Fft::Leaves
    }
    guest_frames::Close(ctx, base, se::frames::kSmall, 4);
}

// Translated functions: the standard library's memset and the platform's
// vector fill XMemSet. Both leave r3, the destination, as they found it.
// Addresses wrap at 2^32 as the guest's do; a word or vector store is made
// only at an address aligned to its size, so none straddles the top of the
// window.
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_cache_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

// XMemSet's step word: the distance its 16-byte block stores advance by.
inline constexpr uint32_t kFillStepWord = 0x8263830C;
inline constexpr uint32_t kBlock = 16;

// stvx v0,0,rA: the splatted byte stored at the block holding ea.
void StoreBlock(PPCContext& ctx, uint8_t* base, uint32_t ea) { PPC_STORE_V128(ea, ctx.v[0]); }

}  // namespace

// sub_825A71D0 memset(r3 destination, r4 value, r5 count): bytes up to the
// first word boundary, then words of the byte four times over, then the
// bytes left. r6 walks the destination; r7 holds the word.
PPC_FUNC_IMPL(__imp__sub_825A71D0) {
    ctx.r4 = U32(ctx.r4) & 0xFFu;                                             // clrlwi r4,r4,24
    ctx.r6 = U32(ctx.r3);                                                     // mr r6,r3
    ctx.r5 = U32(ctx.r5);                                                     // clrldi r5,r5,32
    while (U32(ctx.r5) != 0 && (U32(ctx.r6) & 3u) != 0) {                     // cmplwi r5,0; beqlr; andi. r0,r6,3
        PPC_STORE_U8(U32(ctx.r6), ctx.r4);                                    // stb r4,0(r6)
        ctx.r6 = U32(ctx.r6) + 1;                                             // addi r6,r6,1
        ctx.r5 = U32(ctx.r5) - 1;                                             // addi r5,r5,-1
    }
    ctx.r7 = U32(ctx.r4) | U32(ctx.r4) << 8;                                  // rlwimi r4,r4,8,16,23
    ctx.r7 = U32(ctx.r7) | U32(ctx.r7) << 16;                                 // rlwimi r7,r7,16,0,15
    ctx.ctr = U32(ctx.r5) >> 2;                                               // srwi r0,r5,2; mtctr r0
    for (; ctx.ctr != 0; --ctx.ctr) {                                         // bdnz
        PPC_STORE_U32(U32(ctx.r6), ctx.r7);                                   // stw r7,0(r6)
        ctx.r6 = U32(ctx.r6) + 4;                                             // addi r6,r6,4
    }
    ctx.r5 = U32(ctx.r5) & 3u;                                                // clrlwi r5,r5,30
    for (; U32(ctx.r5) != 0; ctx.r5 = U32(ctx.r5) - 1) {
        PPC_STORE_U8(U32(ctx.r6), ctx.r4);                                    // stb r4,0(r6)
        ctx.r6 = U32(ctx.r6) + 1;                                             // addi r6,r6,1
    }
}

// sub_822962B0 XMemSet(r3 destination, r4 value, r5 count). Below 16 bytes a
// byte loop. From 16 on the title's vector loop: the head bytes up to the
// first 16-byte boundary; 16-byte blocks up to the 128-byte boundary after
// the destination as passed in, each at the block holding r11, r11 then
// advanced by the step word; whole lines (zeroed by dcbz128 for a zero byte;
// otherwise the first four lines zeroed, each later line zeroed four lines
// ahead, and eight blocks stored per line); the blocks after the last line;
// and the tail stored downwards from its end to the 16-byte boundary below
// it. r11 walks, r10 holds the bytes left, r9 the step, r8 the lines.
PPC_FUNC_IMPL(__imp__sub_822962B0) {
    ctx.r4 = U32(ctx.r4) & 0xFFu;                                             // clrlwi r4,r4,24
    ctx.r11 = U32(ctx.r3);                                                    // mr r11,r3
    if (U32(ctx.r5) < kBlock) {                                               // cmplwi cr6,r5,16; bge cr6
        for (ctx.ctr = U32(ctx.r5); ctx.ctr != 0; --ctx.ctr) {                // mtctr r5; bdnz
            PPC_STORE_U8(U32(ctx.r11), ctx.r4);                               // stb r4,0(r11)
            ctx.r11 = U32(ctx.r11) + 1;                                       // addi r11,r11,1
        }
        return;
    }
    ctx.r9 = PPC_LOAD_U32(Join(Lis(kFillStepWord), Low(kFillStepWord)));      // lis r9; lwz r9,-31988(r9)
    for (int i = 0; i < 16; ++i) ctx.v[0].u8[i] = static_cast<uint8_t>(ctx.r4); // vspltb v0,v0,15

    ctx.r6 = (0u - U32(ctx.r3)) & 15u;                                        // neg r6,r3; clrlwi r6,r6,28
    for (ctx.ctr = U32(ctx.r6); ctx.ctr != 0; --ctx.ctr) {                    // the head
        PPC_STORE_U8(U32(ctx.r11), ctx.r4);                                   // stb r4,0(r11)
        ctx.r11 = U32(ctx.r11) + 1;                                           // addi r11,r11,1
    }
    ctx.r10 = U32(ctx.r5) - U32(ctx.r6);                                      // subf r10,r6,r5
    ctx.r7 = U32(ctx.r10);                                                    // mr r7,r10 (kept for the tail)

    ctx.r8 = ((0u - U32(ctx.r3)) >> 4) & 7u;                                  // neg r8,r3; rlwinm r8,r8,28,29,31
    if (U32(ctx.r10) >> 4 < U32(ctx.r8)) ctx.r8 = U32(ctx.r10) >> 4;         // srwi r0,r10,4; cmplw; min
    ctx.r10 = U32(ctx.r10) - (U32(ctx.r8) << 4);                              // rlwinm r0,r8,4,0,27; subf r10,r0,r10
    for (ctx.ctr = U32(ctx.r8); ctx.ctr != 0; --ctx.ctr) {                    // blocks to the line boundary
        StoreBlock(ctx, base, U32(ctx.r11));                                  // stvx v0,0,r11
        ctx.r11 = U32(ctx.r11) + U32(ctx.r9);                                 // add r11,r11,r9
    }

    ctx.r8 = U32(ctx.r10) >> 7;                                               // srwi r8,r10,7
    if (U32(ctx.r4) == 0) {                                                   // cmplwi cr6,r4,0; bne cr6
        for (ctx.ctr = U32(ctx.r8); ctx.ctr != 0; --ctx.ctr) {
            Dcbz128(base, U32(ctx.r11));                                      // dcbz128 0,r11
            ctx.r11 = U32(ctx.r11) + kCacheLine;                              // addi r11,r11,128
        }
    } else if (U32(ctx.r8) != 0) {
        ctx.r6 = U32(ctx.r11) & ~(kCacheLine - 1);                            // rlwinm r6,r11,0,0,24
        for (uint32_t line = 0; line < 4 && line < U32(ctx.r8); ++line)       // the first four lines
            Dcbz128(base, U32(ctx.r6) + line * kCacheLine);                   // dcbz128 r6,r(line)
        for (ctx.r6 = 0; U32(ctx.r6) != U32(ctx.r8); ctx.r6 = U32(ctx.r6) + 1) {
            if (U32(ctx.r6) + 4 < U32(ctx.r8))                                // four lines ahead
                Dcbz128(base, (U32(ctx.r11) & ~(kCacheLine - 1)) + 4 * kCacheLine);  // dcbz128 r11,512
            ctx.r12 = U32(ctx.r11) & ~(kBlock - 1);                           // rlwinm r12,r11,0,0,27
            for (uint32_t block = 0; block < kCacheLine; block += kBlock)
                StoreBlock(ctx, base, U32(ctx.r12) + block);                  // stvx v0,r12,r(block)
            ctx.r11 = U32(ctx.r11) + kCacheLine;                              // addi r11,r11,128
        }
    }
    ctx.r10 = U32(ctx.r10) & (kCacheLine - 1);                                // clrlwi r10,r10,25

    for (ctx.ctr = U32(ctx.r10) >> 4; ctx.ctr != 0; --ctx.ctr) {              // blocks after the lines
        StoreBlock(ctx, base, U32(ctx.r11));                                  // stvx v0,0,r11
        ctx.r11 = U32(ctx.r11) + U32(ctx.r9);                                 // add r11,r11,r9
    }

    ctx.r11 = U32(ctx.r11) + (U32(ctx.r7) & 15u);                             // clrlwi r7,r7,28; add r11,r11,r7
    for (ctx.ctr = U32(ctx.r11) & 15u; ctx.ctr != 0; --ctx.ctr) {             // the tail, downwards
        ctx.r11 = U32(ctx.r11) - 1;                                           // addi r11,r11,-1
        PPC_STORE_U8(U32(ctx.r11), ctx.r4);                                   // stb r4,0(r11)
    }
}

// Translated functions: the title's second copy routine and memmove. Both
// leave r3, the destination, as they found it. Addresses wrap at 2^32 as the
// guest's do; a source word that straddles the top of the window is read
// byte by byte across it (the destination's words are aligned).
#include <cstdint>

#include "guest/window_access.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

// sub_825A7830 memcpy, the second copy routine (r3 destination, r4 source,
// r5 count): single bytes until the destination is on a word boundary (at
// most three), then count / 4 words, each loaded and then stored before the
// next is loaded, then the count mod 4 bytes left, all ascending. Ranges
// that overlap end as this order leaves them. r11 and r10 walk.
PPC_FUNC_IMPL(__imp__sub_825A7830) {
    ctx.r11 = U32(ctx.r3);                                                    // mr r11,r3
    ctx.r10 = U32(ctx.r4);                                                    // mr r10,r4
    ctx.r5 = U32(ctx.r5);
    while (U32(ctx.r5) != 0 && (U32(ctx.r11) & 3u) != 0) {                    // cmplwi r5,0; andi. r0,r11,3
        ctx.r9 = PPC_LOAD_U8(U32(ctx.r10));                                   // lbz r9,0(r10)
        PPC_STORE_U8(U32(ctx.r11), ctx.r9);                                   // stb r9,0(r11)
        ctx.r10 = U32(ctx.r10) + 1;                                           // addi r10,r10,1
        ctx.r11 = U32(ctx.r11) + 1;                                           // addi r11,r11,1
        ctx.r5 = U32(ctx.r5) - 1;                                             // addi r5,r5,-1
    }
    for (ctx.ctr = U32(ctx.r5) >> 2; ctx.ctr != 0; --ctx.ctr) {               // srwi r0,r5,2; mtctr r0; bdnz
        ctx.r9 = guest::LoadWrapped<uint32_t>(base, U32(ctx.r10));            // lwz r9,0(r10)
        PPC_STORE_U32(U32(ctx.r11), ctx.r9);                                  // stw r9,0(r11)
        ctx.r10 = U32(ctx.r10) + 4;                                           // addi r10,r10,4
        ctx.r11 = U32(ctx.r11) + 4;                                           // addi r11,r11,4
    }
    for (ctx.r5 = U32(ctx.r5) & 3u; U32(ctx.r5) != 0; ctx.r5 = U32(ctx.r5) - 1) {  // clrlwi r5,r5,30
        ctx.r9 = PPC_LOAD_U8(U32(ctx.r10));                                   // lbz r9,0(r10)
        PPC_STORE_U8(U32(ctx.r11), ctx.r9);                                   // stb r9,0(r11)
        ctx.r10 = U32(ctx.r10) + 1;                                           // addi r10,r10,1
        ctx.r11 = U32(ctx.r11) + 1;                                           // addi r11,r11,1
    }
}

// sub_825AA840 memmove(r3 destination, r4 source, r5 count): nothing when the
// two are equal; a destination below the source (compared signed) goes on
// to the title's memcpy with the registers as they came, whose ascending copy
// is a move there; otherwise the bytes are copied downwards from the last,
// each loaded and stored before the one below it. r11 and r10 walk from the
// ends.
PPC_FUNC_IMPL(__imp__sub_825AA840) {
    if (U32(ctx.r3) == U32(ctx.r4)) return;                                   // cmplw cr6,r3,r4; beqlr cr6
    if (static_cast<int32_t>(U32(ctx.r3)) < static_cast<int32_t>(U32(ctx.r4))) {  // cmpw cr6,r3,r4; blt cr6
        sub_825A7410(ctx, base);                                              // b memcpy
        return;
    }
    ctx.r11 = U32(ctx.r3) + U32(ctx.r5);                                      // add r11,r3,r5
    ctx.r10 = U32(ctx.r4) + U32(ctx.r5);                                      // add r10,r4,r5
    for (ctx.ctr = U32(ctx.r5); ctx.ctr != 0; --ctx.ctr) {                    // mtctr r5; bdnz
        ctx.r10 = U32(ctx.r10) - 1;                                           // lbzu r9,-1(r10)
        ctx.r9 = PPC_LOAD_U8(U32(ctx.r10));
        ctx.r11 = U32(ctx.r11) - 1;                                           // stbu r9,-1(r11)
        PPC_STORE_U8(U32(ctx.r11), ctx.r9);
    }
}

// Translated functions: the standard library's narrow string copy, compares
// and search, byte by byte, each byte read as an unsigned value. Addresses
// wrap at 2^32 as the guest's do. The compares leave their int result
// sign-extended in r3.
#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

// addi rD,rA,-65; cmplwi rD,25; bgt; addi rA,rA,32: only 'A' to 'Z' fold.
uint32_t FoldUpper(uint32_t c) { return c - 'A' <= 'Z' - 'A' ? c + 32 : c; }

}  // namespace

// sub_825A7F50 strncpy(r3 destination, r4 source, r5 count): bytes copied
// until count are written or the zero byte has been copied, then zero bytes
// up to count. No terminator when the source is count bytes or longer. r3
// stays the destination; r11 and r10 walk, r5 counts down.
PPC_FUNC_IMPL(__imp__sub_825A7F50) {
    ctx.r11 = U32(ctx.r3);                                                    // mr r11,r3
    ctx.r10 = U32(ctx.r4);                                                    // mr r10,r4
    ctx.r5 = U32(ctx.r5);
    while (U32(ctx.r5) != 0) {                                                // cmplwi cr6,r5,0; beq cr6
        ctx.r9 = PPC_LOAD_U8(U32(ctx.r10));                                   // lbz r9,0(r10)
        ctx.r10 = U32(ctx.r10) + 1;                                           // addi r10,r10,1
        PPC_STORE_U8(U32(ctx.r11), ctx.r9);                                   // stb r9,0(r11)
        ctx.r11 = U32(ctx.r11) + 1;                                           // addi r11,r11,1
        ctx.r5 = U32(ctx.r5) - 1;                                             // addi r5,r5,-1
        if (U32(ctx.r9) == 0) break;                                          // cmplwi cr6,r9,0; beq cr6
    }
    ctx.r9 = 0;                                                               // li r9,0
    for (; U32(ctx.r5) != 0; ctx.r5 = U32(ctx.r5) - 1) {                      // the padding
        PPC_STORE_U8(U32(ctx.r11), ctx.r9);                                   // stb r9,0(r11)
        ctx.r11 = U32(ctx.r11) + 1;                                           // addi r11,r11,1
    }
}

// sub_825AACD0 strncmp(r3 a, r4 b, r5 count): 0 for a count of 0 or below
// (signed); otherwise at most count positions, stopping after one where the
// bytes differ or a's byte is zero; r3 = a's byte less b's there.
PPC_FUNC_IMPL(__imp__sub_825AACD0) {
    ctx.r11 = U32(ctx.r3);                                                    // mr r11,r3
    if (static_cast<int32_t>(U32(ctx.r5)) <= 0) {                             // cmpwi cr6,r5,0; bgt cr6
        ctx.r3 = 0;                                                           // li r3,0
        return;                                                               // blr
    }
    ctx.ctr = U32(ctx.r5);                                                    // mtctr r5
    for (;;) {
        ctx.r10 = PPC_LOAD_U8(U32(ctx.r11));                                  // lbz r10,0(r11)
        ctx.r9 = PPC_LOAD_U8(U32(ctx.r4));                                    // lbz r9,0(r4)
        ctx.r11 = U32(ctx.r11) + 1;                                           // addi r11,r11,1
        ctx.r4 = U32(ctx.r4) + 1;                                             // addi r4,r4,1
        if (U32(ctx.r10) != U32(ctx.r9) || U32(ctx.r10) == 0) break;          // cmpw; bne; cmpwi r10,0; beq
        if (--ctx.ctr == 0) break;                                            // bdnz
    }
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(ctx.r10) - static_cast<int64_t>(ctx.r9));  // subf; extsw
}

// sub_825AA100 _stricmp(r3 a, r4 b): at each position b's zero byte ends the
// walk with a's byte unfolded (0 when a ends there too); equal bytes go on;
// otherwise both fold from 'A'-'Z' and a non-zero folded difference is the
// result.
PPC_FUNC_IMPL(__imp__sub_825AA100) {
    ctx.r11 = U32(ctx.r3);                                                    // mr r11,r3
    for (;;) {
        ctx.r10 = PPC_LOAD_U8(U32(ctx.r11));                                  // lbz r10,0(r11)
        ctx.r9 = PPC_LOAD_U8(U32(ctx.r4));                                    // lbz r9,0(r4)
        ctx.r11 = U32(ctx.r11) + 1;                                           // addi r11,r11,1
        ctx.r4 = U32(ctx.r4) + 1;                                             // addi r4,r4,1
        if (U32(ctx.r9) == 0) {                                               // cmplwi cr6,r9,0; beq cr6
            ctx.r3 = U32(ctx.r10);                                            // mr r3,r10
            return;
        }
        if (U32(ctx.r10) == U32(ctx.r9)) continue;                            // cmplw cr6,r10,r9; beq cr6
        ctx.r10 = FoldUpper(U32(ctx.r10));
        ctx.r9 = FoldUpper(U32(ctx.r9));
        ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(ctx.r10) - static_cast<int64_t>(ctx.r9));  // subf. r3,r9,r10
        if (ctx.r3 != 0) return;                                              // bnelr
    }
}

// sub_825A98A8 strstr(r3 text, r4 pattern): the text itself for an empty
// pattern; otherwise the first start in the text (while its byte is not
// zero) from which every pattern byte matches up to the pattern's zero byte,
// or 0. r11 the start, r10 and r9 walk text and pattern.
PPC_FUNC_IMPL(__imp__sub_825A98A8) {
    ctx.r3 = U32(ctx.r3);                                                     // clrldi r3,r3,32
    if (PPC_LOAD_U8(U32(ctx.r4)) == 0) return;                                // lbz r0,0(r4); cmpwi r0,0; beqlr
    for (ctx.r11 = U32(ctx.r3); PPC_LOAD_U8(U32(ctx.r11)) != 0; ctx.r11 = U32(ctx.r11) + 1) {  // lbz; cmpwi; beq
        ctx.r10 = U32(ctx.r11);                                               // mr r10,r11
        ctx.r9 = U32(ctx.r4);                                                 // mr r9,r4
        for (;;) {
            ctx.r8 = PPC_LOAD_U8(U32(ctx.r9));                                // lbz r8,0(r9)
            if (U32(ctx.r8) == 0) {                                           // cmpwi cr6,r8,0; beq cr6
                ctx.r3 = U32(ctx.r11);                                        // mr r3,r11
                return;
            }
            ctx.r7 = PPC_LOAD_U8(U32(ctx.r10));                               // lbz r7,0(r10)
            if (U32(ctx.r7) != U32(ctx.r8)) break;                            // cmpw cr6,r7,r8; bne cr6
            ctx.r10 = U32(ctx.r10) + 1;                                       // addi r10,r10,1
            ctx.r9 = U32(ctx.r9) + 1;                                         // addi r9,r9,1
        }
    }
    ctx.r3 = 0;                                                               // li r3,0
}

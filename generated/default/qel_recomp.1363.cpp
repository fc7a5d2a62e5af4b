// Translated functions: the standard library's wide length, the single-byte
// mbtowc and the ASCII case-insensitive compare of a counted length. Units
// are 16 bits, big-endian; a unit that straddles the top of the window is
// read and written across it, as the guest's addresses wrap at 2^32. Results
// are ints, sign-extended into r3.
#include <cstdint>

#include "guest/window_access.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

// The compare's fold: 'A' to 'Z' to lower case (addi rX,rX,-65; cmplwi
// rX,25; bgt; addi rY,rY,32), every other byte as it is.
uint64_t FoldUpper(uint64_t byte) {
    return U32(byte) - 'A' <= 'Z' - 'A' ? U32(byte) + ('a' - 'A') : U32(byte);
}

}  // namespace

// sub_825A9958 wcslen(r3 text): the units before the zero unit,
// (end - text) / 2 - 1 with end one unit past the zero unit.
PPC_FUNC_IMPL(__imp__sub_825A9958) {
    ctx.r11 = U32(ctx.r3);                                                    // mr r11,r3
    do {
        ctx.r10 = guest::LoadWrapped<uint16_t>(base, U32(ctx.r11));           // lhz r10,0(r11)
        ctx.r11 = U32(ctx.r11) + 2;                                           // addi r11,r11,2
    } while (U32(ctx.r10) != 0);                                              // cmplwi cr6,r10,0; bne cr6
    ctx.r11 = U32(ctx.r11) - U32(ctx.r3);                                     // subf r11,r3,r11
    uint8_t carry = 0;
    ctx.r11 = Srawi(ctx.r11, 1, carry);                                       // srawi r11,r11,1
    ctx.r3 = SignWord(ctx.r11 - 1);                                           // addi r3,r11,-1
}

// sub_825B7EC8 mbtowc(r3 destination, r4 source, r5 count), its single-byte
// path: a null source or a count of 0 gives 0 and writes nothing; otherwise
// the byte at the source goes to the destination (when not null) as one
// unit, and r3 = 1 for a non-zero byte, 0 for the zero byte.
PPC_FUNC_IMPL(__imp__sub_825B7EC8) {
    if (U32(ctx.r4) == 0 || U32(ctx.r5) == 0) {                               // cmplwi cr6,r4,0; beq; cmplwi cr6,r5,0; beq
        ctx.r3 = 0;                                                           // li r3,0
        return;
    }
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r4));                                       // lbz r11,0(r4)
    if (U32(ctx.r3) != 0)                                                     // cmplwi cr6,r3,0; beq
        guest::StoreWrapped<uint16_t>(base, U32(ctx.r3), static_cast<uint16_t>(ctx.r11));  // sth r11,0(r3)
    ctx.r10 = Cntlzw(ctx.r11);                                                // cntlzw r10,r11
    ctx.r10 = U32(ctx.r10) >> 5;                                              // rlwinm r10,r10,27,31,31
    ctx.r3 = U32(ctx.r10) ^ 1;                                                // xori r3,r10,1
}

// sub_825AC6B0 __ascii_strnicmp(r3 a, r4 b, r5 count): a count of 0 gives 0;
// otherwise both bytes are folded at each position until count positions are
// compared, a's folded byte is zero or the folded bytes differ, and r3 = the
// folded difference at the last position.
PPC_FUNC_IMPL(__imp__sub_825AC6B0) {
    if (U32(ctx.r5) == 0) {                                                   // cmplwi cr6,r5,0; bne cr6
        ctx.r3 = 0;                                                           // li r3,0
        return;
    }
    ctx.r11 = U32(ctx.r3);                                                    // mr r11,r3
    for (;;) {
        ctx.r10 = FoldUpper(PPC_LOAD_U8(U32(ctx.r11)));                       // lbz r10,0(r11); fold
        ctx.r9 = FoldUpper(PPC_LOAD_U8(U32(ctx.r4)));                         // lbz r9,0(r4); fold
        ctx.r11 = U32(ctx.r11) + 1;                                           // addi r11,r11,1
        ctx.r4 = U32(ctx.r4) + 1;                                             // addi r4,r4,1
        ctx.r5 = U32(ctx.r5) - 1;                                             // addic. r5,r5,-1
        if (U32(ctx.r5) == 0) break;                                          // beq done
        if (U32(ctx.r10) == 0) break;                                         // cmplwi cr6,r10,0; beq cr6,done
        if (U32(ctx.r10) != U32(ctx.r9)) break;                               // cmplw cr6,r10,r9; beq cr6,loop
    }
    ctx.r3 = SignWord(U32(ctx.r10) - U32(ctx.r9));                            // subf r11,r9,r10; extsw r3,r11
}

// Translated functions: the standard library's wide string copy,
// concatenation and compare. A unit is 16 bits, big-endian; a string ends
// with a zero unit. Addresses wrap at 2^32 as the guest's do: a unit that
// straddles the top of the window is read and written byte by byte across
// it. wcscpy and wcscat leave r3, the destination, as they found it.
#include <cstdint>

#include "guest/window_access.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

// The copy loop both wcscpy and wcscat end in: units from r10 to r11 up to
// and including the zero unit.
void CopyUnits(PPCContext& ctx, uint8_t* base) {
    do {
        ctx.r9 = guest::LoadWrapped<uint16_t>(base, U32(ctx.r10));            // lhz r9,0(r10)
        guest::StoreWrapped<uint16_t>(base, U32(ctx.r11), static_cast<uint16_t>(ctx.r9));  // sth r9,0(r11)
        ctx.r10 = U32(ctx.r10) + 2;                                           // addi r10,r10,2
        ctx.r11 = U32(ctx.r11) + 2;                                           // addi r11,r11,2
    } while (U32(ctx.r9) != 0);                                               // cmplwi cr6,r9,0; bne cr6
}

}  // namespace

// sub_825A7F30 wcscpy(r3 destination, r4 source).
PPC_FUNC_IMPL(__imp__sub_825A7F30) {
    ctx.r11 = U32(ctx.r3);                                                    // mr r11,r3
    ctx.r10 = U32(ctx.r4);                                                    // mr r10,r4
    CopyUnits(ctx, base);
}

// sub_825A7EF8 wcscat(r3 destination, r4 source): the destination's zero unit
// found, the source copied there.
PPC_FUNC_IMPL(__imp__sub_825A7EF8) {
    ctx.r11 = U32(ctx.r3);                                                    // mr r11,r3
    while (guest::LoadWrapped<uint16_t>(base, U32(ctx.r11)) != 0)             // lhz r9,0(r11); cmplwi; beq
        ctx.r11 = U32(ctx.r11) + 2;                                           // addi r11,r11,2
    ctx.r10 = U32(ctx.r4);                                                    // mr r10,r4
    CopyUnits(ctx, base);
}

// sub_825A7EB0 wcscmp(r3 a, r4 b): unit by unit while equal; equal zero units
// give 0; at the first difference -1 when a's unit is the smaller value, 1
// otherwise.
PPC_FUNC_IMPL(__imp__sub_825A7EB0) {
    ctx.r11 = U32(ctx.r3);                                                    // mr r11,r3
    for (;;) {
        ctx.r10 = guest::LoadWrapped<uint16_t>(base, U32(ctx.r11));           // lhz r10,0(r11)
        ctx.r9 = guest::LoadWrapped<uint16_t>(base, U32(ctx.r4));             // lhz r9,0(r4)
        if (U32(ctx.r10) != U32(ctx.r9)) break;                               // cmplw cr6,r10,r9; bne cr6
        if (U32(ctx.r10) == 0) {                                              // cmplwi cr6,r10,0; bne cr6
            ctx.r3 = 0;                                                       // li r3,0
            return;
        }
        ctx.r11 = U32(ctx.r11) + 2;                                           // addi r11,r11,2
        ctx.r4 = U32(ctx.r4) + 2;                                             // addi r4,r4,2
    }
    ctx.r3 = U32(ctx.r10) < U32(ctx.r9) ? ~uint64_t{0} : 1;                   // li r3,-1; blt; li r3,1
}

// Translated functions: two small race-side helpers, the index formula
// 3a + b + 6 and an empty step of the panel's range.
#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

// sub_8228F0A0 TimesThreePlusSix(r3 a, r4 b) -> r3: a x 3 + b + 6, wrapping.
PPC_FUNC_IMPL(__imp__sub_8228F0A0) {
    ctx.r11 = Mullw(ctx.r3, 3);                                             // mulli r11,r3,3
    ctx.r11 = U32(ctx.r11 + ctx.r4);                                        // add r11,r11,r4
    ctx.r3 = U32(ctx.r11 + 6);                                              // addi r3,r11,6
}

// sub_82214258: returns at once.
PPC_FUNC_IMPL(__imp__sub_82214258) {}

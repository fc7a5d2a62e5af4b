// Translated functions: the pointer setters of the standard library's
// _init_pointers. Each stores r3 (or the default initialiser's address) at its
// word, leaving the high half of the word's address in r11 (r10) as the
// title's lis does, sign-extended.
#include "qel_pch.h"

// sub_825AD140: lis r11, 0x8297; stw r3, 0x1170(r11).
PPC_FUNC_IMPL(__imp__sub_825AD140) {
    ctx.r11 = 0xFFFFFFFF82970000ull;
    PPC_STORE_U32(ctx.r11 + 0x1170, ctx.r3);
}

// sub_825AEE18: lis r11, 0x8297; stw r3, 0x1178(r11).
PPC_FUNC_IMPL(__imp__sub_825AEE18) {
    ctx.r11 = 0xFFFFFFFF82970000ull;
    PPC_STORE_U32(ctx.r11 + 0x1178, ctx.r3);
}

// sub_825AFCB8: lis r11, 0x8298; stw r3, -0x7CE0(r11) (0x82978320).
PPC_FUNC_IMPL(__imp__sub_825AFCB8) {
    ctx.r11 = 0xFFFFFFFF82980000ull;
    PPC_STORE_U32(ctx.r11 - 0x7CE0, ctx.r3);
}

// sub_825B3560: lis r11, 0x8297; stw r3, 0x132C(r11).
PPC_FUNC_IMPL(__imp__sub_825B3560) {
    ctx.r11 = 0xFFFFFFFF82970000ull;
    PPC_STORE_U32(ctx.r11 + 0x132C, ctx.r3);
}

// sub_825B3548: lis r11, 0x825B; lis r10, 0x8297; addi r11, r11, 0x3498;
// stw r11, 0x1328(r10): the default critical-section initialiser.
PPC_FUNC_IMPL(__imp__sub_825B3548) {
    ctx.r11 = 0xFFFFFFFF825B0000ull;
    ctx.r10 = 0xFFFFFFFF82970000ull;
    ctx.r11 = ctx.r11 + 0x3498;
    PPC_STORE_U32(ctx.r10 + 0x1328, ctx.r11);
}

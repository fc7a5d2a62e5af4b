// Translated functions: the listener's word setter, which the car body's
// creation and reset also use to store one word at +48 of the new body.
#include "qel_pch.h"

// sub_8259D5A8 Listener::SetWord48(r3 object, r4 address of a word), a
// leaf: lwz r11,0(r4); stw r11,48(r3); blr.
PPC_FUNC_IMPL(__imp__sub_8259D5A8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 0);
    PPC_STORE_U32(ctx.r3 + 48, ctx.r11);
}

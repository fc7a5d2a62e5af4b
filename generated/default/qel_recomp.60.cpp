// Translated functions: atof, the float conversion dispatch _cfltcvt_l and
// __iob_func of the title's standard library.
#include "qel_pch.h"

// atof (0x825AB1C0): _atof_l with no locale, as a tail call.
PPC_FUNC_IMPL(__imp__sub_825AB1C0) {
    ctx.r4 = 0;
    sub_825AB0C0(ctx, base);
}

// _cfltcvt_l (0x825AEB20): moves the precision, the upper-case flag and the
// locale down one register and tail-calls the conversion of the format
// character; %f takes the locale one register lower still.
PPC_FUNC_IMPL(__imp__sub_825AEB20) {
    ctx.r11 = ctx.r6;
    ctx.r6 = ctx.r7;
    ctx.r7 = ctx.r8;
    ctx.r8 = ctx.r9;
    const uint32_t format = static_cast<uint32_t>(ctx.r11);
    if (format == 'e' || format == 'E') {
        sub_825AE1A8(ctx, base);
        return;
    }
    if (format == 'f') {
        ctx.r7 = ctx.r8;
        sub_825AE8E0(ctx, base);
        return;
    }
    if (format == 'a' || format == 'A') {
        sub_825AE2C0(ctx, base);
        return;
    }
    sub_825AE9D0(ctx, base);
}

// __iob_func (0x825AD4C0): the address of the stream array.
PPC_FUNC_IMPL(__imp__sub_825AD4C0) {
    ctx.r11 = 0xFFFFFFFF82670000ull;  // lis r11,-32153
    ctx.r3 = ctx.r11 - 18480;         // addi r3,r11,-18480
}

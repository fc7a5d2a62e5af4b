// Translated functions: the standard library's acos.
#include "qel_pch.h"

// sub_825A8170 (acos): li r4, 1; b sub_825A7FB0, the kernel it shares with asin.
PPC_FUNC_IMPL(__imp__sub_825A8170) {
    ctx.r4 = 1;
    sub_825A7FB0(ctx, base);
}

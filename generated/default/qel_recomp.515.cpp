// Translated functions: the course route's preparation. The record at r3
// holds the route file's buffer (+0), the slice total (+4) and the state
// (+8): the buffer word is cleared and the state set to 1 (prepared and
// requested); the slice total is left as it was.
#include "qel_pch.h"

// sub_820F8600 TrackRoute::Prepare(r3 record): a leaf; r3 unchanged.
PPC_FUNC_IMPL(__imp__sub_820F8600) {
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r3 + 0, ctx.r11);
    ctx.r11 = 1;
    PPC_STORE_U32(ctx.r3 + 8, ctx.r11);
}

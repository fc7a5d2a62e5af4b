// Translated function: the push-out search of a hull pair other than two
// boxes (sub_820BEC50), reached through the push-out table. It has no native
// form.
#include <cstdint>

#include "qel_pch.h"

#include "guest_frames.h"

using guest_frames::Close;
using guest_frames::Open;

// sub_820BEC50 HullHull::FindPushOut(r3 query), frame 96: A's corners out of
// B, the roles exchanged, B's corners out of A, the roles back, then the
// edges, each pass starting from the push the previous one left.
PPC_FUNC_IMPL(__imp__sub_820BEC50) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    for (uint32_t pass = 0; pass < 2; ++pass) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820BEC64 + 16 * pass;
        sub_820BDE40(ctx, base);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820BEC6C + 16 * pass;
        sub_820BEBF0(ctx, base);
    }
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820BEC84;
    sub_820BDA48(ctx, base);
    Close(ctx, base, 96, 1);
}

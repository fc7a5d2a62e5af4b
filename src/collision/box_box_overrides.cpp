// The overrides of the box-box impact and push-out searches: the functions
// of the box-box narrow phase that the title reaches through its tables (the
// other natives run under the pair solve's native). Each reads
// native_collision on every call; set, it clears the flush bits and runs the
// native, leaving r3 as the title does; clear, or where the native declines,
// the translated function runs.
#include "collision/box_box.h"
#include "collision/flags.h"
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

#include "ppc_float_ops.h"

namespace collision {
namespace {

void AdaptFindImpact(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t query = static_cast<uint32_t>(ctx.r3);
    if (!BoxBoxFindImpact(base, query)) {
        __imp__sub_820BF038(ctx, base);
        return;
    }
    // The title leaves r3 at the contact's direction and f1 at the flip
    // factor its last flip loaded.
    ctx.r3 = static_cast<uint32_t>(query + kQueryContact + kContactDirection);
    ctx.f1 = ppc_ops::SingleBitsToDouble(guest::load_be<uint32_t>(base, kFlipConstant));
}

// BoxBox::FindPushOut: the native's r3 is the word the title leaves there.
void AdaptFindPushOut(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    uint32_t r3_left = 0;
    const uint32_t query = static_cast<uint32_t>(ctx.r3);
    if (!BoxBoxFindPushOut(base, query, static_cast<uint32_t>(ctx.r1) - kFindPushOutFrame, r3_left)) {
        __imp__sub_820BFB28(ctx, base);
        return;
    }
    ctx.r3 = r3_left;
}

}  // namespace

QEL_OVERRIDE(sub_820BF038, native_collision, (&AdaptFindImpact))
QEL_OVERRIDE(sub_820BFB28, native_collision, (&AdaptFindPushOut))

}  // namespace collision

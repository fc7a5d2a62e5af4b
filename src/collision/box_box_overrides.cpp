// The override of the box-box impact search: the one function of the
// box-box narrow phase that the title reaches through a table (the other
// natives run under the pair solve's native). It reads native_collision on
// every call; set, it clears the flush bits and runs the native, leaving r3
// as the title does; clear, or where the native declines, the translated
// function runs.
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

}  // namespace

QEL_OVERRIDE(sub_820BF038, native_collision, (&AdaptFindImpact))

}  // namespace collision

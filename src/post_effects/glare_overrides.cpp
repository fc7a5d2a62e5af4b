// The glare definition's overrides behind native_post_effects: the
// constructor and the initialisation (with the star's inside it). The
// initialisation leaves what its translated form leaves in the registers
// the caller sees: r3 0, f1 the star's first line value as its lfs loads
// it, and the flush bits cleared (its star's division and products are
// scalar).
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "guest/window_access.h"
#include "post_effects/flags.h"
#include "post_effects/glare.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/glow.h"

namespace post_effects {
namespace {

using guest::Low;

void AdaptGlareDefConstruct(PPCContext& ctx, uint8_t* base) { GlareDefConstruct(base, Low(ctx.r3)); }

void AdaptGlareDefInit(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t kind = Low(ctx.r4);
    ctx.r3 = GlareDefInit(base, Low(ctx.r3), kind);
    const uint32_t entry = glare::table::Entry(kind);
    const uint32_t star = star::table::Entry(guest::LoadWrapped<uint32_t>(base, entry + glare::table::kStarIndex));
    ctx.f1 = ppc_ops::SingleBitsToDouble(guest::LoadWrapped<uint32_t>(base, star + star::table::kValueA));
}

}  // namespace
}  // namespace post_effects

QEL_OVERRIDE(sub_8212ED78, native_post_effects, (&post_effects::AdaptGlareDefConstruct))
QEL_OVERRIDE(sub_8212EC90, native_post_effects, (&post_effects::AdaptGlareDefInit))

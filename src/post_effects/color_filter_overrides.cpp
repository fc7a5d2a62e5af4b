// The colour filter's setters behind native_post_effects. Their arguments
// are floats, so each adapter clears the flush bits first, as the translated
// setters do; none writes a register.
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "post_effects/color_filter.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "records/post_effects.h"

namespace post_effects {
namespace {

using guest::Low;

// r3 = the filter, f1, f2, f3 = r, g, b.
void AdaptSetColor0(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ColorFilterSetColor0(base, Low(ctx.r3), ctx.f1, ctx.f2, ctx.f3);
}

// r3 = the filter, f1 = the value.
template <uint32_t Offset>
void AdaptSet(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ColorFilterSet(base, Low(ctx.r3), Offset, ctx.f1);
}

}  // namespace
}  // namespace post_effects

QEL_OVERRIDE(sub_821350F8, native_post_effects, (&post_effects::AdaptSetColor0))
QEL_OVERRIDE(sub_82135138, native_post_effects, (&post_effects::AdaptSet<post_effects::color_filter::kFactor>))
QEL_OVERRIDE(sub_82135140, native_post_effects, (&post_effects::AdaptSet<post_effects::color_filter::kFactorZ>))
QEL_OVERRIDE(sub_82135148, native_post_effects, (&post_effects::AdaptSet<post_effects::color_filter::kFactorX>))

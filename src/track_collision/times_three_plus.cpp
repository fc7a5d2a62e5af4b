// TimesThreePlus natively, behind native_collision_world.
#include "track_collision/times_three_plus.h"

#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "track_collision/flags.h"

namespace track_collision {

uint32_t TimesThreePlus(uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_8228F090 TimesThreePlus");
    return a * 3u + b;
}

namespace {

// qel-fix: the translated body leaves r3 = a * 3 + b over the full 64-bit
// registers, so its high word carries whatever the registers' high halves
// and the carry give; no caller reads more than the low word, and the native
// writes that word zero-extended. The forms agree on the low word only.
void AdaptTimesThreePlus(PPCContext& ctx, uint8_t*) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = TimesThreePlus(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
}

}  // namespace
}  // namespace track_collision

QEL_OVERRIDE(sub_8228F090, native_collision_world, (&track_collision::AdaptTimesThreePlus))

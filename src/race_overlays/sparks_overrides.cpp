// The overrides of Sparks::Emit and Sparks::UpdateStreak, whose arguments
// the override table's rows cannot hand on (a float, and a vec4 by value in
// two registers, x or z in the upper half), and whose results go back in
// two registers. Each reads native_race_overlays on every call; with it on,
// the flushing mode is cleared and the native runs, and Emit's declining
// native leaves the call to the translated body.
#include <cstdint>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "race_overlays/sparks.h"

namespace {

::race_overlays::SparkVec ByValue(uint64_t xy, uint64_t zw) {
    return {static_cast<uint32_t>(xy >> 32), static_cast<uint32_t>(xy), static_cast<uint32_t>(zw >> 32),
            static_cast<uint32_t>(zw)};
}

}  // namespace

// r3 sparks, r4 origin, f2 strength, r6 r7 the position; r3 the result, f1
// the x velocity as drawn (as it came when the ring was full).
extern "C" void sub_8212D818(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_race_overlays_storage_().get()) {
        guest::ClearFlushMode(ctx);
        uint32_t result = 0;
        double x_velocity = ctx.f1;
        if (::race_overlays::SparksEmit(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), ctx.f2,
                                        ByValue(ctx.r6, ctx.r7), &result, &x_velocity)) {
            ctx.r3 = result;
            ctx.f1 = x_velocity;
            return;
        }
    }
    __imp__sub_8212D818(ctx, base);
}

// r3 sparks, f1 speed, r4 r5 the anchor, r6 active, r8 mode; r3 the last raw
// rand and f1 the last offset drawn before scaling, as they came when none
// was drawn.
extern "C" void sub_8212E660(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_native_race_overlays_storage_().get()) {
        __imp__sub_8212E660(ctx, base);
        return;
    }
    guest::ClearFlushMode(ctx);
    const ::race_overlays::StreakDraws draws = ::race_overlays::SparksUpdateStreak(
        base, static_cast<uint32_t>(ctx.r3), ctx.f1, ByValue(ctx.r4, ctx.r5), static_cast<uint32_t>(ctx.r6),
        static_cast<uint32_t>(ctx.r8));
    if (draws.drew) {
        ctx.r3 = draws.last_rand;
        ctx.f1 = static_cast<double>(draws.last_offset);
    }
}

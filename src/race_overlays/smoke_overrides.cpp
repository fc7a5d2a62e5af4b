// The smoke's overrides with an adapter of their own: the car overlays'
// smoke step runs on the translated step's frame (r1 - 400) and leaves r3
// and f1 as the translation does; the tick hands on the
// address of a word holding r3 and, when the native ran, leaves that word
// (the last region test's result) in r3; the deleting destructor releases a
// block, so its native runs only while the game's heap is the native heap on
// this thread.
#include "guest/fp_mode.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "race_overlays/smoke.h"
#include "race_overlays/smoke_step.h"

extern "C" void sub_8212AA78(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_race_overlays_storage_().get()) {
        guest::ClearFlushMode(ctx);
        uint32_t r3 = static_cast<uint32_t>(ctx.r3);
        if (::race_overlays::SmokeUpdate(base, static_cast<uint32_t>(ctx.r3), &r3)) {
            ctx.r3 = r3;
            return;
        }
    }
    __imp__sub_8212AA78(ctx, base);
}

extern "C" void sub_8212B358(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_race_overlays_storage_().get() && memory::NativeHeapActive()) {
        guest::ClearFlushMode(ctx);
        if (::race_overlays::SmokeDeletingDestructor(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4)))
            return;
    }
    __imp__sub_8212B358(ctx, base);
}

extern "C" void sub_82125B60(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_race_overlays_storage_().get()) {
        guest::ClearFlushMode(ctx);
        ::race_overlays::SmokeStepEnd end{};
        if (::race_overlays::UpdateSmoke(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r1) - 400, &end)) {
            ctx.r3 = end.r3;
            ctx.f1 = end.f1;
            return;
        }
    }
    __imp__sub_82125B60(ctx, base);
}

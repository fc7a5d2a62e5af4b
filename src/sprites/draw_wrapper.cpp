// The debugging aids' wrapper of LightBillboards::Draw (sub_8209CC38), which
// every translated caller reaches: listed in --debug_hide it draws nothing;
// with --find_per_frame_state and --watch_lights it adds the list's first
// lights to the watch; then the translated draw runs inside the watch's
// "draw step part" bracket.
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/light_billboards.h"

namespace {

namespace lb = light_billboards;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// r3 = view, r4 = material.
void WrappedDraw(PPCContext& ctx, uint8_t* base) {
    const auto watch = [&ctx, base] {
        if (!FLAGS_find_per_frame_state_storage_().get() || !FLAGS_watch_lights_storage_().get()) return;
        const uint32_t material = Low(ctx.r4);
        debug::WatchLights(guest::load_be<uint32_t>(base, material + lb::kLights),
                           guest::load_be<uint32_t>(base, material + lb::kLightCount));
    };
    debug::RunDrawStep(base, lb::kDraw, watch, [&ctx, base] { __imp__sub_8209CC38(ctx, base); });
}

}  // namespace

extern "C" void sub_8209CC38(PPCContext& ctx, uint8_t* base) { WrappedDraw(ctx, base); }

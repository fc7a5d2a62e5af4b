// ResourcePackage::ResourceAt (sub_82597118) as a draw step of the debugging
// aids: listed in --debug_hide it answers at once with r3 as the caller set
// it (the holder); otherwise the translated lookup runs inside the watch's
// "draw step part" bracket.
#include "debug/draw_steps.h"
#include "qel_pch.h"

namespace {
constexpr uint32_t kResourceAt = 0x82597118u;
}  // namespace

extern "C" void sub_82597118(PPCContext& ctx, uint8_t* base) {
    debug::RunDrawStep(base, kResourceAt, [&ctx, base] { __imp__sub_82597118(ctx, base); });
}

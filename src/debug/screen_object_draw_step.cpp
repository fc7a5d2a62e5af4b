// ScreenObject::Draw (sub_82130978) as a draw step of the debugging aids:
// listed in --debug_hide it does not run at all (nothing recorded, nothing
// advanced, the speed-updated mark kept); otherwise the translated draw runs
// inside the watch's "draw step part" bracket.
#include "debug/draw_steps.h"
#include "qel_pch.h"

namespace {
constexpr uint32_t kScreenObjectDraw = 0x82130978u;
}  // namespace

extern "C" void sub_82130978(PPCContext& ctx, uint8_t* base) {
    debug::RunDrawStep(base, kScreenObjectDraw, [&ctx, base] { __imp__sub_82130978(ctx, base); });
}

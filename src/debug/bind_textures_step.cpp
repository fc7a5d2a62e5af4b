// PoolA1::BindTextures (sub_820D72D8) as a draw step of the debugging aids:
// listed in --debug_hide it binds nothing; otherwise the translated binding
// runs inside the watch's "draw step part" bracket.
#include "debug/draw_steps.h"
#include "qel_pch.h"

namespace {
constexpr uint32_t kBindTextures = 0x820D72D8u;
}  // namespace

extern "C" void sub_820D72D8(PPCContext& ctx, uint8_t* base) {
    debug::RunDrawStep(base, kBindTextures, [&ctx, base] { __imp__sub_820D72D8(ctx, base); });
}

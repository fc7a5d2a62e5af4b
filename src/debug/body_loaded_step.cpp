// PoolA0::IsLoaded (sub_820D4048) as a draw step of the debugging aids:
// listed in --debug_hide it answers at once with r3 as the caller set it
// (the object, which its callers take as loaded); otherwise the translated
// test runs inside the watch's "draw step part" bracket.
#include "debug/draw_steps.h"
#include "qel_pch.h"
#include "records/pool_a.h"

extern "C" void sub_820D4048(PPCContext& ctx, uint8_t* base) {
    debug::RunDrawStep(base, pool_a::body::fn::kIsLoaded, [&ctx, base] { __imp__sub_820D4048(ctx, base); });
}

// ModelDraw::DrawStepPosed (sub_820D92A0), the kind-5 object's per-frame
// colour step, as a draw step of the debugging aids: listed in --debug_hide
// it recolours nothing; otherwise the translated step runs inside the
// watch's "draw step part" bracket.
#include "debug/draw_steps.h"
#include "qel_pch.h"
#include "records/pool_a.h"

extern "C" void sub_820D92A0(PPCContext& ctx, uint8_t* base) {
    debug::RunDrawStep(base, pool_a::kind5_fn::kDrawStepPosed, [&ctx, base] { __imp__sub_820D92A0(ctx, base); });
}

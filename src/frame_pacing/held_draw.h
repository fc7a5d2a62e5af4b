// A title function's drawing half on a render-only pass: run in the
// function's own frame (r1 lowered by its size, r1 and the link register
// back as they came), its movie drawn held through UiMovie::Update with
// hold 1, returning to the title's own call site.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "qel_pch.h"

namespace frame_pacing {

template <class Draw>
void InOwnFrame(PPCContext& ctx, uint32_t frame, Draw draw) {
    const uint64_t stack = ctx.r1, link = ctx.lr;
    ctx.r1 = static_cast<uint32_t>(ctx.r1 - frame);
    draw();
    ctx.r1 = stack;
    ctx.lr = link;
}

// mr r3,movie; li r4,1; bl UiMovie::Update.
inline void DrawHeld(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t site) {
    ctx.r3 = movie;
    ctx.r4 = 1;
    ppc_ops::Call(ctx, base, &sub_8211E1B8, site);
}

}  // namespace frame_pacing

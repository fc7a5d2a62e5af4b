// The calls of a view's accessors that the car overlays' steps make into a
// slot of their own frame: OverlayView::ModelPoint and
// OverlayView::BodyPosition with r1 + at as the destination.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "qel_pch.h"

namespace overlay_view_calls {

// OverlayView::ModelPoint(r1 + at, r30 the view, point).
inline void ModelPoint(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t point, uint32_t site) {
    ctx.r5 = point;                                                           // li r5,point
    ctx.r4 = static_cast<uint32_t>(ctx.r30);                                  // mr r4,r30
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + at);                              // addi r3,r1,at
    ppc_ops::Call(ctx, base, &sub_82126ED0, site);                            // bl OverlayView::ModelPoint
}

// OverlayView::BodyPosition(r1 + at, view).
inline void BodyPosition(PPCContext& ctx, uint8_t* base, uint32_t at, uint64_t view, uint32_t site) {
    ctx.r4 = static_cast<uint32_t>(view);                                     // mr r4,rView
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + at);                              // addi r3,r1,at
    ppc_ops::Call(ctx, base, &sub_82126F80, site);                            // bl OverlayView::BodyPosition
}

}  // namespace overlay_view_calls

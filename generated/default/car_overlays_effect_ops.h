// The steps the car overlays' tyre-mark, smoke and particle update steps
// share: a call of an effect object's operation (not built yet, so reached
// through the unbuilt-call path), the four-lane add of two vectors in
// memory (lvx; lvx; vaddfp; stvx, each address with its low four bits
// cleared), and a model point transformed by the body matrix as a draw step.
#pragma once

#include <bit>
#include <cstdint>

#include "debug/draw_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "title_word_loads.h"

namespace car_overlays_effect_ops {

// The steps' opening: scalar rules, r31 this, r30 the own view
// (CarOverlays::View(this, +128) from `view_site`).
inline void OpenOnView(PPCContext& ctx, uint8_t* base, uint32_t view_site) {
    ppc_ops::EnterScalar(ctx);
    ctx.r31 = static_cast<uint32_t>(ctx.r3);                                  // mr r31,r3
    ctx.r4 = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r31) + car_overlays::kOwnView);  // lwz r4,128(r31)
    ppc_ops::Call(ctx, base, &sub_82126550, view_site);                       // bl CarOverlays::View
    ctx.r30 = static_cast<uint32_t>(ctx.r3);                                  // mr r30,r3
}

// bl to an operation at `callee` returning to `site`.
inline void CallOperation(PPCContext& ctx, uint8_t* base, uint32_t callee, uint32_t site) {
    ctx.lr = site;
    PPC_CALL_UNBUILT(site - 4, callee);
}

// to := a + b, lane by lane, in the vector unit's flushing mode (lvx
// v0,0,rA; lvx v13,0,rB; vaddfp v0,v0,v13; stvx v0,0,rTo).
inline void AddLanes(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t a, uint32_t b) {
    ppc_ops::EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], a);
    PPC_LOAD_V128(ctx.v[13], b);
    ppc_ops::Vaddfp(ctx.v[0], ctx.v[0], ctx.v[13]);
    PPC_STORE_V128(to, ctx.v[0]);
    ppc_ops::EnterScalar(ctx);
}

// x, y, z at `to` := the contact point at `contact` + the world offset
// (0x826C5D40), each a single-precision sum.
inline void OffsetContact(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t contact) {
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f0 = ppc_ops::Lfs(base, contact + 4 * k);                                           // lfs f0,4k(r3)
        ctx.f13 = title_word_loads::LoadK(ctx, base, car_overlays::effect_steps::words::kWorldOffset + 4 * k);  // lis; lfs f13
        ctx.f0 = ppc_ops::Fadds(ctx.f0, ctx.f13);                                               // fadds f0,f0,f13
        ppc_ops::Stfs(base, to + 4 * k, ctx.f0);                                                // stfs f0,to+4k
    }
}

// r3 := the body matrix copy at `matrix`, the model point at `point`
// (OverlayView::BodyMatrixCopy(matrix, view), OverlayView::PointPosition(point,
// view, number)); the caller then copies it to its world point.
inline void ModelPointAndMatrix(PPCContext& ctx, uint8_t* base, uint32_t view, uint32_t number, uint32_t matrix,
                                uint32_t point, uint32_t matrix_site, uint32_t point_site) {
    ctx.r4 = view;                                                            // mr r4,r30
    ctx.r3 = matrix;                                                          // addi r3,r1,112
    ppc_ops::Call(ctx, base, &sub_82126FF0, matrix_site);                     // bl OverlayView::BodyMatrixCopy
    ctx.r5 = number;                                                          // mr r5,r29
    ctx.r4 = view;                                                            // mr r4,r30
    ctx.r3 = point;                                                           // addi r3,r1,96
    ppc_ops::Call(ctx, base, &sub_82127140, point_site);                      // bl OverlayView::PointPosition
}

// The world point at `at` := Vec4::Transform(the body matrix at `matrix`,
// itself), left in model space when the debugging aids hide the step.
inline void TransformInPlace(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t matrix, uint32_t site) {
    debug::RunDrawStep(base, car_overlays::effect_steps::fn::kTransform, [&] {
        ctx.r5 = at;                                                          // addi r5,r1,80
        ctx.r4 = matrix;                                                      // addi r4,r1,112
        ctx.r3 = at;                                                          // addi r3,r1,80
        ppc_ops::Call(ctx, base, &sub_820AB560, site);                        // bl Vec4::Transform
    });
}

}  // namespace car_overlays_effect_ops

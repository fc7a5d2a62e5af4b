// The steps the race cameras' views share, so that equal inputs give equal
// words in every caller: the vector transform as a draw step of the
// debugging aids, the four-lane dot and the four-lane normalisation by the
// reciprocal square root's estimate and one Newton step (the three-lane forms
// are skeleton_steps' Dot3 and Normalise).
#pragma once

#include <cstdint>

#include "debug/draw_steps.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/race_cameras.h"

namespace race_camera_steps {

using namespace ppc_ops;

// bl Vec4::Transform (r3 out, r4 matrix, r5 in), the caller's registers set,
// as a draw step: skipped, r3 and out untouched, while the debugging aids
// hide the transform; else between their frame-state watches.
inline void TransformStep(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    debug::RunDrawStep(base, race_cameras::fn::kVec4Transform, [&] {
        ctx.lr = return_address;
        sub_820AB560(ctx, base);  // Vec4::Transform
    });
}
static_assert(race_cameras::fn::kVec4Transform == 0x820AB560u);
// The same with the three arguments given: r3 = out, r4 = m, r5 = v.
inline void TransformStep(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t m, uint32_t v,
                          uint32_t return_address) {
    ctx.r3 = out;
    ctx.r4 = m;
    ctx.r5 = v;
    TransformStep(ctx, base, return_address);
}

// The four-lane dot of the vectors at a and b, x first: fmuls, then fmadds
// for y, z and w.
inline double Dot4(uint8_t* base, uint32_t a, uint32_t b) {
    double f0 = Fmuls(Lfs(base, a + 0), Lfs(base, b + 0));
    f0 = Fmadds(Lfs(base, a + 4), Lfs(base, b + 4), f0);
    f0 = Fmadds(Lfs(base, a + 8), Lfs(base, b + 8), f0);
    return Fmadds(Lfs(base, a + 12), Lfs(base, b + 12), f0);
}

// The vec4 at v scaled in place by the reciprocal square root of its
// four-lane squared length d (Dot4): the estimate, then one Newton step
// r + r (1/2 - d/2 r^2). A d of zero (either sign) leaves it as it is.
inline void Normalise4(uint8_t* base, uint32_t v) {
    const double d = Dot4(base, v, v);
    if (d == 0.0) return;  // fcmpu d,0; beq
    const double half = 0.5;
    double f0 = Frsqrte(d);
    const double f13 = Fmuls(half, d);
    double f12 = Fmuls(f0, f0);
    f12 = Fnmsubs(f13, f12, half);
    f0 = Fmadds(f0, f12, f0);
    for (uint32_t k = 0; k < 16; k += 4) Stfs(base, v + k, Fmuls(Lfs(base, v + k), f0));
}

}  // namespace race_camera_steps

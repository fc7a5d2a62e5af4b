// The title's inline vector normalisation of a 16-byte vector (the ground
// height's and the triangle normals'): lvx, a three-lane multiply-sum, the
// reciprocal root refined once, a multiply of all four lanes and stvx, with
// the flush bits set for these steps only.
#pragma once

#include "qel_pch.h"

#include "ppc_float_ops.h"

namespace ppc_ops {

// v0 = the vector at `source` & ~15; v13 = d = z*z + (y*y + x*x); d == 0
// stores four zeros; else s = 1 / sqrt(d), t = (s*s)*(d*0.5) - 0.5,
// s = (-t)*s + s, and v0 * s goes to `destination` & ~15.
inline void NormalizeVectorAt(PPCContext& ctx, uint8_t* base, uint64_t source, uint64_t destination) {
    PPC_LOAD_V128(ctx.v[0], source);
    EnterVector(ctx);
    Vmsum3fp(ctx.v[13], ctx.v[0], ctx.v[0]);
    const float d = VLane(ctx.v[13], 0);
    if (d == 0.0f) {
        for (int k = 0; k < 4; ++k) VSetWord(ctx.v[0], k, 0);
    } else {
        const float half = 0.5f;
        float s = VDiv(1.0f, VSqrt(d));
        const float t = VSub(VMul(VMul(s, s), VMul(d, half)), half);
        s = VAdd(VMul(VNeg(t), s), s);
        for (int k = 0; k < 4; ++k) VSetLane(ctx.v[0], k, VMul(VLane(ctx.v[0], k), s));
    }
    PPC_STORE_V128(destination, ctx.v[0]);
    EnterScalar(ctx);
}

}  // namespace ppc_ops

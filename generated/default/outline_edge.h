// The edge step the translated mesh tests carry inline for each edge of an
// outline (a slice's corners, a polygon's vertices): with the point's x in
// f13 and z in f12 and the edge tolerance in f0, the corner records A (r9)
// and B (r8), whose z lies `z` bytes after x:
//   lfs f11,0(r8); lfs f10,z(r9); lfs f9,0(r9); lfs f8,z(r8)
//   fsubs f11,f11,f13; fsubs f10,f10,f12; fsubs f9,f9,f13; fsubs f8,f8,f12
//   fmuls f9,f9,f8; fmsubs f11,f11,f10,f9; fcmpu cr6,f11,f0
// cr6.gt: the point lies outside the edge.
#pragma once

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

namespace outline_edge {

inline bool Outside(PPCContext& ctx, uint8_t* base, int32_t z) {
    using namespace ppc_ops;
    ctx.f11 = Lfs(base, ctx.r8 + 0);
    ctx.f10 = Lfs(base, ctx.r9 + z);
    ctx.f9 = Lfs(base, ctx.r9 + 0);
    ctx.f8 = Lfs(base, ctx.r8 + z);
    ctx.f11 = Fsubs(ctx.f11, ctx.f13);
    ctx.f10 = Fsubs(ctx.f10, ctx.f12);
    ctx.f9 = Fsubs(ctx.f9, ctx.f13);
    ctx.f8 = Fsubs(ctx.f8, ctx.f12);
    ctx.f9 = Fmuls(ctx.f9, ctx.f8);
    ctx.f11 = Fmsubs(ctx.f11, ctx.f10, ctx.f9);
    Fcmpu(ctx.cr6, ctx.f11, ctx.f0);
    return ctx.cr6.gt;
}

}  // namespace outline_edge

// Translated functions: the route's unit direction between two points, which
// the slice points and the walk along the route call. It opens no frame: the
// difference vector {dx, dy, dz, W} and, afterwards, the distance in all four
// lanes lie in the 16 bytes below the caller's r1 (rounded down to a multiple
// of 16 for the vector loads and stores, as the output is too).
#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

// sub_820F8FA0 TrackRoute::UnitDirection(r3 out, r4 a, r5 b): out = the unit
// vector from b towards a with w = W times the same factor; f1 = |a - b|, or
// 0 with out four zeros when a equals b.
PPC_FUNC_IMPL(__imp__sub_820F8FA0) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kOne);  // W
    PPC_STORE_U32(ctx.r1 - 4, ctx.r11);
    ctx.f0 = Lfs(base, ctx.r4 + 0);
    ctx.f13 = Lfs(base, ctx.r5 + 0);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r1 - 16, ctx.f0);  // dx
    ctx.f12 = Lfs(base, ctx.r4 + 4);
    ctx.f11 = Lfs(base, ctx.r5 + 4);
    ctx.f12 = Fsubs(ctx.f12, ctx.f11);
    Stfs(base, ctx.r1 - 12, ctx.f12);  // dy
    ctx.f10 = Lfs(base, ctx.r4 + 8);
    ctx.f9 = Lfs(base, ctx.r5 + 8);
    ctx.f10 = Fsubs(ctx.f10, ctx.f9);
    Stfs(base, ctx.r1 - 8, ctx.f10);  // dz
    ctx.r11 = ctx.r1 - 16;
    // The vector steps, with denormals flushed.
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], ctx.r11);            // lvx v0: (dx, dy, dz, W)
    Vmsum3fp(ctx.v[13], ctx.v[0], ctx.v[0]);     // L in every lane
    Vspltisw(ctx.v[12], 0);                      // zeros
    Vspltisw(ctx.v[11], 1);
    Vcfsx(ctx.v[11], ctx.v[11], 1);              // 0.5
    Vrsqrtefp(ctx.v[10], ctx.v[13]);             // y0 = 1 / sqrt(L)
    Vmulfp(ctx.v[9], ctx.v[11], ctx.v[13]);      // h = 0.5 L
    Vmulfp(ctx.v[8], ctx.v[10], ctx.v[10]);      // y0 y0
    Vmulfp(ctx.v[8], ctx.v[8], ctx.v[9]);        // (y0 y0) h
    Vsubfp(ctx.v[8], ctx.v[8], ctx.v[11]);       // t = (y0 y0) h - 0.5
    Vmulfp(ctx.v[7], ctx.v[8], ctx.v[10]);       // t y0
    Vsubfp(ctx.v[7], ctx.v[10], ctx.v[7]);       // r = y0 - t y0
    Vcmpeqfp(ctx.v[6], ctx.v[13], ctx.v[12]);    // L == 0
    Vmulfp(ctx.v[5], ctx.v[0], ctx.v[7]);        // (dx r, dy r, dz r, W r)
    Vmulfp(ctx.v[4], ctx.v[13], ctx.v[7]);       // L r, the distance
    Vsel(ctx.v[5], ctx.v[5], ctx.v[12], ctx.v[6]);
    Vsel(ctx.v[4], ctx.v[4], ctx.v[12], ctx.v[6]);
    PPC_STORE_V128(ctx.r3, ctx.v[5]);            // stvx: the output
    PPC_STORE_V128(ctx.r11, ctx.v[4]);           // stvx: the temporary
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, ctx.r1 - 16);
}

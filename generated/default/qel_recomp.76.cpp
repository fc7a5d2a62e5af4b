// Translated functions: the quaternion product and the normalisation in
// place. Scalar code: the flush bits are cleared before the first operation.
#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

// sub_82293D78 Quaternion::Multiply(r3 out, r4 a, r5 b): the Hamilton product
// a x b; all eight inputs loaded first, the results stored y, z, x, w.
PPC_FUNC_IMPL(__imp__sub_82293D78) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r4 + 0);   // a.x
    ctx.f13 = Lfs(base, ctx.r4 + 4);  // a.y
    ctx.f12 = Lfs(base, ctx.r4 + 8);  // a.z
    ctx.f11 = Lfs(base, ctx.r4 + 12); // a.w
    ctx.f10 = Lfs(base, ctx.r5 + 0);  // b.x
    ctx.f9 = Lfs(base, ctx.r5 + 4);   // b.y
    ctx.f8 = Lfs(base, ctx.r5 + 8);   // b.z
    ctx.f7 = Lfs(base, ctx.r5 + 12);  // b.w
    // y
    ctx.f6 = Fmuls(ctx.f11, ctx.f9);
    ctx.f6 = LibraryFmadds(ctx.f12, ctx.f10, ctx.f6);
    ctx.f6 = LibraryFmadds(ctx.f7, ctx.f13, ctx.f6);
    ctx.f6 = LibraryFnmsubs(ctx.f0, ctx.f8, ctx.f6);
    // z
    ctx.f5 = Fmuls(ctx.f12, ctx.f7);
    ctx.f5 = LibraryFmadds(ctx.f9, ctx.f0, ctx.f5);
    ctx.f5 = LibraryFmadds(ctx.f11, ctx.f8, ctx.f5);
    ctx.f5 = LibraryFnmsubs(ctx.f10, ctx.f13, ctx.f5);
    // x
    ctx.f4 = Fmuls(ctx.f7, ctx.f0);
    ctx.f4 = LibraryFmadds(ctx.f10, ctx.f11, ctx.f4);
    ctx.f4 = LibraryFmadds(ctx.f8, ctx.f13, ctx.f4);
    ctx.f4 = LibraryFnmsubs(ctx.f9, ctx.f12, ctx.f4);
    // w
    ctx.f3 = Fmuls(ctx.f0, ctx.f10);
    ctx.f3 = LibraryFmsubs(ctx.f11, ctx.f7, ctx.f3);
    ctx.f3 = LibraryFmsubs(ctx.f9, ctx.f13, ctx.f3);
    ctx.f3 = LibraryFnmadds(ctx.f12, ctx.f8, ctx.f3);
    Stfs(base, ctx.r3 + 4, ctx.f6);
    Stfs(base, ctx.r3 + 8, ctx.f5);
    Stfs(base, ctx.r3 + 0, ctx.f4);
    Stfs(base, ctx.r3 + 12, ctx.f3);
}

// sub_82293F10 Quaternion::NormalizeSelf(r3 q): q times the one word over
// its length, stored x, w, y, z; a zero quaternion's components are
// 0 x infinity, the host's default NaN, in both forms.
PPC_FUNC_IMPL(__imp__sub_82293F10) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r3 + 4);
    ctx.f13 = Lfs(base, ctx.r3 + 0);
    ctx.f12 = Lfs(base, ctx.r3 + 8);
    ctx.f11 = Lfs(base, ctx.r3 + 12);
    ctx.f10 = Fmuls(ctx.f0, ctx.f0);
    ctx.f10 = LibraryFmadds(ctx.f13, ctx.f13, ctx.f10);
    ctx.f10 = LibraryFmadds(ctx.f12, ctx.f12, ctx.f10);
    ctx.f10 = LibraryFmadds(ctx.f11, ctx.f11, ctx.f10);
    ctx.f10 = LibraryFsqrts(ctx.f10);
    ctx.r11 = kConstantsHigh;
    ctx.f9 = Lfs(base, ctx.r11 + kOne);
    ctx.f9 = Fdivs(ctx.f9, ctx.f10);
    ctx.f13 = HostFmuls(ctx.f13, ctx.f9);
    Stfs(base, ctx.r3 + 0, ctx.f13);
    ctx.f11 = HostFmuls(ctx.f11, ctx.f9);
    Stfs(base, ctx.r3 + 12, ctx.f11);
    ctx.f0 = HostFmuls(ctx.f0, ctx.f9);
    Stfs(base, ctx.r3 + 4, ctx.f0);
    ctx.f12 = HostFmuls(ctx.f12, ctx.f9);
    Stfs(base, ctx.r3 + 8, ctx.f12);
}

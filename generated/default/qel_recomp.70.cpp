// Translated functions: the title's vector library (sub_82294028 to
// sub_82294608). Scalar floating-point code: each routine clears the flush
// bits on entry; the dot product sets them around its vector multiply-sum.
#include <bit>
#include <cmath>

#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

// sub_82294028 Vec3::Add(r3 out, r4 a, r5 b)
PPC_FUNC_IMPL(__imp__sub_82294028) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r4 + 0);
    ctx.f13 = Lfs(base, ctx.r5 + 0);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    Stfs(base, ctx.r3 + 0, ctx.f0);
    ctx.f13 = Lfs(base, ctx.r4 + 4);
    ctx.f12 = Lfs(base, ctx.r5 + 4);
    ctx.f13 = Fadds(ctx.f13, ctx.f12);
    Stfs(base, ctx.r3 + 4, ctx.f13);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
    ctx.f12 = Lfs(base, ctx.r4 + 8);
    ctx.f11 = Lfs(base, ctx.r5 + 8);
    ctx.f12 = Fadds(ctx.f12, ctx.f11);
    Stfs(base, ctx.r3 + 8, ctx.f12);
}

// sub_82294068 Vec3::Sub(r3 out, r4 a, r5 b)
PPC_FUNC_IMPL(__imp__sub_82294068) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r4 + 0);
    ctx.f13 = Lfs(base, ctx.r5 + 0);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r3 + 0, ctx.f0);
    ctx.f13 = Lfs(base, ctx.r4 + 4);
    ctx.f12 = Lfs(base, ctx.r5 + 4);
    ctx.f13 = Fsubs(ctx.f13, ctx.f12);
    Stfs(base, ctx.r3 + 4, ctx.f13);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
    ctx.f12 = Lfs(base, ctx.r4 + 8);
    ctx.f11 = Lfs(base, ctx.r5 + 8);
    ctx.f12 = Fsubs(ctx.f12, ctx.f11);
    Stfs(base, ctx.r3 + 8, ctx.f12);
}

// sub_822940A8 Vec4::ScaleTo(r3 out, r4 v, f1 s)
PPC_FUNC_IMPL(__imp__sub_822940A8) {
    EnterScalar(ctx);
    for (int lane = 0; lane < 16; lane += 4) {
        ctx.f0 = Lfs(base, ctx.r4 + lane);
        ctx.f0 = Fmuls(ctx.f0, ctx.f1);
        Stfs(base, ctx.r3 + lane, ctx.f0);
    }
}

// sub_822940E0 Vec4::Copy(r3 out, r4 v): the four words, one at a time.
PPC_FUNC_IMPL(__imp__sub_822940E0) {
    EnterScalar(ctx);
    for (int lane = 0; lane < 16; lane += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r4 + lane);
        PPC_STORE_U32(ctx.r3 + lane, ctx.r11);
    }
}

// sub_82294108 Vec3::CrossW1(r3 out, r4 a, r5 b): each lane stored before the
// next lane's operands are loaded.
PPC_FUNC_IMPL(__imp__sub_82294108) {
    EnterScalar(ctx);
    // x = a.y * b.z - a.z * b.y
    ctx.f0 = Lfs(base, ctx.r4 + 8);
    ctx.f13 = Lfs(base, ctx.r5 + 4);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r4 + 4);
    ctx.f11 = Lfs(base, ctx.r5 + 8);
    ctx.f0 = LibraryFmsubs(ctx.f12, ctx.f11, ctx.f0);
    Stfs(base, ctx.r3 + 0, ctx.f0);
    // y = a.z * b.x - a.x * b.z
    ctx.f13 = Lfs(base, ctx.r4 + 0);
    ctx.f12 = Lfs(base, ctx.r5 + 8);
    ctx.f13 = Fmuls(ctx.f13, ctx.f12);
    ctx.f11 = Lfs(base, ctx.r4 + 8);
    ctx.f10 = Lfs(base, ctx.r5 + 0);
    ctx.f13 = LibraryFmsubs(ctx.f11, ctx.f10, ctx.f13);
    Stfs(base, ctx.r3 + 4, ctx.f13);
    // z = a.x * b.y - a.y * b.x
    ctx.f12 = Lfs(base, ctx.r4 + 4);
    ctx.f11 = Lfs(base, ctx.r5 + 0);
    ctx.f12 = Fmuls(ctx.f12, ctx.f11);
    ctx.f10 = Lfs(base, ctx.r4 + 0);
    ctx.f9 = Lfs(base, ctx.r5 + 4);
    ctx.f12 = LibraryFmsubs(ctx.f10, ctx.f9, ctx.f12);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
    Stfs(base, ctx.r3 + 8, ctx.f12);
}

// sub_82294170 Vec3::Dot(r3 a, r4 b): the vector multiply-sum of x, y and z,
// under flush-to-zero, then back to scalar code for f1.
PPC_FUNC_IMPL(__imp__sub_82294170) {
    EnterScalar(ctx);
    LoadJoined12(base, ctx.v[0], ctx.r3);
    LoadJoined12(base, ctx.v[1], ctx.r4);
    ::guest::SetFlushMode(ctx);
    QEL_FP_FENCE();
    Vmsum3fp(ctx.v[0], ctx.v[0], ctx.v[1]);
    QEL_FP_FENCE();
    ::guest::ClearFlushMode(ctx);
    QEL_FP_FENCE();
    ctx.f1 = static_cast<double>(VLane(ctx.v[0], 0));
}

// sub_822941B0 Vec3::Normalize(r3 out, r4 v): f1 = the length.
PPC_FUNC_IMPL(__imp__sub_822941B0) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r4 + 4);
    ctx.f13 = Lfs(base, ctx.r4 + 0);
    ctx.f12 = Lfs(base, ctx.r4 + 8);
    ctx.f11 = Fmuls(ctx.f0, ctx.f0);
    ctx.f11 = LibraryFmadds(ctx.f13, ctx.f13, ctx.f11);
    ctx.f11 = LibraryFmadds(ctx.f12, ctx.f12, ctx.f11);
    ctx.f1 = LibraryFsqrts(ctx.f11);
    ctx.r11 = kConstantsHigh;
    ctx.f10 = Lfs(base, ctx.r11 + kOne);
    ctx.f10 = Fdivs(ctx.f10, ctx.f1);
    ctx.f13 = Fmuls(ctx.f13, ctx.f10);
    Stfs(base, ctx.r3 + 0, ctx.f13);
    ctx.f0 = Lfs(base, ctx.r4 + 4);
    ctx.f0 = Fmuls(ctx.f0, ctx.f10);
    Stfs(base, ctx.r3 + 4, ctx.f0);
    ctx.f12 = Lfs(base, ctx.r4 + 8);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
    ctx.f12 = Fmuls(ctx.f12, ctx.f10);
    Stfs(base, ctx.r3 + 8, ctx.f12);
}

// sub_82294200 Vec3::Direction(r3 out, r4 a, r5 b): (a - b) normalised into
// out, the differences passing through out; f1 = the length.
PPC_FUNC_IMPL(__imp__sub_82294200) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r4 + 0);
    ctx.f13 = Lfs(base, ctx.r5 + 0);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r3 + 0, ctx.f0);
    ctx.f12 = Lfs(base, ctx.r4 + 4);
    ctx.f11 = Lfs(base, ctx.r5 + 4);
    ctx.f12 = Fsubs(ctx.f12, ctx.f11);
    Stfs(base, ctx.r3 + 4, ctx.f12);
    ctx.f10 = Lfs(base, ctx.r4 + 8);
    ctx.f9 = Lfs(base, ctx.r5 + 8);
    ctx.f10 = Fsubs(ctx.f10, ctx.f9);
    ctx.f0 = Lfs(base, ctx.r3 + 0);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
    Stfs(base, ctx.r3 + 8, ctx.f10);
    ctx.f8 = Fmuls(ctx.f12, ctx.f12);
    ctx.f8 = LibraryFmadds(ctx.f0, ctx.f0, ctx.f8);
    ctx.f8 = LibraryFmadds(ctx.f10, ctx.f10, ctx.f8);
    ctx.f1 = LibraryFsqrts(ctx.f8);
    ctx.f7 = Lfs(base, ctx.r11 + kOne);
    ctx.f7 = Fdivs(ctx.f7, ctx.f1);
    ctx.f0 = Fmuls(ctx.f0, ctx.f7);
    Stfs(base, ctx.r3 + 0, ctx.f0);
    ctx.f12 = Fmuls(ctx.f12, ctx.f7);
    Stfs(base, ctx.r3 + 4, ctx.f12);
    ctx.f10 = Fmuls(ctx.f10, ctx.f7);
    Stfs(base, ctx.r3 + 8, ctx.f10);
}

// sub_82294270 Vec3::Length(r3 v): sqrtf(Vec3::Dot(v, v)), in a 96-byte frame.
PPC_FUNC_IMPL(__imp__sub_82294270) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 96;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r4 = ctx.r3;
    ctx.lr = 0x82294284;
    sub_82294170(ctx, base);
    ctx.r1 = ctx.r1 + 96;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    sub_82293590(ctx, base);
}

// sub_82294298 Vec3::NormalizeSelf(r3 v): Vec3::Normalize(v, v).
PPC_FUNC_IMPL(__imp__sub_82294298) {
    ctx.r4 = ctx.r3;
    sub_822941B0(ctx, base);
}

// sub_822942A0 Vec3::Sum(r3 out, r4 a, r5 b): the zero word into out.w, then
// Vec3::Add.
PPC_FUNC_IMPL(__imp__sub_822942A0) {
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
    sub_82294028(ctx, base);
}

// sub_822942E0 Vec3::Difference(r3 out, r4 a, r5 b): the zero word into
// out.w, then Vec3::Sub.
PPC_FUNC_IMPL(__imp__sub_822942E0) {
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
    sub_82294068(ctx, base);
}

// sub_82294320 Vec3::AddTo(r3 a, r4 b): Vec3::Add(a, a, b).
PPC_FUNC_IMPL(__imp__sub_82294320) {
    ctx.r5 = ctx.r4;
    ctx.r4 = ctx.r3;
    sub_82294028(ctx, base);
}

// sub_82294330 Vec3::SubFrom(r3 a, r4 b): Vec3::Sub(a, a, b).
PPC_FUNC_IMPL(__imp__sub_82294330) {
    ctx.r5 = ctx.r4;
    ctx.r4 = ctx.r3;
    sub_82294068(ctx, base);
}

// sub_82294340 Vec4::ScaleBy(r3 v, f1 s): Vec4::ScaleTo(v, v, s).
PPC_FUNC_IMPL(__imp__sub_82294340) {
    ctx.r4 = ctx.r3;
    sub_822940A8(ctx, base);
}

// sub_82294348 Vec4::DivideBy(r3 v, f1 s): f1 = one / s, then
// Vec4::ScaleTo(v, v, f1).
PPC_FUNC_IMPL(__imp__sub_82294348) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    ctx.f1 = Fdivs(ctx.f0, ctx.f1);
    ctx.r4 = ctx.r3;
    sub_822940A8(ctx, base);
}

// sub_82294360 Vec3::SubCopy(r3 out, r4 a, r5 b): the result built in the
// temporary slot at r1 - 16 (w the zero word), then copied to out with the
// one word in w.
PPC_FUNC_IMPL(__imp__sub_82294360) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 - 4, ctx.r10);
    for (int lane = 0; lane < 12; lane += 4) {
        ctx.f0 = Lfs(base, ctx.r4 + lane);
        ctx.f13 = Lfs(base, ctx.r5 + lane);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        Stfs(base, ctx.r1 - 16 + lane, ctx.f0);
    }
    for (int lane = 0; lane < 12; lane += 4) {
        ctx.r9 = PPC_LOAD_U32(ctx.r1 - 16 + lane);
        PPC_STORE_U32(ctx.r3 + lane, ctx.r9);
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
}

// sub_822943C8 Vec3::AddCopy(r3 out, r4 a, r5 b): as Vec3::SubCopy, with sums.
PPC_FUNC_IMPL(__imp__sub_822943C8) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 - 4, ctx.r10);
    for (int lane = 0; lane < 12; lane += 4) {
        ctx.f0 = Lfs(base, ctx.r4 + lane);
        ctx.f13 = Lfs(base, ctx.r5 + lane);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        Stfs(base, ctx.r1 - 16 + lane, ctx.f0);
    }
    for (int lane = 0; lane < 12; lane += 4) {
        ctx.r9 = PPC_LOAD_U32(ctx.r1 - 16 + lane);
        PPC_STORE_U32(ctx.r3 + lane, ctx.r9);
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
}

// sub_82294430 Vec4::Scaled(r3 out, r4 v, f1 s): the zero word into out.w,
// then Vec4::ScaleTo.
PPC_FUNC_IMPL(__imp__sub_82294430) {
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
    sub_822940A8(ctx, base);
}

// sub_82294470 Vec4::ScaledFrom(r3 out, r5 v, f1 s): as Vec4::Scaled with v
// taken from r5.
PPC_FUNC_IMPL(__imp__sub_82294470) {
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
    ctx.r4 = ctx.r5;
    sub_822940A8(ctx, base);
}

// sub_822944B0 Vec3::ScaledCopy(r3 out, r4 v, f1 s): through the temporary
// slot at r1 - 16, as Vec3::SubCopy.
PPC_FUNC_IMPL(__imp__sub_822944B0) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 - 4, ctx.r10);
    for (int lane = 0; lane < 12; lane += 4) {
        ctx.f0 = Lfs(base, ctx.r4 + lane);
        ctx.f0 = Fmuls(ctx.f0, ctx.f1);
        Stfs(base, ctx.r1 - 16 + lane, ctx.f0);
    }
    for (int lane = 0; lane < 12; lane += 4) {
        ctx.r9 = PPC_LOAD_U32(ctx.r1 - 16 + lane);
        PPC_STORE_U32(ctx.r3 + lane, ctx.r9);
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
}

// sub_82294518 Vec3::Cross(r3 out, r4 a, r5 b): all six operands loaded
// first; w = the zero word.
PPC_FUNC_IMPL(__imp__sub_82294518) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r4 + 0);
    ctx.f13 = Lfs(base, ctx.r4 + 4);
    ctx.f12 = Lfs(base, ctx.r4 + 8);
    ctx.f11 = Lfs(base, ctx.r5 + 0);
    ctx.f10 = Lfs(base, ctx.r5 + 4);
    ctx.f9 = Lfs(base, ctx.r5 + 8);
    ctx.f8 = Fmuls(ctx.f12, ctx.f10);
    ctx.f8 = LibraryFmsubs(ctx.f13, ctx.f9, ctx.f8);
    ctx.f7 = Fmuls(ctx.f0, ctx.f9);
    ctx.f7 = LibraryFmsubs(ctx.f12, ctx.f11, ctx.f7);
    ctx.f6 = Fmuls(ctx.f13, ctx.f11);
    ctx.f6 = LibraryFmsubs(ctx.f0, ctx.f10, ctx.f6);
    Stfs(base, ctx.r3 + 0, ctx.f8);
    Stfs(base, ctx.r3 + 4, ctx.f7);
    Stfs(base, ctx.r3 + 8, ctx.f6);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
}

// sub_82294568 Vec3::Lerp(r3 out, r5 p, r6 q, f1 t): the differences in the
// temporary slot at r1 - 32, their products with t at r1 - 16, then
// out = p - product lane by lane.
PPC_FUNC_IMPL(__imp__sub_82294568) {
    EnterScalar(ctx);
    for (int lane = 0; lane < 12; lane += 4) {
        ctx.f0 = Lfs(base, ctx.r5 + lane);
        ctx.f13 = Lfs(base, ctx.r6 + lane);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        Stfs(base, ctx.r1 - 32 + lane, ctx.f0);
    }
    for (int lane = 0; lane < 12; lane += 4) {
        ctx.f0 = Lfs(base, ctx.r1 - 32 + lane);
        ctx.f0 = Fmuls(ctx.f0, ctx.f1);
        Stfs(base, ctx.r1 - 16 + lane, ctx.f0);
    }
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r5 + 0);
    ctx.f13 = Lfs(base, ctx.r1 - 16);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r3 + 0, ctx.f0);
    ctx.f12 = Lfs(base, ctx.r5 + 4);
    ctx.f11 = Lfs(base, ctx.r1 - 12);
    ctx.f12 = Fsubs(ctx.f12, ctx.f11);
    Stfs(base, ctx.r3 + 4, ctx.f12);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
    ctx.f10 = Lfs(base, ctx.r5 + 8);
    ctx.f9 = Lfs(base, ctx.r1 - 8);
    ctx.f10 = Fsubs(ctx.f10, ctx.f9);
    Stfs(base, ctx.r3 + 8, ctx.f10);
}

// sub_822945F8 Scalar::Lerp(f1 t, f2 a, f3 b): f0 = a - b; f1 = -(f0 * t - a),
// negated after the rounding.
PPC_FUNC_IMPL(__imp__sub_822945F8) {
    EnterScalar(ctx);
    ctx.f0 = Fsubs(ctx.f2, ctx.f3);
    ctx.f1 = LibraryFnmsubs(ctx.f0, ctx.f1, ctx.f2);
}

// sub_82294608 Vec3::DotOf(r3 a, r4 b): Vec3::Dot.
PPC_FUNC_IMPL(__imp__sub_82294608) { sub_82294170(ctx, base); }

// Translated functions: quaternions from an axis and an angle and from a
// rotation matrix, and the x axis a quaternion rotates to. Scalar code.
#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

constexpr int32_t kHalf = 0x1BE4;  // 0x82001BE4

}  // namespace

// sub_82293E68 Quaternion::FromAxisAngle(r3 out, r4 axis, f1 angle): the
// identity for an angle equal to the zero word; otherwise SinCos of the half
// angle into the 8 bytes at caller r1 - 32, out = (axis.xy * s, s * axis.z, c),
// stored x, y, w, z, and f1 left as SinCos leaves it.
PPC_FUNC_IMPL(__imp__sub_82293E68) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f1 == ctx.f0) {
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + kOne);
        PPC_STORE_U32(ctx.r3 + 0, ctx.r10);
        PPC_STORE_U32(ctx.r3 + 4, ctx.r10);
        PPC_STORE_U32(ctx.r3 + 8, ctx.r10);
        PPC_STORE_U32(ctx.r3 + 12, ctx.r9);
        return;
    }
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.f13 = Lfs(base, ctx.r11 + kHalf);
    ctx.f1 = Fmuls(ctx.f1, ctx.f13);
    ctx.r4 = ctx.r1 + 80;
    ctx.r5 = ctx.r1 + 84;
    ctx.lr = 0x82293EB0;
    sub_820B0E10(ctx, base);
    ctx.f0 = Lfs(base, ctx.r1 + 80);
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + 84);
    Stfs(base, ctx.r31 + 0, Fmuls(Lfs(base, ctx.r30 + 0), ctx.f0));
    Stfs(base, ctx.r31 + 4, Fmuls(Lfs(base, ctx.r30 + 4), ctx.f0));
    PPC_STORE_U32(ctx.r31 + 12, ctx.r11);
    Stfs(base, ctx.r31 + 8, Fmuls(ctx.f0, Lfs(base, ctx.r30 + 8)));
    ctx.r1 = caller_r1;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_82293AD8 Quaternion::FromMatrix(r3 out, r4 m): by the trace when it is
// above the zero word, else from the largest diagonal element through the
// index table {1, 2, 0} at caller r1 - 96, which the vector part overwrites.
PPC_FUNC_IMPL(__imp__sub_82293AD8) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 128;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    auto M = [&](uint32_t r, uint32_t c) { return Lfs(base, ctx.r4 + 16 * r + 4 * c); };
    ctx.r11 = kConstantsHigh;
    const double one = Lfs(base, ctx.r11 + kOne);
    const double half = Lfs(base, ctx.r11 + kHalf);
    const double trace = Fadds(Fadds(M(2, 2), M(0, 0)), M(1, 1));
    if (trace > Lfs(base, ctx.r11 + kZero)) {
        const double m12 = M(1, 2), m21 = M(2, 1), m20 = M(2, 0), m02 = M(0, 2), m01 = M(0, 1), m10 = M(1, 0);
        ctx.f1 = Fadds(trace, one);
        ctx.lr = 0x82293B30;
        sub_82293590(ctx, base);
        Stfs(base, ctx.r31 + 12, Fmuls(ctx.f1, half));
        const double f = Fdivs(half, ctx.f1);
        Stfs(base, ctx.r31 + 0, Fmuls(Fsubs(m12, m21), f));
        Stfs(base, ctx.r31 + 4, Fmuls(Fsubs(m20, m02), f));
        Stfs(base, ctx.r31 + 8, Fmuls(Fsubs(m01, m10), f));
    } else {
        const uint32_t table = static_cast<uint32_t>(ctx.r1 + 32);
        PPC_STORE_U32(table + 0, 1);
        PPC_STORE_U32(table + 4, 2);
        PPC_STORE_U32(table + 8, 0);
        uint32_t i = 0;
        if (M(1, 1) > M(0, 0)) i = 1;
        if (M(2, 2) > M(i, i)) i = 2;
        const uint32_t j = PPC_LOAD_U32(table + 4 * i);
        const uint32_t k = PPC_LOAD_U32(table + 4 * j);
        const double mjk = M(j, k), mkj = M(k, j), mij = M(i, j), mji = M(j, i), mik = M(i, k), mki = M(k, i);
        ctx.f1 = Fadds(Fsubs(M(i, i), Fadds(M(j, j), M(k, k))), one);
        ctx.lr = 0x82293C10;
        sub_82293590(ctx, base);
        const double s = ctx.f1;
        Stfs(base, table + 4 * i, Fmuls(s, half));
        const double f = s == 0.0 ? s : Fdivs(half, s);
        Stfs(base, ctx.r31 + 12, Fmuls(Fsubs(mjk, mkj), f));
        Stfs(base, table + 4 * j, Fmuls(Fadds(mij, mji), f));
        Stfs(base, table + 4 * k, Fmuls(Fadds(mik, mki), f));
        for (uint32_t n = 0; n < 3; ++n) PPC_STORE_U32(ctx.r31 + 4 * n, PPC_LOAD_U32(table + 4 * n));
    }
    ctx.r3 = ctx.r31;
    ctx.r1 = caller_r1;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_82293DF0 Quaternion::XAxis(r3 out, r4 q): out = (1, 0, 0, 1) from the
// constant words, then the identity and q's rotation with the fourth row in
// the 64 bytes at caller r1 - 96, and out projected through them in place.
PPC_FUNC_IMPL(__imp__sub_82293DF0) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 128;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r3 + 0, ctx.r10);
    PPC_STORE_U32(ctx.r3 + 4, ctx.r9);
    PPC_STORE_U32(ctx.r3 + 8, ctx.r9);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
    ctx.r3 = ctx.r1 + 32;
    ctx.lr = 0x82293E2C;
    sub_822936E0(ctx, base);
    ctx.r3 = ctx.r1 + 32;
    ctx.r4 = ctx.r30;
    ctx.lr = 0x82293E38;
    sub_822937D8(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r1 + 32;
    ctx.r5 = ctx.r31;
    ctx.lr = 0x82293E48;
    sub_82293600(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.r1 = caller_r1;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_82293CD8 Quaternion::Rotate(r3 out, r4 q, r5 v): v' = (w^2 - |q|^2) v +
// W2 w (q x v) + W2 (q . v) q from x, y, z of v; every input read first,
// out.w = the zero word.
PPC_FUNC_IMPL(__imp__sub_82293CD8) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    const double two = Lfs(base, ctx.r11 + 0x21E8);
    const double qx = Lfs(base, ctx.r4 + 0), qy = Lfs(base, ctx.r4 + 4), qz = Lfs(base, ctx.r4 + 8),
                 qw = Lfs(base, ctx.r4 + 12);
    const double vx = Lfs(base, ctx.r5 + 0), vy = Lfs(base, ctx.r5 + 4), vz = Lfs(base, ctx.r5 + 8);
    const double d = LibraryFmadds(vx, qx, LibraryFmadds(vz, qz, Fmuls(qy, vy)));
    const double kd = Fmuls(two, d);
    const double kw = Fmuls(qw, two);
    const double e = LibraryFmadds(qz, qz, LibraryFmadds(qy, qy, LibraryFnmsubs(qw, qw, Fmuls(qx, qx))));
    const double s = Fneg(e);
    const double cx = LibraryFmsubs(vz, qy, Fmuls(qz, vy));
    const double cy = LibraryFmsubs(vx, qz, Fmuls(qx, vz));
    const double cz = LibraryFmsubs(vy, qx, Fmuls(qy, vx));
    const double ox = LibraryFmadds(qx, kd, LibraryFmadds(cx, kw, Fmuls(vx, s)));
    const double oy = LibraryFmadds(qy, kd, LibraryFmadds(cy, kw, Fmuls(vy, s)));
    const double oz = LibraryFmadds(qz, kd, LibraryFmadds(cz, kw, Fmuls(s, vz)));
    Stfs(base, ctx.r3 + 0, ox);
    Stfs(base, ctx.r3 + 4, oy);
    Stfs(base, ctx.r3 + 8, oz);
    PPC_STORE_U32(ctx.r3 + 12, PPC_LOAD_U32(ctx.r11 + kZero));
}

// Transform::Apply (0x82293F68): out = rotate(v x scale) + translation, with
// r3 = out. The scaled vector is held at r1 - 64 and the rotated one at r1 - 48,
// below the caller's stack pointer; the routine makes no frame of its own.
PPC_FUNC_IMPL(__imp__sub_82293F68) {
    const uint64_t return_address = ctx.lr;
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    const uint32_t out = static_cast<uint32_t>(ctx.r3);
    const uint32_t transform = static_cast<uint32_t>(ctx.r4);
    const uint32_t v = static_cast<uint32_t>(ctx.r5);

    ctx.r3 = r1 - 64;
    ctx.r4 = v;
    ctx.f1 = Lfs(base, transform + 32);
    ctx.lr = 0x82293F88;
    sub_82294430(ctx, base);  // Vec4::Scaled

    ctx.r3 = r1 - 48;
    ctx.r4 = transform;
    ctx.r5 = r1 - 64;
    ctx.lr = 0x82293F9C;
    sub_82293CD8(ctx, base);  // Quaternion::Rotate

    ctx.r3 = out;
    ctx.r4 = r1 - 48;
    ctx.r5 = transform + 16;
    ctx.lr = 0x82293FB4;
    sub_822942A0(ctx, base);  // Vec3::Sum

    ctx.r3 = out;
    ctx.lr = return_address;
}

// Transform::ApplyDirection (0x82293FD0): out = rotate(v x scale), r3 = out;
// the scaled vector at r1 - 48.
PPC_FUNC_IMPL(__imp__sub_82293FD0) {
    const uint64_t return_address = ctx.lr;
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    const uint32_t out = static_cast<uint32_t>(ctx.r3);
    const uint32_t transform = static_cast<uint32_t>(ctx.r4);
    const uint32_t v = static_cast<uint32_t>(ctx.r5);

    ctx.r3 = r1 - 48;
    ctx.r4 = v;
    ctx.f1 = Lfs(base, transform + 32);
    ctx.lr = 0x82293FF0;
    sub_82294430(ctx, base);  // Vec4::Scaled

    ctx.r3 = out;
    ctx.r4 = transform;
    ctx.r5 = r1 - 48;
    ctx.lr = 0x82294004;
    sub_82293CD8(ctx, base);  // Quaternion::Rotate

    ctx.r3 = out;
    ctx.lr = return_address;
}

// Translated functions: matrix set-up from the identity and from quaternions,
// the projection of a point, the reversed product, the inverse rotation of a
// vector, the two thunks into the matrix core and the Hermite curve step.
#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

constexpr int32_t kTwo = 0x21E8;    // 0x820021E8
constexpr int32_t kThree = 0x21E4;  // 0x820021E4
constexpr uint32_t kIdentity = 0x82953740u;
constexpr uint32_t kFourthRow = 0x826382D0u;

// mflr r12; stw r12,-8(r1); std r30,-24(r1); std r31,-16(r1); stwu r1,-112(r1)
void Prologue(PPCContext& ctx, uint8_t* base) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
}
void Epilogue(PPCContext& ctx, uint8_t* base) {
    ctx.r1 = ctx.r1 + 112;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

}  // namespace

// sub_822935A0 Matrix::Set(r3 dst, r4 src): Vec4::Copy of the four rows in
// order; r3 = dst + 48 on return, as the last copy leaves it.
PPC_FUNC_IMPL(__imp__sub_822935A0) {
    Prologue(ctx, base);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    static constexpr uint32_t kReturns[4] = {0x822935C4, 0x822935D0, 0x822935DC, 0x822935E8};
    for (int row = 0; row < 4; ++row) {
        ctx.r3 = ctx.r31 + 16 * row;
        ctx.r4 = ctx.r30 + 16 * row;
        ctx.lr = kReturns[row];
        sub_822940E0(ctx, base);
    }
    Epilogue(ctx, base);
}

// sub_822936D8 Matrix::TransposeUnalignedThunk: b Matrix::TransposeUnaligned.
PPC_FUNC_IMPL(__imp__sub_822936D8) { sub_822B9158(ctx, base); }

// sub_82293598 Matrix::MultiplyUnalignedThunk: b Matrix::MultiplyUnaligned.
PPC_FUNC_IMPL(__imp__sub_82293598) { sub_822B8F78(ctx, base); }

// sub_822936E0 Matrix::SetIdentity(r3 m): tail call of Matrix::Set(m, identity).
PPC_FUNC_IMPL(__imp__sub_822936E0) {
    ctx.r11 = 0x82950000u;
    ctx.r4 = kIdentity;
    sub_822935A0(ctx, base);
}

// sub_82293CB0 Quaternion::LengthSquared(r3 q): f1 = w^2 + (z^2 + (x^2 + y^2)),
// each step fused and rounded to single.
PPC_FUNC_IMPL(__imp__sub_82293CB0) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r3 + 4);
    ctx.f13 = Lfs(base, ctx.r3 + 0);
    ctx.f12 = Lfs(base, ctx.r3 + 8);
    ctx.f11 = Lfs(base, ctx.r3 + 12);
    ctx.f0 = Fmuls(ctx.f0, ctx.f0);
    ctx.f0 = LibraryFmadds(ctx.f13, ctx.f13, ctx.f0);
    ctx.f0 = LibraryFmadds(ctx.f12, ctx.f12, ctx.f0);
    ctx.f1 = LibraryFmadds(ctx.f11, ctx.f11, ctx.f0);
}

// sub_822936F0 Matrix::FromQuaternion(r3 m, r4 q): the nine rotation elements
// from q scaled by the two word over its squared length; r3 = q on return.
PPC_FUNC_IMPL(__imp__sub_822936F0) {
    Prologue(ctx, base);
    ctx.r31 = ctx.r3;
    ctx.r3 = ctx.r4;
    ctx.lr = 0x82293710;
    sub_82293CB0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kTwo);
    ctx.f0 = Fdivs(ctx.f0, ctx.f1);               // s
    ctx.f13 = Lfs(base, ctx.r3 + 0);              // x
    ctx.f12 = Lfs(base, ctx.r3 + 4);              // y
    ctx.f11 = Lfs(base, ctx.r3 + 8);              // z
    ctx.f10 = Lfs(base, ctx.r3 + 12);             // w
    ctx.f9 = Fmuls(ctx.f12, ctx.f0);              // ys
    ctx.f8 = Fmuls(ctx.f11, ctx.f0);              // zs
    ctx.f7 = Fmuls(ctx.f0, ctx.f13);              // xs
    ctx.f6 = Fmuls(ctx.f9, ctx.f13);              // xy
    ctx.f5 = Fmuls(ctx.f10, ctx.f8);              // wz
    ctx.f4 = Fmuls(ctx.f13, ctx.f8);              // xz
    ctx.f3 = Fmuls(ctx.f9, ctx.f10);              // wy
    ctx.f2 = Fmuls(ctx.f11, ctx.f8);              // zz
    ctx.f1 = Fmuls(ctx.f9, ctx.f12);              // yy
    const double yz = Fmuls(ctx.f8, ctx.f12);
    const double wx = Fmuls(ctx.f7, ctx.f10);
    const double xx = Fmuls(ctx.f7, ctx.f13);
    ctx.f12 = yz, ctx.f10 = wx, ctx.f13 = xx;
    ctx.f11 = Lfs(base, ctx.r11 + kOne);
    Stfs(base, ctx.r31 + 4, Fadds(ctx.f6, ctx.f5));
    Stfs(base, ctx.r31 + 8, Fsubs(ctx.f4, ctx.f3));
    Stfs(base, ctx.r31 + 32, Fadds(ctx.f4, ctx.f3));
    Stfs(base, ctx.r31 + 16, Fsubs(ctx.f6, ctx.f5));
    Stfs(base, ctx.r31 + 0, Fsubs(ctx.f11, Fadds(ctx.f2, ctx.f1)));
    Stfs(base, ctx.r31 + 24, Fadds(ctx.f12, ctx.f10));
    Stfs(base, ctx.r31 + 20, Fsubs(ctx.f11, Fadds(ctx.f2, ctx.f13)));
    Stfs(base, ctx.r31 + 36, Fsubs(ctx.f12, ctx.f10));
    Stfs(base, ctx.r31 + 40, Fsubs(ctx.f11, Fadds(ctx.f13, ctx.f1)));
    Epilogue(ctx, base);
}

// sub_822937D8 Matrix::FromQuaternionAndRow(r3 m, r4 q): Matrix::FromQuaternion,
// then Vec4::Copy of the title's fourth-row constant into row 3.
PPC_FUNC_IMPL(__imp__sub_822937D8) {
    Prologue(ctx, base);
    ctx.r31 = ctx.r3;
    ctx.lr = 0x822937F0;
    sub_822936F0(ctx, base);
    ctx.r3 = ctx.r31 + 48;
    ctx.r4 = kFourthRow;
    ctx.lr = 0x82293800;
    sub_822940E0(ctx, base);
    Epilogue(ctx, base);
}

// sub_82293600 Matrix::ProjectPoint(r3 out, r4 m, r5 p): the four columns of
// p x m, then x, y, z over w; out.w = the one word, stored first.
PPC_FUNC_IMPL(__imp__sub_82293600) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r5 + 0);
    ctx.f13 = Lfs(base, ctx.r5 + 4);
    ctx.f12 = Lfs(base, ctx.r5 + 8);
    double column[4];
    for (int c = 0; c < 4; ++c) {
        double t = Fmuls(Lfs(base, ctx.r4 + 16 + 4 * c), ctx.f13);
        t = LibraryFmadds(Lfs(base, ctx.r4 + 4 * c), ctx.f0, t);
        t = LibraryFmadds(Lfs(base, ctx.r4 + 32 + 4 * c), ctx.f12, t);
        column[c] = Fadds(t, Lfs(base, ctx.r4 + 48 + 4 * c));
    }
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    ctx.f11 = Lfs(base, ctx.r11 + kOne);
    ctx.f11 = Fdivs(ctx.f11, column[3]);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
    Stfs(base, ctx.r3 + 0, Fmuls(column[0], ctx.f11));
    Stfs(base, ctx.r3 + 4, Fmuls(column[1], ctx.f11));
    Stfs(base, ctx.r3 + 8, Fmuls(column[2], ctx.f11));
}

// sub_82293988 Matrix::MultiplyReversed(r3 out, r4 a, r5 b): r4 and r5
// exchanged through r11, then the unaligned product out = b x a.
PPC_FUNC_IMPL(__imp__sub_82293988) {
    ctx.r11 = ctx.r4;
    ctx.r4 = ctx.r5;
    ctx.r5 = ctx.r11;
    sub_82293598(ctx, base);
}

// sub_82293998 Matrix::InverseRotate(r3 out, r4 m, r5 v): the transpose of m
// in the frame at caller r1 - 96, its rows dotted with v; out.w = the zero
// word, stored first.
PPC_FUNC_IMPL(__imp__sub_82293998) {
    Prologue(ctx, base);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r5;
    ctx.r3 = ctx.r1 + 16;
    ctx.lr = 0x822939C4;
    sub_822936D8(ctx, base);
    EnterScalar(ctx);
    const uint64_t t = ctx.r1 + 16;  // t(i, j) = m(j, i)
    auto T = [&](int i, int j) { return Lfs(base, t + 16 * i + 4 * j); };
    ctx.f0 = Lfs(base, ctx.r30 + 0);
    ctx.f13 = Lfs(base, ctx.r30 + 4);
    ctx.f12 = Lfs(base, ctx.r30 + 8);
    const double x = LibraryFmadds(ctx.f13, T(1, 0), LibraryFmadds(ctx.f0, T(0, 0), Fmuls(T(2, 0), ctx.f12)));
    const double y = LibraryFmadds(ctx.f0, T(0, 1), LibraryFmadds(ctx.f12, T(2, 1), Fmuls(T(1, 1), ctx.f13)));
    const double z = LibraryFmadds(ctx.f13, T(1, 2), LibraryFmadds(ctx.f0, T(0, 2), Fmuls(T(2, 2), ctx.f12)));
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + 12, ctx.r10);
    Stfs(base, ctx.r31 + 0, x);
    Stfs(base, ctx.r31 + 4, y);
    Stfs(base, ctx.r31 + 8, z);
    ctx.r3 = ctx.r31;
    Epilogue(ctx, base);
}

// sub_82293A48 Vec2::Hermite(r3 out, r4 key0, r5 key1, f1 t): the cubic
// Hermite point of the two keys at t; only out.x and out.y are written.
PPC_FUNC_IMPL(__imp__sub_82293A48) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    const double w1 = Lfs(base, ctx.r11 + kOne);
    const double w2 = Lfs(base, ctx.r11 + kTwo);
    const double w3 = Lfs(base, ctx.r11 + kThree);
    const double t = ctx.f1;
    const double tt = Fmuls(t, t);
    const double ttt = Fmuls(t, tt);
    const double h00 = Fadds(w1, LibraryFmsubs(ttt, w2, Fmuls(w3, tt)));
    const double h10 = Fsubs(t, LibraryFmsubs(tt, w2, ttt));
    const double h01 = Fmuls(Fmuls(LibraryFnmsubs(t, w2, w3), t), t);
    const double h11 = Fsubs(ttt, tt);
    double u = Fmuls(Lfs(base, ctx.r4 + 8), h10);
    u = LibraryFmadds(Lfs(base, ctx.r5 + 8), h11, u);
    u = LibraryFmadds(Lfs(base, ctx.r4 + 0), h00, u);
    Stfs(base, ctx.r3 + 0, LibraryFmadds(Lfs(base, ctx.r5 + 0), h01, u));
    u = Fmuls(Lfs(base, ctx.r5 + 12), h11);
    u = LibraryFmadds(Lfs(base, ctx.r5 + 4), h01, u);
    u = LibraryFmadds(Lfs(base, ctx.r4 + 12), h10, u);
    Stfs(base, ctx.r3 + 4, LibraryFmadds(Lfs(base, ctx.r4 + 4), h00, u));
}

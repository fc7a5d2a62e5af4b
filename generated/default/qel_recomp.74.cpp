// Translated functions: the general 4 x 4 inverse through cofactors and a
// twice-refined reciprocal of the determinant. Vector code: the flush bits
// are set for the whole computation and left set.
#include <bit>

#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

// -(a*b - c*d): the rounded difference of two rounded products, sign flipped.
inline float NegDiff(float a, float b, float c, float d) { return VNeg(VSub(VMul(a, b), VMul(c, d))); }

// (a*b) - ((c*d) - (e*f)), every product and both differences rounded.
inline float Cofactor(float a, float b, float c, float d, float e, float f) {
    return VSub(VMul(a, b), VSub(VMul(c, d), VMul(e, f)));
}

}  // namespace

// sub_820A9988 Matrix::Inverse(r3 out, r4 src): src staged in the 64 bytes at
// r1 - 128, r3 kept in the caller's parameter word at r1 + 20; out = the
// adjugate times the refined reciprocal of the determinant, four aligned rows.
PPC_FUNC_IMPL(__imp__sub_820A9988) {
    PPC_STORE_U32(ctx.r1 + 20, ctx.r3);
    for (int k = 0; k < 64; k += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r4 + k);
        PPC_STORE_U32(ctx.r1 - 128 + k, ctx.r11);
    }
    for (int i = 0; i < 4; ++i) PPC_LOAD_V128(ctx.v[i], ctx.r1 - 128 + 16 * i);
    EnterVector(ctx);
    float s[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            s[i][j] = VLane(ctx.v[i], j);
            asm volatile("" : "+x"(s[i][j]));
        }
    const float m0 = NegDiff(s[2][2], s[1][3], s[2][3], s[1][2]);
    const float m1 = NegDiff(s[3][2], s[1][3], s[3][3], s[1][2]);
    const float m2 = NegDiff(s[2][3], s[3][2], s[3][3], s[2][2]);
    const float m3 = NegDiff(s[0][3], s[1][2], s[1][3], s[0][2]);
    const float m4 = NegDiff(s[2][2], s[0][3], s[2][3], s[0][2]);
    const float m5 = NegDiff(s[3][2], s[0][3], s[3][3], s[0][2]);
    const float m6 = NegDiff(s[2][0], s[1][1], s[1][0], s[2][1]);
    const float m7 = NegDiff(s[3][0], s[1][1], s[1][0], s[3][1]);
    const float m8 = NegDiff(s[2][1], s[3][0], s[3][1], s[2][0]);
    const float m9 = NegDiff(s[2][0], s[0][1], s[0][0], s[2][1]);
    const float m10 = NegDiff(s[3][0], s[0][1], s[0][0], s[3][1]);
    const float m11 = NegDiff(s[0][1], s[1][0], s[1][1], s[0][0]);
    float c[4][4];
    c[0][0] = Cofactor(m0, s[3][1], s[2][1], m1, m2, s[1][1]);
    c[0][1] = Cofactor(m2, VNeg(s[0][1]), s[3][1], m4, m5, s[2][1]);
    c[0][2] = Cofactor(m3, s[3][1], s[1][1], m5, m1, s[0][1]);
    c[0][3] = Cofactor(m0, VNeg(s[0][1]), s[2][1], m3, m4, s[1][1]);
    c[1][0] = Cofactor(VNeg(s[1][0]), m2, m0, s[3][0], m1, s[2][0]);
    c[1][1] = Cofactor(s[3][0], m4, m5, s[2][0], m2, s[0][0]);
    c[1][2] = Cofactor(VNeg(s[0][0]), m1, m3, s[3][0], m5, s[1][0]);
    c[1][3] = Cofactor(s[2][0], m3, m4, s[1][0], m0, s[0][0]);
    c[2][0] = Cofactor(s[3][3], m6, m7, s[2][3], m8, s[1][3]);
    c[2][1] = Cofactor(VNeg(s[0][3]), m8, m9, s[3][3], m10, s[2][3]);
    c[2][2] = Cofactor(s[3][3], m11, m10, s[1][3], m7, s[0][3]);
    c[2][3] = Cofactor(VNeg(s[0][3]), m6, m11, s[2][3], m9, s[1][3]);
    c[3][0] = Cofactor(m8, VNeg(s[1][2]), s[3][2], m6, m7, s[2][2]);
    c[3][1] = Cofactor(m9, s[3][2], s[2][2], m10, m8, s[0][2]);
    c[3][2] = Cofactor(m7, VNeg(s[0][2]), s[3][2], m11, m10, s[1][2]);
    c[3][3] = Cofactor(m11, s[2][2], s[1][2], m9, m6, s[0][2]);
    // vmsum4fp of column 0 of the source with row 0 of the adjugate.
    for (int j = 0; j < 4; ++j) {
        VSetLane(ctx.v[8], j, s[j][0]);
        VSetLane(ctx.v[9], j, c[0][j]);
    }
    Vmsum4fp(ctx.v[10], ctx.v[8], ctx.v[9]);
    const float det = VLane(ctx.v[10], 0);
    const float r0 = VDiv(1.0f, det);
    float e[3] = {r0, 0.0f, 0.0f};
    for (int step = 1; step <= 2; ++step) {
        float u = VMul(det, e[step - 1]);
        u = VSub(u, 1.0f);
        u = VNeg(u);
        u = VMul(u, e[step - 1]);
        e[step] = VAdd(u, e[step - 1]);
    }
    const float r = e[1] != e[1] ? r0 : e[2];  // e1 a NaN: the unrefined reciprocal
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float element = VMul(c[i][j], r);
            asm volatile("" : "+x"(element));
            VSetLane(ctx.v[12 + i], j, element);
        }
    }
    QEL_FP_FENCE();
    for (int i = 0; i < 4; ++i) PPC_STORE_V128(ctx.r3 + 16 * i, ctx.v[12 + i]);
}

// sub_820A9BC8 ObjectInverse(r3 obj): Matrix::Inverse(obj + 560, obj + 208),
// through the inverse's override, so the inner call switches with it.
PPC_FUNC_IMPL(__imp__sub_820A9BC8) {
    ctx.r4 = ctx.r3 + 208;
    ctx.r3 = ctx.r3 + 560;
    sub_820A9988(ctx, base);
}

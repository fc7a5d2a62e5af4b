// Translated functions: the vector library's matrix routines, sqrtf and the
// title's random-number generator.
#include <cmath>

#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

// The rotation part shared by Matrix::Rotate and Matrix::TransformPoint:
// v.z, m20, v.y, m11, m12 loaded, the zero word into out.w, then the rest.
// Leaves x, y, z in f13, f12, f11.
inline void TurnByUpperLeft(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = Lfs(base, ctx.r5 + 8);    // v.z
    ctx.f13 = Lfs(base, ctx.r4 + 32);  // m20
    ctx.f12 = Lfs(base, ctx.r5 + 4);   // v.y
    ctx.f11 = Lfs(base, ctx.r4 + 20);  // m11
    ctx.f10 = Lfs(base, ctx.r4 + 24);  // m12
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r10);
    ctx.f9 = Lfs(base, ctx.r4 + 16);   // m10
    ctx.f8 = Lfs(base, ctx.r5 + 0);    // v.x
    ctx.f7 = Lfs(base, ctx.r4 + 4);    // m01
    ctx.f6 = Lfs(base, ctx.r4 + 8);    // m02
    ctx.f5 = Lfs(base, ctx.r4 + 0);    // m00
    ctx.f4 = Lfs(base, ctx.r4 + 36);   // m21
    ctx.f3 = Lfs(base, ctx.r4 + 40);   // m22
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);            // m20 * v.z
    ctx.f13 = LibraryFmadds(ctx.f9, ctx.f12, ctx.f13);  // + m10 * v.y
    ctx.f13 = LibraryFmadds(ctx.f8, ctx.f5, ctx.f13);   // + v.x * m00
    ctx.f11 = Fmuls(ctx.f11, ctx.f12);           // m11 * v.y
    ctx.f11 = LibraryFmadds(ctx.f7, ctx.f8, ctx.f11);   // + m01 * v.x
    ctx.f9 = LibraryFmadds(ctx.f4, ctx.f0, ctx.f11);    // + m21 * v.z
    ctx.f10 = Fmuls(ctx.f10, ctx.f12);           // m12 * v.y
    ctx.f10 = LibraryFmadds(ctx.f6, ctx.f8, ctx.f10);   // + m02 * v.x
    ctx.f11 = LibraryFmadds(ctx.f3, ctx.f0, ctx.f10);   // + m22 * v.z
    ctx.f12 = ctx.f9;
}

}  // namespace

// sub_82293568 rand(): state = state * 1103515245 + 12345 at 0x82638188;
// r3 = bits 16 to 30 of the new state.
PPC_FUNC_IMPL(__imp__sub_82293568) {
    ctx.r11 = 0xFFFFFFFF82640000ull;  // lis r11,-32156
    ctx.r10 = PPC_LOAD_U32(ctx.r11 - 32376);
    ctx.r9 = 0x41C64E6Du;  // lis r9,16838; ori r9,r9,20077
    ctx.r10 = static_cast<uint32_t>(static_cast<uint32_t>(ctx.r10) * static_cast<uint32_t>(ctx.r9));
    ctx.r10 = static_cast<uint32_t>(ctx.r10 + 12345);
    PPC_STORE_U32(ctx.r11 - 32376, ctx.r10);
    ctx.r3 = (static_cast<uint32_t>(ctx.r10) >> 16) & 0x7FFFu;  // rlwinm r3,r10,16,17,31
}

// sub_82293590 sqrtf(f1 x): the double root of x, rounded to float; x below
// zero or NaN through libm's sqrt.
PPC_FUNC_IMPL(__imp__sub_82293590) {
    EnterScalar(ctx);
    if (ctx.f1 >= 0.0) {
        double x = ctx.f1;
        asm("sqrtsd %0, %0" : "+x"(x));
        ctx.f1 = x;
    } else {
        ctx.f1 = ::sqrt(ctx.f1);
    }
    ctx.f1 = Frsp(ctx.f1);  // frsp f1,f1
}

// sub_82293818 Matrix::SetTranslation(r3 m, r4 v): v's x, y, z and the one
// word assembled at frame + 80 of a 112-byte frame, copied into row 3 by
// Vec4::Copy, then the one word stored into m + 60 once more.
PPC_FUNC_IMPL(__imp__sub_82293818) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 0);
    ctx.r10 = PPC_LOAD_U32(ctx.r4 + 4);
    ctx.r9 = PPC_LOAD_U32(ctx.r4 + 8);
    ctx.r8 = kConstantsHigh;
    ctx.r8 = PPC_LOAD_U32(ctx.r8 + kOne);
    PPC_STORE_U32(ctx.r1 + 80, ctx.r11);
    PPC_STORE_U32(ctx.r1 + 84, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 88, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 92, ctx.r8);
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + 80);
    ctx.r3 = ctx.r31 + 48;
    ctx.lr = 0x82293860;
    sub_822940E0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r31 + 60, ctx.r11);
    ctx.r3 = ctx.r31;
    ctx.r1 = ctx.r1 + 112;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_82293880 Matrix::Rotate(r3 out, r4 m, r5 v): out = (v x M3, zero).
PPC_FUNC_IMPL(__imp__sub_82293880) {
    EnterScalar(ctx);
    TurnByUpperLeft(ctx, base);
    Stfs(base, ctx.r3 + 0, ctx.f13);
    Stfs(base, ctx.r3 + 4, ctx.f12);
    Stfs(base, ctx.r3 + 8, ctx.f11);
}

// sub_822938F0 Matrix::TransformPoint(r3 out, r4 m, r5 v): out = (v x M3 +
// row 3, zero). Leaves m30 in f1.
PPC_FUNC_IMPL(__imp__sub_822938F0) {
    EnterScalar(ctx);
    TurnByUpperLeft(ctx, base);
    ctx.f1 = Lfs(base, ctx.r4 + 48);  // m30
    ctx.f2 = Lfs(base, ctx.r4 + 52);  // m31
    ctx.f3 = Lfs(base, ctx.r4 + 56);  // m32
    ctx.f13 = Fadds(ctx.f13, ctx.f1);
    ctx.f12 = Fadds(ctx.f12, ctx.f2);
    ctx.f11 = Fadds(ctx.f11, ctx.f3);
    Stfs(base, ctx.r3 + 0, ctx.f13);
    Stfs(base, ctx.r3 + 4, ctx.f12);
    Stfs(base, ctx.r3 + 8, ctx.f11);
}

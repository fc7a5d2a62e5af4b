// Translated functions: setting a box's half extents or centre, which
// rebuilds its corners and face offsets from the centre, the face normals of
// faces 0 to 2 and the half extents. Translated only: no native form.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;
using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;

namespace {

constexpr uint32_t kConstants = 0x82000000;
constexpr uint32_t kU = 0x0A30;
constexpr uint32_t kZ = 0x0A34;
constexpr uint32_t kCenter = 48;
constexpr uint32_t kHalfExtents = 128;
constexpr uint32_t kInverseHalfExtents = 144;
constexpr uint32_t kCorners = 176;
constexpr uint32_t kFaceOffsets = 304;
constexpr uint32_t kFaceNormals = 320;
constexpr uint32_t kFaceStride = 32;

// The frame of SetHalfExtents and SetCenter: the rebuild's X, Y and Z3 at
// +80, +96, +112, cmin at +128, cmax at +144; r30 and r31 saved below the
// caller's r1.
constexpr uint32_t kRebuildFrame = 192;
constexpr uint32_t kX = 80, kY = 96, kZ3 = 112, kMin = 128, kMax = 144;

// Frame +112, +96, +80 = n_2 * hz, n_1 * hy, n_0 * hx (Vec4::Scaled), in
// that order, for the box in r31.
inline void AxisSteps(PPCContext& ctx, uint8_t* base, uint32_t return_base) {
    for (int axis = 2; axis >= 0; --axis) {
        EnterScalar(ctx);
        ctx.f1 = Lfs(base, ctx.r31 + kHalfExtents + 4 * axis);
        ctx.r4 = static_cast<uint32_t>(ctx.r31 + kFaceNormals + kFaceStride * axis);
        ctx.r3 = static_cast<uint32_t>(ctx.r1 + kX + 16 * axis);
        ctx.lr = return_base + 0x14 * (2 - axis);
        sub_82294430(ctx, base);  // Vec4::Scaled
    }
}

// The rebuild of the box in r31, in the frame at r1, from its centre, face normals 0 to 2 and
// half extents: cmin = ((c - X) - Y) - Z3, cmax = ((c + X) + Y) + Z3; corner
// i takes each component from cmin where its bit (x 0, y 1, z 2) is set and
// from cmax where not (the w words are kept); d_0..d_2 = dot(n_f, cmax) and
// d_3..d_5 = dot(n_f, cmin).
inline void Rebuild(PPCContext& ctx, uint8_t* base, uint32_t return_base) {
    AxisSteps(ctx, base, return_base);
    for (uint32_t step = 0; step < 3; ++step) {
        ctx.r5 = static_cast<uint32_t>(ctx.r1 + kX + 16 * step);
        ctx.r4 = step == 0 ? static_cast<uint32_t>(ctx.r31 + kCenter) : static_cast<uint32_t>(ctx.r1 + kMin);
        ctx.r3 = static_cast<uint32_t>(ctx.r1 + kMin);
        ctx.lr = return_base + 0x40 + 0x10 * step;
        sub_822942E0(ctx, base);  // Vec3::Difference
    }
    AxisSteps(ctx, base, return_base + 0x70);
    for (uint32_t step = 0; step < 3; ++step) {
        ctx.r5 = static_cast<uint32_t>(ctx.r1 + kX + 16 * step);
        ctx.r4 = step == 0 ? static_cast<uint32_t>(ctx.r31 + kCenter) : static_cast<uint32_t>(ctx.r1 + kMax);
        ctx.r3 = static_cast<uint32_t>(ctx.r1 + kMax);
        ctx.lr = return_base + 0xB0 + 0x10 * step;
        sub_822942A0(ctx, base);  // Vec3::Sum
    }
    for (uint32_t i = 0; i < 8; ++i) {
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t from = (i >> k) & 1u ? kMin : kMax;
            ctx.r11 = PPC_LOAD_U32(ctx.r1 + from + 4 * k);
            PPC_STORE_U32(ctx.r31 + kCorners + 16 * i + 4 * k, ctx.r11);
        }
    }
    for (uint32_t f = 0; f < 6; ++f) {
        ctx.r4 = static_cast<uint32_t>(ctx.r1 + (f < 3 ? kMax : kMin));
        ctx.r3 = static_cast<uint32_t>(ctx.r31 + kFaceNormals + kFaceStride * f);
        ctx.lr = return_base + 0x120 + 0x10 * f;
        sub_82294170(ctx, base);  // Vec3::Dot
        EnterScalar(ctx);
        Stfs(base, ctx.r31 + kFaceOffsets + kFaceStride * f, ctx.f1);
    }
}

}  // namespace

// sub_820BA688 BoxShape::SetHalfExtents(r3 box, r4 v): radius = |v|, +128 =
// v's four words, the three reciprocals U / h in the order x, y, z (the word
// +156 is kept), then the rebuild.
PPC_FUNC_IMPL(__imp__sub_820BA688) {
    Open(ctx, base, kRebuildFrame, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820BA6A8;
    sub_82294270(ctx, base);  // Vec3::Length
    EnterScalar(ctx);
    Stfs(base, ctx.r31 + 32, ctx.f1);
    CopyWords(ctx, base, ctx.r31 + kHalfExtents, ctx.r30);
    ctx.r11 = kConstants;
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f0 = Lfs(base, ctx.r11 + kU);
        ctx.f13 = Lfs(base, ctx.r31 + kHalfExtents + 4 * k);
        ctx.f0 = Fdivs(ctx.f0, ctx.f13);
        Stfs(base, ctx.r31 + kInverseHalfExtents + 4 * k, ctx.f0);
    }
    Rebuild(ctx, base, 0x820BA700);
    Close(ctx, base, kRebuildFrame, 2);
}

// sub_820BA888 BoxShape::SetCenter(r3 box, r4 v): the centre's four words,
// then the rebuild; half extents, radius and reciprocals are kept.
PPC_FUNC_IMPL(__imp__sub_820BA888) {
    Open(ctx, base, kRebuildFrame, 2);
    ctx.r31 = ctx.r3;
    CopyWords(ctx, base, ctx.r31 + kCenter, ctx.r4);
    Rebuild(ctx, base, 0x820BA8B0);
    Close(ctx, base, kRebuildFrame, 2);
}

// sub_820BB410 BoxShape::SetUniformHalfExtent(r3 box, f1 s), frame 112: v =
// (s, s, s, Z's word) at frame +80 with s rounded to single, then
// SetHalfExtents(box, v).
PPC_FUNC_IMPL(__imp__sub_820BB410) {
    Open(ctx, base, 112, 0);
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);
    for (uint32_t k = 0; k < 3; ++k) Stfs(base, ctx.r1 + 80 + 4 * k, ctx.f0);
    ctx.r11 = kConstants;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kZ);
    PPC_STORE_U32(ctx.r1 + 92, ctx.r11);
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + 80);
    ctx.lr = 0x820BB440;
    sub_820BA688(ctx, base);  // BoxShape::SetHalfExtents
    Close(ctx, base, 112, 0);
}

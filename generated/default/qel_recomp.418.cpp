// Translated functions: a box's two opposite corners from its face planes,
// a copy of another box scaled, and a box moved by a transform record.
// Translated only: no native form.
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
constexpr uint32_t kZ = 0x0A34;
constexpr uint32_t kCenter = 48;
constexpr uint32_t kHalfExtents = 128;
constexpr uint32_t kFaceOffsets = 304;
constexpr uint32_t kFaceNormals = 320;
constexpr uint32_t kFaceStride = 32;

// `to` = n_f * d_f summed over faces first to first + 2 of the box in r31:
// the first term by Vec4::ScaledFrom into frame +80 and a four-word copy,
// the others added with Vec3::Add.
inline void PlaneSum(PPCContext& ctx, uint8_t* base, uint64_t to, uint32_t first, uint32_t return_base) {
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t f = first + k;
        EnterScalar(ctx);
        ctx.f1 = Lfs(base, ctx.r31 + kFaceOffsets + kFaceStride * f);
        ctx.r5 = static_cast<uint32_t>(ctx.r31 + kFaceNormals + kFaceStride * f);
        ctx.r3 = static_cast<uint32_t>(ctx.r1 + 80);
        ctx.lr = return_base + 0x20 * k;
        sub_82294470(ctx, base);  // Vec4::ScaledFrom (r3 destination, r5 source)
        if (k == 0) {
            CopyWords(ctx, base, to, ctx.r1 + 80);
            continue;
        }
        ctx.r5 = static_cast<uint32_t>(ctx.r1 + 80);
        ctx.r4 = to;
        ctx.r3 = to;
        ctx.lr = return_base + 0x20 * k + 0x10;
        sub_82294028(ctx, base);  // Vec3::Add
    }
}

// Transform's frame: the placed centre at +80, ex, ey, ez at +96, +112,
// +128, the axis vector handed over at +144, the new half extents at +160.
constexpr uint32_t kTransformFrame = 208;

}  // namespace

// sub_820BA228 BoxShape::OppositeCorners(r3 box, r4 a, r5 b), frame 112: b
// = n_0 d_0 + n_1 d_1 + n_2 d_2 (the corner of faces 0 to 2), then a = n_3
// d_3 + n_4 d_4 + n_5 d_5 (that of faces 3 to 5); both w words end as U.
PPC_FUNC_IMPL(__imp__sub_820BA228) {
    Open(ctx, base, 112, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    PlaneSum(ctx, base, ctx.r29, 0, 0x820BA24C);
    PlaneSum(ctx, base, ctx.r30, 3, 0x820BA2A0);
    Close(ctx, base, 112, 3);
}

// sub_820BB270 BoxShape::CopyScaled(r3 box, r4 source, f1 s), frame 176:
// A and B (w = Z) at +80 and +96 from the source's OppositeCorners, B * s
// at +128 then A * s at +112 (Vec4::Scaled), and SetCorners(box, A s, B s).
PPC_FUNC_IMPL(__imp__sub_820BB270) {
    Open(ctx, base, 176, 2, 1);
    EnterScalar(ctx);
    ctx.f31 = ctx.f1;
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstants;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kZ);
    PPC_STORE_U32(ctx.r1 + 92, ctx.r11);
    PPC_STORE_U32(ctx.r1 + 108, ctx.r11);
    ctx.r3 = ctx.r4;
    ctx.r5 = static_cast<uint32_t>(ctx.r1 + 96);
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + 80);
    ctx.lr = 0x820BB2B0;
    sub_820BA228(ctx, base);  // BoxShape::OppositeCorners
    ctx.f1 = ctx.f31;
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + 96);
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + 128);
    ctx.lr = 0x820BB2C4;
    sub_82294430(ctx, base);  // Vec4::Scaled
    ctx.f1 = ctx.f31;
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + 80);
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + 112);
    ctx.lr = 0x820BB2D8;
    sub_82294430(ctx, base);  // Vec4::Scaled
    ctx.r5 = static_cast<uint32_t>(ctx.r1 + 128);
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + 112);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820BB2EC;
    sub_820B99D0(ctx, base);  // BoxShape::SetCorners
    Close(ctx, base, 176, 2, 1);
}

// sub_820BB450 BoxShape::Transform(r3 box, r4 transform record): the centre
// through Transform::Apply; each half extent on its own axis (the others Z)
// through the rotation and scale alone; the new half extents |ex| + (|ey| +
// |ez|) per component with w = Z, set with SetHalfExtents.
PPC_FUNC_IMPL(__imp__sub_820BB450) {
    Open(ctx, base, kTransformFrame, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r5 = static_cast<uint32_t>(ctx.r31 + kCenter);
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + 80);
    ctx.lr = 0x820BB474;
    sub_82293F68(ctx, base);  // Transform::Apply
    CopyWords(ctx, base, ctx.r31 + kCenter, ctx.r1 + 80);
    for (uint32_t axis = 0; axis < 3; ++axis) {
        ctx.r11 = kConstants;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kZ);
        for (uint32_t k = 0; k < 4; ++k) PPC_STORE_U32(ctx.r1 + 144 + 4 * k, ctx.r11);
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + kHalfExtents + 4 * axis);
        PPC_STORE_U32(ctx.r1 + 144 + 4 * axis, ctx.r10);
        ctx.r5 = static_cast<uint32_t>(ctx.r1 + 144);
        ctx.r4 = ctx.r30;
        ctx.r3 = static_cast<uint32_t>(ctx.r1 + 96 + 16 * axis);
        ctx.lr = 0x820BB4B0 + 0x24 * axis;
        sub_82293FD0(ctx, base);  // Transform::ApplyDirection
    }
    EnterScalar(ctx);
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f0 = Fabs(Lfs(base, ctx.r1 + 96 + 4 * k));
        ctx.f13 = Fabs(Lfs(base, ctx.r1 + 112 + 4 * k));
        ctx.f12 = Fabs(Lfs(base, ctx.r1 + 128 + 4 * k));
        ctx.f13 = Fadds(ctx.f13, ctx.f12);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        Stfs(base, ctx.r1 + 160 + 4 * k, ctx.f0);
    }
    ctx.r11 = kConstants;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kZ);
    PPC_STORE_U32(ctx.r1 + 172, ctx.r11);
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + 160);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820BB540;
    sub_820BA688(ctx, base);  // BoxShape::SetHalfExtents
    Close(ctx, base, kTransformFrame, 2);
}

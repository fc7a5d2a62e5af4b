// Translated functions: the box's own point and segment tests (virtual slots
// 8 and 7). A point is inside face f's half-space when dot(point, n_f) <= d_f
// (the face's offset at +304 + 32f, its normal at +320 + 32f). Translated
// only: these have no native form.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;
using guest_frames::Close;
using guest_frames::Open;

namespace {

constexpr uint32_t kConstants = 0x82000000;
constexpr uint32_t kU = 0x0A30;
constexpr uint32_t kZ = 0x0A34;
constexpr uint32_t kFaceOffsets = 304;
constexpr uint32_t kFaceNormals = 320;
constexpr uint32_t kFaceStride = 32;

// f1 = Vec3::Dot(r3 = a, r4 = face f's normal of the box in r31).
inline void DotWithFace(PPCContext& ctx, uint8_t* base, uint64_t a, uint32_t face, uint32_t return_address) {
    ctx.r4 = static_cast<uint32_t>(ctx.r31 + kFaceNormals + kFaceStride * face);
    ctx.r3 = a;
    ctx.lr = return_address;
    sub_82294170(ctx, base);  // Vec3::Dot
}

inline double FaceOffset(PPCContext& ctx, uint8_t* base, uint32_t face) {
    return Lfs(base, ctx.r31 + kFaceOffsets + kFaceStride * face);
}

// The segment test's frame: D at +80, D * t at +96, the hit point H at +112;
// r23 to r31 and f29 to f31 saved below the caller's r1.
constexpr uint32_t kSegmentFrame = 256;
constexpr uint32_t kD = 80, kDt = 96, kH = 112;

}  // namespace

// sub_820BA1D0 BoxShape::Contains(r3 box, r4 point), frame 112: 0 as soon as
// a face has d_f < dot(point, n_f), else 1. On a face plane counts as inside;
// a NaN dot product never rejects.
PPC_FUNC_IMPL(__imp__sub_820BA1D0) {
    Open(ctx, base, 112, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    for (ctx.r29 = 0; static_cast<uint32_t>(ctx.r29) < 6; ctx.r29 = static_cast<uint32_t>(ctx.r29 + 1)) {
        DotWithFace(ctx, base, ctx.r30, static_cast<uint32_t>(ctx.r29), 0x820BA1FC);
        EnterScalar(ctx);
        ctx.f0 = FaceOffset(ctx, base, static_cast<uint32_t>(ctx.r29));
        Fcmpu(ctx.cr6, ctx.f0, ctx.f1);
        if (ctx.cr6.lt) {
            ctx.r3 = 0;
            Close(ctx, base, 112, 3);
            return;
        }
    }
    ctx.r3 = 1;
    Close(ctx, base, 112, 3);
}

// sub_820B9FF8 BoxShape::IntersectSegment(r3 box, r4 segment record, r5 p0,
// r6 p1) -> r3 = 1 with the record (+0 entry face, +4 exit face, +8 t_in,
// +12 t_out) filled, else 0. Both end points outside one face reject at
// once. Each face the segment is not parallel to gives a hit at t = (d_f -
// dot(p0, n_f)) / dot(D, n_f), kept when H = p0 + D * t is inside every other
// face; the first hit is kept in (f_a, t_a), every later one overwrites
// (f_b, t_b). Exactly two hits, not both past U and not both before Z, give
// the record in the order of their parameters (equal parameters take the
// second hit first).
PPC_FUNC_IMPL(__imp__sub_820B9FF8) {
    Open(ctx, base, kSegmentFrame, 9, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    // 1. Quick rejection.
    for (ctx.r27 = 0; static_cast<uint32_t>(ctx.r27) < 6; ctx.r27 = static_cast<uint32_t>(ctx.r27 + 1)) {
        const uint32_t f = static_cast<uint32_t>(ctx.r27);
        DotWithFace(ctx, base, ctx.r29, f, 0x820BA034);
        EnterScalar(ctx);
        ctx.f0 = FaceOffset(ctx, base, f);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f1);
        if (ctx.cr6.gt) continue;
        DotWithFace(ctx, base, ctx.r28, f, 0x820BA054);
        EnterScalar(ctx);
        ctx.f0 = FaceOffset(ctx, base, f);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f1);
        if (ctx.cr6.lt) {
            ctx.r3 = 0;
            Close(ctx, base, kSegmentFrame, 9, 3);
            return;
        }
    }
    // 2. D = p1 - p0; k = 0, t_a = t_b = Z, f_a = f_b = 0.
    ctx.r5 = ctx.r29;
    ctx.r4 = ctx.r28;
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + kD);
    ctx.lr = 0x820BA080;
    sub_822942E0(ctx, base);  // Vec3::Difference
    EnterScalar(ctx);
    ctx.r11 = kConstants;
    ctx.f30 = Lfs(base, ctx.r11 + kZ);  // t_a
    ctx.f29 = ctx.f30;                  // t_b
    ctx.r25 = 0;                        // k
    ctx.r24 = 0;                        // f_a
    ctx.r23 = 0;                        // f_b
    // 3. The faces' hits.
    for (ctx.r27 = 0; static_cast<uint32_t>(ctx.r27) < 6; ctx.r27 = static_cast<uint32_t>(ctx.r27 + 1)) {
        const uint32_t f = static_cast<uint32_t>(ctx.r27);
        DotWithFace(ctx, base, ctx.r1 + kD, f, 0x820BA0B0);
        EnterScalar(ctx);
        ctx.r11 = kConstants;
        ctx.f0 = Lfs(base, ctx.r11 + kZ);
        Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
        if (ctx.cr6.eq) continue;
        ctx.f31 = ctx.f1;  // dn
        DotWithFace(ctx, base, ctx.r29, f, 0x820BA0D4);
        EnterScalar(ctx);
        ctx.f0 = FaceOffset(ctx, base, f);
        ctx.f0 = Fsubs(ctx.f0, ctx.f1);
        ctx.f31 = Fdivs(ctx.f0, ctx.f31);  // t
        ctx.f1 = ctx.f31;
        ctx.r4 = static_cast<uint32_t>(ctx.r1 + kD);
        ctx.r3 = static_cast<uint32_t>(ctx.r1 + kDt);
        ctx.lr = 0x820BA0F8;
        sub_82294430(ctx, base);  // Vec4::Scaled
        ctx.r5 = static_cast<uint32_t>(ctx.r1 + kDt);
        ctx.r4 = ctx.r29;
        ctx.r3 = static_cast<uint32_t>(ctx.r1 + kH);
        ctx.lr = 0x820BA10C;
        sub_822942A0(ctx, base);  // Vec3::Sum
        bool rejected = false;
        for (ctx.r26 = 0; static_cast<uint32_t>(ctx.r26) < 6; ctx.r26 = static_cast<uint32_t>(ctx.r26 + 1)) {
            const uint32_t g = static_cast<uint32_t>(ctx.r26);
            if (g == f) continue;
            DotWithFace(ctx, base, ctx.r1 + kH, g, 0x820BA130);
            EnterScalar(ctx);
            ctx.f0 = FaceOffset(ctx, base, g);
            Fcmpu(ctx.cr6, ctx.f0, ctx.f1);
            if (ctx.cr6.lt) {
                rejected = true;
                break;
            }
        }
        if (rejected) continue;
        if (static_cast<uint32_t>(ctx.r25) == 0) {
            ctx.r24 = ctx.r27;
            ctx.f30 = ctx.f31;
        } else {
            ctx.r23 = ctx.r27;
            ctx.f29 = ctx.f31;
        }
        ctx.r25 = static_cast<uint32_t>(ctx.r25 + 1);
    }
    // 4. Exactly two hits.
    ctx.r3 = 0;
    if (static_cast<uint32_t>(ctx.r25) == 2) {
        // 5. Not both past U, not both before Z.
        EnterScalar(ctx);
        ctx.r11 = kConstants;
        ctx.f0 = Lfs(base, ctx.r11 + kU);
        ctx.f13 = Lfs(base, ctx.r11 + kZ);
        bool past = false;
        Fcmpu(ctx.cr6, ctx.f0, ctx.f30);
        if (ctx.cr6.lt) {
            Fcmpu(ctx.cr6, ctx.f29, ctx.f0);
            past = ctx.cr6.gt;
        }
        bool before = false;
        if (!past) {
            Fcmpu(ctx.cr6, ctx.f30, ctx.f13);
            if (ctx.cr6.lt) {
                Fcmpu(ctx.cr6, ctx.f29, ctx.f13);
                before = ctx.cr6.lt;
            }
        }
        if (!past && !before) {
            // 6. The record in the order of the parameters.
            Fcmpu(ctx.cr6, ctx.f30, ctx.f29);
            if (ctx.cr6.lt) {
                PPC_STORE_U32(ctx.r30 + 0, ctx.r24);
                PPC_STORE_U32(ctx.r30 + 4, ctx.r23);
                Stfs(base, ctx.r30 + 8, ctx.f30);
                Stfs(base, ctx.r30 + 12, ctx.f29);
            } else {
                PPC_STORE_U32(ctx.r30 + 0, ctx.r23);
                PPC_STORE_U32(ctx.r30 + 4, ctx.r24);
                Stfs(base, ctx.r30 + 8, ctx.f29);
                Stfs(base, ctx.r30 + 12, ctx.f30);
            }
            ctx.r3 = 1;
        }
    }
    Close(ctx, base, kSegmentFrame, 9, 3);
}

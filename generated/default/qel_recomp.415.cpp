// Translated functions: the flat ground a collision world has before a course
// installs its own. The height of a point is its y; the ground's normal is the
// title's vector at 0x82638280 and its surface word has bit 26 set. The two
// CollisionSurfaces methods take the surfaces object at 0x826C2E30 in r3 and
// never read it. Translated only: these have no native form.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;
using guest_frames::CallSlot;
using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;

namespace {

constexpr uint32_t kConstants = 0x82000000;
constexpr uint32_t kZ = 0x0A34;       // start depth and acceptance threshold
constexpr uint32_t kMargin = 0x222C;  // added to an accepted depth
constexpr uint32_t kGroundNormal = 0x82638280;
constexpr uint32_t kSurfaces = 0x826C2E30;
constexpr uint32_t kFlatSurfaceWord = 0x04000000;

// GroundHits's frame: the probe record at +80 (56 bytes), r27 to r31 saved
// below the caller's r1.
constexpr uint32_t kHitsFrame = 192;
constexpr uint32_t kProbe = 80;

// Probe record +28 and +44 (the w of its two vectors) = Z's word.
inline void ClearProbe(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kConstants;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kZ);
    PPC_STORE_U32(ctx.r1 + kProbe + 28, ctx.r11);
    PPC_STORE_U32(ctx.r1 + kProbe + 44, ctx.r11);
}

// CollisionSurfaces::Ground(r29 surfaces, the frame's probe, r5 point, r6
// cache word).
inline void ProbeGround(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = ctx.r29;
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + kProbe);
    ctx.lr = return_address;
    sub_820BC198(ctx, base);
}

// The probe's point counts when its depth -(probe +0) exceeds hit +48: the
// normal and the depth are taken; cr6 and f0 (the depth) are left.
inline void TakeDeeperCorner(PPCContext& ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r1 + kProbe + 0);
    ctx.f13 = Lfs(base, ctx.r31 + 48);
    ctx.f0 = Fneg(ctx.f0);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    if (!ctx.cr6.gt) return;
    CopyWords(ctx, base, ctx.r31 + 16, ctx.r1 + kProbe + 16);
    Stfs(base, ctx.r31 + 48, ctx.f0);
}

// hit +56 = probe +48, unmasked.
inline void TakeSurfaceWord(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + kProbe + 48);
    PPC_STORE_U32(ctx.r31 + 56, ctx.r11);
}

// Slot 20 of the shape in r30 with r4 = i (r28) and r5 = probe +52.
inline void StoreCacheWord(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r5 = PPC_LOAD_U32(ctx.r1 + kProbe + 52);
    ctx.r4 = ctx.r28;
    ctx.r3 = ctx.r30;
    CallSlot(ctx, base, 20, return_address);
}

}  // namespace

// sub_820BC198 CollisionSurfaces::Ground(r3 surfaces, r4 probe, r5 point, r6
// cache word): a leaf. Probe +16 = the ground normal's four words, +48 = bit
// 26, +0 = the point's y word, +52 = 0; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_820BC198) {
    ctx.r11 = kGroundNormal;
    CopyWords(ctx, base, ctx.r4 + 16, ctx.r11);
    ctx.r11 = kFlatSurfaceWord;
    PPC_STORE_U32(ctx.r4 + 48, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r5 + 4);
    PPC_STORE_U32(ctx.r4 + 0, ctx.r11);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r4 + 52, ctx.r11);
    ctx.r3 = 1;
}

// sub_820BC4D0 CollisionWorld::DefaultGroundCallback(r3 probe, r4 point, r5
// cache word): Ground with the surfaces object in front of the three; when it
// found the ground, the probe's surface word loses bits 24 to 30 and r3 = 1,
// else r3 = 0.
PPC_FUNC_IMPL(__imp__sub_820BC4D0) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r6 = ctx.r5;
    ctx.r5 = ctx.r4;
    ctx.r4 = ctx.r3;
    ctx.r3 = kSurfaces;
    ctx.lr = 0x820BC4F4;
    sub_820BC198(ctx, base);  // CollisionSurfaces::Ground
    if (static_cast<uint32_t>(ctx.r3) != 0) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 48);
        ctx.r11 = static_cast<uint32_t>(ctx.r11) & 0x80FFFFFFu;
        PPC_STORE_U32(ctx.r31 + 48, ctx.r11);
        ctx.r3 = 1;
    } else {
        ctx.r3 = 0;
    }
    Close(ctx, base, 96, 1);
}

// sub_820BC560 CollisionSurfaces::GroundHits(r3 surfaces, r4 hit record, r5
// placed shape, r6 unread) -> r3 = 1 when the shape reaches below the ground.
// The depth starts at Z; a point counts when its depth (its negated height)
// is strictly greater than the depth kept so far, so the deepest point wins
// and ties keep the earlier one. A corner list (kind 1) re-reads its count
// after every corner; a box (kind 2) is probed at its four lower corners; any
// other kind is a sphere probed at its centre, its depth the radius less the
// centre's height and its contact point the centre with z lowered by the
// radius. An accepted depth has the margin added.
PPC_FUNC_IMPL(__imp__sub_820BC560) {
    Open(ctx, base, kHitsFrame, 5);
    ctx.r29 = ctx.r3;
    ctx.r31 = ctx.r4;
    ctx.r30 = ctx.r5;
    // 1. hit +48 = Z; the kind.
    ctx.r11 = kConstants;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kZ);
    PPC_STORE_U32(ctx.r31 + 48, ctx.r11);
    ctx.r3 = ctx.r30;
    CallSlot(ctx, base, 4, 0x820BC598);
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r3), 1);
    if (ctx.cr6.eq) {
        // 2. The corner list.
        ctx.r28 = 0;
        ctx.r3 = ctx.r30;
        CallSlot(ctx, base, 11, 0x820BC5B0);
        if (static_cast<uint32_t>(ctx.r3) != 0) {
            do {
                ClearProbe(ctx, base);
                ctx.r4 = ctx.r28;
                ctx.r3 = ctx.r30;
                CallSlot(ctx, base, 21, 0x820BC5D8);
                ctx.r27 = ctx.r3;  // c
                ctx.r4 = ctx.r28;
                ctx.r3 = ctx.r30;
                CallSlot(ctx, base, 12, 0x820BC5EC);
                ctx.r5 = ctx.r3;  // p
                ctx.r6 = ctx.r27;
                ProbeGround(ctx, base, 0x820BC5FC);
                TakeDeeperCorner(ctx, base);
                if (ctx.cr6.gt) {
                    ctx.r4 = ctx.r28;
                    ctx.r3 = ctx.r30;
                    CallSlot(ctx, base, 12, 0x820BC63C);
                    CopyWords(ctx, base, ctx.r31 + 0, ctx.r3);
                    TakeSurfaceWord(ctx, base);
                }
                StoreCacheWord(ctx, base, 0x820BC674);
                ctx.r28 = static_cast<uint32_t>(ctx.r28 + 1);
                ctx.r3 = ctx.r30;
                CallSlot(ctx, base, 11, 0x820BC688);
                Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r28), static_cast<uint32_t>(ctx.r3));
            } while (ctx.cr6.lt);
        }
    } else {
        Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r3), 2);
        if (ctx.cr6.eq) {
            // 3. The box's four lower corners.
            for (ctx.r28 = 0; static_cast<uint32_t>(ctx.r28) < 4; ctx.r28 = static_cast<uint32_t>(ctx.r28 + 1)) {
                ClearProbe(ctx, base);
                ctx.r4 = ctx.r28;
                ctx.r3 = ctx.r30;
                ctx.lr = 0x820BC6C0;
                sub_820BA368(ctx, base);  // BoxShape::LowerCorner
                ctx.r27 = ctx.r3;         // p
                ctx.r4 = ctx.r28;
                ctx.r3 = ctx.r30;
                CallSlot(ctx, base, 21, 0x820BC6D8);
                ctx.r6 = ctx.r3;  // c
                ctx.r5 = ctx.r27;
                ProbeGround(ctx, base, 0x820BC6E8);
                TakeDeeperCorner(ctx, base);
                if (ctx.cr6.gt) {
                    CopyWords(ctx, base, ctx.r31 + 0, ctx.r27);
                    TakeSurfaceWord(ctx, base);
                }
                StoreCacheWord(ctx, base, 0x820BC748);
            }
        } else {
            // 4. A sphere.
            ClearProbe(ctx, base);
            ctx.r3 = ctx.r30;
            ctx.lr = 0x820BC774;
            sub_820B97C0(ctx, base);  // Shape::Center
            ctx.r5 = ctx.r3;
            ctx.r6 = 0;
            ProbeGround(ctx, base, 0x820BC784);
            ctx.r3 = ctx.r30;
            ctx.lr = 0x820BC78C;
            sub_820BAB40(ctx, base);  // Shape::Radius
            EnterScalar(ctx);
            ctx.f0 = Lfs(base, ctx.r1 + kProbe + 0);
            ctx.f13 = Lfs(base, ctx.r31 + 48);
            ctx.f0 = Fsubs(ctx.f1, ctx.f0);  // d
            Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
            if (ctx.cr6.gt) {
                CopyWords(ctx, base, ctx.r31 + 16, ctx.r1 + kProbe + 16);
                Stfs(base, ctx.r31 + 48, ctx.f0);
                ctx.r3 = ctx.r30;
                ctx.lr = 0x820BC7C8;
                sub_820B97C0(ctx, base);  // Shape::Center
                CopyWords(ctx, base, ctx.r31 + 0, ctx.r3);
                ctx.r3 = ctx.r30;
                ctx.lr = 0x820BC7E4;
                sub_820BAB40(ctx, base);  // Shape::Radius
                EnterScalar(ctx);
                ctx.f0 = Lfs(base, ctx.r31 + 8);
                ctx.f0 = Fsubs(ctx.f0, ctx.f1);
                Stfs(base, ctx.r31 + 8, ctx.f0);
                TakeSurfaceWord(ctx, base);
            }
        }
    }
    // 5. Accept a depth above Z, with the margin.
    EnterScalar(ctx);
    ctx.r11 = kConstants;
    ctx.f0 = Lfs(base, ctx.r31 + 48);
    ctx.f13 = Lfs(base, ctx.r11 + kZ);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    if (ctx.cr6.gt) {
        ctx.f13 = Lfs(base, ctx.r11 + kMargin);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        Stfs(base, ctx.r31 + 48, ctx.f0);
        ctx.r3 = 1;
    } else {
        ctx.r3 = 0;
    }
    Close(ctx, base, kHitsFrame, 5);
}

// sub_820BC828 CollisionWorld::DefaultGroundHits(r3 hit record, r4 placed
// shape, r5 the object's word +248): the three moved up behind the surfaces
// object, then a branch to GroundHits.
PPC_FUNC_IMPL(__imp__sub_820BC828) {
    ctx.r6 = ctx.r5;
    ctx.r5 = ctx.r4;
    ctx.r4 = ctx.r3;
    ctx.r3 = kSurfaces;
    sub_820BC560(ctx, base);
}

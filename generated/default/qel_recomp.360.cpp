// Translated functions: the box-box push-out search (sub_820BC8A8 to
// sub_820BFB28): the contact set with a separate direction, one axis of a
// corner's exit from the unit slab, the corner stage, the exchange of the two
// shapes' roles with the push direction flipped, the edges that cross the
// other box's surface, the edge stage, the search in both roles, and the
// query's dispatch through the push-out table.
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "guest_frames.h"

using namespace ppc_ops;
using guest_frames::CallSlot;
using guest_frames::EdgeCorner;
using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;
using guest_frames::SwapAt;

namespace {

// These are low halves of guest addresses, added to kConstantsHigh at each use, so the values
// themselves live in guest memory. The width matters: kEdgeLeast has to be read with Lfd, while
// the others are single words read with Lfs or copied unconverted as 32-bit words.
constexpr int32_t kFlip = 0x1BE0;           // 0x82001BE0
constexpr int32_t kMid = 0x1BE4;            // 0x82001BE4
constexpr int32_t kStartTime = 0x21E8;      // 0x820021E8
constexpr int32_t kExitStart = 0x2A90;      // 0x82002A90
constexpr int32_t kEdgeStart = 0x2B94;      // 0x82002B94
constexpr int32_t kEdgeLeast = 0x2B98;      // 0x82002B98, a double

}  // namespace

// sub_820BC8A8 Contact::SetWithDirection(r3 contact, r4 point, r5 normal, r6
// direction, f1 depth, f2 time), a leaf.
PPC_FUNC_IMPL(__imp__sub_820BC8A8) {
    // The contact keeps three vectors 16 bytes apart, then depth at +48 and time at +52. The
    // queries below embed their contact at +32, so its depth is the query's word +80 (32 + 48) and
    // its time is +84.
    CopyWords(ctx, base, ctx.r3 + 0, ctx.r4);
    CopyWords(ctx, base, ctx.r3 + 16, ctx.r5);
    CopyWords(ctx, base, ctx.r3 + 32, ctx.r6);
    Stfs(base, ctx.r3 + 48, ctx.f1);
    Stfs(base, ctx.r3 + 52, ctx.f2);
}

// sub_820BE0D8 Collision::ClipToSlab(r3 &t, r4 &face, f1 d, f2 u, r7 face on
// the + side, r8 face on the - side), a leaf: t lowered to where u + s*d
// leaves the slab between -U and +U.
PPC_FUNC_IMPL(__imp__sub_820BE0D8) {
    // A d of zero, or an unordered compare, takes neither branch, so t and the face stay as they
    // were: motion parallel to the slab never leaves it. The results are only meaningful for a u
    // already inside the slab, which the caller ensures by skipping outside corners.
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
    if (ctx.cr6.gt) {
        ctx.f13 = Lfs(base, ctx.r3 + 0);
        ctx.f12 = Lfs(base, ctx.r11 + kOne);
        // The test t*d > 1 - u avoids a division unless t really has to shrink. With u = 0.5, d =
        // 0.25 and t = 10, 2.5 exceeds 0.5, so t becomes 0.5 / 0.25 = 2. On a tie nothing is
        // written, and the face found by an earlier axis stays.
        ctx.f13 = Fmuls(ctx.f13, ctx.f1);
        ctx.f12 = Fsubs(ctx.f12, ctx.f2);
        Fcmpu(ctx.cr6, ctx.f13, ctx.f12);
        if (!ctx.cr6.gt) return;
        ctx.f0 = Fdivs(ctx.f12, ctx.f1);
        Stfs(base, ctx.r3 + 0, ctx.f0);
        PPC_STORE_U32(ctx.r4 + 0, ctx.r7);
        return;
    }
    if (!ctx.cr6.lt) return;
    ctx.f13 = Lfs(base, ctx.r3 + 0);
    ctx.f12 = Lfs(base, ctx.r11 + kOne);
    // The mirrored case measures the room down to the lower limit as 1 + u and negates the
    // products, since d is negative. With u = 0.5, d = -0.25 and t = 10, 2.5 exceeds 1.5, so t
    // becomes -(1.5 / -0.25) = 6, and 0.5 - 0.25 * 6 is indeed -1.
    ctx.f12 = Fadds(ctx.f12, ctx.f2);
    ctx.f13 = Fmuls(ctx.f1, ctx.f13);
    ctx.f13 = Fneg(ctx.f13);
    Fcmpu(ctx.cr6, ctx.f13, ctx.f12);
    if (!ctx.cr6.gt) return;
    ctx.f0 = Fdivs(ctx.f12, ctx.f1);
    ctx.f0 = Fneg(ctx.f0);
    Stfs(base, ctx.r3 + 0, ctx.f0);
    PPC_STORE_U32(ctx.r4 + 0, ctx.r8);
}

// sub_820BE150 BoxBox::PushOutCorners(r3 query), frame 304 (r25 to r31, f30
// and f31 saved): the push direction in B's unit frame, each corner of A
// inside B clipped to B's slabs, the deepest corner's push vector.
PPC_FUNC_IMPL(__imp__sub_820BE150) {
    // Each return path has to call Close with the same frame size and register counts as this
    // Open, or the caller's saved registers and stack pointer come back wrong. From here on r30
    // stands for A, r29 for B and r31 for the query.
    Open(ctx, base, 304, 7, 2);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.lr = 0x820BE170;
    sub_820BAE38(ctx, base);
    ctx.r30 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.lr = 0x820BE17C;
    sub_820BAE38(ctx, base);
    ctx.r29 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 108, ctx.r10);
    // Each component is the dot product of the push direction with B's normal for face k, scaled
    // by B's factor at +144. The factors at +128 undo this scaling further down. The link values
    // advance by 40 per pass, giving each axis its own guest return address.
    for (int k = 0; k < 3; ++k) {
        ctx.r4 = k;
        ctx.r3 = ctx.r29;
        CallSlot(ctx, base, 14, 0x820BE194 + 40 * k);
        ctx.r3 = ctx.r3 + 16;
        ctx.r4 = ctx.r31 + 96;
        ctx.lr = 0x820BE1A0 + 40 * k;
        sub_82294608(ctx, base);
        ctx.f0 = Lfs(base, ctx.r29 + 144 + 4 * k);
        ctx.f0 = Fmuls(ctx.f1, ctx.f0);
        Stfs(base, ctx.r1 + 96 + 4 * k, ctx.f0);
    }
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r1 + 96;
    ctx.lr = 0x820BE21C;
    sub_82294170(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
    // A direction that vanishes in B's frame gives no way out of the slabs, so the stage ends here
    // with the query's contact untouched.
    if (ctx.cr6.eq) {
        Close(ctx, base, 304, 7, 2);
        return;
    }
    // f31 holds the longest exit so far, r28 its face and r27 its corner. Starting at the zero
    // word means that only a corner with a positive exit can win, and the -1 marks stand for
    // nothing chosen yet.
    ctx.f31 = ctx.f0;
    ctx.r28 = 0xFFFFFFFFu;
    ctx.r27 = 0xFFFFFFFFu;
    for (ctx.r26 = 0; static_cast<uint32_t>(ctx.r26) < 8; ctx.r26 = ctx.r26 + 1) {
        // The block at query +20 holds A's corners as seen from B, in 32-byte records from +80:
        // coordinates first, then a word of face bits at +16. Corner 3 is at block + 80 + 96 =
        // block + 176. A non-zero word means the corner is beyond at least one face of B, so it is
        // passed over.
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 20);
        ctx.r10 = (static_cast<uint32_t>(ctx.r26) << 5) & 0xFFFFFFE0u;
        ctx.r11 = ctx.r11 + ctx.r10;
        ctx.r25 = ctx.r11 + 80;
        ctx.r10 = PPC_LOAD_U32(ctx.r25 + 16);
        if (static_cast<uint32_t>(ctx.r10) != 0) continue;
        // t and the face restart for each corner, otherwise a short exit of one corner would limit
        // the next one.
        ctx.r11 = kConstantsHigh;
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kExitStart);
        PPC_STORE_U32(ctx.r1 + 80, ctx.r10);
        ctx.r10 = 0xFFFFFFFFu;
        PPC_STORE_U32(ctx.r1 + 84, ctx.r10);
        // The three clips share t, so it ends as the smallest of the axis exits. Faces 0 to 2 are
        // the + sides and 3 to 5 the - sides: with exits of 5, 2 and 3, t ends at 2 and the face
        // is 1 or 4, depending on the sign of the direction on axis 1.
        for (int k = 0; k < 3; ++k) {
            ctx.r8 = k + 3;
            ctx.r7 = k;
            ctx.f2 = Lfs(base, ctx.r25 + 4 * k);
            ctx.f1 = Lfs(base, ctx.r1 + 96 + 4 * k);
            ctx.r4 = ctx.r1 + 84;
            ctx.r3 = ctx.r1 + 80;
            ctx.lr = 0x820BE298 + 28 * k;
            sub_820BE0D8(ctx, base);
        }
        // Within a corner the nearest face counts, but between corners the longest exit wins,
        // because the push has to free them all. Exits of 2, 5 and 3 select the corner with 5.
        // Equal exits keep the lower corner index.
        ctx.f0 = Lfs(base, ctx.r1 + 80);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f31);
        if (!ctx.cr6.gt) continue;
        ctx.f31 = ctx.f0;
        ctx.r28 = PPC_LOAD_U32(ctx.r1 + 84);
        ctx.r27 = ctx.r26;
    }
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f31, ctx.f0);
    if (!ctx.cr6.gt) {
        Close(ctx, base, 304, 7, 2);
        return;
    }
    // The chosen exit turns the unit-frame direction into a unit-frame push vector. Its components
    // are still measured in B's own scale per axis, so it can't serve as a depth yet.
    ctx.f1 = ctx.f31;
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820BE318;
    sub_82294430(ctx, base);
    // The z, y and x parts of the world push vector.
    static constexpr int kPart[3] = {176, 160, 144};
    // Each component is scaled by B's factor at +128 and laid along B's axis k: a component of 0.5
    // with a factor of 4 gives 2 along that axis. The loop runs downwards to keep the guest's call
    // order, which the link values follow in steps of 36.
    for (int k = 2; k >= 0; --k) {
        ctx.r4 = k;
        ctx.r3 = ctx.r29;
        CallSlot(ctx, base, 14, 0x820BE32C + 36 * (2 - k));
        ctx.r4 = ctx.r3 + 16;
        ctx.f0 = Lfs(base, ctx.r1 + 112 + 4 * k);
        ctx.f13 = Lfs(base, ctx.r29 + 128 + 4 * k);
        ctx.f1 = Fmuls(ctx.f0, ctx.f13);
        ctx.r3 = ctx.r1 + kPart[k];
        ctx.lr = 0x820BE348 + 36 * (2 - k);
        sub_82294430(ctx, base);
    }
    // The parts are summed as x plus y, then z. Floating-point addition isn't associative, so
    // another order could change the last bits of the depth.
    ctx.r5 = ctx.r1 + 160;
    ctx.r4 = ctx.r1 + 176;
    ctx.r3 = ctx.r1 + 192;
    ctx.lr = 0x820BE3C0;
    sub_822942A0(ctx, base);
    ctx.r5 = ctx.r1 + 144;
    ctx.r4 = ctx.r1 + 192;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820BE3D0;
    sub_822942A0(ctx, base);
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820BE3D8;
    sub_82294270(ctx, base);
    // The depth is the length of the world vector. All corners share one direction, so ranking
    // them by unit-frame exit above gives the same winner as ranking by world length would. The
    // comparison with +80 lets a later pass replace the contact only with a deeper one.
    ctx.f30 = ctx.f1;
    ctx.f0 = Lfs(base, ctx.r31 + 80);
    Fcmpu(ctx.cr6, ctx.f30, ctx.f0);
    if (ctx.cr6.gt) {
        // The normal comes from B's exit face and the point from A's corner, both looked up by the
        // indices kept in r28 and r27. The face's address is parked in r26 because the second slot
        // call returns in r3 as well.
        ctx.r4 = ctx.r28;
        ctx.r3 = ctx.r29;
        CallSlot(ctx, base, 14, 0x820BE3F8);
        ctx.r26 = ctx.r3;
        ctx.r4 = ctx.r27;
        ctx.r3 = ctx.r30;
        CallSlot(ctx, base, 12, 0x820BE40C);
        ctx.r4 = ctx.r3;
        ctx.r11 = kConstantsHigh;
        ctx.f2 = Lfs(base, ctx.r11 + kZero);
        ctx.f1 = ctx.f30;
        ctx.r6 = ctx.r31 + 96;
        ctx.r5 = ctx.r26 + 16;
        ctx.r3 = ctx.r31 + 32;
        ctx.lr = 0x820BE42C;
        sub_820BC8A8(ctx, base);
    }
    Close(ctx, base, 304, 7, 2);
}

// sub_820BEBF0 BoxBox::SwapForPushOut(r3 query), frame 96: the push
// direction and the contact flipped, the shapes and the current blocks
// exchanged (the previous blocks stay).
PPC_FUNC_IMPL(__imp__sub_820BEBF0) {
    // If A leaves B along d, B leaves A along -d, so direction, contact, shapes and blocks have to
    // change together. Exchanging only some of them would test one box's corners against the wrong
    // frame. A second call puts the roles and the direction back.
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, ctx.r11 + kFlip);
    ctx.r3 = ctx.r31 + 96;
    ctx.r4 = ctx.r3;
    ctx.lr = 0x820BEC14;
    sub_822940A8(ctx, base);
    ctx.r3 = ctx.r31 + 32;
    ctx.lr = 0x820BEC1C;
    sub_820BC858(ctx, base);
    SwapAt(ctx, base, 0, 4);
    SwapAt(ctx, base, 12, 20);
    Close(ctx, base, 96, 1);
}

// sub_820BF080 BoxBox::EdgesCrossing(r3 flags, r4 block) -> r3, frame 128
// (r26 to r31 saved): per edge of the seen box, 1 where it meets a face of
// the unit cube within the face's closed square.
PPC_FUNC_IMPL(__imp__sub_820BF080) {
    Open(ctx, base, 128, 6);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    // r29 becomes 1 once an edge is accepted and is never cleared again, so the result tells
    // whether the caller's twelve flags hold at least one 1. Each flag is zeroed before its tests,
    // which lets the early continues leave it at 0.
    ctx.r29 = 0;
    for (ctx.r28 = 0; static_cast<uint32_t>(ctx.r28) < 12; ctx.r28 = ctx.r28 + 1) {
        ctx.r11 = 0;
        ctx.r10 = (static_cast<uint32_t>(ctx.r28) << 2) & 0xFFFFFFFCu;
        PPC_STORE_U32(ctx.r31 + ctx.r10, ctx.r11);
        ctx.r3 = ctx.r28;
        ctx.lr = 0x820BF0C0;
        sub_820B9FC8(ctx, base);
        ctx.r11 = (static_cast<uint32_t>(ctx.r3) << 5) & 0xFFFFFFE0u;
        ctx.r11 = ctx.r11 + ctx.r30;
        ctx.r27 = ctx.r11 + 80;
        ctx.r3 = ctx.r28;
        ctx.lr = 0x820BF0D4;
        sub_820B9FE0(ctx, base);
        ctx.r11 = (static_cast<uint32_t>(ctx.r3) << 5) & 0xFFFFFFE0u;
        ctx.r11 = ctx.r11 + ctx.r30;
        ctx.r26 = ctx.r11 + 80;
        // A bit common to both ends puts the whole edge beyond one face, so it can't touch the
        // cube. No bits at all put both ends inside, so the edge doesn't cross the surface. Both
        // cases leave the flag at 0.
        ctx.r11 = PPC_LOAD_U32(ctx.r27 + 16);
        ctx.r10 = PPC_LOAD_U32(ctx.r26 + 16);
        ctx.r9 = ctx.r11 & ctx.r10;
        if (static_cast<uint32_t>(ctx.r9) != 0) continue;
        ctx.r9 = ctx.r11 | ctx.r10;
        if (static_cast<uint32_t>(ctx.r9) == 0) continue;
        ctx.r8 = (static_cast<uint32_t>(ctx.r28) << 2) & 0xFFFFFFFCu;
        ctx.r9 = 1;
        PPC_STORE_U32(ctx.r31 + ctx.r8, ctx.r9);
        // The differing bits name the face planes with one end on either side. Bit 2k is the +
        // face of axis k and bit 2k + 1 the - face: ends with the words 0x1 and 0x8 are tested
        // against the + plane of axis 0, then the - plane of axis 1.
        ctx.r9 = ctx.r11 ^ ctx.r10;
        ctx.r11 = kConstantsHigh;
        ctx.f13 = Lfs(base, ctx.r11 + kOne);
        bool accepted = false;
        for (int bit = 0; bit < 6 && !accepted; ++bit) {
            if (!(ctx.r9 & (1u << bit))) continue;
            const int k = bit / 2;
            ctx.f0 = Lfs(base, ctx.r27 + 4 * k);
            ctx.f12 = Lfs(base, ctx.r26 + 4 * k);
            // f10 is the fraction of the edge at which it meets the plane. From 3 to -1 against
            // the + plane it is (3 - 1) / 4 = 0.5; from -3 to 1 against the - plane it is (-3 + 1)
            // / -4 = 0.5. The divisor is non-zero as long as the face bits agree with the
            // coordinates.
            ctx.f11 = Fsubs(ctx.f0, ctx.f12);
            ctx.f10 = (bit % 2 == 0) ? Fsubs(ctx.f0, ctx.f13) : Fadds(ctx.f13, ctx.f0);
            ctx.f10 = Fdivs(ctx.f10, ctx.f11);
            static constexpr int kOthers[3][2] = {{1, 2}, {0, 2}, {1, 0}};
            accepted = true;
            // Meeting the plane isn't enough: the other two coordinates at that fraction must also
            // lie within the limit, the border included. If one starts at 0 and ends at 0.5, a
            // fraction of 0.5 gives 0.25, which passes. A miss moves on to the next differing
            // plane, and the first hit ends the search.
            for (int m : kOthers[k]) {
                ctx.f9 = Lfs(base, ctx.r27 + 4 * m);
                ctx.f8 = Lfs(base, ctx.r26 + 4 * m);
                ctx.f8 = Fsubs(ctx.f8, ctx.f9);
                ctx.f9 = Fmadds(ctx.f8, ctx.f10, ctx.f9);
                ctx.f9 = Fabs(ctx.f9);
                Fcmpu(ctx.cr6, ctx.f9, ctx.f13);
                if (ctx.cr6.gt) {
                    accepted = false;
                    break;
                }
            }
        }
        if (accepted) {
            ctx.r29 = 1;
            continue;
        }
        // The 1 stored before the plane tests was provisional. An edge that passes the cube
        // outside all its candidate faces loses it here.
        ctx.r9 = 0;
        PPC_STORE_U32(ctx.r31 + ctx.r8, ctx.r9);
    }
    ctx.r3 = ctx.r29;
    Close(ctx, base, 128, 6);
}

// sub_820BF320 BoxBox::PushOutEdges(r3 query), frame 544 (r23 to r31, f29 to
// f31 saved): the crossing edges of A against those of B, the pair with the
// least separation along a normal that agrees with the push direction.
PPC_FUNC_IMPL(__imp__sub_820BF320) {
    Open(ctx, base, 544, 9, 3);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.lr = 0x820BF344;
    sub_820BAE38(ctx, base);
    ctx.r30 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.lr = 0x820BF350;
    sub_820BAE38(ctx, base);
    ctx.r29 = ctx.r3;
    // The block at +20 gives the flags of A's edges against B, and the one at +12 those of B's
    // edges against A. The two arrays abut on the frame: twelve words from +272 end at +320. If
    // either set is empty there are no pairs to try, and the contact stays unchanged.
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + 20);
    ctx.r3 = ctx.r1 + 272;
    ctx.lr = 0x820BF360;
    sub_820BF080(ctx, base);
    if (static_cast<uint32_t>(ctx.r3) == 0) {
        Close(ctx, base, 544, 9, 3);
        return;
    }
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + 12);
    ctx.r3 = ctx.r1 + 320;
    ctx.lr = 0x820BF374;
    sub_820BF080(ctx, base);
    if (static_cast<uint32_t>(ctx.r3) == 0) {
        Close(ctx, base, 544, 9, 3);
        return;
    }
    ctx.r11 = kConstantsHigh;
    // f31 holds the least separation so far, and its starting value doubles as the sign that no
    // pair was accepted, which is tested again after the loops.
    ctx.f31 = Lfs(base, ctx.r11 + kEdgeStart);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 156, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 172, ctx.r10);
    for (ctx.r28 = 0; static_cast<uint32_t>(ctx.r28) < 12; ctx.r28 = ctx.r28 + 1) {
        ctx.r11 = (static_cast<uint32_t>(ctx.r28) << 2) & 0xFFFFFFFCu;
        ctx.r11 = ctx.r11 + ctx.r1;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + 272);
        if (static_cast<uint32_t>(ctx.r11) == 0) continue;
        for (ctx.r27 = 0; static_cast<uint32_t>(ctx.r27) < 12; ctx.r27 = ctx.r27 + 1) {
            ctx.r11 = (static_cast<uint32_t>(ctx.r27) << 2) & 0xFFFFFFFCu;
            ctx.r11 = ctx.r11 + ctx.r1;
            ctx.r11 = PPC_LOAD_U32(ctx.r11 + 320);
            if (static_cast<uint32_t>(ctx.r11) == 0) continue;
            // r26 and r25 are the two ends of A's edge, r24 and r23 those of B's. They stay valid
            // for the whole pair, since the separation, the midpoint test and the contact point
            // are all built from them.
            ctx.r4 = ctx.r28;
            EdgeCorner(ctx, base, ctx.r30, 17, 0x820BF3D0);
            ctx.r26 = ctx.r3;
            ctx.r4 = ctx.r28;
            EdgeCorner(ctx, base, ctx.r30, 18, 0x820BF3F8);
            ctx.r25 = ctx.r3;
            ctx.r4 = ctx.r27;
            EdgeCorner(ctx, base, ctx.r29, 17, 0x820BF420);
            ctx.r24 = ctx.r3;
            ctx.r4 = ctx.r27;
            EdgeCorner(ctx, base, ctx.r29, 18, 0x820BF448);
            ctx.r23 = ctx.r3;
            // The edge vectors at +112 and +128 are end differences, and their cross product at
            // +80 is perpendicular to both edges. Parallel edges give a zero product and so no
            // usable normal, and the pair is dropped.
            ctx.r5 = ctx.r26;
            ctx.r4 = ctx.r25;
            ctx.r3 = ctx.r1 + 112;
            ctx.lr = 0x820BF468;
            sub_822942E0(ctx, base);
            ctx.r5 = ctx.r24;
            ctx.r4 = ctx.r23;
            ctx.r3 = ctx.r1 + 128;
            ctx.lr = 0x820BF478;
            sub_822942E0(ctx, base);
            ctx.r5 = ctx.r1 + 128;
            ctx.r4 = ctx.r1 + 112;
            ctx.r3 = ctx.r1 + 80;
            ctx.lr = 0x820BF488;
            sub_82294518(ctx, base);
            ctx.r4 = ctx.r1 + 80;
            ctx.r3 = ctx.r1 + 80;
            ctx.lr = 0x820BF494;
            sub_82294170(ctx, base);
            ctx.r11 = kConstantsHigh;
            ctx.f0 = Lfs(base, ctx.r11 + kZero);
            Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
            if (ctx.cr6.eq) continue;
            ctx.r3 = ctx.r1 + 80;
            ctx.lr = 0x820BF4B0;
            sub_82294298(ctx, base);
            // The sign of the cross product depends on the order of the edge ends, so it is
            // settled against the vector B's slot 16 returns for this edge. If the dot product is
            // positive the normal is reversed, which makes the signs of the later dot products
            // comparable between pairs.
            ctx.r4 = ctx.r27;
            ctx.r3 = ctx.r29;
            CallSlot(ctx, base, 16, 0x820BF4C4);
            ctx.r4 = ctx.r3;
            ctx.r3 = ctx.r1 + 80;
            ctx.lr = 0x820BF4D0;
            sub_82294608(ctx, base);
            ctx.r11 = kConstantsHigh;
            ctx.f0 = Lfs(base, ctx.r11 + kZero);
            Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
            if (ctx.cr6.gt) {
                ctx.f1 = Lfs(base, ctx.r11 + kFlip);
                ctx.r4 = ctx.r1 + 80;
                ctx.r3 = ctx.r1 + 176;
                ctx.lr = 0x820BF4F4;
                sub_82294430(ctx, base);
                CopyWords(ctx, base, ctx.r1 + 80, ctx.r1 + 176);
            }
            // The separation is the normal's dot product with the step from A's first end to B's.
            // Any other point on either edge would do as well, because the normal is perpendicular
            // to both. With the normal (0, 0, 1) and a step of (3, 1, 0.2) it is 0.2. Values below
            // the kEdgeLeast word are dropped.
            ctx.r5 = ctx.r26;
            ctx.r4 = ctx.r24;
            ctx.r3 = ctx.r1 + 208;
            ctx.lr = 0x820BF52C;
            sub_822942E0(ctx, base);
            ctx.r4 = ctx.r1 + 80;
            ctx.r3 = ctx.r1 + 208;
            ctx.lr = 0x820BF538;
            sub_82294608(ctx, base);
            ctx.f30 = ctx.f1;
            ctx.r11 = kConstantsHigh;
            ctx.f0 = Lfd(base, ctx.r11 + kEdgeLeast);
            Fcmpu(ctx.cr6, ctx.f0, ctx.f30);
            if (ctx.cr6.gt) continue;
            // Both ends of each edge are added up, and the scaled difference of the two sums
            // serves as the offset between the edges' middles. A pair is dropped only if the
            // comparison with A's edge and the one with B's edge both fail.
            ctx.r5 = ctx.r23;
            ctx.r4 = ctx.r24;
            ctx.r3 = ctx.r1 + 256;
            ctx.lr = 0x820BF560;
            sub_822942A0(ctx, base);
            ctx.r5 = ctx.r25;
            ctx.r4 = ctx.r26;
            ctx.r3 = ctx.r1 + 240;
            ctx.lr = 0x820BF570;
            sub_822942A0(ctx, base);
            ctx.r5 = ctx.r1 + 256;
            ctx.r4 = ctx.r1 + 240;
            ctx.r3 = ctx.r1 + 192;
            ctx.lr = 0x820BF580;
            sub_822942E0(ctx, base);
            ctx.r11 = kConstantsHigh;
            ctx.f1 = Lfs(base, ctx.r11 + kMid);
            ctx.r4 = ctx.r1 + 192;
            ctx.r3 = ctx.r1 + 96;
            ctx.lr = 0x820BF594;
            sub_82294430(ctx, base);
            ctx.r4 = ctx.r1 + 96;
            ctx.r3 = ctx.r1 + 96;
            ctx.lr = 0x820BF5A0;
            sub_82294170(ctx, base);
            ctx.f29 = ctx.f1;
            ctx.r4 = ctx.r1 + 112;
            ctx.r3 = ctx.r1 + 112;
            ctx.lr = 0x820BF5AC;
            sub_82294170(ctx, base);
            Fcmpu(ctx.cr6, ctx.f29, ctx.f1);
            if (ctx.cr6.gt) {
                ctx.r4 = ctx.r1 + 96;
                ctx.r3 = ctx.r1 + 96;
                ctx.lr = 0x820BF5C0;
                sub_82294170(ctx, base);
                ctx.f29 = ctx.f1;
                ctx.r4 = ctx.r1 + 128;
                ctx.r3 = ctx.r1 + 128;
                ctx.lr = 0x820BF5CC;
                sub_82294170(ctx, base);
                Fcmpu(ctx.cr6, ctx.f29, ctx.f1);
                if (ctx.cr6.gt) continue;
            }
            // The normal must have a positive part along the push direction, otherwise this pair
            // would push A the wrong way. Of the remaining pairs the smallest separation wins, and
            // an equal one keeps the earlier pair.
            ctx.r4 = ctx.r1 + 80;
            ctx.r3 = ctx.r31 + 96;
            ctx.lr = 0x820BF5E0;
            sub_82294608(ctx, base);
            ctx.r11 = kConstantsHigh;
            ctx.f0 = Lfs(base, ctx.r11 + kZero);
            Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
            if (!ctx.cr6.gt) continue;
            Fcmpu(ctx.cr6, ctx.f31, ctx.f30);
            if (!ctx.cr6.gt) continue;
            // The normal and a point between the ends of B's edge are copied out, because the
            // slots at +80 and +224 are reused by later pairs.
            CopyWords(ctx, base, ctx.r1 + 144, ctx.r1 + 80);
            ctx.r11 = kConstantsHigh;
            ctx.f1 = Lfs(base, ctx.r11 + kMid);
            ctx.r6 = ctx.r23;
            ctx.r5 = ctx.r24;
            ctx.r3 = ctx.r1 + 224;
            ctx.lr = 0x820BF628;
            sub_82294568(ctx, base);
            CopyWords(ctx, base, ctx.r1 + 160, ctx.r1 + 224);
            ctx.f31 = ctx.f30;
        }
    }
    // Two conditions guard the write: f31 must have dropped below its starting value, so a pair
    // was found, and it must exceed the depth already in the contact.
    ctx.r3 = ctx.r31 + 32;
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kEdgeStart);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f31);
    if (ctx.cr6.gt) {
        ctx.f0 = Lfs(base, ctx.r31 + 80);
        Fcmpu(ctx.cr6, ctx.f31, ctx.f0);
        if (ctx.cr6.gt) {
            ctx.f2 = Lfs(base, ctx.r11 + kZero);
            ctx.f1 = ctx.f31;
            ctx.r5 = ctx.r1 + 144;
            ctx.r4 = ctx.r1 + 160;
            ctx.lr = 0x820BF694;
            sub_820BC908(ctx, base);
        }
    }
    Close(ctx, base, 544, 9, 3);
}

// sub_820BFB28 BoxBox::FindPushOut(r3 query), frame 96: nothing while either
// current block lies beyond a face plane; A's corners, the roles exchanged,
// B's corners, the roles back; the edges when no corner pushed out.
PPC_FUNC_IMPL(__imp__sub_820BFB28) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    // A non-zero word +64 in either block ends the search before anything is changed, so the depth
    // the dispatcher reset stays at the zero word and the query reports no push-out.
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 12);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 64);
    if (static_cast<uint32_t>(ctx.r10) != 0) {
        Close(ctx, base, 96, 1);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 20);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 64);
    if (static_cast<uint32_t>(ctx.r10) != 0) {
        Close(ctx, base, 96, 1);
        return;
    }
    // The swap has to follow each corner stage, including the second. A contact from the first
    // pass is flipped twice and comes back as found, while one from the second pass is flipped
    // once, into the original roles. The shapes and blocks are also back in place for the edge
    // stage.
    for (int pass = 0; pass < 2; ++pass) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820BFB5C + 16 * pass;
        sub_820BE150(ctx, base);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820BFB64 + 16 * pass;
        sub_820BEBF0(ctx, base);
    }
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r31 + 80);
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    // Edges are the fallback: a depth above the zero word means a corner contact exists, and the
    // 12 by 12 pair search is skipped.
    if (!ctx.cr6.gt) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820BFB98;
        sub_820BF320(ctx, base);
    }
    Close(ctx, base, 96, 1);
}

// sub_820BCDD0 Query::FindPushOut(r3 query, r4 direction) -> r3, frame 112:
// the direction taken, the search reset, the table's entry for the two
// kinds, a push-out when the depth ends above the zero word.
PPC_FUNC_IMPL(__imp__sub_820BCDD0) {
    Open(ctx, base, 112, 2);
    ctx.r31 = ctx.r3;
    CopyWords(ctx, base, ctx.r31 + 96, ctx.r4);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kStartTime);
    // The depth has to restart at the zero word, because the stages only accept a contact deeper
    // than the stored one, and a leftover depth would also be reported as a hit. The words at +84,
    // which is the contact's time, and +88 both start from kStartTime.
    PPC_STORE_U32(ctx.r31 + 80, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 84, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 88, ctx.r9);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.lr = 0x820BCE18;
    sub_820BACB8(ctx, base);
    // The table has three entries per row, indexed by 3 * first kind + second kind, in 4-byte
    // words. Kinds 1 and 2 give entry 5, at 0x82600E90 + 20 = 0x82600EA4. A second kind of 3 or
    // more would land in another row, so the kinds must stay within 0 to 2.
    ctx.r30 = static_cast<uint32_t>(ctx.r3) * 3u;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.lr = 0x820BCE24;
    sub_820BACB8(ctx, base);
    ctx.r11 = static_cast<uint32_t>(ctx.r30 + ctx.r3);
    ctx.r10 = 0x82600E90;
    ctx.r11 = (static_cast<uint32_t>(ctx.r11) << 2) & 0xFFFFFFFCu;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
    ctx.ctr = ctx.r11;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820BCE40;
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
    EnterScalar(ctx);
    // The result is read from the contact's depth and not from the handler's r3, so a handler
    // reports success only by writing a positive depth at +80.
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r31 + 80);
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    ctx.r3 = ctx.cr6.gt ? 1 : 0;
    Close(ctx, base, 112, 2);
}

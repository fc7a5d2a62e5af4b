// Translated functions: the impact searches of the shape pairs other than two
// boxes (sub_820BD740 to sub_820BEBB0): two spheres through their swept
// bounding spheres' first-contact time, a hull's corners against another
// hull's faces in both roles, and a sphere against a hull's faces in both
// roles. A sphere is a plain shape (centre at +48, radius at +32); a hull is
// reached only through its corner and face slots (11 to 14).
#include <atomic>
#include <cstdint>

#include "qel_pch.h"

#include "base/log.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "guest_frames.h"

using namespace ppc_ops;
using guest_frames::CallSlot;
using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;

namespace {

constexpr int32_t kFlip = 0x1BE0;     // 0x82001BE0
constexpr int32_t kMid = 0x1BE4;      // 0x82001BE4
constexpr int32_t kLeastPar = 0x2A44; // 0x82002A44

// The per-face distance pairs (d0, d1) that each hull search keeps in its frame.
constexpr uint32_t kCornerFaceRoom = 100;
constexpr uint32_t kSphereFaceRoom = 101;

// qel-fix: the title's frames hold the distances of at most 100 (corner
// search) or 101 (sphere search) faces and never check the count, so a larger
// hull wrote past the frame into the caller's stack. Such a hull now gives no
// contact, with one error line for the whole run.
bool FaceCountOverruns(uint64_t count, uint32_t room) {
    if (static_cast<uint32_t>(count) <= room) return false;
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) {
        base::Log(base::LogLevel::kError, "collision: a hull with {} faces has more than the {} an impact search holds; no contact",
                  static_cast<uint32_t>(count), room);
    }
    return true;
}

// r3 := the previous (word +4) or current (word +8) placed shape of the
// collision shape record at query + `record`.
inline void PreviousShape(PPCContext& ctx, uint8_t* base, int32_t record, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + record);
    ctx.lr = return_address;
    sub_820911F8(ctx, base);
}
inline void CurrentShape(PPCContext& ctx, uint8_t* base, int32_t record, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + record);
    ctx.lr = return_address;
    sub_822BE2C8(ctx, base);
}

// The four placed shapes: r30 A.prev, r29 A.cur, r28 B.prev, r27 B.cur.
inline void ReadPlacedShapes(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    PreviousShape(ctx, base, 0, return_address);
    ctx.r30 = ctx.r3;
    CurrentShape(ctx, base, 0, return_address + 12);
    ctx.r29 = ctx.r3;
    PreviousShape(ctx, base, 4, return_address + 24);
    ctx.r28 = ctx.r3;
    CurrentShape(ctx, base, 4, return_address + 36);
    ctx.r27 = ctx.r3;
}

// The candidate stage both hull searches share: for each face j of B (r28
// previous, r27 current) whose pair (d0, d1) sits at r1 + `pairs` + 8j, the
// crossing time t = d0 / (d0 - d1) when the point ends on or behind the plane
// and the distance changes by at least PAR; kept when face j's own distance at
// t is not above Z (tested once for every other face), t lies strictly
// between FLIP and U and comes strictly before the contact's time. The point
// at t is Vec3::Lerp of r20 to r21 into r1 + `point`.
void FaceCandidates(PPCContext& ctx, uint8_t* base, uint32_t pairs, uint32_t point, uint32_t room,
                    uint32_t return_address) {
    ctx.r3 = ctx.r28;
    CallSlot(ctx, base, 13, return_address);
    if (static_cast<uint32_t>(ctx.r3) == 0) return;
    for (ctx.r25 = 0;;) {
        if (static_cast<uint32_t>(ctx.r25) >= room) return;  // no more room than the count check allowed
        ctx.r24 = ctx.r1 + pairs + (static_cast<uint32_t>(ctx.r25) << 3);
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kZero);
        ctx.f12 = Lfs(base, ctx.r24 + 4);
        Fcmpu(ctx.cr6, ctx.f12, ctx.f0);
        if (!ctx.cr6.gt) {
            ctx.f13 = Lfs(base, ctx.r24 + 0);
            ctx.f11 = Fsubs(ctx.f13, ctx.f12);
            ctx.f10 = Fabs(ctx.f11);
            ctx.f9 = Lfs(base, ctx.r11 + kLeastPar);
            Fcmpu(ctx.cr6, ctx.f10, ctx.f9);
            if (!ctx.cr6.lt) {
                ctx.f31 = Fdivs(ctx.f13, ctx.f11);
                ctx.r22 = 1;
                ctx.r3 = ctx.r28;
                CallSlot(ctx, base, 13, return_address + 0x60);
                if (static_cast<uint32_t>(ctx.r3) != 0) {
                    for (ctx.r23 = 0;;) {
                        if (static_cast<uint32_t>(ctx.r23) != static_cast<uint32_t>(ctx.r25)) {
                            ctx.f3 = Lfs(base, ctx.r24 + 4);
                            ctx.f2 = Lfs(base, ctx.r24 + 0);
                            ctx.f1 = ctx.f31;
                            ctx.lr = return_address + 0x88;
                            sub_822945F8(ctx, base);
                            ctx.r11 = kConstantsHigh;
                            ctx.f0 = Lfs(base, ctx.r11 + kZero);
                            Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
                            if (ctx.cr6.gt) ctx.r22 = 0;
                        }
                        ctx.r23 = ctx.r23 + 1;
                        ctx.r3 = ctx.r28;
                        CallSlot(ctx, base, 13, return_address + 0xA8);
                        if (static_cast<uint32_t>(ctx.r23) >= static_cast<uint32_t>(ctx.r3)) break;
                    }
                }
                if (static_cast<uint32_t>(ctx.r22) == 1) {
                    ctx.r11 = kConstantsHigh;
                    ctx.f0 = Lfs(base, ctx.r11 + kOne);
                    Fcmpu(ctx.cr6, ctx.f31, ctx.f0);
                    bool accept = ctx.cr6.lt;
                    if (accept) {
                        ctx.f13 = Lfs(base, ctx.r31 + 84);
                        Fcmpu(ctx.cr6, ctx.f31, ctx.f13);
                        accept = ctx.cr6.lt;
                    }
                    if (accept) {
                        ctx.f12 = Lfs(base, ctx.r11 + kFlip);
                        Fcmpu(ctx.cr6, ctx.f31, ctx.f12);
                        accept = ctx.cr6.gt;
                    }
                    if (accept) {
                        ctx.r4 = ctx.r25;
                        ctx.r3 = ctx.r27;
                        CallSlot(ctx, base, 14, return_address + 0xE8);
                        ctx.r19 = ctx.r3;
                        ctx.f1 = ctx.f31;
                        ctx.r6 = ctx.r21;
                        ctx.r5 = ctx.r20;
                        ctx.r3 = ctx.r1 + point;
                        ctx.lr = return_address + 0x100;
                        sub_82294568(ctx, base);
                        ctx.f0 = Lfs(base, ctx.r24 + 4);
                        ctx.f1 = Fneg(ctx.f0);
                        ctx.f2 = ctx.f31;
                        ctx.r5 = ctx.r19 + 16;
                        ctx.r4 = ctx.r1 + point;
                        ctx.r3 = ctx.r31 + 32;
                        ctx.lr = return_address + 0x11C;
                        sub_820BC908(ctx, base);
                    }
                }
            }
        }
        ctx.r25 = ctx.r25 + 1;
        ctx.r3 = ctx.r28;
        CallSlot(ctx, base, 13, return_address + 0x130);
        if (static_cast<uint32_t>(ctx.r25) >= static_cast<uint32_t>(ctx.r3)) return;
    }
}

// d := (dot(r3 point, normal of face r4 of shape r5) - its d), rounded; the
// face record in r19. `dot` is the title's dot routine the caller uses.
inline void PlaneDistance(PPCContext& ctx, uint8_t* base, uint64_t point, uint64_t shape, PPCFunc* dot,
                          uint32_t return_address) {
    ctx.r4 = ctx.r25;
    ctx.r3 = shape;
    CallSlot(ctx, base, 14, return_address);
    ctx.r19 = ctx.r3;
    ctx.r4 = ctx.r19 + 16;
    ctx.r3 = point;
    ctx.lr = return_address + 16;
    dot(ctx, base);
    ctx.f0 = Lfs(base, ctx.r19 + 0);
    ctx.f1 = Fsubs(ctx.f1, ctx.f0);
}

}  // namespace

// sub_820BD740 SphereSphere::FindImpact(r3 query), frame 288 (r26 to r31,
// f30 and f31 saved): the contact at the first-contact time of the swept
// bounding spheres, between the centres, its depth the rest of the tick
// times the relative displacement.
PPC_FUNC_IMPL(__imp__sub_820BD740) {
    Open(ctx, base, 288, 6, 2);
    ctx.r31 = ctx.r3;
    ReadPlacedShapes(ctx, base, 0x820BD760);
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f31 = Lfs(base, ctx.r31 + 88);
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f31, ctx.f0);
    if (ctx.cr6.lt) {
        Close(ctx, base, 288, 6, 2);
        return;
    }
    ctx.f13 = Lfs(base, ctx.r31 + 84);
    Fcmpu(ctx.cr6, ctx.f13, ctx.f31);
    if (ctx.cr6.lt) {
        Close(ctx, base, 288, 6, 2);
        return;
    }
    // d0 at r1+80 (B.prev - A.prev), d1 at r1+96 (B.cur - A.cur).
    const uint64_t firsts[2][2] = {{ctx.r28, ctx.r30}, {ctx.r27, ctx.r29}};
    for (uint32_t k = 0; k < 2; ++k) {
        ctx.r3 = firsts[k][0];
        ctx.lr = 0x820BD7B0 + 32 * k;
        sub_820B97C0(ctx, base);
        ctx.r26 = ctx.r3;
        ctx.r3 = firsts[k][1];
        ctx.lr = 0x820BD7BC + 32 * k;
        sub_820B97C0(ctx, base);
        ctx.r5 = ctx.r3;
        ctx.r4 = ctx.r26;
        ctx.r3 = ctx.r1 + 80 + 16 * k;
        ctx.lr = 0x820BD7CC + 32 * k;
        sub_822942E0(ctx, base);
    }
    // m at r1+112 := d1 - d0.
    ctx.r5 = ctx.r1 + 80;
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820BD81C;
    sub_822942E0(ctx, base);
    // pA at r1+128, pB at r1+144: the centres at t*.
    const uint64_t ends[2][2] = {{ctx.r30, ctx.r29}, {ctx.r28, ctx.r27}};
    for (uint32_t k = 0; k < 2; ++k) {
        ctx.r3 = ends[k][0];
        ctx.lr = 0x820BD824 + 36 * k;
        sub_820B97C0(ctx, base);
        ctx.r26 = ctx.r3;
        ctx.r3 = ends[k][1];
        ctx.lr = 0x820BD830 + 36 * k;
        sub_820B97C0(ctx, base);
        ctx.r6 = ctx.r3;
        ctx.r5 = ctx.r26;
        ctx.f1 = ctx.f31;
        ctx.r3 = ctx.r1 + 128 + 16 * k;
        ctx.lr = 0x820BD844 + 36 * k;
        sub_82294568(ctx, base);
    }
    // n at r1+160 := pA - pB, from B's centre to A's.
    ctx.r5 = ctx.r1 + 144;
    ctx.r4 = ctx.r1 + 128;
    ctx.r3 = ctx.r1 + 160;
    ctx.lr = 0x820BD87C;
    sub_822942E0(ctx, base);
    ctx.r4 = ctx.r1 + 160;
    ctx.r3 = ctx.r1 + 160;
    ctx.lr = 0x820BD888;
    sub_82294170(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
    if (ctx.cr6.eq) {
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + kOne);
        PPC_STORE_U32(ctx.r1 + 160, ctx.r10);
        PPC_STORE_U32(ctx.r1 + 164, ctx.r9);
        PPC_STORE_U32(ctx.r1 + 168, ctx.r10);
    }
    ctx.r4 = ctx.r1 + 160;
    ctx.r3 = ctx.r1 + 160;
    ctx.lr = 0x820BD8BC;
    sub_822941B0(ctx, base);
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820BD8C4;
    sub_82294270(ctx, base);
    ctx.f30 = ctx.f1;
    // s at r1+176 := pA + pB; the point at r1+192 := s * MID.
    ctx.r5 = ctx.r1 + 144;
    ctx.r4 = ctx.r1 + 128;
    ctx.r3 = ctx.r1 + 176;
    ctx.lr = 0x820BD8D8;
    sub_822942A0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, ctx.r11 + kMid);
    ctx.r4 = ctx.r1 + 176;
    ctx.r3 = ctx.r1 + 192;
    ctx.lr = 0x820BD8EC;
    sub_82294430(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    ctx.f0 = Fsubs(ctx.f0, ctx.f31);
    ctx.f1 = Fmuls(ctx.f0, ctx.f30);
    ctx.f2 = ctx.f31;
    ctx.r5 = ctx.r1 + 160;
    ctx.r4 = ctx.r1 + 192;
    ctx.r3 = ctx.r31 + 32;
    ctx.lr = 0x820BD910;
    sub_820BC908(ctx, base);
    Close(ctx, base, 288, 6, 2);
}

// sub_820BE4F0 HullHull::CornerImpacts(r3 query), frame 1056 (r19 to r31,
// f30 and f31 saved): each corner of A (copied to r1+80 and r1+96) against
// B's face planes, the distance pairs at r1+128 (room for 100 faces), the
// point of a contact at r1+112.
PPC_FUNC_IMPL(__imp__sub_820BE4F0) {
    Open(ctx, base, 1056, 13, 2);
    ctx.r31 = ctx.r3;
    ReadPlacedShapes(ctx, base, 0x820BE510);
    ctx.r3 = ctx.r28;
    CallSlot(ctx, base, 13, 0x820BE550);
    if (FaceCountOverruns(ctx.r3, kCornerFaceRoom)) {
        Close(ctx, base, 1056, 13, 2);
        return;
    }
    EnterScalar(ctx);
    ctx.r3 = ctx.r30;
    CallSlot(ctx, base, 11, 0x820BE560);
    if (static_cast<uint32_t>(ctx.r3) != 0) {
        ctx.r20 = ctx.r1 + 80;
        ctx.r21 = ctx.r1 + 96;
        for (ctx.r26 = 0;;) {
            ctx.r4 = ctx.r26;
            ctx.r3 = ctx.r30;
            CallSlot(ctx, base, 12, 0x820BE578);
            CopyWords(ctx, base, ctx.r1 + 80, ctx.r3);
            ctx.r4 = ctx.r26;
            ctx.r3 = ctx.r29;
            CallSlot(ctx, base, 12, 0x820BE59C);
            CopyWords(ctx, base, ctx.r1 + 96, ctx.r3);
            bool outside = false;
            ctx.r3 = ctx.r28;
            CallSlot(ctx, base, 13, 0x820BE5C4);
            if (static_cast<uint32_t>(ctx.r3) != 0) {
                for (ctx.r25 = 0;;) {
                    if (FaceCountOverruns(ctx.r25 + 1, kCornerFaceRoom)) {
                        Close(ctx, base, 1056, 13, 2);
                        return;
                    }
                    ctx.r24 = ctx.r1 + 128 + (static_cast<uint32_t>(ctx.r25) << 3);
                    PlaneDistance(ctx, base, ctx.r1 + 80, ctx.r28, &sub_82294608, 0x820BE5D8);
                    Stfs(base, ctx.r24 + 0, ctx.f1);
                    PlaneDistance(ctx, base, ctx.r1 + 96, ctx.r27, &sub_82294608, 0x820BE600);
                    Stfs(base, ctx.r24 + 4, ctx.f1);
                    ctx.r11 = kConstantsHigh;
                    ctx.f0 = Lfs(base, ctx.r11 + kZero);
                    ctx.f13 = Lfs(base, ctx.r24 + 0);
                    ctx.f12 = Lfs(base, ctx.r24 + 4);
                    Fcmpu(ctx.cr6, ctx.f13, ctx.f0);
                    if (ctx.cr6.gt) {
                        Fcmpu(ctx.cr6, ctx.f12, ctx.f0);
                        if (ctx.cr6.gt) {
                            outside = true;
                            break;
                        }
                    }
                    ctx.r25 = ctx.r25 + 1;
                    ctx.r3 = ctx.r28;
                    CallSlot(ctx, base, 13, 0x820BE654);
                    if (static_cast<uint32_t>(ctx.r25) >= static_cast<uint32_t>(ctx.r3)) break;
                }
            }
            if (!outside) FaceCandidates(ctx, base, 128, 112, kCornerFaceRoom, 0x820BE668);
            ctx.r26 = ctx.r26 + 1;
            ctx.r3 = ctx.r30;
            CallSlot(ctx, base, 11, 0x820BE7C8);
            if (static_cast<uint32_t>(ctx.r26) >= static_cast<uint32_t>(ctx.r3)) break;
        }
    }
    Close(ctx, base, 1056, 13, 2);
}

// sub_820BE860 HullHull::FindImpact(r3 query), frame 96: A's corners, the
// roles exchanged, B's corners, the roles back.
PPC_FUNC_IMPL(__imp__sub_820BE860) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    for (uint32_t pass = 0; pass < 2; ++pass) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820BE874 + 16 * pass;
        sub_820BE4F0(ctx, base);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820BE87C + 16 * pass;
        sub_820BE490(ctx, base);
    }
    Close(ctx, base, 96, 1);
}

// sub_820BE8A8 SphereHull::FindImpact(r3 query), frame 1040 (r19 to r31, f30
// and f31 saved): A's centre, its radius off each of B's planes, the distance
// pairs at r1+96 (room for 101 faces), the point of a contact at r1+80.
PPC_FUNC_IMPL(__imp__sub_820BE8A8) {
    Open(ctx, base, 1040, 13, 2);
    ctx.r31 = ctx.r3;
    ReadPlacedShapes(ctx, base, 0x820BE8C8);
    ctx.r3 = ctx.r28;
    CallSlot(ctx, base, 13, 0x820BE908);
    if (FaceCountOverruns(ctx.r3, kSphereFaceRoom)) {
        Close(ctx, base, 1040, 13, 2);
        return;
    }
    EnterScalar(ctx);
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820BE910;
    sub_820B97C0(ctx, base);
    ctx.r20 = ctx.r3;
    ctx.r3 = ctx.r29;
    ctx.lr = 0x820BE918;
    sub_820B97C0(ctx, base);
    ctx.r21 = ctx.r3;
    ctx.r3 = ctx.r28;
    CallSlot(ctx, base, 13, 0x820BE92C);
    if (static_cast<uint32_t>(ctx.r3) != 0) {
        for (ctx.r25 = 0;;) {
            if (FaceCountOverruns(ctx.r25 + 1, kSphereFaceRoom)) {
                Close(ctx, base, 1040, 13, 2);
                return;
            }
            ctx.r24 = ctx.r1 + 96 + (static_cast<uint32_t>(ctx.r25) << 3);
            const uint64_t ends[2][2] = {{ctx.r20, ctx.r28}, {ctx.r21, ctx.r27}};
            const uint64_t spheres[2] = {ctx.r30, ctx.r29};
            for (uint32_t k = 0; k < 2; ++k) {
                PlaneDistance(ctx, base, ends[k][0], ends[k][1], &sub_82294170, 0x820BE940 + 0x3C * k);
                ctx.f30 = ctx.f1;
                ctx.r3 = spheres[k];
                ctx.lr = 0x820BE964 + 0x3C * k;
                sub_820BAB40(ctx, base);
                ctx.f0 = Fsubs(ctx.f30, ctx.f1);
                Stfs(base, ctx.r24 + 4 * k, ctx.f0);
            }
            ctx.r11 = kConstantsHigh;
            ctx.f0 = Lfs(base, ctx.r11 + kZero);
            ctx.f13 = Lfs(base, ctx.r24 + 0);
            ctx.f12 = Lfs(base, ctx.r24 + 4);
            Fcmpu(ctx.cr6, ctx.f13, ctx.f0);
            if (ctx.cr6.gt) {
                Fcmpu(ctx.cr6, ctx.f12, ctx.f0);
                if (ctx.cr6.gt) {
                    Close(ctx, base, 1040, 13, 2);
                    return;
                }
            }
            ctx.r25 = ctx.r25 + 1;
            ctx.r3 = ctx.r28;
            CallSlot(ctx, base, 13, 0x820BE9EC);
            if (static_cast<uint32_t>(ctx.r25) >= static_cast<uint32_t>(ctx.r3)) break;
        }
        FaceCandidates(ctx, base, 96, 80, kSphereFaceRoom, 0x820BEA00);
    }
    Close(ctx, base, 1040, 13, 2);
}

// sub_820BEBB0 HullSphere::FindImpact(r3 query), frame 96: the roles
// exchanged, the sphere (now A) against the hull's faces, the roles back.
PPC_FUNC_IMPL(__imp__sub_820BEBB0) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.lr = 0x820BEBC4;
    sub_820BE490(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820BEBCC;
    sub_820BE8A8(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820BEBD4;
    sub_820BE490(ctx, base);
    Close(ctx, base, 96, 1);
}

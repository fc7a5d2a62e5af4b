// Translated function: the collision world's ground hook for the course
// (sub_820FEBD0 TrackCollision::GroundHits). The shape's kind, asked through
// its slot 4, picks the path: a set of probe points with a track position
// each (kind 1), a box's four bottom corners against their wheels' track
// positions (kind 2), or a sphere over the plane y = 0 (any other kind).
// Scalar floating-point code: the flush bits are cleared on entry and after
// every callee.
#include <limits>

#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "track_collision/course_files_ready.h"

using namespace ppc_ops;
using guest_frames::CallSlot;
using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Words of the constant page at 0x82000000 beside the zero word.
constexpr int32_t kDepthBase = 8748;  // 0x8200222C, an accepted hit's depth less its clearance

// The frame (384 bytes, r25..r31 saved at its top): the corner order table
// at +80; the box's corners, cache words and heights at +96, +112 and +128;
// the sphere's ground answer at +96, the probe points' at +160 and the box's
// chosen corner's at +224 (56 bytes each).
constexpr uint32_t kFrame = 384;
constexpr unsigned kSaved = 7;
constexpr int32_t kOrder = 80;
constexpr int32_t kCorners = 96, kPositions = 112, kHeights = 128;
constexpr int32_t kSphereAnswer = 96, kPointAnswer = 160, kBoxAnswer = 224;

// A ground answer's fields, a track position's ground point, a hit record's.
constexpr int32_t kClearance = 0, kNormal = 16, kVector = 32, kKind = 48, kPosition = 52;
constexpr int32_t kPointY = 20;
constexpr int32_t kHitPoint = 0, kHitNormal = 16, kHitVector = 32, kHitDepth = 48, kHitKind = 56, kHitWall = 60;
constexpr int32_t kHitSize = 80;

// The shape's virtual slots: its kind, its point count and point, and the
// track position kept for a point (read and written).
constexpr uint32_t kKindSlot = 4, kCountSlot = 11, kPointSlot = 12, kSetCacheSlot = 20, kCacheSlot = 21;

// The w lanes of the ground answer at r1 + at: the zero word.
void ZeroLanes(PPCContext& ctx, uint8_t* base, int32_t at) {
    ctx.r11 = kConstantsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + at + kNormal + 12, ctx.r11);
    PPC_STORE_U32(ctx.r1 + at + kVector + 12, ctx.r11);
}

// TrackCollision::Ground(r1 + at, r4 point, r5 track position).
void Ground(PPCContext& ctx, uint8_t* base, int32_t at, uint32_t return_address) {
    ctx.r6 = 1;
    ctx.r3 = Low(ctx.r1 + at);
    ctx.lr = return_address;
    sub_820FE8F8(ctx, base);
}

// cr6 from -(the answer's clearance at r1 + at) against the zero word; f0
// keeps the clearance.
void SinksBelow(PPCContext& ctx, uint8_t* base, int32_t at) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r1 + at + kClearance);
    ctx.f13 = Fneg(ctx.f0);
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f13, ctx.f12);
}

// The hit record at r31 from the ground answer at r1 + at (its clearance in
// f0) and the point in r4: no earlier hit of this call (r27), the answer's
// normal and vector, the depth base less the clearance, the point, the kind.
void FillHit(PPCContext& ctx, uint8_t* base, int32_t at) {
    PPC_STORE_U32(ctx.r31 + kHitWall, ctx.r27);
    CopyWords(ctx, base, ctx.r31 + kHitNormal, ctx.r1 + at + kNormal);
    CopyWords(ctx, base, ctx.r31 + kHitVector, ctx.r1 + at + kVector);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kDepthBase);
    ctx.f13 = Fsubs(ctx.f13, ctx.f0);
    Stfs(base, ctx.r31 + kHitDepth, ctx.f13);
    CopyWords(ctx, base, ctx.r31 + kHitPoint, ctx.r4);
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + at + kKind);
    PPC_STORE_U32(ctx.r31 + kHitKind, ctx.r11);
}

// Kind 1: each probe point against the ground under its own track position;
// a point that sinks fills the record at r31, which moves on while there is
// room; the answer's position goes back to the shape. r3 = the count.
void ProbePoints(PPCContext& ctx, uint8_t* base) {
    ctx.r28 = 0;  // i
    ctx.r3 = ctx.r30;
    CallSlot(ctx, base, kCountSlot, 0x820FEC38);
    Cmplw(ctx.cr6, 0, Low(ctx.r3));
    while (ctx.cr6.lt) {
        ZeroLanes(ctx, base, kPointAnswer);
        ctx.r4 = ctx.r28;
        ctx.r3 = ctx.r30;
        CallSlot(ctx, base, kCacheSlot, 0x820FEC5C);
        ctx.r26 = ctx.r3;  // the point's track position
        ctx.r4 = ctx.r28;
        ctx.r3 = ctx.r30;
        CallSlot(ctx, base, kPointSlot, 0x820FEC70);
        ctx.r25 = ctx.r3;  // the point
        ctx.r4 = ctx.r25;
        ctx.r5 = ctx.r26;
        Ground(ctx, base, kPointAnswer, 0x820FEC84);
        SinksBelow(ctx, base, kPointAnswer);
        if (ctx.cr6.gt) {
            ctx.r4 = ctx.r25;
            FillHit(ctx, base, kPointAnswer);
            Cmpw(ctx.cr6, static_cast<int32_t>(Low(ctx.r27)), static_cast<int32_t>(Low(ctx.r29)));
            if (ctx.cr6.lt) {
                ctx.r27 = Low(ctx.r27 + 1);
                ctx.r31 = Low(ctx.r31 + kHitSize);
            }
        }
        ctx.r5 = PPC_LOAD_U32(ctx.r1 + kPointAnswer + kPosition);
        ctx.r4 = ctx.r28;
        ctx.r3 = ctx.r30;
        CallSlot(ctx, base, kSetCacheSlot, 0x820FED24);
        ctx.r28 = Low(ctx.r28 + 1);
        ctx.r3 = ctx.r30;
        CallSlot(ctx, base, kCountSlot, 0x820FED34);
        Cmplw(ctx.cr6, Low(ctx.r28), Low(ctx.r3));
    }
    ctx.r3 = ctx.r27;
}

// Kind 2: the lowest of the four bottom corners (the order table's corner
// pairs) against the ground under its wheel; r3 = 1 when it sinks and the
// buffer has room, else 0.
void BoxCorners(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r1 + kOrder + 0, ctx.r11);
    ctx.r11 = 2;
    PPC_STORE_U32(ctx.r1 + kOrder + 4, ctx.r11);
    ctx.r11 = 1;
    PPC_STORE_U32(ctx.r1 + kOrder + 8, ctx.r11);
    ctx.r11 = 3;
    PPC_STORE_U32(ctx.r1 + kOrder + 12, ctx.r11);
    for (ctx.r28 = 0; Low(ctx.r28) < 4; ctx.r28 = Low(ctx.r28 + 1)) {
        ctx.r26 = Low(ctx.r28 << 2);
        ctx.r4 = PPC_LOAD_U32(ctx.r1 + kOrder + ctx.r26);
        ctx.r3 = ctx.r30;
        ctx.lr = 0x820FEDA0;
        sub_820BA368(ctx, base);  // BoxShape::LowerCorner
        PPC_STORE_U32(ctx.r1 + kCorners + ctx.r26, ctx.r3);
        ctx.r4 = ctx.r28;
        ctx.r3 = ctx.r30;
        CallSlot(ctx, base, kCacheSlot, 0x820FEDB8);
        PPC_STORE_U32(ctx.r1 + kPositions + ctx.r26, ctx.r3);
        EnterScalar(ctx);
        if (Low(ctx.r3) == 0) {
            // qel-fix: the title took the ground point of a cache word of 0
            // from guest 20; a corner without a track position now takes no
            // part in the minimum (its height counts as +inf).
            ctx.f0 = std::numeric_limits<double>::infinity();
        } else {
            ctx.r11 = PPC_LOAD_U32(ctx.r1 + kCorners + ctx.r26);
            ctx.f0 = Lfs(base, ctx.r11 + 4);
            ctx.f13 = Lfs(base, ctx.r3 + kPointY);
            ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        }
        Stfs(base, ctx.r1 + kHeights + ctx.r26, ctx.f0);
    }
    // m in r28: a later corner only when strictly lower; its height in f0.
    ctx.r28 = 0;
    ctx.f0 = Lfs(base, ctx.r1 + kHeights);
    for (ctx.r26 = 1; Low(ctx.r26) < 4; ctx.r26 = Low(ctx.r26 + 1)) {
        ctx.r11 = Low(ctx.r26 << 2);
        ctx.f13 = Lfs(base, ctx.r1 + kHeights + ctx.r11);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
        if (ctx.cr6.gt) {
            ctx.r28 = ctx.r26;
            ctx.f0 = ctx.f13;
        }
    }
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    Stfs(base, ctx.r1 + kBoxAnswer + kNormal + 12, ctx.f13);
    Stfs(base, ctx.r1 + kBoxAnswer + kVector + 12, ctx.f13);
    Fcmpu(ctx.cr6, ctx.f13, ctx.f0);
    if (!ctx.cr6.gt) {
        ctx.r3 = 0;
        return;
    }
    ctx.r26 = Low(ctx.r28 << 2);
    ctx.r4 = PPC_LOAD_U32(ctx.r1 + kCorners + ctx.r26);
    ctx.r5 = PPC_LOAD_U32(ctx.r1 + kPositions + ctx.r26);
    Ground(ctx, base, kBoxAnswer, 0x820FEE60);
    SinksBelow(ctx, base, kBoxAnswer);
    if (!ctx.cr6.gt) {
        ctx.r3 = 0;
        return;
    }
    ctx.r4 = PPC_LOAD_U32(ctx.r1 + kCorners + ctx.r26);
    FillHit(ctx, base, kBoxAnswer);
    Cmpw(ctx.cr6, static_cast<int32_t>(Low(ctx.r29)), 0);
    ctx.r3 = ctx.cr6.gt ? 1 : 0;
}

// Any other kind: a sphere over the plane y = 0, its ground answer the one
// without a track position (the centre's y as the clearance); it sinks when
// the radius less the centre's y exceeds the zero word. The hit's point is
// the centre with its third coordinate lowered by the radius.
void Sphere(PPCContext& ctx, uint8_t* base) {
    ZeroLanes(ctx, base, kSphereAnswer);
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820FEF0C;
    sub_820B97C0(ctx, base);  // Shape::Center
    ctx.r28 = ctx.r3;
    ctx.r5 = 0;
    ctx.r4 = ctx.r28;
    Ground(ctx, base, kSphereAnswer, 0x820FEF20);
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820FEF28;
    sub_820BAB40(ctx, base);  // Shape::Radius
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r1 + kSphereAnswer + kClearance);
    ctx.f0 = Fsubs(ctx.f1, ctx.f13);  // e
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f12);
    if (!ctx.cr6.gt) {
        ctx.r3 = ctx.r27;
        return;
    }
    PPC_STORE_U32(ctx.r31 + kHitWall, ctx.r27);
    CopyWords(ctx, base, ctx.r31 + kHitNormal, ctx.r1 + kSphereAnswer + kNormal);
    CopyWords(ctx, base, ctx.r31 + kHitVector, ctx.r1 + kSphereAnswer + kVector);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kDepthBase);
    ctx.f13 = Fadds(ctx.f13, ctx.f0);
    Stfs(base, ctx.r31 + kHitDepth, ctx.f13);
    CopyWords(ctx, base, ctx.r31 + kHitPoint, ctx.r28);
    // The plane is y = 0, yet the radius comes off the point's third word.
    ctx.f13 = Lfs(base, ctx.r31 + 8);
    ctx.f13 = Fsubs(ctx.f13, ctx.f1);
    Stfs(base, ctx.r31 + 8, ctx.f13);
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + kSphereAnswer + kKind);
    PPC_STORE_U32(ctx.r31 + kHitKind, ctx.r11);
    Cmpw(ctx.cr6, static_cast<int32_t>(Low(ctx.r29)), 0);
    if (ctx.cr6.gt) ctx.r27 = 1;
    ctx.r3 = ctx.r27;
}

}  // namespace

// sub_820FEBD0 TrackCollision::GroundHits(r3 first free hit record, r4 the
// box of a shape's current placement) -> r3 = the hits written.
PPC_FUNC_IMPL(__imp__sub_820FEBD0) {
    EnterScalar(ctx);
    Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;  // the hit record
    ctx.r30 = ctx.r4;  // the shape
    // qel-fix: the title asked the wheels' track positions for ground
    // whatever the course's files' states; a query while the mesh or the
    // route is not relocated (one after the course's unload) now writes
    // nothing and answers 0 hits, with a warning at most once a second.
    if (!track_collision::CourseFilesReady(base)) {
        track_collision::WarnCourseFilesNotReady(base, "TrackCollision::GroundHits");
        ctx.r3 = 0;
        Close(ctx, base, kFrame, kSaved);
        return;
    }
    ctx.lr = 0x820FEBF0;
    sub_820B8C90(ctx, base);  // CollisionWorld::Word60
    ctx.r29 = ctx.r3;         // the buffer's capacity
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    Stfs(base, ctx.r31 + kHitDepth, ctx.f0);
    ctx.r27 = 0;  // the count
    ctx.r3 = ctx.r30;
    CallSlot(ctx, base, kKindSlot, 0x820FEC14);
    Cmplw(ctx.cr6, Low(ctx.r3), 1);
    if (ctx.cr6.eq) {
        ProbePoints(ctx, base);
    } else {
        Cmplw(ctx.cr6, Low(ctx.r3), 2);
        if (ctx.cr6.eq)
            BoxCorners(ctx, base);
        else
            Sphere(ctx, base);
    }
    Close(ctx, base, kFrame, kSaved);
}

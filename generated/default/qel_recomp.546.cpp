// Translated functions: the wall's edge stage (sub_820FC900), which the wall
// cell test runs for a wall no corner of the box went through, and the
// ground-plane segment intersection it asks (sub_820FC658). Scalar code that
// clears the flush bits on entry; the dot products are the vector unit's
// (vmsum3fp128 with the flush bits set), stored as splats in the frame and
// read back with lfs. The wall ends' test against the box's side faces
// stands inline in the edge stage.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "vector_normalize.h"

using namespace ppc_ops;

// CollisionShape::Previous and Current, the box's corner, face and edge
// accessors, Vec3::Direction and WallQuery::AddHit.
PPC_FUNC(sub_820BADF8);
PPC_FUNC(sub_820BAE38);
PPC_FUNC(sub_820B9ED0);
PPC_FUNC(sub_820B9EE0);
PPC_FUNC(sub_820B9EE8);
PPC_FUNC(sub_820B9EF8);
PPC_FUNC(sub_820B9F98);
PPC_FUNC(sub_820B9FB0);
PPC_FUNC(sub_82294200);
PPC_FUNC(sub_820FC2E0);
PPC_FUNC(sub_820FC658);

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Words of the constant page at 0x82000000 besides the one and the zero.
constexpr int32_t kMid = 7140;      // 0x82001BE4: the mid-height's and the averages' factor
constexpr int32_t kCentroid = 10600;  // 0x82002968: the centroid's factor
constexpr int32_t kLeast = 26888;   // 0x82006908: an edge end's least approach
constexpr int32_t kReach = 26892;   // 0x8200690C: the probes' length

// The query's fields.
constexpr int32_t kShape = 12, kWallA = 16, kWallB = 32, kHitPoint = 48, kHitNormal = 64, kHitVector = 80;
constexpr int32_t kHitDepth = 96, kHitDepth2 = 100, kHitWall = 104, kTestedCount = 624;
constexpr int32_t kDirection = 1408, kNormal = 1440, kStartAlong = 1456, kEndAlong = 1460, kPlaneOffset = 1464;

// The edge stage's frame: 944 bytes, r19..r31 and f21..f31 saved at its top.
constexpr uint32_t kFrame = 944;
constexpr unsigned kSavedGprs = 13, kSavedFprs = 11;
constexpr int32_t kVector = 80, kOffset = 96, kProbeB = 112, kProbeA = 128, kPoint = 144;
constexpr int32_t kFaceProbeB = 160, kFaceProbeA = 176, kToA = 192, kToB = 208;
constexpr int32_t kEdgePoints = 224, kFaceSegmentB = 240, kProbeSegmentA = 256, kFaceSegmentA = 272,
                  kProbeSegmentB = 288;
constexpr int32_t kDotQt = 304, kFaceDotB = 320, kDotPt = 336, kNormalDotB = 352, kDotPs = 368;
constexpr int32_t kSideA = 384, kDirDotQt = 400, kSideB = 416, kFaceSideA = 432, kFaceNormalDotInside = 448;
constexpr int32_t kFaceDotA = 464, kMotionSquare = 480, kDotQs = 496, kMotionDotNormal = 512;
constexpr int32_t kFaceNormalDotCrossing = 528, kDepthA = 544, kNormalDotA = 560, kDepthBothB = 576;
constexpr int32_t kFaceSideB = 592, kDepthOnlyA = 608, kDirDotQs = 624, kDepthOnlyB = 640;

constexpr uint32_t kWallHitKind = 0x01000000;  // lis r4,256

// lvx v0,0,a; lvx v13,0,b; vmsum3fp128 v0,v0,v13; stvx v0,0,dest: the dot
// of x, y and z splat at dest, with the flush bits set for the vector steps.
void DotSplat(PPCContext& ctx, uint8_t* base, uint64_t a, uint64_t b, uint64_t dest) {
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], a);
    PPC_LOAD_V128(ctx.v[13], b);
    Vmsum3fp(ctx.v[0], ctx.v[0], ctx.v[13]);
    PPC_STORE_V128(dest, ctx.v[0]);
    EnterScalar(ctx);
}

// lis r11,-32256; lwz r10,2608(r11); stw r10,at(r1): the one word into a w lane.
void OneAt(PPCContext& ctx, uint8_t* base, int32_t at) {
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r1 + at, ctx.r10);
}

double Zero(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kConstantsHigh;
    return Lfs(base, ctx.r11 + kZero);
}

// stw of the four point addresses of a segment test at r1 + at: r22 (qs),
// r21 (qt), the wall end and the probe.
void SegmentAt(PPCContext& ctx, uint8_t* base, int32_t at, uint64_t end, uint64_t probe) {
    PPC_STORE_U32(ctx.r1 + at + 0, ctx.r22);
    PPC_STORE_U32(ctx.r1 + at + 4, ctx.r21);
    PPC_STORE_U32(ctx.r1 + at + 8, end);
    PPC_STORE_U32(ctx.r1 + at + 12, probe);
}

// The face tested with edge r28 into r4 (the compare chain of the guest;
// edges 1, 3, 9 and 10 never get here).
void EdgeFace(PPCContext& ctx) {
    const uint32_t e = Low(ctx.r28);
    if (e == 0 || e == 5)
        ctx.r4 = 2;
    else if (e == 2 || e == 6)
        ctx.r4 = 0;
    else if (e == 4 || e == 7)
        ctx.r4 = 3;
    else
        ctx.r4 = 5;
}

// The wall's ends against the box's side faces, inline (r29 the box, r31 the
// query, r26 and r25 the ends' inside flags): each face but 1 and 4, while an
// end is inside, its dot with the face's normal splat at r1 + at_a (at_b) and
// compared with the face's plane distance. r3 = 0 once both are outside,
// else 1. Uses r23 for the face number.
void EndsInsideSidesInline(PPCContext& ctx, uint8_t* base, int32_t at_a, int32_t at_b, uint32_t return_base) {
    ctx.r9 = ctx.r31 & 0xFFFFFFF0u;  // rlwinm r9,r31,0,0,27
    ctx.r23 = 0;
    for (;;) {
        ctx.r3 = ctx.r29;
        ctx.lr = return_base;
        sub_820B9EE0(ctx, base);  // BoxShape::FaceCount
        if (!(Low(ctx.r23) < Low(ctx.r3))) break;
        if (Low(ctx.r23) != 1 && Low(ctx.r23) != 4) {
            ctx.r4 = ctx.r23;
            ctx.r3 = ctx.r29;
            ctx.lr = return_base + 0x20;
            sub_820B9EE8(ctx, base);  // BoxShape::Face
            ctx.r10 = ctx.r3;
            ctx.r9 = ctx.r31 & 0xFFFFFFF0u;
            if (Low(ctx.r26) != 0) {
                DotSplat(ctx, base, ctx.r10 + 16, ctx.r9 + kWallA, ctx.r1 + at_a);
                ctx.f0 = Lfs(base, ctx.r1 + at_a);
                ctx.f13 = Lfs(base, ctx.r10 + 0);
                if (ctx.f0 > ctx.f13) ctx.r26 = 0;
            }
            if (Low(ctx.r25) != 0) {
                DotSplat(ctx, base, ctx.r10 + 16, ctx.r9 + kWallB, ctx.r1 + at_b);
                ctx.f0 = Lfs(base, ctx.r1 + at_b);
                ctx.f13 = Lfs(base, ctx.r10 + 0);
                if (ctx.f0 > ctx.f13) ctx.r25 = 0;
            }
            if (Low(ctx.r26) == 0 && Low(ctx.r25) == 0) {
                ctx.r3 = 0;
                return;
            }
        }
        ctx.r23 = Low(ctx.r23) + 1;
    }
    ctx.r3 = 1;
}

// The crossing-edge steps (the current edge crosses the wall): r3 = 1 with
// the contact in f21 (depth), r20 (point) and r19 (vector), else 0.
void CrossingSteps(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = Lfs(base, ctx.r31 + kPlaneOffset);
    ctx.f23 = Fsubs(ctx.f0, ctx.f29);  // ds
    ctx.f22 = Fsubs(ctx.f0, ctx.f28);  // dt
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kLeast);
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    ctx.f11 = Fsubs(ctx.f29, ctx.f31);  // us
    if (ctx.f11 > ctx.f13 && ctx.f11 < ctx.f12) ctx.f11 = ctx.f13;
    ctx.f10 = Fsubs(ctx.f28, ctx.f30);  // ut
    if (ctx.f10 > ctx.f13 && ctx.f10 < ctx.f12) ctx.f10 = ctx.f13;
    DotSplat(ctx, base, ctx.r31 + kDirection, ctx.r22, ctx.r1 + kDirDotQs);
    ctx.f9 = Lfs(base, ctx.r1 + kDirDotQs);
    DotSplat(ctx, base, ctx.r31 + kDirection, ctx.r21, ctx.r1 + kDirDotQt);
    ctx.f8 = Lfs(base, ctx.r1 + kDirDotQt);
    ctx.f7 = Lfs(base, ctx.r31 + kStartAlong);
    ctx.f6 = Lfs(base, ctx.r31 + kEndAlong);
    if (ctx.f7 <= ctx.f6) {
        ctx.f5 = ctx.f7;  // lo
        ctx.f4 = ctx.f6;  // hi
    } else {
        ctx.f5 = ctx.f6;
        ctx.f4 = ctx.f7;
    }
    ctx.r10 = 0;  // the start passed the wall
    if (ctx.f23 > ctx.f12) {
        ctx.f3 = Fadds(ctx.f11, ctx.f0);
        if (ctx.f3 <= ctx.f31 && ctx.f5 <= ctx.f9 && ctx.f9 <= ctx.f4) ctx.r10 = 1;
    }
    ctx.r9 = 0;  // the end passed the wall
    if (ctx.f22 > ctx.f12) {
        ctx.f3 = Fadds(ctx.f0, ctx.f10);
        if (ctx.f3 <= ctx.f30 && ctx.f5 <= ctx.f8 && ctx.f8 <= ctx.f4) ctx.r9 = 1;
    }
    if (Low(ctx.r10) != 0 || Low(ctx.r9) != 0) {
        if (Low(ctx.r10) != 0 && !(Low(ctx.r9) != 0 && ctx.f23 < ctx.f22)) {
            ctx.r20 = ctx.r22;
            ctx.f21 = ctx.f23;
        } else {
            ctx.r20 = ctx.r21;
            ctx.f21 = ctx.f22;
        }
        ctx.r19 = ctx.r31 + kNormal;
        ctx.r3 = 1;
        return;
    }

    // A wall end poking through the face the edge crosses.
    EdgeFace(ctx);
    ctx.r3 = ctx.r29;
    ctx.lr = 0x820FCB64;
    sub_820B9EE8(ctx, base);  // BoxShape::Face
    ctx.r24 = ctx.r3;
    DotSplat(ctx, base, ctx.r31 + kNormal, ctx.r24 + 16, ctx.r1 + kFaceNormalDotCrossing);
    ctx.f0 = Lfs(base, ctx.r1 + kFaceNormalDotCrossing);
    ctx.f13 = Zero(ctx, base);
    if (!(ctx.f0 < ctx.f13)) {
        ctx.r3 = 0;
        return;
    }
    ctx.r26 = 1;
    ctx.r25 = 1;
    ctx.r3 = ctx.r29;
    ctx.lr = 0x820FCB98;
    sub_820B9EE0(ctx, base);  // BoxShape::FaceCount
    if (Low(ctx.r3) != 0) {
        EndsInsideSidesInline(ctx, base, kFaceSideA, kFaceSideB, 0x820FCBA4);
        if (Low(ctx.r3) == 0) return;
    }
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kReach);
    ctx.f12 = Lfs(base, ctx.r24 + 16);
    ctx.f23 = Fmuls(ctx.f12, ctx.f13);  // g
    ctx.f12 = Lfs(base, ctx.r24 + 20);
    ctx.f22 = Fmuls(ctx.f12, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r24 + 24);
    ctx.f21 = Fmuls(ctx.f12, ctx.f13);

    if (Low(ctx.r26) != 0) {
        ctx.f0 = Lfs(base, ctx.r31 + kWallA + 0);
        ctx.f0 = Fadds(ctx.f0, ctx.f23);
        Stfs(base, ctx.r1 + kFaceProbeA + 0, ctx.f0);
        ctx.f0 = Lfs(base, ctx.r31 + kWallA + 4);
        ctx.f0 = Fadds(ctx.f0, ctx.f22);
        Stfs(base, ctx.r1 + kFaceProbeA + 4, ctx.f0);
        ctx.f0 = Lfs(base, ctx.r31 + kWallA + 8);
        ctx.f0 = Fadds(ctx.f0, ctx.f21);
        Stfs(base, ctx.r1 + kFaceProbeA + 8, ctx.f0);
        OneAt(ctx, base, kFaceProbeA + 12);
        SegmentAt(ctx, base, kFaceSegmentA, ctx.r31 + kWallA, ctx.r1 + kFaceProbeA);
        ctx.r4 = ctx.r1 + kFaceProbeA;
        ctx.r3 = ctx.r1 + kFaceSegmentA;
        ctx.lr = 0x820FCC3C;
        sub_820FC658(ctx, base);  // Segments::Intersect2D
        ctx.r26 = ctx.r3;
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kWallA + 4);
        PPC_STORE_U32(ctx.r1 + kFaceProbeA + 4, ctx.r11);
    }
    if (Low(ctx.r25) != 0) {
        ctx.f0 = Lfs(base, ctx.r31 + kWallB + 0);
        ctx.f0 = Fadds(ctx.f0, ctx.f23);
        Stfs(base, ctx.r1 + kFaceProbeB + 0, ctx.f0);
        ctx.f0 = Lfs(base, ctx.r31 + kWallB + 4);
        ctx.f0 = Fadds(ctx.f22, ctx.f0);
        Stfs(base, ctx.r1 + kFaceProbeB + 4, ctx.f0);
        ctx.f0 = Lfs(base, ctx.r31 + kWallB + 8);
        ctx.f0 = Fadds(ctx.f0, ctx.f21);
        Stfs(base, ctx.r1 + kFaceProbeB + 8, ctx.f0);
        OneAt(ctx, base, kFaceProbeB + 12);
        SegmentAt(ctx, base, kFaceSegmentB, ctx.r31 + kWallB, ctx.r1 + kFaceProbeB);
        ctx.r4 = ctx.r1 + kFaceProbeB;
        ctx.r3 = ctx.r1 + kFaceSegmentB;
        ctx.lr = 0x820FCCA8;
        sub_820FC658(ctx, base);  // Segments::Intersect2D
        ctx.r25 = ctx.r3;
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kWallB + 4);
        PPC_STORE_U32(ctx.r1 + kFaceProbeB + 4, ctx.r11);
    }

    if (Low(ctx.r26) != 0) {
        ctx.r5 = ctx.r1 + kFaceProbeA;
        ctx.r4 = ctx.r31 + kWallA;
        ctx.r3 = ctx.r1 + kToA;
        ctx.lr = 0x820FCCD0;
        sub_82294200(ctx, base);  // Vec3::Direction
        ctx.f23 = ctx.f1;         // lenA
        OneAt(ctx, base, kToA + 12);
        ctx.f0 = Zero(ctx, base);
        if (ctx.f23 <= ctx.f0) ctx.r26 = 0;
        DotSplat(ctx, base, ctx.r1 + kToA, ctx.r24 + 16, ctx.r1 + kFaceDotA);
        ctx.f13 = Lfs(base, ctx.r1 + kFaceDotA);
        if (ctx.f13 > ctx.f0) {
            DotSplat(ctx, base, ctx.r1 + kToA, ctx.r31 + kNormal, ctx.r1 + kNormalDotA);
            ctx.f12 = Lfs(base, ctx.r1 + kNormalDotA);
            if (ctx.f12 < ctx.f0) ctx.r26 = 0;
        }
    }
    if (Low(ctx.r25) != 0) {
        ctx.r5 = ctx.r1 + kFaceProbeB;
        ctx.r4 = ctx.r31 + kWallB;
        ctx.r3 = ctx.r1 + kToB;
        ctx.lr = 0x820FCD30;
        sub_82294200(ctx, base);  // Vec3::Direction
        ctx.f22 = ctx.f1;         // lenB
        OneAt(ctx, base, kToB + 12);
        ctx.f0 = Zero(ctx, base);
        if (ctx.f22 <= ctx.f0) ctx.r25 = 0;
        DotSplat(ctx, base, ctx.r1 + kToB, ctx.r24 + 16, ctx.r1 + kFaceDotB);
        ctx.f13 = Lfs(base, ctx.r1 + kFaceDotB);
        if (ctx.f13 > ctx.f0) {
            DotSplat(ctx, base, ctx.r1 + kToB, ctx.r31 + kNormal, ctx.r1 + kNormalDotB);
            ctx.f12 = Lfs(base, ctx.r1 + kNormalDotB);
            if (ctx.f12 < ctx.f0) ctx.r25 = 0;
        }
    }
    if (Low(ctx.r26) == 0 && Low(ctx.r25) == 0) {
        ctx.r3 = 0;
        return;
    }

    if (Low(ctx.r26) != 0 && (Low(ctx.r25) == 0 || ctx.f23 > ctx.f22)) {
        guest_frames::CopyWords(ctx, base, ctx.r1 + kVector, ctx.r1 + kToA);
        ctx.r20 = ctx.r1 + kFaceProbeA;
        ctx.f21 = ctx.f23;
    } else if (Low(ctx.r25) != 0 && (Low(ctx.r26) == 0 || ctx.f23 < ctx.f22)) {
        guest_frames::CopyWords(ctx, base, ctx.r1 + kVector, ctx.r1 + kToB);
        ctx.r20 = ctx.r1 + kFaceProbeB;
        ctx.f21 = ctx.f22;
    } else {
        // Both at one length: the directions' sum normalised, the
        // crossings' average.
        for (int32_t lane = 0; lane < 12; lane += 4) {
            ctx.f0 = Lfs(base, ctx.r1 + kToA + lane);
            ctx.f13 = Lfs(base, ctx.r1 + kToB + lane);
            ctx.f0 = Fadds(ctx.f0, ctx.f13);
            Stfs(base, ctx.r1 + kVector + lane, ctx.f0);
        }
        OneAt(ctx, base, kVector + 12);
        OneAt(ctx, base, kPoint + 12);
        ctx.r11 = kConstantsHigh;
        ctx.f13 = Lfs(base, ctx.r11 + kMid);
        ctx.f0 = Lfs(base, ctx.r1 + kFaceProbeA + 0);
        ctx.f12 = Lfs(base, ctx.r1 + kFaceProbeB + 0);
        ctx.f0 = Fadds(ctx.f0, ctx.f12);
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
        Stfs(base, ctx.r1 + kPoint + 0, ctx.f0);
        ctx.f0 = Lfs(base, ctx.r31 + kWallA + 4);
        ctx.f12 = Lfs(base, ctx.r31 + kWallB + 4);
        ctx.f0 = Fadds(ctx.f0, ctx.f12);
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
        Stfs(base, ctx.r1 + kPoint + 4, ctx.f0);
        ctx.f0 = Lfs(base, ctx.r1 + kFaceProbeA + 8);
        ctx.f12 = Lfs(base, ctx.r1 + kFaceProbeB + 8);
        ctx.f0 = Fadds(ctx.f0, ctx.f12);
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
        Stfs(base, ctx.r1 + kPoint + 8, ctx.f0);
        NormalizeVectorAt(ctx, base, ctx.r1 + kVector, ctx.r1 + kVector);
        OneAt(ctx, base, kVector + 12);
        ctx.r20 = ctx.r1 + kPoint;
        ctx.f21 = ctx.f23;
    }
    guest_frames::CopyWords(ctx, base, ctx.r1 + kPoint, ctx.r20);
    ctx.r20 = ctx.r1 + kPoint;
    ctx.r19 = ctx.r1 + kVector;
    ctx.r3 = 1;
}

// One probe of the inside steps: r1 + at = the wall end less the probe
// vector (f23, f22, f21), its w the one word; the segment test of the
// current edge against the end and the probe at r1 + segment; the probe's y
// put back to the end's. r3 = the test's answer.
void InsideProbe(PPCContext& ctx, uint8_t* base, int32_t end, int32_t at, int32_t segment, uint32_t return_address) {
    ctx.f0 = Lfs(base, ctx.r31 + end + 0);
    ctx.f0 = Fsubs(ctx.f0, ctx.f23);
    Stfs(base, ctx.r1 + at + 0, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r31 + end + 4);
    ctx.f0 = Fsubs(ctx.f0, ctx.f22);
    Stfs(base, ctx.r1 + at + 4, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r31 + end + 8);
    ctx.f0 = Fsubs(ctx.f0, ctx.f21);
    Stfs(base, ctx.r1 + at + 8, ctx.f0);
    OneAt(ctx, base, at + 12);
    SegmentAt(ctx, base, segment, ctx.r31 + end, ctx.r1 + at);
    ctx.r4 = ctx.r1 + at;
    ctx.r3 = ctx.r1 + segment;
    ctx.lr = return_address;
    sub_820FC658(ctx, base);  // Segments::Intersect2D
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + end + 4);
    PPC_STORE_U32(ctx.r1 + at + 4, ctx.r11);
}

// r1 + 96 = the wall end less its probe's crossing in x and z, the end's y
// less itself.
void OffsetFrom(PPCContext& ctx, uint8_t* base, int32_t end, int32_t crossing) {
    ctx.f0 = Lfs(base, ctx.r31 + end + 0);
    ctx.f13 = Lfs(base, ctx.r1 + crossing + 0);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r1 + kOffset + 0, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r31 + end + 4);
    ctx.f0 = Fsubs(ctx.f0, ctx.f0);
    Stfs(base, ctx.r1 + kOffset + 4, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r31 + end + 8);
    ctx.f13 = Lfs(base, ctx.r1 + crossing + 8);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r1 + kOffset + 8, ctx.f0);
}

// The inside steps (the current edge does not cross the wall): r3 = 1 with
// the contact in f21, r20 and r19, else 0.
void InsideSteps(PPCContext& ctx, uint8_t* base) {
    ctx.r26 = 1;
    ctx.r25 = 1;
    ctx.r3 = ctx.r29;
    ctx.lr = 0x820FCEF0;
    sub_820B9EE0(ctx, base);  // BoxShape::FaceCount
    if (Low(ctx.r3) != 0) {
        EndsInsideSidesInline(ctx, base, kSideA, kSideB, 0x820FCEFC);
        if (Low(ctx.r3) == 0 || Low(ctx.r26) == 0 || Low(ctx.r25) == 0) {
            ctx.r3 = 0;
            return;
        }
    }
    OneAt(ctx, base, kProbeA + 12);
    OneAt(ctx, base, kProbeB + 12);
    OneAt(ctx, base, kOffset + 12);
    EdgeFace(ctx);
    ctx.r3 = ctx.r29;
    ctx.lr = 0x820FCF9C;
    sub_820B9EE8(ctx, base);  // BoxShape::Face
    ctx.r24 = ctx.r3;
    DotSplat(ctx, base, ctx.r31 + kNormal, ctx.r24 + 16, ctx.r1 + kFaceNormalDotInside);
    ctx.f0 = Lfs(base, ctx.r1 + kFaceNormalDotInside);
    ctx.f13 = Zero(ctx, base);
    if (!(ctx.f0 < ctx.f13)) {
        ctx.r3 = 0;
        return;
    }

    // The box's motion in the ground plane, normalised; the wall's normal
    // where it does not point into the wall's front.
    ctx.f12 = Fadds(ctx.f25, ctx.f27);
    Stfs(base, ctx.r1 + kVector + 0, ctx.f12);
    Stfs(base, ctx.r1 + kVector + 4, ctx.f13);
    ctx.f11 = Fadds(ctx.f24, ctx.f26);
    Stfs(base, ctx.r1 + kVector + 8, ctx.f11);
    OneAt(ctx, base, kVector + 12);
    DotSplat(ctx, base, ctx.r1 + kVector, ctx.r1 + kVector, ctx.r1 + kMotionSquare);
    ctx.f0 = Lfs(base, ctx.r1 + kMotionSquare);
    if (ctx.f0 == ctx.f13) {
        ctx.r3 = 0;
        return;
    }
    NormalizeVectorAt(ctx, base, ctx.r1 + kVector, ctx.r1 + kVector);
    OneAt(ctx, base, kVector + 12);
    DotSplat(ctx, base, ctx.r1 + kVector, ctx.r31 + kNormal, ctx.r1 + kMotionDotNormal);
    ctx.f0 = Lfs(base, ctx.r1 + kMotionDotNormal);
    ctx.f13 = Zero(ctx, base);
    if (ctx.f0 <= ctx.f13) guest_frames::CopyWords(ctx, base, ctx.r1 + kVector, ctx.r31 + kNormal);

    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kReach);
    ctx.f12 = Lfs(base, ctx.r1 + kVector + 0);
    ctx.f23 = Fmuls(ctx.f12, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r1 + kVector + 4);
    ctx.f22 = Fmuls(ctx.f12, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r1 + kVector + 8);
    ctx.f21 = Fmuls(ctx.f12, ctx.f13);
    InsideProbe(ctx, base, kWallA, kProbeA, kProbeSegmentA, 0x820FD0B4);
    ctx.r26 = ctx.r3;
    InsideProbe(ctx, base, kWallB, kProbeB, kProbeSegmentB, 0x820FD118);
    ctx.r25 = ctx.r3;
    if (Low(ctx.r26) == 0 && Low(ctx.r25) == 0) {
        ctx.r3 = 0;
        return;
    }

    if (Low(ctx.r26) == 0) {
        OffsetFrom(ctx, base, kWallB, kProbeB);
        OneAt(ctx, base, kOffset + 12);
        DotSplat(ctx, base, ctx.r1 + kOffset, ctx.r1 + kVector, ctx.r1 + kDepthOnlyB);
        ctx.f21 = Lfs(base, ctx.r1 + kDepthOnlyB);
        ctx.r20 = ctx.r1 + kProbeB;
    } else {
        OneAt(ctx, base, kOffset + 12);
        OffsetFrom(ctx, base, kWallA, kProbeA);
        if (Low(ctx.r25) == 0) {
            DotSplat(ctx, base, ctx.r1 + kOffset, ctx.r1 + kVector, ctx.r1 + kDepthOnlyA);
            ctx.f21 = Lfs(base, ctx.r1 + kDepthOnlyA);
            ctx.r20 = ctx.r1 + kProbeA;
        } else {
            // ua kept in v12 while the offset is rebuilt from wall_b.
            EnterVector(ctx);
            PPC_LOAD_V128(ctx.v[0], ctx.r1 + kOffset);
            PPC_LOAD_V128(ctx.v[13], ctx.r1 + kVector);
            Vmsum3fp(ctx.v[12], ctx.v[0], ctx.v[13]);
            EnterScalar(ctx);
            OffsetFrom(ctx, base, kWallB, kProbeB);
            OneAt(ctx, base, kOffset + 12);
            DotSplat(ctx, base, ctx.r1 + kOffset, ctx.r1 + kVector, ctx.r1 + kDepthBothB);
            ctx.f0 = Lfs(base, ctx.r1 + kDepthBothB);  // ub
            PPC_STORE_V128(ctx.r1 + kDepthA, ctx.v[12]);
            ctx.f13 = Lfs(base, ctx.r1 + kDepthA);      // ua
            if (ctx.f0 > ctx.f13) {
                ctx.f21 = ctx.f0;
                ctx.r20 = ctx.r1 + kProbeB;
            } else {
                ctx.f21 = ctx.f13;
                ctx.r20 = ctx.r1 + kProbeA;
            }
        }
    }
    guest_frames::CopyWords(ctx, base, ctx.r1 + kPoint, ctx.r20);
    ctx.r20 = ctx.r1 + kPoint;
    ctx.r19 = ctx.r1 + kVector;
    ctx.r3 = 1;
}

}  // namespace

// sub_820FC658 Segments::Intersect2D(r3 four point addresses P0..P3, r4 out):
// r3 = 1 when segment P0-P1 crosses segment P2-P3 in x and z, with the
// crossing's x and z at out +0 and +8; else r3 = 0 and nothing written. A
// leaf without a frame; f1 is left as scratch.
PPC_FUNC_IMPL(__imp__sub_820FC658) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 4);
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 8);
    ctx.r8 = PPC_LOAD_U32(ctx.r3 + 12);
    ctx.f13 = Lfs(base, ctx.r11 + 0);  // P0.x
    ctx.f12 = Lfs(base, ctx.r10 + 0);  // P1.x
    ctx.f11 = Lfs(base, ctx.r9 + 0);   // P2.x
    ctx.f10 = Lfs(base, ctx.r8 + 0);   // P3.x
    ctx.r3 = 0;
    if (ctx.f12 > ctx.f13) {
        if (ctx.f11 < ctx.f13 && ctx.f10 < ctx.f13) return;
        if (ctx.f11 > ctx.f12 && ctx.f10 > ctx.f12) return;
    } else {
        if (ctx.f11 > ctx.f13 && ctx.f10 > ctx.f13) return;
        if (ctx.f11 < ctx.f12 && ctx.f10 < ctx.f12) return;
    }
    ctx.f9 = Lfs(base, ctx.r11 + 8);  // P0.z
    ctx.f8 = Lfs(base, ctx.r10 + 8);  // P1.z
    ctx.f7 = Lfs(base, ctx.r9 + 8);   // P2.z
    ctx.f6 = Lfs(base, ctx.r8 + 8);   // P3.z
    if (ctx.f8 > ctx.f9) {
        if (ctx.f7 < ctx.f9 && ctx.f6 < ctx.f9) return;
        if (ctx.f7 > ctx.f8 && ctx.f6 > ctx.f8) return;
    } else {
        if (ctx.f7 > ctx.f9 && ctx.f6 > ctx.f9) return;
        if (ctx.f7 < ctx.f8 && ctx.f6 < ctx.f8) return;
    }

    ctx.r7 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r7 + kZero);
    // P2 and P3 against P0-P1.
    ctx.f5 = Fsubs(ctx.f13, ctx.f12);  // P0.x - P1.x
    ctx.f4 = Fsubs(ctx.f9, ctx.f8);    // P0.z - P1.z
    ctx.f3 = Fsubs(ctx.f7, ctx.f9);    // P2.z - P0.z
    ctx.f2 = Fsubs(ctx.f13, ctx.f11);  // P0.x - P2.x
    ctx.f2 = Fmuls(ctx.f2, ctx.f4);
    ctx.f3 = Fmadds(ctx.f3, ctx.f5, ctx.f2);  // s2
    ctx.f2 = Fsubs(ctx.f6, ctx.f9);    // P3.z - P0.z
    ctx.f1 = Fsubs(ctx.f13, ctx.f10);  // P0.x - P3.x
    ctx.f1 = Fmuls(ctx.f1, ctx.f4);
    ctx.f2 = Fmadds(ctx.f2, ctx.f5, ctx.f1);  // s3
    ctx.f1 = Fmuls(ctx.f2, ctx.f3);
    if (ctx.f1 > ctx.f0) return;
    // P0 and P1 against P2-P3.
    ctx.f5 = Fsubs(ctx.f11, ctx.f10);  // P2.x - P3.x
    ctx.f4 = Fsubs(ctx.f7, ctx.f6);    // P2.z - P3.z
    ctx.f3 = Fsubs(ctx.f8, ctx.f7);    // P1.z - P2.z
    ctx.f2 = Fsubs(ctx.f11, ctx.f12);  // P2.x - P1.x
    ctx.f2 = Fmuls(ctx.f2, ctx.f4);
    ctx.f3 = Fmadds(ctx.f3, ctx.f5, ctx.f2);  // t1
    ctx.f2 = Fsubs(ctx.f9, ctx.f7);    // P0.z - P2.z
    ctx.f1 = Fsubs(ctx.f11, ctx.f13);  // P2.x - P0.x
    ctx.f1 = Fmuls(ctx.f1, ctx.f4);
    ctx.f2 = Fmadds(ctx.f2, ctx.f5, ctx.f1);  // t0
    ctx.f1 = Fmuls(ctx.f2, ctx.f3);
    if (ctx.f1 > ctx.f0) return;

    // The crossing, about the centroid of the four ends.
    ctx.f5 = Lfs(base, ctx.r7 + kCentroid);
    ctx.f4 = Fadds(ctx.f10, ctx.f11);
    ctx.f4 = Fadds(ctx.f4, ctx.f12);
    ctx.f4 = Fadds(ctx.f4, ctx.f13);
    ctx.f4 = Fmuls(ctx.f4, ctx.f5);  // cx
    ctx.f3 = Fadds(ctx.f6, ctx.f7);
    ctx.f3 = Fadds(ctx.f3, ctx.f8);
    ctx.f3 = Fadds(ctx.f3, ctx.f9);
    ctx.f3 = Fmuls(ctx.f3, ctx.f5);  // cz
    ctx.f13 = Fsubs(ctx.f13, ctx.f4);  // ax
    ctx.f9 = Fsubs(ctx.f9, ctx.f3);    // az
    ctx.f12 = Fsubs(ctx.f12, ctx.f4);  // bx
    ctx.f8 = Fsubs(ctx.f8, ctx.f3);    // bz
    ctx.f11 = Fsubs(ctx.f11, ctx.f4);  // gx
    ctx.f7 = Fsubs(ctx.f7, ctx.f3);    // gz
    ctx.f10 = Fsubs(ctx.f10, ctx.f4);  // hx
    ctx.f6 = Fsubs(ctx.f6, ctx.f3);    // hz
    ctx.f5 = Fmuls(ctx.f8, ctx.f13);
    ctx.f5 = Fmsubs(ctx.f12, ctx.f9, ctx.f5);  // u
    ctx.f2 = Fmuls(ctx.f11, ctx.f6);
    ctx.f2 = Fmsubs(ctx.f10, ctx.f7, ctx.f2);  // w
    ctx.f11 = Fsubs(ctx.f11, ctx.f10);  // gx - hx
    ctx.f10 = Fsubs(ctx.f8, ctx.f9);    // bz - az
    ctx.f8 = Fsubs(ctx.f6, ctx.f7);     // hz - gz
    ctx.f9 = Fsubs(ctx.f13, ctx.f12);   // ax - bx
    ctx.f7 = Fmuls(ctx.f8, ctx.f9);
    ctx.f7 = Fmsubs(ctx.f11, ctx.f10, ctx.f7);  // den
    if (ctx.f7 == ctx.f0) return;  // parallel
    ctx.f1 = Lfs(base, ctx.r7 + kOne);
    ctx.f1 = Fdivs(ctx.f1, ctx.f7);
    ctx.f6 = Fmuls(ctx.f11, ctx.f5);
    ctx.f6 = Fmsubs(ctx.f2, ctx.f9, ctx.f6);  // nx
    ctx.f13 = Fmuls(ctx.f10, ctx.f2);
    ctx.f13 = Fmsubs(ctx.f8, ctx.f5, ctx.f13);  // nz
    ctx.f6 = Fmadds(ctx.f6, ctx.f1, ctx.f4);
    Stfs(base, ctx.r4 + 0, ctx.f6);
    ctx.f13 = Fmadds(ctx.f13, ctx.f1, ctx.f3);
    Stfs(base, ctx.r4 + 8, ctx.f13);
    ctx.r3 = 1;
}

// sub_820FC900 WallQuery::EdgesAcrossWall(r3 query): r3 = 1 when it added a
// hit, else 0. Frame 944; f1 is left as its last callee left it.
PPC_FUNC_IMPL(__imp__sub_820FC900) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, kSavedGprs, kSavedFprs);
    ctx.r31 = ctx.r3;  // the query
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kShape);
    ctx.lr = 0x820FC92C;
    sub_820BADF8(ctx, base);  // CollisionShape::Previous
    ctx.r30 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kShape);
    ctx.lr = 0x820FC938;
    sub_820BAE38(ctx, base);  // CollisionShape::Current
    ctx.r29 = ctx.r3;
    ctx.r27 = 0;  // found
    for (const int32_t at : {92, 156, 172, 188, 204, 220}) OneAt(ctx, base, at);
    ctx.r3 = ctx.r29;
    ctx.lr = 0x820FC968;
    sub_820B9EF8(ctx, base);  // BoxShape::EdgeCount
    if (Low(ctx.r3) != 0) {
        ctx.r28 = 0;
        do {
            const uint32_t e = Low(ctx.r28);
            if (e == 1 || e == 3 || e == 9 || e == 10) goto next_edge;
            ctx.r4 = ctx.r28;
            ctx.r3 = ctx.r30;
            ctx.lr = 0x820FC9A8;
            sub_820B9F98(ctx, base);  // BoxShape::EdgeStart
            ctx.r26 = ctx.r3;
            ctx.r4 = ctx.r28;
            ctx.r3 = ctx.r30;
            ctx.lr = 0x820FC9B8;
            sub_820B9FB0(ctx, base);  // BoxShape::EdgeEnd
            ctx.r25 = ctx.r3;
            ctx.r4 = ctx.r26;
            ctx.r3 = ctx.r30;
            ctx.lr = 0x820FC9C8;
            sub_820B9ED0(ctx, base);  // BoxShape::Corner: ps
            ctx.r24 = ctx.r3;
            ctx.r4 = ctx.r25;
            ctx.r3 = ctx.r30;
            ctx.lr = 0x820FC9D8;
            sub_820B9ED0(ctx, base);  // pt
            ctx.r23 = ctx.r3;
            ctx.r4 = ctx.r26;
            ctx.r3 = ctx.r29;
            ctx.lr = 0x820FC9E8;
            sub_820B9ED0(ctx, base);  // qs
            ctx.r22 = ctx.r3;
            ctx.r4 = ctx.r25;
            ctx.r3 = ctx.r29;
            ctx.lr = 0x820FC9F8;
            sub_820B9ED0(ctx, base);  // qt
            ctx.r21 = ctx.r3;

            DotSplat(ctx, base, ctx.r31 + kNormal, ctx.r24, ctx.r1 + kDotPs);
            ctx.f31 = Lfs(base, ctx.r1 + kDotPs);  // a
            DotSplat(ctx, base, ctx.r31 + kNormal, ctx.r23, ctx.r1 + kDotPt);
            ctx.f30 = Lfs(base, ctx.r1 + kDotPt);  // b
            DotSplat(ctx, base, ctx.r31 + kNormal, ctx.r22, ctx.r1 + kDotQs);
            ctx.f29 = Lfs(base, ctx.r1 + kDotQs);  // c
            DotSplat(ctx, base, ctx.r31 + kNormal, ctx.r21, ctx.r1 + kDotQt);
            ctx.f28 = Lfs(base, ctx.r1 + kDotQt);  // d
            ctx.f0 = Lfs(base, ctx.r31 + kPlaneOffset);
            if (ctx.f31 > ctx.f0 && ctx.f30 > ctx.f0 && ctx.f29 > ctx.f0) goto next_edge;
            ctx.f13 = Zero(ctx, base);
            ctx.f12 = Fsubs(ctx.f29, ctx.f31);
            ctx.f11 = Fsubs(ctx.f28, ctx.f30);
            if (ctx.f12 > ctx.f13 && ctx.f11 > ctx.f13) goto next_edge;  // both ends moved out
            ctx.f0 = Lfs(base, ctx.r22 + 0);
            ctx.f13 = Lfs(base, ctx.r24 + 0);
            ctx.f27 = Fsubs(ctx.f0, ctx.f13);  // mxs
            ctx.f0 = Lfs(base, ctx.r22 + 8);
            ctx.f13 = Lfs(base, ctx.r24 + 8);
            ctx.f26 = Fsubs(ctx.f0, ctx.f13);  // mzs
            ctx.f0 = Lfs(base, ctx.r21 + 0);
            ctx.f13 = Lfs(base, ctx.r23 + 0);
            ctx.f25 = Fsubs(ctx.f0, ctx.f13);  // mxt
            ctx.f0 = Lfs(base, ctx.r21 + 8);
            ctx.f13 = Lfs(base, ctx.r23 + 8);
            ctx.f24 = Fsubs(ctx.f0, ctx.f13);  // mzt

            SegmentAt(ctx, base, kEdgePoints, ctx.r31 + kWallA, ctx.r31 + kWallB);
            ctx.r4 = ctx.r1 + kPoint;
            ctx.r3 = ctx.r1 + kEdgePoints;
            ctx.lr = 0x820FCAB0;
            sub_820FC658(ctx, base);  // Segments::Intersect2D
            if (Low(ctx.r3) != 0)
                CrossingSteps(ctx, base);
            else
                InsideSteps(ctx, base);
            if (Low(ctx.r3) == 0) goto next_edge;

            // The contact: depth f21, point r20, vector r19.
            ctx.f0 = Zero(ctx, base);
            if (!(ctx.f21 > ctx.f0)) goto next_edge;
            guest_frames::CopyWords(ctx, base, ctx.r31 + kHitPoint, ctx.r20);
            ctx.f0 = Lfs(base, ctx.r22 + 4);
            ctx.f13 = Lfs(base, ctx.r21 + 4);
            ctx.f0 = Fadds(ctx.f0, ctx.f13);
            ctx.r11 = kConstantsHigh;
            ctx.f13 = Lfs(base, ctx.r11 + kMid);
            ctx.f0 = Fmuls(ctx.f0, ctx.f13);
            Stfs(base, ctx.r31 + kHitPoint + 4, ctx.f0);
            guest_frames::CopyWords(ctx, base, ctx.r31 + kHitNormal, ctx.r31 + kNormal);
            guest_frames::CopyWords(ctx, base, ctx.r31 + kHitVector, ctx.r19);
            Stfs(base, ctx.r31 + kHitDepth, ctx.f21);
            Stfs(base, ctx.r31 + kHitDepth2, ctx.f21);
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + kTestedCount);
            PPC_STORE_U32(ctx.r31 + kHitWall, ctx.r11);
            ctx.r4 = kWallHitKind;
            ctx.r3 = ctx.r31;
            ctx.lr = 0x820FD3A0;
            sub_820FC2E0(ctx, base);  // WallQuery::AddHit
            ctx.r27 = 1;

        next_edge:
            ctx.r28 = Low(ctx.r28) + 1;
            ctx.r3 = ctx.r29;
            ctx.lr = 0x820FD3B4;
            sub_820B9EF8(ctx, base);  // BoxShape::EdgeCount
        } while (Low(ctx.r28) < Low(ctx.r3));
    }
    ctx.r3 = ctx.r27;
    guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
}

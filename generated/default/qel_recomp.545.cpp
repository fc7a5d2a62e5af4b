// Translated functions: the wall query's cell test (sub_820FDC18), which
// builds each wall's frame in the query record and tries its two contact
// stages, and the corner stage (sub_820FC3C8). The dot products and the
// normal's cross product are vector-unit steps, flushed; everything else is
// scalar code with the flush bits clear.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// The callees: the shape record's two placements, the record's 16-bit
// words, Vec3::Direction, and the wall query's ignore test, hit and edge
// stage.
PPC_FUNC(sub_820BADF8);
PPC_FUNC(sub_820BAE38);
PPC_FUNC(sub_820B99B0);
PPC_FUNC(sub_820B99C0);
PPC_FUNC(sub_82294200);
PPC_FUNC(sub_820FD6D8);
PPC_FUNC(sub_820FC2E0);
PPC_FUNC(sub_820FC900);

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Words of the constant page at 0x82000000.
constexpr int32_t kDirectionFactor = 7136;  // 0x82001BE0, scaled_direction's factor
constexpr int32_t kSkin = 8124;             // 0x82001FBC, off a corner's distance
constexpr int32_t kApproach = 11440;        // 0x82002CB0, the previous corner's factor
constexpr int32_t kCornerOrder = 26880;     // 0x82006900, 8 corner numbers
// lis r11,-32156; addi r11,r11,-32080: the up vector at 0x826382B0.
constexpr uint64_t kUpVectorHigh = 0xFFFFFFFF82640000ull;
constexpr int32_t kUpVector = -32080;

// The query record.
constexpr int32_t kShape = 12, kWallA = 16, kWallB = 32, kHitPoint = 48, kHitNormal = 64, kHitVector = 80;
constexpr int32_t kHitDepth = 96, kHitDepth2 = 100, kHitWall = 104, kTestedCount = 624, kTested = 628;
constexpr int32_t kDirection = 1408, kScaledDirection = 1424, kNormal = 1440;
constexpr int32_t kStartAlong = 1456, kEndAlong = 1460, kPlaneOffset = 1464;

// TestCell's frame (256 bytes, r22..r31 saved at its top): h, m, then the
// wall's key {section, vertex 0, vertex 1} at +84, the three splats, and the
// cell in the caller's frame at +292.
constexpr uint32_t kTestCellFrame = 256;
constexpr int32_t kH = 80, kM = 82, kKey = 84, kKeyVertex0 = 86, kKeyVertex1 = 88;
constexpr int32_t kStartSplat = 96, kEndSplat = 112, kPlaneSplat = 128, kCellWord = 292;
// CornersThroughWall's frame (304 bytes, r24..r31 saved).
constexpr uint32_t kCornersFrame = 304;
constexpr int32_t kPushed = 80, kMotion = 96, kAlongSplat = 112, kTowardSplat = 128, kNowSplat = 144,
                  kThenSplat = 160;

// lvx v0,0,rA; lvx v13,0,rB; vmsum3fp128 v12,v0,v13; stvx v12,0,rD: the
// three-lane dot of two vectors as a splat, the vector unit flushing.
void DotSplat(PPCContext& ctx, uint8_t* base, uint64_t a, uint64_t b, uint64_t dest) {
    PPC_LOAD_V128(ctx.v[0], a);
    PPC_LOAD_V128(ctx.v[13], b);
    EnterVector(ctx);
    Vmsum3fp(ctx.v[12], ctx.v[0], ctx.v[13]);
    EnterScalar(ctx);
    PPC_STORE_V128(dest, ctx.v[12]);
}

}  // namespace

// sub_820FC3C8 WallQuery::CornersThroughWall(r3 query): each corner of the
// box in the title's order, from the previous to the current placement; r3 =
// 1 when one went through the wall between its ends and was added as a hit.
PPC_FUNC_IMPL(__imp__sub_820FC3C8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kCornersFrame, 8);
    ctx.r31 = ctx.r3;  // the query
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kShape);
    ctx.lr = 0x820FC3E8;
    sub_820BADF8(ctx, base);  // CollisionShape::Previous
    ctx.r30 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kShape);
    ctx.lr = 0x820FC3F4;
    sub_820BAE38(ctx, base);  // CollisionShape::Current
    ctx.r29 = ctx.r3;
    ctx.r27 = 0;  // found
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r1 + kPushed + 12, ctx.r10);
    ctx.r3 = ctx.r29;
    guest_frames::CallSlot(ctx, base, 11, 0x820FC414);  // BoxShape::CornerCount
    if (Low(ctx.r3) == 0) {
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kCornersFrame, 8);
        return;
    }
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r1 + kMotion + 12, ctx.r10);
    ctx.r28 = 0;  // i
    do {
        ctx.r11 = kConstantsHigh + kCornerOrder;
        ctx.r26 = PPC_LOAD_U8(ctx.r11 + ctx.r28);  // lbzx: k
        ctx.r4 = ctx.r26;
        ctx.r3 = ctx.r30;
        guest_frames::CallSlot(ctx, base, 12, 0x820FC440);  // BoxShape::Corner of prev
        ctx.r25 = ctx.r3;  // p
        ctx.r4 = ctx.r26;
        ctx.r3 = ctx.r29;
        guest_frames::CallSlot(ctx, base, 12, 0x820FC454);  // BoxShape::Corner of cur
        ctx.r24 = ctx.r3;  // q

        // The corner's motion; one that moves in y only is not tried.
        ctx.f0 = Lfs(base, ctx.r24 + 0);
        ctx.f13 = Lfs(base, ctx.r25 + 0);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        Stfs(base, ctx.r1 + kMotion + 0, ctx.f0);
        ctx.f12 = Lfs(base, ctx.r24 + 4);
        ctx.f13 = Lfs(base, ctx.r25 + 4);
        ctx.f12 = Fsubs(ctx.f12, ctx.f13);
        Stfs(base, ctx.r1 + kMotion + 4, ctx.f12);
        ctx.f11 = Lfs(base, ctx.r24 + 8);
        ctx.f13 = Lfs(base, ctx.r25 + 8);
        ctx.f11 = Fsubs(ctx.f11, ctx.f13);
        Stfs(base, ctx.r1 + kMotion + 8, ctx.f11);
        ctx.r11 = kConstantsHigh;
        ctx.f10 = Lfs(base, ctx.r11 + kZero);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f10);
        if (ctx.cr6.eq) {
            Fcmpu(ctx.cr6, ctx.f11, ctx.f10);
            if (ctx.cr6.eq) goto next;
        }

        // Towards the wall's back, behind it now, not behind it before.
        DotSplat(ctx, base, ctx.r31 + kNormal, ctx.r1 + kMotion, ctx.r1 + kTowardSplat);
        ctx.f9 = Lfs(base, ctx.r1 + kTowardSplat);
        ctx.f10 = Lfs(base, ctx.r11 + kZero);
        Fcmpu(ctx.cr6, ctx.f9, ctx.f10);
        if (!ctx.cr6.lt) goto next;
        DotSplat(ctx, base, ctx.r31 + kNormal, ctx.r24, ctx.r1 + kNowSplat);
        ctx.f8 = Lfs(base, ctx.r1 + kNowSplat);
        ctx.f7 = Lfs(base, ctx.r31 + kPlaneOffset);
        ctx.f8 = Fsubs(ctx.f8, ctx.f7);
        ctx.f6 = Lfs(base, ctx.r11 + kSkin);
        ctx.f8 = Fsubs(ctx.f8, ctx.f6);  // the distance behind the plane, less the skin
        ctx.f10 = Lfs(base, ctx.r11 + kZero);
        Fcmpu(ctx.cr6, ctx.f8, ctx.f10);
        if (!ctx.cr6.lt) goto next;
        ctx.f5 = Lfs(base, ctx.r11 + kApproach);
        ctx.f5 = Fmadds(ctx.f9, ctx.f5, ctx.f7);  // the limit
        DotSplat(ctx, base, ctx.r31 + kNormal, ctx.r25, ctx.r1 + kThenSplat);
        ctx.f4 = Lfs(base, ctx.r1 + kThenSplat);
        Fcmpu(ctx.cr6, ctx.f5, ctx.f4);
        if (ctx.cr6.gt || ctx.cr6.so) goto next;

        // The corner pushed out along the normal by its depth.
        ctx.f3 = Fneg(ctx.f8);
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
        PPC_STORE_U32(ctx.r1 + kPushed + 12, ctx.r10);
        for (int32_t lane = 0; lane < 12; lane += 4) {
            ctx.f2 = Lfs(base, ctx.r31 + kNormal + lane);
            ctx.f2 = Fmuls(ctx.f2, ctx.f3);
            ctx.f1 = Lfs(base, ctx.r24 + lane);
            ctx.f1 = Fadds(ctx.f1, ctx.f2);
            Stfs(base, ctx.r1 + kPushed + lane, ctx.f1);
        }

        // Between the wall's ends along its direction.
        DotSplat(ctx, base, ctx.r31 + kDirection, ctx.r1 + kPushed, ctx.r1 + kAlongSplat);
        ctx.f0 = Lfs(base, ctx.r1 + kAlongSplat);
        ctx.f13 = Lfs(base, ctx.r31 + kStartAlong);
        ctx.f12 = Lfs(base, ctx.r31 + kEndAlong);
        Fcmpu(ctx.cr6, ctx.f13, ctx.f12);
        if (ctx.cr6.lt) {
            ctx.f11 = ctx.f13;  // lo
            ctx.f10 = ctx.f12;  // hi
        } else {
            ctx.f11 = ctx.f12;
            ctx.f10 = ctx.f13;
        }
        Fcmpu(ctx.cr6, ctx.f11, ctx.f0);
        if (ctx.cr6.gt || ctx.cr6.so) goto next;
        Fcmpu(ctx.cr6, ctx.f0, ctx.f10);
        if (ctx.cr6.gt || ctx.cr6.so) goto next;

        // The staged hit.
        guest_frames::CopyWords(ctx, base, ctx.r31 + kHitPoint, ctx.r1 + kPushed);
        guest_frames::CopyWords(ctx, base, ctx.r31 + kHitNormal, ctx.r31 + kNormal);
        guest_frames::CopyWords(ctx, base, ctx.r31 + kHitVector, ctx.r31 + kHitNormal);
        Stfs(base, ctx.r31 + kHitDepth, ctx.f3);
        Stfs(base, ctx.r31 + kHitDepth2, ctx.f3);
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kTestedCount);
        PPC_STORE_U32(ctx.r31 + kHitWall, ctx.r11);
        ctx.r4 = 0x01000000;  // lis r4,256: a wall hit
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820FC5F8;
        sub_820FC2E0(ctx, base);  // WallQuery::AddHit
        ctx.r27 = 1;

    next:
        ctx.r28 = Low(ctx.r28 + 1);
        ctx.r3 = ctx.r29;
        guest_frames::CallSlot(ctx, base, 11, 0x820FC618);  // BoxShape::CornerCount
    } while (Low(ctx.r28) < Low(ctx.r3));
    ctx.r3 = ctx.r27;
    guest_frames::Close(ctx, base, kCornersFrame, 8);
}

// sub_820FDC18 WallQuery::TestCell(r3 query, r4 mesh record, r5 cell): each
// wall of the cell that the race keeps and the query has not tested yet gets
// its frame in the query, then the corner stage and, when no corner went
// through, the edge stage.
PPC_FUNC_IMPL(__imp__sub_820FDC18) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kTestCellFrame, 10);
    PPC_STORE_U32(ctx.r1 + kCellWord, ctx.r5);
    ctx.r31 = ctx.r3;  // the query
    ctx.r30 = ctx.r5;  // the cell
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 4);  // the mesh file
    ctx.r10 = SignWord(S32(ctx.r30) >> 16);  // srawi: the section
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + 4);       // the section table
    ctx.r8 = Rlwinm(ctx.r10, 2, 0, 29);
    ctx.r29 = PPC_LOAD_U32(ctx.r9 + ctx.r8);  // lwzx: the section record
    ctx.r7 = SignHalf(ctx.r30);               // extsh: the slice
    ctx.r8 = ctx.r7 * 28;                     // mulli
    ctx.r6 = PPC_LOAD_U32(ctx.r29 + 72);
    ctx.r6 = ctx.r6 + ctx.r29;
    ctx.r28 = Low(ctx.r6 + ctx.r8);  // the slice record
    ctx.r6 = PPC_LOAD_U32(ctx.r29 + 64);
    ctx.r27 = Low(ctx.r6 + ctx.r29);  // the vertices
    ctx.r26 = PPC_LOAD_U16(ctx.r28 + 4);  // wall_total
    if (Low(ctx.r26) == 0) {
        guest_frames::Close(ctx, base, kTestCellFrame, 10);
        return;
    }
    ctx.r5 = PPC_LOAD_U16(ctx.r28 + 6);  // wall_first
    ctx.r5 = Rlwinm(ctx.r5, 3, 0, 28);
    ctx.r6 = PPC_LOAD_U32(ctx.r29 + 80);
    ctx.r6 = ctx.r6 + ctx.r29;
    ctx.r25 = Low(ctx.r6 + ctx.r5);  // the cell's first wall
    PPC_STORE_U16(ctx.r1 + kKey, ctx.r10);
    ctx.r24 = 0;
    do {
        // j: the tested walls compared, at most the list's 128.
        ctx.r23 = PPC_LOAD_U32(ctx.r31 + kTestedCount);
        if (Low(ctx.r23) > 128) ctx.r23 = 128;
        ctx.r10 = PPC_LOAD_U16(ctx.r25 + 0);
        ctx.r9 = PPC_LOAD_U16(ctx.r25 + 2);
        PPC_STORE_U16(ctx.r1 + kKeyVertex0, ctx.r10);
        PPC_STORE_U16(ctx.r1 + kKeyVertex1, ctx.r9);

        // A wall of a kind other than 0 is put to the race's settings first.
        ctx.r8 = PPC_LOAD_U16(ctx.r25 + 4);
        if (Low(ctx.r8) != 0) {
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + kShape);
            ctx.r22 = PPC_LOAD_U32(ctx.r11 + 0);  // the shape's own box record
            ctx.r3 = ctx.r22;
            ctx.lr = 0x820FDCD4;
            sub_820B99C0(ctx, base);  // Object::Half114
            PPC_STORE_U16(ctx.r1 + kH, ctx.r3);
            ctx.r3 = ctx.r22;
            ctx.lr = 0x820FDCE4;
            sub_820B99B0(ctx, base);  // Object::Half112
            PPC_STORE_U16(ctx.r1 + kM, ctx.r3);
            ctx.r5 = ctx.r1 + kH;
            ctx.r4 = ctx.r1 + kM;
            ctx.r3 = ctx.r25 + 4;
            ctx.lr = 0x820FDCFC;
            sub_820FD6D8(ctx, base);  // WallQuery::IgnoresWall
            if (Low(ctx.r3) == 1) goto next;
        }

        // Tested already in this query?
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kTestedCount);
        if (Low(ctx.r11) != 0) {
            ctx.r9 = ctx.r31 + kTested;
            for (ctx.r10 = 0; Low(ctx.r10) < Low(ctx.r23); ctx.r10 = Low(ctx.r10 + 1), ctx.r9 = ctx.r9 + 6) {
                ctx.r8 = PPC_LOAD_U16(ctx.r9 + 0);
                ctx.r7 = PPC_LOAD_U16(ctx.r1 + kKey);
                if (Low(ctx.r8) != Low(ctx.r7)) continue;
                ctx.r8 = PPC_LOAD_U16(ctx.r9 + 2);
                ctx.r7 = PPC_LOAD_U16(ctx.r1 + kKeyVertex0);
                if (Low(ctx.r8) != Low(ctx.r7)) continue;
                ctx.r8 = PPC_LOAD_U16(ctx.r9 + 4);
                ctx.r7 = PPC_LOAD_U16(ctx.r1 + kKeyVertex1);
                if (Low(ctx.r8) == Low(ctx.r7)) goto next;
            }
        }
        if (Low(ctx.r11) < 128) {
            ctx.r10 = ctx.r11 * 6;
            ctx.r10 = ctx.r10 + ctx.r31;
            ctx.r9 = PPC_LOAD_U16(ctx.r1 + kKey);
            ctx.r8 = PPC_LOAD_U16(ctx.r1 + kKeyVertex0);
            ctx.r7 = PPC_LOAD_U16(ctx.r1 + kKeyVertex1);
            PPC_STORE_U16(ctx.r10 + kTested + 0, ctx.r9);
            PPC_STORE_U16(ctx.r10 + kTested + 2, ctx.r8);
            PPC_STORE_U16(ctx.r10 + kTested + 4, ctx.r7);
            ctx.r11 = Low(ctx.r11 + 1);
            PPC_STORE_U32(ctx.r31 + kTestedCount, ctx.r11);
        }

        // The wall's two ends, its direction and length.
        ctx.r10 = PPC_LOAD_U16(ctx.r1 + kKeyVertex0);
        ctx.r10 = ctx.r10 * 12;
        ctx.r10 = ctx.r10 + ctx.r27;
        ctx.r9 = PPC_LOAD_U16(ctx.r1 + kKeyVertex1);
        ctx.r9 = ctx.r9 * 12;
        ctx.r9 = ctx.r9 + ctx.r27;
        for (int32_t lane = 0; lane < 12; lane += 4) {
            ctx.r8 = PPC_LOAD_U32(ctx.r10 + lane);
            PPC_STORE_U32(ctx.r31 + kWallA + lane, ctx.r8);
        }
        for (int32_t lane = 0; lane < 12; lane += 4) {
            ctx.r8 = PPC_LOAD_U32(ctx.r9 + lane);
            PPC_STORE_U32(ctx.r31 + kWallB + lane, ctx.r8);
        }
        ctx.r5 = ctx.r31 + kWallB;
        ctx.r4 = ctx.r31 + kWallA;
        ctx.r3 = ctx.r31 + kDirection;
        ctx.lr = 0x820FDE0C;
        sub_82294200(ctx, base);  // Vec3::Direction
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kZero);
        Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
        if (ctx.cr6.eq) goto next;  // the two ends coincide

        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
        PPC_STORE_U32(ctx.r31 + kDirection + 12, ctx.r10);
        ctx.f13 = Lfs(base, ctx.r11 + kDirectionFactor);
        for (int32_t lane = 0; lane < 12; lane += 4) {
            ctx.f12 = Lfs(base, ctx.r31 + kDirection + lane);
            ctx.f12 = Fmuls(ctx.f12, ctx.f13);
            Stfs(base, ctx.r31 + kScaledDirection + lane, ctx.f12);
        }

        // The normal, direction x up, each lane a negated difference:
        // d.zxy * U.yzx - d.yzx * U.zxy, its sign bits flipped.
        PPC_LOAD_V128(ctx.v[0], ctx.r31 + kDirection);
        ctx.r10 = kUpVectorHigh;
        ctx.r10 = ctx.r10 + kUpVector;
        PPC_LOAD_V128(ctx.v[13], ctx.r10);
        EnterVector(ctx);
        Vpermwi(ctx.v[11], ctx.v[0], 0x87);   // d.zxyw
        Vpermwi(ctx.v[10], ctx.v[13], 0x63);  // U.yzxw
        Vpermwi(ctx.v[9], ctx.v[0], 0x63);    // d.yzxw
        Vpermwi(ctx.v[8], ctx.v[13], 0x87);   // U.zxyw
        Vmulfp(ctx.v[11], ctx.v[11], ctx.v[10]);
        Vmulfp(ctx.v[9], ctx.v[9], ctx.v[8]);
        Vsubfp(ctx.v[12], ctx.v[11], ctx.v[9]);
        Vspltisw(ctx.v[7], -1);
        Vslw(ctx.v[7], ctx.v[7], ctx.v[7]);  // 0x80000000 in every lane
        Vxor(ctx.v[12], ctx.v[12], ctx.v[7]);
        EnterScalar(ctx);
        for (int k = 0; k < 3; ++k) PPC_STORE_U32(ctx.r31 + kNormal + 4 * k, VWord(ctx.v[12], k));
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
        PPC_STORE_U32(ctx.r31 + kNormal + 12, ctx.r10);

        // Where the wall's ends and plane lie.
        DotSplat(ctx, base, ctx.r31 + kDirection, ctx.r31 + kWallA, ctx.r1 + kStartSplat);
        ctx.f0 = Lfs(base, ctx.r1 + kStartSplat);
        Stfs(base, ctx.r31 + kStartAlong, ctx.f0);
        DotSplat(ctx, base, ctx.r31 + kDirection, ctx.r31 + kWallB, ctx.r1 + kEndSplat);
        ctx.f0 = Lfs(base, ctx.r1 + kEndSplat);
        Stfs(base, ctx.r31 + kEndAlong, ctx.f0);
        DotSplat(ctx, base, ctx.r31 + kNormal, ctx.r31 + kWallB, ctx.r1 + kPlaneSplat);
        ctx.f0 = Lfs(base, ctx.r1 + kPlaneSplat);
        Stfs(base, ctx.r31 + kPlaneOffset, ctx.f0);

        ctx.r3 = ctx.r31;
        ctx.lr = 0x820FDEF0;
        sub_820FC3C8(ctx, base);  // WallQuery::CornersThroughWall
        if (Low(ctx.r3) == 0) {
            ctx.r3 = ctx.r31;
            ctx.lr = 0x820FDF00;
            sub_820FC900(ctx, base);  // WallQuery::EdgesAcrossWall
        }

    next:
        ctx.r24 = Low(ctx.r24 + 1);
        ctx.r25 = Low(ctx.r25 + 8);
    } while (Low(ctx.r24) < Low(ctx.r26));
    guest_frames::Close(ctx, base, kTestCellFrame, 10);
}

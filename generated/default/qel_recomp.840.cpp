// Translated functions: points of the trackside shots on the route spline.
// Place gathers four route points around a position (the one before it, the
// position's own and the two after it, across the sections' links), weights
// them by the spline basis built once at 0x826C2D30 for the fraction s, and
// builds a frame there: the tangent along the route, the route's across
// vector, and their cross product, turned over when it points down.
// RoutePoint clamps a position onto the route, places it, and adds an offset
// turned by that frame.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "fixed_view_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_camera_steps.h"
#include "records/race_cameras.h"
#include "records/trackside_cameras.h"
#include "skeleton_steps.h"

namespace tc = trackside_cameras;
namespace fn = trackside_cameras::fn;
namespace statics = trackside_cameras::statics;
namespace k = race_cameras::k;

using namespace ppc_ops;
using fixed_view_steps::LoadK;
using fixed_view_steps::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The basis's title words besides the one, the zero and the half.
constexpr uint32_t kMinusOne = 0x82001BE0u;
constexpr uint32_t kThree = 0x820021E4u;
constexpr uint32_t kTwo = 0x820021E8u;
constexpr uint32_t kFour = 0x820021F8u;
constexpr uint32_t kMinusFive = 0x82002824u;
constexpr uint32_t kMinusThree = 0x82002828u;
// The basis's sixteen elements, row by row.
constexpr uint32_t kBasis[16] = {kMinusOne, kThree,     kMinusThree, k::kOne,   kTwo,     kMinusFive, kFour,
                                 kMinusOne, kMinusOne, k::kZero,    k::kOne,   k::kZero, k::kZero,   kTwo,
                                 k::kZero,  k::kZero};

// The route file and its section records.
constexpr uint32_t kSectionTable = 12;   // the route file's table of section pointers
constexpr uint32_t kPointCount = 0;      // s16 N
constexpr uint32_t kSuccessors = 28;     // three {s16 section, s16 point}, -1 none
constexpr uint32_t kPredecessors = 40;
constexpr uint32_t kPoints = 124;        // N 84-byte points, then two arrays of N 12-byte vectors
constexpr uint32_t kPointSize = 84;
constexpr uint32_t kVectorSize = 12;
constexpr int32_t kNone = -1;

// RoutePoint's frame: r31 the out vector, r30 the offset; f31 the fraction.
// The local matrix at +96, the clamped position at +160, the turned offset
// at +176.
constexpr uint32_t kRoutePointFrame = 224;
constexpr uint32_t kLocalMatrix = 96;
constexpr uint32_t kClamped = 160;
constexpr uint32_t kTurned = 176;
static_assert(kTurned + 16 <= kRoutePointFrame - 8 - 8 * 3);

// Place's frame: r31 the out position, r30 the out matrix; f31 s. The basis
// build's nine stack arguments at +84 ... +148; the four route positions
// {s16 section, s16 point} at +160, the power row at +176, the weights at
// +192, the points' matrix at +208, the spline point at +272, T, N and W at
// +288, +304 and +320.
constexpr uint32_t kPlaceFrame = 368;
constexpr uint32_t kArguments = 84;
constexpr uint32_t kPositions = 160;
constexpr uint32_t kPowers = 176;
constexpr uint32_t kWeights = 192;
constexpr uint32_t kPointRows = 208;
constexpr uint32_t kSpline = 272;
constexpr uint32_t kTangent = 288;
constexpr uint32_t kNormal = 304;
constexpr uint32_t kAcross = 320;
static_assert(kArguments + 8 * 8 + 4 <= kPositions);
static_assert(kAcross + 16 <= kPlaceFrame - 8 - 8 * 3 && kPlaceFrame % 16 == 0);

// Return addresses.
constexpr uint32_t kRoutePointAfterClamp = fn::kRoutePoint + 0x40;
constexpr uint32_t kRoutePointAfterPlace = fn::kRoutePoint + 0x54;
constexpr uint32_t kRoutePointAfterTurn = fn::kRoutePoint + 0x64;
constexpr uint32_t kPlaceAfterBasis = fn::kPlace + 0x3A8;
constexpr uint32_t kPlaceAfterWeights = fn::kPlace + 0x3F0;
constexpr uint32_t kPlaceAfterPoint = fn::kPlace + 0x460;
constexpr uint32_t kPlaceAfterRows = fn::kPlace + 0x6E0;
static_assert(kRoutePointAfterTurn < fn::kVec3Fixup && kPlaceAfterRows < fn::kRoutePoint);

// r10 := the record of section `section`: the route file at 0x826C5B10, its
// +12 table, the section's word.
void SectionRecord(PPCContext& ctx, uint8_t* base, uint64_t section) {
    ctx.r11 = Lis(tc::global::kRoute);
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(tc::global::kRoute)));  // lwz r11,23312(r11)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + kSectionTable);           // lwz r11,12(r11)
    ctx.r10 = Low32(section) << 2;                                    // rlwinm r10,section,2,0,29
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11 + ctx.r10));                 // lwzx r10,r11,r10
}

// The position after the one at r1 + kPositions + 4 from into the slot at
// 4 to: the next point of the section while there is one, else the first of
// the three successor links that is not -1, at the point beside it.
// qel-fix: with no successor (a dead end) the title leaves the slot at
// (-1, -1), and the placement reads section -1 of the table; the walk stays
// on the last point, which the spline then repeats.
void Next(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to) {
    const uint32_t at = Low32(ctx.r1) + kPositions;
    ctx.r9 = SignHalf(PPC_LOAD_U16(at + 4 * from + 0));  // lha r9: section
    ctx.r8 = SignHalf(PPC_LOAD_U16(at + 4 * from + 2));  // lha r8: point
    SectionRecord(ctx, base, ctx.r9);
    ctx.r7 = SignHalf(PPC_LOAD_U16(Low32(ctx.r10) + kPointCount));  // lha r7,0(r10)
    ctx.r8 = SignWord(ctx.r8 + 1);                                  // addi r8,r8,1
    if (S32(ctx.r8) < S32(ctx.r7)) {                                // cmpw r8,r7; bge
        PPC_STORE_U16(at + 4 * to + 0, static_cast<uint16_t>(ctx.r9));
        PPC_STORE_U16(at + 4 * to + 2, static_cast<uint16_t>(ctx.r8));
        return;
    }
    for (uint32_t link = 0; link < 3; ++link) {
        ctx.r6 = SignHalf(PPC_LOAD_U16(Low32(ctx.r10) + kSuccessors + 4 * link));  // lha r6,28+4l(r10)
        if (S32(ctx.r6) == kNone) continue;                                        // cmpwi r6,-1; beq
        ctx.r5 = SignHalf(PPC_LOAD_U16(Low32(ctx.r10) + kSuccessors + 4 * link + 2));
        PPC_STORE_U16(at + 4 * to + 0, static_cast<uint16_t>(ctx.r6));
        PPC_STORE_U16(at + 4 * to + 2, static_cast<uint16_t>(ctx.r5));
        return;
    }
    ctx.r11 = PPC_LOAD_U32(at + 4 * from);  // lwz r11: the same position again
    PPC_STORE_U32(at + 4 * to, Low32(ctx.r11));
}

// The three floats of `which` (0 the position, 1 the first vector, 2 the
// second) of the route point in slot `slot` into f-values: the section's
// record, then its point record or its vector in the arrays after the N
// points.
uint32_t PointAddress(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t which) {
    const uint32_t at = Low32(ctx.r1) + kPositions + 4 * slot;
    ctx.r9 = SignHalf(PPC_LOAD_U16(at + 0));
    ctx.r8 = SignHalf(PPC_LOAD_U16(at + 2));
    SectionRecord(ctx, base, ctx.r9);
    if (which == 0) return Low32(ctx.r10 + kPoints + ctx.r8 * kPointSize);  // mulli r8,r8,84; add; addi 124
    ctx.r7 = SignHalf(PPC_LOAD_U16(Low32(ctx.r10) + kPointCount));           // lha r7,0(r10)
    ctx.r7 = Low32(ctx.r7 * (which == 1 ? kPointSize : kPointSize + kVectorSize));  // mulli r7,r7,84 / 96
    return Low32(ctx.r10 + kPoints + ctx.r7 + ctx.r8 * kVectorSize);
}

// v at `out` := (a - b) x (K30 - s) + (c - d) x s in x, y and z, the four
// vectors' addresses given, then normalised; its w the one word.
void Blended(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    ctx.f13 = Fsubs(LoadK(ctx, base, k::kOne), ctx.f31);  // fsubs f13,f0,f31
    for (uint32_t x = 0; x < 12; x += 4) {
        ctx.f12 = Fsubs(Lfs(base, a + x), Lfs(base, b + x));  // fsubs f12
        ctx.f11 = Fsubs(Lfs(base, c + x), Lfs(base, d + x));  // fsubs f11
        ctx.f12 = Fmuls(ctx.f12, ctx.f13);                    // fmuls f12,f12,f13
        ctx.f11 = Fmuls(ctx.f11, ctx.f31);                    // fmuls f11,f11,f31
        Stfs(base, out + x, Fadds(ctx.f12, ctx.f11));          // fadds; stfs
    }
    PPC_STORE_U32(out + 12, LoadWord(ctx, base, k::kOne));
    double x = Lfs(base, out + 0), y = Lfs(base, out + 4), z = Lfs(base, out + 8);
    skeleton_steps::Normalise(skeleton_steps::Dot3(base, out, out), x, y, z);
    Stfs(base, out + 0, x);
    Stfs(base, out + 4, y);
    Stfs(base, out + 8, z);
}

}  // namespace

// sub_820ABDA8 TracksideCamera::RoutePoint(r3 out vec4, r4 route position,
// r6 offset vec4, f1 fraction): a local matrix whose rows' w are the one
// word; TrackRoute::ClampPosition of the position; Place(out, the local
// matrix, the clamped position, the fraction); the offset transformed by
// the local matrix and its x, y and z added to out's.
PPC_FUNC_IMPL(__imp__sub_820ABDA8) {
    guest_frames::Open(ctx, base, kRoutePointFrame, 2, 1);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r6);  // mr r30,r6
    ctx.f31 = ctx.f1;         // fmr f31,f1
    ctx.r11 = LoadWord(ctx, base, k::kOne);
    for (uint32_t row = 0; row < 4; ++row)
        PPC_STORE_U32(Low32(ctx.r1) + kLocalMatrix + 16 * row + 12, Low32(ctx.r11));  // stw r11,108+16row(r1)
    ctx.r3 = Low32(ctx.r1) + kClamped;  // addi r3,r1,160 (r4 the position)
    Call(ctx, base, &sub_820F8420, kRoutePointAfterClamp);  // TrackRoute::ClampPosition
    ctx.r5 = PPC_LOAD_U32(Low32(ctx.r1) + kClamped);        // lwz r5,160(r1)
    ctx.r4 = Low32(ctx.r1) + kLocalMatrix;                  // addi r4,r1,96
    ctx.r3 = ctx.r31;
    ctx.f1 = ctx.f31;
    Call(ctx, base, &sub_820AB6A0, kRoutePointAfterPlace);  // TracksideCamera::Place
    race_camera_steps::TransformStep(ctx, base, Low32(ctx.r1) + kTurned, Low32(ctx.r1) + kLocalMatrix,
                                     Low32(ctx.r30), kRoutePointAfterTurn);
    EnterScalar(ctx);
    for (uint32_t c = 0; c < 12; c += 4) {
        ctx.f0 = Lfs(base, Low32(ctx.r31) + c);
        ctx.f13 = Lfs(base, Low32(ctx.r1) + kTurned + c);
        Stfs(base, Low32(ctx.r31) + c, Fadds(ctx.f0, ctx.f13));  // fadds f0,f0,f13; stfs f0,c(r31)
    }
    guest_frames::Close(ctx, base, kRoutePointFrame, 2, 1);
}

// sub_820AB6A0 TracksideCamera::Place(r3 out position, r4 out matrix, r5
// route position, f1 s). The four positions P0 .. P3 start at (-1, -1): P0
// is the point before the position (across the first predecessor link that
// is not -1 when the position is a section's first point), each next one
// follows the one before (Next). The basis is built once under bit 0 of the
// guard word. The power row (s^3, s^2, s, K30) through the basis gives four
// weights, the weights through the matrix of the points' positions the
// spline point, and out.xyz = K(1BE4) x that. The frame: T from the
// positions, W from the vectors of P1 and P2, both normalised; N = W x T;
// when N.y is below the zero word W and N turned over; SetRows(out, T, N, W).
// qel-fix: at a section's first point with no predecessor the title leaves
// P0 at point -1 of the section and reads it from the section's header; P0
// is the position's own point, which the spline then repeats.
PPC_FUNC_IMPL(__imp__sub_820AB6A0) {
    guest_frames::Open(ctx, base, kPlaceFrame, 2, 1);
    EnterScalar(ctx);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.f31 = ctx.f1;         // fmr f31,f1
    const uint32_t at = Low32(ctx.r1) + kPositions;
    ctx.r11 = 0xFFFFFFFFu;  // li r11,-1
    for (uint32_t slot = 0; slot < 4; ++slot) PPC_STORE_U32(at + 4 * slot, Low32(ctx.r11));

    // P0, then P1 .. P3.
    ctx.r9 = SignWord(S32(ctx.r5) >> 16);  // srawi r9,r5,16: the section
    ctx.r8 = SignHalf(ctx.r5);             // extsh r8,r5: the point
    ctx.r7 = SignWord(ctx.r8 - 1);         // addi r7,r8,-1
    bool repeated = false;
    if (S32(ctx.r7) >= 0) {
        PPC_STORE_U16(at + 0, static_cast<uint16_t>(ctx.r9));
        PPC_STORE_U16(at + 2, static_cast<uint16_t>(ctx.r7));
    } else {
        ctx.r4 = ctx.r9;  // mr r4,r9 (the out matrix is in r30)
        SectionRecord(ctx, base, ctx.r9);
        repeated = true;
        for (uint32_t link = 0; link < 3; ++link) {
            ctx.r6 = SignHalf(PPC_LOAD_U16(Low32(ctx.r10) + kPredecessors + 4 * link));  // lha r6,40+4l(r10)
            if (S32(ctx.r6) == kNone) continue;
            ctx.r5 = SignHalf(PPC_LOAD_U16(Low32(ctx.r10) + kPredecessors + 4 * link + 2));
            PPC_STORE_U16(at + 0, static_cast<uint16_t>(ctx.r6));
            PPC_STORE_U16(at + 2, static_cast<uint16_t>(ctx.r5));
            repeated = false;
            break;
        }
        if (repeated) {  // no predecessor: P0 and P1 the position's own point
            PPC_STORE_U16(at + 0, static_cast<uint16_t>(ctx.r4));
            PPC_STORE_U16(at + 2, static_cast<uint16_t>(ctx.r8));
            ctx.r11 = PPC_LOAD_U32(at + 0);
            PPC_STORE_U32(at + 4, Low32(ctx.r11));
        }
    }
    if (!repeated) Next(ctx, base, 0, 1);
    Next(ctx, base, 1, 2);
    Next(ctx, base, 2, 3);

    // The basis, once.
    ctx.r11 = Lis(statics::kSplineBasisGuard);
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(statics::kSplineBasisGuard)));  // lwz r10,guard(r11)
    if ((Low32(ctx.r10) & statics::kGuardBit) == 0) {                       // andi. r9,r10,1; bne
        ctx.r10 = Low32(ctx.r10) | statics::kGuardBit;                      // ori r10,r10,1
        PPC_STORE_U32(Join(ctx.r11, Low(statics::kSplineBasisGuard)), Low32(ctx.r10));
        for (uint32_t e = 0; e < 16; ++e) {
            const uint64_t pointer = Join(Lis(kBasis[e]), Low(kBasis[e]));  // lis; addi
            if (e < 7)
                ctx.gpr(4 + e) = pointer;
            else
                PPC_STORE_U32(Low32(ctx.r1) + kArguments + 8 * (e - 7), Low32(pointer));  // stw rX,84+8(e-7)(r1)
        }
        ctx.r3 = Join(Lis(statics::kSplineBasis), Low(statics::kSplineBasis));
        Call(ctx, base, &sub_82090000, kPlaceAfterBasis);  // Matrix::FromRows
        EnterScalar(ctx);
    }

    // The spline point.
    ctx.f13 = Fmuls(ctx.f31, ctx.f31);  // fmuls f13,f31,f31: s^2
    ctx.f12 = Fmuls(ctx.f13, ctx.f31);  // fmuls f12,f13,f31: s^3
    Stfs(base, Low32(ctx.r1) + kPowers + 0, ctx.f12);
    Stfs(base, Low32(ctx.r1) + kPowers + 4, ctx.f13);
    Stfs(base, Low32(ctx.r1) + kPowers + 8, ctx.f31);
    PPC_STORE_U32(Low32(ctx.r1) + kPowers + 12, LoadWord(ctx, base, k::kOne));
    race_camera_steps::TransformStep(ctx, base, Low32(ctx.r1) + kWeights, Join(Lis(statics::kSplineBasis), Low(statics::kSplineBasis)),
                                     Low32(ctx.r1) + kPowers, kPlaceAfterWeights);
    for (uint32_t slot = 0; slot < 4; ++slot) {
        const uint32_t point = PointAddress(ctx, base, slot, 0);
        const uint32_t row = Low32(ctx.r1) + kPointRows + 16 * slot;
        for (uint32_t c = 0; c < 12; c += 4) {
            ctx.r7 = PPC_LOAD_U32(point + c);  // lwz r7,c(r10)
            PPC_STORE_U32(row + c, Low32(ctx.r7));
        }
        PPC_STORE_U32(row + 12, LoadWord(ctx, base, k::kOne));
    }
    race_camera_steps::TransformStep(ctx, base, Low32(ctx.r1) + kSpline, Low32(ctx.r1) + kPointRows,
                                     Low32(ctx.r1) + kWeights, kPlaceAfterPoint);
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, k::kHalf);
    for (uint32_t c = 0; c < 12; c += 4)
        Stfs(base, Low32(ctx.r31) + c, Fmuls(ctx.f0, Lfs(base, Low32(ctx.r1) + kSpline + c)));  // fmuls; stfs

    // The frame.
    Blended(ctx, base, Low32(ctx.r1) + kTangent, PointAddress(ctx, base, 2, 0), PointAddress(ctx, base, 0, 0),
            PointAddress(ctx, base, 3, 0), PointAddress(ctx, base, 1, 0));
    Blended(ctx, base, Low32(ctx.r1) + kAcross, PointAddress(ctx, base, 1, 1), PointAddress(ctx, base, 1, 2),
            PointAddress(ctx, base, 2, 1), PointAddress(ctx, base, 2, 2));
    const uint32_t t = Low32(ctx.r1) + kTangent, w = Low32(ctx.r1) + kAcross, n = Low32(ctx.r1) + kNormal;
    auto cross = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // W.a T.b - W.c T.d
        ctx.f12 = Fmuls(Lfs(base, w + a), Lfs(base, t + b));
        ctx.f11 = Fmuls(Lfs(base, w + c), Lfs(base, t + d));
        return Fsubs(ctx.f12, ctx.f11);
    };
    Stfs(base, n + 0, cross(4, 8, 8, 4));
    Stfs(base, n + 4, cross(8, 0, 0, 8));
    Stfs(base, n + 8, cross(0, 4, 4, 0));
    PPC_STORE_U32(n + 12, LoadWord(ctx, base, k::kOne));
    ctx.f0 = LoadK(ctx, base, k::kZero);
    Fcmpu(ctx.cr6, Lfs(base, n + 4), ctx.f0);  // fcmpu cr6,N.y,f0
    if (ctx.cr6.lt) {                          // bge cr6
        ctx.f0 = LoadK(ctx, base, kMinusOne);
        for (uint32_t c = 0; c < 12; c += 4) {
            Stfs(base, w + c, Fmuls(Lfs(base, w + c), ctx.f0));
            Stfs(base, n + c, Fmuls(Lfs(base, n + c), ctx.f0));
        }
    }
    ctx.r3 = ctx.r30;
    ctx.r4 = t;
    ctx.r5 = n;
    ctx.r6 = w;
    Call(ctx, base, &sub_820AB5F0, kPlaceAfterRows);  // Matrix::SetRows
    guest_frames::Close(ctx, base, kPlaceFrame, 2, 1);
}

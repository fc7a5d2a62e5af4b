// Translated functions: joining a new corner to the one before it
// (AiPath::JoinCornerPair, its gap word in its frame) and the four join
// steps AiPath::JoinCorners, JoinCornersShort, JoinCornersByExit and
// JoinCornersByEntry. Host functions of the translated AI code
// (ai_corners_guest.h). The steps are leaves on r3 path (unread), r4 the new
// corner N, r5 the previous corner P, r6 the gap word's address; each keeps
// its temporaries in registers (a signed word goes to a float register by
// fcfid of its 64-bit image, then frsp) and clears the flush bits on entry,
// as the natives run.
#include <bit>

#include "qel_pch.h"

#include "ai_corners_guest.h"
#include "ai_drivers/corners.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

namespace cf = ai_drivers::corner_frames;
namespace cr = ai_drivers::corner_returns;

constexpr uint64_t kRouteHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRoute = 23312;
constexpr int32_t kRouteStep = 8;
constexpr int32_t kHalf = 7140;        // 0x82001BE4
constexpr int32_t kJoinLimit = 10764;  // 0x82002A0C

constexpr int32_t kProfile = 0, kPoints = 4, kStart = 10, kNext = 14, kTurnSign = 16, kEntrySlope = 28,
                  kExitSlope = 32, kEntryJoined = 36, kExitJoined = 37;
constexpr int32_t kPointCount = 0, kEntryWeight = 12, kExitWeight = 28, kEntryPoint = 50, kApex = 52, kExit = 54;
constexpr int32_t kPointOffset = 4;


// The point of the array at `points` whose index is in `index`: its ideal
// offset (rlwinm rX,index,3,0,28; lfs f,4(rX + points)).
double PointOffset(uint8_t* base, uint64_t points, uint64_t index) {
    return Lfs(base, points + Rlwinm(index, 3, 0, 28) + kPointOffset);
}

// P's nextPoint = min(nextPoint, Pp's apex): r11 Pp, r5 P; r8 and r9 used.
void LowerPreviousNext(PPCContext& ctx, uint8_t* base) {
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + kApex));
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r5 + kNext));
    if (S32(ctx.r8) > S32(ctx.r9)) ctx.r8 = ctx.r9;
    PPC_STORE_U16(ctx.r5 + kNext, ctx.r8);
}

// The same-turn joins' e (r7), m (r12) and u (r0) from r11 Pp, r10 Np and the
// overlap word at r6 (r8); r9 = L.
void OverlapPoints(PPCContext& ctx, uint8_t* base) {
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + kPointCount));
    ctx.r8 = SignWord(PPC_LOAD_U32(ctx.r6));
    ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r10 + kEntryPoint));
    ctx.r0 = ctx.r9 - 1;
    ctx.r12 = ctx.r8;
    if (S32(ctx.r7) < S32(ctx.r8)) {
        ctx.r12 = ctx.r7;
        ctx.r9 = ctx.r8 - ctx.r7;
        ctx.r0 = ctx.r0 - ctx.r9;
    }
}

}  // namespace

namespace ai_guest {

// AiPath::JoinCorners: overlapping corners turning opposite ways. r7 h, r8 g,
// r9 L; f0 X, f11 Q, f9 R then A, f13 Pp's exit weight, f12 Np's entry weight.
void AiPath_JoinCorners(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r5 + kProfile);
    ctx.r10 = PPC_LOAD_U32(ctx.r4 + kProfile);
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + kPointCount));
    ctx.r8 = SignWord(PPC_LOAD_U32(ctx.r6));
    ctx.r12 = SignHalf(PPC_LOAD_U16(ctx.r11 + kExit));
    ctx.r7 = 0;
    ctx.r12 = ctx.r12 - ctx.r9;
    if (S32(ctx.r8) < S32(ctx.r12)) {
        ctx.r7 = ctx.r12 - ctx.r8;
        ctx.r8 = ctx.r12;
        PPC_STORE_U32(ctx.r6, ctx.r8);
    }
    ctx.r12 = PPC_LOAD_U32(ctx.r4 + kPoints);
    ctx.f0 = PointOffset(base, ctx.r12, ctx.r7);
    ctx.r0 = ctx.r8 + ctx.r9;
    ctx.r12 = PPC_LOAD_U32(ctx.r5 + kPoints);
    ctx.r0 = ctx.r0 - 1;
    ctx.f13 = PointOffset(base, ctx.r12, ctx.r0);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r11 + kExitWeight);
    ctx.f12 = Lfs(base, ctx.r10 + kEntryWeight);
    ctx.r12 = kConstantsHigh;
    ctx.f11 = Fadds(ctx.f13, ctx.f12);
    ctx.f10 = Lfs(base, ctx.r12 + kOne);
    ctx.f11 = Fdivs(ctx.f10, ctx.f11);
    ctx.r0 = SignHalf(PPC_LOAD_U16(ctx.r10 + kEntryPoint));
    ctx.f9 = WordToSingle(ctx.r0);
    ctx.r0 = SignHalf(PPC_LOAD_U16(ctx.r11 + kApex));
    ctx.r0 = ctx.r8 + ctx.r9 - ctx.r0;
    ctx.f8 = WordToSingle(ctx.r0);
    ctx.f9 = Fadds(ctx.f9, ctx.f8);
    ctx.f8 = Lfs(base, ctx.r12 + kHalf);
    ctx.f9 = Fmuls(ctx.f9, ctx.f8);
    ctx.f9 = Fdivs(ctx.f10, ctx.f9);
    ctx.f8 = Fmuls(ctx.f13, ctx.f11);
    ctx.f7 = Fmuls(ctx.f11, ctx.f12);
    ctx.f6 = Fneg(ctx.f0);
    ctx.f8 = Fmuls(ctx.f8, ctx.f9);
    ctx.f7 = Fmuls(ctx.f6, ctx.f7);
    ctx.f8 = Fmuls(ctx.f0, ctx.f8);
    ctx.f7 = Fmuls(ctx.f9, ctx.f7);
    Stfs(base, ctx.r5 + kExitSlope, ctx.f8);
    Stfs(base, ctx.r4 + kEntrySlope, ctx.f7);
    ctx.r0 = 1;
    PPC_STORE_U8(ctx.r5 + kExitJoined, ctx.r0);
    PPC_STORE_U8(ctx.r4 + kEntryJoined, ctx.r0);
    LowerPreviousNext(ctx, base);
    PPC_STORE_U16(ctx.r4 + kNext, ctx.r7);
}

// AiPath::JoinCornersShort: g >= 0 entries between the corners. f0 F, f11 W.
void AiPath_JoinCornersShort(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r5 + kProfile);
    ctx.r10 = PPC_LOAD_U32(ctx.r4 + kProfile);
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + kPointCount));
    ctx.r8 = SignWord(PPC_LOAD_U32(ctx.r6));
    ctx.r12 = PPC_LOAD_U32(ctx.r4 + kPoints);
    ctx.f0 = Lfs(base, ctx.r12 + kPointOffset);
    ctx.r12 = PPC_LOAD_U32(ctx.r5 + kPoints);
    ctx.r0 = ctx.r9 - 1;
    ctx.f13 = PointOffset(base, ctx.r12, ctx.r0);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r10 + kEntryWeight);
    ctx.f13 = Lfs(base, ctx.r11 + kExitWeight);
    ctx.r12 = kConstantsHigh;
    ctx.f11 = Fadds(ctx.f12, ctx.f13);
    ctx.f10 = Lfs(base, ctx.r12 + kOne);
    ctx.f11 = Fdivs(ctx.f10, ctx.f11);
    ctx.r0 = SignHalf(PPC_LOAD_U16(ctx.r11 + kApex));
    ctx.r0 = ctx.r8 + ctx.r9 - ctx.r0;
    ctx.f9 = WordToSingle(ctx.r0);
    ctx.r0 = SignHalf(PPC_LOAD_U16(ctx.r10 + kEntryPoint));
    ctx.r0 = ctx.r0 + ctx.r8;
    ctx.f8 = WordToSingle(ctx.r0);
    ctx.f7 = Fmuls(ctx.f13, ctx.f11);
    ctx.f6 = Fmuls(ctx.f11, ctx.f12);
    ctx.f5 = Fneg(ctx.f0);
    ctx.f7 = Fmuls(ctx.f0, ctx.f7);
    ctx.f6 = Fmuls(ctx.f5, ctx.f6);
    ctx.f7 = Fdivs(ctx.f7, ctx.f9);
    ctx.f6 = Fdivs(ctx.f6, ctx.f8);
    Stfs(base, ctx.r5 + kExitSlope, ctx.f7);
    Stfs(base, ctx.r4 + kEntrySlope, ctx.f6);
    ctx.r0 = 1;
    PPC_STORE_U8(ctx.r5 + kExitJoined, ctx.r0);
    PPC_STORE_U8(ctx.r4 + kEntryJoined, ctx.r0);
    LowerPreviousNext(ctx, base);
    ctx.r0 = 0;
    PPC_STORE_U16(ctx.r4 + kNext, ctx.r0);
}

// AiPath::JoinCornersByExit: same turn, N's entry bends to meet P's line.
void AiPath_JoinCornersByExit(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r5 + kProfile);
    ctx.r10 = PPC_LOAD_U32(ctx.r4 + kProfile);
    OverlapPoints(ctx, base);
    ctx.r9 = ctx.r7 - ctx.r8;
    if (S32(ctx.r9) == 0) {
        // qel-fix: the title divides by e - o unguarded, so an overlap equal
        // to N's entry point stored an infinite or NaN slope that the line
        // planning cannot clamp; a zero divisor stores K(0x82000A34).
        ctx.r9 = kConstantsHigh;
        ctx.r9 = PPC_LOAD_U32(ctx.r9 + kZero);
        PPC_STORE_U32(ctx.r4 + kEntrySlope, ctx.r9);
    } else {
        ctx.r11 = PPC_LOAD_U32(ctx.r5 + kPoints);
        ctx.r10 = PPC_LOAD_U32(ctx.r4 + kPoints);
        ctx.f0 = PointOffset(base, ctx.r11, ctx.r0);
        ctx.f13 = PointOffset(base, ctx.r10, ctx.r12);
        ctx.f12 = WordToSingle(ctx.r9);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        ctx.f0 = Fdivs(ctx.f0, ctx.f12);
        Stfs(base, ctx.r4 + kEntrySlope, ctx.f0);
    }
    ctx.r9 = 1;
    PPC_STORE_U16(ctx.r4 + kNext, ctx.r12);
    PPC_STORE_U8(ctx.r4 + kEntryJoined, ctx.r9);
}

// AiPath::JoinCornersByEntry: same turn, P's exit bends to meet N's line.
void AiPath_JoinCornersByEntry(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r5 + kProfile);
    ctx.r10 = PPC_LOAD_U32(ctx.r4 + kProfile);
    OverlapPoints(ctx, base);
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + kApex));
    ctx.r8 = ctx.r0 - ctx.r9;
    if (S32(ctx.r8) == 0) {
        // qel-fix: the title divides by u - apex unguarded, so a meeting
        // point on P's apex stored an infinite or NaN slope; a zero divisor
        // stores K(0x82000A34).
        ctx.r8 = kConstantsHigh;
        ctx.r8 = PPC_LOAD_U32(ctx.r8 + kZero);
        PPC_STORE_U32(ctx.r5 + kExitSlope, ctx.r8);
    } else {
        ctx.r7 = PPC_LOAD_U32(ctx.r4 + kPoints);
        ctx.r6 = PPC_LOAD_U32(ctx.r5 + kPoints);
        ctx.f0 = PointOffset(base, ctx.r7, ctx.r12);
        ctx.f13 = PointOffset(base, ctx.r6, ctx.r0);
        ctx.f12 = WordToSingle(ctx.r8);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        ctx.f0 = Fdivs(ctx.f0, ctx.f12);
        Stfs(base, ctx.r5 + kExitSlope, ctx.f0);
    }
    ctx.r8 = 1;
    PPC_STORE_U8(ctx.r5 + kExitJoined, ctx.r8);
    LowerPreviousNext(ctx, base);
    PPC_STORE_U16(ctx.r4 + kNext, ctx.r12);
}

// AiPath::JoinCornerPair(r3 path, r4 N, r5 P): the gap word at r1 + 80; r11
// Pp, r10 the gap, r6 the gap word's address; a join step is called with r3
// to r6 as they stand.
void AiPath_JoinCornerPair(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = cf::kJoinCornerPair;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r11 = PPC_LOAD_U32(ctx.r5 + kProfile);
    if (U32(ctx.r11) == 0) goto done;
    ctx.r10 = PPC_LOAD_U32(ctx.r5 + kPoints);
    if (U32(ctx.r10) == 0) goto done;
    ctx.r10 = PPC_LOAD_U32(ctx.r4 + kProfile);
    if (U32(ctx.r10) == 0) goto done;
    ctx.r10 = PPC_LOAD_U32(ctx.r4 + kPoints);
    if (U32(ctx.r10) == 0) goto done;
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r4 + kStart));
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + kPointCount));
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r5 + kStart));
    ctx.r6 = ctx.r1 + cf::kGapWord;
    ctx.r10 = ctx.r10 - ctx.r9;
    ctx.r10 = ctx.r10 - ctx.r8;
    PPC_STORE_U32(ctx.r6, ctx.r10);
    if (S32(ctx.r10) < 0) {
        ctx.f0 = Lfs(base, ctx.r4 + kTurnSign);
        ctx.f13 = Lfs(base, ctx.r5 + kTurnSign);
        if (!(ctx.f0 == ctx.f13)) {
            ctx.lr = cr::kPairJoinCorners;
            AiPath_JoinCorners(ctx, base);
            goto done;
        }
        ctx.r10 = 0 - ctx.r10;  // neg
        ctx.r9 = kConstantsHigh;
        PPC_STORE_U32(ctx.r6, ctx.r10);
        ctx.f0 = Lfs(base, ctx.r11 + kExitWeight);
        ctx.f13 = Lfs(base, ctx.r9 + kJoinLimit);
        if (ctx.f0 < ctx.f13) {
            ctx.lr = cr::kPairByExit;
            AiPath_JoinCornersByExit(ctx, base);
        } else {
            ctx.lr = cr::kPairByEntry;
            AiPath_JoinCornersByEntry(ctx, base);
        }
        goto done;
    }
    ctx.r9 = kRouteHigh;
    ctx.r9 = PPC_LOAD_U32(ctx.r9 + kRoute);
    ctx.f13 = WordToSingle(ctx.r10);
    ctx.f0 = Lfs(base, ctx.r9 + kRouteStep);
    ctx.r9 = kConstantsHigh;
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r9 + kJoinLimit);
    if (ctx.f0 > ctx.f13) goto done;
    ctx.lr = cr::kPairShort;
    AiPath_JoinCornersShort(ctx, base);
done:
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

}  // namespace ai_guest

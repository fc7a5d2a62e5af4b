// Translated functions without a guest address (ai_corner_steer_guest.h):
// steering into a corner of kind 2, AiDriver::SteerIntoCorner, toward one of
// its points, AiDriver::SteerAtCornerPoint, with the slide limit after it,
// AiDriver::LimitSlide. Steering out of a corner is in qel_recomp.615.cpp.
#include "qel_pch.h"

#include "ai_corner_steer_guest.h"
#include "ai_drivers/corner_steer.h"
#include "ai_drivers_guest.h"
#include "ai_steer_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

PPC_FUNC(sub_825A8770);  // the runtime's atan2

namespace {

namespace csf = ai_drivers::corner_steer_frames;

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kCornerTermHigh = 8132;     // 0x82001FC4
constexpr int32_t kTargetSpeedShare = 4208;   // 0x82001070
constexpr int32_t kLeastSpeed = 9576;         // 0x82002568
constexpr int32_t kSlideSpeed = 10764;        // 0x82002A0C
constexpr int32_t kSlidingAbove = 8712;       // 0x82002208
constexpr int32_t kSlideYawBound = 10768;     // 0x82002A10
constexpr int32_t kSlideCut = 8680;           // 0x820021E8
// lis r10,-32255; lfs f12,-30368(r10): the corner-point term's lower bound at 0x82008960.
constexpr uint64_t kConstantsHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t kCornerTermLow = -30368;

// The driver record's fields, its path's and the ring's (driver + 528).
constexpr int32_t kPosition = 80, kHeading = 96, kSpeedKmh = 100, kYawTerm = 104, kCarValue320 = 108;
constexpr int32_t kCarValue316 = 112, kCrossHalfWidth = 116, kReach = 128, kLateralOffset = 144;
constexpr int32_t kEntryCount = 5648, kHeadIndex = 5650, kTargetEntry = 5654, kRing = 528;
constexpr int32_t kTargetSpeed = 6088, kCourseError = 6112, kTargetAngle = 6116;
constexpr int32_t kSteerAccumulator = 6136, kThrottleDemand = 6140;
constexpr int32_t kRingEntries = 80;
// A path entry's bounds and slice; a corner's profile, start, turn sign and
// kind; the profile's entry and apex points.
constexpr int32_t kLowBound = 40, kHighBound = 44, kSliceRecord = 52;
constexpr int32_t kProfile = 0, kStartIndex = 10, kTurnSign = 16, kCornerKind = 40;
constexpr int32_t kEntryPoint = 50, kApexPoint = 52;

// The return addresses of the calls, inside their callers.
constexpr uint32_t kIntoSteerOut = 0x82160A3Cu;
constexpr uint32_t kIntoSteerAt = 0x82160A68u;
constexpr uint32_t kAtAccumulatePastEnd = 0x82160ABCu;
constexpr uint32_t kAtSteerOut = 0x82160B38u;
constexpr uint32_t kAtAccumulateOnCar = 0x82160B84u;
constexpr uint32_t kAtAtan2 = 0x82160B8Cu;
constexpr uint32_t kAtWrap = 0x82160BA4u;
constexpr uint32_t kAtLimitSlide = 0x82160C5Cu;

// The entry of ring slot `index` mod 80 (the head already added) as divw,
// mulli and subf leave the remainder, times 64, plus the driver in r31: the
// entry's address less the ring's offset. Uses r0.
uint64_t EntryOf(PPCContext& ctx, uint64_t index) {
    ctx.r0 = SignWord(static_cast<uint32_t>(S32(index) / kRingEntries));  // divw
    ctx.r0 = ctx.r0 * kRingEntries;                                        // mulli
    ctx.r0 = index - ctx.r0;                                               // subf
    ctx.r0 = Rlwinm(ctx.r0, 6, 0, 25);                                     // x 64
    return ctx.r0 + ctx.r31;
}

}  // namespace

namespace ai_guest {

// AiDriver::SteerIntoCorner(r3 driver, r4 corner). Opens its frame and saves
// no register: r3 and r4 go on to the one call unchanged. r3 as the callee
// leaves it.
void AiDriver_SteerIntoCorner(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, csf::kSteerIntoCorner, 0);
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r4 + kStartIndex));  // lha
    ctx.r10 = PPC_LOAD_U32(ctx.r4 + kProfile);
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r10 + kApexPoint));
    ctx.r9 = ctx.r11 + ctx.r9;
    if (S32(ctx.r9) < 0) {
        // The apex lies behind the path's first entry: kind 3, steer out.
        ctx.r11 = 3;
        PPC_STORE_U32(ctx.r4 + kCornerKind, ctx.r11);
        ctx.lr = kIntoSteerOut;
        AiDriver_SteerOutOfCorner(ctx, base);
    } else {
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r10 + kEntryPoint));
        ctx.r11 = ctx.r11 + ctx.r10;
        ctx.r5 = ctx.r1 + csf::kIndexWord;
        PPC_STORE_U32(ctx.r5, ctx.r11);
        ctx.lr = kIntoSteerAt;
        AiDriver_SteerAtCornerPoint(ctx, base);
    }
    guest_frames::Close(ctx, base, csf::kSteerIntoCorner, 0);
}

// AiDriver::SteerAtCornerPoint(r3 driver, r4 corner, r5 address of the
// corner point index): r31 driver, r30 corner, f31 the room. r3 as the last
// callee leaves it.
void AiDriver_SteerAtCornerPoint(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, csf::kSteerAtCornerPoint, 2, 1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = PPC_LOAD_U32(ctx.r5 + 0);
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r31 + kTargetEntry));
    if (S32(ctx.r11) < S32(ctx.r10)) ctx.r11 = ctx.r10;  // c: at least the target entry
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
    if (S32(ctx.r11) >= S32(ctx.r9)) {
        ctx.lr = kAtAccumulatePastEnd;
        AiDriver_AccumulateSteer(ctx, base);
        guest_frames::Close(ctx, base, csf::kSteerAtCornerPoint, 2, 1);
        return;
    }

    // The room at the path's second entry, zero without one or its slice.
    ctx.r8 = kConstantsHigh;
    ctx.f31 = Lfs(base, ctx.r8 + kZero);
    if (S32(ctx.r9) >= 2) {
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r31 + kHeadIndex));
        ctx.r10 = ctx.r10 + 1;
        ctx.r7 = EntryOf(ctx, ctx.r10);
        ctx.r6 = PPC_LOAD_U32(ctx.r7 + kRing + kSliceRecord);
        if (U32(ctx.r6) != 0) {
            ctx.f0 = Lfs(base, ctx.r30 + kTurnSign);
            ctx.f13 = Lfs(base, ctx.r31 + kLateralOffset);
            if (ctx.f0 < ctx.f31) {
                ctx.f12 = Lfs(base, ctx.r7 + kRing + kLowBound);
                ctx.f31 = Fsubs(ctx.f13, ctx.f12);
            } else {
                ctx.f12 = Lfs(base, ctx.r7 + kRing + kHighBound);
                ctx.f31 = Fsubs(ctx.f12, ctx.f13);
            }
        }
    }
    ctx.f0 = Lfs(base, ctx.r31 + kCrossHalfWidth);
    if (ctx.f0 > ctx.f31) {
        ctx.r11 = 3;
        PPC_STORE_U32(ctx.r30 + kCornerKind, ctx.r11);
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r31;
        ctx.lr = kAtSteerOut;
        AiDriver_SteerOutOfCorner(ctx, base);
        guest_frames::Close(ctx, base, csf::kSteerAtCornerPoint, 2, 1);
        return;
    }

    // The corner point's offset from the car.
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r31 + kHeadIndex));
    ctx.r10 = ctx.r10 + ctx.r11;
    ctx.r9 = EntryOf(ctx, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r9 + kRing + 0);
    ctx.f13 = Lfs(base, ctx.r31 + kPosition + 0);
    ctx.f12 = Lfs(base, ctx.r9 + kRing + 8);
    ctx.f11 = Lfs(base, ctx.r31 + kPosition + 8);
    ctx.r8 = kConstantsHigh;
    ctx.f1 = Fsubs(ctx.f0, ctx.f13);
    ctx.f2 = Fsubs(ctx.f12, ctx.f11);
    ctx.f0 = Lfs(base, ctx.r8 + kZero);
    if (ctx.f1 == ctx.f0 && ctx.f2 == ctx.f0) {
        ctx.r3 = ctx.r31;
        ctx.lr = kAtAccumulateOnCar;
        AiDriver_AccumulateSteer(ctx, base);
        guest_frames::Close(ctx, base, csf::kSteerAtCornerPoint, 2, 1);
        return;
    }
    ctx.lr = kAtAtan2;
    sub_825A8770(ctx, base);  // atan2(dx, dz)
    ctx.f0 = Frsp(ctx.f1);
    ctx.f13 = Lfs(base, ctx.r31 + kHeading);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    ctx.f0 = Fneg(ctx.f0);
    ctx.r3 = ctx.r1 + csf::kAngleWord;
    Stfs(base, ctx.r3, ctx.f0);
    ctx.lr = kAtWrap;
    Angle_Wrap(ctx, base);

    // The target angle unless its product with the corner point's angle is
    // zero (a product below zero adds it too), then the course error.
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r1 + csf::kAngleWord);
    ctx.f0 = Lfs(base, ctx.r31 + kTargetAngle);
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    ctx.f11 = Fmuls(ctx.f0, ctx.f13);
    ctx.f10 = Lfs(base, ctx.r31 + kSteerAccumulator);
    if (!(ctx.f11 == ctx.f12)) {
        ctx.f10 = Fadds(ctx.f10, ctx.f0);
        Stfs(base, ctx.r31 + kSteerAccumulator, ctx.f10);
    }
    ctx.f9 = Lfs(base, ctx.r31 + kCourseError);
    ctx.f10 = Fadds(ctx.f10, ctx.f9);
    Stfs(base, ctx.r31 + kSteerAccumulator, ctx.f10);

    // The corner-point term: the room over the reach times the angle, clamped.
    if (!(ctx.f12 > ctx.f31)) {
        ctx.f0 = Lfs(base, ctx.r31 + kReach);
        ctx.r10 = kConstantsHigh2;
        ctx.f0 = Fdivs(ctx.f31, ctx.f0);
        ctx.f12 = Lfs(base, ctx.r10 + kCornerTermLow);
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
        Stfs(base, ctx.r1 + csf::kAngleWord, ctx.f0);
        if (ctx.f0 < ctx.f12) {
            ctx.f0 = ctx.f12;  // fmr
            Stfs(base, ctx.r1 + csf::kAngleWord, ctx.f0);
        } else {
            ctx.f12 = Lfs(base, ctx.r11 + kCornerTermHigh);
            if (ctx.f0 > ctx.f12) {
                ctx.f0 = ctx.f12;
                Stfs(base, ctx.r1 + csf::kAngleWord, ctx.f0);
            }
        }
        ctx.f13 = Lfs(base, ctx.r31 + kSteerAccumulator);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        Stfs(base, ctx.r31 + kSteerAccumulator, ctx.f0);
    }

    ctx.r5 = ctx.r1 + csf::kSlideFlagWord;
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r5, ctx.r11);
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31;
    ctx.lr = kAtLimitSlide;
    AiDriver_LimitSlide(ctx, base);
    guest_frames::Close(ctx, base, csf::kSteerAtCornerPoint, 2, 1);
}

// AiDriver::LimitSlide(r3 driver, r4 corner, r5 address of the flag word). A
// leaf; r3 kept. The title's branch behind a non-zero flag word is left out:
// its only caller stores 0 there just before the call.
void AiDriver_LimitSlide(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r3 + kSpeedKmh);
    ctx.f13 = Lfs(base, ctx.r11 + kSlideSpeed);
    if (ctx.f0 < ctx.f13) {
        ctx.f13 = Lfs(base, ctx.r11 + kLeastSpeed);
        if (ctx.f0 < ctx.f13) return;
        ctx.f12 = Lfs(base, ctx.r3 + kTargetSpeed);
        ctx.f11 = Lfs(base, ctx.r11 + kTargetSpeedShare);
        ctx.f12 = Fmuls(ctx.f12, ctx.f11);
        if (ctx.f0 < ctx.f12) return;
    }
    ctx.f0 = Lfs(base, ctx.r4 + kTurnSign);
    ctx.f13 = Lfs(base, ctx.r3 + kSteerAccumulator);
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    ctx.f0 = Fneg(ctx.f0);
    if (ctx.f13 < ctx.f12)
        ctx.f11 = Lfs(base, ctx.r3 + kCarValue316);
    else
        ctx.f11 = Lfs(base, ctx.r3 + kCarValue320);
    ctx.f11 = Fdivs(ctx.f13, ctx.f11);
    ctx.f10 = Lfs(base, ctx.r11 + kSlidingAbove);
    ctx.f11 = Fmuls(ctx.f11, ctx.f0);
    if (!(ctx.f11 > ctx.f10)) return;
    ctx.f10 = Lfs(base, ctx.r3 + kYawTerm);
    ctx.f9 = Lfs(base, ctx.r11 + kSlideYawBound);
    ctx.f10 = Fmuls(ctx.f0, ctx.f10);
    if (ctx.f10 < ctx.f9) {
        ctx.f9 = Lfs(base, ctx.r11 + kSlideCut);
        Stfs(base, ctx.r3 + kThrottleDemand, ctx.f12);
        ctx.f13 = Fmuls(ctx.f13, ctx.f9);  // the accumulator as read, before the division
        Stfs(base, ctx.r3 + kSteerAccumulator, ctx.f13);
    }
}

}  // namespace ai_guest

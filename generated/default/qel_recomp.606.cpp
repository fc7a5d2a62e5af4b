// Translated functions without a guest address (ai_steer_guest.h): the
// steering's target point. AiDriver::SteerToTarget, the look-ahead, the
// target point and the angles to it; AiPath::TargetPoint, the point between
// two path entries; AiPath::IsSlow, whether a slow corner comes first.
#include "qel_pch.h"

#include "ai_drivers/steering.h"
#include "ai_drivers_guest.h"
#include "ai_steer_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

// The runtime's atan2, sin and cos.
PPC_FUNC(sub_825A8770);
PPC_FUNC(sub_825A88A0);
PPC_FUNC(sub_825A8978);

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }
int64_t Lha(uint8_t* base, uint64_t ea) { return static_cast<int16_t>(PPC_LOAD_U16(ea)); }

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kShortestLookAhead = 10292;  // 0x82002834
// lis r10,-32255: the look-ahead times at 0x82008940 (slow) and 0x82008944.
constexpr uint64_t kConstantsHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t kSlowLookAhead = -30400;
constexpr int32_t kLookAhead = -30396;
// lis r9,-32148; lwz r9,23312(r9): the route record at 0x826C5B10.
constexpr uint64_t kRouteHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRoute = 23312;
constexpr int32_t kRouteStep = 8;

// The driver record's fields, the path's and the corners'.
constexpr int32_t kPosition = 80, kHeading = 96, kSpeedKmh = 100, kSteeringDemand = 152, kAlongOffset = 156;
constexpr int32_t kVehicle = 160, kPath = 512, kTargetPoint = 6096, kCourseError = 6112, kTargetAngle = 6116;
constexpr int32_t kRing = 16, kEntryCount = 5136, kHeadIndex = 5138, kTargetEntry = 5142;
constexpr int32_t kCornerCount = 5162, kCorners = 5164, kCornerSize = 44, kCornerStart = 10, kCornerKind = 40;
// The vehicle's steering angle and its two weighted values.
constexpr int32_t kSteerAngle = 92, kWeightSin = 384, kWeightCos = 392;

using ai_drivers::steer_frames::kSteerToTarget;

}  // namespace

namespace ai_guest {

// AiPath::IsSlow(r3 path) -> r3: 1 when a corner of kind 2 or 3 comes before
// any corner whose start index is above 0. A leaf.
void AiPath_IsSlow(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = Lha(base, ctx.r3 + kCornerCount);
    if (Signed(ctx.r11) <= 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.ctr = Low(ctx.r11);
    ctx.r10 = Low(ctx.r3 + kCorners);
    do {
        ctx.r9 = Lha(base, ctx.r10 + kCornerStart);
        if (Signed(ctx.r9) > 0) break;
        ctx.r9 = PPC_LOAD_U32(ctx.r10 + kCornerKind);
        ctx.r9 = Low(ctx.r9 - 2);  // addi r9,r9,-2; cmplwi r9,1
        if (Low(ctx.r9) <= 1) {
            ctx.r3 = 1;
            return;
        }
        ctx.r10 = Low(ctx.r10 + kCornerSize);
        ctx.ctr = Low(ctx.ctr - 1);
    } while (Low(ctx.ctr) != 0);
    ctx.r3 = 0;
}

// AiPath::TargetPoint(r3 path, r4 out, f1 distance) -> r3: 1 with the point
// between the entries of index k and k + 1 written to out, 0 with nothing
// written. A leaf.
void AiPath_TargetPoint(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = Lha(base, ctx.r3 + kTargetEntry);
    ctx.r10 = Lha(base, ctx.r3 + kEntryCount);
    // qel-fix: the title takes a negative index (from a negative look-ahead)
    // on to a negative ring slot, an entry before the ring; an index below 0
    // finds no target point.
    if (Signed(ctx.r11) < 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r9 = Low(ctx.r11 + 1);
    if (Signed(ctx.r9) >= Signed(ctx.r10)) {
        ctx.r3 = 0;
        return;
    }
    // Slots (head + k) mod 80 and (head + k + 1) mod 80: divw, mulli, subf.
    ctx.r10 = Lha(base, ctx.r3 + kHeadIndex);
    ctx.r8 = 80;
    ctx.r10 = Low(ctx.r10 + ctx.r11);
    ctx.r9 = Low(ctx.r10 + 1);
    ctx.r7 = static_cast<uint32_t>(Signed(ctx.r10) / Signed(ctx.r8));
    ctx.r6 = static_cast<uint32_t>(Signed(ctx.r9) / Signed(ctx.r8));
    ctx.r7 = Low(ctx.r7 * 80);
    ctx.r6 = Low(ctx.r6 * 80);
    ctx.r10 = Low(ctx.r10 - ctx.r7);
    ctx.r9 = Low(ctx.r9 - ctx.r6);
    ctx.r10 = Low(ctx.r10 << 6);
    ctx.r9 = Low(ctx.r9 << 6);
    ctx.r10 = Low(ctx.r10 + ctx.r3);
    ctx.r9 = Low(ctx.r9 + ctx.r3);
    ctx.r10 = Low(ctx.r10 + kRing);  // E0
    ctx.r9 = Low(ctx.r9 + kRing);    // E1

    ctx.r8 = kRouteHigh;
    ctx.r8 = PPC_LOAD_U32(ctx.r8 + kRoute);
    ctx.f0 = Lfs(base, ctx.r8 + kRouteStep);
    ctx.f13 = WordToSingle(ctx.r11);
    ctx.f13 = Fnmsubs(ctx.f13, ctx.f0, ctx.f1);  // distance - k x step
    ctx.f13 = Fdivs(ctx.f13, ctx.f0);            // t
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    ctx.f12 = Lfs(base, ctx.r11 + kOne);
    if (ctx.f13 < ctx.f0) {
        ctx.f13 = ctx.f0;
        ctx.f0 = ctx.f12;  // u
    } else if (ctx.f13 < ctx.f12) {
        ctx.f0 = Fsubs(ctx.f12, ctx.f13);
    } else {
        ctx.f13 = ctx.f12;
    }
    ctx.f12 = Lfs(base, ctx.r10 + 0);
    ctx.f11 = Lfs(base, ctx.r10 + 4);
    ctx.f10 = Lfs(base, ctx.r10 + 8);
    ctx.f12 = Fmuls(ctx.f0, ctx.f12);
    ctx.f11 = Fmuls(ctx.f0, ctx.f11);
    ctx.f10 = Fmuls(ctx.f0, ctx.f10);
    ctx.f9 = Lfs(base, ctx.r9 + 0);
    ctx.f8 = Lfs(base, ctx.r9 + 4);
    ctx.f7 = Lfs(base, ctx.r9 + 8);
    ctx.f12 = Fmadds(ctx.f9, ctx.f13, ctx.f12);
    ctx.f11 = Fmadds(ctx.f8, ctx.f13, ctx.f11);
    ctx.f10 = Fmadds(ctx.f7, ctx.f13, ctx.f10);
    Stfs(base, ctx.r4 + 0, ctx.f12);
    Stfs(base, ctx.r4 + 4, ctx.f11);
    Stfs(base, ctx.r4 + 8, ctx.f10);
    ctx.r3 = 1;
}

// AiDriver::SteerToTarget(r3 driver) -> r3: 1 with the target index, point,
// angle, steering demand and course error written; 0 when the path holds no
// target point (the index written alone). Saves r31, r30, f31 and f30; f1 is
// left as the last call leaves it.
void AiDriver_SteerToTarget(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kSteerToTarget, 2, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = Low(ctx.r3 + kPath);
    ctx.r3 = ctx.r30;
    ctx.lr = 0x8215E71C;
    AiPath_IsSlow(ctx, base);

    ctx.r10 = kConstantsHigh2;
    ctx.f13 = Lfs(base, ctx.r31 + kSpeedKmh);
    if (Low(ctx.r3) != 0)
        ctx.f0 = Lfs(base, ctx.r10 + kSlowLookAhead);
    else
        ctx.f0 = Lfs(base, ctx.r10 + kLookAhead);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);
    ctx.f13 = Lfs(base, ctx.r11 + kShortestLookAhead);
    if (ctx.f0 < ctx.f13) ctx.f0 = ctx.f13;
    ctx.f12 = Lfs(base, ctx.r31 + kAlongOffset);
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f12 < ctx.f13) ctx.f12 = ctx.f13;
    ctx.f1 = Fadds(ctx.f12, ctx.f0);  // the look-ahead distance

    ctx.r9 = kRouteHigh;
    ctx.r9 = PPC_LOAD_U32(ctx.r9 + kRoute);
    ctx.f0 = Lfs(base, ctx.r9 + kRouteStep);
    ctx.f0 = Fdivs(ctx.f1, ctx.f0);
    ctx.f0 = Fctiwz(ctx.f0);
    ctx.r11 = static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f0));
    if (Signed(ctx.r11) > ai_drivers::kLastLookAheadIndex) ctx.r11 = ai_drivers::kLastLookAheadIndex;
    PPC_STORE_U16(ctx.r31 + kPath + kTargetEntry, static_cast<uint16_t>(ctx.r11));

    ctx.r4 = Low(ctx.r31 + kTargetPoint);
    ctx.r3 = ctx.r30;
    ctx.lr = 0x8215E784;
    AiPath_TargetPoint(ctx, base);
    if (Low(ctx.r3) == 0) {
        guest_frames::Close(ctx, base, kSteerToTarget, 2, 2);
        return;
    }

    ctx.f0 = Lfs(base, ctx.r31 + kTargetPoint + 0);
    ctx.f13 = Lfs(base, ctx.r31 + kPosition + 0);
    ctx.f12 = Lfs(base, ctx.r31 + kTargetPoint + 8);
    ctx.f11 = Lfs(base, ctx.r31 + kPosition + 8);
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Fsubs(ctx.f0, ctx.f13);
    ctx.f2 = Fsubs(ctx.f12, ctx.f11);
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f1 == ctx.f0 && ctx.f2 == ctx.f0) {
        Stfs(base, ctx.r31 + kTargetAngle, ctx.f0);
    } else {
        ctx.lr = 0x8215E7C0;
        sub_825A8770(ctx, base);  // atan2(dx, dz)
        ctx.f0 = Frsp(ctx.f1);
        ctx.f13 = Lfs(base, ctx.r31 + kHeading);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        Stfs(base, ctx.r31 + kTargetAngle, ctx.f0);
        ctx.r3 = Low(ctx.r31 + kTargetAngle);
        ctx.lr = 0x8215E7D8;
        Angle_Wrap(ctx, base);
        ctx.f0 = Lfs(base, ctx.r31 + kTargetAngle);
        ctx.f0 = Fneg(ctx.f0);
        Stfs(base, ctx.r31 + kTargetAngle, ctx.f0);
    }

    ctx.f31 = Lfs(base, ctx.r31 + kTargetAngle);
    ctx.f1 = ctx.f31;
    ctx.lr = 0x8215E7F0;
    sub_825A8978(ctx, base);  // cos
    ctx.f30 = Frsp(ctx.f1);
    ctx.f1 = ctx.f31;
    ctx.lr = 0x8215E7FC;
    sub_825A88A0(ctx, base);  // sin
    ctx.f0 = Frsp(ctx.f1);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kVehicle);
    ctx.f13 = Lfs(base, ctx.r11 + kWeightSin);
    ctx.f12 = Lfs(base, ctx.r11 + kWeightCos);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f0 = Fmadds(ctx.f12, ctx.f30, ctx.f0);
    Stfs(base, ctx.r31 + kSteeringDemand, ctx.f0);
    ctx.f13 = Lfs(base, ctx.r11 + kSteerAngle);
    ctx.f13 = Fadds(ctx.f31, ctx.f13);
    Stfs(base, ctx.r31 + kCourseError, ctx.f13);
    ctx.r3 = Low(ctx.r31 + kCourseError);
    ctx.lr = 0x8215E82C;
    Angle_Wrap(ctx, base);
    ctx.r3 = 1;
    guest_frames::Close(ctx, base, kSteerToTarget, 2, 2);
}

}  // namespace ai_guest

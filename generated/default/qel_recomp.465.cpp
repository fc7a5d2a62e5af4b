// Translated functions: the driver's controls and steering entries that the
// steering correction calls before each step: the throttle, brake and
// handbrake setters (sub_820B3E68, sub_820B3E08, sub_820B3E38), the reverse
// throttle and handbrake ramps (sub_820B0478, sub_820B04C0), the direct
// steering (sub_820B3D10), the two rate-limited entries (sub_820B5FD8,
// sub_820B6170) and the steering record they fill and read (sub_820B0668,
// sub_820B3E98). Scalar code.
#include <cstdint>

#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Words of the constant page at 0x82000000.
constexpr int32_t kLowInput = 0x1BE0;
constexpr int32_t kHalf = 0x1BE4;
constexpr int32_t kSlipHigh = 0x1FB4;
constexpr int32_t kSlipLow = 0x2A50;
constexpr int32_t kWheel1Weight = 0x1FBC;
constexpr int32_t kLockSpeed = 0x29F0;
constexpr int32_t kLoadFactor = 0x29DC;
constexpr int32_t kNormalising = 0x21E4;
constexpr int32_t kKneeSlope = 0x2208;
constexpr int32_t kFrictionFloor = 0x29D8;
constexpr int32_t kCurveA = 0x2958;
constexpr int32_t kCurveB = 0x2A4C;
constexpr int32_t kCurveC = 0x2A48;

// A control setter: f1 held in [K34, K30] (a NaN passes) and stored at
// r3 + field; f1 keeps the value.
void SetBounded(PPCContext& ctx, uint8_t* base, int32_t field) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f1);
    if (ctx.cr6.gt) {
        ctx.f1 = ctx.f0;
    } else {
        ctx.f0 = Lfs(base, ctx.r11 + kOne);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f1);
        if (ctx.cr6.lt) ctx.f1 = ctx.f0;
    }
    Stfs(base, Low(ctx.r3) + field, ctx.f1);
}

// A ramp of the control at r3 + field: r4's low byte clear, K34's word
// copied in; otherwise the car data's rate times f1 added (one fused step)
// and K30 stored when that passes it.
void Ramp(PPCContext& ctx, uint8_t* base, int32_t field, int32_t rate) {
    EnterScalar(ctx);
    ctx.r11 = ctx.r4 & 0xFF;  // clrlwi r11,r4,24
    if (Low(ctx.r11) == 0) {
        ctx.r11 = kConstantsHigh;
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
        PPC_STORE_U32(Low(ctx.r3) + field, ctx.r10);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + 272);
    ctx.f0 = Lfs(base, Low(ctx.r11) + rate);
    ctx.f13 = Lfs(base, Low(ctx.r3) + field);
    ctx.f0 = Fmadds(ctx.f0, ctx.f1, ctx.f13);
    Stfs(base, Low(ctx.r3) + field, ctx.f0);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kOne);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    if (ctx.cr6.gt) Stfs(base, Low(ctx.r3) + field, ctx.f13);
}

// f1 = the pair mean of the front wheels' field at r31 + 416 + field and
// r31 + 784 + field.
void FrontMean(PPCContext& ctx, uint8_t* base, int32_t field) {
    ctx.f0 = Lfs(base, Low(ctx.r31) + 416 + field);
    ctx.f13 = Lfs(base, Low(ctx.r31) + 784 + field);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kHalf);
    ctx.f1 = Fmuls(ctx.f0, ctx.f13);
}

// The rate-limited steering (r3 vehicle, f1 target, f2 rate factor, f3
// rate divisor; with `locks`, r4 and r5 the low and high locks): r31 =
// vehicle, r30 = car data, f31 = the goal, f30 and f29 the two rates.
void SteerTowards(PPCContext& ctx, uint8_t* base, bool locks, uint32_t return_base) {
    guest_frames::Open(ctx, base, 128, 2, 3);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r11 = 1;
    PPC_STORE_U8(Low(ctx.r31) + 276, ctx.r11);
    ctx.r11 = kConstantsHigh;
    ctx.f31 = ctx.f1;
    if (locks) {
        ctx.r10 = ctx.r4 & 0xFF;
        if (Low(ctx.r10) != 0) ctx.f31 = Lfs(base, ctx.r11 + kLowInput);
        ctx.r10 = ctx.r5 & 0xFF;
        if (Low(ctx.r10) != 0) ctx.f31 = Lfs(base, ctx.r11 + kOne);
    }
    ctx.r30 = PPC_LOAD_U32(Low(ctx.r31) + 272);
    ctx.f0 = Lfs(base, Low(ctx.r30) + 316);
    ctx.f0 = Fmuls(ctx.f0, ctx.f2);
    ctx.f13 = Lfs(base, Low(ctx.r30) + 320);
    ctx.f13 = Fmuls(ctx.f13, ctx.f2);
    ctx.f12 = Lfs(base, Low(ctx.r31) + 48);
    ctx.f12 = Fabs(ctx.f12);
    ctx.f11 = Lfs(base, ctx.r11 + kLockSpeed);
    ctx.f12 = Fsubs(ctx.f12, ctx.f11);
    ctx.f11 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f11, ctx.f12);
    if (ctx.cr6.gt) ctx.f12 = ctx.f11;
    ctx.f10 = Lfs(base, Low(ctx.r30) + 328);
    ctx.f9 = Fmuls(ctx.f3, ctx.f10);
    ctx.f8 = Fadds(ctx.f12, ctx.f10);
    ctx.f9 = Fdivs(ctx.f9, ctx.f8);
    ctx.f8 = Lfs(base, ctx.r11 + kOne);
    ctx.f9 = Fdivs(ctx.f8, ctx.f9);
    ctx.f30 = Fmuls(ctx.f0, ctx.f9);
    ctx.f29 = Fmuls(ctx.f13, ctx.f9);

    // The steering record from the front load, then its curve of the
    // front slip.
    ctx.f2 = ctx.f8;
    ctx.f3 = Lfs(base, Low(ctx.r30) + 484);
    FrontMean(ctx, base, 280);
    ctx.r7 = Low(ctx.r30) + 336u;
    ctx.r3 = Low(ctx.r31) + 2988u;
    ctx.lr = return_base;
    sub_820B0668(ctx, base);
    FrontMean(ctx, base, 264);
    ctx.r3 = Low(ctx.r31) + 2988u;
    ctx.lr = return_base + 40;
    sub_820B3E98(ctx, base);

    // The input moved toward the goal by at most the rate, then clamped.
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, Low(ctx.r31) + 304);
    ctx.f13 = Lfs(base, Low(ctx.r31) + 92);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);  // d
    ctx.f13 = Lfs(base, Low(ctx.r31) + 280);
    ctx.f12 = Fsubs(ctx.f31, ctx.f13);  // the gap
    Stfs(base, Low(ctx.r31) + 3108, ctx.f1);
    ctx.f11 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f12, ctx.f11);
    if (ctx.cr6.gt) {
        Fcmpu(ctx.cr7, ctx.f0, ctx.f11);
        ctx.f10 = ctx.cr7.gt ? ctx.f29 : ctx.f30;
        Fcmpu(ctx.cr7, ctx.f10, ctx.f12);
        ctx.f9 = ctx.cr7.lt ? ctx.f10 : ctx.f12;
    } else {
        Fcmpu(ctx.cr7, ctx.f11, ctx.f0);
        ctx.f10 = ctx.cr7.gt ? ctx.f29 : ctx.f30;
        ctx.f10 = Fneg(ctx.f10);
        Fcmpu(ctx.cr7, ctx.f10, ctx.f12);
        ctx.f9 = ctx.cr7.gt ? ctx.f10 : ctx.f12;
    }
    ctx.f0 = Fadds(ctx.f13, ctx.f9);
    Stfs(base, Low(ctx.r31) + 280, ctx.f0);
    ctx.f13 = Lfs(base, ctx.r11 + kLowInput);
    Fcmpu(ctx.cr6, ctx.f13, ctx.f0);
    if (ctx.cr6.gt) {
        Stfs(base, Low(ctx.r31) + 280, ctx.f13);
    } else {
        ctx.f12 = Lfs(base, ctx.r11 + kOne);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f12);
        if (ctx.cr6.gt) Stfs(base, Low(ctx.r31) + 280, ctx.f12);
    }
    guest_frames::Close(ctx, base, 128, 2, 3);
}

}  // namespace

// sub_820B3E68 Vehicle::SetThrottle(r3 vehicle, f1 value)
PPC_FUNC_IMPL(__imp__sub_820B3E68) { SetBounded(ctx, base, 284); }

// sub_820B3E08 Vehicle::SetBrake(r3 vehicle, f1 value)
PPC_FUNC_IMPL(__imp__sub_820B3E08) { SetBounded(ctx, base, 292); }

// sub_820B3E38 Vehicle::SetHandbrake(r3 vehicle, f1 value)
PPC_FUNC_IMPL(__imp__sub_820B3E38) { SetBounded(ctx, base, 296); }

// sub_820B0478 Vehicle::RampReverseThrottle(r3 vehicle, r4 pressed, f1 time):
// the throttle's rise rate at car data +1264.
PPC_FUNC_IMPL(__imp__sub_820B0478) { Ramp(ctx, base, 288, 1264); }

// sub_820B04C0 Vehicle::RampHandbrake(r3 vehicle, r4 pressed, f1 time): the
// brake's rise rate at car data +128.
PPC_FUNC_IMPL(__imp__sub_820B04C0) { Ramp(ctx, base, 296, 128); }

// sub_820B3D10 Vehicle::SetSteering(r3 vehicle, f1 input): r31 = vehicle,
// f31 = the clamped input, f30 = the weighted wheel speed, f29 = the front
// lateral forces' sum, f28 = the full lock, f27 = the first sine. f1 is left
// the sine of the full lock.
PPC_FUNC_IMPL(__imp__sub_820B3D10) {
    guest_frames::Open(ctx, base, 144, 1, 5);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r11 = 1;
    PPC_STORE_U8(Low(ctx.r31) + 276, ctx.r11);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kLowInput);
    ctx.f13 = Lfs(base, ctx.r11 + kOne);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f1);
    if (ctx.cr6.gt) {
        ctx.f31 = ctx.f0;
    } else {
        Fcmpu(ctx.cr6, ctx.f13, ctx.f1);
        ctx.f31 = ctx.cr6.lt ? ctx.f13 : ctx.f1;
    }
    ctx.f12 = Lfs(base, Low(ctx.r31) + 664);   // wheel 0's speed
    ctx.f11 = Lfs(base, Low(ctx.r31) + 1032);  // wheel 1's
    ctx.f10 = Lfs(base, ctx.r11 + kWheel1Weight);
    ctx.f12 = Fabs(ctx.f12);
    ctx.f11 = Fabs(ctx.f11);
    ctx.f30 = Fmadds(ctx.f11, ctx.f10, ctx.f12);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + 272);
    ctx.f9 = Lfs(base, Low(ctx.r10) + 480);
    ctx.f9 = Fdivs(ctx.f13, ctx.f9);
    ctx.f8 = Lfs(base, Low(ctx.r31) + 720);   // wheel 0's lateral force
    ctx.f7 = Lfs(base, Low(ctx.r31) + 1088);  // wheel 1's
    ctx.f8 = Fmuls(ctx.f8, ctx.f9);
    ctx.f7 = Fmuls(ctx.f7, ctx.f9);
    ctx.f29 = Fadds(ctx.f7, ctx.f8);
    ctx.f28 = Lfs(base, Low(ctx.r10) + 324);
    ctx.f1 = Fmuls(ctx.f28, ctx.f31);
    ctx.lr = 0x820B3DA4;
    sub_825A88A0(ctx, base);
    ctx.f27 = ctx.f1;
    ctx.f1 = ctx.f28;
    ctx.lr = 0x820B3DB0;
    sub_825A88A0(ctx, base);
    Stfs(base, Low(ctx.r31) + 280, ctx.f31);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kHalf);
    ctx.f0 = Fmuls(ctx.f29, ctx.f0);
    ctx.f13 = Frsp(ctx.f27);
    ctx.f12 = Frsp(ctx.f1);
    ctx.f13 = Fdivs(ctx.f13, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r11 + kOne);
    Fcmpu(ctx.cr6, ctx.f30, ctx.f12);
    ctx.f11 = ctx.cr6.gt ? ctx.f12 : ctx.f30;
    ctx.f0 = Fmadds(ctx.f13, ctx.f11, ctx.f0);
    Stfs(base, Low(ctx.r31) + 3108, ctx.f0);
    guest_frames::Close(ctx, base, 144, 1, 5);
}

// sub_820B5FD8 Vehicle::SteerTowards(r3 vehicle, r4 low lock, r5 high lock,
// f1 target, f2 rate factor, f3 rate divisor): f1 = the steering output.
PPC_FUNC_IMPL(__imp__sub_820B5FD8) { SteerTowards(ctx, base, true, 0x820B60C0); }

// sub_820B6170 Vehicle::SteerTowardsNoLock(r3 vehicle, f1 target, f2 rate
// factor, f3 rate divisor): the same without the locks.
PPC_FUNC_IMPL(__imp__sub_820B6170) { SteerTowards(ctx, base, false, 0x820B6240); }

// sub_820B0668 SteerRecord::Fill(r3 record, r7 front axle block, f1 mean
// load, f2 load factor, f3 moment arm): a leaf; f1 to f3 are left as they
// came.
PPC_FUNC_IMPL(__imp__sub_820B0668) {
    EnterScalar(ctx);
    ctx.f0 = Fmuls(ctx.f1, ctx.f2);  // L
    Stfs(base, Low(ctx.r3) + 8, ctx.f0);
    ctx.r11 = Low(ctx.r7) + 32u;
    PPC_STORE_U32(Low(ctx.r3) + 4, ctx.r11);
    ctx.r11 = Low(ctx.r7) + 16u;
    PPC_STORE_U32(Low(ctx.r3) + 0, ctx.r11);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kLoadFactor);
    ctx.f13 = Fmuls(ctx.f0, ctx.f13);  // h
    Stfs(base, Low(ctx.r3) + 12, ctx.f13);
    ctx.f12 = Lfs(base, Low(ctx.r7) + 28);
    ctx.f11 = ctx.f1;
    Fcmpu(ctx.cr6, ctx.f11, ctx.f12);
    if (ctx.cr6.gt) {
        ctx.f10 = Fsubs(ctx.f11, ctx.f12);
        ctx.f9 = Lfs(base, ctx.r11 + kKneeSlope);
        ctx.f11 = Fmadds(ctx.f10, ctx.f9, ctx.f12);
    }
    ctx.f10 = Lfs(base, Low(ctx.r7) + 20);
    ctx.f9 = Lfs(base, Low(ctx.r7) + 16);
    ctx.f10 = Fnmsubs(ctx.f10, ctx.f11, ctx.f9);  // the friction
    ctx.f9 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f10, ctx.f9);
    if (!ctx.cr6.gt) ctx.f10 = Lfs(base, ctx.r11 + kFrictionFloor);
    ctx.f10 = Fmuls(ctx.f10, ctx.f11);  // D
    Stfs(base, Low(ctx.r3) + 20, ctx.f10);
    ctx.f9 = Fmuls(ctx.f3, ctx.f10);  // M
    Stfs(base, Low(ctx.r3) + 16, ctx.f9);
    ctx.f8 = Lfs(base, ctx.r11 + kNormalising);
    ctx.f7 = Fmuls(ctx.f0, ctx.f8);
    ctx.f7 = Fdivs(ctx.f10, ctx.f7);
    Stfs(base, Low(ctx.r3) + 24, ctx.f7);
    ctx.f7 = Fmuls(ctx.f13, ctx.f8);
    ctx.f7 = Fdivs(ctx.f10, ctx.f7);
    Stfs(base, Low(ctx.r3) + 28, ctx.f7);
    ctx.f7 = Fdivs(ctx.f9, ctx.f10);
    Stfs(base, Low(ctx.r3) + 32, ctx.f7);
}

// sub_820B3E98 SteerRecord::Curve(r3 record, f1 lateral slip): r31 = the
// record, f31 = the tangent rounded; f1 = the output.
PPC_FUNC_IMPL(__imp__sub_820B3E98) {
    guest_frames::Open(ctx, base, 112, 1, 1);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kSlipHigh);
    ctx.f13 = Lfs(base, ctx.r11 + kSlipLow);
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
    Fcmpu(ctx.cr7, ctx.f13, ctx.f1);
    if (ctx.cr6.gt || ctx.cr7.gt) {
        ctx.f12 = Lfs(base, ctx.r11 + kLowInput);
        ctx.f1 = Fmuls(ctx.f12, ctx.f1);
    }
    ctx.lr = 0x820B3EDC;
    sub_825A8A50(ctx, base);
    ctx.f31 = Frsp(ctx.f1);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kHalf);
    ctx.f13 = Lfs(base, Low(ctx.r31) + 16);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);  // I
    ctx.f13 = Lfs(base, Low(ctx.r31) + 8);  // L
    ctx.f12 = Lfs(base, ctx.r11 + kNormalising);
    ctx.f11 = Fabs(ctx.f31);
    ctx.f10 = Fdivs(ctx.f13, ctx.f0);
    ctx.f10 = Fmuls(ctx.f10, ctx.f12);
    Fcmpu(ctx.cr6, ctx.f10, ctx.f11);
    if (ctx.cr6.gt) {
        ctx.f10 = Fdivs(ctx.f11, ctx.f13);
        ctx.f12 = Fmuls(ctx.f10, ctx.f0);
    }
    ctx.f11 = Fmuls(ctx.f12, ctx.f12);
    ctx.f10 = Lfs(base, ctx.r11 + kCurveA);
    ctx.f9 = Fmuls(ctx.f12, ctx.f10);
    ctx.f9 = Fnmsubs(ctx.f11, ctx.f10, ctx.f9);
    ctx.f8 = Fmuls(ctx.f11, ctx.f12);
    ctx.f7 = Fmuls(ctx.f12, ctx.f8);
    ctx.f6 = Lfs(base, ctx.r11 + kCurveB);
    ctx.f9 = Fmadds(ctx.f8, ctx.f6, ctx.f9);
    ctx.f6 = Lfs(base, ctx.r11 + kCurveC);
    ctx.f1 = Fnmsubs(ctx.f7, ctx.f6, ctx.f9);
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f31);
    if (ctx.cr6.gt) {
        ctx.f13 = Lfs(base, ctx.r11 + kLowInput);
        ctx.f1 = Fmuls(ctx.f1, ctx.f13);
    }
    guest_frames::Close(ctx, base, 112, 1, 1);
}

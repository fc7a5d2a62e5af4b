// Translated functions without a guest address (ai_pedals_guest.h): the
// pedal update AiDriver::UpdatePedals, the corner test AiPath::HasKind2Ahead
// and the speed control AiDriver::ThrottleForSpeed.
#include "qel_pch.h"

#include "ai_drivers/pedals.h"
#include "ai_pedals_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

// The driver record's fields.
constexpr int32_t kFlags = 16, kSpeedKmh = 100, kYawTerm = 104, kSteeringDemand = 152, kSpeedCapB = 168;
constexpr int32_t kPath = 512, kTargetSpeed = 6088, kTargetAngle = 6116, kSteeringOutput = 6120;
constexpr int32_t kThrottleOutput = 6124, kBrakeOutput = 6128, kThrottleDemand = 6140, kBrakeDemand = 6144;
// The path's corners: the count, then 44-byte records with the start index
// (+10) and the kind (+40).
constexpr int32_t kCornerCount = 5162, kCorners = 5164, kCornerSize = 44, kCornerStart = 10, kCornerKind = 40;

// The constants: 0x82000000 + the offset (lis r11,-32256).
constexpr int32_t Low(uint32_t address) { return static_cast<int32_t>(address - 0x82000000u); }
constexpr int32_t kLeastSpeed = Low(0x82002568u), kBrakingOverSpeed = Low(0x82001FD8u);
constexpr int32_t kOverSpeedBrake = Low(0x820029F0u), kSoftOverSpeed = Low(0x82002824u), kRise = Low(0x82002208u);
constexpr int32_t kAngleHigh = Low(0x82001FB4u), kAngleLow = Low(0x82002A50u), kBrakeRelease = Low(0x8200296Cu);
constexpr int32_t kBrakeSteerDemand = Low(0x82002968u), kBrakeSteerOutput = Low(0x820021E8u);

namespace pf = ai_drivers::pedal_frames;
constexpr unsigned kSavedRegisters = 2;  // r31 the driver, r30 the corner test's answer

int64_t Lha(uint8_t* base, uint64_t ea) { return static_cast<int16_t>(PPC_LOAD_U16(ea)); }

// An output at r31 + offset moved toward the demand at r31 + demand (f0
// holds zero): fsubs, the rise cap, fadds, the clamp to zero and one.
void MoveOutput(PPCContext& __restrict ctx, uint8_t* base, int32_t output, int32_t demand) {
    ctx.f13 = Lfs(base, ctx.r31 + demand);
    ctx.f12 = Lfs(base, ctx.r31 + output);
    ctx.f13 = Fsubs(ctx.f13, ctx.f12);
    ctx.f11 = Lfs(base, ctx.r11 + kRise);
    if (ctx.f13 > ctx.f11) ctx.f13 = ctx.f11;  // fcmpu cr6,f13,f11; ble cr6
    ctx.f13 = Fadds(ctx.f12, ctx.f13);
    if (ctx.f13 < ctx.f0) {
        ctx.f13 = ctx.f0;
    } else {
        ctx.f10 = Lfs(base, ctx.r11 + kOne);
        if (ctx.f13 > ctx.f10) ctx.f13 = ctx.f10;
    }
    Stfs(base, ctx.r31 + output, ctx.f13);
}

// qel-fix: the title moves each output on from last tick's value, so a NaN
// output never recovered until a reset; an output that is NaN (fcmpu f0,f0
// unordered) first takes the zero word, moved as a word (lwz; stw).
void RestartNaN(PPCContext& __restrict ctx, uint8_t* base, int32_t output) {
    ctx.f0 = Lfs(base, ctx.r31 + output);
    if (!std::isnan(ctx.f0)) return;  // bnu cr6
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + output, U32(ctx.r10));
}

}  // namespace

namespace ai_guest {

// AiPath::HasKind2Ahead(r3 path): r3 = 1 at the first corner of kind 2
// before any corner that starts ahead (start index above 0), else 0. A leaf.
void AiPath_HasKind2Ahead(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = static_cast<uint64_t>(Lha(base, ctx.r3 + kCornerCount));
    ctx.r10 = 0;
    ctx.r9 = U32(ctx.r3 + kCorners);
    ctx.r3 = 0;
    if (S32(ctx.r11) <= 0) return;  // cmpwi cr6,r11,0; blelr cr6
    do {
        ctx.r8 = static_cast<uint64_t>(Lha(base, ctx.r9 + kCornerStart));
        if (S32(ctx.r8) > 0) return;  // r3 = 0
        ctx.r8 = PPC_LOAD_U32(ctx.r9 + kCornerKind);
        if (U32(ctx.r8) == 2) {
            ctx.r3 = 1;
            return;
        }
        ctx.r10 = U32(ctx.r10 + 1);
        ctx.r9 = U32(ctx.r9 + kCornerSize);
    } while (S32(ctx.r10) < S32(ctx.r11));
}

// AiDriver::ThrottleForSpeed(r3 driver): above the least speed, the demands
// from the over-speed, the cut above speed cap B and outside the target
// angle's band (unless driving). A leaf: r3 stays the driver.
void AiDriver_ThrottleForSpeed(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r3 + kSpeedKmh);
    ctx.f13 = Lfs(base, ctx.r11 + kLeastSpeed);
    if (!(ctx.f0 > ctx.f13)) return;  // fcmpu cr6,f0,f13; blelr cr6
    ctx.f13 = Lfs(base, ctx.r3 + kTargetSpeed);
    ctx.f13 = Fsubs(ctx.f0, ctx.f13);  // the over-speed
    ctx.f12 = Lfs(base, ctx.r11 + kBrakingOverSpeed);
    if (ctx.f13 > ctx.f12) {
        ctx.f12 = Lfs(base, ctx.r11 + kZero);
        Stfs(base, ctx.r3 + kThrottleDemand, ctx.f12);
        ctx.f12 = Lfs(base, ctx.r11 + kOverSpeedBrake);
        Stfs(base, ctx.r3 + kBrakeDemand, ctx.f12);
    } else {
        ctx.f12 = Lfs(base, ctx.r11 + kZero);
        if (ctx.f13 > ctx.f12) {
            Stfs(base, ctx.r3 + kThrottleDemand, ctx.f12);
            Stfs(base, ctx.r3 + kBrakeDemand, ctx.f12);
        } else {
            ctx.f11 = Lfs(base, ctx.r11 + kSoftOverSpeed);
            if (ctx.f13 > ctx.f11) {
                ctx.f11 = Fneg(ctx.f13);
                ctx.f10 = Lfs(base, ctx.r11 + kRise);
                ctx.f11 = Fmuls(ctx.f11, ctx.f10);
                ctx.f10 = Lfs(base, ctx.r3 + kThrottleDemand);
                if (ctx.f11 < ctx.f10) Stfs(base, ctx.r3 + kThrottleDemand, ctx.f11);  // bge cr6: keep
                Stfs(base, ctx.r3 + kBrakeDemand, ctx.f12);
            }
        }
    }
    ctx.f13 = Lfs(base, ctx.r3 + kSpeedCapB);
    if (ctx.f0 > ctx.f13) {
        ctx.f13 = Lfs(base, ctx.r11 + kZero);
        Stfs(base, ctx.r3 + kThrottleDemand, ctx.f13);
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + kFlags);
    ctx.r10 = U32(ctx.r10) & 0x4u;  // rlwinm. r10,r10,0,29,29
    if (U32(ctx.r10) != 0) return;
    ctx.f13 = Lfs(base, ctx.r3 + kTargetAngle);
    ctx.f12 = Lfs(base, ctx.r11 + kAngleHigh);
    if (!(ctx.f13 > ctx.f12)) {  // fcmpu cr6,f13,f12; bgt cr6: cut
        ctx.f12 = Lfs(base, ctx.r11 + kAngleLow);
        if (!(ctx.f13 < ctx.f12)) return;  // bgelr cr6
    }
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    Stfs(base, ctx.r3 + kThrottleDemand, ctx.f13);
}

// AiDriver::UpdatePedals(r3 driver): the demands from the corner test, the
// speed control and the easings, the brake's release and its limit by the
// steering, then both outputs moved. Frame 112: r31 and r30 saved, the
// steer-eased word at +80. Leaves r3 the driver (the slide easing's r3).
void AiDriver_UpdatePedals(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, pf::kUpdatePedals, kSavedRegisters);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    RestartNaN(ctx, base, kThrottleOutput);
    RestartNaN(ctx, base, kBrakeOutput);
    ctx.r3 = U32(ctx.r31 + kPath);
    ctx.lr = 0x821613C4;
    AiPath_HasKind2Ahead(ctx, base);
    ctx.r30 = ctx.r3;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x821613D0;
    AiDriver_ThrottleForSpeed(ctx, base);
    if (S32(ctx.r30) != 0) {  // cmpwi cr6,r30,0; bne cr6
        ctx.r11 = 0;
    } else {
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kZero);
        ctx.f13 = Lfs(base, ctx.r31 + kYawTerm);
        ctx.f13 = Fabs(ctx.f13);
        if (ctx.f13 > ctx.f0) {
            ctx.f12 = Lfs(base, ctx.r31 + kThrottleDemand);
            if (ctx.f12 < ctx.f13) {
                Stfs(base, ctx.r31 + kThrottleDemand, ctx.f0);
            } else {
                ctx.f12 = Fsubs(ctx.f12, ctx.f13);
                Stfs(base, ctx.r31 + kThrottleDemand, ctx.f12);
            }
        }
        ctx.r3 = ctx.r31;
        ctx.lr = 0x82161414;
        AiDriver_EaseThrottleForSteer(ctx, base);
        ctx.r11 = 1;
    }
    PPC_STORE_U32(ctx.r1 + pf::kSteerEasedWord, U32(ctx.r11));
    ctx.r4 = U32(ctx.r1 + pf::kSteerEasedWord);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x82161428;
    AiDriver_EaseThrottleForSlide(ctx, base);

    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    ctx.f13 = Lfs(base, ctx.r31 + kBrakeDemand);
    if (ctx.f13 > ctx.f0) {
        Stfs(base, ctx.r31 + kThrottleDemand, ctx.f0);
        ctx.f12 = Lfs(base, ctx.r11 + kBrakeRelease);
        if (ctx.f13 > ctx.f12)
            ctx.f13 = Fsubs(ctx.f13, ctx.f12);
        else
            ctx.f13 = ctx.f0;  // fmr f13,f0
        Stfs(base, ctx.r31 + kBrakeDemand, ctx.f13);
    }
    // The brake against the two steering terms: f12 from the demand, f11
    // from the output.
    ctx.f12 = Lfs(base, ctx.r31 + kSteeringDemand);
    ctx.f10 = Lfs(base, ctx.r11 + kBrakeSteerDemand);
    ctx.f12 = Fabs(Fmuls(ctx.f12, ctx.f10));
    ctx.f11 = Lfs(base, ctx.r31 + kSteeringOutput);
    ctx.f10 = Lfs(base, ctx.r11 + kBrakeSteerOutput);
    ctx.f11 = Fabs(Fmuls(ctx.f11, ctx.f10));
    ctx.f13 = Lfs(base, ctx.r31 + kBrakeDemand);
    if (!(ctx.f13 > ctx.f12)) {  // fcmpu cr6,f13,f12; ble cr6
        ctx.f13 = ctx.f0;
    } else {
        ctx.f10 = Lfs(base, ctx.r11 + kOne);
        ctx.f9 = Fsubs(ctx.f10, ctx.f12);
        if (ctx.f9 < ctx.f13) ctx.f13 = ctx.f9;
        if (ctx.f13 > ctx.f11) {
            ctx.f9 = Fsubs(ctx.f10, ctx.f11);
            if (ctx.f9 < ctx.f13) ctx.f13 = ctx.f9;
        } else {
            ctx.f13 = ctx.f0;
        }
    }
    Stfs(base, ctx.r31 + kBrakeDemand, ctx.f13);

    MoveOutput(ctx, base, kThrottleOutput, kThrottleDemand);
    MoveOutput(ctx, base, kBrakeOutput, kBrakeDemand);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, pf::kUpdatePedals, kSavedRegisters);
}

}  // namespace ai_guest

// Translated functions without a guest address (ai_pedals_guest.h): the
// throttle easings AiDriver::EaseThrottleForSteer and
// AiDriver::EaseThrottleForSlide, and the throttle limit
// AiDriver::LimitThrottle.
#include "qel_pch.h"

#include "ai_pedals_guest.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

// The driver record's fields.
constexpr int32_t kSpeedKmh = 100, kCarFactor132 = 132, kCarFactor140 = 140, kSteeringDemand = 152;
constexpr int32_t kVehicle = 160, kThrottleSkill = 6054, kCourseError = 6112, kThrottleOutput = 6124;
constexpr int32_t kThrottleDemand = 6140;
// The vehicle's fields: the kind word and the engine band's value and reference.
constexpr int32_t kKindWord = 3548, kEngineValue = 2228, kEngineReference = 4660;

// The constants: 0x82000000 + the offset (lis r11,-32256), or, for the page
// from 0x82008000, 0x82010000 less it (lis r9,-32255).
constexpr uint64_t kConstantsHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t Low(uint32_t address) { return static_cast<int32_t>(address - 0x82000000u); }
constexpr int32_t Low2(uint32_t address) { return static_cast<int32_t>(address - 0x82010000u); }
constexpr int32_t kLeastSpeed = Low(0x82002568u), kRise = Low(0x82002208u), kSlideGainUneased = Low(0x82002204u);
constexpr int32_t kSteerEase = Low(0x82001FBCu), kCapPerSkillPoint = Low(0x8200222Cu);
constexpr int32_t kBandLow = Low(0x82002A34u), kBandCutOff = Low(0x82002B90u);
constexpr int32_t kUpperBandCap = Low(0x8200296Cu), kLowerBandCap = Low(0x82001BE4u);
constexpr int32_t kSlideAllowance0 = Low2(0x8200894Cu), kSlideAllowance1 = Low2(0x82008950u);
constexpr int32_t kSlideAllowance = Low2(0x82008954u), kBandMiddle = Low2(0x82008958u);

int64_t Lha(uint8_t* base, uint64_t ea) { return static_cast<int16_t>(PPC_LOAD_U16(ea)); }

// The throttle demand at r3 eased by f12 (f11 holds zero): zero below it,
// else f12 less.
void EaseDemand(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.f10 = Lfs(base, ctx.r3 + kThrottleDemand);
    if (ctx.f10 < ctx.f12) {
        Stfs(base, ctx.r3 + kThrottleDemand, ctx.f11);
        return;
    }
    ctx.f10 = Fsubs(ctx.f10, ctx.f12);
    Stfs(base, ctx.r3 + kThrottleDemand, ctx.f10);
}

}  // namespace

namespace ai_guest {

// AiDriver::EaseThrottleForSteer(r3 driver): the throttle demand eased by
// |steering demand| times the steer easing. A leaf: r3 stays the driver.
void AiDriver_EaseThrottleForSteer(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r3 + kSteeringDemand);
    ctx.f0 = Fabs(ctx.f0);
    ctx.f13 = Lfs(base, ctx.r11 + kSteerEase);
    ctx.f12 = Fmuls(ctx.f0, ctx.f13);
    ctx.f11 = Lfs(base, ctx.r11 + kZero);
    if (!(ctx.f12 > ctx.f11)) return;  // fcmpu cr6,f12,f11; blelr cr6
    EaseDemand(ctx, base);
}

// AiDriver::EaseThrottleForSlide(r3 driver, r4 address of the steer-eased
// word): from the least speed on, the throttle demand eased by the slide
// beyond the vehicle kind's allowance (kind 3 without a vehicle). A leaf:
// r3 stays the driver.
void AiDriver_EaseThrottleForSlide(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r3 + kSpeedKmh);
    ctx.f13 = Lfs(base, ctx.r11 + kLeastSpeed);
    if (ctx.f0 < ctx.f13) return;  // fcmpu cr6,f0,f13; bltlr cr6
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + kVehicle);
    if (U32(ctx.r10) == 0)
        ctx.r10 = 3;  // li r10,3
    else
        ctx.r10 = PPC_LOAD_U32(ctx.r10 + kKindWord);
    ctx.r9 = kConstantsHigh2;
    if (U32(ctx.r10) == 0)
        ctx.f13 = Lfs(base, ctx.r9 + kSlideAllowance0);
    else if (U32(ctx.r10) == 1)
        ctx.f13 = Lfs(base, ctx.r9 + kSlideAllowance1);
    else
        ctx.f13 = Lfs(base, ctx.r9 + kSlideAllowance);
    ctx.f12 = Lfs(base, ctx.r3 + kCarFactor140);
    ctx.f11 = Lfs(base, ctx.r3 + kCarFactor132);
    ctx.f12 = Fmuls(ctx.f12, ctx.f11);
    ctx.f13 = Fmuls(ctx.f13, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r3 + kCourseError);
    ctx.f12 = Fabs(ctx.f12);
    ctx.f12 = Fmsubs(ctx.f12, ctx.f0, ctx.f13);  // |course error| x speed - allowance
    ctx.f11 = Lfs(base, ctx.r11 + kZero);
    if (!(ctx.f12 > ctx.f11)) return;
    ctx.r10 = PPC_LOAD_U32(ctx.r4);
    if (U32(ctx.r10) == 0)
        ctx.f10 = Lfs(base, ctx.r11 + kSlideGainUneased);
    else
        ctx.f10 = Lfs(base, ctx.r11 + kRise);
    ctx.f12 = Fmuls(ctx.f10, ctx.f12);
    if (!(ctx.f12 > ctx.f11)) return;
    EaseDemand(ctx, base);
}

// AiDriver::LimitThrottle(r3 driver): the throttle output kept at zero or
// more and capped by the throttle skill (0 to 100 points), then by the
// engine band of the vehicle (both words 0 without one). f1 = the throttle
// output as it leaves it, on every path. A leaf: r3 stays the driver.
void AiDriver_LimitThrottle(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = static_cast<uint64_t>(Lha(base, ctx.r3 + kThrottleSkill));
    if (S32(ctx.r11) < 0)
        ctx.r11 = 0;
    else if (S32(ctx.r11) > 100)
        ctx.r11 = 100;
    ctx.f0 = WordToSingle(ctx.r11);
    ctx.r10 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r10 + kCapPerSkillPoint);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);  // the skill's cap
    ctx.f1 = Lfs(base, ctx.r3 + kThrottleOutput);
    ctx.f13 = Lfs(base, ctx.r10 + kZero);
    if (ctx.f1 < ctx.f13) {
        ctx.f1 = ctx.f13;
        Stfs(base, ctx.r3 + kThrottleOutput, ctx.f1);
    } else if (ctx.f0 < ctx.f1) {
        ctx.f1 = ctx.f0;
        Stfs(base, ctx.r3 + kThrottleOutput, ctx.f1);
    }
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + kVehicle);
    // qel-fix: the title loads the band's words through the vehicle without
    // testing it, so a driver without a car read guest 2228 and 4660;
    // without a vehicle both are taken as 0, what a clean page 0 gives.
    if (U32(ctx.r9) != 0) {
        ctx.f13 = Lfs(base, ctx.r9 + kEngineValue);
        ctx.f12 = Lfs(base, ctx.r9 + kEngineReference);
    } else {
        ctx.f13 = 0.0;
        ctx.f12 = 0.0;
    }
    ctx.f11 = Lfs(base, ctx.r10 + kBandLow);
    ctx.f11 = Fmuls(ctx.f12, ctx.f11);
    if (ctx.f13 < ctx.f11) return;  // below the band
    ctx.f11 = Lfs(base, ctx.r10 + kBandCutOff);
    ctx.f11 = Fmuls(ctx.f12, ctx.f11);
    if (ctx.f13 > ctx.f11) {  // above the cut-off
        ctx.f1 = Lfs(base, ctx.r10 + kZero);
        Stfs(base, ctx.r3 + kThrottleOutput, ctx.f1);
        return;
    }
    ctx.r8 = kConstantsHigh2;
    ctx.f11 = Lfs(base, ctx.r8 + kBandMiddle);
    ctx.f11 = Fmuls(ctx.f12, ctx.f11);
    if (ctx.f13 > ctx.f11)
        ctx.f0 = Lfs(base, ctx.r10 + kUpperBandCap);
    else
        ctx.f0 = Lfs(base, ctx.r10 + kLowerBandCap);
    if (!(ctx.f0 < ctx.f1)) return;
    ctx.f1 = ctx.f0;
    Stfs(base, ctx.r3 + kThrottleOutput, ctx.f1);
}

}  // namespace ai_guest

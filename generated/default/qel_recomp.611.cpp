// Translated functions without a guest address (ai_speed_guest.h): a speed
// record's cap of the target speed (AiDriver::LimitSpeed, the braking
// distance in its frame), the corner speed of a curve value and a width
// (AiDriver::CornerFactor) and the speed that may be shed over a distance
// (AiDriver::SpeedOverDistance), the last two leaves with their f32 in f1.
// Each clears the flush bits on entry, as the natives run.
#include "qel_pch.h"

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/speed.h"
#include "ai_speed_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

namespace sf = ai_drivers::speed_frames;

constexpr int32_t kSpeedKmh = 100, kReach = 128, kCarFactor132 = 132, kCarFactor136 = 136, kCarFactor140 = 140;
constexpr int32_t kTargetSpeed = 6088;
constexpr int32_t kRouteStep = 8;  // f32 of the route record

constexpr int32_t Low(uint32_t address) { return static_cast<int32_t>(address - 0x82000000u); }
constexpr int32_t kCurveOffset = Low(0x82001FD8u), kLowestCorner = Low(0x82000D44u);
constexpr int32_t kBrakingSpeed = Low(0x82002A0Cu);

}  // namespace

namespace ai_guest {

// AiDriver::LimitSpeed(r3 driver, r4 &factor, r5 &curve, r6 &width, r7
// &index): r31 the driver, r30 the factor's address, r29 the index's
// address, f31 the limit across the second call.
void AiDriver_LimitSpeed(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, sf::kLimitSpeed, 3, 1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r7;
    ctx.r4 = ctx.r5;
    ctx.r5 = ctx.r6;
    ctx.lr = 0x8215D4A0;
    AiDriver_CornerFactor(ctx, base);
    ctx.f0 = Lfs(base, ctx.r30);
    ctx.f31 = Fmuls(ctx.f0, ctx.f1);
    ctx.r11 = PPC_LOAD_U32(ctx.r29);  // lwz; cmpwi, and the conversion's extsw
    if (S32(ctx.r11) >= 1) {
        ctx.r10 = PPC_LOAD_U32(ai_drivers::kRouteWord);
        ctx.f0 = Lfs(base, U32(ctx.r10 + kRouteStep));
        ctx.f13 = WordToSingle(ctx.r11);
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
        Stfs(base, ctx.r1 + sf::kDistanceWord, ctx.f0);
        ctx.r3 = ctx.r31;
        ctx.r4 = U32(ctx.r1 + sf::kDistanceWord);
        ctx.lr = 0x8215D4E8;
        AiDriver_SpeedOverDistance(ctx, base);
        ctx.f31 = Fadds(ctx.f1, ctx.f31);
    }
    ctx.f0 = Lfs(base, ctx.r31 + kTargetSpeed);
    if (ctx.f0 > ctx.f31) Stfs(base, ctx.r31 + kTargetSpeed, ctx.f31);
    guest_frames::Close(ctx, base, sf::kLimitSpeed, 3, 1);
}

// AiDriver::CornerFactor(r3 driver, r4 &curve, r5 &width): leaf; f1 the
// corner speed, r3 kept.
void AiDriver_CornerFactor(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, ctx.r11 + kLowestCorner);
    ctx.f0 = Lfs(base, ctx.r4);
    ctx.f13 = Lfs(base, ctx.r11 + kCurveOffset);
    if (ctx.f0 > ctx.f13) {
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        ctx.f0 = Fsqrts(ctx.f0);
        ctx.f12 = Lfs(base, ctx.r3 + kCarFactor140);
        ctx.f0 = Fmuls(ctx.f0, ctx.f12);
        ctx.f12 = Lfs(base, ctx.r3 + kCarFactor132);
        ctx.f0 = Fmuls(ctx.f0, ctx.f12);
        ctx.f1 = Fmadds(ctx.f0, ctx.f13, ctx.f1);
    }
    ctx.f0 = Lfs(base, ctx.r5);
    ctx.f12 = Lfs(base, ctx.r3 + kReach);
    if (ctx.f0 < ctx.f12) {
        ctx.f0 = Fsubs(ctx.f12, ctx.f0);
        ctx.f1 = Fnmsubs(ctx.f0, ctx.f13, ctx.f1);
    }
    ctx.f0 = Lfs(base, ctx.r11 + kLowestCorner);
    if (ctx.f1 < ctx.f0) ctx.f1 = ctx.f0;  // fcmpu; bge; fmr f1,f0
}

// AiDriver::SpeedOverDistance(r3 driver, r4 &distance): leaf; f1 the speed
// allowance, r3 kept.
void AiDriver_SpeedOverDistance(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r3 + kSpeedKmh);
    ctx.f13 = Lfs(base, ctx.r11 + kBrakingSpeed);
    if (ctx.f0 > ctx.f13) {
        ctx.f12 = Fdivs(ctx.f13, ctx.f0);
    } else {
        ctx.f12 = Lfs(base, ctx.r11 + kOne);
    }
    ctx.f0 = Lfs(base, ctx.r4);
    ctx.f0 = Fmuls(ctx.f12, ctx.f0);
    ctx.f13 = Lfs(base, ctx.r3 + kCarFactor136);
    ctx.f1 = Fmuls(ctx.f0, ctx.f13);
}

}  // namespace ai_guest

// Translated function without a guest address (ai_steer_guest.h):
// AiDriver::AccumulateSteer, the angles added to the steering accumulator.
#include "qel_pch.h"

#include "ai_steer_guest.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kLargestBoost = 8676;  // 0x820021E4
constexpr int32_t kRate = 8712;          // 0x82002208
constexpr int32_t kBoostSpeed = 10148;   // 0x820027A4
constexpr int32_t kBoostPerKmh = 10760;  // 0x82002A08

constexpr int32_t kSpeedKmh = 100, kSteeringDemand = 152, kCourseError = 6112, kTargetAngle = 6116;
constexpr int32_t kSteerAccumulator = 6136;

}  // namespace

namespace ai_guest {

// AiDriver::AccumulateSteer(r3 driver): accumulator += target angle + course
// error; while the steering demand opposes the target angle, plus the target
// angle times a boost gain from the demand and the speed. A leaf; r3 kept.
void AiDriver_AccumulateSteer(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r3 + kTargetAngle);
    ctx.f13 = Lfs(base, ctx.r3 + kCourseError);
    ctx.f12 = Lfs(base, ctx.r3 + kSteeringDemand);
    ctx.f11 = Lfs(base, ctx.r3 + kSteerAccumulator);
    ctx.f13 = Fadds(ctx.f0, ctx.f13);
    ctx.f13 = Fadds(ctx.f13, ctx.f11);
    Stfs(base, ctx.r3 + kSteerAccumulator, ctx.f13);
    ctx.r11 = kConstantsHigh;
    ctx.f11 = Fmuls(ctx.f0, ctx.f12);
    ctx.f10 = Lfs(base, ctx.r11 + kZero);
    if (!(ctx.f11 < ctx.f10)) return;
    ctx.f11 = Lfs(base, ctx.r11 + kRate);
    ctx.f11 = Fmuls(ctx.f11, ctx.f12);
    if (ctx.f11 < ctx.f10) ctx.f11 = Fneg(ctx.f11);
    ctx.f12 = Lfs(base, ctx.r3 + kSpeedKmh);
    ctx.f9 = Lfs(base, ctx.r11 + kBoostSpeed);
    if (ctx.f12 < ctx.f9) {
        ctx.f9 = Lfs(base, ctx.r11 + kBoostPerKmh);
        ctx.f12 = Fmuls(ctx.f12, ctx.f9);
        ctx.f11 = Fmuls(ctx.f12, ctx.f11);
    }
    ctx.f9 = Lfs(base, ctx.r11 + kOne);
    ctx.f11 = Fsubs(ctx.f11, ctx.f9);
    if (!(ctx.f11 > ctx.f10)) return;
    ctx.f9 = Lfs(base, ctx.r11 + kLargestBoost);
    if (ctx.f11 >= ctx.f9) ctx.f11 = ctx.f9;
    ctx.f13 = Fmadds(ctx.f0, ctx.f11, ctx.f13);
    Stfs(base, ctx.r3 + kSteerAccumulator, ctx.f13);
}

}  // namespace ai_guest

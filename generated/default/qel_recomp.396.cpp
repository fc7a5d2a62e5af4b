// Translated functions beside the vehicle step: the controls that the
// steering correction calls before each step: the gearbox requests
// (sub_820B0098, sub_820B00A8, sub_820B00B8) and the throttle and brake
// ramps (sub_820B0428, sub_820B03E0). Scalar code.
#include <cstdint>

#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr int32_t kCarData = 272;
constexpr int32_t kThrottle = 284;
constexpr int32_t kBrake = 292;
constexpr int32_t kGear = 2252;
constexpr int32_t kShiftUpRequest = 2284;
constexpr int32_t kShiftDownRequest = 2285;
constexpr int32_t kAutoShiftSuppressed = 2286;
// The car data's rise rates.
constexpr int32_t kBrakeRate = 128;
constexpr int32_t kThrottleRate = 1264;

// The ramp of the control at r3 + field: when r4's low byte is clear (or the
// caller's extra test holds) it drops to K34; otherwise it rises by the car
// data's rate times f1 (one fused step, rounded once) and stops at K30.
void Ramp(PPCContext& ctx, uint8_t* base, int32_t field, int32_t rate, bool test_gear) {
    EnterScalar(ctx);
    ctx.r11 = ctx.r4 & 0xFF;  // clrlwi r11,r4,24
    bool drop = Low(ctx.r11) == 0;
    if (!drop && test_gear) {
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + kGear);
        drop = static_cast<int32_t>(Low(ctx.r11)) < 0;  // cmpwi cr6,r11,0 / blt cr6
    }
    if (drop) {
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kZero);
        Stfs(base, ctx.r3 + field, ctx.f0);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kCarData);
    ctx.f0 = Lfs(base, ctx.r11 + rate);
    ctx.f13 = Lfs(base, ctx.r3 + field);
    ctx.f0 = Fmadds(ctx.f0, ctx.f1, ctx.f13);  // fmadds f0,f0,f1,f13
    Stfs(base, ctx.r3 + field, ctx.f0);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kOne);
    if (ctx.f0 > ctx.f13) Stfs(base, ctx.r3 + field, ctx.f13);  // fcmpu cr6,f0,f13 / ble cr6
}

void SetRequest(PPCContext& ctx, uint8_t* base, int32_t field) {
    ctx.r11 = 1;
    PPC_STORE_U8(ctx.r3 + field, ctx.r11);
}

}  // namespace

// sub_820B0098 Vehicle::RequestShiftUp(r3 vehicle)
PPC_FUNC_IMPL(__imp__sub_820B0098) { SetRequest(ctx, base, kShiftUpRequest); }

// sub_820B00A8 Vehicle::RequestShiftDown(r3 vehicle)
PPC_FUNC_IMPL(__imp__sub_820B00A8) { SetRequest(ctx, base, kShiftDownRequest); }

// sub_820B00B8 Vehicle::SuppressAutoShift(r3 vehicle)
PPC_FUNC_IMPL(__imp__sub_820B00B8) { SetRequest(ctx, base, kAutoShiftSuppressed); }

// sub_820B0428 Vehicle::RampThrottle(r3 vehicle, r4 pressed, f1 time): not
// pressed, or in reverse, the throttle drops to K34.
PPC_FUNC_IMPL(__imp__sub_820B0428) { Ramp(ctx, base, kThrottle, kThrottleRate, true); }

// sub_820B03E0 Vehicle::RampBrake(r3 vehicle, r4 pressed, f1 time)
PPC_FUNC_IMPL(__imp__sub_820B03E0) { Ramp(ctx, base, kBrake, kBrakeRate, false); }

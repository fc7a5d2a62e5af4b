// The brakes and driving aids, natively, with their overrides. Values are
// held as the guest's floating-point registers hold them and every operation
// is one guest instruction's rounding.
#include "car_physics/brakes.h"

#include "car_physics/car_data_layout.h"
#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "vector_library/vector_routines.h"

namespace car_physics {
namespace {

namespace v = vehicle_record;
namespace b = brakes;
namespace cd = car_data;
namespace ax = axle_params;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
using ppc_ops::Fsubs;
using namespace guest_singles;

using vehicle_constants::kOne;
using vehicle_constants::kZero;

// r(one - a x k) with one rounding: the negated fused multiply-subtract,
// which leaves a NaN's sign as it is.
double OneLess(double a, double k, double one) { return ppc_ops::Fnmsubs(a, k, one); }

// x held in [low, high]; a NaN passes.
double Clamp(double x, double low, double high) {
    if (low > x) return low;
    if (high < x) return high;
    return x;
}

}  // namespace

// A higher level gives a lower slip threshold, so VehicleTractionControl steps in sooner: with a
// cut of 0.5, level 0.8 gives 1 - 0.8 x 0.5 = 0.6. The threshold is worked out from the level as
// passed, and both results are clamped to zero..one on their own.
void VehicleSetValue2388(uint8_t* base, uint32_t vehicle, double level, uint8_t on) {
    QEL_LOG_ONCE("sub_820B3C20 Vehicle::SetValue2388");
    const double one = Single(base, kOne);
    const double zero = Single(base, kZero);
    PutSingle(base, vehicle + b::kTractionControlLevel, Clamp(level, zero, one));
    PutByte(base, vehicle + b::kTractionControlOn, on);
    const double threshold = OneLess(level, Single(base, b::kThresholdCut), one);
    PutSingle(base, vehicle + v::kTractionThreshold, Clamp(threshold, zero, one));
}

// Keeps a count in the vehicle that rises by one on each call with too much slip and falls by one
// otherwise, then cuts the throttle in proportion to it, so the cut builds up and fades over
// several steps. It rewrites kThrottle in place: a second call without a fresh throttle would cut
// the already reduced value.
void VehicleTractionControl(uint8_t* base, uint32_t vehicle, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B1790 Vehicle::TractionControl");
    const uint32_t car = Word(base, vehicle + v::kCarData);
    const double throttle = Single(base, vehicle + v::kThrottle);
    PutByte(base, vehicle + v::kTractionActive, 0);
    const double half = Single(base, b::kHalf);
    // The rear pair while the front's share of the drive torque is below half.
    const uint32_t first = half > Single(base, car + cd::kFrontTorqueShare) ? 2 : 0;
    const uint32_t wa = vehicle + v::Wheel(first), wb = vehicle + v::Wheel(first + 1);
    const double slip =
        Fmuls(Fadds(Single(base, wa + b::kLongitudinalSlip), Single(base, wb + b::kLongitudinalSlip)), half);
    const double spin =
        Fmuls(ppc_ops::Fabs(Fadds(Single(base, wa + b::kWheelSpeed), Single(base, wb + b::kWheelSpeed))), half);
    const double least = Single(base, b::kLeastWheelSpeed);
    const uint32_t count_at = vehicle + v::kTractionCount;
    const uint32_t image_at = scratch - b::kCountImage;
    uint32_t count = Word(base, count_at);
    // Both conditions are needed: the averaged slip must pass the threshold set by
    // VehicleSetValue2388, and the averaged wheel speed must pass the least speed, which keeps
    // nearly still wheels from counting.
    if (slip > Single(base, vehicle + v::kTractionThreshold) && spin > least) {
        count += 1;
        PutWord(base, count_at, count);
        // The word used as the least wheel speed also limits the count; once the count is above
        // it, 30 is stored instead.
        if (ConvertSigned(base, image_at, count) > least) {
            count = 30;
            PutWord(base, count_at, count);
        }
    } else {
        // From 0 the unsigned subtraction wraps to 0xFFFFFFFF, which reads as -1 when signed and
        // is put back to 0.
        count -= 1;
        if (static_cast<int32_t>(count) < 0) count = 0;
        PutWord(base, count_at, count);
    }
    const double one = Single(base, kOne);
    // With a cut of 0.02 per count, a count of 10 leaves 1 - 0.2 = 0.8, so a throttle of 0.5
    // becomes 0.4. The clamp stops a large count from turning the throttle negative.
    const double cut = OneLess(ConvertSigned(base, image_at, count), Single(base, b::kThrottleCut), one);
    const double scaled = Fmuls(Clamp(cut, Single(base, kZero), one), throttle);
    PutSingle(base, vehicle + v::kThrottle, scaled);
    // A count of 0 multiplies the throttle by one, so the flag stays clear unless the throttle
    // really changed.
    if (!(scaled == throttle)) PutByte(base, vehicle + v::kTractionActive, 1);
}

// Gives all four wheels the pedal's brake value, then releases those on the ground whose combined
// slip exceeds their axle's allowance. VehicleBrakeTorques reads the per-wheel values, so this has
// to run before it for a release to take effect in the same step.
void VehicleAntiLock(uint8_t* base, uint32_t vehicle, double* f1) {
    QEL_LOG_ONCE("sub_820B0718 Vehicle::AntiLock");
    PutByte(base, vehicle + v::kAntilockActive, 0);
    const uint32_t brake_word = Word(base, vehicle + v::kBrake);
    // Done before any early return, so plain pedal braking reaches the wheels when the aid is off,
    // the car is too slow or the brake isn't pressed. Copying the raw word keeps its exact bits.
    for (uint32_t w = 0; w < v::kWheelCount; ++w) PutWord(base, vehicle + v::Wheel(w) + b::kWheelBrake, brake_word);
    if (Byte(base, vehicle + b::kAntilockOn) == 0) return;
    const double brake = ppc_ops::SingleBitsToDouble(brake_word);
    const double zero = Single(base, kZero);
    const double reach = Fmuls(Single(base, b::kAntiLockScale), Single(base, vehicle + v::kSpeed));
    if (Single(base, b::kAntiLockSpeed) > reach) return;
    if (!(brake > zero)) return;
    const double one = Single(base, kOne);
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t wheel = vehicle + v::Wheel(w);
        // A wheel off the ground keeps the pedal value written above.
        if (Byte(base, wheel + b::kOnGround) == 0) continue;
        // Wheels 0 and 1 use axle 0, wheels 2 and 3 axle 1. An axle value of 0.9 allows a slip of
        // 0.1.
        const double allowance = Fsubs(one, Single(base, vehicle + v::Axle(w / 2) + b::kAxleAllowance));
        const double longitudinal = Single(base, wheel + b::kLongitudinalSlip);
        // Only negative longitudinal slip can release a wheel; lateral slip merely adds to it.
        // Slips of -0.08 and 0.09 combine to about 0.12, which is over an allowance of 0.1. f1
        // changes only when this root is taken.
        if (zero > longitudinal) {
            const double lateral = Single(base, wheel + b::kLateralSlip);
            const double root = static_cast<double>(
                vector_library::Sqrtf(Fmadds(lateral, lateral, Fmuls(longitudinal, longitudinal))));
            *f1 = root;
            if (root > allowance) {
                PutSingle(base, wheel + b::kWheelBrake, zero);
                // The release lasts for this call only, as the next one starts again from the
                // pedal value; the counter is never reset here and adds up over calls.
                PutWord(base, wheel + b::kAntilockReleases, Word(base, wheel + b::kAntilockReleases) + 1);
                continue;
            }
        }
        PutSingle(base, wheel + b::kWheelBrake, brake);
    }
}

// Turns the brake and handbrake inputs into a requested force per wheel, plus the share of it that
// comes from the foot brake. The front wheels get the foot brake alone, the rear wheels both.
void VehicleBrakeTorques(uint8_t* base, uint32_t vehicle) {
    QEL_LOG_ONCE("sub_820B0838 Vehicle::BrakeTorques");
    const uint32_t zero_word = Word(base, kZero);
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t wheel = vehicle + v::Wheel(w);
        // Cleared ahead of the return below, so that a step without braking doesn't keep the last
        // step's requests.
        PutWord(base, wheel + b::kBrakeForceUsed, zero_word);
        PutWord(base, wheel + b::kBrakeShare, zero_word);
        PutWord(base, wheel + b::kBrakeForceRequest, zero_word);
    }
    const double handbrake = Single(base, vehicle + v::kHandbrake);
    if (Fadds(Single(base, vehicle + v::kBrake), handbrake) == ppc_ops::SingleBitsToDouble(zero_word)) return;
    const uint32_t car = Word(base, vehicle + v::kCarData);
    const double factor = Single(base, vehicle + v::kBrakeFactor);
    // Uses the wheel's own brake value rather than the pedal's, so a wheel released by
    // VehicleAntiLock adds no foot force.
    auto foot = [&](uint32_t w, double per_load) {
        return Fmuls(Fmuls(Single(base, vehicle + v::Wheel(w) + b::kWheelBrake), factor), per_load);
    };
    const double front = Fmuls(Single(base, car + cd::kFrontBrakeFactor),
                               Single(base, car + cd::kFrontAxle + ax::kStaticLoad));
    const uint32_t one_word = Word(base, kOne);
    for (uint32_t w = 0; w < 2; ++w) {
        const uint32_t wheel = vehicle + v::Wheel(w);
        // The handbrake doesn't act on the front wheels, so their whole request belongs to the
        // foot brake.
        PutWord(base, wheel + b::kBrakeShare, one_word);
        PutSingle(base, wheel + b::kBrakeForceRequest, foot(w, front));
    }
    const double rear_load = Single(base, car + cd::kRearAxle + ax::kStaticLoad);
    const double rear = Fmuls(Single(base, car + cd::kRearBrakeFactor), rear_load);
    // The handbrake's force skips both the wheel's brake value and kBrakeFactor, so neither an
    // anti-lock release nor that factor weakens it.
    const double hand = Fmuls(Fmuls(Single(base, car + cd::kHandbrakeFactor), rear_load), handbrake);
    const uint32_t w2 = vehicle + v::Wheel(2), w3 = vehicle + v::Wheel(3);
    const double f2 = foot(2, rear);
    const double t2 = Fadds(f2, hand);
    // A foot force of 300 with a handbrake force of 100 gives a request of 400 and a share of
    // 0.75.
    PutSingle(base, w2 + b::kBrakeShare, Fdivs(f2, t2));
    PutSingle(base, w2 + b::kBrakeForceRequest, t2);
    const double f3 = foot(3, rear);
    const double t3 = Fadds(hand, f3);  // the handbrake's force first, as the title adds them
    PutSingle(base, w3 + b::kBrakeShare, Fdivs(f3, t3));
    PutSingle(base, w3 + b::kBrakeForceRequest, t3);
}

// Heats and cools each wheel's brake over one step, then derives a single fade value for the whole
// car from the temperatures. The heat comes from kBrakeForceUsed, which VehicleBrakeTorques
// zeroes, so the force must be filled in between the two calls for any heat to arise.
void VehicleUpdateBrakeHeat(uint8_t* base, uint32_t vehicle) {
    QEL_LOG_ONCE("sub_820B35C8 Vehicle::UpdateBrakeHeat");
    const uint32_t car = Word(base, vehicle + v::kCarData);
    const double zero = Single(base, kZero);
    const double speed = Single(base, vehicle + v::kSpeed);
    const double dt = Single(base, vehicle + v::kDt);
    // Cooling has a fixed part and one that grows with the square of the speed, both scaled by the
    // step time.
    const double cooling =
        Fmuls(Fmadds(Fmuls(speed, speed), Single(base, b::kCoolingSquare), Single(base, b::kCoolingBase)), dt);
    const double ambient = Single(base, b::kAmbient);
    const double brake = Single(base, vehicle + v::kBrake);
    const double hottest = Single(base, car + cd::kBrakeHeat164);
    const double fade_from = Single(base, car + cd::kBrakeHeat168);
    const double radius = Single(base, car + cd::kFrontAxle + ax::kWheelRadius);
    const double fade_max = Single(base, b::kFadeMax);
    const uint32_t fade_at = vehicle + v::kBrakeFade;
    double fade = Single(base, fade_at);
    double heat = zero;
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t wheel = vehicle + v::Wheel(w);
        const double balance = Single(base, car + (w < 2 ? cd::kFrontBrakeFactor : cd::kRearBrakeFactor));
        if (brake > zero && balance > zero) {
            const double rolling = Fmuls(radius, Single(base, wheel + b::kWheelSpeed));
            // Force times rolling speed is the braking power; multiplied by the step time it is
            // the energy of this step, which kHeating turns into a temperature rise.
            heat = Fmuls(Single(base, b::kHeating), Fmuls(dt, Fmuls(Single(base, wheel + b::kBrakeForceUsed), rolling)));
        }
        double t = Fadds(Single(base, wheel + b::kBrakeTemperature), heat);
        // The loss is proportional to the excess over ambient and reaches the full cooling value
        // at the hottest temperature. With ambient 20, hottest 620, t 320 and cooling 4, it is 300
        // x 4 / 600 = 2, leaving 318.
        t = Fsubs(t, Fdivs(Fmuls(Fsubs(t, ambient), cooling), Fsubs(hottest, ambient)));
        t = ambient > t ? ambient : (hottest < t ? hottest : t);
        PutSingle(base, wheel + b::kBrakeTemperature, t);
        // Fade grows only while braking heats the brake faster than the full cooling rate and the
        // temperature is past the car's fade point, so a hot brake that is merely coasting adds
        // none.
        if (brake > zero && heat > cooling && t > fade_from) {
            // Each wheel that qualifies adds to the same value: t 500, fade point 400 and hottest
            // 800 add 100 / 800 = 0.125 times the growth factor.
            fade = Fmadds(Fdivs(Fsubs(t, fade_from), hottest), Single(base, b::kFadeGrowth), fade);
            fade = Clamp(fade, zero, fade_max);
            PutSingle(base, fade_at, fade);
        }
    }
    // Here the helper's last argument is the fade, not one, so the result is fade - dt x half.
    // This recovery runs on every call, which means that fade builds up only if the wheels added
    // more than that.
    fade = Clamp(OneLess(dt, Single(base, b::kHalf), fade), zero, fade_max);
    PutSingle(base, fade_at, fade);
    PutSingle(base, vehicle + v::kBrakeFadeCopy, fade);
}

namespace {

// The level arrives in f1, and only the low byte of r4 is kept as the on switch.
void AdaptSetValue2388(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    VehicleSetValue2388(base, guest::Low(ctx.r3), ctx.f1, static_cast<uint8_t>(ctx.r4));
}

// Passes r1 itself as scratch, with no frame taken off; the count's image is placed kCountImage
// bytes below it.
void AdaptTractionControl(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    VehicleTractionControl(base, guest::Low(ctx.r3), guest::Low(ctx.r1));
}

// f1 is both input and output here, so it keeps the caller's value when no slip root is taken.
void AdaptAntiLock(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    VehicleAntiLock(base, guest::Low(ctx.r3), &ctx.f1);
}

void AdaptBrakeTorques(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    VehicleBrakeTorques(base, guest::Low(ctx.r3));
}

void AdaptUpdateBrakeHeat(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    VehicleUpdateBrakeHeat(base, guest::Low(ctx.r3));
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B3C20, native_car_physics, (&car_physics::AdaptSetValue2388))
QEL_OVERRIDE(sub_820B1790, native_car_physics, (&car_physics::AdaptTractionControl))
QEL_OVERRIDE(sub_820B0718, native_car_physics, (&car_physics::AdaptAntiLock))
QEL_OVERRIDE(sub_820B0838, native_car_physics, (&car_physics::AdaptBrakeTorques))
QEL_OVERRIDE(sub_820B35C8, native_car_physics, (&car_physics::AdaptUpdateBrakeHeat))

// The turbo and the backfire, natively, with their overrides. Values are held
// as the guest's floating-point registers hold them and every operation is
// one guest instruction's rounding.
#include "car_physics/turbo.h"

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

namespace car_physics {
namespace {

namespace v = vehicle_record;
namespace t = turbo;
namespace cd = car_data;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmsubs;
using ppc_ops::Fmuls;
using ppc_ops::Fsubs;

using vehicle_constants::kOne;
using vehicle_constants::kZero;

using namespace guest_singles;

// r(x) moved toward `toward` at `rate`: r(fma(r(toward - x), rate, x)).
double Relax(double x, double toward, double rate) { return Fmadds(Fsubs(toward, x), rate, x); }

}  // namespace

// Works in stages on one boost value: the throttle and gear pick a target, the boost lags toward
// it and is eased back when over the limit, then a turbo car gets its anti-lag or blow-off step
// and its torque factor. b0 keeps the boost as it was on entry, because later tests compare the
// old value with the new. The boost is stored after each change, so the field always matches the
// local.
void VehicleUpdateTurbo(uint8_t* base, uint32_t vehicle) {
    QEL_LOG_ONCE("sub_820B24A8 Vehicle::UpdateTurbo");
    const uint32_t car = Word(base, vehicle + v::kCarData);
    const double one = Single(base, kOne);
    const double zero = Single(base, kZero);
    const bool has_turbo = Byte(base, car + cd::kHasTurbo) != 0;
    const double b0 = Single(base, vehicle + v::kTurboBoost);
    const double speed = Single(base, vehicle + t::kEngineSpeed);
    // A car without a turbo runs the same boost code with one as its ceiling.
    const double max_boost = has_turbo ? Single(base, car + cd::kMaxBoost) : one;

    const int32_t gear = static_cast<int32_t>(Word(base, vehicle + t::kGear));
    double throttle = Single(base, vehicle + v::kThrottle);
    double limit = max_boost;
    // Reverse and neutral cap the boost at one even on a turbo car, and reverse reads its own
    // throttle field. First gear is left out of the shift-timer test, so a running timer cuts the
    // throttle from second gear up only.
    if (gear == -1) {
        throttle = Single(base, vehicle + v::kReverseThrottle);
        limit = one;
    } else if (gear == 0) {
        limit = one;
    } else if (gear != 1 && !(Single(base, vehicle + t::kShiftTimer) == zero)) {
        throttle = zero;  // mid-change: the turbo sees no throttle
    }

    const double rate = Single(base, car + cd::kBoostRate);
    // Above one the build-up gains a second factor of speed. With a rate of 0.02 and a speed of 3
    // it is 0.06 up to one and 0.18 beyond.
    const double build = b0 > one ? Fmuls(Fmuls(rate, speed), speed) : Fmuls(speed, rate);
    // On the throttle the target is relative to the present boost, so the boost climbs by build x
    // throttle x lag per call; off it, the target is the fixed base boost.
    const double target = throttle == zero ? Single(base, t::kBaseBoost) : Fadds(Fmuls(build, throttle), b0);
    const uint32_t boost_at = vehicle + v::kTurboBoost;
    double boost = Relax(b0, target, Single(base, t::kBoostLag));
    PutSingle(base, boost_at, boost);
    // The limit is soft: each call removes only a fraction of the excess. At a limit rate of 0.5,
    // a boost of 1.5 over a limit of 1.0 becomes 1.25, so later steps can still meet a boost above
    // the limit.
    if (boost > limit) {
        boost = Relax(boost, limit, Single(base, t::kLimitRate));
        PutSingle(base, boost_at, boost);
    }
    // Without a turbo only the boost has been written; the surge, blow-off and torque factor
    // fields keep their values.
    if (!has_turbo) return;

    // Cleared before the branch, so the surge flag lasts for one call unless the conditions hold
    // again.
    PutByte(base, vehicle + v::kAntiLagSurge, 0);
    const double half = Single(base, t::kHalf);
    const double headroom = Fsubs(max_boost, one);
    if (Byte(base, car + cd::kAntiLag) != 0) {
        const uint32_t charge_at = vehicle + v::kAntiLagCharge;
        const double charge_max = Single(base, t::kChargeMax);
        double charge = Single(base, charge_at);
        // The charge moves by a fixed drain or by the throttle itself, per call and without dt,
        // then is held inside zero to charge_max.
        charge = throttle == zero ? Fsubs(charge, Single(base, t::kChargeDrain)) : Fadds(charge, throttle);
        PutSingle(base, charge_at, charge);
        if (zero > charge) {
            charge = zero;
            PutSingle(base, charge_at, charge);
        } else if (charge_max < charge) {
            charge = charge_max;
            PutSingle(base, charge_at, charge);
        }
        // Off the throttle with the boost falling inside the surge band at
        // a high engine speed, the charge can push the boost back up.
        if (boost < Fmuls(Single(base, t::kSurgeCeiling), max_boost) && boost > Fmuls(headroom, half) &&
            throttle == zero && b0 > boost &&
            !(Single(base, vehicle + t::kEngineRpm) < Fmuls(Single(base, car + cd::kTopEngineRpm), half))) {
            const double mid = Fmuls(half, max_boost);
            // The gain grows from one with the charge, so an empty charge gives no push.
            const double gain = Fmadds(charge, Single(base, t::kChargeGain), one);
            const double raised = Fmuls(gain, boost);
            if (raised > mid || Fmuls(raised, gain) > mid) {
                PutByte(base, vehicle + v::kAntiLagSurge, 1);
                const double limit_rate = Single(base, t::kLimitRate);
                // Moves the boost toward gain x boost by the limit rate. The product and the
                // subtraction are fused into one rounding; starting from the already rounded
                // `raised` could change the last bit.
                boost = Fmadds(Fmsubs(gain, boost, boost), limit_rate, boost);
                PutSingle(base, boost_at, boost);
                if (boost > limit) {
                    boost = Relax(boost, limit, limit_rate);
                    PutSingle(base, boost_at, boost);
                }
            }
        }
    } else {
        // Measured from b0, the boost before this call's fall, so the strength reflects the
        // pressure being released. The target falls below one when the throttle is closed and the
        // base boost lies under one.
        const double over = Fsubs(b0, one);
        if (target < one && over > Fmuls(Single(base, t::kBlowOffMargin), headroom)) {
            double strength = Fmuls(over, half);
            if (zero > strength) {
                strength = zero;
            } else if (one < strength) {
                strength = one;
            }
            PutSingle(base, vehicle + v::kBlowOffStrength, strength);
            PutByte(base, vehicle + v::kBlowOff, 1);
        } else {
            PutSingle(base, vehicle + v::kBlowOffStrength, zero);
            PutByte(base, vehicle + v::kBlowOff, 0);
        }
    }

    // One at full boost, one - loss at the base boost.
    const double ratio = Fdivs(Fsubs(max_boost, boost), Fsubs(max_boost, Single(base, t::kBaseBoost)));
    double factor = ppc_ops::Fnmsubs(ratio, Single(base, car + cd::kBoostResponse), one);
    // The ratio turns negative when the softly limited boost is still above max_boost, which would
    // lift the factor over one.
    if (factor > one) factor = one;
    PutSingle(base, vehicle + v::kTurboTorqueFactor, factor);
}

// Heat builds under load and cools otherwise; once it reaches the threshold, a lift-off, a gear
// change or a request spends it. Every path writes both the backfire flag and its strength, so
// neither outlives the next call. r1 is the guest stack pointer itself, and the conversion images
// lie below it.
void VehicleUpdateBackfire(uint8_t* base, uint32_t vehicle, uint32_t r1) {
    QEL_LOG_ONCE("sub_820B3788 Vehicle::UpdateBackfire");
    const uint32_t car = Word(base, vehicle + v::kCarData);
    const double zero = Single(base, kZero);
    const uint32_t heat_at = vehicle + v::kBackfireHeat;
    if (Byte(base, vehicle + v::kBackfireEnabled) == 0) {
        PutSingle(base, vehicle + v::kBackfireStrength, zero);
        PutByte(base, vehicle + v::kBackfire, 0);
        PutSingle(base, heat_at, zero);
        return;
    }
    const double top = Single(base, car + cd::kTopEngineSpeed);
    const double hi = Fmuls(Single(base, t::kBackfireSpeed), top);
    const double lo = Fmuls(Single(base, t::kHalf), top);
    const double speed = Single(base, vehicle + t::kEngineSpeed);
    const double dt = Single(base, vehicle + v::kDt);
    const uint32_t gear_word = Word(base, vehicle + t::kGear);
    const int32_t gear = static_cast<int32_t>(gear_word);
    const uint32_t factor_word = Word(base, vehicle + v::kBackfireFactor);
    const uint32_t request_at = vehicle + v::kBackfireRequest;
    // Read once and kept, since the field may be cleared before the last test that needs it. A
    // pending request also stops the heat from building.
    const uint8_t request = Byte(base, request_at);
    const double effective = Single(base, vehicle + v::kEffectiveThrottle);

    double heat;
    // The gear test also guards the division by g below. Fourth gear heats at a quarter of first
    // gear's rate.
    if (effective > Single(base, t::kSurgeCeiling) && speed > lo && gear > 0 && request == 0) {
        const bool has_turbo = Byte(base, car + cd::kHasTurbo) != 0;
        // The two images swap places with the turbo, as the title has them.
        const double n = ConvertSigned(base, r1 - (has_turbo ? t::kHighImage : t::kLowImage), factor_word);
        const double g = ConvertSigned(base, r1 - (has_turbo ? t::kLowImage : t::kHighImage), gear_word);
        const double k = has_turbo ? Fmuls(Single(base, car + cd::kMaxBoost), Single(base, t::kHeatRate))
                                   : Single(base, t::kHeatRate);
        heat = Fmadds(Fdivs(Fmuls(n, dt), g), k, Single(base, heat_at));
    } else {
        heat = Fsubs(Single(base, heat_at), dt);
    }
    PutSingle(base, heat_at, heat);
    const double n = ConvertSigned(base, r1 - t::kHighImage, factor_word);
    const double threshold = Single(base, t::kHeatThreshold);
    // The room above the threshold is dt x n x cap rate while cooling takes dt per call, so with a
    // steady dt the heat stays ready for about n x cap rate calls: a factor of 3 and a cap rate of
    // 2 give about six.
    const double cap = Fmadds(Fmuls(dt, n), Single(base, t::kHeatCapRate), threshold);
    if (zero > heat) {
        heat = zero;
    } else if (cap < heat) {
        heat = cap;
    }
    PutSingle(base, heat_at, heat);

    if (threshold > heat) {  // not hot enough: a pending request is dropped
        PutSingle(base, vehicle + v::kBackfireStrength, zero);
        PutByte(base, vehicle + v::kBackfire, 0);
        if (request != 0) PutSingle(base, heat_at, zero);
        PutByte(base, request_at, 0);
        return;
    }
    // The previous gear is tested as a raw word, so a change out of reverse counts and one out of
    // neutral does not.
    const bool trigger =
        Fsubs(Single(base, vehicle + v::kPreviousThrottle), effective) > Single(base, t::kLiftOff) ||
        (Byte(base, vehicle + t::kGearChanged) != 0 && Word(base, vehicle + t::kPreviousGear) != 0) || request != 0;
    if (!trigger) {
        PutByte(base, request_at, 0);
        PutSingle(base, vehicle + v::kBackfireStrength, zero);
        PutByte(base, vehicle + v::kBackfire, 0);
        return;
    }
    // Strength is the speed's excess over hi as a part of top, times the factor, over the gear:
    // speed 700, hi 600, top 800, factor 4 and second gear give 0.125 x 4 / 2 = 0.25.
    if (speed > hi && gear > 0) {
        PutByte(base, vehicle + v::kBackfire, 1);
        PutSingle(base, heat_at, zero);
        PutByte(base, request_at, 0);
        // The zero high word makes the 64-bit image the gear zero-extended; gear is above zero
        // here, so the unsigned conversion equals the signed one.
        PutWord(base, r1 - t::kHighImage, 0);
        PutWord(base, r1 - t::kHighImage + 4, gear_word);
        const double g = ppc_ops::Frsp(static_cast<double>(gear_word));  // converted unsigned
        PutSingle(base, vehicle + v::kBackfireStrength, Fdivs(Fmuls(Fdivs(Fsubs(speed, hi), top), n), g));
        return;
    }
    // Triggered in neutral or reverse, or below the speed: the heat is spent
    // and a pending request stays.
    PutSingle(base, heat_at, zero);
    PutSingle(base, vehicle + v::kBackfireStrength, zero);
    PutByte(base, vehicle + v::kBackfire, 0);
}

namespace {

void AdaptUpdateTurbo(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    VehicleUpdateTurbo(base, guest::Low(ctx.r3));
}

// Passes r1 without subtracting a frame, unlike the tyre adapters, because the native subtracts
// its image offsets itself.
void AdaptUpdateBackfire(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    VehicleUpdateBackfire(base, guest::Low(ctx.r3), guest::Low(ctx.r1));
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B24A8, native_car_physics, (&car_physics::AdaptUpdateTurbo))
QEL_OVERRIDE(sub_820B3788, native_car_physics, (&car_physics::AdaptUpdateBackfire))

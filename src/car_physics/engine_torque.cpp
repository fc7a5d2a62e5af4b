// The engine's torque curve and the per-tick engine step, natively, with
// their overrides. Values are held as the guest's floating-point registers
// hold them (singles widened bit for bit, so a signalling NaN stays one until
// an operation quiets it); every operation is one guest instruction's
// rounding. Words the title only moves (the zero word, the limiter's time)
// are copied raw.
#include "car_physics/engine_torque.h"

#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "guest/truncate_to_integer.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"

namespace car_physics {
namespace {

namespace v = vehicle_record;
namespace e = engine_torque;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
using ppc_ops::Fsubs;

using vehicle_constants::kOne;
using vehicle_constants::kZero;

using guest_singles::Byte;
using guest_singles::Word;
using guest_singles::Single;
using guest_singles::PutSingle;
using guest_singles::PutWord;
using guest_singles::PutByte;

}  // namespace

double VehicleEngineTorque(uint8_t* base, uint32_t vehicle, double x, uint32_t r1) {
    QEL_LOG_ONCE("sub_820B00C8 Vehicle::EngineTorque");
    const double one = Single(base, kOne);
    if (!(one > x)) return Single(base, kZero);
    const uint32_t cd = Word(base, vehicle + v::kCarData);
    const double idle = Single(base, cd + e::kIdleEngineSpeed);
    if (!(x > idle)) x = idle;
    const double p = Fmuls(Single(base, e::kCurvePositionScale), x);
    const uint32_t i = guest::TruncateToLowWord(p);
    PutWord(base, r1 - e::kIndexWord, i);
    const uint32_t below = i - 1;
    double t;
    if (below == e::kTorqueCurvePoints - 1) {
        t = Single(base, cd + e::kTorqueCurve + 4 * (e::kTorqueCurvePoints - 1));
    } else {
        const double zero = Single(base, kZero);
        double along = Fsubs(p, one);
        if (zero > along) along = zero;
        PutWord(base, r1 - e::kIndexWord, 0);
        PutWord(base, r1 - e::kIndexLowWord, below);
        // The index below as an unsigned word: 0 - 1 is 4294967295, so a
        // position under one reads the word before the curve with a huge
        // negative fraction, as the title does.
        const double fraction = Fsubs(along, ppc_ops::Frsp(static_cast<double>(below)));
        const double lower = Single(base, cd + e::kCurveWordBefore + 4 * i);
        const double upper = Single(base, cd + e::kTorqueCurve + 4 * i);
        t = Fmadds(lower, Fsubs(one, fraction), Fmuls(upper, fraction));
    }
    const double scale = Fmuls(Single(base, cd + e::kTorqueScale), Single(base, vehicle + v::kTurboTorqueFactor));
    return Fmuls(scale, t);
}

double VehicleUpdateEngineTorque(uint8_t* base, uint32_t vehicle, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B22D8 Vehicle::UpdateEngineTorque");
    const uint32_t cd = Word(base, vehicle + v::kCarData);
    const double one = Single(base, kOne), zero = Single(base, kZero);
    const double top = Single(base, cd + e::kTopEngineSpeed);
    const double speed = Single(base, vehicle + e::kEngineSpeed);
    const int32_t gear = static_cast<int32_t>(Word(base, vehicle + e::kGear));
    double throttle = Single(base, vehicle + (gear == -1 ? v::kReverseThrottle : v::kThrottle));

    // The rev limiter: a trip lets this tick's throttle pass and cuts the
    // following ticks until the timer has run below zero.
    double timer = Single(base, vehicle + e::kLimiterTimer);
    if (timer > zero) {
        timer = Fsubs(timer, Single(base, vehicle + v::kDt));
        PutSingle(base, vehicle + e::kLimiterTimer, timer);
        throttle = zero;
        if (zero > timer) PutByte(base, vehicle + e::kLimiterActive, 0);
    } else if (top > speed) {
        PutWord(base, vehicle + e::kLimiterTimer, Word(base, kZero));
        PutByte(base, vehicle + e::kLimiterActive, 0);
    } else {
        PutWord(base, vehicle + e::kLimiterTimer, Word(base, e::kLimiterCutTime));
        PutByte(base, vehicle + e::kLimiterActive, 1);
    }

    // No throttle while an upshift engages (not out of or into neutral, not
    // with the handbrake on).
    const double clutch = Single(base, vehicle + e::kClutch);
    const int32_t previous = static_cast<int32_t>(Word(base, vehicle + e::kPreviousGear));
    if (clutch != one && Single(base, vehicle + v::kHandbrake) == zero && previous != 0 && previous < gear &&
        gear != 0)
        throttle = zero;
    PutSingle(base, vehicle + v::kEffectiveThrottle, throttle);

    const double curve = VehicleEngineTorque(base, vehicle, speed, scratch);
    const double full = Fmuls(Single(base, cd + e::kTorqueFactor), curve);
    double torque = Fmuls(Fmuls(Single(base, vehicle + v::kEngineTorqueScale), full), throttle);

    const double idle = Single(base, cd + e::kIdleEngineSpeed);
    if (Byte(base, vehicle + v::kPowerBoostOn) != 0) {
        if (speed > Fmuls(Single(base, e::kBoostIdleRatio), idle)) {
            const double left = Single(base, vehicle + v::kPowerBoostLeft);
            if (left != zero && throttle > Single(base, e::kBoostThrottleFloor)) {
                const double rest = Fsubs(left, throttle);
                PutSingle(base, vehicle + v::kPowerBoostLeft, rest);
                torque = Fmuls(Fmuls(Single(base, vehicle + v::kPowerBoostFactor), throttle), torque);
                if (!(rest > zero)) {
                    PutWord(base, vehicle + v::kPowerBoostLeft, Word(base, kZero));
                    PutByte(base, vehicle + v::kPowerBoostOn, 0);
                }
            }
        } else {
            PutByte(base, vehicle + v::kPowerBoostOn, 0);
        }
    }

    // Engine braking: grows with the speed above idle and the released part
    // of the throttle, relative to the full-throttle torque of this speed.
    const double released = Fmuls(Fsubs(speed, idle), Fsubs(one, throttle));
    const double braking = Fmuls(Fmuls(released, Single(base, cd + e::kEngineBraking)), full);
    const double out = Fsubs(Fmuls(Single(base, vehicle + v::kEngineOutputScale), torque),
                             Fdivs(braking, Fsubs(top, idle)));
    PutSingle(base, vehicle + e::kEngineTorque, out);
    PutSingle(base, vehicle + e::kDriveTorque, out);
    if (gear == -1 && clutch != zero)
        PutSingle(base, vehicle + e::kDriveTorque, Fmuls(out, Single(base, e::kReverseDriveFactor)));
    return curve;
}

namespace {

using guest::Low;

void AdaptEngineTorque(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = VehicleEngineTorque(base, Low(ctx.r3), ctx.f1, Low(ctx.r1));
}

void AdaptUpdateEngineTorque(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = VehicleUpdateEngineTorque(base, Low(ctx.r3), Low(ctx.r1) - engine_torque::kUpdateFrame);
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B00C8, native_car_physics, (&car_physics::AdaptEngineTorque))
QEL_OVERRIDE(sub_820B22D8, native_car_physics, (&car_physics::AdaptUpdateEngineTorque))

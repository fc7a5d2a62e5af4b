// The driver's controls and the steering natively, with their overrides.
// Values are held as the guest's floating-point registers hold them and every
// operation is one guest instruction's rounding; the sine, tangent and arc
// tangent are the title's routines computed on the host. Where the tangent is
// one the title's routine hands to its library's own handling, the natives
// decline before writing anything and the override runs the translation.
#include "car_physics/steering.h"

#include "c_runtime/math_fp_control.h"
#include "c_runtime/trig_functions.h"
#include "car_physics/car_data_layout.h"
#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/rigid_body.h"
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
namespace st = steering;
namespace cd = car_data;
namespace ax = axle_params;
using ppc_ops::Fabs;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmsubs;
using ppc_ops::Fmuls;
using ppc_ops::Fnmsubs;
using ppc_ops::Fneg;
using ppc_ops::Frsp;
using ppc_ops::Fsubs;

using vehicle_constants::kOne;
using vehicle_constants::kZero;

using namespace guest_singles;

// The pair mean of a wheel field: the two front wheels' values added, scaled
// by the half word.
double FrontMean(uint8_t* base, uint32_t vehicle, uint32_t field) {
    // The sum is rounded to single before the scaling, so the order of the two operations is part
    // of the result.
    const double sum = Fadds(Single(base, vehicle + v::Wheel(0) + field), Single(base, vehicle + v::Wheel(1) + field));
    return Fmuls(sum, Single(base, st::kHalf));
}

// A control held in [K34, K30], a NaN passing through.
double Bounded(uint8_t* base, uint32_t vehicle, uint32_t field, double x) {
    // Both comparisons are false for a NaN, which is therefore stored and returned as it came. The
    // caller gets the bounded value, not the raw input.
    const double zero = Single(base, kZero);
    const double one = Single(base, kOne);
    const double value = zero > x ? zero : (one < x ? one : x);
    PutSingle(base, vehicle + field, value);
    return value;
}

// Releasing the control drops the field to the zero word at once; holding it adds rate times time
// per call. With a rate of 2, a time of 0.1 and a field of 0.95, the sum 1.15 is stored and then
// overwritten by one. There is no lower bound here, so a negative field climbs from where it
// stands.
void Ramp(uint8_t* base, uint32_t vehicle, uint32_t field, uint32_t rate, uint8_t pressed, double time) {
    if (pressed == 0) {
        PutWord(base, vehicle + field, Word(base, kZero));
        return;
    }
    const uint32_t car = Word(base, vehicle + v::kCarData);
    const double value = Fmadds(Single(base, car + rate), time, Single(base, vehicle + field));
    PutSingle(base, vehicle + field, value);
    const double one = Single(base, kOne);
    if (value > one) PutSingle(base, vehicle + field, one);
}

// The argument of the steering curve's tangent: the slip, scaled by the
// mirror factor outside [K(0x82002A50), K(0x82001FB4)].
double CurveArgument(uint8_t* base, double slip) {
    // Both limits are strict: a slip equal to either one, or a NaN, goes through unscaled. The
    // mirror factor is the same word that serves as the lower bound of the steering input.
    if (slip > Single(base, st::kSlipHigh) || Single(base, st::kSlipLow) > slip)
        return Fmuls(Single(base, st::kLowInput), slip);
    return slip;
}

// SteerRecord::Fill in line: the record at `record` from the axle block at
// `axle`, the mean load, the load factor and the moment arm.
void FillRecord(uint8_t* base, uint32_t record, uint32_t axle, double mean_load, double load_factor, double arm) {
    // Must run before CurveOutput, which reads the load and the moment from this record. The load
    // factor affects the stored load but not the friction, which is worked out from the plain mean
    // load.
    QEL_LOG_ONCE("sub_820B0668 SteerRecord::Fill");
    const double load = Fmuls(mean_load, load_factor);
    PutSingle(base, record + st::kRecordLoad, load);
    // These two words receive guest addresses inside the axle block, not the values found there,
    // so the record refers to the car data after this call.
    PutWord(base, record + st::kRecordWord32, axle + st::kAxleWord32);
    PutWord(base, record + st::kRecordFriction, axle + st::kFrictionBase);
    const double scaled = Fmuls(load, Single(base, st::kLoadFactor));
    PutSingle(base, record + st::kRecordScaledLoad, scaled);
    const double knee = Single(base, axle + st::kLoadKnee);
    double x = mean_load;
    // Load beyond the knee counts at the knee slope. With a knee of 4000, a slope of 0.5 and a
    // mean load of 5000, x becomes 4000 + 1000 * 0.5 = 4500, and both the friction and the peak
    // use that reduced figure.
    if (x > knee) x = Fmadds(Fsubs(x, knee), Single(base, st::kKneeSlope), knee);
    // Friction falls linearly with load: base minus slope times x, rounded once. The negated test
    // below sends a NaN to the floor value too, along with zero and negative results.
    double friction = Fnmsubs(Single(base, axle + st::kFrictionSlope), x, Single(base, axle + st::kFrictionBase));
    if (!(friction > Single(base, kZero))) friction = Single(base, st::kFrictionFloor);
    const double peak = Fmuls(friction, x);
    PutSingle(base, record + st::kRecordPeak, peak);
    const double moment = Fmuls(arm, peak);
    PutSingle(base, record + st::kRecordMoment, moment);
    const double normalising = Single(base, st::kNormalising);
    PutSingle(base, record + st::kRecordPeakPerLoad, Fdivs(peak, Fmuls(load, normalising)));
    PutSingle(base, record + st::kRecordPeakPerScaled, Fdivs(peak, Fmuls(scaled, normalising)));
    // The arm is recovered by dividing the rounded moment by the peak, so its last bit may differ
    // from the arm passed in. Storing the argument directly would not always give the same word.
    PutSingle(base, record + st::kRecordArm, Fdivs(moment, peak));
}

// SteerRecord::Curve in line, from the tangent `tangent` (unrounded) of the
// curve's argument.
double CurveOutput(uint8_t* base, uint32_t record, double tangent) {
    // Evaluates a quartic in sigma for the magnitude of the tangent and applies the sign at the
    // end, which makes the curve odd around zero.
    QEL_LOG_ONCE("sub_820B3E98 SteerRecord::Curve");
    const double t = Frsp(tangent);
    const double magnitude = Fabs(t);
    const double normalising = Single(base, st::kNormalising);
    const double inertia = Fmuls(Single(base, st::kHalf), Single(base, record + st::kRecordMoment));
    const double load = Single(base, record + st::kRecordLoad);
    double sigma = normalising;  // saturated
    // Sigma is the magnitude over the load, times half the moment, and stays at the normalising
    // word once the magnitude reaches load / inertia times that word. A NaN fails the test and so
    // takes the saturated value.
    if (Fmuls(Fdivs(load, inertia), normalising) > magnitude) sigma = Fmuls(Fdivs(magnitude, load), inertia);
    const double a = Single(base, st::kCurveA);
    const double sigma2 = Fmuls(sigma, sigma);
    // Builds y = A*s - A*s^2 + B*s^3 - C*s^4 from the lowest power up. Each fused step rounds
    // once, so a Horner form would not reproduce the same bits.
    double p = Fmuls(sigma, a);
    p = Fnmsubs(sigma2, a, p);
    const double sigma3 = Fmuls(sigma2, sigma);
    const double sigma4 = Fmuls(sigma, sigma3);
    p = Fmadds(sigma3, Single(base, st::kCurveB), p);
    double y = Fnmsubs(sigma4, Single(base, st::kCurveC), p);
    if (Single(base, kZero) > t) y = Fmuls(y, Single(base, st::kLowInput));
    return y;
}

}  // namespace

double VehicleSetThrottle(uint8_t* base, uint32_t vehicle, double value) {
    QEL_LOG_ONCE("sub_820B3E68 Vehicle::SetThrottle");
    return Bounded(base, vehicle, v::kThrottle, value);
}

double VehicleSetBrake(uint8_t* base, uint32_t vehicle, double value) {
    QEL_LOG_ONCE("sub_820B3E08 Vehicle::SetBrake");
    return Bounded(base, vehicle, v::kBrake, value);
}

// Writes the same field that VehicleRampHandbrake moves, so when both are called the later one
// decides the value.
double VehicleSetHandbrake(uint8_t* base, uint32_t vehicle, double value) {
    QEL_LOG_ONCE("sub_820B3E38 Vehicle::SetHandbrake");
    return Bounded(base, vehicle, v::kHandbrake, value);
}

void VehicleRampReverseThrottle(uint8_t* base, uint32_t vehicle, uint8_t pressed, double time) {
    QEL_LOG_ONCE("sub_820B0478 Vehicle::RampReverseThrottle");
    Ramp(base, vehicle, v::kReverseThrottle, cd::kThrottleRiseRate, pressed, time);
}

// The handbrake rises at the car's brake rate; the car data field is shared with the brake by name
// and not a rate of its own.
void VehicleRampHandbrake(uint8_t* base, uint32_t vehicle, uint8_t pressed, double time) {
    QEL_LOG_ONCE("sub_820B04C0 Vehicle::RampHandbrake");
    Ramp(base, vehicle, v::kHandbrake, cd::kBrakeRiseRate, pressed, time);
}

// Sets the steering directly, without the rate limit of VehicleSteerTowards. The output is the
// sine ratio sin(lock * in) / sin(lock), weighted by wheel speed, plus the mean scaled lateral
// force of the front wheels. Full input of one gives a ratio of one, and zero input leaves just
// the force term.
double VehicleSetSteering(uint8_t* base, uint32_t vehicle, double input) {
    QEL_LOG_ONCE("sub_820B3D10 Vehicle::SetSteering");
    // VehicleUpdateSteering tests this flag and narrows the lock with speed when it is 1.
    PutByte(base, vehicle + v::kSteeringSet, 1);
    const double low = Single(base, st::kLowInput);
    const double one = Single(base, kOne);
    const double in = low > input ? low : (one < input ? one : input);
    const uint32_t w0 = vehicle + v::Wheel(0), w1 = vehicle + v::Wheel(1);
    const double w = Fmadds(Fabs(Single(base, w1 + st::kWheelSpeed)), Single(base, st::kWheel1Weight),
                            Fabs(Single(base, w0 + st::kWheelSpeed)));
    const uint32_t car = Word(base, vehicle + v::kCarData);
    const double k = Fdivs(one, Single(base, car + cd::kFrontAxle + ax::kTireLoadScale));
    const double a = Fmuls(Single(base, w0 + st::kLateralForce), k);
    const double b = Fmuls(Single(base, w1 + st::kLateralForce), k);
    const double lock = Single(base, car + cd::kSteerLock);
    const double s1 = c_runtime::Sin(Fmuls(lock, in));
    const double s2 = c_runtime::Sin(lock);
    PutSingle(base, vehicle + v::kSteering, in);
    const double f = Fmuls(Fadds(b, a), Single(base, st::kHalf));
    const double r = Fdivs(Frsp(s1), Frsp(s2));
    // The weight is capped at one but may fall to zero: with both front wheels at rest the input
    // adds nothing to the output, which is then the force term f.
    const double m = w > one ? one : w;
    PutSingle(base, vehicle + v::kSteerOutput, Fmadds(r, m, f));
    // The unrounded sine of the lock is handed back as the function's f1 value; it is not the
    // steering output.
    return s2;
}

// Moves the steering towards a goal by at most one rate-limited step, and stores the tyre curve's
// value as the steering output. A false return means neither the vehicle nor *out was written, so
// the caller can run the translation from the same state.
bool VehicleSteerTowards(uint8_t* base, uint32_t vehicle, double target, double rate_factor, double rate_divisor,
                         uint8_t low_lock, uint8_t high_lock, double* out) {
    // The curve's tangent first: one the title's routine hands to its
    // library is left to the translation, before anything is written.
    const double slip = FrontMean(base, vehicle, st::kLateralSlip);
    double tangent = 0.0;
    if (!c_runtime::Tan(CurveArgument(base, slip), &tangent)) return false;
    QEL_LOG_ONCE("sub_820B5FD8 Vehicle::SteerTowards");

    PutByte(base, vehicle + v::kSteeringSet, 1);
    const double zero = Single(base, kZero);
    const double one = Single(base, kOne);
    const double low = Single(base, st::kLowInput);
    double goal = target;
    // When both lock flags are set the high one wins, because it is tested last. The target is not
    // bounded here; the clamp on the stored steering at the end handles that.
    if (low_lock != 0) goal = low;
    if (high_lock != 0) goal = one;
    const uint32_t car = Word(base, vehicle + v::kCarData);
    const double r1 = Fmuls(Single(base, car + cd::kSteerSpeed316), rate_factor);
    const double r2 = Fmuls(Single(base, car + cd::kSteerSpeed320), rate_factor);
    double speed = Fsubs(Fabs(Single(base, vehicle + v::kSpeed)), Single(base, st::kLockSpeed));
    if (zero > speed) speed = zero;
    const double speed_constant = Single(base, car + cd::kSteerValue328);
    // This works out to (speed + C) / (divisor * C), with speed counted above the lock speed. For
    // C = 20 and a divisor of 1, u is 1 at speed 0 and 2 at speed 20, so the allowed step grows
    // with speed. The nested divisions keep the rounding of the guest's sequence.
    const double u = Fdivs(one, Fdivs(Fmuls(rate_divisor, speed_constant), Fadds(speed, speed_constant)));
    const double rate_a = Fmuls(r1, u);
    const double rate_b = Fmuls(r2, u);

    const uint32_t record = vehicle + v::kSteerRecord;
    // The load factor is one, so the record's load equals the mean front load. The tangent was
    // computed before this, but the curve cannot be evaluated until the record is filled.
    FillRecord(base, record, car + cd::kFrontAxle, FrontMean(base, vehicle, v::wheel::kLoad), one,
               Single(base, car + cd::kFrontAxle + st::kMomentArm));
    const double y = CurveOutput(base, record, tangent);

    // The sign of d, steer angle less drift term, selects between the two rates: rate_b applies
    // when d has the same sign as the wanted change, rate_a otherwise.
    const double d = Fsubs(Single(base, vehicle + v::kSteerAngle), Single(base, vehicle + v::kDriftTerm));
    const double steering = Single(base, vehicle + v::kSteering);
    const double delta = Fsubs(goal, steering);
    PutSingle(base, vehicle + v::kSteerOutput, y);
    double step;
    // The step never passes the goal. From 0.2 towards 0.5, a rate of 0.1 gives 0.3, while a rate
    // of 0.4 is cut to the remaining 0.3 and lands on 0.5. A delta of zero takes the other branch,
    // where a positive rate yields a step of zero.
    if (delta > zero) {
        const double rate = d > zero ? rate_b : rate_a;
        step = rate < delta ? rate : delta;
    } else {
        const double rate = Fneg(zero > d ? rate_b : rate_a);
        step = rate > delta ? rate : delta;
    }
    const double n = Fadds(steering, step);
    PutSingle(base, vehicle + v::kSteering, n);
    // The unclamped sum is already stored, and a bound overwrites it when crossed. A NaN meets
    // neither test and stays in the field.
    if (low > n) {
        PutSingle(base, vehicle + v::kSteering, low);
    } else if (n > one) {
        PutSingle(base, vehicle + v::kSteering, one);
    }
    *out = y;
    return true;
}

// Turns the stored steering into the two front wheel angles, with limits that depend on speed,
// drift and yaw. The vehicle's fields are written only after the tangent has succeeded; before
// that the scratch frame alone is touched, so a false return leaves the vehicle as it was. The
// residue is filled on success and must not be read otherwise.
bool VehicleUpdateSteering(uint8_t* base, uint32_t vehicle, uint32_t scratch, SteeringResidue* residue) {
    const uint32_t car = Word(base, vehicle + v::kCarData);
    const double zero = Single(base, kZero);
    const double lock = Single(base, car + cd::kSteerLock);
    double speed = Fsubs(Fabs(Single(base, vehicle + v::kSpeed)), Single(base, st::kLockSpeed));
    if (zero > speed) speed = zero;
    double limit = lock;
    // With the flag at 1 the limit shrinks as C / (speed + C): for C = 20, a speed of 20 above the
    // lock speed halves the lock. Any other flag value keeps the full lock. The flag is not
    // cleared here.
    if (Byte(base, vehicle + v::kSteeringSet) == 1) {
        const double speed_constant = Single(base, car + cd::kSteerValue328);
        limit = Fmuls(Fdivs(speed_constant, Fadds(speed, speed_constant)), lock);
    }
    const double u = zero > limit ? zero : (lock < limit ? lock : limit);

    // The yaw rate: the body's y axis (matrix row 1, K34's word as its w) in
    // the frame, dotted with the angular velocity.
    const uint32_t body = Word(base, vehicle + v::kBody);
    const uint32_t axis = scratch + st::kYAxisSlot;
    for (uint32_t k = 0; k < 12; k += 4) MoveWord(base, axis + k, body + rigid_body::kMatrix + 16 + k);
    MoveWord(base, axis + 12, kZero);
    const float yaw = vector_library::Vec3DotOf(base, axis, body + rigid_body::kAngularVelocity);
    const double counter =
        Fmsubs(Single(base, vehicle + v::kDriftTerm), Single(base, st::kDriftWeight),
               Fmuls(Single(base, st::kYawWeight), static_cast<double>(yaw)));

    double lower, upper;
    // The range is -u to u, widened on the side the counter term points to, but never beyond the
    // lock. With a lock of 0.6 and u at 0.3, a counter of -0.5 gives -0.5 to 0.3, and a counter of
    // 0.9 gives -0.3 to 0.6.
    if (Fneg(u) > counter) {
        lower = Fneg(lock) > counter ? Fneg(lock) : counter;
        upper = u;
    } else {
        lower = Fneg(u);
        upper = counter > u ? (lock < counter ? lock : counter) : u;
    }
    const double in = Single(base, vehicle + v::kSteering);
    // The angle has the opposite sign to the input. An input of 0.5 with a lower limit of -0.4
    // gives -0.2, and an input of -1 gives the whole upper limit.
    const double delta = zero > in ? Fneg(Fmuls(in, upper)) : Fmuls(in, lower);

    double ackermann = delta;
    double f1 = static_cast<double>(yaw);
    // Written as a negated equality so that a NaN also goes through the tangent. At zero the
    // second angle equals delta and f1 keeps the yaw rate.
    const bool takes_tangent = !(delta == zero);
    if (takes_tangent) {
        double tangent = 0.0;
        if (!c_runtime::Tan(delta, &tangent)) return false;
        f1 = tangent;
        const double base_length = Single(base, car + cd::kAckermannBase);
        // The turning radius from the tangent is shortened by the track before being turned back
        // into an angle. With a base of 2.5, a tangent of 0.25 and a track of 1.5, the radius is
        // 10 - 1.5 = 8.5 and the angle about 0.286, against 0.245 for delta.
        const double radius =
            Fsubs(Fdivs(base_length, Fabs(Frsp(tangent))), Single(base, car + cd::kAckermannTrack));
        if (radius > zero) {
            f1 = c_runtime::Atan(Fdivs(base_length, radius));
            ackermann = Frsp(f1);
        } else {
            // No arc tangent can be formed from a radius that is not positive, so a fixed word
            // stands in, and f1 keeps the tangent.
            ackermann = Single(base, st::kSlipHigh);
        }
    }
    // The angle was derived from the tangent's magnitude, so delta's sign is restored here.
    if (zero > delta) ackermann = Fneg(ackermann);
    QEL_LOG_ONCE("sub_820B18B8 Vehicle::UpdateSteering");

    // The old angle has to be saved before the next line replaces it.
    PutWord(base, vehicle + v::kSteerAnglePrevious, Word(base, vehicle + v::kSteerAngle));
    PutSingle(base, vehicle + v::kSteerAngle, delta);
    // The input's sign decides which front wheel gets the recomputed angle: wheel 1 for a negative
    // input, wheel 0 otherwise. The other wheel takes delta itself.
    if (zero > in) {
        PutSingle(base, vehicle + v::kSteerAngleWheel1, ackermann);
        PutSingle(base, vehicle + v::kSteerAngleWheel0, delta);
    } else {
        PutSingle(base, vehicle + v::kSteerAngleWheel1, delta);
        PutSingle(base, vehicle + v::kSteerAngleWheel0, ackermann);
    }
    PutSingle(base, vehicle + v::kSteerLowerLimit, lower);
    PutSingle(base, vehicle + v::kSteerUpperLimit, upper);
    const double angle = Single(base, vehicle + v::kSteerAngle);
    const double clamped = Fneg(lock) > angle ? Fneg(lock) : (lock < angle ? lock : angle);
    const uint32_t smoothed_at = vehicle + v::kSteerAngleSmoothed;
    // Averages the previous smoothed angle with the clamped new one. From 0 with a steady angle of
    // 0.4 it goes 0.2, 0.3, 0.35, so it depends on how often the method is called.
    PutSingle(base, smoothed_at, Fmuls(Single(base, st::kHalf), Fadds(Single(base, smoothed_at), clamped)));
    const double along = Single(base, vehicle + v::kGroundVelocity);
    PutSingle(base, vehicle + v::kSteerTurnRate, Fmuls(Fdivs(along, Single(base, car + cd::kAckermannBase)), angle));
    residue->f1 = f1;
    residue->tangent_taken = takes_tangent;
    return true;
}

namespace {

// The r3 the title's tangent leaves: its closing _ctrlfp's result.
void TangentRegisterResidue(PPCContext& ctx) {
    // The first call's result is the value given to the second, under the same mask, so the pair
    // must stay together and in this order.
    const unsigned long saved = c_runtime::CtrlFp(ctx, c_runtime::kEnableBits, c_runtime::kTanLdexpMask);
    ctx.r3 = c_runtime::CtrlFp(ctx, saved, c_runtime::kTanLdexpMask);
}

void AdaptSteerTowards(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    double out = 0.0;
    // The two lock flags are cut to the low byte of their registers. The vehicle address is read
    // from r3 here, before the residue below overwrites it.
    if (!VehicleSteerTowards(base, guest::Low(ctx.r3), ctx.f1, ctx.f2, ctx.f3, static_cast<uint8_t>(ctx.r4),
                             static_cast<uint8_t>(ctx.r5), &out)) {
        // The registers still hold the caller's arguments at this point, so the translation starts
        // afresh; its own results stand and nothing is written over them.
        __imp__sub_820B5FD8(ctx, base);
        return;
    }
    TangentRegisterResidue(ctx);
    ctx.f1 = out;
}

void AdaptUpdateSteering(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    SteeringResidue residue;
    const uint32_t scratch = guest::Low(ctx.r1) - steering::kUpdateFrame;
    if (!VehicleUpdateSteering(base, guest::Low(ctx.r3), scratch, &residue)) {
        __imp__sub_820B18B8(ctx, base);
        return;
    }
    // What r3 holds depends on the path taken, so the residue's flag must come from the same call
    // that filled f1.
    if (residue.tangent_taken) {
        TangentRegisterResidue(ctx);
    } else {
        ctx.r3 = scratch + steering::kYAxisSlot;  // the dot product's first operand
    }
    ctx.f1 = residue.f1;
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B3E68, native_car_physics, (guest::Adapt<&car_physics::VehicleSetThrottle>))
QEL_OVERRIDE(sub_820B3E08, native_car_physics, (guest::Adapt<&car_physics::VehicleSetBrake>))
QEL_OVERRIDE(sub_820B3E38, native_car_physics, (guest::Adapt<&car_physics::VehicleSetHandbrake>))
QEL_OVERRIDE(sub_820B0478, native_car_physics, (guest::Adapt<&car_physics::VehicleRampReverseThrottle>))
QEL_OVERRIDE(sub_820B04C0, native_car_physics, (guest::Adapt<&car_physics::VehicleRampHandbrake>))
QEL_OVERRIDE(sub_820B3D10, native_car_physics, (guest::Adapt<&car_physics::VehicleSetSteering>))
QEL_OVERRIDE(sub_820B5FD8, native_car_physics, (&car_physics::AdaptSteerTowards))
QEL_OVERRIDE(sub_820B18B8, native_car_physics, (&car_physics::AdaptUpdateSteering))

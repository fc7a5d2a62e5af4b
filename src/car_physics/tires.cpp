// The tyre model natively. Values are held as the guest's floating-point
// registers hold them (singles widened to double) and every step is one guest
// instruction's rounding, operands in the title's order; atan, atan2 and sin
// are the title's routines (c_runtime), which give the same doubles.
#include "car_physics/tires.h"

#include "c_runtime/trig_functions.h"
#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/surface_values.h"
#include "car_physics/tire_forces.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/vehicle_members.h"

namespace car_physics {
namespace {

namespace t = tires;
namespace tire_axes = tire_forces;
namespace v = vehicle_record;
namespace k = vehicle_constants;
using ppc_ops::Fabs;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
using ppc_ops::Frsp;
using ppc_ops::Fsubs;

using guest_singles::Byte;
using guest_singles::Single;
using guest_singles::Word;
using guest_singles::PutSingle;
using guest_singles::PutWord;

// The tyre's reference load: its load scale times its load factor.
double ReferenceLoad(uint8_t* base, uint32_t tire) {
    return Fmuls(Single(base, tire + t::kTireLoadScale), Single(base, tire + t::kTireLoadFactor));
}

}  // namespace

double TireMagicFormula(uint8_t* base, uint32_t tire, double x) {
    QEL_LOG_ONCE("sub_820B09C8 Tire::MagicFormula");
    const double b = Single(base, tire + t::kStiffness);
    const double e = Single(base, tire + t::kCurvature);
    const double inner = c_runtime::Atan(Fmuls(b, x));
    // B x (1 - E) + E atan(B x), over B, in one fused step; times B again.
    const double one_less_e = Fsubs(Single(base, vehicle_constants::kOne), e);
    const double blended = Fmadds(Fdivs(e, b), Frsp(inner), Fmuls(x, one_less_e));
    const double outer = c_runtime::Atan(Fmuls(blended, b));
    const double angle = Fmuls(Frsp(outer), Single(base, tire + t::kShape));
    return Fmuls(Frsp(c_runtime::Sin(angle)), Single(base, tire + t::kPeak));
}

bool VehicleUpdateTireGrip(uint8_t* base, uint32_t vehicle, double* f1_out) {
    QEL_LOG_ONCE("sub_820B1FB8 Vehicle::UpdateTireGrip");
    const double floor = Single(base, t::kLoadRatioFloor);
    const double scale = Single(base, t::kLoadRatioScale);
    const double one = Single(base, k::kOne);
    const double camber_factor = Single(base, t::kCamberFactor);
    const double zero = Single(base, k::kZero);
    bool grounded = false;
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t wheel = vehicle + v::Wheel(w);
        if (Byte(base, wheel + t::kOnGround) == 0) {
            PutSingle(base, wheel + t::kTireGrip, zero);
            PutSingle(base, wheel + t::kGripForce, zero);
            continue;
        }
        const double surface = VehicleSurfaceValue12(base, vehicle, w);
        const uint32_t tire = Word(base, vehicle + v::kWheelAxleData + 4 * w);
        const uint32_t axle = Word(base, vehicle + v::kWheelAxle + 4 * w);
        const double camber = Fmuls(Fadds(Single(base, wheel + t::kCamberAngle), Single(base, vehicle + v::kGroundRoll)),
                                    camber_factor);
        const double camber_loss = Fsubs(one, Fabs(camber));
        // The load over the reference load, scaled and held inside
        // [floor, scale]; a NaN ratio goes on as it is.
        double ratio = Fmuls(Fdivs(Single(base, wheel + v::wheel::kLoad), ReferenceLoad(base, tire)), scale);
        if (ratio > scale)
            ratio = scale;
        else if (floor > ratio)
            ratio = floor;
        const double sensitivity = TireMagicFormula(base, t::kLoadCurve, ratio);
        double grip = Fmuls(Fmuls(Fmuls(Single(base, tire + t::kPeakFriction), sensitivity), camber_loss), surface);
        if (zero > grip) grip = zero;
        grip = Fmuls(Single(base, axle + t::kWearGrip), grip);
        PutSingle(base, wheel + t::kTireGrip, grip);
        PutSingle(base, wheel + t::kGripForce,
                  Fmuls(Fmuls(Single(base, vehicle + v::kGripScale), ReferenceLoad(base, tire)), grip));
        *f1_out = sensitivity;
        grounded = true;
    }
    return grounded;
}

namespace {

namespace vl = vector_library;

// A slip ratio held inside [floor, one]; a NaN goes on as it is.
double ClampSlip(double ratio, double floor, double one) {
    if (floor > ratio) return floor;
    return one < ratio ? one : ratio;
}

// The axles' rotating inertias: a driven axle's wheels carry its share of
// the engine side's inertia as well; an undriven axle's is the car data's
// word as it stands.
void SetEffectiveInertias(uint8_t* base, uint32_t vehicle) {
    const uint32_t car_data = Word(base, vehicle + v::kCarData);
    const double engine_side =
        Fmuls(Single(base, t::kEngineInertiaFactor),
              Fmuls(Single(base, vehicle + v::kGearValue2320), Fsubs(Single(base, k::kOne), Single(base, vehicle + t::kClutch))));
    const uint32_t wheel_inertia[2] = {car_data + t::kFrontWheelInertia, car_data + t::kRearWheelInertia};
    const uint32_t layout = Word(base, vehicle + v::kDriveLayout);
    for (uint32_t a = 0; a < 2; ++a) {
        const uint32_t effective = vehicle + v::Axle(a) + t::kEffectiveInertia;
        const bool undriven = (a == 0 && layout == 1) || (a == 1 && layout == 0);
        if (undriven) {
            PutWord(base, effective, Word(base, wheel_inertia[a]));
        } else {
            PutSingle(base, effective,
                      Fmadds(Single(base, vehicle + v::Axle(a) + t::kTorqueShare), engine_side, Single(base, wheel_inertia[a])));
        }
    }
}

}  // namespace

uint32_t VehicleUpdateTireForces(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out) {
    QEL_LOG_ONCE("sub_820B3F80 Vehicle::UpdateTireForces");
    SetEffectiveInertias(base, vehicle);
    const double floor = Single(base, t::kSlipFloor);
    const double minimum_speed = Single(base, t::kMinimumSpeedFactor);
    const double one = Single(base, k::kOne);
    const double zero = Single(base, k::kZero);
    const uint32_t ground = scratch + t::kGroundVelocity, rolling = scratch + t::kRollingVelocity;
    const uint32_t slip = scratch + t::kSlipVelocity, hub = scratch + t::kHubVelocity;
    uint32_t r3 = vehicle;
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t wheel = vehicle + v::Wheel(w);
        const uint32_t tire = Word(base, vehicle + v::kWheelAxleData + 4 * w);

        // The wheel's rolling velocity W, the hub's ground velocity G in the
        // wheel's frame, and the slip velocity W - G.
        PutSingle(base, rolling, Fmuls(Single(base, tire + t::kWheelRadius), Single(base, wheel + t::kWheelSpeed)));
        for (const uint32_t lane : {rolling + 4, rolling + 8, rolling + 12, ground + 12, hub - 4}) PutSingle(base, lane, zero);
        vehicle_accessors::RigidBodyPointVelocity(base, hub, Word(base, vehicle + v::kBody), wheel + t::kHubPosition);
        vl::Vec4Copy(base, scratch + t::kHubVelocityCopy, hub);
        const double along = vl::Vec3DotOf(base, scratch + t::kHubVelocityCopy, wheel + tire_axes::kLongitudinalAxis);
        PutSingle(base, ground, along);
        PutSingle(base, ground + 4, zero);
        const double across = vl::Vec3DotOf(base, scratch + t::kHubVelocityCopy, wheel + tire_axes::kLateralAxis);
        PutSingle(base, ground + 8, across);
        const double rolling_length = vl::Vec3Length(base, rolling);
        const double ground_length = vl::Vec3Length(base, ground);
        const double reference = ground_length > rolling_length ? ground_length : rolling_length;
        vl::Vec3Difference(base, slip, rolling, ground);
        const double slip_speed = vl::Vec3Length(base, slip);
        PutSingle(base, wheel + t::kSlipSpeed, slip_speed);

        if (slip_speed == zero) {
            // No slip: no force and no slip ratios; the slip angle is kept.
            for (const uint32_t field :
                 {tire_axes::kLateralForce, t::kLongitudinalSlip, t::kLateralSlip, tire_axes::kLongitudinalForce})
                PutSingle(base, wheel + field, zero);
            PutWord(base, wheel + t::kLongitudinalForceCopy, Word(base, wheel + tire_axes::kLongitudinalForce));
            r3 = slip;
            *f1_out = slip_speed;
            continue;
        }

        // Slow wheels: neither denominator falls below the minimum speed.
        const double least = Fdivs(minimum_speed, Single(base, vehicle + v::kSubstepTime));
        const double share_denominator = least > slip_speed ? least : slip_speed;
        const double ratio_denominator = least > reference ? least : reference;
        const double inverse = Fdivs(one, ratio_denominator);
        const double along_slip = ClampSlip(Fmuls(Single(base, slip), inverse), floor, one);
        const double across_slip = ClampSlip(Fmuls(inverse, Single(base, slip + 8)), floor, one);

        const double rolling_angle = Frsp(c_runtime::Atan2(Single(base, rolling + 8), Single(base, rolling)));
        PutSingle(base, wheel + t::kSlipAngle, Fsubs(rolling_angle, Frsp(c_runtime::Atan2(across, along))));
        // The driving aids see the longitudinal slip flipped for a wheel
        // moving backwards; the force goes on from the unflipped ratio.
        PutSingle(base, wheel + t::kLongitudinalSlip, along < zero ? Fmuls(along_slip, floor) : along_slip);
        PutSingle(base, wheel + t::kLateralSlip, across_slip);

        // Each direction's curve weighted by its share of the slip speed,
        // the pair held on the unit circle, scaled to the friction force.
        const double share = Fdivs(one, share_denominator);
        double force_along = Fmuls(Fmuls(Fabs(Single(base, slip)), share),
                                   TireMagicFormula(base, t::kLongitudinalCurve, along_slip));
        double force_across = Fmuls(Fmuls(Fabs(Single(base, slip + 8)), share),
                                    TireMagicFormula(base, t::kLateralCurve, across_slip));
        const double length = vl::Sqrtf(Fmadds(force_across, force_across, Fmuls(force_along, force_along)));
        const double inverse_length = Fdivs(one, length);
        if (!(inverse_length > one)) {
            force_along = Fmuls(force_along, inverse_length);
            force_across = Fmuls(force_across, inverse_length);
        }
        const double friction =
            Fmuls(Single(base, wheel + t::kGripForce), ppc_ops::Fnmsubs(Single(base, wheel + v::wheel::kLoad), zero, one));
        force_along = Fmuls(force_along, friction);
        force_across = Fmuls(force_across, friction);

        // Less the surface drag on the square of the ground speed.
        double drag = VehicleSurfaceValue20(base, vehicle, w);
        PutSingle(base, wheel + tire_axes::kLongitudinalForce,
                  ppc_ops::Fnmsubs(Fmuls(Fmuls(Single(base, wheel + t::kGripForce), drag), along), along, force_along));
        drag = VehicleSurfaceValue20(base, vehicle, w);
        PutSingle(base, wheel + tire_axes::kLateralForce,
                  ppc_ops::Fnmsubs(Fmuls(Fmuls(Single(base, wheel + t::kGripForce), drag), across), across, force_across));
        PutWord(base, wheel + t::kLongitudinalForceCopy, Word(base, wheel + tire_axes::kLongitudinalForce));
        r3 = vehicle;
        *f1_out = drag;
    }
    return r3;
}

namespace {

using guest::Low;

void AdaptUpdateTireForces(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint64_t entry = ctx.r3;
    const uint32_t r3 = VehicleUpdateTireForces(base, Low(entry), Low(ctx.r1) - t::kForcesFrame, &ctx.f1);
    // The translated form passes the whole register on to the surface drag.
    ctx.r3 = r3 == Low(entry) ? entry : r3;
}

void AdaptUpdateTireGrip(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    double f1 = 0.0;
    if (!VehicleUpdateTireGrip(base, Low(ctx.r3), &f1)) return;
    // The translated form leaves r3 at the load curve (lis/addi, so sign
    // extended) and f1 at the last curve value.
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(t::kLoadCurve)));
    ctx.f1 = f1;
}

}  // namespace

}  // namespace car_physics

QEL_OVERRIDE(sub_820B1FB8, native_car_physics, (&car_physics::AdaptUpdateTireGrip))
QEL_OVERRIDE(sub_820B3F80, native_car_physics, (&car_physics::AdaptUpdateTireForces))

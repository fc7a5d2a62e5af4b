// The applied forces, natively, with their override. Values are held as the
// guest's floating-point registers hold them and every comparison is the
// guest's ordered one; the vectors go through the frame slots the translated
// form uses, the body's setters and its step run as their natives with the
// frames the translated callees would open below ours.
#include "car_physics/apply_forces.h"

#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/rigid_body.h"
#include "car_physics/rigid_body_motion.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "matrix_math/setup.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/vehicle_members.h"

namespace car_physics {
namespace {

namespace v = vehicle_record;
namespace af = apply_forces;
namespace vl = vector_library;
namespace va = vehicle_accessors;
using ppc_ops::Fmuls;

using vehicle_constants::kZero;
using vehicle_constants::kZeroVector;

using guest_singles::Word;
using guest_singles::PutWord;
using guest_singles::Byte;
using guest_singles::PutByte;
using guest_singles::Single;
using guest_singles::PutSingle;
using guest_singles::MoveVector;

// The body's angular velocity <- body_axis_y x ground_normal.
void Right(uint8_t* base, uint32_t vehicle, uint32_t body, uint32_t s) {
    vl::Vec3Cross(base, s + af::kRightingSpin, vehicle + v::kBodyAxisY, vehicle + v::kGroundNormal);
    RigidBodySetAngularVelocity(base, body, s + af::kRightingSpin, s - rigid_body::kSetAngularVelocityFrame);
}

}  // namespace

uint32_t VehicleApplyForces(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1) {
    QEL_LOG_ONCE("sub_820B2CC0 Vehicle::ApplyForces");
    const uint32_t s = scratch;
    const uint32_t body = Word(base, vehicle + v::kBody);
    const double speed = Single(base, vehicle + v::kSpeed);
    PutSingle(base, vehicle + v::kSpeedSquared, Fmuls(speed, speed));

    // The centre of mass follows the wheels on the ground.
    const bool grounded = Word(base, vehicle + v::kWheelsOnGround) != 0;
    const bool airborne_centre = Byte(base, vehicle + v::kAirborneCentreOfMass) != 0;
    if (grounded && airborne_centre) {
        PutByte(base, vehicle + v::kAirborneCentreOfMass, 0);
        va::RigidBodySetCenterOfMass(base, body, Word(base, vehicle + v::kCarData) + af::kGroundCentreOfMass);
    } else if (!grounded && !airborne_centre) {
        PutByte(base, vehicle + v::kAirborneCentreOfMass, 1);
        va::RigidBodySetCenterOfMass(base, body, Word(base, vehicle + v::kCarData) + af::kAirborneCentreOfMass);
    }
    const uint32_t zero = Word(base, kZero);
    for (uint32_t k = 0; k < 16; k += 4) PutWord(base, vehicle + v::kGroundFrameForce + k, zero);

    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t force = vehicle + v::kWheelForce + 16 * w;
        matrix_math::InverseRotate(base, s + af::kTurnedForce, vehicle + v::kGroundFrame, force);
        for (uint32_t k = 0; k < 12; k += 4)
            PutSingle(base, vehicle + v::kGroundFrameForce + k,
                      ppc_ops::Fadds(Single(base, vehicle + v::kGroundFrameForce + k), Single(base, s + af::kTurnedForce + k)));
        MoveVector(base, s + af::kContactPoint, vehicle + v::Wheel(w) + af::kContactPointOfWheel);
        va::RigidBodyAddForceAt(base, body, force, s + af::kContactPoint);

        // The spin check: a car tilted from the no-ground normal is turned
        // back toward the ground; an airborne car once upright stops tumbling.
        const double d = vl::Vec3Dot(base, vehicle + v::kBodyAxisY, af::kNoGroundNormal);
        if (Word(base, vehicle + v::kWheelsOnGround) != 0) {
            PutByte(base, vehicle + v::kAirborneUpright, 0);
            if (Single(base, af::kGroundTilt) > d) Right(base, vehicle, body, s);
        } else if (Byte(base, vehicle + v::kAirborneUpright) == 0) {
            if (Single(base, af::kAirTilt) > d)
                Right(base, vehicle, body, s);
            else
                PutByte(base, vehicle + v::kAirborneUpright, 1);
        } else if (Single(base, af::kTumbleTilt) > d) {
            vl::Vec3Cross(base, s + af::kTumble, body + af::kBodyAngularVelocity, vehicle + v::kBodyAxisY);
            if (d > vl::Vec3Dot(base, s + af::kTumble, af::kNoGroundNormal))
                RigidBodySetAngularVelocity(base, body, kZeroVector, s - rigid_body::kSetAngularVelocityFrame);
        }
    }

    PutSingle(base, vehicle + v::kSideForceTerm,
              Fmuls(Single(base, vehicle + v::kDrag2976), Single(base, vehicle + v::kGroundFrameForce + 8)));
    PutSingle(base, vehicle + v::kForwardForceTerm,
              Fmuls(Single(base, vehicle + v::kDrag2980), Single(base, vehicle + v::kGroundFrameForce)));

    // The total force; while held at rest only its vertical part stays.
    MoveVector(base, vehicle + v::kSavedBodyForce, body + af::kBodyForce);
    va::RigidBodyAddForce(base, body, vehicle + v::kForceTotal);
    if (Byte(base, vehicle + v::kAtRest) != 0) {
        PutSingle(base, s + af::kCancelling, ppc_ops::Fneg(Single(base, body + af::kBodyForce)));
        PutWord(base, s + af::kCancelling + 4, zero);
        PutSingle(base, s + af::kCancelling + 8, ppc_ops::Fneg(Single(base, body + af::kBodyForce + 8)));
        PutWord(base, s + af::kCancelling + 12, zero);
        va::RigidBodyAddForce(base, body, s + af::kCancelling);
        PutWord(base, vehicle + v::kSavedBodyForce, Word(base, kZero));
        PutWord(base, vehicle + v::kSavedBodyForce + 8, Word(base, kZero));
    }
    MoveVector(base, vehicle + v::kSavedBodyTorque, body + af::kBodyTorque);
    const double dt = Single(base, vehicle + v::kDt);
    *f1 = dt;
    const uint32_t r3 = RigidBodyIntegrate(base, body, dt, s - 208);
    CheckBodyAfterStep(base, body);

    // The status bits: driving in gear with the throttle past its floor,
    // and on the ground.
    const int32_t gear = static_cast<int32_t>(Word(base, vehicle + af::kGear));
    const double floor = Single(base, af::kThrottleFloor);
    const bool driving = (gear > 0 && Single(base, vehicle + v::kThrottle) > floor) ||
                         (gear < 0 && Single(base, vehicle + v::kReverseThrottle) > floor);
    const uint32_t flags_at = Word(base, vehicle + v::kBody) + af::kBodyFlags;
    const uint32_t bits = (driving ? af::kDrivingBit : 0u) | (Word(base, vehicle + v::kWheelsOnGround) != 0 ? af::kGroundBit : 0u);
    PutWord(base, flags_at, (Word(base, flags_at) & ~(af::kDrivingBit | af::kGroundBit)) | bits);
    return r3;
}

namespace {

void AdaptApplyForces(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = VehicleApplyForces(base, guest::Low(ctx.r3), guest::Low(ctx.r1) - apply_forces::kFrame, &ctx.f1);
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B2CC0, native_car_physics, (&car_physics::AdaptApplyForces))

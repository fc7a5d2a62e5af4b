// The wheel axes natively, with their override: each wheel's toe from its
// arm angle and its summed lateral force, its two axes turned from the
// ground frame, the contact point's velocity along them, camber and the
// wheel's orientation. The arm angles are the title's atan2 in double,
// rounded once; the frame words (sine, cosine, the scaled axes, the contact
// velocity) land where the translated function keeps them.
#include "c_runtime/trig_functions.h"
#include "car_physics/flags.h"
#include "car_physics/suspension.h"
#include "car_physics/suspension_words.h"
#include "car_physics/vehicle_record.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "matrix_math/quaternions.h"
#include "matrix_math/sin_cos.h"
#include "qel_pch.h"
#include "guest/fused_steps.h"
#include "vector_library/float_rules.h"
#include "vector_library/routines_inline.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/vehicle_members.h"

namespace car_physics {
namespace {

namespace s = suspension;
namespace v = vehicle_record;
namespace vl = vector_library::inlined;
namespace k = vehicle_constants;

using namespace suspension_words;

// The arm angle of wheel w: atan2(travel, mount_z), mount_z negated for the
// second wheel of an axle.
float ArmAngle(uint8_t* base, uint32_t vehicle, uint32_t w) {
    const uint32_t wheel = WheelAt(vehicle, w);
    const float z = Float(base, wheel + s::kMountZ);
    return vl::ToFloat(c_runtime::Atan2(Float(base, wheel + s::kTravel), (w & 1u) ? NegF(z) : z));
}

// One wheel's longitudinal and lateral axes: the ground frame's forward and
// side axes turned by the angle about the ground normal.
void TurnedAxes(uint8_t* base, uint32_t vehicle, uint32_t wheel, double angle, uint32_t scratch) {
    matrix_math::SinCos(base, angle, scratch + s::kSine, scratch + s::kCosine);
    const float sine = Float(base, scratch + s::kSine);
    const float cosine = Float(base, scratch + s::kCosine);
    const uint32_t forward = vehicle + v::kGroundForwardAxis, side = vehicle + v::kGroundSideAxis;
    vl::Vec4Scaled(base, scratch + s::kScaledForward, forward, cosine);
    vl::Vec4Scaled(base, scratch + s::kScaledSide, side, NegF(sine));
    vl::Vec3Sum(base, wheel + s::kLongitudinalAxis, scratch + s::kScaledForward, scratch + s::kScaledSide);
    vl::Vec4Scaled(base, scratch + s::kScaledForward, forward, sine);
    vl::Vec4Scaled(base, scratch + s::kScaledSide, side, cosine);
    vl::Vec3Sum(base, scratch + s::kTurnedLateral, scratch + s::kScaledForward, scratch + s::kScaledSide);
    vl::Vec4Copy(base, wheel + s::kLateralAxis, scratch + s::kTurnedLateral);
}

}  // namespace

uint32_t VehicleUpdateWheelAxes(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out) {
    QEL_LOG_ONCE("sub_820B1B00 Vehicle::UpdateWheelAxes");
    const uint32_t car_data = Word(base, vehicle + v::kCarData);
    const uint32_t w0 = WheelAt(vehicle, 0), w1 = WheelAt(vehicle, 1), w2 = WheelAt(vehicle, 2), w3 = WheelAt(vehicle, 3);
    auto lateral = [&](uint32_t wheel) { return Float(base, wheel + v::wheel::kLateralForceSum); };

    // The front axle: toe from the arm angle plus the lateral force, the
    // static toe added on wheel 0 and taken off on wheel 1.
    const float a0 = ArmAngle(base, vehicle, 0);
    const float a1 = ArmAngle(base, vehicle, 1);
    const float front_weight = Float(base, s::kToeFront);
    PutFloat(base, w0 + v::wheel::kToeAngle,
         vl::AddF(guest::Fmadds(lateral(w0), front_weight, vl::MulF(a0, Float(base, s::kToeArmA))), Float(base, car_data + s::kFrontToe)));
    PutFloat(base, w1 + v::wheel::kToeAngle,
         vl::SubF(guest::Fmadds(lateral(w1), front_weight, vl::MulF(a1, Float(base, s::kToeArmB))), Float(base, car_data + s::kFrontToe)));
    TurnedAxes(base, vehicle, w0, vl::AddF(Float(base, vehicle + v::kSteerAngleWheel0), Float(base, w0 + v::wheel::kToeAngle)),
               scratch);
    TurnedAxes(base, vehicle, w1, vl::AddF(Float(base, vehicle + v::kSteerAngleWheel1), Float(base, w1 + v::wheel::kToeAngle)),
               scratch);

    // The rear axle steers by steer_angle times the zero word; its block
    // keeps copies of the two ground axes.
    const float rear = vl::MulF(Float(base, k::kZero), Float(base, vehicle + v::kSteerAngle));
    vl::Vec4Copy(base, vehicle + v::Axle(1) + 64, vehicle + v::kGroundForwardAxis);
    vl::Vec4Copy(base, vehicle + v::Axle(1) + 48, vehicle + v::kGroundSideAxis);
    const float a2 = ArmAngle(base, vehicle, 2);
    const float a3 = ArmAngle(base, vehicle, 3);
    const float rear_weight = Float(base, s::kToeRear);
    PutFloat(base, w2 + v::wheel::kToeAngle,
         vl::AddF(guest::Fmsubs(a2, Float(base, s::kToeArmB), vl::MulF(lateral(w2), rear_weight)), Float(base, car_data + s::kRearToe)));
    PutFloat(base, w3 + v::wheel::kToeAngle,
         vl::SubF(guest::Fmsubs(a3, Float(base, s::kToeArmA), vl::MulF(lateral(w3), rear_weight)), Float(base, car_data + s::kRearToe)));
    TurnedAxes(base, vehicle, w2, vl::AddF(Float(base, w2 + v::wheel::kToeAngle), rear), scratch);
    TurnedAxes(base, vehicle, w3, vl::AddF(Float(base, w3 + v::wheel::kToeAngle), rear), scratch);

    // Each wheel's contact velocity and its components, camber and
    // orientation about the tilt axis.
    const uint32_t body = Word(base, vehicle + v::kBody);
    double f1 = 0.0;
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t wheel = WheelAt(vehicle, w);
        const uint32_t axle = Word(base, vehicle + v::kWheelAxleData + 4 * w);
        PutWord(base, wheel + s::kPreviousLongitudinalSpeed, Word(base, wheel + s::kLongitudinalSpeed));
        vehicle_accessors::RigidBodyPointVelocity(base, scratch + s::kScaledSide, body, wheel + s::kContactPoint);
        vl::Vec4Copy(base, wheel + s::kContactVelocity, scratch + s::kScaledSide);
        PutFloat(base, wheel + s::kLongitudinalSpeed,
             vl::Vec3DotOf(base, wheel + s::kContactVelocity, wheel + s::kLongitudinalAxis));
        PutFloat(base, wheel + s::kLateralSpeed, vl::Vec3DotOf(base, wheel + s::kContactVelocity, wheel + s::kLateralAxis));
        const float x = ArmAngle(base, vehicle, w);
        const float gain = Float(base, axle + s::kCamberGain);
        const float g = guest::Fmsubs(x, gain, Float(base, axle + s::kCamber));
        PutFloat(base, wheel + s::kCamberAngle, (w & 1u) ? g : NegF(g));
        const float t = guest::Fmsubs(x, gain, Float(base, axle + s::kTilt));
        f1 = matrix_math::QuaternionFromAxisAngle(base, wheel + v::wheel::kOrientation, k::kAxisVector,
                                                  (w & 1u) ? t : NegF(t), scratch - 32);
    }
    *f1_out = f1;
    return vehicle + v::Wheel(3) + v::wheel::kOrientation;
}

}  // namespace car_physics

QEL_OVERRIDE(sub_820B1B00, native_car_physics,
             (&car_physics::suspension_words::Adapt<&car_physics::VehicleUpdateWheelAxes, car_physics::suspension::kAxesFrame>))

// The suspension natively, with its override. Each wheel is a mass on a
// spring and a damper integrated over the step's sub-steps; every value is a
// single with one rounding per operation, the fused steps through the same
// fused multiply-add as the translated code. The compression speed and the
// mount point's velocity live in the guest frame the translated wheel update
// opens, the scaled normal in the update's own: both forms leave them there.
#include "car_physics/suspension.h"
#include "car_physics/suspension_words.h"

#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "guest/once_log.h"
#include "guest/override.h"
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

// The spring and damper of wheel w over the sub-steps (the translated
// Vehicle::SuspensionSpring): moves the travel, rewrites the compression
// speed at `speed_at`, and returns the dynamic force F.
float SuspensionSpring(uint8_t* base, uint32_t vehicle, uint32_t w, uint32_t speed_at, float e) {
    QEL_LOG_ONCE("sub_820B0198 Vehicle::SuspensionSpring");
    const uint32_t wheel = WheelAt(vehicle, w);
    const uint32_t axle = Word(base, vehicle + v::kWheelAxleData + 4 * w);
    const float zero = Float(base, k::kZero);
    const float x0 = Float(base, wheel + s::kTravel);
    const float u = Float(base, speed_at);
    const float m = Float(base, axle + s::kSuspensionMass);
    const float spring = Float(base, axle + s::kSpringRate);
    const float rebound = Float(base, axle + s::kReboundDamping);
    const float dt = Float(base, vehicle + v::kDt);

    const float taken_up = vl::AddF(x0, e);
    // The anti-roll term from the other wheel of the axle; it only enters the
    // airborne test.
    const float other = Float(base, WheelAt(vehicle, w ^ 1u) + s::kPreviousTravel);
    const float difference = vl::SubF(other, Float(base, wheel + s::kPreviousTravel));
    const float roll = vl::MulF(vl::MulF(difference, Float(base, s::kAntiRollScale)), Float(base, axle + s::kAntiRollStiffness));
    const float reach = guest::Fmadds(vl::DivF(m, spring), Float(base, s::kWeightFactor), x0);
    const float pull = guest::Fmsubs(reach, spring, roll);
    const float extension = vl::MulF(vl::DivF(pull, rebound), dt);

    float damping;
    if (e > zero) {
        damping = Float(base, axle + s::kBumpDamping);
    } else if (extension > zero && NegF(extension) > e) {
        // Airborne: the wheel only extends, by what the damper lets it.
        PutFloat(base, wheel + s::kTravel, vl::SubF(x0, extension));
        return NegF(Float(base, axle + s::kStaticLoad));
    } else {
        damping = rebound;
    }

    float momentum = guest::Fmsubs(u, m, vl::MulF(damping, e));
    float x = taken_up;
    const float h = Float(base, vehicle + v::kSubstepTime);
    for (uint32_t i = 0; i < Word(base, vehicle + v::kSubstepCount); ++i) {
        const float start = vl::MulF(Float(base, axle + s::kBumpStopStart), Float(base, s::kBumpStopScale));
        float force;
        if (start > x)
            force = vl::MulF(spring, x);
        else
            force = guest::Fmadds(vl::MulF(vl::SubF(x, start), spring), Float(base, s::kBumpStopStiffness),
                             vl::MulF(spring, x));
        const float r = Float(base, speed_at);
        const float coefficient = r > zero ? Float(base, axle + s::kBumpDamping) : Float(base, axle + s::kReboundDamping);
        const float total = guest::Fnmadds(r, coefficient, force);
        momentum = guest::Fmadds(total, h, momentum);
        const float speed = vl::MulF(Float(base, axle + s::kInverseSuspensionMass), momentum);
        PutFloat(base, speed_at, speed);
        x = guest::Fmadds(speed, h, x);
    }
    PutFloat(base, wheel + s::kTravel, x);
    const float rate = vl::DivF(Float(base, s::kRateNumerator), dt);
    return vl::MulF(m, vl::MulF(rate, vl::SubF(Float(base, speed_at), u)));
}

}  // namespace

void VehicleUpdateWheelSuspension(uint8_t* base, uint32_t vehicle, uint32_t w, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B5588 Vehicle::UpdateWheelSuspension");
    const uint32_t wheel = WheelAt(vehicle, w);
    const uint32_t axle = Word(base, vehicle + v::kWheelAxleData + 4 * w);
    const uint32_t speed_at = scratch + s::kCompressionSpeed;
    PutByte(base, wheel + s::kFlag16, 0);
    vehicle_accessors::RigidBodyPointVelocity(base, scratch + s::kMountVelocity, Word(base, vehicle + v::kBody),
                                              wheel + s::kMountPosition);
    PutFloat(base, speed_at, NegF(vl::Vec3DotOf(base, scratch + s::kMountVelocity, vehicle + v::kGroundFrame + 16)));
    const float dynamic = SuspensionSpring(base, vehicle, w, speed_at, NegF(Float(base, wheel + s::kGroundDistance)));
    PutFloat(base, wheel + s::kSpeed, NegF(Float(base, speed_at)));
    const float load = vl::AddF(Float(base, axle + s::kStaticLoad), dynamic);
    const float zero = Float(base, k::kZero);
    if (Float(base, wheel + s::kTravel) > Float(base, axle + s::kDroopLimit)) {
        if (load > zero) {
            PutByte(base, wheel + s::kOnGround, 1);
            PutWord(base, vehicle + v::kWheelsOnGround, Word(base, vehicle + v::kWheelsOnGround) + 1);
            PutFloat(base, wheel + s::kForce, load);
            return;
        }
    } else {
        PutWord(base, wheel + s::kTravel, Word(base, axle + s::kDroopLimit));
    }
    PutByte(base, wheel + s::kOnGround, 0);
    PutWord(base, wheel + s::kForce, Word(base, k::kZero));
}

uint32_t VehicleUpdateSuspension(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out) {
    QEL_LOG_ONCE("sub_820B6328 Vehicle::UpdateSuspension");
    PutWord(base, vehicle + v::kWheelsOnGround, 0);
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        PutWord(base, vehicle + v::kWheelOrder + 4 * w, w);
        PutWord(base, WheelAt(vehicle, w) + s::kPreviousTravel, Word(base, WheelAt(vehicle, w) + s::kTravel));
    }
    // Ascending previous load, by six fixed compare-exchanges; equal or NaN
    // keys keep their order. The order fixes which wheel's values the frame
    // keeps last.
    uint32_t order[4] = {0, 1, 2, 3};
    auto key = [&](uint32_t w) { return Float(base, WheelAt(vehicle, w) + v::wheel::kLoad); };
    static constexpr uint32_t kSteps[6][2] = {{2, 3}, {1, 2}, {0, 1}, {2, 3}, {1, 2}, {2, 3}};
    for (const auto& step : kSteps) {
        if (key(order[step[0]]) > key(order[step[1]])) {
            const uint32_t first = order[step[0]];
            order[step[0]] = order[step[1]];
            order[step[1]] = first;
        }
    }
    for (uint32_t p = 0; p < 4; ++p) PutWord(base, vehicle + v::kWheelOrder + 4 * p, order[p]);
    for (uint32_t p = 0; p < 4; ++p)
        VehicleUpdateWheelSuspension(base, vehicle, Word(base, vehicle + v::kWheelOrder + 4 * p),
                                     scratch - s::kWheelFrame);
    double force = 0.0;
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        force = Float(base, WheelAt(vehicle, w) + s::kForce);
        vl::Vec4Scaled(base, scratch + s::kScaledNormal, vehicle + v::kGroundNormal, force);
        vl::Vec3AddTo(base, vehicle + v::kWheelForce + 16 * w, scratch + s::kScaledNormal);
    }
    *f1_out = force;
    return vehicle + v::kWheelForce + 16 * 3;
}

}  // namespace car_physics

QEL_OVERRIDE(sub_820B6328, native_car_physics,
             (&car_physics::suspension_words::Adapt<&car_physics::VehicleUpdateSuspension, car_physics::suspension::kUpdateFrame>))

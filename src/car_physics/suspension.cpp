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
#include "vector_library/float_rules.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/vehicle_members.h"

namespace car_physics {
namespace {

namespace s = suspension;
namespace v = vehicle_record;
namespace vl = vector_library;
namespace k = vehicle_constants;

using namespace suspension_words;

// The spring and damper of wheel w over the sub-steps (the translated
// Vehicle::SuspensionSpring): moves the travel, rewrites the compression
// speed at `speed_at`, and returns the dynamic force F.
float SuspensionSpring(uint8_t* base, uint32_t vehicle, uint32_t w, uint32_t speed_at, float e) {
    QEL_LOG_ONCE("sub_820B0198 Vehicle::SuspensionSpring");
    const uint32_t wheel = WheelAt(vehicle, w);
    const uint32_t axle = Word(base, vehicle + v::kWheelAxleData + 4 * w);
    const float zero = F(base, k::kZero);
    const float x0 = F(base, wheel + s::kTravel);
    const float u = F(base, speed_at);
    const float m = F(base, axle + s::kSuspensionMass);
    const float spring = F(base, axle + s::kSpringRate);
    const float rebound = F(base, axle + s::kReboundDamping);
    const float dt = F(base, vehicle + v::kDt);

    const float taken_up = vl::AddF(x0, e);
    // The anti-roll term from the other wheel of the axle; it only enters the
    // airborne test.
    const float other = F(base, WheelAt(vehicle, w ^ 1u) + s::kPreviousTravel);
    const float difference = vl::SubF(other, F(base, wheel + s::kPreviousTravel));
    const float roll = vl::MulF(vl::MulF(difference, F(base, s::kAntiRollScale)), F(base, axle + s::kAntiRollStiffness));
    const float reach = vl::FmaF(vl::DivF(m, spring), F(base, s::kWeightFactor), x0);
    const float pull = vl::FmsF(reach, spring, roll);
    const float extension = vl::MulF(vl::DivF(pull, rebound), dt);

    float damping;
    if (e > zero) {
        damping = F(base, axle + s::kBumpDamping);
    } else if (extension > zero && Neg(extension) > e) {
        // Airborne: the wheel only extends, by what the damper lets it.
        SetF(base, wheel + s::kTravel, vl::SubF(x0, extension));
        return Neg(F(base, axle + s::kStaticLoad));
    } else {
        damping = rebound;
    }

    float momentum = vl::FmsF(u, m, vl::MulF(damping, e));
    float x = taken_up;
    const float h = F(base, vehicle + v::kSubstepTime);
    for (uint32_t i = 0; i < Word(base, vehicle + v::kSubstepCount); ++i) {
        const float start = vl::MulF(F(base, axle + s::kBumpStopStart), F(base, s::kBumpStopScale));
        float force;
        if (start > x)
            force = vl::MulF(spring, x);
        else
            force = vl::FmaF(vl::MulF(vl::SubF(x, start), spring), F(base, s::kBumpStopStiffness),
                             vl::MulF(spring, x));
        const float r = F(base, speed_at);
        const float coefficient = r > zero ? F(base, axle + s::kBumpDamping) : F(base, axle + s::kReboundDamping);
        const float total = Neg(vl::FmaF(r, coefficient, force));
        momentum = vl::FmaF(total, h, momentum);
        const float speed = vl::MulF(F(base, axle + s::kInverseSuspensionMass), momentum);
        SetF(base, speed_at, speed);
        x = vl::FmaF(speed, h, x);
    }
    SetF(base, wheel + s::kTravel, x);
    const float rate = vl::DivF(F(base, s::kRateNumerator), dt);
    return vl::MulF(m, vl::MulF(rate, vl::SubF(F(base, speed_at), u)));
}

}  // namespace

void VehicleUpdateWheelSuspension(uint8_t* base, uint32_t vehicle, uint32_t w, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B5588 Vehicle::UpdateWheelSuspension");
    const uint32_t wheel = WheelAt(vehicle, w);
    const uint32_t axle = Word(base, vehicle + v::kWheelAxleData + 4 * w);
    const uint32_t speed_at = scratch + s::kCompressionSpeed;
    SetByte(base, wheel + s::kFlag16, 0);
    vehicle_accessors::RigidBodyPointVelocity(base, scratch + s::kMountVelocity, Word(base, vehicle + v::kBody),
                                              wheel + s::kMountPosition);
    SetF(base, speed_at, Neg(vl::Vec3DotOf(base, scratch + s::kMountVelocity, vehicle + v::kGroundFrame + 16)));
    const float dynamic = SuspensionSpring(base, vehicle, w, speed_at, Neg(F(base, wheel + s::kGroundDistance)));
    SetF(base, wheel + s::kSpeed, Neg(F(base, speed_at)));
    const float load = vl::AddF(F(base, axle + s::kStaticLoad), dynamic);
    const float zero = F(base, k::kZero);
    if (F(base, wheel + s::kTravel) > F(base, axle + s::kDroopLimit)) {
        if (load > zero) {
            SetByte(base, wheel + s::kOnGround, 1);
            SetWord(base, vehicle + v::kWheelsOnGround, Word(base, vehicle + v::kWheelsOnGround) + 1);
            SetF(base, wheel + s::kForce, load);
            return;
        }
    } else {
        SetWord(base, wheel + s::kTravel, Word(base, axle + s::kDroopLimit));
    }
    SetByte(base, wheel + s::kOnGround, 0);
    SetWord(base, wheel + s::kForce, Word(base, k::kZero));
}

uint32_t VehicleUpdateSuspension(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out) {
    QEL_LOG_ONCE("sub_820B6328 Vehicle::UpdateSuspension");
    SetWord(base, vehicle + v::kWheelsOnGround, 0);
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        SetWord(base, vehicle + v::kWheelOrder + 4 * w, w);
        SetWord(base, WheelAt(vehicle, w) + s::kPreviousTravel, Word(base, WheelAt(vehicle, w) + s::kTravel));
    }
    // Ascending previous load, by six fixed compare-exchanges; equal or NaN
    // keys keep their order. The order fixes which wheel's values the frame
    // keeps last.
    uint32_t order[4] = {0, 1, 2, 3};
    auto key = [&](uint32_t w) { return F(base, WheelAt(vehicle, w) + v::wheel::kLoad); };
    static constexpr uint32_t kSteps[6][2] = {{2, 3}, {1, 2}, {0, 1}, {2, 3}, {1, 2}, {2, 3}};
    for (const auto& step : kSteps) {
        if (key(order[step[0]]) > key(order[step[1]])) {
            const uint32_t first = order[step[0]];
            order[step[0]] = order[step[1]];
            order[step[1]] = first;
        }
    }
    for (uint32_t p = 0; p < 4; ++p) SetWord(base, vehicle + v::kWheelOrder + 4 * p, order[p]);
    for (uint32_t p = 0; p < 4; ++p)
        VehicleUpdateWheelSuspension(base, vehicle, Word(base, vehicle + v::kWheelOrder + 4 * p),
                                     scratch - s::kWheelFrame);
    double force = 0.0;
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        force = F(base, WheelAt(vehicle, w) + s::kForce);
        vl::Vec4Scaled(base, scratch + s::kScaledNormal, vehicle + v::kGroundNormal, force);
        vl::Vec3AddTo(base, vehicle + v::kWheelForce + 16 * w, scratch + s::kScaledNormal);
    }
    *f1_out = force;
    return vehicle + v::kWheelForce + 16 * 3;
}

}  // namespace car_physics

QEL_OVERRIDE(sub_820B6328, native_car_physics,
             (&car_physics::suspension_words::Adapt<&car_physics::VehicleUpdateSuspension, car_physics::suspension::kUpdateFrame>))

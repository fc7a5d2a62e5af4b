// The rigid body's time step and the application of the accumulated contact
// forces, natively, with their overrides. The vector routines, the quaternion
// routines and the body's derivation steps run as their natives, called
// directly, each with the frame the translated callee would open below ours.
#include "car_physics/rigid_body_motion.h"

#include <array>
#include <atomic>
#include <cmath>

#include "base/log.h"
#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "matrix_math/quaternions.h"
#include "matrix_math/sin_cos.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "vector_library/float_rules.h"
#include "vector_library/vector_routines.h"

namespace car_physics {
namespace {

namespace vl = vector_library;

using vehicle_constants::kOne;
using vehicle_constants::kZero;
using vehicle_constants::kZeroVector;

// Field offsets of the rigid body that the step touches.
constexpr uint32_t kFixed = 0, kVelocity = 32, kForce = 64, kOrientationQuaternion = 80, kAngularVelocity = 96;
constexpr uint32_t kTorque = 128, kLinearDamping = 164, kMomentum = 176, kCenterOfMass = 272, kMatrixRow3 = 336;
constexpr uint32_t kAngularDamping = 384, kAngularMomentum = 400, kWeight = 496;

using guest_singles::Float;
using guest_singles::Word;

// The momentum at `momentum` scaled by k = -(rate * dt - one), rounded once,
// when the rate at `rate` is above the zero word.
void Damp(uint8_t* base, uint32_t body, uint32_t rate, uint32_t momentum, double dt) {
    const double value = Float(base, body + rate);
    if (!(value > static_cast<double>(Float(base, kZero)))) return;
    const double k = ppc_ops::Fnmsubs(value, dt, Float(base, kOne));  // fnmsubs
    vl::Vec4ScaleBy(base, body + momentum, k);
}

}  // namespace

uint32_t RigidBodyIntegrate(uint8_t* base, uint32_t body, double dt, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B7658 RigidBody::Integrate");
    if (guest::load_be<uint8_t>(base, body + kFixed) != 0) return body;
    const uint32_t s = scratch;
    // The angular momentum takes the torque over dt, damped; the angular
    // velocity follows, limited.
    vl::Vec4Scaled(base, s + 80, body + kTorque, dt);
    vl::Vec3AddTo(base, body + kAngularMomentum, s + 80);
    Damp(base, body, kAngularDamping, kAngularMomentum, dt);
    vl::Vec4Copy(base, body + kTorque, kZeroVector);
    RigidBodyUpdateAngularVelocity(base, body, s - 144);
    // The rotation by that angular velocity over dt, applied after the
    // current orientation, about the unchanged centre of mass.
    const float omega = vl::Vec3Length(base, body + kAngularVelocity);
    if (static_cast<double>(omega) > static_cast<double>(Float(base, kZero))) {
        const double inverse = vl::DivScalar(Float(base, kOne), omega);
        vl::Vec4Scaled(base, s + 80, body + kAngularVelocity, inverse);
        const double angle = vl::MulByScalar(omega, dt);
        matrix_math::QuaternionFromAxisAngle(base, s + 96, s + 80, angle, s - 32);
        matrix_math::QuaternionMultiply(base, s + 112, s + 96, body + kOrientationQuaternion);
        RigidBodySetOrientation(base, body, s + 112, s - 96);
        RigidBodyUpdateOrientation(base, body, s - 320);
    }
    // The momentum takes the force and the weight over dt, damped; the
    // velocity follows, limited, and moves the centre of mass over dt.
    vl::Vec3AddTo(base, body + kForce, body + kWeight);
    vl::Vec4Scaled(base, s + 112, body + kForce, dt);
    vl::Vec3AddTo(base, body + kMomentum, s + 112);
    Damp(base, body, kLinearDamping, kMomentum, dt);
    vl::Vec4Copy(base, body + kForce, kZeroVector);
    RigidBodyUpdateVelocity(base, body, s - 160);
    vl::Vec4Scaled(base, s + 112, body + kVelocity, dt);
    vl::Vec3AddTo(base, body + kCenterOfMass, s + 112);
    RigidBodyUpdateOrigin(base, body, s - 176);
    return body + kMatrixRow3;
}

uint32_t RigidBodyApplyImpulses(uint8_t* base, uint32_t body, double dt, uint32_t scratch, double* f1) {
    QEL_LOG_ONCE("sub_820B75B8 RigidBody::ApplyImpulses");
    if (guest::load_be<uint8_t>(base, body + kFixed) != 0) return body;
    const uint32_t s = scratch;
    vl::Vec4Scaled(base, s + 80, body + kTorque, dt);
    vl::Vec3AddTo(base, body + kAngularMomentum, s + 80);
    vl::Vec4Copy(base, body + kTorque, kZeroVector);
    RigidBodyUpdateAngularVelocity(base, body, s - 144);
    vl::Vec4Scaled(base, s + 80, body + kForce, dt);
    vl::Vec3AddTo(base, body + kMomentum, s + 80);
    vl::Vec4Copy(base, body + kForce, kZeroVector);
    if (f1) *f1 = dt;
    return RigidBodyUpdateVelocity(base, body, s - 160, f1);
}

namespace {

// r3 = body, f1 = dt; r3 = the native's result. Integrate leaves dt in f1
// (its last vector call takes it), ApplyImpulses what UpdateVelocity leaves.
// A fixed body is left before any floating-point step in the translated
// forms, so the flush bits stay as the caller had them.
bool LeavesAtOnce(uint8_t* base, uint64_t body) {
    return guest::load_be<uint8_t>(base, static_cast<uint32_t>(body) + kFixed) != 0;
}

void AdaptIntegrate(PPCContext& ctx, uint8_t* base) {
    if (!LeavesAtOnce(base, ctx.r3)) guest::ClearFlushMode(ctx);
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r3 = RigidBodyIntegrate(base, static_cast<uint32_t>(ctx.r3), ctx.f1, r1 - 208);
}

constexpr uint32_t kVehicleTable = 0x826C2E34u;  // the seven vehicle records
constexpr uint32_t kVehicleCount = 7;

// The words of a body's state that a NaN or an infinity never leaves once
// it has reached them: the momenta, the quaternion and the centre of mass.
bool StateIsFinite(uint8_t* base, uint32_t body) {
    for (const uint32_t field : {kMomentum, kAngularMomentum, kOrientationQuaternion, kCenterOfMass}) {
        const uint32_t lanes = field == kOrientationQuaternion ? 4 : 3;
        for (uint32_t lane = 0; lane < lanes; ++lane)
            if (!std::isfinite(Float(base, body + field + 4 * lane))) return false;
    }
    return true;
}

}  // namespace

// qel-fix: a NaN or an infinity that reaches a car's body stays there for
// good (every later step carries it on and the car is lost without a word).
// After each step of a vehicle's body this reads the body's state, never
// writing, and logs once per vehicle the first step after which it is not
// finite. The words stay as the title leaves them.
void CheckBodyAfterStep(uint8_t* base, uint32_t body) {
    static std::array<std::atomic<uint64_t>, kVehicleCount> steps{};
    static std::array<std::atomic<bool>, kVehicleCount> reported{};
    const uint32_t table = Word(base, kVehicleTable);
    if (table == 0) return;
    for (uint32_t index = 0; index < kVehicleCount; ++index) {
        if (Word(base, table + vehicle_record::kRecordSize * index + vehicle_record::kBody) != body) continue;
        const uint64_t step = steps[index].fetch_add(1, std::memory_order_relaxed) + 1;
        if (reported[index].load(std::memory_order_relaxed) || StateIsFinite(base, body)) return;
        if (reported[index].exchange(true)) return;
        base::WriteLogLine(base::LogLevel::kWarning, "qel",
                           fmt::format("car physics: vehicle {} body state is not finite after step {}", index, step));
        return;
    }
}

namespace {

void AdaptApplyImpulses(PPCContext& ctx, uint8_t* base) {
    if (!LeavesAtOnce(base, ctx.r3)) guest::ClearFlushMode(ctx);
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    double f1 = ctx.f1;
    ctx.r3 = RigidBodyApplyImpulses(base, static_cast<uint32_t>(ctx.r3), ctx.f1, r1 - 144, &f1);
    ctx.f1 = f1;
}

}  // namespace
}  // namespace car_physics

// The step's override, with the read-only check of a vehicle's body after it
// (in either form).
extern "C" void sub_820B7658(PPCContext& ctx, uint8_t* base) {
    const uint32_t body = static_cast<uint32_t>(ctx.r3);
    guest::Dispatch<&FLAGS_native_car_physics_storage_, &__imp__sub_820B7658, &car_physics::AdaptIntegrate>(ctx, base);
    car_physics::CheckBodyAfterStep(base, body);
}
QEL_OVERRIDE(sub_820B75B8, native_car_physics, (&car_physics::AdaptApplyImpulses))

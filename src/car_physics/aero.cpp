// The aerodynamics, natively, with its override. Values are held as the
// guest's floating-point registers hold them, each product rounded to single
// as one guest instruction rounds it; the vectors go through the frame slots
// the translated form uses, by the vector library's natives.
#include "car_physics/aero.h"

#include "car_physics/engine_torque.h"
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
namespace a = aero;
namespace vl = vector_library;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;

using vehicle_constants::kOne;
using vehicle_constants::kZero;

using guest_singles::Word;
using guest_singles::PutWord;
using guest_singles::Single;
using guest_singles::PutSingle;

// ((coefficient x (speed x speed)) x area) x scale, and the forward factor
// on top while the speed is positive.
double Drag(uint8_t* base, double speed, double coefficient, double area) {
    double drag = Fmuls(Fmuls(Fmuls(coefficient, Fmuls(speed, speed)), area), Single(base, a::kDragScale));
    if (speed > Single(base, kZero)) drag = Fmuls(drag, Single(base, a::kForwardDragFactor));
    return drag;
}

}  // namespace

uint32_t VehicleUpdateAero(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1) {
    QEL_LOG_ONCE("sub_820B2A48 Vehicle::UpdateAero");
    const uint32_t s = scratch;
    const uint32_t cd = Word(base, vehicle + v::kCarData);

    // The drags along the ground's two horizontal axes.
    const double area = Fmuls(Single(base, vehicle + v::kDragFactor), Single(base, cd + a::kDragArea));
    const double forward =
        Drag(base, Single(base, vehicle + v::kGroundVelocity), Single(base, cd + a::kForwardDragCoefficient), area);
    const double side =
        Drag(base, Single(base, vehicle + v::kGroundVelocity + 8), Single(base, cd + a::kSideDragCoefficient), area);
    vl::Vec4Scaled(base, s + a::kForwardDrag, vehicle + v::kGroundForwardAxis, forward);
    vl::Vec4Scaled(base, s + a::kSideDrag, vehicle + v::kGroundSideAxis, side);
    vl::Vec3Sum(base, s + a::kDragSum, s + a::kForwardDrag, s + a::kSideDrag);
    vl::Vec3AddTo(base, vehicle + v::kForceTotal, s + a::kDragSum);

    // The downforce, against the ground normal, while moving forward.
    const double f = Single(base, vehicle + v::kGroundVelocity);
    if (f > Single(base, kZero)) {
        for (uint32_t k = 0; k < 12; k += 4)
            PutSingle(base, s + a::kFlippedNormal + k, ppc_ops::Fneg(Single(base, vehicle + v::kGroundNormal + k)));
        PutWord(base, s + a::kFlippedNormal + 12, Word(base, kZero));
        vl::Vec4Scaled(base, s + a::kDownforce, s + a::kFlippedNormal, Fmuls(Fmuls(f, f), Single(base, a::kDownforceScale)));
        vl::Vec4Scaled(base, s + a::kFrontDownforce, s + a::kDownforce, Single(base, cd + a::kFrontDownforceShare));
        vl::Vec4Scaled(base, s + a::kRearDownforce, s + a::kDownforce, Single(base, cd + a::kRearDownforceShare));
        for (const uint32_t w : {1u, 0u}) vl::Vec3AddTo(base, vehicle + v::kWheelForce + 16 * w, s + a::kFrontDownforce);
        for (const uint32_t w : {3u, 2u}) vl::Vec3AddTo(base, vehicle + v::kWheelForce + 16 * w, s + a::kRearDownforce);
    }

    // The engine pulse: the phase grows with the engine speed; each time it
    // reaches one the count moves on, kicking the front wheels on 0, 2, 4.
    const double engine_speed = Single(base, vehicle + a::kEngineSpeed);
    const double torque = VehicleEngineTorque(base, vehicle, engine_speed, s);
    *f1 = torque;
    const double t = ppc_ops::Frsp(ppc_ops::Fdiv(torque, Single(base, cd + a::kTorqueDivisor)));
    const double one = Single(base, kOne);
    const double rate = Single(base, a::kPulseRate);
    const double m = Fmadds(ppc_ops::Fsubs(one, Single(base, cd + a::kPulseOffset)), rate, Single(base, a::kPulseBase));
    const double phase = Fmadds(Single(base, vehicle + a::kEngineSpeed), rate, Single(base, vehicle + v::kPulsePhase));
    PutSingle(base, vehicle + v::kPulsePhase, phase);
    const double q = Fmuls(Single(base, a::kPulseStrength), Fmuls(m, t));
    if (phase < one) return vehicle;

    uint32_t r3 = vehicle;
    const int32_t count = static_cast<int32_t>(Word(base, vehicle + v::kPulseCount));
    const int32_t remainder = count % 4;  // with the sign of the count
    if (remainder == 0 || remainder == 2) {
        const double factor = Single(base, remainder == 0 ? a::kPulseFirst : a::kPulseRate);
        const uint32_t zero = Word(base, kZero);
        PutWord(base, s + a::kPulseKick, zero);
        PutSingle(base, s + a::kPulseKick + 4, Fmuls(q, factor));
        PutWord(base, s + a::kPulseKick + 8, zero);
        PutWord(base, s + a::kPulseKick + 12, zero);
        vl::Vec3AddTo(base, vehicle + v::kWheelForce, s + a::kPulseKick);
        r3 = vehicle + v::kWheelForce + 16;
        vl::Vec3AddTo(base, r3, s + a::kPulseKick);
    }
    PutWord(base, vehicle + v::kPulsePhase, Word(base, kZero));
    PutWord(base, vehicle + v::kPulseCount, count >= 5 ? 0u : static_cast<uint32_t>(count) + 1u);
    return r3;
}

namespace {

void AdaptUpdateAero(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint64_t entry = ctx.r3;
    const uint32_t vehicle = guest::Low(entry);
    const uint32_t r3 = VehicleUpdateAero(base, vehicle, guest::Low(ctx.r1) - aero::kFrame, &ctx.f1);
    // The translated form leaves r3 at the vehicle or an accumulator in it,
    // reached from the whole register.
    ctx.r3 = entry + (r3 - vehicle);
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B2A48, native_car_physics, (&car_physics::AdaptUpdateAero))

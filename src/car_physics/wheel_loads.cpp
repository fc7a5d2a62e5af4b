// The suspension torques, wheel loads and wheel turning, natively, with their
// overrides. The suspension torques keep their vectors in the guest frame the
// translated form uses, through the vector library's and the rigid body
// accessors' natives; values are held as the guest's floating-point
// registers hold them and every operation is one guest instruction's
// rounding.
#include "car_physics/wheel_loads.h"

#include <bit>

#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/vehicle_record.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/truncate_to_integer.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/vehicle_members.h"

namespace car_physics {
namespace {

namespace v = vehicle_record;
namespace wl = wheel_loads;
namespace vl = vector_library;
using ppc_ops::Fadds;
using ppc_ops::Fmsubs;
using ppc_ops::Fmuls;
using ppc_ops::Fneg;
using ppc_ops::Frsp;
using ppc_ops::Fsubs;

using vehicle_constants::kOne;
using vehicle_constants::kZero;

using guest_singles::Word;
using guest_singles::Single;
using guest_singles::PutSingle;
using guest_singles::PutWord;
bool OnGround(uint8_t* base, uint32_t wheel) { return guest::load_be<uint8_t>(base, wheel + wl::kOnGround) != 0; }

// fctiwz (guest/truncate_to_integer.h).
int32_t TruncateToWord(double x) { return guest::TruncateToInt32(x); }

}  // namespace

uint32_t VehicleSuspensionTorques(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out) {
    QEL_LOG_ONCE("sub_820AFBD8 Vehicle::SuspensionTorques");
    const uint32_t s = scratch;
    uint32_t r3 = vehicle;
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t wheel = vehicle + v::Wheel(w);
        if (!OnGround(base, wheel)) continue;
        const uint32_t cd = Word(base, vehicle + v::kCarData);
        const double along = Single(base, wheel + v::wheel::kLongitudinalForceSum);
        // The vertical reaction of the longitudinal force: anti-dive at the
        // front, anti-squat at the rear by the force's sign.
        double reaction;
        if (w < 2) {
            const double heading = vl::Vec3DotOf(base, vehicle + v::kGroundForwardAxis, wheel + wl::kLongitudinalAxis);
            reaction = Fneg(Fmuls(Single(base, cd + wl::kFrontAntiDive), Fmuls(heading, along)));
        } else if (along < Single(base, kZero)) {
            reaction = Fmuls(Single(base, cd + wl::kRearAntiSquatLow), along);
        } else {
            reaction = Fmuls(Single(base, cd + wl::kRearAntiSquatHigh), along);
        }
        vl::Vec4Scaled(base, s + 96, vehicle + v::kGroundNormal, reaction);
        vl::Vec3AddTo(base, vehicle + v::kWheelForce + 16 * w, s + 96);
        const double force = Fadds(Single(base, wheel + wl::kSuspensionForce), reaction);
        PutSingle(base, wheel + wl::kSuspensionForce, force);

        // The wheel's force straight up, less its part along the contact
        // normal, turns the body about the contact point.
        const uint32_t zero = Word(base, kZero);
        PutWord(base, s + 80, zero);
        PutWord(base, s + 84, Word(base, kOne));
        PutWord(base, s + 88, zero);
        PutWord(base, s + 92, zero);
        vl::Vec4Scaled(base, s + 128, s + 80, force);
        const double normal_part = vl::Vec3DotOf(base, wheel + v::wheel::kContactNormal, s + 128);
        vl::Vec4Scaled(base, s + 144, wheel + v::wheel::kContactNormal, normal_part);
        vl::Vec4Scaled(base, s + 160, s + 80, force);
        vl::Vec3Difference(base, s + 112, s + 160, s + 144);
        const uint32_t body = Word(base, vehicle + v::kBody);
        vehicle_accessors::RigidBodyAddTorqueAt(base, body, s + 112, wheel + wl::kContactPoint);
        r3 = body + 128;
        *f1_out = Single(base, wheel + wl::kSuspensionForce);
    }
    return r3;
}

void VehicleWheelLoads(uint8_t* base, uint32_t vehicle) {
    QEL_LOG_ONCE("sub_820AFD30 Vehicle::WheelLoads");
    if (Word(base, vehicle + v::kWheelsOnGround) == 0) {
        const uint32_t zero = Word(base, kZero);
        for (uint32_t w = 0; w < v::kWheelCount; ++w) PutWord(base, vehicle + v::Wheel(w) + v::wheel::kLoad, zero);
        return;
    }
    const double zero = Single(base, kZero);
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t wheel = vehicle + v::Wheel(w);
        double load = zero;
        if (OnGround(base, wheel)) {
            const double force = Single(base, wheel + wl::kSuspensionForce);
            if (!(zero > force)) load = force;
        }
        PutSingle(base, wheel + v::wheel::kLoad, load);
    }
}

void VehicleTurnWheels(uint8_t* base, uint32_t vehicle, uint32_t r1) {
    QEL_LOG_ONCE("sub_820AFDA8 Vehicle::TurnWheels");
    const double dt = Single(base, vehicle + v::kDt);
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t wheel = vehicle + v::Wheel(w);
        double step = Fneg(Fmuls(Single(base, wheel + wl::kWheelSpeed), dt));
        const double limit = Single(base, wl::kStepLimit);
        if (step > limit)
            step = ppc_ops::Fnmsubs(step, Single(base, wl::kStepAboveSlope), limit);
        else if (Single(base, wl::kStepFloor) > step)
            step = Fmsubs(step, Single(base, wl::kStepBelowSlope), limit);
        double angle = Fadds(Single(base, wheel + wl::kRotation), step);

        // Whole turns off: the count goes through the stack as the title's
        // conversion leaves it, as a word and sign-extended.
        const int32_t turns = TruncateToWord(Fmuls(angle, Single(base, wl::kTurnsPerAngle)));
        PutWord(base, r1 - wl::kTurnCountWord, static_cast<uint32_t>(turns));
        guest::store_be<uint64_t>(base, r1 - wl::kTurnCountDouble, static_cast<uint64_t>(static_cast<int64_t>(turns)));
        const double full_turn = Single(base, wl::kFullTurn);
        angle = ppc_ops::Fnmsubs(Frsp(static_cast<double>(turns)), full_turn, angle);
        PutSingle(base, wheel + wl::kRotation, angle);
        if (angle > Single(base, wl::kWrapAbove))
            PutSingle(base, wheel + wl::kRotation, Fsubs(angle, full_turn));
        else if (Single(base, wl::kWrapBelow) > angle)
            PutSingle(base, wheel + wl::kRotation, Fadds(angle, full_turn));
    }
}

namespace {

using guest::Low;

void AdaptSuspensionTorques(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t vehicle = Low(ctx.r3);
    const uint32_t r3 =
        VehicleSuspensionTorques(base, vehicle, Low(ctx.r1) - wheel_loads::kSuspensionTorquesFrame, &ctx.f1);
    // With no wheel on the ground the translated form leaves r3 (and f1) as
    // they came.
    if (r3 != vehicle) ctx.r3 = r3;
}

void AdaptWheelLoads(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    VehicleWheelLoads(base, Low(ctx.r3));
}

void AdaptTurnWheels(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    VehicleTurnWheels(base, Low(ctx.r3), Low(ctx.r1));
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820AFBD8, native_car_physics, (&car_physics::AdaptSuspensionTorques))
QEL_OVERRIDE(sub_820AFD30, native_car_physics, (&car_physics::AdaptWheelLoads))
QEL_OVERRIDE(sub_820AFDA8, native_car_physics, (&car_physics::AdaptTurnWheels))

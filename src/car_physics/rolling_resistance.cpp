// The rolling resistance, natively, with its override. Values are held as
// the guest's floating-point registers hold them and every operation is one
// guest instruction's rounding.
#include "car_physics/rolling_resistance.h"

#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/vehicle_record.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"

namespace car_physics {
namespace {

namespace v = vehicle_record;
namespace rr = rolling_resistance;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmuls;
using ppc_ops::Fsubs;

using vehicle_constants::kZero;

using guest_singles::Word;
using guest_singles::Single;
using guest_singles::PutSingle;

}  // namespace

// Works straight on the guest record, a wheel at a time, with nothing carried over between wheels.
// With the grounded count at zero it returns before any floating-point word is read.
void VehicleRollingResistance(uint8_t* base, uint32_t vehicle) {
    QEL_LOG_ONCE("sub_820B2748 Vehicle::RollingResistance");
    if (Word(base, vehicle + v::kWheelsOnGround) == 0) return;
    const double zero = Single(base, kZero);
    const double inertia_scale = Single(base, rr::kInertiaScale);
    const double coefficient = Single(base, rr::kCoefficient);
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t wheel = vehicle + v::Wheel(w);
        if (guest::load_be<uint8_t>(base, wheel + rr::kOnGround) == 0) continue;
        const uint32_t tire = Word(base, vehicle + v::kWheelAxleData + 4 * w);
        const uint32_t axle = Word(base, vehicle + v::kWheelAxle + 4 * w);
        // The load times the coefficient is rounded before the radius multiplies it, so regrouping
        // the product could change the last bit. The absolute value keeps the amount non-negative;
        // the direction comes from the spin's sign below.
        const double resisting = ppc_ops::Fabs(
            Fmuls(Single(base, tire + rr::kWheelRadius), Fmuls(Single(base, wheel + v::wheel::kLoad), coefficient)));
        const double inertia = Fmuls(Single(base, axle + rr::kEffectiveInertia), inertia_scale);
        // The time is divided by the scaled inertia first and the torque multiplied in afterwards,
        // each with its own rounding.
        const double slowing = Fmuls(resisting, Fdivs(Single(base, vehicle + v::kSubstepTime), inertia));
        // Toward zero, and no further.
        const uint32_t at = wheel + rr::kWheelSpeed;
        double spin = Single(base, at);
        // A spin of -0.5 with a slowing of 0.8 is stored as 0.3, then replaced by zero because it
        // changed sign; with a slowing of 0.2 it stays at -0.3. A spin of zero or NaN matches
        // neither branch and its word is not written.
        if (zero > spin) {
            spin = Fadds(spin, slowing);
            PutSingle(base, at, spin);
            if (spin > zero) PutSingle(base, at, zero);
        } else if (spin > zero) {
            spin = Fsubs(spin, slowing);
            PutSingle(base, at, spin);
            if (zero > spin) PutSingle(base, at, zero);
        }
    }
}

namespace {

void AdaptRollingResistance(PPCContext& ctx, uint8_t* base) {
    // The flush bits are cleared before the first float operation, so tiny results keep their
    // denormal values. No register is written back, as the native returns nothing.
    guest::ClearFlushMode(ctx);
    VehicleRollingResistance(base, guest::Low(ctx.r3));
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B2748, native_car_physics, (&car_physics::AdaptRollingResistance))

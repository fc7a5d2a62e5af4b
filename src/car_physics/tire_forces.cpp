// The tyre force accumulation, natively, with its override. The vectors go
// through the guest frame slots the translated form uses, by the vector
// library's natives; values are held as the guest's floating-point
// registers hold them and every operation is one guest instruction's
// rounding.
#include "car_physics/tire_forces.h"

#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "vector_library/vector_routines.h"

namespace car_physics {
namespace {

namespace v = vehicle_record;
namespace tf = tire_forces;
namespace vl = vector_library;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;

using guest_singles::Single;
using guest_singles::PutSingle;

// The sub-step's share of the tick, read afresh each time as the title does.
double Share(uint8_t* base, uint32_t vehicle) {
    return Fdivs(Single(base, vehicle + v::kSubstepTime), Single(base, vehicle + v::kDt));
}

}  // namespace

uint32_t VehicleAccumulateTireForces(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out) {
    QEL_LOG_ONCE("sub_820B0908 Vehicle::AccumulateTireForces");
    const uint32_t s = scratch;
    uint32_t r3 = vehicle;
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t wheel = vehicle + v::Wheel(w);
        const uint32_t along_sum = wheel + v::wheel::kLongitudinalForceSum;
        PutSingle(base, along_sum,
                  Fmadds(Share(base, vehicle), Single(base, wheel + tf::kLongitudinalForce), Single(base, along_sum)));
        const uint32_t across_sum = wheel + v::wheel::kLateralForceSum;
        PutSingle(base, across_sum,
                  Fmadds(Share(base, vehicle), Single(base, wheel + tf::kLateralForce), Single(base, across_sum)));

        vl::Vec4Scaled(base, s + tf::kLateralPart, wheel + tf::kLateralAxis, Single(base, wheel + tf::kLateralForce));
        vl::Vec4Scaled(base, s + tf::kLongitudinalPart, wheel + tf::kLongitudinalAxis,
                       Single(base, wheel + tf::kLongitudinalForce));
        vl::Vec3Sum(base, s + tf::kForceSum, s + tf::kLongitudinalPart, s + tf::kLateralPart);
        const double share = Share(base, vehicle);
        vl::Vec4Scaled(base, s + tf::kWeightedForce, s + tf::kForceSum, share);
        r3 = vehicle + v::kWheelForce + 16 * w;
        vl::Vec3AddTo(base, r3, s + tf::kWeightedForce);
        *f1_out = share;
    }
    return r3;
}

namespace {

using guest::Low;

void AdaptAccumulateTireForces(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint64_t entry = ctx.r3;
    const uint32_t vehicle = Low(entry);
    const uint32_t r3 = VehicleAccumulateTireForces(base, vehicle, Low(ctx.r1) - tire_forces::kAccumulateFrame, &ctx.f1);
    // The translated form walks the accumulators from the whole register.
    ctx.r3 = entry + (r3 - vehicle);
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B0908, native_car_physics, (&car_physics::AdaptAccumulateTireForces))

// One period's wrap of an angle kept in guest memory.
#include "ai_drivers/reading.h"
#include "car_physics/guest_singles.h"
#include "ppc_float_ops.h"

namespace ai_drivers {
namespace {

constexpr uint32_t kUpperBound = 0x82002240u;  // pi
constexpr uint32_t kLowerBound = 0x820029C4u;  // -pi
constexpr uint32_t kPeriod = 0x82001FA8u;      // 2 pi

}  // namespace

// void Angle::Wrap(float* angle): a period off above the upper bound, on below
// the lower; one step only, and nothing stored inside the bounds (or for a NaN).
void WrapAngle(uint8_t* base, uint32_t angle) {
    using car_physics::guest_singles::PutSingle;
    using car_physics::guest_singles::Single;
    LogRunning(kWrapAngleLabel);
    const double a = Single(base, angle);
    if (a > Single(base, kUpperBound))
        PutSingle(base, angle, ppc_ops::Fsubs(a, Single(base, kPeriod)));
    else if (a < Single(base, kLowerBound))
        PutSingle(base, angle, ppc_ops::Fadds(a, Single(base, kPeriod)));
}

}  // namespace ai_drivers

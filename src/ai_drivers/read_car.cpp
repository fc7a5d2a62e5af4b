// Reading the car's size and its car data into the driver record.
#include "ai_drivers/reading.h"

#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"
#include "ppc_float_ops.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
using ppc_ops::Fneg;
using ppc_ops::Fsqrts;

// These constants are guest addresses, not values. Each use goes through Single, which loads the
// number from guest memory, so arithmetic on the names themselves would only give another address.
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kHalf = 0x82001BE4u;
constexpr uint32_t kFactor132Scale = 0x82002A14u;
constexpr uint32_t kFactor132Base = 0x82002A10u;
constexpr uint32_t kFactor140Numerator = 0x82001FD4u;
constexpr uint32_t kFactor140Base = 0x82002A2Cu;
constexpr uint32_t kFactor136Scale = 0x82002204u;
constexpr uint32_t kFactor136Base = 0x82002CB8u;

// The larger of the upper bound and the negated lower bound; on a tie (or a
// NaN) the negated lower bound, so that +0 against a lower bound of +0
// gives -0.
double Extent(uint8_t* base, uint32_t vehicle, uint32_t high, uint32_t low) {
    // Bounds of +0.9 and -1.1 give 0.9 and 1.1, so the extent is 1.1: the side farther from the
    // origin decides, and an off-centre box is treated as symmetric.
    const double upper = Single(base, vehicle + high);
    const double lower = Fneg(Single(base, vehicle + low));
    return upper > lower ? upper : lower;
}

}  // namespace

// uint32_t AiDriver::ReadCar(AiDriver* d)
uint32_t ReadCar(uint8_t* base, uint32_t d) {
    LogRunning(kReadCarLabel);
    const uint32_t v = Word(base, d + driver::kVehicle);
    if (v == 0) return 0;

    const double half_width = Extent(base, v, vehicle::kBoxHighB, vehicle::kBoxLowB);
    PutSingle(base, d + driver::kHalfWidth, half_width);
    // The cross half width starts as the plain one, the value UpdateHalfWidth would give for a
    // heading error of 0. ReadVehicle replaces it when it has a slice.
    PutSingle(base, d + driver::kCrossHalfWidth, half_width);
    const double half_length = Extent(base, v, vehicle::kBoxHighA, vehicle::kBoxLowA);
    PutSingle(base, d + driver::kHalfLength, half_length);
    // Half the box's diagonal: half sizes of 2.0 and 1.5 give 2.5. Both extents must be final by
    // here.
    PutSingle(base, d + driver::kReach,
              Fsqrts(Fmadds(half_length, half_length, Fmuls(half_width, half_width))));

    const double half = Single(base, kHalf);
    PutSingle(base, d + driver::kCarFactor132,
              Fmadds(Fmuls(Single(base, v + vehicle::kCarData3900), half), Single(base, kFactor132Scale),
                     Single(base, kFactor132Base)));

    double factor140 = Fmadds(Fdivs(Single(base, kFactor140Numerator), Single(base, v + vehicle::kCarData3444)), half,
                              Single(base, kFactor140Base));
    const double one = Single(base, kOne);
    // Only the top is limited: 1.3 becomes 1, while 0.8 passes unchanged. A NaN fails the
    // comparison and is stored as it is.
    if (factor140 > one) factor140 = one;
    PutSingle(base, d + driver::kCarFactor140, factor140);

    // Unlike the factor at +140, this one is stored without a limit.
    PutSingle(base, d + driver::kCarFactor136,
              Fmadds(Fadds(Single(base, v + vehicle::kCarData3508), Single(base, v + vehicle::kCarData3512)),
                     Single(base, kFactor136Scale), Single(base, kFactor136Base)));
    return 1;
}

}  // namespace ai_drivers

// The steering controller: the angles summed into the per-tick accumulator
// (or the corner steering for a corner of kind 2 or 3), the yaw rate damped,
// the sum scaled by the car's steering range, and the output moved toward it
// at a limited rate and clamped.
#include <cmath>
#include <cstdint>

#include "ai_drivers/corner_steer.h"
#include "ai_drivers/records.h"
#include "ai_drivers/steering.h"
#include "car_physics/guest_singles.h"
#include "guest/byte_order.h"
#include "ppc_float_ops.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
using ppc_ops::Fneg;
using ppc_ops::Fnmsubs;
using ppc_ops::Fsubs;

constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kLowestOutput = 0x82001BE0u;
constexpr uint32_t kYawHigh = 0x82002FB0u, kYawLow = 0x82002C00u;  // outside: the extra yaw correction
constexpr uint32_t kRate = 0x82002208u;      // the rise limit, the slow gain and band, the boost gain
constexpr uint32_t kBand = 0x82002A10u, kGain = 0x8200296Cu;  // the yaw damping when not slow
constexpr uint32_t kSlowBand = 0x82002A14u;
constexpr uint32_t kFallStep = 0x82006908u;
constexpr uint32_t kBoostSpeed = 0x820027A4u;  // km/h below which the boost scales with the speed
constexpr uint32_t kBoostPerKmh = 0x82002A08u;
constexpr uint32_t kLargestBoost = 0x820021E4u;

}  // namespace

// void AiDriver::AccumulateSteer(AiDriver* d): the target angle and the course
// error added to the accumulator, and while the steering demand opposes the
// target angle, a boost of the target angle on top.
void AccumulateSteer(uint8_t* base, uint32_t d) {
    LogRunning(kAccumulateSteerLabel);
    const double e = Single(base, d + driver::kTargetAngle);
    const double g0 = Single(base, d + driver::kCourseError);
    const double m = Single(base, d + driver::kSteeringDemand);
    const uint32_t acc = d + driver::kSteerAccumulator;
    const double s = Fadds(Fadds(e, g0), Single(base, acc));
    PutSingle(base, acc, s);
    const double zero = Single(base, kZero);
    if (!(Fmuls(e, m) < zero)) return;
    double g = Fmuls(Single(base, kRate), m);
    if (g < zero) g = Fneg(g);
    const double speed = Single(base, d + driver::kSpeedKmh);
    if (speed < Single(base, kBoostSpeed)) g = Fmuls(Fmuls(speed, Single(base, kBoostPerKmh)), g);
    g = Fsubs(g, Single(base, kOne));
    if (!(g > zero)) return;
    const double largest = Single(base, kLargestBoost);
    if (g >= largest) g = largest;
    PutSingle(base, acc, Fmadds(e, g, s));
}

// void AiDriver::UpdateSteerInput(AiDriver* d): the first corner in use whose
// kind is 1, 2 or 3 chooses: 2 steers into it, 3 out of it, 1 (or none)
// accumulates. The corner steering runs on `frame`, the r1 this runs on.
void UpdateSteerInput(uint8_t* base, uint32_t d, uint32_t frame) {
    LogRunning(kUpdateSteerInputLabel);
    const int32_t n = guest::load_be<int16_t>(base, d + driver::kPath + path::kCornerCount);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t a = d + driver::kPath + path::kCorners + corner::kSize * static_cast<uint32_t>(i);
        if (Word(base, a + corner::kProfile) == 0) continue;
        switch (Word(base, a + corner::kCornerKind)) {
            case 1:
                AccumulateSteer(base, d);
                return;
            case 2:
                SteerIntoCorner(base, d, a, frame - corner_steer_frames::kSteerIntoCorner);
                return;
            case 3:
                SteerOutOfCorner(base, d, a, frame - corner_steer_frames::kSteerOutOfCorner);
                return;
            default:
                break;
        }
    }
    AccumulateSteer(base, d);
}

// void AiDriver::UpdateSteering(AiDriver* d): the controller's tick.
void UpdateSteering(uint8_t* base, uint32_t d, uint32_t frame) {
    LogRunning(kUpdateSteeringLabel);
    const uint32_t out = d + driver::kSteeringOutput;
    const uint32_t acc = d + driver::kSteerAccumulator;
    // qel-fix: the title moves a NaN output by a NaN step for ever (the car
    // stops steering until a reset); a NaN output restarts from the zero
    // word, copied as it stands.
    if (std::isnan(Single(base, out))) MoveWord(base, out, kZero);

    UpdateSteerInput(base, d, frame);
    const uint32_t slow = IsSlow(base, d + driver::kPath);

    double band, gain;
    if (slow == 0) {
        const double yaw = Single(base, d + driver::kYawTerm);
        if (yaw > Single(base, kYawHigh) || yaw < Single(base, kYawLow))
            PutSingle(base, acc, Fnmsubs(yaw, Single(base, kRate), Single(base, acc)));
        band = Single(base, kBand);
        gain = Single(base, kGain);
    } else {
        band = Single(base, kSlowBand);
        gain = Single(base, kRate);
    }
    const double y = Single(base, d + driver::kYawTerm);
    bool damp = true;
    double x = 0;
    if (y > band)
        x = Fsubs(y, band);
    else if (y < Fneg(band))
        x = Fadds(y, band);
    else
        damp = false;
    if (damp) PutSingle(base, acc, Fnmsubs(x, gain, Single(base, acc)));

    const double sum = Single(base, acc);
    const double zero = Single(base, kZero);
    const double range = Single(base, d + (sum < zero ? driver::kCarValue316 : driver::kCarValue320));
    const double scaled = Fdivs(sum, range);
    PutSingle(base, acc, scaled);

    const double output = Single(base, out);
    const double delta = Fsubs(scaled, output);
    const double rate = Single(base, kRate);
    double step = delta;
    if (Fadds(delta, rate) < zero)
        step = Single(base, kFallStep);
    else if (Fsubs(delta, rate) > zero)
        step = rate;
    const double moved = Fadds(output, step);
    PutSingle(base, out, moved);

    const double one = Single(base, kOne);
    if (Fadds(moved, one) < zero)
        PutSingle(base, out, Single(base, kLowestOutput));
    else if (Fsubs(moved, one) > zero)
        PutSingle(base, out, one);
}

}  // namespace ai_drivers

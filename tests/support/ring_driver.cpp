#include "support/ring_driver.h"

#include <algorithm>
#include <cmath>

namespace test_support::ring_driver {

Controls Drive(const Motion& car, double ring_radius, const Pace& pace) {
    constexpr double kAimAhead = 0.12;  // rad round the ring
    constexpr double kLeastSteeringSpeed = 1.0;  // m/s
    constexpr double kSteerGain = 60000.0;
    constexpr double kAxisMax = 32767.0;
    const double aim = std::atan2(car.z, car.x) + kAimAhead;
    const double tx = ring_radius * std::cos(aim) - car.x, tz = ring_radius * std::sin(aim) - car.z;
    const double speed = pace.single_precision_speed
                             ? double{std::hypot(static_cast<float>(car.vx), static_cast<float>(car.vz))}
                             : std::hypot(car.vx, car.vz);
    // The sine of the angle between the heading and the line to the aim
    // point; the steering word is its negative, scaled and clamped.
    const double cross = (car.vx * tz - car.vz * tx) / (std::hypot(tx, tz) * std::max(speed, 0.1));
    Controls out;
    out.steer = speed > kLeastSteeringSpeed ? static_cast<int32_t>(std::clamp(-kSteerGain * cross, -kAxisMax, kAxisMax)) : 0;
    out.throttle = speed < pace.top_speed ? static_cast<int32_t>(kAxisMax) : 0;
    return out;
}

}  // namespace test_support::ring_driver

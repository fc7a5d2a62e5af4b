// A small driver of a test's for the player's car on a ring course centred
// on the origin: from the car's position and velocity on the ground plane it
// chooses the throttle and the steering a pad would give (raw axis words,
// -32767 .. 32767). The throttle is full below the pace's top speed (7 m/s
// unless a test asks otherwise) and off above; the steering turns the car's
// heading towards the point of the ring's centre line 0.12 rad
// (counter-clockwise) ahead of the car, and is off below 1 m/s, where the
// heading is not yet known. The car's speed is the length of its velocity
// on the ground, taken in double precision or, where a world reads the
// guest's single-precision velocity words and always has, rounded to single
// precision (the two can give a steering word one apart now and then, and
// a race driven on them then goes its own way).
//
// A world hands the two words to the title through its pads: the save
// data's controls name the steering (control kSteeringControl, whose second
// action kSteerAction the pad's analog read answers with `steer`), the
// throttle (kThrottleControl, action kThrottleAction) and the brake
// (kBrakeControl, left at 0).
#pragma once

#include <cstdint>

namespace test_support::ring_driver {

inline constexpr uint32_t kSteeringControl = 18, kThrottleControl = 14, kBrakeControl = 13;
inline constexpr uint32_t kThrottleAction = 164, kSteerAction = 170;

// The car's centre on the ground plane (x, z) and its velocity there.
struct Motion {
    double x = 0, z = 0, vx = 0, vz = 0;
};

struct Controls {
    int32_t throttle = 0, steer = 0;
};

struct Pace {
    double top_speed = 7.0;               // m/s: the throttle is held below it
    bool single_precision_speed = false;  // the speed rounded to a float
};

Controls Drive(const Motion& car, double ring_radius, const Pace& pace = {});

}  // namespace test_support::ring_driver

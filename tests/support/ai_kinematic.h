// A test-only kinematic car for whole races of AI cars: each tick it turns a
// racer's CarInput (throttle, brake and steering, s16 at +4, +6 and +8) into
// the vehicle words the drivers read back (speed +48, its ground velocity
// +384 and +392 and drift +92, the rigid body's orientation row 0 and yaw
// rate, the track position's point and route position). It is no vehicle physics: a point that speeds up, slows down and
// turns, in single precision, with all its state in guest memory, so that two
// copies of one image moved by the same inputs hold the same cars.
#pragma once

#include <cstdint>

#include "support/guest_image.h"

namespace test_support::ai {

struct KinematicValues {
    float tick = 1.0f / 30.0f;     // seconds per tick
    float acceleration = 9.0f;     // m/s^2 at full throttle
    float braking = 14.0f;         // m/s^2 at full brake
    float drag = 0.05f;            // 1/s, times the speed
    float top_speed = 70.0f;       // m/s
    float turn = 0.6f;             // rad/s at full steering and 10 m/s or more
    float steer_sign = -1.0f;      // a positive steering field lowers the heading atan2(x, z)
    float yaw_sign = -1.0f;        // the body's angular velocity y per unit of heading rate
};

// Moves the car whose vehicle record is `vehicle` one tick by the CarInput at
// `input`. The route position steps one slice along the route index (at most
// eight a tick, round the loop at either end) while the point lies half a
// route step or more ahead of, or behind, its slice's centre; each step is
// written through track_route::ClampPosition.
// The route position of the car whose vehicle record is `vehicle` stepped
// after its track position's point (x, z) as the kinematic car steps it.
void FollowRoute(const GuestImage& image, uint32_t vehicle, float x, float z);

void MoveKinematicCar(const GuestImage& image, uint32_t vehicle, uint32_t input, const KinematicValues& values = {});

}  // namespace test_support::ai

// What the steering reads beside the vehicle, written the same way by the
// steering's own suite and by the whole-car fixture: its title words, one
// set per constant set, and the car data's Ackermann, ramp and steering words
// and the front tyres' friction words (the same for either set).
#pragma once

#include <cstdint>

#include "car_physics/car_data_layout.h"
#include "car_physics/steering.h"
#include "support/guest_image.h"
#include "support/physics_fixture.h"

namespace steering_fixture {

using test_support::physics::ConstantSet;

struct TitleWords {
    float low, half, slip_high, slip_low, wheel1, lock_speed, load_factor, normalising, knee_slope, floor, a, b, c,
        yaw_weight, drift_weight;
};
inline constexpr TitleWords kPlausibleWords{-1.0f, 0.5f,  1.5707964f, -1.5707964f, 0.5f, 5.0f,  0.9f, 1.2f,
                                            0.3f,  0.05f, 1.6f,       0.5f,        0.1f, 0.02f, 0.5f};
inline constexpr TitleWords kScrambledWords{-0.9375f, 0.4375f,  1.40625f, -1.21875f, 0.3125f,
                                            3.75f,    0.8125f,  1.375f,   0.1875f,   0.0625f,
                                            1.4375f,  0.59375f, 0.15625f, 0.046875f, 0.28125f};

inline const TitleWords& WordsOf(ConstantSet set) {
    return set == ConstantSet::kPlausible ? kPlausibleWords : kScrambledWords;
}

inline void WriteTitleWords(const test_support::GuestImage& image, ConstantSet set) {
    namespace st = car_physics::steering;
    using test_support::physics::WriteK;
    const TitleWords& k = WordsOf(set);
    WriteK(image, st::kLowInput, k.low);
    WriteK(image, st::kHalf, k.half);
    WriteK(image, st::kSlipHigh, k.slip_high);
    WriteK(image, st::kSlipLow, k.slip_low);
    WriteK(image, st::kWheel1Weight, k.wheel1);
    WriteK(image, st::kLockSpeed, k.lock_speed);
    WriteK(image, st::kLoadFactor, k.load_factor);
    WriteK(image, st::kNormalising, k.normalising);
    WriteK(image, st::kKneeSlope, k.knee_slope);
    WriteK(image, st::kFrictionFloor, k.floor);
    WriteK(image, st::kCurveA, k.a);
    WriteK(image, st::kCurveB, k.b);
    WriteK(image, st::kCurveC, k.c);
    WriteK(image, st::kYawWeight, k.yaw_weight);
    WriteK(image, st::kDriftWeight, k.drift_weight);
}

inline void WriteCarDataWords(const test_support::GuestImage& image, uint32_t car_data) {
    namespace st = car_physics::steering;
    namespace cd = car_physics::car_data;
    image.Write<float>(car_data + cd::kAckermannBase, 2.6f);
    image.Write<float>(car_data + cd::kAckermannTrack, 1.5f);
    image.Write<float>(car_data + cd::kBrakeRiseRate, 4.0f);
    image.Write<float>(car_data + cd::kSteerSpeed316, 2.5f);
    image.Write<float>(car_data + cd::kSteerSpeed320, 3.5f);
    image.Write<float>(car_data + cd::kSteerLock, 0.6f);
    image.Write<float>(car_data + cd::kSteerValue328, 20.0f);
    image.Write<float>(car_data + cd::kThrottleRiseRate, 2.0f);
    const uint32_t front = car_data + cd::kFrontAxle;
    image.Write<float>(front + st::kFrictionBase, 1.8f);
    image.Write<float>(front + st::kFrictionSlope, 5.0e-5f);
    image.Write<float>(front + st::kLoadKnee, 4000.0f);
}

// Both, for a car whose data lies at car_data.
inline void WriteSteering(const test_support::GuestImage& image, ConstantSet set, uint32_t car_data) {
    WriteTitleWords(image, set);
    WriteCarDataWords(image, car_data);
}

}  // namespace steering_fixture

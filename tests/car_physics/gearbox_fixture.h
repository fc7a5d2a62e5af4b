// What the gearbox suites share: the title words the gearbox and the torque
// lookup read (a plausible set and a scrambled one), and a car's gear,
// engine and torque-curve tables written into its car data.
#pragma once

#include <cstdint>

#include "car_physics/car_data_layout.h"
#include "car_physics/engine_torque.h"
#include "car_physics/gearbox.h"
#include "support/physics_fixture.h"

namespace gearbox_fixture {

using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::WriteK;
namespace g = car_physics::gearbox;
namespace cd = car_physics::car_data;

inline constexpr uint32_t kShiftWord = 0x3E4CCCCDu;  // what +2272 receives at a shift

inline void WriteGearboxConstants(const GuestImage& image, ConstantSet set) {
    const bool plausible = set == ConstantSet::kPlausible;
    WriteK(image, g::kHalf, plausible ? 0.5f : 0.53125f);
    WriteK(image, g::kReverseFactor, plausible ? -1.0f : -0.96875f);
    // The shift-point scan's top, which is the body's speed limit as well:
    // a whole car writes its own limit over it (test_cars::WriteSpeedLimit).
    WriteK(image, g::kScanTop, plausible ? 60.0f : 52.5f);
    WriteK(image, g::kScanStep, plausible ? 0.5f : 0.625f);
    WriteK(image, g::kEngineScale, plausible ? 1.0f : 1.0625f);
    WriteK(image, g::kShiftRevs, plausible ? 0.95f : 0.9375f);
    WriteK(image, g::kNextGearFactor, plausible ? 1.0f : 0.96875f);
    WriteK(image, g::kPeakSpeedScale, plausible ? 0.03125f : 0.0302734375f);
    WriteK(image, g::kIdleFactor2292, plausible ? 0.5f : 0.46875f);
    WriteK(image, g::kPeakFactor2292, plausible ? 0.5f : 0.5625f);
    WriteK(image, g::kCvtIdleRpm, plausible ? 150.0f : 141.0f);
    WriteK(image, g::kCvtTopRpm, plausible ? 0.85f : 0.8125f);
    WriteK(image, g::kCvtIdleFloor, plausible ? 1.1f : 1.0625f);
    WriteK(image, g::kCvtFallLimit, plausible ? 0.96875f : 0.953125f);
    WriteK(image, g::kCvtRiseLimit, plausible ? 1.03125f : 1.046875f);
    WriteK(image, g::kStallRpm, plausible ? 80.0f : 77.5f);
    WriteK(image, g::kDownshiftRevs, plausible ? 0.9f : 0.875f);
    WriteK(image, g::kDownshiftFraction, plausible ? 0.75f : 0.71875f);
    WriteK(image, g::kQuarter, plausible ? 0.25f : 0.265625f);
    WriteK(image, g::kSlipLimit, plausible ? 0.15f : 0.140625f);
    WriteK(image, g::kClutchStep, plausible ? 0.125f : 0.1171875f);
    // The same word as the quaternion matrix's 2 and the two wheels of an
    // axle in the car's total mass.
    WriteK(image, g::kReleaseIdle, plausible ? 2.0f : 1.25f);
    test_support::physics::WriteKWord(image, g::kShiftWordSource, plausible ? kShiftWord : 0xBEEF0001u);
    WriteK(image, g::kStallIdle, plausible ? 0.8f : 0.78125f);
    WriteK(image, g::kLaunchDuration, plausible ? 0.6f : 0.5625f);
    WriteK(image, car_physics::engine_torque::kCurvePositionScale, plausible ? 34.0f : 33.5f);
}

// Reverse and eight forward gears; a gear's shift takes longer the lower it is.
inline constexpr float kRatios[9] = {-3.25f, 3.5f, 2.25f, 1.5f, 1.125f, 0.9375f, 0.8125f, 0.6875f, 0.625f};
inline constexpr float kEfficiencies[9] = {0.875f, 0.9f, 0.91f, 0.92f, 0.93f, 0.94f, 0.95f, 0.955f, 0.96f};
inline constexpr float kDurations[9] = {0.5f, 0.4f, 0.375f, 0.3125f, 0.25f, 0.25f, 0.1875f, 0.1875f, 0.125f};

inline float Curve(uint32_t k) { return 100.0f + 7.0f * static_cast<float>(k) - 0.125f * static_cast<float>(k * k); }

// The car data's gear, engine and curve fields of a car with `gears` forward
// gears (the tables are full whatever the count).
inline void WriteGearTables(const GuestImage& image, uint32_t car_data, uint32_t gears) {
    image.Write<uint32_t>(car_data + cd::kGearCount, gears);
    for (uint32_t k = 0; k < 9; ++k) {
        image.Write<float>(car_data + cd::kGearRatios + 4 * k, kRatios[k]);
        image.Write<float>(car_data + cd::kGearEfficiencies + 4 * k, kEfficiencies[k]);
        image.Write<float>(car_data + cd::kShiftDurations + 4 * k, kDurations[k]);
        image.Write<float>(car_data + cd::kShiftDurationsInverse + 4 * k, 1.0f / kDurations[k]);
    }
    image.Write<float>(car_data + cd::kFinalDrive, 3.875f);
    image.Write<float>(car_data + cd::kMaxEngineSpeed, 700.0f);
    image.Write<float>(car_data + cd::kTopEngineRpm, 600.0f);
    image.Write<float>(car_data + cd::kTopEngineSpeed, 0.9f);
    image.Write<float>(car_data + cd::kIdleEngineSpeed, 0.2f);
    image.Write<float>(car_data + car_physics::engine_torque::kCurveWordBefore, 55.5f);
    for (uint32_t k = 0; k < car_physics::engine_torque::kTorqueCurvePoints; ++k)
        image.Write<float>(car_data + cd::kTorqueCurve + 4 * k, k == 32 ? 0.0f : Curve(k));
    image.Write<float>(car_data + car_physics::engine_torque::kTorqueScale, 1.5f);
    image.Write<float>(car_data + cd::kExtraRotatingInertia, 0.0625f);
    image.Write<float>(car_data + cd::kShaftInertiaFactor, 0.015625f);
    image.Write<float>(car_data + cd::kEfficiencyScale, 0.96875f);
    image.Write<float>(car_data + cd::kEngineInertia, 0.25f);
    image.Write<float>(car_data + cd::kEngineInertia2, 0.1875f);
}

}  // namespace gearbox_fixture

// What the suites of the vehicle step's per-wheel and engine passes share:
// the two constant sets each differential runs over, the stack below r1
// filled so that a write shows, the names of the two forms, and where the
// vehicle lies.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace step_pass_fixture {

using test_support::physics::ConstantSet;

// Where the suites lay out their vehicle: its embedded car data and the car
// data's two tyre blocks.
inline constexpr uint32_t kVehicle = test_support::kScratch + 0x10000;
inline constexpr uint32_t kCarData = kVehicle + 3376;
inline constexpr uint32_t kFrontTire = kCarData + 336, kRearTire = kCarData + 608;
inline uint32_t WheelAt(uint32_t w) { return kVehicle + car_physics::vehicle_record::Wheel(w); }

inline constexpr ConstantSet kConstantSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

inline const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

// The words below the r1 a call starts from.
inline void FillStack(const test_support::GuestImage& image, uint32_t r1) {
    for (uint32_t k = 4; k <= 512; k += 4) image.Write<uint32_t>(r1 - k, 0xA5A50000u + k);
}

// For suites run once per form (true: the native).
inline std::string FormName(const testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "Translated"; }

// The base of a suite run once per form: the physics switch is set to the
// parameter before the fixture's own members are built and its SetUp runs,
// and given back its earlier value when the test is done.
class EachForm : public testing::TestWithParam<bool> {
protected:
    EachForm() : form_(FLAGS_native_car_physics_storage_(), GetParam()) {}

private:
    test_support::ScopedSwitch form_;
};

}  // namespace step_pass_fixture

// Whole cars standing on a level plane with the brake held and no throttle:
// both forms leave the same words, and the car stays where it stood, its
// body finite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "car_physics/rigid_body.h"
#include "guest/byte_order.h"
#include "test_cars.h"
#include "whole_car_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_car;
namespace rb = car_physics::rigid_body;

constexpr int kSteps = 300;
constexpr Controls kBrakeHeld{0.0f, 1.0f, 0.0f, 0.0f, false, false};
// How far the body may wander across the plane over the steps.
constexpr float kWander = 0.1f;

class WholeCarLevel : public testing::TestWithParam<const test_cars::Car*>, KeepSwitch {
protected:
    WholeCarLevel() { BuildWholeCar(image_, fakes_, *GetParam(), ConstantSet::kPlausible, 4, Ground::kFlat); }

    float F(uint32_t at) const { return guest::load_be<float>(image_.base(), at); }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

TEST_P(WholeCarLevel, BothFormsLeaveTheSameWords) {
    ExpectFormsAgree(image_, [](uint8_t* base) {
        for (int i = 0; i < kSteps; ++i) StepCar(base, kBrakeHeld);
    });
}

TEST_P(WholeCarLevel, StaysWhereItStood) {
    const uint32_t body = BodyOf(image_.base());
    const float x0 = F(body + rb::kPosition), z0 = F(body + rb::kPosition + 8);
    UseForm(Form::kNative);
    for (int i = 0; i < kSteps; ++i) {
        StepCar(image_.base(), kBrakeHeld);
        for (uint32_t lane = 0; lane < 3; ++lane) ASSERT_TRUE(std::isfinite(F(body + rb::kPosition + 4 * lane))) << i;
    }
    EXPECT_LT(std::hypot(F(body + rb::kPosition) - x0, F(body + rb::kPosition + 8) - z0), kWander);
}

INSTANTIATE_TEST_SUITE_P(Cars, WholeCarLevel, testing::Values(&test_cars::kSaloon, &test_cars::kKart), CarName);

}  // namespace QEL_TEST_UNIT
}  // namespace

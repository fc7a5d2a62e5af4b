// Whole cars let down onto a level plane, with no controls or with the brake
// held, at the title's step of half a 30 Hz tick and at half that: in either
// form the body comes to rest on its four wheels, and the wheels' loads add
// up to the car's weight.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "car_physics/brakes.h"
#include "car_physics/flags.h"
#include "car_physics/rigid_body.h"
#include "car_physics/suspension.h"
#include "car_physics/vehicle_record.h"
#include "guest/byte_order.h"
#include "support/scoped_switch.h"
#include "test_cars.h"
#include "whole_car_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_car;
namespace v = car_physics::vehicle_record;
namespace rb = car_physics::rigid_body;
namespace s = car_physics::suspension;
using car_physics::brakes::kBrakeForceUsed;

// The reset's sub-step count.
constexpr uint32_t kSubSteps = test_cars::kResetSubSteps;
// How long the car is given to settle, and the closing stretch over which it
// must be still.
constexpr double kSettleSeconds = 4.0;
constexpr double kStillSeconds = 0.5;
// Still: the body's vertical speed at most this (m/s) in every step of the
// stretch, its height within this band (m) over it.
constexpr float kStillSpeed = 1.0e-3f;
constexpr float kStillBand = 1.0e-4f;
// The four loads add up to the weight within this fraction of it.
constexpr float kLoadTolerance = 2.0e-3f;

struct Case {
    const test_cars::Car* car;
    bool braked;
    int hertz;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.car->name << (c.braked ? " braked" : " free") << " at " << c.hertz << " Hz";
}

std::string NameOf(const testing::TestParamInfo<Case>& info) {
    return std::string(info.param.car->name) + (info.param.braked ? "Braked" : "Free") +
           std::to_string(info.param.hertz) + "Hz";
}

// What the closing stretch saw, in one form.
struct Stretch {
    float weight = 0;
    float lowest = INFINITY, highest = -INFINITY, fastest = 0;
    float worst_sum = 0;  // the load sum furthest from the weight
    uint32_t fewest_on_ground = 4;
    bool finite = true;
    std::vector<float> last_loads;
};

float F(const test_support::GuestImage& image, uint32_t at) { return image.Read<float>(at); }
float Load(const test_support::GuestImage& image, uint32_t w) { return F(image, kVehicle + v::Wheel(w) + v::wheel::kLoad); }

class WholeCarSettles : public testing::TestWithParam<Case>, KeepSwitch {
protected:
    void Build(const test_support::GuestImage& image, test_support::FakeCallees& fakes) {
        BuildWholeCar(image, fakes, *GetParam().car, ConstantSet::kPlausible, kSubSteps, Ground::kFlat);
    }

    // Builds the car in a fresh image and lets it settle in `form`.
    Stretch Settle(Form form) {
        test_support::GuestImage image;
        test_support::FakeCallees fakes{image};
        Build(image, fakes);
        const Case& c = GetParam();
        const Controls controls{0.0f, c.braked ? 1.0f : 0.0f, 0.0f, 0.0f, false, false};
        const int steps = static_cast<int>(kSettleSeconds * c.hertz);
        const int still_from = steps - static_cast<int>(kStillSeconds * c.hertz);
        const uint32_t body = BodyOf(image.base());
        Stretch out;
        // The weight as the body has it: its mass times its gravity.
        out.weight = -(F(image, body + rb::kMass) * F(image, body + rb::kGravity + 4));
        out.worst_sum = out.weight;
        UseForm(form);
        for (int i = 0; i < steps; ++i) {
            StepCar(image.base(), controls, 1.0 / c.hertz);
            for (uint32_t w = 0; w < 4; ++w)
                out.finite = out.finite && std::isfinite(F(image, kVehicle + v::Wheel(w) + kBrakeForceUsed));
            if (i < still_from) continue;
            const float y = F(image, body + rb::kPosition + 4), vy = F(image, body + rb::kVelocity + 4);
            out.lowest = std::min(out.lowest, y);
            out.highest = std::max(out.highest, y);
            out.fastest = std::max(out.fastest, std::fabs(vy));
            float sum = 0;
            for (uint32_t w = 0; w < 4; ++w) sum += Load(image, w);
            if (std::fabs(sum - out.weight) >= std::fabs(out.worst_sum - out.weight)) out.worst_sum = sum;
            out.fewest_on_ground = std::min(out.fewest_on_ground, image.Read<uint32_t>(kVehicle + v::kWheelsOnGround));
        }
        for (uint32_t w = 0; w < 4; ++w) out.last_loads.push_back(Load(image, w));
        return out;
    }
};

TEST_P(WholeCarSettles, ComesToRestWithLoadsSummingToItsWeight) {
    for (const Form form : {Form::kNative, Form::kTranslated}) {
        SCOPED_TRACE(form == Form::kNative ? "native" : "translated");
        const Stretch seen = Settle(form);
        EXPECT_TRUE(seen.finite) << "a brake force went non-finite";
        EXPECT_LE(seen.fastest, kStillSpeed);
        EXPECT_LE(seen.highest - seen.lowest, kStillBand);
        EXPECT_EQ(seen.fewest_on_ground, 4u);
        EXPECT_NEAR(seen.worst_sum, seen.weight, kLoadTolerance * seen.weight);
        // Each wheel carries its share: none idles, none takes the car.
        for (uint32_t w = 0; w < 4; ++w) {
            EXPECT_GT(seen.last_loads[w], 0.1f * seen.weight) << w;
            EXPECT_LT(seen.last_loads[w], 0.4f * seen.weight) << w;
        }
    }
}

TEST_P(WholeCarSettles, BothFormsLeaveTheSameWords) {
    const Case c = GetParam();
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    Build(image, fakes);
    ExpectFormsAgree(image, [c](uint8_t* base) {
        const Controls controls{0.0f, c.braked ? 1.0f : 0.0f, 0.0f, 0.0f, false, false};
        for (int i = 0; i < static_cast<int>(kSettleSeconds * c.hertz); ++i) StepCar(base, controls, 1.0 / c.hertz);
    });
}

INSTANTIATE_TEST_SUITE_P(Cars, WholeCarSettles,
                         testing::Values(Case{&test_cars::kSaloon, false, 60}, Case{&test_cars::kSaloon, true, 60},
                                         Case{&test_cars::kSaloon, true, 120}, Case{&test_cars::kKart, false, 60},
                                         Case{&test_cars::kKart, true, 60}, Case{&test_cars::kKart, true, 120}),
                         NameOf);

// The count given to the build is the one the step's suspension and
// sub-step group run, over the reset's sub-step time: two counts part the
// words within a step.
TEST(WholeCarSubSteps, TheCountGivenReachesTheStep) {
    test_support::ScopedSwitch keep{FLAGS_native_car_physics_storage_(), true};
    std::vector<uint32_t> travel[2];
    for (const uint32_t count : {5u, 10u}) {
        test_support::GuestImage image;
        test_support::FakeCallees fakes{image};
        BuildWholeCar(image, fakes, test_cars::kSaloon, ConstantSet::kPlausible, count, Ground::kFlat);
        EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kSubstepCount), count);
        const float h = image.Read<float>(kVehicle + v::kSubstepTime);
        EXPECT_EQ(std::bit_cast<uint32_t>(h), image.Read<uint32_t>(car_physics::vehicle_constants::kSubstepStart));
        EXPECT_GT(h, 0.0f);
        UseForm(Form::kNative);
        StepCar(image.base(), Controls{}, 1.0 / 60.0);
        for (uint32_t w = 0; w < 4; ++w) travel[count == 10 ? 1 : 0].push_back(image.Read<uint32_t>(kVehicle + v::Wheel(w) + s::kTravel));
    }
    EXPECT_NE(travel[0], travel[1]);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

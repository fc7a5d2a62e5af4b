// The rolling resistance: both forms alike on copies of one image, and the
// spin of a grounded wheel slowed toward zero without crossing it.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "car_physics/flags.h"
#include "car_physics/rolling_resistance.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"
#include "step_pass_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace rr = car_physics::rolling_resistance;

using step_pass_fixture::kCarData;
using step_pass_fixture::kVehicle;
using step_pass_fixture::WheelAt;
using step_pass_fixture::kFrontTire;
using step_pass_fixture::kRearTire;
// Its sign bit can be flipped with a minus, so the NaNSpin case feeds two different NaN words,
// which a comparison by value could not tell apart.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Loads 4000, 3800, 3000 and 3200; radii 0.32 front and 0.34 rear; the
// resistance c = 0.015 and h = 0.5, so that a front wheel at load 4000
// slows by |0.32 x 60| x 0.004 / (2.5 x 0.5) = 0.06144 per sub-step.
void WriteCar(const GuestImage& image, ConstantSet set = ConstantSet::kPlausible) {
    WriteTitleConstants(image, set);
    // Gives each word of the record its own value, so a read from a wrong offset does not meet a
    // convenient zero. It has to come before the field writes below, which it would otherwise
    // overwrite.
    for (uint32_t k = 0; k < 6272; k += 4) image.Write<uint32_t>(kVehicle + k, 0x3C000000u + k);
    WriteK(image, rr::kInertiaScale, 0.5f);
    WriteK(image, rr::kCoefficient, 0.015f);
    image.Write<uint32_t>(kVehicle + v::kWheelsOnGround, 4);
    image.Write<float>(kVehicle + v::kSubstepTime, 0.004f);
    image.Write<float>(kFrontTire + rr::kWheelRadius, 0.32f);
    image.Write<float>(kRearTire + rr::kWheelRadius, 0.34f);
    image.Write<float>(kVehicle + v::Axle(0) + rr::kEffectiveInertia, 2.5f);
    image.Write<float>(kVehicle + v::Axle(1) + rr::kEffectiveInertia, 3.25f);
    // All four differ, so each wheel loses a different amount: about 0.06144, 0.05837, 0.03766 and
    // 0.04017. A load taken from the wrong wheel changes the result.
    const float loads[4] = {4000.0f, 3800.0f, 3000.0f, 3200.0f};
    for (uint32_t w = 0; w < 4; ++w) {
        // Wheels 0 and 1 point to axle 0 and wheels 2 and 3 to axle 1, so each pair shares one
        // effective inertia.
        image.Write<uint32_t>(kVehicle + v::kWheelAxle + 4 * w, kVehicle + v::Axle(w / 2));
        image.Write<uint32_t>(kVehicle + v::kWheelAxleData + 4 * w, w < 2 ? kFrontTire : kRearTire);
        image.Write<uint8_t>(WheelAt(w) + rr::kOnGround, 1);
        image.Write<float>(WheelAt(w) + v::wheel::kLoad, loads[w]);
        image.Write<float>(WheelAt(w) + rr::kWheelSpeed, 10.0f);
    }
}

// The arrays are in wheel order, front pair first. The defaults equal what WriteCar stores, so a
// case lists only what it changes.
struct SpinCase {
    const char* name;
    std::array<float, 4> spin;
    std::array<uint8_t, 4> on_ground = {1, 1, 1, 1};
    // Independent of the on_ground flags: Airborne keeps 4 with two flags clear, and
    // NoWheelCounted has 0 with all four set.
    uint32_t wheels_on_ground = 4;
    float front_inertia = 2.5f;
    float load0 = 4000.0f;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

// The names become test name suffixes, so they must be unique and alphanumeric. ZeroInertia makes
// the divisor 0 x 0.5 on the front axle only.
const SpinCase kSpinCases[] = {
    {"Rolling", {40.0f, -40.0f, 12.5f, -0.5f}},
    {"StoppingAtZero", {0.01f, -0.01f, 0.0f, -0.0f}},
    {"Airborne", {5.0f, 5.0f, 5.0f, 5.0f}, {0, 1, 0, 1}},
    {"NoWheelCounted", {5.0f, -5.0f, 5.0f, -5.0f}, {1, 1, 1, 1}, 0},
    {"NaNSpin", {kNaN, 1.0f, -kNaN, 0.0f}},
    {"ZeroInertia", {1.0f, -1.0f, 1.0f, 1.0f}, {1, 1, 1, 1}, 4, 0.0f},
    {"NegativeLoad", {3.0f, -3.0f, 3.0f, 3.0f}, {1, 1, 1, 1}, 4, 2.5f, -4000.0f},
};

// Call it after WriteCar, which would reset these fields. It rewrites every spin and flag, so it
// can also restart an image that has already been run.
void ApplyCase(const GuestImage& image, const SpinCase& c) {
    image.Write<uint32_t>(kVehicle + v::kWheelsOnGround, c.wheels_on_ground);
    image.Write<float>(kVehicle + v::Axle(0) + rr::kEffectiveInertia, c.front_inertia);
    image.Write<float>(WheelAt(0) + v::wheel::kLoad, c.load0);
    for (uint32_t w = 0; w < 4; ++w) {
        image.Write<float>(WheelAt(w) + rr::kWheelSpeed, c.spin[w]);
        image.Write<uint8_t>(WheelAt(w) + rr::kOnGround, c.on_ground[w]);
    }
}

class RollingResistanceForms : public testing::TestWithParam<SpinCase> {};

TEST_P(RollingResistanceForms, NativeWritesTheSameWordsAsTheTranslation) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        // A new image for each constant set, so no spin slowed under one set carries over into the
        // next.
        GuestImage image;
        WriteCar(image, set);
        ApplyCase(image, GetParam());
        PPCContext ctx = MakeContext();
        ctx.r3 = kVehicle;
        ctx.f1 = 0.75;
        ctx.fp_control |= 0x8040u;
        EXPECT_SAME_FORMS(image, ctx, &sub_820B2748, FLAGS_native_car_physics_storage_());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RollingResistanceForms, testing::ValuesIn(kSpinCases),
                         [](const testing::TestParamInfo<SpinCase>& info) { return info.param.name; });

class RollingResistance : public step_pass_fixture::EachForm {
protected:
    void SetUp() override {
        WriteCar(image);
    }
    // One call is one sub-step. The result stays in the image, so a second Run continues from the
    // slowed spins unless ApplyCase resets them.
    void Run() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kVehicle;
        sub_820B2748(ctx, image.base());
    }
    float Spin(uint32_t w) const { return image.Read<float>(WheelAt(w) + rr::kWheelSpeed); }

    GuestImage image;
};

TEST_P(RollingResistance, AGroundedWheelSlowsByItsLoadsTorqueEitherWay) {
    ApplyCase(image, {"", {40.0f, -40.0f, 12.5f, -0.5f}});
    Run();
    // The comparisons below are exact, so the grouping matters: load times coefficient first, then
    // the radius, then the separately divided time factor. Another order could round differently.
    const float front0 = std::fabs(0.32f * (4000.0f * 0.015f)) * (0.004f / (2.5f * 0.5f));
    const float front1 = std::fabs(0.32f * (3800.0f * 0.015f)) * (0.004f / (2.5f * 0.5f));
    // 3000 x 0.015 = 45, times 0.34 is 15.3; 0.004 / 1.625 is about 0.00246, so the spin falls
    // from 12.5 to about 12.4623.
    const float rear2 = std::fabs(0.34f * (3000.0f * 0.015f)) * (0.004f / (3.25f * 0.5f));
    const float rear3 = std::fabs(0.34f * (3200.0f * 0.015f)) * (0.004f / (3.25f * 0.5f));
    EXPECT_EQ(Spin(0), 40.0f - front0);
    EXPECT_EQ(Spin(1), -40.0f + front1);
    EXPECT_EQ(Spin(2), 12.5f - rear2);
    EXPECT_EQ(Spin(3), -0.5f + rear3);
}

TEST_P(RollingResistance, ASpinSmallerThanOneStepStopsAtZeroAndDoesNotReverse) {
    // Each spin is below its wheel's step; even -0.02 on wheel 3 is under about 0.040.
    ApplyCase(image, {"", {0.01f, -0.01f, 0.0f, -0.02f}});
    WriteK(image, kZeroWord, 0.0f);
    Run();
    // Compares bits because -0 and +0 are equal as floats.
    for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(std::bit_cast<uint32_t>(Spin(w)), 0u) << w;  // +0, not -0
}

TEST_P(RollingResistance, AWheelInTheAirKeepsItsSpinAndNoneIsTouchedWithoutAGroundedCount) {
    ApplyCase(image, {"", {5.0f, 5.0f, 5.0f, 5.0f}, {0, 1, 0, 1}});
    Run();
    EXPECT_EQ(Spin(0), 5.0f);
    EXPECT_LT(Spin(1), 5.0f);
    EXPECT_EQ(Spin(2), 5.0f);
    // Puts wheel 1 back to 5 after the first run slowed it. All flags are now set, so only the
    // zero count can hold the spins.
    ApplyCase(image, {"", {5.0f, 5.0f, 5.0f, 5.0f}, {1, 1, 1, 1}, 0});
    Run();
    for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(Spin(w), 5.0f) << w;
}

// Runs each test of the fixture twice, once with false and once with true.
INSTANTIATE_TEST_SUITE_P(Forms, RollingResistance, testing::Bool(),
                         step_pass_fixture::FormName);

}  // namespace QEL_TEST_UNIT
}  // namespace

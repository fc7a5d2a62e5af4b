// The tyre force accumulation: both forms alike on copies of one image (the
// frame's scratch vectors, r3 and f1 included), and what it does to the
// tick sums and the force accumulators.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "car_physics/flags.h"
#include "car_physics/tire_forces.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"
#include "step_pass_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace tf = car_physics::tire_forces;

using step_pass_fixture::kVehicle;
using step_pass_fixture::WheelAt;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Every wheel with its own axes, forces, sums and accumulator; a sub-step
// of a quarter of the tick by default.
void WriteCar(const GuestImage& image, ConstantSet set = ConstantSet::kPlausible, float substep = 0.0025f,
              float dt = 0.01f) {
    WriteTitleConstants(image, set);
    // Fills the 6,272-byte record with words that each encode their own offset, all small finite
    // floats from 0x3C000000 up, so a read or write at a wrong offset shows as a difference. It
    // must run before the fields below, which it would otherwise overwrite.
    for (uint32_t k = 0; k < 6272; k += 4) image.Write<uint32_t>(kVehicle + k, 0x3C000000u + k);
    image.Write<float>(kVehicle + v::kSubstepTime, substep);
    image.Write<float>(kVehicle + v::kDt, dt);
    for (uint32_t w = 0; w < 4; ++w) {
        const uint32_t wheel = WheelAt(w);
        const float k = static_cast<float>(w);
        // The axes' w lanes are non-zero, and so is the accumulator's below, so that a w computed
        // from them would differ from the one word the function has to leave there.
        WriteVec4(image, wheel + tf::kLateralAxis, {-0.6f + 0.1f * k, 0.05f, 0.8f, 0.75f});
        WriteVec4(image, wheel + tf::kLongitudinalAxis, {0.8f, -0.02f * k, 0.6f, 0.25f});
        // The lateral forces alternate in sign, 1300, -1370, 1440 and -1510 for wheels 0 to 3,
        // while the longitudinal ones fall from 2100 to 750. No two wheels share a force, so
        // mixing wheels up shows.
        image.Write<float>(wheel + tf::kLateralForce, (w % 2 ? -1.0f : 1.0f) * (1300.0f + 70.0f * k));
        image.Write<float>(wheel + tf::kLongitudinalForce, 2100.0f - 450.0f * k);
        // The sums start from values of their own (zero only for wheel 0), so a form that stored
        // its result instead of adding it would be caught on wheels 1 to 3.
        image.Write<float>(wheel + v::wheel::kLongitudinalForceSum, 33.0f * k);
        image.Write<float>(wheel + v::wheel::kLateralForceSum, -17.0f * k);
        WriteVec4(image, kVehicle + v::kWheelForce + 16 * w, {10.0f * k, 500.0f, -3.0f, 9.0f});
    }
}

// One input to the comparison of the two forms. With `set_forces` false the forces from WriteCar
// stay and both arrays are ignored, so a case that fills them must also set the flag.
struct AccumulateCase {
    const char* name;
    float substep = 0.0025f;
    float dt = 0.01f;
    bool set_forces = false;
    std::array<float, 4> lateral = {};
    std::array<float, 4> longitudinal = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages in place of the struct's raw bytes.
void PrintTo(const AccumulateCase& c, std::ostream* os) { *os << c.name; }

// The share applied to each force is the sub-step over the tick, so ZeroDt divides a positive
// number by zero and ZeroSubstepAndDt zero by zero. The last three cases put NaN, infinities,
// signed zeros and denormals into the products, where two forms can easily differ in the bits
// though the arithmetic looks the same.
const AccumulateCase kAccumulateCases[] = {
    {"QuarterTick"},
    {"OddShare", 0.0033f, 0.0107f, true, {1234.567f, -987.6543f, 3.3333333f, -7777.77f},
     {2222.2222f, -0.1f, 5555.555f, 1e-3f}},
    {"ZeroDt", 0.0025f, 0.0f},
    {"ZeroSubstepAndDt", 0.0f, 0.0f},
    {"NaNAndInfiniteForces", 0.0025f, 0.01f, true, {kNaN, -kInf, 0.0f, kInf}, {kInf, kNaN, -0.0f, 1e38f}},
    {"SignedZeroForces", 0.0025f, 0.01f, true, {0.0f, -0.0f, 0.0f, -0.0f}, {-0.0f, 0.0f, -0.0f, 0.0f}},
    {"DenormalForces", 1e-30f, 0.01f, true, {1e-40f, -1e-40f, 1e-39f, 0.0f}, {-1e-41f, 1e-40f, 0.0f, 1e-38f}},
};

class AccumulateTireForceForms : public testing::TestWithParam<AccumulateCase> {};

TEST_P(AccumulateTireForceForms, NativeWritesTheSameWordsAsTheTranslation) {
    const AccumulateCase& c = GetParam();
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteCar(image, set, c.substep, c.dt);
        if (c.set_forces) {
            for (uint32_t w = 0; w < 4; ++w) {
                image.Write<float>(WheelAt(w) + tf::kLateralForce, c.lateral[w]);
                image.Write<float>(WheelAt(w) + tf::kLongitudinalForce, c.longitudinal[w]);
            }
        }
        PPCContext ctx = MakeContext();
        step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
        ctx.r3 = 0xFFFFFFFF00000000ull | kVehicle;  // the translated form walks the whole register
        // A marker: the function leaves the share in f1, so a form that failed to set it would
        // still show -77.
        ctx.f1 = -77.0;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        const auto outcome = RunBothForms(image, ctx, &sub_820B0908, FLAGS_native_car_physics_storage_(),
                                          FrameWords(r1, {{0, tf::kAccumulateFrame, 32}}));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.native.r3, outcome.translated.r3);
        // The walk ends on the fourth accumulator, 3 x 16 = 48 bytes past the first. The upper
        // half of r3 must survive, so the address has to be computed in 64 bits and not cut to 32.
        EXPECT_EQ(outcome.native.r3, (0xFFFFFFFF00000000ull | kVehicle) + v::kWheelForce + 48);
    }
}

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AccumulateTireForceForms, testing::ValuesIn(kAccumulateCases),
                         [](const testing::TestParamInfo<AccumulateCase>& info) { return info.param.name; });

class AccumulateTireForces : public step_pass_fixture::EachForm {
protected:
    void SetUp() override {
        WriteCar(image);
    }
    // Runs one sub-step on the fixture's own image, so repeated calls keep adding to the same sums
    // and accumulators. The stack pointer must come back unchanged; the returned context gives the
    // caller r3 and f1.
    PPCContext Run() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kVehicle;
        ctx.f1 = -77.0;
        sub_820B0908(ctx, image.base());
        EXPECT_EQ(ctx.r1, MakeContext().r1);
        return ctx;
    }
    float F(uint32_t address) const { return image.Read<float>(address); }

    GuestImage image;
};

TEST_P(AccumulateTireForces, EachWheelGainsItsShareOfTheForceAlongItsAxes) {
    std::array<Vec4, 4> before{};
    // Taken before the run because the function adds to the accumulators in place.
    for (uint32_t w = 0; w < 4; ++w) before[w] = ReadVec4(image, kVehicle + v::kWheelForce + 16 * w);
    const PPCContext ctx = Run();
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kVehicle + v::kWheelForce + 48);
    // The quotient is rounded to single precision before it widens into the double register, so
    // the expected value has to be divided as floats too.
    EXPECT_EQ(ctx.f1, static_cast<double>(0.0025f / 0.01f));
    for (uint32_t w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        const uint32_t wheel = WheelAt(w);
        const Vec4 lat = ReadVec4(image, wheel + tf::kLateralAxis);
        const Vec4 lon = ReadVec4(image, wheel + tf::kLongitudinalAxis);
        const float fl = F(wheel + tf::kLateralForce), fx = F(wheel + tf::kLongitudinalForce);
        const Vec4 after = ReadVec4(image, kVehicle + v::kWheelForce + 16 * w);
        for (int lane = 0; lane < 3; ++lane) {
            // For wheel 0, lane 0: -0.6 x 1300 + 0.8 x 2100 = 900, a quarter of which is 225,
            // added to a start of 0. The tolerance grows with the expected value, as the rounding
            // error does.
            const float expected = before[w][lane] + 0.25f * (lat[lane] * fl + lon[lane] * fx);
            EXPECT_NEAR(after[lane], expected, 1e-3f * (1.0f + std::fabs(expected))) << "lane " << lane;
        }
        // The vector add leaves the one word in the accumulator's w.
        EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kWheelForce + 16 * w + 12), image.Read<uint32_t>(kOneWord));
        // The tick sums take the scalar forces, not their projections on the axes. Wheel 1 ends at
        // 33 + 0.25 x 1650 = 445.5 along and -17 - 0.25 x 1370 = -359.5 across.
        EXPECT_NEAR(F(wheel + v::wheel::kLongitudinalForceSum), 33.0f * w + 0.25f * fx, 1e-2f);
        EXPECT_NEAR(F(wheel + v::wheel::kLateralForceSum), -17.0f * w + 0.25f * fl, 1e-2f);
    }
}

TEST_P(AccumulateTireForces, ConstantForcesOverATicksSubstepsSumToTheWholeForce) {
    constexpr int kSubsteps = 10;
    // The tick stays at 0.01, so each of the ten sub-steps carries a tenth of the force: wheel 0
    // gains 130 of its lateral 1300 every time.
    image.Write<float>(kVehicle + v::kSubstepTime, 0.001f);
    for (uint32_t w = 0; w < 4; ++w) {
        // The function only adds to the sums, so the starting values from WriteCar would remain in
        // the totals compared below.
        image.Write<float>(WheelAt(w) + v::wheel::kLongitudinalForceSum, 0.0f);
        image.Write<float>(WheelAt(w) + v::wheel::kLateralForceSum, 0.0f);
    }
    for (int k = 0; k < kSubsteps; ++k) Run();
    for (uint32_t w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        const uint32_t wheel = WheelAt(w);
        EXPECT_NEAR(F(wheel + v::wheel::kLongitudinalForceSum), F(wheel + tf::kLongitudinalForce), 1e-2f);
        EXPECT_NEAR(F(wheel + v::wheel::kLateralForceSum), F(wheel + tf::kLateralForce), 1e-2f);
    }
}

TEST_P(AccumulateTireForces, TheFrameHoldsTheLastWheelsParts) {
    // Where the function's frame lay, just below the caller's stack pointer. Its words can still
    // be read after the return, as nothing has run on the guest stack since.
    const uint32_t s = static_cast<uint32_t>(MakeContext().r1) - tf::kAccumulateFrame;
    Run();
    const uint32_t wheel = WheelAt(3);
    const Vec4 lat = ReadVec4(image, wheel + tf::kLateralAxis);
    const Vec4 lon = ReadVec4(image, wheel + tf::kLongitudinalAxis);
    const float fl = F(wheel + tf::kLateralForce), fx = F(wheel + tf::kLongitudinalForce);
    const Vec4 lateral = ReadVec4(image, s + tf::kLateralPart);
    const Vec4 longitudinal = ReadVec4(image, s + tf::kLongitudinalPart);
    const Vec4 sum = ReadVec4(image, s + tf::kForceSum);
    const Vec4 weighted = ReadVec4(image, s + tf::kWeightedForce);
    for (int lane = 0; lane < 3; ++lane) {
        // Exact equality holds because every stage is rounded to single precision by itself. In
        // lane 0 wheel 3 gives 453 across and 600 along, a sum of 1053 and about 263.25 weighted.
        // Fusing two stages into one operation could change the last bit.
        EXPECT_EQ(lateral[lane], lat[lane] * fl) << lane;
        EXPECT_EQ(longitudinal[lane], lon[lane] * fx) << lane;
        EXPECT_EQ(sum[lane], longitudinal[lane] + lateral[lane]) << lane;
        EXPECT_EQ(weighted[lane], sum[lane] * (0.0025f / 0.01f)) << lane;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, AccumulateTireForces, testing::Bool(), step_pass_fixture::FormName);

}  // namespace QEL_TEST_UNIT
}  // namespace

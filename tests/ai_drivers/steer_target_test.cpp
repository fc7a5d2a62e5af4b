// The target point: the look-ahead index (its cap, truncation and NaN), the
// point between two path entries (the last pair, the clamps, the ring's
// wrap, no target, its fused steps), and the angles to it (straight ahead,
// each side, a point on the car, one wrap step only, the fused demand),
// every case in both forms.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "ai_drivers/records.h"
#include "c_runtime/trig_functions.h"
#include "steer_fixture.h"
#include "support/title_constants.h"

namespace steer_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
namespace pa = ai_drivers::path;
namespace aw = test_support::physics::ai_words;
using test_support::physics::kZeroWord;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

int16_t TargetEntry(const SteerImage& steer, const test_support::GuestImage& image) {
    return image.Read<int16_t>(steer.Path() + pa::kTargetEntry);
}

// ---- the look-ahead index ----
// Plausible words: a speed of 0 gives the shortest look-ahead, 8 m, so the
// distance is the offset along the slice plus 8.
struct IndexCase {
    const char* name;
    float route_step;
    float along;
    float speed;
    int16_t index;
};

class LookAheadIndex : public testing::TestWithParam<IndexCase> {};

TEST_P(LookAheadIndex, StoresTheTruncatedCappedIndex) {
    const IndexCase& c = GetParam();
    const SteerImage steer(ConstantSet::kPlausible, c.route_step);
    steer.SetPath(80, 0);
    steer.SetFloat(dr::kSpeedKmh, c.speed);
    steer.SetFloat(dr::kAlongOffset, c.along);
    const auto run = steer.ExpectSameForms(Fn::kSteerToTarget, steer.Entry(Fn::kSteerToTarget));
    EXPECT_EQ(TargetEntry(steer, run.image), c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Steering, LookAheadIndex,
    testing::Values(IndexCase{"SeventyNineStepsCapAt78", 2.0f, 150.0f, 0.0f, 78},
                    IndexCase{"SeventyEightPointNineStepsTruncateTo78", 2.0f, 149.8f, 0.0f, 78},
                    IndexCase{"SeventySevenPointNineStepsTruncateTo77", 2.0f, 147.8f, 0.0f, 77},
                    IndexCase{"TwoHundredStepsCapAt78", 2.0f, 392.0f, 0.0f, 78},
                    IndexCase{"ZeroPointNineStepsTruncateTo0", 10.0f, 1.0f, 0.0f, 0},
                    IndexCase{"ANegativeOffsetCountsAsZero", 2.0f, -40.0f, 0.0f, 4},
                    IndexCase{"SpeedTimesTheLookAheadTime", 2.0f, 0.0f, 200.0f, 35},
                    IndexCase{"ANaNOffsetGivesIndex0", 2.0f, kNaN, 0.0f, 0},
                    IndexCase{"ANaNSpeedGivesIndex0", 2.0f, 0.0f, kNaN, 0}),
    [](const testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

// A slow corner first (kind 2 or 3 before any corner that starts ahead)
// takes the slow look-ahead time: 200 km/h x 0.2 = 40 m, index 20, not 35.
TEST(SteerLookAhead, ASlowCornerTakesTheSlowTime) {
    const SteerImage steer(ConstantSet::kPlausible);
    steer.SetPath(80, 0);
    steer.SetFloat(dr::kSpeedKmh, 200.0f);
    steer.SetFloat(dr::kAlongOffset, 0.0f);
    steer.SetCornerCount(1);
    steer.SetCorner(0, 0, 0, 3);
    const auto run = steer.ExpectSameForms(Fn::kSteerToTarget, steer.Entry(Fn::kSteerToTarget));
    EXPECT_EQ(TargetEntry(steer, run.image), 20);
}

// A negative look-ahead (a negative shortest look-ahead and a car rolling
// backwards) stores a negative index; the target point then reports none and
// nothing but the index is written.
TEST(SteerLookAhead, ANegativeIndexFindsNoTargetPoint) {
    const SteerImage steer(ConstantSet::kPlausible);
    steer.WriteK(aw::kShortestLookAhead, -50.0f);
    steer.SetPath(80, 5);
    steer.SetFloat(dr::kSpeedKmh, -100.0f);  // a = -35
    steer.SetFloat(dr::kAlongOffset, 0.0f);
    const auto run = steer.ExpectSameForms(Fn::kSteerToTarget, steer.Entry(Fn::kSteerToTarget));
    EXPECT_EQ(static_cast<uint32_t>(run.ctx.r3), 0u);
    EXPECT_EQ(TargetEntry(steer, run.image), -17);
    for (uint32_t offset : {dr::kTargetPoint, dr::kTargetPoint + 4, dr::kTargetPoint + 8, dr::kTargetAngle,
                            dr::kCourseError, dr::kSteeringDemand})
        EXPECT_EQ(steer.Word(run.image, offset), steer.Word(steer.image(), offset)) << offset;
}

// ---- the target point ----
// Ring slot s holds (s, 0.5 + s / 8, 3 s); the route step is 2.
struct PointCase {
    const char* name;
    int16_t count, head, index;
    float distance;
    uint32_t answer;
    float x, y, z;  // the point, when answer is 1
};

class TargetPointCases : public testing::TestWithParam<PointCase> {};

TEST_P(TargetPointCases, InterpolatesBetweenEntryKAndKPlusOne) {
    const PointCase& c = GetParam();
    const SteerImage steer(ConstantSet::kPlausible);
    steer.SetPath(c.count, c.head, c.index);
    for (uint32_t k = 0; k < 12; k += 4) steer.image().Write<uint32_t>(kOut + k, 0xDEAD0000u + k);
    const auto run = steer.ExpectSameForms(Fn::kTargetPoint, steer.Entry(Fn::kTargetPoint, c.distance));
    EXPECT_EQ(run.ctx.r3, c.answer);
    if (c.answer == 0) {
        for (uint32_t k = 0; k < 12; k += 4) EXPECT_EQ(run.image.Read<uint32_t>(kOut + k), 0xDEAD0000u + k);
        return;
    }
    EXPECT_EQ(run.image.Read<float>(kOut + 0), c.x);
    EXPECT_EQ(run.image.Read<float>(kOut + 4), c.y);
    EXPECT_EQ(run.image.Read<float>(kOut + 8), c.z);
}

INSTANTIATE_TEST_SUITE_P(
    Steering, TargetPointCases,
    testing::Values(
        // k = 3 of head 5: slots 8 and 9, a quarter of the way.
        PointCase{"AQuarterOfTheWay", 12, 5, 3, 6.5f, 1, 8.25f, 1.53125f, 24.75f},
        PointCase{"CountMinusTwoUsesTheLastTwoEntries", 12, 5, 10, 21.0f, 1, 15.5f, 2.4375f, 46.5f},
        PointCase{"CountMinusOneHasNoTarget", 12, 5, 11, 23.0f, 0},
        PointCase{"BehindEntryKUsesEntryKAlone", 12, 5, 3, 4.0f, 1, 8.0f, 1.5f, 24.0f},
        PointCase{"BeyondEntryKPlusOneUsesItAlone", 12, 5, 3, 10.0f, 1, 9.0f, 1.625f, 27.0f},
        PointCase{"ANaNDistanceUsesEntryKPlusOne", 12, 5, 3, kNaN, 1, 9.0f, 1.625f, 27.0f},
        PointCase{"SlotSeventyNineWrapsToSlotZero", 12, 79, 0, 1.0f, 1, 39.5f, 5.4375f, 118.5f},
        PointCase{"ANegativeIndexHasNoTarget", 12, 5, -1, 1.0f, 0},
        PointCase{"NoEntriesNoTarget", 0, 0, 0, 1.0f, 0},
        PointCase{"OneEntryNoTarget", 1, 0, 0, 1.0f, 0},
        PointCase{"TwoEntriesATarget", 2, 0, 0, 1.0f, 1, 0.5f, 0.5625f, 1.5f}),
    [](const testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

// On the scrambled words (the route step, the clamp's zero and one are none
// of their names) both forms still agree, at every target index.
TEST(SteerTargetPoint, BothFormsAgreeOnTheScrambledWords) {
    const SteerImage steer(ConstantSet::kScrambled);
    for (int16_t index : {0, 3, 10, 11}) {
        for (float distance : {-3.0f, 0.0f, 6.5f, 21.0f, 1e6f}) {
            steer.SetPath(12, 74, index);
            steer.ExpectSameForms(Fn::kTargetPoint, steer.Entry(Fn::kTargetPoint, distance));
        }
    }
}

// ---- the fused steps ----
// Inputs whose products do not fit a single: the result must be the fused
// step's (std::fmaf), which a product rounded before the add or subtract
// misses; each case checks that it does.
float MulAdd(bool fused, float a, float b, float c) { return fused ? std::fmaf(a, b, c) : a * b + c; }

struct FusedPointCase {
    const char* name;
    float step;
    int16_t index;
    float distance;
    float e0[3], e1[3];  // the points of entries k and k + 1 (head 5)
};

class FusedTargetPoint : public testing::TestWithParam<FusedPointCase> {};

// t = -(k x step - distance) / step, then each coordinate E1 x t + u x E0.
TEST_P(FusedTargetPoint, RoundsEachProductAndSumOnce) {
    const FusedPointCase& c = GetParam();
    const SteerImage steer(ConstantSet::kPlausible, c.step);
    steer.SetPath(12, 5, c.index);
    steer.SetEntryPoint(5 + c.index, c.e0[0], c.e0[1], c.e0[2]);
    steer.SetEntryPoint(6 + c.index, c.e1[0], c.e1[1], c.e1[2]);
    auto point = [&](bool fused) {
        const float t = -MulAdd(fused, static_cast<float>(c.index), c.step, -c.distance) / c.step;
        std::array<uint32_t, 3> words{};
        for (uint32_t i = 0; i < 3; ++i)
            words[i] = std::bit_cast<uint32_t>(MulAdd(fused, c.e1[i], t, (1.0f - t) * c.e0[i]));
        return words;
    };
    ASSERT_NE(point(true), point(false));
    const auto run = steer.ExpectSameForms(Fn::kTargetPoint, steer.Entry(Fn::kTargetPoint, c.distance));
    ASSERT_EQ(run.ctx.r3, 1u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(run.image.Read<uint32_t>(kOut + 4 * i), point(true)[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Steering, FusedTargetPoint,
    testing::Values(
        // Route step 2.1, k = 10, distance 21: 10 x 2.1 rounded alone is 21
        // and t is 0; fused t is 2^-20 / 2.1, which moves the point off
        // entry k toward an entry k + 1 far from it.
        FusedPointCase{"TheFactor", 2.1f, 10, 21.0f, {0.0f, 0.3f, -1.7f}, {1000.0f, 2.9f, 4000.1f}},
        // Route step 2, so t = 0.35 comes out alike; the coordinates' products
        // are not exact.
        FusedPointCase{"TheCoordinates", 2.0f, 3, 6.7f, {0.1f, 0.2f, 0.3f}, {7.7f, 3.3f, -5.9f}}),
    [](const testing::TestParamInfo<FusedPointCase>& info) { return std::string(info.param.name); });

// The steering demand: cos x the weight at +392 plus the sine term, fused.
TEST(SteerTargetAngle, TheDemandIsAFusedStep) {
    const SteerImage steer(ConstantSet::kPlausible);
    for (int32_t slot = 0; slot < 80; ++slot) steer.SetEntryPoint(slot, 3.5f, 2.0f, 8.5f);
    steer.SetPath(80, 0);
    steer.SetCarFloat(384, 1.3f);   // the sine's weight
    steer.SetCarFloat(392, -0.7f);  // the cosine's
    const auto run = steer.ExpectSameForms(Fn::kSteerToTarget, steer.Entry(Fn::kSteerToTarget));
    ASSERT_EQ(run.ctx.r3, 1u);
    const float e = steer.Float(run.image, dr::kTargetAngle);
    const float co = static_cast<float>(c_runtime::Cos(e)), si = static_cast<float>(c_runtime::Sin(e));
    const float fused = std::fmaf(-0.7f, co, si * 1.3f);
    ASSERT_NE(fused, -0.7f * co + si * 1.3f);
    EXPECT_EQ(steer.Word(run.image, dr::kSteeringDemand), std::bit_cast<uint32_t>(fused));
}

// ---- the angles ----
// Every entry holds the same point, so the target point is that point.
void AllEntriesAt(const SteerImage& steer, float x, float z) {
    for (int32_t slot = 0; slot < 80; ++slot) steer.SetEntryPoint(slot, x, 2.0f, z);
    steer.SetPath(80, 0);
}

struct AngleCase {
    const char* name;
    float dx, dz;    // the point from the car
    float heading;
    float angle;     // the target angle expected
};

class TargetAngle : public testing::TestWithParam<AngleCase> {};

// The target angle is minus the wrapped (atan2(dx, dz) - heading): a point on
// the car's +x side has a negative angle.
TEST_P(TargetAngle, IsMinusTheBearingFromTheHeading) {
    const AngleCase& c = GetParam();
    const SteerImage steer(ConstantSet::kPlausible);
    constexpr float px = 0.25f, pz = -1.5f;
    AllEntriesAt(steer, px + c.dx, pz + c.dz);
    steer.SetFloat(dr::kHeading, c.heading);
    const auto run = steer.ExpectSameForms(Fn::kSteerToTarget, steer.Entry(Fn::kSteerToTarget));
    ASSERT_EQ(run.ctx.r3, 1u);
    const float angle = steer.Float(run.image, dr::kTargetAngle);
    EXPECT_NEAR(angle, c.angle, 2e-6f);
    if (c.angle != 0.0f) {
        EXPECT_EQ(std::signbit(angle), std::signbit(c.angle));
    }
    // The course error adds the vehicle's angle (0.1875) and wraps once.
    EXPECT_NEAR(steer.Float(run.image, dr::kCourseError), angle + 0.1875f, 2e-6f);
    // The demand weights the vehicle's two values by cos and sin.
    EXPECT_NEAR(steer.Float(run.image, dr::kSteeringDemand),
                -0.8125f * std::cos(angle) + 1.75f * std::sin(angle), 1e-5f);
}

constexpr float kQuarterPi = std::numbers::pi_v<float> / 4.0f;

INSTANTIATE_TEST_SUITE_P(
    Steering, TargetAngle,
    testing::Values(AngleCase{"StraightAheadIsZero", 0.0f, 20.0f, 0.0f, 0.0f},
                    AngleCase{"OnThePlusXSideIsNegative", 10.0f, 10.0f, 0.0f, -kQuarterPi},
                    AngleCase{"OnTheMinusXSideIsPositive", -10.0f, 10.0f, 0.0f, kQuarterPi},
                    AngleCase{"MeasuredFromTheHeading", 10.0f, 10.0f, 0.375f, -(kQuarterPi - 0.375f)},
                    AngleCase{"BehindWrapsOnce", -1.0f, -20.0f, 1.0f,
                              -(std::atan2(-1.0f, -20.0f) - 1.0f + 2.0f * std::numbers::pi_v<float>)}),
    [](const testing::TestParamInfo<AngleCase>& info) { return std::string(info.param.name); });

// A point on the car in x and z stores the zero word itself, without atan2
// and without the negation: +0, where a bearing of 0 comes out as -0.
TEST(SteerTargetAngle, APointOnTheCarStoresTheZeroWord) {
    const SteerImage steer(ConstantSet::kPlausible);
    steer.SetFloat(dr::kHeading, 0.0f);
    AllEntriesAt(steer, 0.25f, -1.5f);
    const auto on_car = steer.ExpectSameForms(Fn::kSteerToTarget, steer.Entry(Fn::kSteerToTarget));
    ASSERT_EQ(on_car.ctx.r3, 1u);
    EXPECT_EQ(steer.Word(on_car.image, dr::kTargetAngle), steer.image().Read<uint32_t>(kZeroWord));
    AllEntriesAt(steer, 0.25f, 20.0f);
    const auto ahead = steer.ExpectSameForms(Fn::kSteerToTarget, steer.Entry(Fn::kSteerToTarget));
    EXPECT_EQ(steer.Word(ahead.image, dr::kTargetAngle), 0x80000000u);
}

// One wrap step only: a bearing three periods out stays out after the wrap,
// and so does the course error.
TEST(SteerTargetAngle, WrapsOnePeriodOnly) {
    const SteerImage steer(ConstantSet::kPlausible);
    AllEntriesAt(steer, 0.25f, 20.0f);
    const float period = 2.0f * std::numbers::pi_v<float>;
    steer.SetFloat(dr::kHeading, -3.0f * period - 0.5f);
    steer.SetCarFloat(ai_drivers::vehicle::kSteerAngle, -3.0f * period);
    const auto run = steer.ExpectSameForms(Fn::kSteerToTarget, steer.Entry(Fn::kSteerToTarget));
    const float angle = steer.Float(run.image, dr::kTargetAngle);
    EXPECT_NEAR(angle, -(3.0f * period + 0.5f - period), 1e-5f);
    EXPECT_LT(angle, -std::numbers::pi_v<float>);
    EXPECT_NEAR(steer.Float(run.image, dr::kCourseError), angle - 3.0f * period + period, 1e-5f);
    EXPECT_LT(steer.Float(run.image, dr::kCourseError), -std::numbers::pi_v<float>);
}

// No target point: 0, and of the record only the index is written.
TEST(SteerTargetAngle, NoTargetPointWritesOnlyTheIndex) {
    const SteerImage steer(ConstantSet::kPlausible);
    steer.SetPath(2, 0);
    steer.SetFloat(dr::kAlongOffset, 100.0f);
    const auto run = steer.ExpectSameForms(Fn::kSteerToTarget, steer.Entry(Fn::kSteerToTarget));
    EXPECT_EQ(run.ctx.r3, 0u);
    const uint32_t driver = steer.Driver();
    const auto changed = test_support::ChangedAddresses(steer.image(), run.image, 64, [&](uint32_t a) {
        return a >= driver && a < driver + ai_drivers::kDriverSize;
    });
    const uint32_t index = steer.Path() + pa::kTargetEntry;
    for (uint32_t a : changed) EXPECT_TRUE(a == index || a == index + 1) << std::hex << a;
}

// Both forms over a spread of cars on the scrambled words.
TEST(SteerTargetAngle, BothFormsAgreeOnTheScrambledWords) {
    struct Car {
        float speed, along, heading, x, z;
    };
    const std::vector<Car> cars = {{72.0f, 1.25f, 0.375f, 0.25f, -1.5f}, {0.0f, 0.0f, -2.5f, 40.0f, 3.0f},
                                   {250.0f, -4.0f, 3.0f, -7.0f, 90.0f},  {15.0f, 33.0f, -0.125f, 12.0f, 12.0f},
                                   {kNaN, 2.0f, 1.0f, 3.0f, 4.0f}};
    for (const Car& car : cars) {
        const SteerImage steer(ConstantSet::kScrambled);
        steer.SetPath(80, 17);
        steer.SetFloat(dr::kSpeedKmh, car.speed);
        steer.SetFloat(dr::kAlongOffset, car.along);
        steer.SetFloat(dr::kHeading, car.heading);
        steer.SetFloat(dr::kPosition + 0, car.x);
        steer.SetFloat(dr::kPosition + 8, car.z);
        steer.ExpectSameForms(Fn::kSteerToTarget, steer.Entry(Fn::kSteerToTarget));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace steer_test

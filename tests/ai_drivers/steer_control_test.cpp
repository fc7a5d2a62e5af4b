// The steering controller: the accumulation and its boost, the yaw damping
// (slow and not), the steering range, the rate limit, the clamp and the
// restart of a NaN output, and the fused steps among them; which corner
// UpdateSteerInput acts on; whether a corner makes the path slow. Every case
// in both forms. Plausible words: rate K(0x82002208) 0.1, fall step
// K(0x82006908) -0.01, bands 0.05 / 0.5, gains 0.125 / 0.1, yaw bounds
// +-0.25, boost speed 100, 0.0625 per km/h, largest boost 0.5.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "ai_drivers/records.h"
#include "steer_fixture.h"
#include "support/title_constants.h"

namespace steer_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
namespace aw = test_support::physics::ai_words;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr uint32_t kRate = 0x82002208u, kFallStep = 0x82006908u, kLowestOutput = 0x82001BE0u;
constexpr uint32_t kOne = test_support::physics::kOneWord;

// A controller whose sum reaches the scaling unchanged: no angles, no demand,
// no yaw, a steering range of 1 on both sides, so the scaled sum is the
// accumulator the test starts from.
SteerImage PlainController(ConstantSet set = ConstantSet::kPlausible) {
    SteerImage steer(set);
    steer.SetFloat(dr::kTargetAngle, 0.0f);
    steer.SetFloat(dr::kCourseError, 0.0f);
    steer.SetFloat(dr::kSteeringDemand, 0.0f);
    steer.SetFloat(dr::kYawTerm, 0.0f);
    steer.SetFloat(dr::kCarValue320, 1.0f);
    steer.SetFloat(dr::kCarValue316, 1.0f);
    return steer;
}

// ---- the rate limit ----
enum class Step { kWhole, kRate, kFall };

struct RateCase {
    const char* name;
    float output;  // before
    float sum;     // the scaled sum
    Step step;
};

class RateLimit : public testing::TestWithParam<RateCase> {};

TEST_P(RateLimit, MovesTheOutputByALimitedStep) {
    const RateCase& c = GetParam();
    const SteerImage steer = PlainController();
    steer.SetFloat(dr::kSteeringOutput, c.output);
    steer.SetFloat(dr::kSteerAccumulator, c.sum);
    const auto run = steer.ExpectSameForms(Fn::kUpdateSteering, steer.Entry(Fn::kUpdateSteering));
    const float d = c.sum - c.output;
    const float step = c.step == Step::kWhole ? d : c.step == Step::kRate ? steer.K(kRate) : steer.K(kFallStep);
    EXPECT_EQ(steer.Float(run.image, dr::kSteeringOutput), c.output + step);
    EXPECT_EQ(steer.Float(run.image, dr::kSteerAccumulator), c.sum);
}

const float kRateValue = test_support::physics::TitleK(kRate, ConstantSet::kPlausible);

INSTANTIATE_TEST_SUITE_P(
    Steering, RateLimit,
    testing::Values(RateCase{"ARiseAboveTheRateTakesTheRate", 0.0f, 0.5f, Step::kRate},
                    RateCase{"ARiseOfExactlyTheRateIsTakenWhole", 0.0f, kRateValue, Step::kWhole},
                    RateCase{"ARiseJustAboveTheRateTakesTheRate", 0.0f, std::nextafter(kRateValue, 1.0f), Step::kRate},
                    RateCase{"ASmallRiseIsTakenWhole", 0.25f, 0.3125f, Step::kWhole},
                    RateCase{"ASmallFallIsTakenWhole", 0.25f, 0.1875f, Step::kWhole},
                    RateCase{"AFallOfExactlyTheRateIsTakenWhole", 0.0f, -kRateValue, Step::kWhole},
                    RateCase{"AFallJustBeyondTheRateTakesTheFallStep", 0.0f, -std::nextafter(kRateValue, 1.0f),
                             Step::kFall},
                    RateCase{"AFallOfAnySizeTakesTheFallStep", 0.5f, -100.0f, Step::kFall}),
    [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

// ---- the clamp ----
struct ClampCase {
    const char* name;
    float output, sum;
    float result;
};

class Clamp : public testing::TestWithParam<ClampCase> {};

// The lower end's stored value is made -0.75 here, inside the range: the
// clamp compares output + 1 and output - 1 with zero, never the output with
// that value.
TEST_P(Clamp, ComparesOutputPlusAndMinusOneWithZero) {
    const ClampCase& c = GetParam();
    const SteerImage steer = PlainController();
    steer.WriteK(kLowestOutput, -0.75f);
    steer.SetFloat(dr::kSteeringOutput, c.output);
    steer.SetFloat(dr::kSteerAccumulator, c.sum);
    const auto run = steer.ExpectSameForms(Fn::kUpdateSteering, steer.Entry(Fn::kUpdateSteering));
    EXPECT_EQ(steer.Float(run.image, dr::kSteeringOutput), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Steering, Clamp,
    testing::Values(ClampCase{"AboveOneStoresOne", 0.9375f, 2.0f, 1.0f},
                    ClampCase{"OneStays", 1.0f, 1.0f, 1.0f},
                    ClampCase{"BelowMinusOneStoresTheLowerEnd", -0.9921875f, -2.0f, -0.75f},
                    ClampCase{"MinusOneStays", -1.0f, -1.0f, -1.0f},
                    ClampCase{"BelowTheLowerEndButAboveMinusOneStays", -0.875f, -0.875f, -0.875f}),
    [](const testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

// A NaN output restarts from the zero word, so the step moves it from 0.
TEST(SteerControl, ANaNOutputRestartsFromZero) {
    const SteerImage steer = PlainController();
    steer.SetFloat(dr::kSteeringOutput, kNaN);
    steer.SetFloat(dr::kSteerAccumulator, 0.0625f);
    auto run = steer.ExpectSameForms(Fn::kUpdateSteering, steer.Entry(Fn::kUpdateSteering));
    EXPECT_EQ(steer.Float(run.image, dr::kSteeringOutput), 0.0625f);
    steer.SetFloat(dr::kSteerAccumulator, 0.5f);
    run = steer.ExpectSameForms(Fn::kUpdateSteering, steer.Entry(Fn::kUpdateSteering));
    EXPECT_EQ(steer.Float(run.image, dr::kSteeringOutput), steer.K(kRate));
}

// On the scrambled words the restart copies the zero word as it stands.
TEST(SteerControl, ANaNOutputRestartsAlikeOnTheScrambledWords) {
    for (uint32_t word : {0x7FC00000u, 0xFFC00001u, 0x7F800001u}) {
        const SteerImage steer = PlainController(ConstantSet::kScrambled);
        steer.SetWord(dr::kSteeringOutput, word);
        steer.ExpectSameForms(Fn::kUpdateSteering, steer.Entry(Fn::kUpdateSteering));
    }
}

// ---- the yaw damping and the range ----
struct YawCase {
    const char* name;
    float yaw;
    bool slow;
    float sum;  // the accumulator after the damping, from 1
};

class YawDamping : public testing::TestWithParam<YawCase> {};

TEST_P(YawDamping, TakesTheBandOutOfTheYawTerm) {
    const YawCase& c = GetParam();
    const SteerImage steer = PlainController();
    steer.SetFloat(dr::kSteerAccumulator, 1.0f);
    steer.SetFloat(dr::kYawTerm, c.yaw);
    if (c.slow) {
        // Slow for IsSlow, skipped by UpdateSteerInput: no profile.
        steer.SetCornerCount(1);
        steer.SetCorner(0, 0, 0, 2);
    }
    const auto run = steer.ExpectSameForms(Fn::kUpdateSteering, steer.Entry(Fn::kUpdateSteering));
    EXPECT_EQ(run.ctx.r3, c.slow ? 1u : 0u);
    EXPECT_NEAR(steer.Float(run.image, dr::kSteerAccumulator), c.sum, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Steering, YawDamping,
    testing::Values(
        // 1 - 0.5 x 0.1 = 0.95, then - (0.5 - 0.05) x 0.125.
        YawCase{"AboveTheYawBoundAlsoTakesTheExtraCorrection", 0.5f, false, 0.89375f},
        YawCase{"BelowTheLowerYawBoundToo", -0.5f, false, 1.10625f},
        YawCase{"InsideTheYawBoundsOnlyTheBand", 0.2f, false, 0.98125f},
        YawCase{"InsideTheBandNothing", 0.03125f, false, 1.0f},
        YawCase{"ANaNYawSkipsBoth", kNaN, false, 1.0f},
        // Slow: no extra correction, band 0.5 and gain 0.1: 1 - 0.25 x 0.1.
        YawCase{"SlowTakesTheSlowBandAndGain", 0.75f, true, 0.975f},
        YawCase{"SlowInsideItsBandNothing", 0.375f, true, 1.0f}),
    [](const testing::TestParamInfo<YawCase>& info) { return std::string(info.param.name); });

// The sum is divided by the range of its sign's side.
TEST(SteerControl, ScalesTheSumByTheRangeOfItsSide) {
    const SteerImage steer = PlainController();
    steer.SetFloat(dr::kCarValue320, 0.5f);
    steer.SetFloat(dr::kCarValue316, -0.25f);
    for (const auto& [sum, scaled] : {std::pair{0.25f, 0.5f}, std::pair{-0.25f, 1.0f}, std::pair{0.0f, 0.0f}}) {
        steer.SetFloat(dr::kSteerAccumulator, sum);
        const auto run = steer.ExpectSameForms(Fn::kUpdateSteering, steer.Entry(Fn::kUpdateSteering));
        EXPECT_EQ(steer.Float(run.image, dr::kSteerAccumulator), scaled) << sum;
    }
}

// The whole controller over a spread of states on the scrambled words.
TEST(SteerControl, BothFormsAgreeOnTheScrambledWords) {
    struct State {
        float yaw, sum, output, angle, error, demand;
    };
    for (const State& s : {State{0.5f, 1.0f, 0.0f, 0.2f, 0.1f, -3.0f}, State{-0.3f, -2.0f, 0.75f, -0.5f, 0.0f, 2.0f},
                           State{0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f}, State{kNaN, 0.5f, 0.25f, 1.0f, -1.0f, -1.0f},
                           State{0.04f, 3.0f, kNaN, -2.0f, 0.5f, 4.0f}}) {
        for (bool slow : {false, true}) {
            const SteerImage steer(ConstantSet::kScrambled);
            steer.SetFloat(dr::kYawTerm, s.yaw);
            steer.SetFloat(dr::kSteerAccumulator, s.sum);
            steer.SetFloat(dr::kSteeringOutput, s.output);
            steer.SetFloat(dr::kTargetAngle, s.angle);
            steer.SetFloat(dr::kCourseError, s.error);
            steer.SetFloat(dr::kSteeringDemand, s.demand);
            steer.SetCornerCount(1);
            steer.SetCorner(0, 0, 0, slow ? 3u : 0u);
            steer.ExpectSameForms(Fn::kUpdateSteering, steer.Entry(Fn::kUpdateSteering));
        }
    }
}

// ---- the accumulation ----
struct AccumulateCase {
    const char* name;
    float angle, demand, speed;
    float sum;  // from 0.5 with a course error of 0.1
};

class Accumulate : public testing::TestWithParam<AccumulateCase> {};

TEST_P(Accumulate, AddsTheAnglesAndBoostsAnOpposedDemand) {
    const AccumulateCase& c = GetParam();
    const SteerImage steer(ConstantSet::kPlausible);
    steer.SetFloat(dr::kSteerAccumulator, 0.5f);
    steer.SetFloat(dr::kCourseError, 0.1f);
    steer.SetFloat(dr::kTargetAngle, c.angle);
    steer.SetFloat(dr::kSteeringDemand, c.demand);
    steer.SetFloat(dr::kSpeedKmh, c.speed);
    const auto run = steer.ExpectSameForms(Fn::kAccumulateSteer, steer.Entry(Fn::kAccumulateSteer));
    EXPECT_EQ(run.ctx.r3, steer.Entry(Fn::kAccumulateSteer).r3);
    EXPECT_NEAR(steer.Float(run.image, dr::kSteerAccumulator), c.sum, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Steering, Accumulate,
    testing::Values(AccumulateCase{"ADemandOnTheAngleSideHasNoBoost", 0.2f, 3.0f, 150.0f, 0.8f},
                    AccumulateCase{"AZeroAngleHasNoBoost", 0.0f, -30.0f, 150.0f, 0.6f},
                    // |0.1 x -30| - 1 = 2, capped at 0.5: + 0.2 x 0.5.
                    AccumulateCase{"AStrongOpposedDemandIsCapped", 0.2f, -30.0f, 150.0f, 0.9f},
                    AccumulateCase{"AWeakerOneIsNot", 0.2f, -12.0f, 150.0f, 0.84f},
                    AccumulateCase{"AGainOfOneBoostsNothing", 0.2f, -10.0f, 150.0f, 0.8f},
                    AccumulateCase{"AtTheBoostSpeedTheGainIsNotScaled", 0.2f, -12.0f, 100.0f, 0.84f},
                    // Below 100 km/h the gain is scaled: 90 x 0.0625 x 1.2 - 1, capped.
                    AccumulateCase{"BelowTheBoostSpeedTheGainIsScaled", 0.2f, -12.0f, 90.0f, 0.9f},
                    AccumulateCase{"SlowEnoughTheBoostVanishes", 0.2f, -30.0f, 5.0f, 0.8f},
                    AccumulateCase{"ANegativeAngleWithAPositiveDemand", -0.2f, 12.0f, 150.0f, 0.36f}),
    [](const testing::TestParamInfo<AccumulateCase>& info) { return std::string(info.param.name); });

TEST(SteerAccumulate, BothFormsAgreeOnTheScrambledWords) {
    for (float demand : {-30.0f, -1.0f, 0.0f, 2.0f, kNaN}) {
        for (float speed : {0.0f, 50.0f, 200.0f}) {
            const SteerImage steer(ConstantSet::kScrambled);
            steer.SetFloat(dr::kSteeringDemand, demand);
            steer.SetFloat(dr::kSpeedKmh, speed);
            steer.SetFloat(dr::kTargetAngle, 0.375f);
            steer.ExpectSameForms(Fn::kAccumulateSteer, steer.Entry(Fn::kAccumulateSteer));
        }
    }
}

// ---- the fused steps ----
// The extra yaw correction, the yaw damping and the boost each multiply and
// add in one rounding. On inputs whose product does not fit a single the
// accumulator must be the fused step's (std::fmaf), which a product rounded
// before the add misses; each case checks that it does.
float MulAdd(bool fused, float a, float b, float c) { return fused ? std::fmaf(a, b, c) : a * b + c; }

constexpr uint32_t kBand = 0x82002A10u, kGain = 0x8200296Cu, kSlowBand = 0x82002A14u, kLargestBoost = 0x820021E4u;

struct FusedCase {
    const char* name;
    Fn fn;
    float sum, yaw;
    bool slow;
    float angle, error, demand;
    float (*expected)(const SteerImage& steer, const FusedCase& c, bool fused);
};

class FusedSteps : public testing::TestWithParam<FusedCase> {};

TEST_P(FusedSteps, RoundTheProductAndSumOnce) {
    const FusedCase& c = GetParam();
    const SteerImage steer = PlainController();
    steer.SetFloat(dr::kSpeedKmh, 150.0f);  // above the boost speed: the gain is not scaled
    steer.SetFloat(dr::kSteerAccumulator, c.sum);
    steer.SetFloat(dr::kYawTerm, c.yaw);
    steer.SetFloat(dr::kTargetAngle, c.angle);
    steer.SetFloat(dr::kCourseError, c.error);
    steer.SetFloat(dr::kSteeringDemand, c.demand);
    if (c.slow) {
        steer.SetCornerCount(1);
        steer.SetCorner(0, 0, 0, 2);
    }
    const float fused = c.expected(steer, c, true);
    ASSERT_NE(std::bit_cast<uint32_t>(fused), std::bit_cast<uint32_t>(c.expected(steer, c, false)));
    const auto run = steer.ExpectSameForms(c.fn, steer.Entry(c.fn));
    EXPECT_EQ(steer.Word(run.image, dr::kSteerAccumulator), std::bit_cast<uint32_t>(fused))
        << steer.Float(run.image, dr::kSteerAccumulator) << " against " << fused;
}

INSTANTIATE_TEST_SUITE_P(
    Steering, FusedSteps,
    testing::Values(
        // Above the yaw bound: sum - yaw x rate, then the band's damping
        // (whose gain 0.125 makes an exact product); the range is 1.
        FusedCase{"TheExtraYawCorrection", Fn::kUpdateSteering, 1.0f, std::bit_cast<float>(0x3E851ECAu), false, 0.0f,
                  0.0f, 0.0f,
                  [](const SteerImage& s, const FusedCase& c, bool fused) {
                      const float corrected = MulAdd(fused, -c.yaw, s.K(kRate), c.sum);
                      return MulAdd(fused, -(c.yaw - s.K(kBand)), s.K(kGain), corrected);
                  }},
        // Slow: sum - (yaw - slow band) x rate.
        FusedCase{"TheSlowYawDamping", Fn::kUpdateSteering, 1.0f, std::bit_cast<float>(0x3F333335u), true, 0.0f, 0.0f,
                  0.0f,
                  [](const SteerImage& s, const FusedCase& c, bool fused) {
                      return MulAdd(fused, -(c.yaw - s.K(kSlowBand)), s.K(kRate), c.sum);
                  }},
        // s + e x g, g = |rate x demand| - 1 below the largest boost.
        FusedCase{"TheBoost", Fn::kAccumulateSteer, 0.5f, 0.0f, false, 0.7f, 0.1f, -13.7f,
                  [](const SteerImage& s, const FusedCase& c, bool fused) {
                      const float g = std::min(std::fabs(s.K(kRate) * c.demand) - s.K(kOne), s.K(kLargestBoost));
                      return MulAdd(fused, c.angle, g, (c.angle + c.error) + c.sum);
                  }}),
    [](const testing::TestParamInfo<FusedCase>& info) { return std::string(info.param.name); });

// ---- which corner UpdateSteerInput acts on ----
// A corner without a profile is skipped whatever its kind, kinds other than
// 1 to 3 are passed over; the first kind 1 (or none) accumulates. A kind 2
// or 3 reached here would hand over to the corner steering.
TEST(SteerInput, SkipsCornersWithoutAProfileAndOtherKinds) {
    struct Corners {
        const char* name;
        int16_t count;
        uint32_t kinds[3];
        uint32_t profiles[3];
    };
    for (const Corners& c : {Corners{"none", 0, {2, 3, 2}, {1, 1, 1}}, Corners{"negative count", -1, {2, 3, 2}, {1, 1, 1}},
                             Corners{"no profile", 2, {2, 3, 2}, {0, 0, 1}},
                             Corners{"other kinds then kind 1", 3, {4, 0, 1}, {1, 1, 1}},
                             Corners{"kind 1 first", 2, {1, 2, 2}, {1, 1, 1}},
                             Corners{"count stops before kind 3", 2, {5, 0, 3}, {1, 1, 1}}}) {
        const SteerImage steer(ConstantSet::kPlausible);
        steer.SetFloat(dr::kSteerAccumulator, 0.5f);
        steer.SetFloat(dr::kCourseError, 0.1f);
        steer.SetFloat(dr::kTargetAngle, 0.2f);
        steer.SetFloat(dr::kSteeringDemand, 3.0f);
        steer.SetCornerCount(c.count);
        for (uint32_t i = 0; i < 3; ++i) steer.SetCorner(i, c.profiles[i] ? 0x44070000u + 64 * i : 0, 0, c.kinds[i]);
        const auto run = steer.ExpectSameForms(Fn::kUpdateSteerInput, steer.Entry(Fn::kUpdateSteerInput));
        EXPECT_NEAR(steer.Float(run.image, dr::kSteerAccumulator), 0.8f, 1e-6f) << c.name;
    }
}

// ---- IsSlow ----
struct SlowCase {
    const char* name;
    int16_t count;
    int16_t starts[3];
    uint32_t kinds[3];
    uint32_t profiles[3];
    uint32_t slow;
};

class IsSlow : public testing::TestWithParam<SlowCase> {};

TEST_P(IsSlow, AKind2Or3BeforeACornerAhead) {
    const SlowCase& c = GetParam();
    const SteerImage steer(ConstantSet::kScrambled);
    steer.SetCornerCount(c.count);
    for (uint32_t i = 0; i < 3; ++i) steer.SetCorner(i, c.profiles[i], c.starts[i], c.kinds[i]);
    const auto run = steer.ExpectSameForms(Fn::kIsSlow, steer.Entry(Fn::kIsSlow));
    EXPECT_EQ(run.ctx.r3, c.slow);
}

INSTANTIATE_TEST_SUITE_P(
    Steering, IsSlow,
    testing::Values(SlowCase{"NoCorners", 0, {0, 0, 0}, {2, 2, 2}, {1, 1, 1}, 0},
                    SlowCase{"ANegativeCount", -3, {0, 0, 0}, {2, 2, 2}, {1, 1, 1}, 0},
                    SlowCase{"Kind2AtTheStart", 1, {0, 0, 0}, {2, 0, 0}, {1, 1, 1}, 1},
                    SlowCase{"Kind3Behind", 1, {-4, 0, 0}, {3, 0, 0}, {1, 1, 1}, 1},
                    SlowCase{"TheStartIsTestedBeforeTheKind", 1, {1, 0, 0}, {2, 0, 0}, {1, 1, 1}, 0},
                    SlowCase{"ACornerAheadStopsTheSearch", 2, {0, 5, 0}, {1, 2, 0}, {1, 1, 1}, 0},
                    SlowCase{"OtherKindsArePassed", 3, {0, -1, 0}, {1, 4, 3}, {1, 1, 1}, 1},
                    SlowCase{"TheProfileIsNotTested", 1, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}, 1},
                    SlowCase{"TheCountIsKept", 2, {0, 0, 0}, {0, 1, 2}, {1, 1, 1}, 0}),
    [](const testing::TestParamInfo<SlowCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace steer_test

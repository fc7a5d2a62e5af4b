// The speed control and the two throttle easings by direct calls: each case
// compared between the forms on both constant sets, and on the plausible set
// checked against the demands the case means (least speed 1, braking
// over-speed 0.5, brake demand 1, rise 0.1, target angle band -1 to 1, start
// throttle demand 1.5). These steps are void: f1 is not compared (the
// drive's f1 is the throttle limit's).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "ai_drivers/records.h"
#include "pedals_fixture.h"
#include "support/physics_fixture.h"

namespace pedals_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
namespace aw = test_support::physics::ai_words;
using test_support::physics::WriteK;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kStartBrake = 0.75f;  // a brake demand that shows whether a case touched it

struct SpeedCase {
    const char* name;
    float speed, target;
    float cap_b = 200.0f;
    float angle = 0.25f;
    uint32_t flags = 0;
    float throttle = 1.5f;                  // the throttle demand on entry
    std::optional<float> soft_over_speed;   // K(0x82002824) written for the case
    float expect_throttle, expect_brake;
};

const SpeedCase kSpeedCases[] = {
    {.name = "AtTheLeastSpeedNothingActs", .speed = 1.0f, .target = 0.25f, .angle = 3.0f,
     .expect_throttle = 1.5f, .expect_brake = kStartBrake},
    {.name = "NaNSpeedNothingActs", .speed = kNaN, .target = 0.25f, .angle = 3.0f,
     .expect_throttle = 1.5f, .expect_brake = kStartBrake},
    {.name = "JustAboveTheLeastSpeedBrakes", .speed = std::nextafter(1.0f, 2.0f), .target = 0.0f,
     .expect_throttle = 0.0f, .expect_brake = 1.0f},
    {.name = "OverSpeedOfExactlyTheLimitDoesNotBrake", .speed = 80.0f, .target = 79.5f,
     .expect_throttle = 0.0f, .expect_brake = 0.0f},
    {.name = "OverSpeedAboveTheLimitBrakes", .speed = 80.0f, .target = 79.25f,
     .expect_throttle = 0.0f, .expect_brake = 1.0f},
    {.name = "SmallOverSpeedLiftsBothPedals", .speed = 80.0f, .target = 79.875f,
     .expect_throttle = 0.0f, .expect_brake = 0.0f},
    {.name = "NoOverSpeedChangesNothing", .speed = 80.0f, .target = 80.0f,
     .expect_throttle = 1.5f, .expect_brake = kStartBrake},
    {.name = "UnderSpeedWithinTheSoftLimitIsProportional", .speed = 80.0f, .target = 82.0f,
     .soft_over_speed = -5.0f, .expect_throttle = 0.2f, .expect_brake = 0.0f},
    {.name = "ProportionalThrottleKeepsALowerDemand", .speed = 80.0f, .target = 82.0f, .throttle = 0.125f,
     .soft_over_speed = -5.0f, .expect_throttle = 0.125f, .expect_brake = 0.0f},
    // The over-speed is rounded to single before its gain: an unrounded one
    // gives a demand one unit in the last place higher.
    {.name = "TheOverSpeedIsRoundedBeforeItsGain", .speed = 1.04999995f, .target = 8.27300072f,
     .soft_over_speed = -20.0f, .expect_throttle = 0.722300053f, .expect_brake = 0.0f},
    {.name = "UnderSpeedAtTheSoftLimitChangesNothing", .speed = 80.0f, .target = 85.0f,
     .soft_over_speed = -5.0f, .expect_throttle = 1.5f, .expect_brake = kStartBrake},
    {.name = "AboveSpeedCapBCutsTheThrottle", .speed = 80.0f, .target = 82.0f, .cap_b = 79.0f,
     .expect_throttle = 0.0f, .expect_brake = kStartBrake},
    {.name = "AtSpeedCapBKeepsTheThrottle", .speed = 80.0f, .target = 82.0f, .cap_b = 80.0f,
     .expect_throttle = 1.5f, .expect_brake = kStartBrake},
    {.name = "AngleAboveTheBandCutsTheThrottle", .speed = 80.0f, .target = 82.0f, .angle = 1.25f,
     .expect_throttle = 0.0f, .expect_brake = kStartBrake},
    {.name = "AngleBelowTheBandCutsTheThrottle", .speed = 80.0f, .target = 82.0f, .angle = -1.25f,
     .expect_throttle = 0.0f, .expect_brake = kStartBrake},
    {.name = "AngleAtTheBandsEdgeKeepsTheThrottle", .speed = 80.0f, .target = 82.0f, .angle = 1.0f,
     .expect_throttle = 1.5f, .expect_brake = kStartBrake},
    {.name = "DrivingSkipsTheAngleTest", .speed = 80.0f, .target = 82.0f, .angle = 1.25f,
     .flags = dr::kDriving, .expect_throttle = 1.5f, .expect_brake = kStartBrake},
    {.name = "NaNAngleKeepsTheThrottle", .speed = 80.0f, .target = 82.0f, .angle = kNaN,
     .expect_throttle = 1.5f, .expect_brake = kStartBrake},
};

class ThrottleForSpeed : public testing::TestWithParam<SpeedCase> {};

void Place(const PedalImage& image, const SpeedCase& c) {
    image.SetFloat(dr::kSpeedKmh, c.speed);
    image.SetFloat(dr::kTargetSpeed, c.target);
    image.SetFloat(dr::kSpeedCapB, c.cap_b);
    image.SetFloat(dr::kTargetAngle, c.angle);
    image.SetWord(dr::kFlags, c.flags);
    image.SetFloat(dr::kThrottleDemand, c.throttle);
    image.SetFloat(dr::kBrakeDemand, kStartBrake);
    if (c.soft_over_speed) WriteK(image.image(), aw::kOverSpeedSoft, *c.soft_over_speed);
}

TEST_P(ThrottleForSpeed, SetsTheDemandsTheCaseMeans) {
    const SpeedCase& c = GetParam();
    const PedalImage image(ConstantSet::kPlausible);
    Place(image, c);
    ExpectSame(image.Compare(Step::kThrottleForSpeed));
    const auto run = image.RunNative(Step::kThrottleForSpeed);
    EXPECT_EQ(image.Field(run.image, dr::kThrottleDemand), c.expect_throttle);
    EXPECT_EQ(image.Field(run.image, dr::kBrakeDemand), c.expect_brake);
}

TEST_P(ThrottleForSpeed, BothFormsAgreeOnScrambledConstants) {
    const PedalImage image(ConstantSet::kScrambled);
    Place(image, GetParam());
    ExpectSame(image.Compare(Step::kThrottleForSpeed));
}

INSTANTIATE_TEST_SUITE_P(Cases, ThrottleForSpeed, testing::ValuesIn(kSpeedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The steer easing: |steering demand| x 0.25 taken off the throttle demand,
// which falls to zero rather than below the easing.
struct SteerCase {
    const char* name;
    float steering_demand;
    float expect_throttle;
};

const SteerCase kSteerCases[] = {
    {"NegativeDemandEasesByItsMagnitude", -2.0f, 1.0f},
    {"EasingAboveTheDemandLeavesZero", 8.0f, 0.0f},
    {"ZeroSteeringEasesNothing", 0.0f, 1.5f},
    {"NaNSteeringEasesNothing", kNaN, 1.5f},
};

class EaseThrottleForSteer : public testing::TestWithParam<SteerCase> {};

TEST_P(EaseThrottleForSteer, EasesByTheSteeringDemand) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        const PedalImage image(set);
        image.SetFloat(dr::kThrottleDemand, 1.5f);
        image.SetFloat(dr::kSteeringDemand, GetParam().steering_demand);
        ExpectSame(image.Compare(Step::kEaseThrottleForSteer));
        if (set != ConstantSet::kPlausible) continue;
        const auto run = image.RunNative(Step::kEaseThrottleForSteer);
        EXPECT_EQ(image.Field(run.image, dr::kThrottleDemand), GetParam().expect_throttle);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EaseThrottleForSteer, testing::ValuesIn(kSteerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The slide easing: |course error| x speed against the kind's allowance x
// car factors 140 x 132 (1 here). With a product of 0.25 only kind 0's
// allowance (0.2) leaves a slide; with 0.35 kinds 0 and 1 (0.3); the other
// kinds and a driver without a vehicle take 0.4.
struct SlideCase {
    const char* name;
    bool car;
    uint32_t kind;
    float course_error;  // at a speed of 8 km/h
    bool eased;
};

const SlideCase kSlideCases[] = {
    {"KindZeroSlidesPastItsAllowance", true, 0, 0.03125f, true},
    {"KindOneHoldsTheSmallerSlide", true, 1, 0.03125f, false},
    {"KindOneSlidesPastItsAllowance", true, 1, 0.04375f, true},
    {"OtherKindsHoldTheLargerSlide", true, 7, 0.04375f, false},
    {"NoVehicleTakesTheOtherKindsAllowance", false, 0, 0.04375f, false},
    {"NoVehicleSlidesPastTheOtherKindsAllowance", false, 0, 0.0625f, true},
    {"NegativeCourseErrorSlidesByItsMagnitude", true, 0, -0.03125f, true},
};

class EaseThrottleForSlide : public testing::TestWithParam<SlideCase> {};

void PlaceSlide(const PedalImage& image, const SlideCase& c) {
    if (c.car) image.SetKind(c.kind);
    image.SetFloat(dr::kSpeedKmh, 8.0f);
    image.SetFloat(dr::kCarFactor140, 1.0f);
    image.SetFloat(dr::kCarFactor132, 1.0f);
    image.SetFloat(dr::kCourseError, c.course_error);
    image.SetFloat(dr::kThrottleDemand, 1.5f);
    image.image().Write<uint32_t>(kSteerEasedWord, 1);
}

TEST_P(EaseThrottleForSlide, TheVehicleKindChoosesTheAllowance) {
    const SlideCase& c = GetParam();
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        const PedalImage image(set, c.car);
        PlaceSlide(image, c);
        ExpectSame(image.Compare(Step::kEaseThrottleForSlide));
        if (set != ConstantSet::kPlausible) continue;
        const auto run = image.RunNative(Step::kEaseThrottleForSlide);
        if (c.eased)
            EXPECT_LT(image.Field(run.image, dr::kThrottleDemand), 1.5f);
        else
            EXPECT_EQ(image.Field(run.image, dr::kThrottleDemand), 1.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EaseThrottleForSlide, testing::ValuesIn(kSlideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The gain: K(0x82002204) when the steer easing did not run (word 0), else
// K(0x82002208); written apart (0.5 and 0.1) so the one taken shows. The
// slide, 0.125 x 8 less the kind-0 allowance 0.2, eases by gain x 0.8.
TEST(EaseThrottleForSlideGain, TheSteerEasedWordChoosesTheGain) {
    for (const uint32_t eased : {0u, 1u, 0x80000000u}) {
        const PedalImage image(ConstantSet::kPlausible);
        PlaceSlide(image, {"", true, 0, 0.125f, true});
        WriteK(image.image(), aw::kSlideGain, 0.5f);
        image.image().Write<uint32_t>(kSteerEasedWord, eased);
        ExpectSame(image.Compare(Step::kEaseThrottleForSlide));
        const auto run = image.RunNative(Step::kEaseThrottleForSlide);
        const float slide = 0.125f * 8.0f - 0.2f;
        const float gain = eased == 0 ? 0.5f : 0.1f;
        EXPECT_FLOAT_EQ(image.Field(run.image, dr::kThrottleDemand), 1.5f - gain * slide) << eased;
    }
}

// Below the least speed (1 km/h) the slide easing does nothing; at it, it
// acts. A NaN speed passes the speed test but leaves a NaN slide, which
// eases nothing.
TEST(EaseThrottleForSlideSpeed, ActsFromTheLeastSpeedOn) {
    for (const float speed : {std::nextafter(1.0f, 0.0f), 1.0f, kNaN}) {
        const PedalImage image(ConstantSet::kPlausible);
        PlaceSlide(image, {"", true, 0, 1.0f, true});
        image.SetFloat(dr::kSpeedKmh, speed);
        ExpectSame(image.Compare(Step::kEaseThrottleForSlide));
        const auto run = image.RunNative(Step::kEaseThrottleForSlide);
        if (speed == 1.0f)
            EXPECT_LT(image.Field(run.image, dr::kThrottleDemand), 1.5f) << speed;
        else
            EXPECT_EQ(image.Field(run.image, dr::kThrottleDemand), 1.5f) << speed;
    }
}

// The allowance term is rounded at each step, in its order: h = 0.2 x
// (0.31 x 0.3273) lies so close to the course error that the slide that is
// left, 3.7e-9, is two units of h's last place. An unrounded or regrouped h
// leaves another slide, another easing and so another demand word.
TEST(EaseThrottleForSlideRounding, TheAllowanceTermIsRoundedStepByStep) {
    const PedalImage image(ConstantSet::kPlausible);
    image.SetKind(0);
    image.SetFloat(dr::kSpeedKmh, 1.0f);
    image.SetFloat(dr::kCourseError, 0.0202926043f);
    image.SetFloat(dr::kCarFactor140, 0.310000002f);
    image.SetFloat(dr::kCarFactor132, 0.327300012f);
    image.SetFloat(dr::kThrottleDemand, 1.11758713e-09f);
    image.image().Write<uint32_t>(kSteerEasedWord, 1);
    ExpectSame(image.Compare(Step::kEaseThrottleForSlide));
    const auto run = image.RunNative(Step::kEaseThrottleForSlide);
    EXPECT_EQ(image.FieldWord(run.image, dr::kThrottleDemand), 0x304CCCCEu);  // 7.4505813e-10
}

// The slide is one fused step: with the allowance term equal to the rounded
// product 0.1 x 7 (kind 0's allowance written as 1), only the fused step
// sees the product's rounding error (+2.2e-9), and its easing, larger than a
// demand of 1e-12, takes that demand to zero; a rounded product would leave
// no slide and the demand as it was.
TEST(EaseThrottleForSlideFused, TheSlideIsOneFusedStep) {
    const PedalImage image(ConstantSet::kPlausible);
    WriteK(image.image(), aw::kSlideAllowance0, 1.0f);
    image.SetKind(0);
    image.SetFloat(dr::kSpeedKmh, 7.0f);
    image.SetFloat(dr::kCourseError, 0.1f);
    image.SetFloat(dr::kCarFactor140, 1.0f);
    image.SetFloat(dr::kCarFactor132, 0.1f * 7.0f);
    image.SetFloat(dr::kThrottleDemand, 1e-12f);
    image.image().Write<uint32_t>(kSteerEasedWord, 1);
    ExpectSame(image.Compare(Step::kEaseThrottleForSlide));
    const auto run = image.RunNative(Step::kEaseThrottleForSlide);
    EXPECT_EQ(image.Field(run.image, dr::kThrottleDemand), 0.0f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pedals_test

// The pedal update by direct calls: the corner test, the brake's release and
// its limit by the two steering terms, the outputs' rise limit, the kind-2
// corner that skips the easings, and the restart of a NaN output. Each case
// is compared between the forms (the whole stack below r1 with the frame's
// steer-eased word, masking only the back chain, the LR word and the saved
// r31 and r30); UpdatePedals is void, so f1 is not compared (the drive's f1
// is the throttle limit's). Meaning checks use the plausible set: zero 0,
// one 1, rise 0.1, brake release 0.125, steering scales 0.25 and 2.5.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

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
constexpr uint32_t kSignallingNaN = 0x7FA00001u;
constexpr uint32_t kNegativeQuietNaN = 0xFFC00000u;

// --- the corner test ---------------------------------------------------------

struct CornerSetup {
    int16_t start;
    uint32_t kind;
};
struct KindCase {
    const char* name;
    int16_t count;
    std::vector<CornerSetup> corners;
    uint32_t expect;
};

const KindCase kKindCases[] = {
    {"NoCornersAnswerZero", 0, {{0, 2}}, 0},
    {"AKindTwoCornerReachedAnswersOne", 1, {{0, 2}}, 1},
    {"AKindTwoCornerBehindAnswersOne", 2, {{-3, 2}, {5, 0}}, 1},
    {"ACornerAheadFirstAnswersZero", 2, {{1, 0}, {0, 2}}, 0},
    {"ACornerAheadOfKindTwoAnswersZero", 1, {{4, 2}}, 0},
    {"KindThreeIsPassedOver", 3, {{0, 3}, {-1, 0}, {0, 2}}, 1},
    {"AKindTwoCornerPastTheCountIsNotSeen", 1, {{0, 3}, {0, 2}}, 0},
    {"ANegativeCountAnswersZero", -1, {{0, 2}}, 0},
    {"TheEighthCornerIsRead", 8, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 2}}, 1},
};

class HasKind2Ahead : public testing::TestWithParam<KindCase> {};

TEST_P(HasKind2Ahead, AnswersWhetherAKindTwoCornerIsReached) {
    const KindCase& c = GetParam();
    const PedalImage image(ConstantSet::kScrambled);
    image.SetCornerCount(c.count);
    for (uint32_t i = 0; i < c.corners.size(); ++i) image.SetCorner(i, c.corners[i].start, c.corners[i].kind);
    const auto outcome = image.Compare(Step::kHasKind2Ahead);
    ExpectSame(outcome);
    EXPECT_EQ(outcome.native.r3, uint64_t{c.expect});
}

INSTANTIATE_TEST_SUITE_P(Cases, HasKind2Ahead, testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the brake's release and limit ---------------------------------------------

// A car below the least speed (the speed control and the slide easing do not
// act), no yaw: only the release and the limit change the brake demand.
PedalImage StillCar(ConstantSet set = ConstantSet::kPlausible) {
    PedalImage image(set);
    image.SetFloat(dr::kSpeedKmh, 0.5f);
    image.SetFloat(dr::kYawTerm, 0.0f);
    image.SetFloat(dr::kSteeringDemand, 0.0f);
    image.SetFloat(dr::kSteeringOutput, 0.0f);
    image.SetFloat(dr::kThrottleOutput, 0.0f);
    image.SetFloat(dr::kBrakeOutput, 0.0f);
    return image;
}

struct BrakeCase {
    const char* name;
    float steering_demand;  // u = |x 0.25|
    float steering_output;  // s = |x 2.5|
    float brake;            // on entry; 0.125 is released first
    float expect;
};

const BrakeCase kBrakeCases[] = {
    // u = 0.5, s = 0.6, a demand of 0.9: cut to 0.5, then not above s: dropped.
    {"ADemandCutToUAndNotAboveSIsDropped", 2.0f, 0.24f, 1.025f, 0.0f},
    {"NoSteeringKeepsTheDemand", 0.0f, 0.0f, 0.525f, 0.4f},
    {"ADemandNotAboveUIsDropped", -2.0f, 0.0f, 0.625f, 0.0f},
    {"OneLessUCapsTheDemand", 2.0f, 0.04f, 1.0f, 0.5f},
    {"OneLessSCapsTheDemand", 0.4f, -0.24f, 1.0f, 0.4f},
    {"ADemandBelowTheReleaseIsReleased", 0.0f, 0.0f, 0.0625f, 0.0f},
    {"NaNSteeringDropsTheDemand", kNaN, 0.0f, 0.875f, 0.0f},
};

class BrakeLimit : public testing::TestWithParam<BrakeCase> {};

TEST_P(BrakeLimit, ABrakeSurvivesOnlyAboveBothSteeringTerms) {
    const BrakeCase& c = GetParam();
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        const PedalImage image = StillCar(set);
        // The cases are worked with the steering output's scale
        // K(0x820021E8) at 2.5 (the shared sets hold the title's 2).
        if (set == ConstantSet::kPlausible) WriteK(image.image(), 0x820021E8u, 2.5f);
        image.SetFloat(dr::kSteeringDemand, c.steering_demand);
        image.SetFloat(dr::kSteeringOutput, c.steering_output);
        image.SetFloat(dr::kBrakeDemand, c.brake);
        ExpectSame(image.Compare(Step::kUpdatePedals));
        if (set != ConstantSet::kPlausible) continue;
        const auto run = image.RunNative(Step::kUpdatePedals);
        EXPECT_FLOAT_EQ(image.Field(run.image, dr::kBrakeDemand), c.expect);
        // A brake demand on entry above zero lifts the throttle.
        EXPECT_EQ(image.Field(run.image, dr::kThrottleDemand), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrakeLimit, testing::ValuesIn(kBrakeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the outputs' rise limit ----------------------------------------------------

struct RiseCase {
    const char* name;
    float throttle_demand, throttle_output;
    float brake_demand, brake_output;  // the demand on entry; 0.125 is released first
    float expect_throttle, expect_brake;
};

const RiseCase kRiseCases[] = {
    {"TheThrottleRisesByAtMostTheStep", 1.5f, 0.3125f, 0.0f, 0.0f, 0.3125f + 0.1f, 0.0f},
    {"TheThrottleStopsAtOne", 1.5f, 0.96875f, 0.0f, 0.0f, 1.0f, 0.0f},
    {"TheThrottleFallsAtOnce", 0.0f, 0.8125f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"ANegativeDemandStopsTheThrottleAtZero", -0.5f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"TheThrottleFollowsASmallRise", 0.34375f, 0.3125f, 0.0f, 0.0f, 0.34375f, 0.0f},
    {"TheBrakeRisesByAtMostTheStep", 0.0f, 0.0f, 1.125f, 0.25f, 0.0f, 0.25f + 0.1f},
    {"TheBrakeFallsAtOnce", 0.0f, 0.0f, 0.0f, 0.9375f, 0.0f, 0.0f},
    {"ABrakeLiftsTheThrottleOutputAtOnce", 1.5f, 0.75f, 0.625f, 0.4375f, 0.0f, 0.5f},
    // The step is rounded to single before it is added: the output lands one
    // unit in the last place above the demand (0.0937000066); an unrounded
    // step would land on it.
    {"TheStepIsRoundedBeforeItIsAdded", 0.0937f, 0.0011f, 0.0f, 0.0f, std::bit_cast<float>(0x3DBFE5CAu), 0.0f},
};

class OutputRise : public testing::TestWithParam<RiseCase> {};

TEST_P(OutputRise, OutputsRiseByTheStepAndFallAtOnce) {
    const RiseCase& c = GetParam();
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        const PedalImage image = StillCar(set);
        image.SetFloat(dr::kThrottleDemand, c.throttle_demand);
        image.SetFloat(dr::kThrottleOutput, c.throttle_output);
        image.SetFloat(dr::kBrakeDemand, c.brake_demand);
        image.SetFloat(dr::kBrakeOutput, c.brake_output);
        ExpectSame(image.Compare(Step::kUpdatePedals));
        if (set != ConstantSet::kPlausible) continue;
        const auto run = image.RunNative(Step::kUpdatePedals);
        EXPECT_EQ(image.Field(run.image, dr::kThrottleOutput), c.expect_throttle);
        EXPECT_EQ(image.Field(run.image, dr::kBrakeOutput), c.expect_brake);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputRise, testing::ValuesIn(kRiseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the easings and the kind-2 corner ----------------------------------------

// A moving car with yaw and steering, sliding: each easing takes something
// off the throttle demand. The slide gains are written apart (0.5 when the
// steer easing did not run, 0.1 when it did).
PedalImage EasedCar(bool kind2_reached) {
    PedalImage image(ConstantSet::kPlausible);
    WriteK(image.image(), aw::kSlideGain, 0.5f);
    image.SetFloat(dr::kSpeedKmh, 8.0f);
    image.SetFloat(dr::kTargetSpeed, 9.0f);  // under speed: the speed control leaves the throttle
    image.SetFloat(dr::kYawTerm, -0.25f);
    image.SetFloat(dr::kSteeringDemand, 1.0f);  // eases 0.25
    image.SetFloat(dr::kCourseError, 0.125f);
    image.SetFloat(dr::kCarFactor140, 1.0f);
    image.SetFloat(dr::kCarFactor132, 1.0f);
    image.SetKind(0);  // slide 0.125 x 8 - 0.2 = 0.8
    image.SetCornerCount(2);
    image.SetCorner(0, 0, kind2_reached ? 2u : 3u);
    image.SetCorner(1, 6, 2);
    return image;
}

TEST(UpdatePedalsEasings, WithoutAKindTwoCornerTheYawAndSteerEasingsRun) {
    const PedalImage image = EasedCar(false);
    ExpectSame(image.Compare(Step::kUpdatePedals));
    const auto run = image.RunNative(Step::kUpdatePedals);
    // 1.5 less the yaw 0.25, the steering 0.25 and the slide 0.1 x 0.8.
    EXPECT_FLOAT_EQ(image.Field(run.image, dr::kThrottleDemand), 1.5f - 0.25f - 0.25f - 0.08f);
    EXPECT_EQ(run.image.Read<uint32_t>(FrameSteerEasedWord()), 1u);
}

TEST(UpdatePedalsEasings, AKindTwoCornerSkipsThemAndTakesTheOtherSlideGain) {
    const PedalImage image = EasedCar(true);
    // A stale 1 in the frame: the update itself must store the 0.
    image.image().Write<uint32_t>(FrameSteerEasedWord(), 1);
    ExpectSame(image.Compare(Step::kUpdatePedals));
    const auto run = image.RunNative(Step::kUpdatePedals);
    // 1.5 less the slide 0.5 x 0.8 alone.
    EXPECT_FLOAT_EQ(image.Field(run.image, dr::kThrottleDemand), 1.5f - 0.4f);
    EXPECT_EQ(run.image.Read<uint32_t>(FrameSteerEasedWord()), 0u);
}

// A yaw above the demand leaves it at zero, not below.
TEST(UpdatePedalsEasings, AYawAboveTheDemandLeavesZero) {
    const PedalImage image = EasedCar(false);
    image.SetFloat(dr::kYawTerm, 4.0f);
    ExpectSame(image.Compare(Step::kUpdatePedals));
    const auto run = image.RunNative(Step::kUpdatePedals);
    EXPECT_EQ(image.Field(run.image, dr::kThrottleDemand), 0.0f);
}

// --- the NaN restart -----------------------------------------------------------

struct NaNCase {
    const char* name;
    uint32_t throttle_word, brake_word;  // the outputs on entry
};

const NaNCase kNaNCases[] = {
    {"AQuietNaNThrottle", std::bit_cast<uint32_t>(kNaN), std::bit_cast<uint32_t>(0.1875f)},
    {"ASignallingNaNThrottle", kSignallingNaN, std::bit_cast<uint32_t>(0.1875f)},
    {"ANaNBrake", std::bit_cast<uint32_t>(0.3125f), kNegativeQuietNaN},
    {"BothNaN", kSignallingNaN, kSignallingNaN},
};

class NaNRestart : public testing::TestWithParam<NaNCase> {};

// With a throttle demand of 1.5 and a brake demand of 0 a restarted throttle
// rises from zero by the step; a restarted brake stays at zero; an output
// that was not NaN moves from its own value.
TEST_P(NaNRestart, ANaNOutputRestartsFromZero) {
    const NaNCase& c = GetParam();
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        const PedalImage image = StillCar(set);
        image.SetFloat(dr::kThrottleDemand, 1.5f);
        image.SetWord(dr::kThrottleOutput, c.throttle_word);
        image.SetWord(dr::kBrakeOutput, c.brake_word);
        ExpectSame(image.Compare(Step::kUpdatePedals));
        if (set != ConstantSet::kPlausible) continue;
        const auto run = image.RunNative(Step::kUpdatePedals);
        const float throttle_from = std::isnan(std::bit_cast<float>(c.throttle_word)) ? 0.0f : 0.3125f;
        EXPECT_FLOAT_EQ(image.Field(run.image, dr::kThrottleOutput), throttle_from + 0.1f);
        EXPECT_EQ(image.Field(run.image, dr::kBrakeOutput), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NaNRestart, testing::ValuesIn(kNaNCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- whole updates ------------------------------------------------------------

// Mixed inputs through every step, compared on the scrambled set (its zero is
// -0.03125 and its one 1.0625, so a literal 0 or 1 in either form shows).
struct Mix {
    const char* name;
    DriverValues values;
    bool car = true;
    uint32_t kind = 1;
};

std::vector<Mix> Mixes() {
    std::vector<Mix> mixes;
    mixes.push_back({.name = "Defaults", .values = {}});
    mixes.push_back({.name = "OverSpeedBraking", .values = {.speed_kmh = 90.0f, .target_speed = 70.0f}});
    mixes.push_back({.name = "SlightOverSpeed", .values = {.speed_kmh = 70.25f, .target_speed = 70.0f}});
    mixes.push_back({.name = "HardSteerWhileBraking",
                     .values = {.speed_kmh = 95.0f, .target_speed = 60.0f, .steering_demand = -3.0f,
                                .steering_output = 0.75f, .brake_output = 0.5f}});
    mixes.push_back({.name = "DrivingOutsideTheAngleBand", .values = {.target_angle = 2.5f, .flags = dr::kDriving}});
    mixes.push_back({.name = "SlidingKindZero",
                     .values = {.course_error = 0.5f, .car_factor132 = 0.125f, .throttle_output = 0.9375f},
                     .kind = 0});
    mixes.push_back({.name = "NoVehicle", .values = {.course_error = 0.25f}, .car = false});
    mixes.push_back({.name = "NaNYawAndDemand",
                     .values = {.yaw_term = std::numeric_limits<float>::quiet_NaN(),
                                .steering_demand = std::numeric_limits<float>::quiet_NaN()}});
    mixes.push_back({.name = "InfiniteSpeed",
                     .values = {.speed_kmh = std::numeric_limits<float>::infinity(), .target_speed = 0.0f}});
    mixes.push_back({.name = "NaNTargetSpeed", .values = {.target_speed = std::numeric_limits<float>::quiet_NaN()}});
    return mixes;
}

class UpdatePedalsMix : public testing::TestWithParam<Mix> {};

TEST_P(UpdatePedalsMix, BothFormsWriteTheSameWords) {
    const Mix& m = GetParam();
    const PedalImage image(ConstantSet::kScrambled, m.car);
    DriverValues values = m.values;
    values.throttle_demand = image.K(0x820027A8u);
    values.brake_demand = image.K(test_support::physics::kZeroWord);
    image.Set(values);
    if (m.car) image.SetKind(m.kind);
    const auto outcome = image.Compare(Step::kUpdatePedals);
    ExpectSame(outcome);
    EXPECT_EQ(static_cast<uint32_t>(outcome.translated.r3), image.Driver());
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdatePedalsMix, testing::ValuesIn(Mixes()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pedals_test

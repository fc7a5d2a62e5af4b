// The turbo and the backfire: both forms alike on copies of one image (the
// backfire's two conversion doublewords below r1 included), and the boost,
// blow-off, anti-lag, torque factor and backfire events by their meaning.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "car_physics/car_data_layout.h"
#include "car_physics/flags.h"
#include "car_physics/turbo.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "step_pass_fixture.h"
#include "support/physics_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace t = car_physics::turbo;
namespace cd = car_physics::car_data;

using step_pass_fixture::kCarData;
using step_pass_fixture::kVehicle;
// Fed in as rpm, throttle and engine speed. Comparisons with NaN come out false, so both forms
// must take the same branch where an operand is not a number.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Title words, none of them a round value a copy in the code could match.
constexpr float kBase = 0.8f, kLag = 0.1f, kLimitRate = 0.25f, kDrain = 0.05f, kChargeMax = 2.0f;
// The margin is a share of the base boost: 0.3 x 0.8 = 0.24, so the blow-off needs a boost of more
// than 1.24 here. kHalf turns the excess over one into a strength.
constexpr float kCeiling = 0.95f, kHalf = 0.5f, kGain = 0.2f, kMargin = 0.3f;
// With these words, dt = 1/60 and a factor of 12, the heat's cap is 1.0 + (12 / 60) x 0.5 = 1.1.
// The hot cases start at 1.05, between the threshold and that cap.
constexpr float kFireSpeed = 0.85f, kHeatRate = 3.0f, kCapRate = 0.5f, kThreshold = 1.0f, kLiftOff = 0.4f;
// The car: maximum boost 1.8, torque loss 0.35 at the base boost.
constexpr float kMaxBoost = 1.8f, kLoss = 0.35f, kRate = 0.4f, kTopRpm = 7000.0f, kTop = 1.0f;

// Builds one full input state. The order matters: the title constants and the pattern come first,
// and the named words and fields are then written over them.
void WriteCar(const GuestImage& image, ConstantSet set = ConstantSet::kPlausible) {
    WriteTitleConstants(image, set);
    // Gives each word of the record its own small positive float, so a read or a store at a wrong
    // offset gives a different value. It must run before the field writes below, which it would
    // otherwise erase.
    for (uint32_t k = 0; k < 6272; k += 4) image.Write<uint32_t>(kVehicle + k, 0x3C000000u + k);
    const std::pair<uint32_t, float> words[] = {
        {t::kBaseBoost, kBase},     {t::kBoostLag, kLag},         {t::kLimitRate, kLimitRate},
        {t::kChargeDrain, kDrain},  {t::kChargeMax, kChargeMax},  {t::kSurgeCeiling, kCeiling},
        {t::kHalf, kHalf},          {t::kChargeGain, kGain},      {t::kBlowOffMargin, kMargin},
        {t::kBackfireSpeed, kFireSpeed}, {t::kHeatRate, kHeatRate}, {t::kHeatCapRate, kCapRate},
        {t::kHeatThreshold, kThreshold}, {t::kLiftOff, kLiftOff},
    };
    // Written after the set, so the turbo and backfire words hold the values above whichever set
    // was asked for.
    for (const auto& [address, value] : words) WriteK(image, address, value);
    // The link from the record to the car's data. The turbo switch, maximum boost and top speeds
    // below are stored there, not in the record itself.
    image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
    image.Write<uint8_t>(kCarData + cd::kHasTurbo, 1);
    image.Write<uint8_t>(kCarData + cd::kAntiLag, 0);
    image.Write<float>(kCarData + cd::kMaxBoost, kMaxBoost);
    image.Write<float>(kCarData + cd::kBoostResponse, kLoss);
    image.Write<float>(kCarData + cd::kBoostRate, kRate);
    image.Write<float>(kCarData + cd::kTopEngineRpm, kTopRpm);
    image.Write<float>(kCarData + cd::kTopEngineSpeed, kTop);
    image.Write<float>(kVehicle + v::kThrottle, 1.0f);
    image.Write<float>(kVehicle + v::kReverseThrottle, 0.0f);
    image.Write<int32_t>(kVehicle + t::kGear, 3);
    image.Write<int32_t>(kVehicle + t::kPreviousGear, 2);
    image.Write<float>(kVehicle + t::kShiftTimer, 0.0f);
    image.Write<uint8_t>(kVehicle + t::kGearChanged, 0);
    image.Write<float>(kVehicle + t::kEngineSpeed, 0.9f);
    image.Write<float>(kVehicle + t::kEngineRpm, 6000.0f);
    image.Write<float>(kVehicle + v::kTurboBoost, 1.2f);
    image.Write<float>(kVehicle + v::kAntiLagCharge, 1.0f);
    image.Write<float>(kVehicle + v::kDt, 1.0f / 60.0f);
    image.Write<uint8_t>(kVehicle + v::kBackfireEnabled, 1);
    image.Write<int32_t>(kVehicle + v::kBackfireFactor, 12);
    image.Write<float>(kVehicle + v::kEffectiveThrottle, 1.0f);
    image.Write<float>(kVehicle + v::kPreviousThrottle, 1.0f);
    image.Write<float>(kVehicle + v::kBackfireHeat, 0.2f);
    image.Write<uint8_t>(kVehicle + v::kBackfireRequest, 0);
}

// Gives each call a new context with the record's address in r3, so no register value carries over
// from one call to the next.
PPCContext Call() {
    PPCContext ctx = MakeContext();
    ctx.r3 = kVehicle;
    ctx.f1 = 0.75;
    ctx.fp_control |= 0x8040u;
    return ctx;
}

float F(const GuestImage& image, uint32_t offset) { return image.Read<float>(kVehicle + offset); }
uint8_t B(const GuestImage& image, uint32_t offset) { return image.Read<uint8_t>(kVehicle + offset); }
// Moves x toward a target by a share of the gap: from 1.6 toward 0.8 at 0.1 gives 1.52. The gap is
// rounded to float, then multiplied and added with one rounding in double before the final float.
// Plain float arithmetic could differ in the last bit, and the tests compare with EXPECT_EQ.
float Relax(float x, float toward, float rate) { return static_cast<float>(std::fma(double(toward - x), rate, x)); }

// ---- the turbo ----

struct TurboCase {
    // The defaults repeat what WriteCar stores, so a case names just what differs. Cases are
    // filled in by position: a new field belongs at the end, or the existing rows shift their
    // meaning.
    const char* name;
    int32_t gear = 3;
    float throttle = 1.0f;
    float boost = 1.2f;
    uint8_t has_turbo = 1;
    uint8_t anti_lag = 0;
    float charge = 1.0f;
    float shift_timer = 0.0f;
    float reverse_throttle = 0.0f;
    float rpm = 6000.0f;
    float max_boost = kMaxBoost;
    float speed = 0.9f;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure in
// place of its raw bytes.
void PrintTo(const TurboCase& c, std::ostream* os) { *os << c.name; }

// Writes each field of the case, defaults included, so a second run on the same image starts from
// known inputs. The outputs (torque factor, blow-off, surge) are not reset and keep what the last
// run left.
void ApplyTurbo(const GuestImage& image, const TurboCase& c) {
    image.Write<int32_t>(kVehicle + t::kGear, c.gear);
    image.Write<float>(kVehicle + v::kThrottle, c.throttle);
    image.Write<float>(kVehicle + v::kTurboBoost, c.boost);
    image.Write<uint8_t>(kCarData + cd::kHasTurbo, c.has_turbo);
    image.Write<uint8_t>(kCarData + cd::kAntiLag, c.anti_lag);
    image.Write<float>(kVehicle + v::kAntiLagCharge, c.charge);
    image.Write<float>(kVehicle + t::kShiftTimer, c.shift_timer);
    image.Write<float>(kVehicle + v::kReverseThrottle, c.reverse_throttle);
    image.Write<float>(kVehicle + t::kEngineRpm, c.rpm);
    image.Write<float>(kCarData + cd::kMaxBoost, c.max_boost);
    image.Write<float>(kVehicle + t::kEngineSpeed, c.speed);
}

// Several rows sit right at a limit. FirstGearOverLimit starts at 1.79 with an engine speed of 1:
// the target is 1.79 + 0.4 = 2.19, and a tenth of the way there is 1.83, just over the maximum of
// 1.8.
const TurboCase kTurboCases[] = {
    {"NoTurboPulling", 3, 1.0f, 0.9f, 0},
    {"NoTurboNeutralOverOne", 0, 1.0f, 1.3f, 0},
    {"Reverse", -1, 0.0f, 1.2f, 1, 0, 1.0f, 0.0f, 0.7f},
    {"FirstGearAboveOne", 1, 1.0f, 1.5f},
    {"FirstGearOverLimit", 1, 1.0f, 1.79f, 1, 0, 1.0f, 0.0f, 0.0f, 6000.0f, kMaxBoost, 1.0f},
    {"ShiftingThirdGear", 3, 1.0f, 1.6f, 1, 0, 1.0f, 0.1f},
    {"OtherGearBelowReverse", -2, 1.0f, 1.1f, 1, 0, 1.0f, 0.1f},
    {"BlowOff", 4, 0.0f, 1.6f},
    {"NoBlowOffNearOne", 4, 0.0f, 1.1f},
    {"BlowOffClamped", 4, 0.0f, 3.5f, 1, 0, 1.0f, 0.0f, 0.0f, 6000.0f, 4.0f},
    {"AntiLagSurge", 4, 0.0f, 1.4f, 1, 1},
    {"AntiLagSurgeOnTheSecondGain", 4, 0.0f, 0.82f, 1, 1, 0.55f},
    {"AntiLagLowRpm", 4, 0.0f, 1.4f, 1, 1, 1.0f, 0.0f, 0.0f, 3000.0f},
    {"AntiLagNaNRpm", 4, 0.0f, 1.4f, 1, 1, 1.0f, 0.0f, 0.0f, kNaN},
    {"AntiLagSurgeOverLimit", 4, 0.0f, 1.75f, 1, 1, 2.1f},
    {"AntiLagChargeFull", 4, 1.0f, 1.2f, 1, 1, 1.5f},
    {"AntiLagChargeEmpty", 4, 0.0f, 1.2f, 1, 1, 0.01f},
    {"AntiLagNoCharge", 4, 0.0f, 1.4f, 1, 1, 0.0f},
    {"NaNThrottle", 2, kNaN, 1.2f},
    {"BaseEqualsMaximum", 3, 1.0f, 0.8f, 1, 0, 1.0f, 0.0f, 0.0f, 6000.0f, kBase},
    {"BaseEqualsMaximumAtTheBase", 4, 0.0f, 0.8f, 1, 0, 1.0f, 0.0f, 0.0f, 6000.0f, kBase},
};

class TurboForms : public testing::TestWithParam<TurboCase> {};

// Compares the two forms with each other and not with expected numbers, so it also covers inputs
// whose results have no simple meaning, such as NaN.
TEST_P(TurboForms, NativeWritesTheSameWordsAsTheTranslation) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        // A new image for each set, so nothing written under one set reaches the next.
        GuestImage image;
        WriteCar(image, set);
        ApplyTurbo(image, GetParam());
        const PPCContext ctx = Call();
        // Puts known words below r1, so that a stack store made by one form alone shows up in the
        // comparison.
        step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
        EXPECT_SAME_FORMS(image, ctx, &sub_820B24A8, FLAGS_native_car_physics_storage_());
    }
}

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TurboForms, testing::ValuesIn(kTurboCases),
                         [](const testing::TestParamInfo<TurboCase>& info) { return info.param.name; });

// Each behaviour by its meaning, run once per form.
class Turbo : public step_pass_fixture::EachForm {
protected:
    void SetUp() override {
        WriteCar(image);
    }
    // The image lives for the whole test, so outputs carry over between runs. Where a flag was 1
    // after one run, a 0 after the next shows that the code cleared it.
    void Run(const TurboCase& c) {
        ApplyTurbo(image, c);
        PPCContext ctx = Call();
        sub_820B24A8(ctx, image.base());
    }
    float Boost() const { return F(image, v::kTurboBoost); }
    float Factor() const { return F(image, v::kTurboTorqueFactor); }

    GuestImage image;
};

TEST_P(Turbo, WithoutATurboOnlyTheBoostMovesAndItsLimitIsOne) {
    // These four outputs still hold WriteCar's pattern. They are compared as whole words, so a
    // store to a flag's neighbouring bytes would be seen as well.
    const uint32_t factor = image.Read<uint32_t>(kVehicle + v::kTurboTorqueFactor);
    const uint32_t flags = image.Read<uint32_t>(kVehicle + v::kBlowOff);
    const uint32_t strength = image.Read<uint32_t>(kVehicle + v::kBlowOffStrength);
    const uint32_t surge = image.Read<uint32_t>(kVehicle + v::kAntiLagSurge);
    Run({"", 3, 1.0f, 1.3f, 0});
    // M = one; above one the build-up goes with the engine speed squared,
    // and the lagged boost is pulled back toward one.
    const float lagged = Relax(1.3f, (kRate * 0.9f) * 0.9f * 1.0f + 1.3f, kLag);
    // Guards the next check: the pull toward one applies only above one. The target is 1.3 + 0.4 x
    // 0.9 x 0.9 = 1.624, so the lagged boost is 1.3324.
    ASSERT_GT(lagged, 1.0f);
    // A quarter of the excess is taken off: 1.3324 - 0.25 x 0.3324 = 1.2493.
    EXPECT_EQ(Boost(), Relax(lagged, 1.0f, kLimitRate));
    EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kTurboTorqueFactor), factor);
    EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kBlowOff), flags);
    EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kBlowOffStrength), strength);
    EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kAntiLagSurge), surge);
}

TEST_P(Turbo, DuringAGearChangeTheBoostFallsTowardTheBase) {
    Run({"", 3, 1.0f, 1.6f, 1, 0, 1.0f, 0.1f});
    // The throttle is fully open, yet the target is the base boost while the timer runs: 1.6 falls
    // to 1.52.
    EXPECT_EQ(Boost(), Relax(1.6f, kBase, kLag));
    // In first gear the shift timer does not matter.
    Run({"", 1, 1.0f, 1.0f, 1, 0, 1.0f, 0.1f});
    // A boost of exactly one is not above one, so the engine speed counts once and not squared:
    // the target is 1.0 + 0.9 x 0.4 = 1.36 and the boost becomes 1.036.
    EXPECT_EQ(Boost(), Relax(1.0f, 0.9f * kRate * 1.0f + 1.0f, kLag));
}

TEST_P(Turbo, ReleasingTheThrottleOpensTheBlowOffOnlyWellAboveOne) {
    Run({"", 4, 0.0f, 1.6f});
    EXPECT_EQ(B(image, v::kBlowOff), 1);
    // The strength comes from the boost the tick began with, 1.6, and not from the lagged 1.52:
    // 0.6 x 0.5 = 0.3.
    EXPECT_EQ(F(image, v::kBlowOffStrength), (1.6f - 1.0f) * kHalf);
    Run({"", 4, 0.0f, 1.1f});  // 0.1 is below 0.3 x 0.8
    // The run before left a 1 here, so the flag is written on each of these ticks and not only
    // when the valve opens.
    EXPECT_EQ(B(image, v::kBlowOff), 0);
    EXPECT_EQ(F(image, v::kBlowOffStrength), 0.0f);
    Run({"", 4, 0.0f, 3.5f, 1, 0, 1.0f, 0.0f, 0.0f, 6000.0f, 4.0f});
    // Unclamped this would be (3.5 - 1) x 0.5 = 1.25. The maximum boost is raised to 4.0 so that
    // 3.5 is still within it.
    EXPECT_EQ(F(image, v::kBlowOffStrength), 1.0f);
    Run({"", 4, 1.0f, 1.6f});  // on the throttle the target is above one
    EXPECT_EQ(B(image, v::kBlowOff), 0);
}

TEST_P(Turbo, TheTorqueFactorIsOneAtFullBoostAndOneLessTheLossAtTheBase) {
    // A value no run here gives, so the 1.0 expected below must have been written.
    image.Write<float>(kVehicle + v::kTurboTorqueFactor, 7.0f);
    Run({"", 1, 1.0f, kMaxBoost, 1, 0, 1.0f, 0.0f, 0.0f, 6000.0f, kMaxBoost, 0.0f});
    EXPECT_EQ(Boost(), kMaxBoost);  // a zero engine speed holds the boost where it is
    EXPECT_EQ(Factor(), 1.0f);
    Run({"", 4, 0.0f, kBase});
    EXPECT_EQ(Boost(), kBase);
    // With the throttle closed the target is the base boost itself, so the boost stays at 0.8 and
    // the factor is 1 - 0.35 = 0.65.
    EXPECT_EQ(Factor(), 1.0f - kLoss);
    // Above the maximum (in neutral, boost pulled toward one) it is capped at one.
    Run({"", 0, 0.0f, 3.0f, 1, 0, 1.0f, 0.0f, 0.0f, 6000.0f, 2.0f});
    // Shows that one tick leaves the boost over the maximum, so the factor below really does go
    // through the cap.
    EXPECT_GT(Boost(), 2.0f);
    EXPECT_EQ(Factor(), 1.0f);
    // A maximum equal to the base boost gives the division's IEEE result:
    // 0/0 at the base boost (kept), -inf above it (a factor of one).
    Run({"", 4, 0.0f, kBase, 1, 0, 1.0f, 0.0f, 0.0f, 6000.0f, kBase});
    // NaN compares unequal even to itself, so isnan is needed. The cap at one must let the NaN
    // through; a minimum that picks the number over the NaN would fail here.
    EXPECT_TRUE(std::isnan(Factor()));
    // The same car on full throttle: the boost is lifted just above 0.8, the numerator is no
    // longer zero and the capped result replaces the NaN of the last run.
    Run({"", 3, 1.0f, kBase, 1, 0, 1.0f, 0.0f, 0.0f, 6000.0f, kBase});
    EXPECT_EQ(Factor(), 1.0f);
}

TEST_P(Turbo, TheAntiLagChargeRaisesAFallingBoostAndStaysInItsRange) {
    Run({"", 4, 0.0f, 1.4f, 1, 1});
    // The drain is a fixed amount per call, not scaled by dt: 1.0 - 0.05 = 0.95. It comes first,
    // and the gain below uses the drained charge.
    const float charge = 1.0f - kDrain;
    EXPECT_EQ(F(image, v::kAntiLagCharge), charge);
    const float falling = Relax(1.4f, kBase, kLag);
    const float q = static_cast<float>(std::fma(double(charge), kGain, 1.0));
    // In numbers: falling is 1.34 and q is 1 + 0.95 x 0.2 = 1.19, so q x b - b = 0.2546, and a
    // quarter of that brings the boost to about 1.4037, above where it began. Each cast marks a
    // place where the result is rounded to float; merging the steps could change the last bit.
    const float raised = static_cast<float>(std::fma(double(static_cast<float>(std::fma(double(q), falling, -double(falling)))),
                                                     kLimitRate, falling));
    EXPECT_EQ(B(image, v::kAntiLagSurge), 1);
    EXPECT_EQ(Boost(), raised);
    // q x b just short of half the maximum, q x q x b beyond it: raised too.
    Run({"", 4, 0.0f, 0.82f, 1, 1, 0.55f});
    // The charge drains to 0.5, so q = 1.1, and the boost falls to 0.818. Once multiplied it is
    // 0.8998, short of 0.9; twice multiplied it is about 0.99.
    EXPECT_EQ(B(image, v::kAntiLagSurge), 1);
    EXPECT_GT(Boost(), Relax(0.82f, kBase, kLag));
    // Below half the top rpm nothing is raised.
    Run({"", 4, 0.0f, 1.4f, 1, 1, 1.0f, 0.0f, 0.0f, 3000.0f});
    // Half the top rpm is 3500. The surge flag was 1 after the run before, so it is cleared here,
    // and the boost simply falls as it would without anti-lag.
    EXPECT_EQ(B(image, v::kAntiLagSurge), 0);
    EXPECT_EQ(Boost(), falling);
    // The charge is held within zero and its maximum.
    Run({"", 4, 1.0f, 1.2f, 1, 1, 1.5f});
    EXPECT_EQ(F(image, v::kAntiLagCharge), kChargeMax);
    Run({"", 4, 0.0f, 1.2f, 1, 1, 0.01f});
    // 0.01 - 0.05 would be negative, so the charge stops at zero.
    EXPECT_EQ(F(image, v::kAntiLagCharge), 0.0f);
}

TEST_P(Turbo, TheAntiLagLeavesTheBlowOffAlone) {
    // Neither 0 nor 1, so a store of either value would show. The same lift-off at 1.6 does open
    // the valve on a car without anti-lag.
    image.Write<uint8_t>(kVehicle + v::kBlowOff, 0x5A);
    image.Write<uint32_t>(kVehicle + v::kBlowOffStrength, 0x12345678u);
    Run({"", 4, 0.0f, 1.6f, 1, 1});
    EXPECT_EQ(B(image, v::kBlowOff), 0x5A);
    EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kBlowOffStrength), 0x12345678u);
}

// Runs each Turbo test twice, once for each form.
INSTANTIATE_TEST_SUITE_P(Forms, Turbo, testing::Bool(), step_pass_fixture::FormName);

// ---- the backfire ----

struct BackfireCase {
    // The defaults match WriteCar and describe a cold engine pulling in third gear. As with
    // TurboCase, the rows are filled in by position.
    const char* name;
    float heat = 0.2f;
    int32_t gear = 3;
    float effective = 1.0f;
    float previous = 1.0f;
    uint8_t request = 0;
    uint8_t gear_changed = 0;
    int32_t previous_gear = 2;
    float speed = 0.9f;
    uint8_t has_turbo = 1;
    int32_t factor = 12;
    uint8_t enabled = 1;
};

void PrintTo(const BackfireCase& c, std::ostream* os) { *os << c.name; }

// The heat is both an input and an output, so this replaces what the last run left; a test that
// spans two ticks has to pass the old heat in itself. The backfire flag and its strength are not
// reset.
void ApplyBackfire(const GuestImage& image, const BackfireCase& c) {
    image.Write<float>(kVehicle + v::kBackfireHeat, c.heat);
    image.Write<int32_t>(kVehicle + t::kGear, c.gear);
    image.Write<float>(kVehicle + v::kEffectiveThrottle, c.effective);
    image.Write<float>(kVehicle + v::kPreviousThrottle, c.previous);
    image.Write<uint8_t>(kVehicle + v::kBackfireRequest, c.request);
    image.Write<uint8_t>(kVehicle + t::kGearChanged, c.gear_changed);
    image.Write<int32_t>(kVehicle + t::kPreviousGear, c.previous_gear);
    image.Write<float>(kVehicle + t::kEngineSpeed, c.speed);
    image.Write<uint8_t>(kCarData + cd::kHasTurbo, c.has_turbo);
    image.Write<int32_t>(kVehicle + v::kBackfireFactor, c.factor);
    image.Write<uint8_t>(kVehicle + v::kBackfireEnabled, c.enabled);
}

// The speed limit for firing is 0.85 x 1.0, so 0.8 lies below it and the default 0.9 above. The
// Disabled row is otherwise a hot lift-off with a request, so only its switch holds the event
// back.
const BackfireCase kBackfireCases[] = {
    {"Disabled", 1.05f, 3, 0.2f, 1.0f, 1, 0, 2, 0.9f, 1, 12, 0},
    {"PullingTurbo"},
    {"PullingNoTurbo", 0.2f, 3, 1.0f, 1.0f, 0, 0, 2, 0.9f, 0},
    {"PullingNegativeFactor", 1.05f, 3, 1.0f, 1.0f, 0, 0, 2, 0.9f, 0, -5},
    {"CoolingWithARequest", 0.3f, 3, 1.0f, 1.0f, 1},
    {"HotLiftOff", 1.05f, 3, 0.2f, 1.0f},
    {"HotLiftOffNoTurbo", 1.05f, 2, 0.2f, 1.0f, 0, 0, 2, 0.95f, 0},
    {"HotGearChange", 1.05f, 3, 1.0f, 1.0f, 0, 1, 2},
    {"HotGearChangeFromNeutral", 1.05f, 3, 1.0f, 1.0f, 0, 1, 0},
    {"HotRequestInNeutral", 1.05f, 0, 1.0f, 1.0f, 1},
    {"HotLiftOffInReverse", 1.05f, -1, 0.2f, 1.0f},
    {"HotLiftOffBelowTheSpeed", 1.05f, 3, 0.2f, 1.0f, 0, 0, 2, 0.8f},
    {"HotNoTrigger", 1.05f, 3, 0.5f, 0.6f},
    {"HotNaNSpeed", 1.05f, 3, 0.2f, 1.0f, 0, 0, 2, kNaN},
    {"NegativeHeat", -3.0f, 2, 0.0f, 0.0f},
};

class BackfireForms : public testing::TestWithParam<BackfireCase> {};

TEST_P(BackfireForms, NativeWritesTheSameWordsAsTheTranslationWithTheStackWords) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteCar(image, set);
        ApplyBackfire(image, GetParam());
        const PPCContext ctx = Call();
        // Without this fill, a conversion doubleword left out by one form could go unnoticed.
        step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
        EXPECT_SAME_FORMS(image, ctx, &sub_820B3788, FLAGS_native_car_physics_storage_());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BackfireForms, testing::ValuesIn(kBackfireCases),
                         [](const testing::TestParamInfo<BackfireCase>& info) { return info.param.name; });

class Backfire : public step_pass_fixture::EachForm {
protected:
    void SetUp() override {
        WriteCar(image);
    }
    void Run(const BackfireCase& c) {
        ApplyBackfire(image, c);
        PPCContext ctx = Call();
        // Kept for Stack(), which is meaningful only after a run. The fill that follows also wipes
        // the conversion words of an earlier run, so Stack() reads what this call left.
        r1 = static_cast<uint32_t>(ctx.r1);
        step_pass_fixture::FillStack(image, r1);
        sub_820B3788(ctx, image.base());
    }
    float Heat() const { return F(image, v::kBackfireHeat); }
    float Strength() const { return F(image, v::kBackfireStrength); }
    // Memory is big-endian, so in a doubleword at r1 - 16 the high word is at 16 below and the low
    // word at 12 below.
    uint32_t Stack(uint32_t below) const { return image.Read<uint32_t>(r1 - below); }

    GuestImage image;
    uint32_t r1 = 0;
};

constexpr float kDt = 1.0f / 60.0f;

TEST_P(Backfire, DisabledClearsTheThreeOutputsAndTouchesNoStackWord) {
    // The flag and the strength start nonzero, as does the heat of 1.05, so the zeros below must
    // be stores. The request is not among the cleared outputs and stays 1.
    image.Write<uint8_t>(kVehicle + v::kBackfire, 1);
    image.Write<float>(kVehicle + v::kBackfireStrength, 0.7f);
    Run({"", 1.05f, 3, 0.2f, 1.0f, 1, 0, 2, 0.9f, 1, 12, 0});
    EXPECT_EQ(Heat(), 0.0f);
    EXPECT_EQ(Strength(), 0.0f);
    EXPECT_EQ(B(image, v::kBackfire), 0);
    EXPECT_EQ(B(image, v::kBackfireRequest), 1);
    // These are the words FillStack put there, so the disabled path leaves before any integer is
    // converted.
    for (uint32_t k = 4; k <= 16; k += 4) EXPECT_EQ(Stack(k), 0xA5A50000u + k) << k;
}

TEST_P(Backfire, PullingBuildsHeatByFactorOverGearAndTheTurboSwapsTheImages) {
    Run({"", 0.2f});
    // With a turbo: gear's image at r1 - 16, the factor's at r1 - 8.
    const float turbo_heat = static_cast<float>(std::fma(double((12.0f * kDt) / 3.0f), kMaxBoost * kHeatRate, 0.2));
    // In numbers: 12 / 60 / 3 = 0.0667, times 1.8 x 3.0 = 5.4 gives 0.36, so the heat is 0.56. The
    // 1.8 is the car's maximum boost, not the 1.2 the record holds at the moment.
    EXPECT_EQ(Heat(), turbo_heat);
    EXPECT_EQ(Stack(16), 0u);
    EXPECT_EQ(Stack(12), 3u);
    EXPECT_EQ(Stack(8), 0u);
    EXPECT_EQ(Stack(4), 12u);
    EXPECT_EQ(B(image, v::kBackfire), 0);  // still cold
    // Without: the factor at r1 - 16 and again at r1 - 8; a negative factor
    // has a sign word of all ones and cools the engine.
    Run({"", 0.2f, 3, 1.0f, 1.0f, 0, 0, 2, 0.9f, 0, -6});
    EXPECT_EQ(Stack(16), 0xFFFFFFFFu);
    EXPECT_EQ(Stack(12), static_cast<uint32_t>(-6));
    EXPECT_EQ(Stack(8), 0xFFFFFFFFu);
    EXPECT_EQ(Stack(4), static_cast<uint32_t>(-6));
    // Without a turbo the maximum boost drops out: -6 / 60 / 3 x 3.0 = -0.1, so the heat goes from
    // 0.2 to 0.1.
    EXPECT_EQ(Heat(), static_cast<float>(std::fma(double((-6.0f * kDt) / 3.0f), kHeatRate, 0.2)));
}

TEST_P(Backfire, HeatNeverExceedsTheCapAndNeverFallsBelowZero) {
    Run({"", 5.0f});
    // The cap moves with the factor and dt. Here it is 1.0 + 0.2 x 0.5 = 1.1, so a heat of 5.0 is
    // cut to it within one tick.
    EXPECT_EQ(Heat(), static_cast<float>(std::fma(double(kDt * 12.0f), kCapRate, kThreshold)));
    Run({"", 0.001f, 3, 0.5f, 0.5f});  // not pulling: falls by dt
    // One tick takes off about 0.0167, more than the 0.001 there is, so the heat is held at zero.
    EXPECT_EQ(Heat(), 0.0f);
}

TEST_P(Backfire, ALiftOffWhenHotFiresOnceWithItsStrengthAndRestartsTheHeat) {
    Run({"", 1.05f, 3, 0.2f, 1.0f, 1});
    EXPECT_EQ(B(image, v::kBackfire), 1);
    EXPECT_EQ(Heat(), 0.0f);
    EXPECT_EQ(B(image, v::kBackfireRequest), 0);
    const float hi = kFireSpeed * kTop;
    // The excess over the firing speed as a share of the top speed, times factor over gear: 0.05 x
    // 12 / 3 = 0.2. The operations keep this order because the comparison is exact.
    EXPECT_EQ(Strength(), ((0.9f - hi) / kTop) * 12.0f / 3.0f);
    EXPECT_EQ(Stack(8), 0u);
    // Here r1 - 8 holds the gear's image, 3, where pulling with a turbo leaves the factor's.
    EXPECT_EQ(Stack(4), 3u);
    // The next tick is cold again: no event, and a new request is dropped.
    Run({"", Heat(), 3, 0.2f, 1.0f, 1});
    EXPECT_EQ(B(image, v::kBackfire), 0);
    EXPECT_EQ(Strength(), 0.0f);
    EXPECT_EQ(Heat(), 0.0f);
    EXPECT_EQ(B(image, v::kBackfireRequest), 0);
}

TEST_P(Backfire, AGearChangeTriggersOnlyFromAGear) {
    Run({"", 1.05f, 3, 1.0f, 1.0f, 0, 1, 2});
    EXPECT_EQ(B(image, v::kBackfire), 1);
    Run({"", 1.05f, 3, 1.0f, 1.0f, 0, 1, 0});
    // The only change is a previous gear of 0. The flag was 1 after the first run, so this also
    // shows that a tick without an event clears it.
    EXPECT_EQ(B(image, v::kBackfire), 0);
    EXPECT_GE(Heat(), kThreshold);  // no trigger: the heat stays
}

TEST_P(Backfire, ATriggerInNeutralOrReverseSpendsTheHeatAndKeepsTheRequest) {
    for (const int32_t gear : {0, -1}) {
        SCOPED_TRACE(gear);
        // Set again for each gear, because the first pass has already cleared it and the second
        // would otherwise prove nothing.
        image.Write<uint8_t>(kVehicle + v::kBackfire, 1);
        Run({"", 1.05f, gear, 1.0f, 1.0f, 1});
        EXPECT_EQ(B(image, v::kBackfire), 0);
        EXPECT_EQ(Heat(), 0.0f);
        EXPECT_EQ(Strength(), 0.0f);
        // Unlike a fired event or a cold tick, both of which drop the request, this path leaves it
        // at 1, although the heat is spent.
        EXPECT_EQ(B(image, v::kBackfireRequest), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, Backfire, testing::Bool(), step_pass_fixture::FormName);

}  // namespace QEL_TEST_UNIT
}  // namespace

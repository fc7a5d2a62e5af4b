// The brakes and driving aids: both forms alike on copies of one image (the
// traction control's count image below r1 and the anti-lock's root in f1
// included), and the traction level, the traction count and throttle cut,
// the anti-lock's release, the brake forces and shares, and the brake heat
// and fade by their meaning.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "car_physics/brakes.h"
#include "car_physics/car_data_layout.h"
#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "car_physics/vehicle_step.h"
#include "qel_pch.h"
#include "step_pass_fixture.h"
#include "support/fake_callees.h"
#include "support/first_difference.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"
#include "support/sub_step_fakes.h"
#include "vehicle_accessors/flags.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace b = car_physics::brakes;
namespace cd = car_physics::car_data;
namespace ax = car_physics::axle_params;

using step_pass_fixture::kCarData;
using step_pass_fixture::kVehicle;
using step_pass_fixture::WheelAt;
// The form tests compare a NaN word for word, while the meaning tests check it with std::isnan or
// by its bits, because EXPECT_EQ on a NaN float fails even against itself.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Title words, none of them a round value a copy in the code could match.
constexpr float kHalf = 0.5f, kLeast = 3.5f, kThrottleCut = 0.03f, kThresholdCut = 0.4f;
// The anti-lock compares scale x speed with this speed: 3.6 x 1.3 = 4.68 is below 5 and leaves the
// aid out, while the car's default speed of 20 gives 72.
constexpr float kAntiLockSpeed = 5.0f, kAntiLockScale = 3.6f;
// The fade grows by growth x (temperature - kFadeFrom) / kHottest for a wheel that heats, and is
// held at kFadeMax before the step's bleed-off is taken from it.
constexpr float kAmbient = 25.0f, kFadeGrowth = 0.2f, kFadeMax = 1.5f;
// The cooling of a step is (speed squared x kCoolingSquare + kCoolingBase) x dt. At speed 20 that
// is (400 x 0.001 + 0.05) / 60 = 0.0075.
constexpr float kCoolingSquare = 0.001f, kCoolingBase = 0.05f, kHeating = 0.002f;
// The car.
constexpr float kFrontAllowance = 0.15f, kRearAllowance = 0.25f, kHottest = 700.0f, kFadeFrom = 450.0f;
// The front share of 0.3 is below kHalf, so on the default car the traction control watches the
// rear pair; a test that wants the front pair watched has to raise the share to 0.5 or more.
constexpr float kFrontShare = 0.3f, kFrontBrake = 1.2f, kRearBrake = 0.8f, kHandbrakeFactor = 1.5f;
constexpr float kRadius = 0.32f, kFrontLoad = 4000.0f, kRearLoad = 3500.0f;

// Puts the whole car back to its defaults: title words, vehicle record, car data and wheels. The
// order matters, as the record's fill would wipe any field written before it. Tests that run
// several cases on one image call it again between them, since fields written by Apply otherwise
// stay.
void WriteCar(const GuestImage& image, ConstantSet set = ConstantSet::kPlausible) {
    WriteTitleConstants(image, set);
    // Each word gets a different value, and as a float it is a small positive number near 0.0078.
    // A field that no line below sets is therefore finite, and a word copied to or from the wrong
    // offset shows up in the comparison.
    for (uint32_t k = 0; k < 6272; k += 4) image.Write<uint32_t>(kVehicle + k, 0x3C000000u + k);
    const std::pair<uint32_t, float> words[] = {
        {b::kHalf, kHalf},
        {b::kLeastWheelSpeed, kLeast},
        {b::kThrottleCut, kThrottleCut},
        {b::kThresholdCut, kThresholdCut},
        {b::kAntiLockSpeed, kAntiLockSpeed},
        {b::kAntiLockScale, kAntiLockScale},
        {b::kAmbient, kAmbient},
        {b::kFadeGrowth, kFadeGrowth},
        {b::kFadeMax, kFadeMax},
        {b::kCoolingSquare, kCoolingSquare},
        {b::kCoolingBase, kCoolingBase},
        {b::kHeating, kHeating},
    };
    // Written after WriteTitleConstants, so these twelve words hold the test's values under every
    // constant set, and the sets differ in the other words.
    for (const auto& [address, value] : words) WriteK(image, address, value);
    // The vehicle reaches its car data through this pointer; the fill above left a float pattern
    // here, which is no address in the image.
    image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
    const std::pair<uint32_t, float> car[] = {
        {cd::kFrontAntilockAllowance, kFrontAllowance},
        {cd::kRearAntilockAllowance, kRearAllowance},
        {cd::kBrakeHeat164, kHottest},
        {cd::kBrakeHeat168, kFadeFrom},
        {cd::kFrontTorqueShare, kFrontShare},
        {cd::kFrontBrakeFactor, kFrontBrake},
        {cd::kRearBrakeFactor, kRearBrake},
        {cd::kHandbrakeFactor, kHandbrakeFactor},
        {cd::kFrontAxle + ax::kWheelRadius, kRadius},
        {cd::kFrontAxle + ax::kStaticLoad, kFrontLoad},
        {cd::kRearAxle + ax::kStaticLoad, kRearLoad},
    };
    // The front and rear axle blocks lie inside the car data, so their radius and loads are
    // written through the same base as the brake factors.
    for (const auto& [offset, value] : car) image.Write<float>(kCarData + offset, value);
    // The step's copies of the allowances into the axle blocks.
    image.Write<float>(kVehicle + v::Axle(0) + b::kAxleAllowance, kFrontAllowance);
    // A test that calls the anti-lock directly does not run the step, so the copies have to be in
    // place beforehand. The NaNAllowance case overwrites this one, not the car data's.
    image.Write<float>(kVehicle + v::Axle(1) + b::kAxleAllowance, kRearAllowance);
    image.Write<float>(kVehicle + v::kSpeed, 20.0f);
    image.Write<float>(kVehicle + v::kThrottle, 0.8f);
    image.Write<float>(kVehicle + v::kBrake, 0.6f);
    image.Write<float>(kVehicle + v::kHandbrake, 0.0f);
    image.Write<float>(kVehicle + v::kDt, 1.0f / 60.0f);
    image.Write<uint8_t>(kVehicle + b::kAntilockOn, 1);
    // With a count of 2, one spinning step gives 3, still under the bound of 3.5, and a second
    // gives 4, which goes past it.
    image.Write<int32_t>(kVehicle + v::kTractionCount, 2);
    // The default slip of 0.02 is below this threshold and the spinning cases' 0.2 to 0.5 are
    // above it.
    image.Write<float>(kVehicle + v::kTractionThreshold, 0.12f);
    image.Write<float>(kVehicle + v::kBrakeFactor, 1.1f);
    image.Write<float>(kVehicle + v::kBrakeFade, 0.3f);
    // Most of the values differ from wheel to wheel (releases 0, 3, 6, 9; forces 900 to 1200;
    // temperatures 300 to 480; speeds 40 to 43), so reading the wrong wheel's field changes a
    // result.
    for (uint32_t w = 0; w < 4; ++w) {
        const uint32_t wheel = WheelAt(w);
        image.Write<uint8_t>(wheel + b::kOnGround, 1);
        image.Write<float>(wheel + b::kWheelBrake, 0.6f);
        image.Write<uint32_t>(wheel + b::kAntilockReleases, 3 * w);
        image.Write<float>(wheel + b::kBrakeForceUsed, 900.0f + 100.0f * w);
        image.Write<float>(wheel + b::kBrakeTemperature, 300.0f + 60.0f * w);
        image.Write<float>(wheel + b::kWheelSpeed, 40.0f + w);
        image.Write<float>(wheel + b::kLateralSlip, 0.05f * w);
        image.Write<float>(wheel + b::kLongitudinalSlip, 0.02f);
    }
}

// The registers a call starts with. The low byte of r4 is 1 and the bits above it are noise, so a
// routine that took more than the byte would be noticed. f1 holds a double that single precision
// cannot represent, which makes a missing or extra rounding visible.
PPCContext Call() {
    PPCContext ctx = MakeContext();
    ctx.r3 = kVehicle;
    ctx.r4 = 0xFFFFFFFF12345601ull;
    ctx.f1 = 0.6180339887;
    ctx.fp_control |= 0x8040u;
    return ctx;
}

float F(const GuestImage& image, uint32_t at) { return image.Read<float>(at); }

uint32_t U(const GuestImage& image, uint32_t at) { return image.Read<uint32_t>(at); }

// A vehicle field or a field of every wheel, with a value, written before a
// case runs.
struct Field {
    // kFloat and kByte take their content from value, the byte by a cast; kWord takes it from word
    // and ignores value.
    enum Kind { kFloat, kByte, kWord };
    int wheel;  // -1: a vehicle field, 4: every wheel
    uint32_t offset;
    float value;
    Kind kind = kFloat;
    // Carries bits that would not survive as a float literal, such as a NaN with a payload or a
    // negative count.
    uint32_t word = 0;
};

// The name becomes part of the test's name, so within a table it has to be unique and made of
// letters and digits.
struct Case {
    const char* name;
    std::vector<Field> fields;
    double level = 0.6180339887;  // f1, for the traction level
};

// GoogleTest finds this by argument lookup and prints the name; without it a failing case would be
// shown as the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Writes the fields in order, so a later entry wins over an earlier one: {4, slip, -0.95} followed
// by {0, slip, 0.1} would leave wheel 0 at 0.1 and the others at -0.95. Nothing is restored
// afterwards.
void Apply(const GuestImage& image, const std::vector<Field>& fields) {
    for (const Field& f : fields) {
        for (uint32_t w = 0; w < 4; ++w) {
            // Wheel 4 passes this test for every w, and 0 to 3 pass it for their own w alone.
            if (f.wheel >= 0 && f.wheel < 4 && static_cast<uint32_t>(f.wheel) != w) continue;
            const uint32_t at = (f.wheel < 0 ? kVehicle : WheelAt(w)) + f.offset;
            if (f.kind == Field::kByte) {
                image.Write<uint8_t>(at, static_cast<uint8_t>(f.value));
            } else if (f.kind == Field::kWord) {
                image.Write<uint32_t>(at, f.word);
            } else {
                image.Write<float>(at, f.value);
            }
            // A vehicle field has one address whatever w is, so a single pass writes it.
            if (f.wheel < 0) break;
        }
    }
}

// The count goes in as a word, because the float path would store the bits of a float: -7 is
// written as 0xFFFFFFF9.
Field Count(int32_t n) { return {-1, v::kTractionCount, 0.0f, Field::kWord, static_cast<uint32_t>(n)}; }
// Apply adds kVehicle to a vehicle field's offset, so the difference taken here cancels it and the
// write lands at kCarData + offset. The arithmetic is unsigned and wraps, so it holds whichever
// block comes first in memory.
Field Car(uint32_t offset, float value) { return {-1, kCarData - kVehicle + offset, value}; }

enum class Function { kSetValue, kTraction, kAntiLock, kBrakeTorques, kBrakeHeat };

PPCFunc* Entry(Function f) {
    switch (f) {
        case Function::kSetValue: return &sub_820B3C20;
        case Function::kTraction: return &sub_820B1790;
        case Function::kAntiLock: return &sub_820B0718;
        case Function::kBrakeTorques: return &sub_820B0838;
        case Function::kBrakeHeat: return &sub_820B35C8;
    }
    // Reached by a value outside the enumerators alone. A new Function needs its own case above,
    // or the callers would call through null.
    return nullptr;
}

// Runs one case under each constant set on a newly built image, so no state passes from one set to
// the next. Constants taken from the wrong title word show up under one set even where another
// happens to hide them.
void ExpectSameForms(Function f, const Case& c) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteCar(image, set);
        Apply(image, c.fields);
        PPCContext ctx = Call();
        // Call has put its own value in f1; the level cases vary nothing but this register.
        ctx.f1 = c.level;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        // Done before the two forms run, so that both start from the same words below r1. Except
        // for the anti-lock the mask is empty, and what a routine leaves there is part of the
        // comparison.
        step_pass_fixture::FillStack(image, r1);
        // The anti-lock's frame keeps no temporaries: only its back chain,
        // LR and register saves may differ.
        const ScratchMask mask = f == Function::kAntiLock
                                     ? FrameWords(r1, {{0, b::kAntiLockFrame, b::kAntiLockSavedBytes}})
                                     : ScratchMask{};
        EXPECT_SAME_FORMS(image, ctx, Entry(f), FLAGS_native_car_physics_storage_(), mask);
    }
}

// ---- the traction control's level ----

const Case kLevelCases[] = {
    {"InRange", {}, 0.6180339887},
    {"BelowZero", {}, -0.75},
    {"AboveOne", {}, 1.75},
    {"ThresholdClampedLow", {}, 3.1},
    {"ThresholdClampedHigh", {}, -2.6},
    {"NaN", {}, std::numeric_limits<double>::quiet_NaN()},
    {"BeyondSingle", {}, 1e300},
    {"Zero", {}, 0.0},
};

class LevelForms : public testing::TestWithParam<Case> {};
TEST_P(LevelForms, NativeWritesTheSameWordsAsTheTranslation) { ExpectSameForms(Function::kSetValue, GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, LevelForms, testing::ValuesIn(kLevelCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// ---- the traction control ----

const Case kTractionCases[] = {
    {"FrontPairBelowThreshold", {}},
    {"FrontPairSpinning", {{0, b::kLongitudinalSlip, 0.3f}, {1, b::kLongitudinalSlip, 0.2f}}},
    {"RearPairSpinning",
     {Car(cd::kFrontTorqueShare, 0.2f), {2, b::kLongitudinalSlip, 0.3f}, {3, b::kLongitudinalSlip, 0.2f}}},
    {"SpinningTooSlowly", {{4, b::kLongitudinalSlip, 0.3f}, {4, b::kWheelSpeed, 3.0f}}},
    {"SpinningBackward", {{4, b::kLongitudinalSlip, 0.3f}, {4, b::kWheelSpeed, -40.0f}}},
    {"CountPastTheBound", {{4, b::kLongitudinalSlip, 0.3f}, Count(3)}},
    {"CountAtThirty", {{4, b::kLongitudinalSlip, 0.3f}, Count(30)}},
    {"CountFallingFromThirty", {Count(30)}},
    {"CountStaysAtZero", {Count(0)}},
    {"NegativeCount", {Count(-7)}},
    {"CountWrapsUp", {{4, b::kLongitudinalSlip, 0.3f}, Count(0x7FFFFFFF)}},
    {"CountWrapsDown", {Count(static_cast<int32_t>(0x80000000u))}},
    {"ZeroThrottle", {{-1, v::kThrottle, 0.0f}, Count(9)}},
    {"NaNThrottle", {{-1, v::kThrottle, kNaN}}},
    {"NaNSlip", {{0, b::kLongitudinalSlip, kNaN}}},
    {"NaNThreshold", {{-1, v::kTractionThreshold, kNaN}, Count(5)}},
    {"NaNShare", {Car(cd::kFrontTorqueShare, kNaN), {2, b::kLongitudinalSlip, 0.5f}}},
    {"InfiniteWheelSpeed", {{4, b::kLongitudinalSlip, 0.3f}, {0, b::kWheelSpeed, kInf}}},
};

// The count cases sit on the edges of the counter: 3 rises past the bound, 30 is where a rise
// ends, 0 and -7 test the floor, and 0x7FFFFFFF and 0x80000000 make the 32-bit step wrap, where
// both forms have to wrap alike.
class TractionForms : public testing::TestWithParam<Case> {};
TEST_P(TractionForms, NativeWritesTheSameWordsAsTheTranslation) { ExpectSameForms(Function::kTraction, GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, TractionForms, testing::ValuesIn(kTractionCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// ---- the anti-lock ----

const Case kAntiLockCases[] = {
    {"NotLocking", {}},
    {"Off", {{-1, b::kAntilockOn, 0.0f, Field::kByte}, {4, b::kLongitudinalSlip, -0.95f}}},
    {"TooSlow", {{-1, v::kSpeed, 1.2f}, {4, b::kLongitudinalSlip, -0.95f}}},
    {"Reversing", {{-1, v::kSpeed, -20.0f}, {4, b::kLongitudinalSlip, -0.95f}}},
    {"NoBrake", {{-1, v::kBrake, 0.0f}, {4, b::kLongitudinalSlip, -0.95f}}},
    {"NaNBrake", {{-1, v::kBrake, kNaN}, {4, b::kLongitudinalSlip, -0.95f}}},
    {"AllLocking", {{4, b::kLongitudinalSlip, -0.95f}}},
    {"SlowedWithinTheAllowance", {{4, b::kLongitudinalSlip, -0.05f}, {4, b::kLateralSlip, 0.01f}}},
    {"LateralSlipTipsIt", {{4, b::kLongitudinalSlip, -0.1f}, {4, b::kLateralSlip, 0.8f}}},
    {"RearLockingOffTheGround",
     {{4, b::kLongitudinalSlip, -0.95f}, {2, b::kOnGround, 0.0f, Field::kByte}, {3, b::kOnGround, 0.0f, Field::kByte}}},
    {"OneWheelLocking", {{1, b::kLongitudinalSlip, -0.95f}}},
    {"NaNSlip", {{0, b::kLongitudinalSlip, -0.95f}, {0, b::kLateralSlip, kNaN}, {1, b::kLongitudinalSlip, kNaN}}},
    {"InfiniteSlip", {{2, b::kLongitudinalSlip, -kInf}}},
    {"NaNAllowance", {{4, b::kLongitudinalSlip, -0.95f}, {-1, v::Axle(1) + b::kAxleAllowance, kNaN}}},
};

// The combined slip is the root of the two squares. Slips of -0.05 and 0.01 give about 0.051,
// within both allowances; -0.1 and 0.8 give about 0.806, beyond them. A wheel whose longitudinal
// slip is not negative is not slowed and takes no root.
class AntiLockForms : public testing::TestWithParam<Case> {};
TEST_P(AntiLockForms, NativeWritesTheSameWordsAsTheTranslation) { ExpectSameForms(Function::kAntiLock, GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, AntiLockForms, testing::ValuesIn(kAntiLockCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The translated anti-lock takes its roots through sqrtf's entry: the vector
// library's native and translated square roots leave the same words.
TEST(AntiLockRoot, TheVectorLibrarySwitchLeavesTheSameWords) {
    // Holds the physics switch on the translated form for the whole loop, because the switch under
    // comparison here is the vector library's. Both runs are then the same anti-lock code with the
    // same frame, so no mask is passed.
    ScopedSwitch translated(FLAGS_native_car_physics_storage_(), false);
    for (const Case& c : kAntiLockCases) {
        SCOPED_TRACE(c.name);
        GuestImage image;
        WriteCar(image);
        Apply(image, c.fields);
        EXPECT_SAME_FORMS(image, Call(), &sub_820B0718, FLAGS_native_vector_library_storage_());
    }
}

// ---- the brake forces ----

const Case kBrakeTorqueCases[] = {
    {"FootBrake", {}},
    {"NoBrakes", {{-1, v::kBrake, 0.0f}}},
    {"BrakeAndHandbrakeCancel", {{-1, v::kBrake, 0.5f}, {-1, v::kHandbrake, -0.5f}}},
    {"HandbrakeOnly", {{-1, v::kBrake, 0.0f}, {-1, v::kHandbrake, 1.0f}, {4, b::kWheelBrake, 0.0f}}},
    {"Both", {{-1, v::kHandbrake, 0.7f}}},
    {"RearReleasedWithoutHandbrake", {{2, b::kWheelBrake, 0.0f}, {3, b::kWheelBrake, 0.0f}}},
    {"NaNHandbrake", {{-1, v::kHandbrake, kNaN}}},
    {"NaNWheelBrake", {{3, b::kWheelBrake, kNaN}, {-1, v::kHandbrake, 0.2f}}},
    {"InfiniteLoad", {Car(cd::kRearAxle + ax::kStaticLoad, kInf)}},
};

// The brakes count as off when brake + handbrake is zero, which 0.5 and -0.5 reach without either
// being zero. The released rear wheels produce 0 / 0, and the forms have to agree on that NaN's
// bits too.
class BrakeTorqueForms : public testing::TestWithParam<Case> {};
TEST_P(BrakeTorqueForms, NativeWritesTheSameWordsAsTheTranslation) {
    ExpectSameForms(Function::kBrakeTorques, GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, BrakeTorqueForms, testing::ValuesIn(kBrakeTorqueCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// ---- the brake heat ----

const Case kBrakeHeatCases[] = {
    {"Braking", {}},
    {"NotBraking", {{-1, v::kBrake, 0.0f}}},
    {"HotAndFading", {{4, b::kBrakeTemperature, 620.0f}}},
    {"FadeAtItsMaximum", {{4, b::kBrakeTemperature, 690.0f}, {-1, v::kBrakeFade, 1.49f}}},
    {"AboveTheHottest", {{4, b::kBrakeTemperature, 900.0f}}},
    {"BelowAmbient", {{4, b::kBrakeTemperature, -10.0f}, {-1, v::kBrake, 0.0f}}},
    {"RearBalanceZero", {Car(cd::kRearBrakeFactor, 0.0f)}},
    {"FrontBalanceZero", {Car(cd::kFrontBrakeFactor, 0.0f)}},
    {"HottestIsAmbient", {Car(cd::kBrakeHeat164, kAmbient)}},
    {"NaNTemperature", {{1, b::kBrakeTemperature, kNaN}}},
    {"NaNFade", {{-1, v::kBrakeFade, kNaN}, {4, b::kBrakeTemperature, 620.0f}}},
    {"NegativeFade", {{-1, v::kBrakeFade, -0.4f}, {-1, v::kBrake, 0.0f}}},
    {"FastAndCoolingHard", {{-1, v::kSpeed, -90.0f}, {4, b::kBrakeTemperature, 500.0f}}},
    {"ZeroDt", {{-1, v::kDt, 0.0f}}},
};

// The rows cover both clamps of temperature and fade, the divisions by zero when the hottest
// temperature equals the ambient one, and a negative speed, which enters the cooling as its
// square.
class BrakeHeatForms : public testing::TestWithParam<Case> {};
TEST_P(BrakeHeatForms, NativeWritesTheSameWordsAsTheTranslation) {
    ExpectSameForms(Function::kBrakeHeat, GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, BrakeHeatForms, testing::ValuesIn(kBrakeHeatCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// ---- each behaviour by its meaning, run once per form ----

class Brakes : public step_pass_fixture::EachForm {
protected:
    // GoogleTest builds a new fixture for each test and each form, so every run starts from the
    // default car.
    void SetUp() override {
        WriteCar(image);
    }
    // Applies the fields on top of what earlier calls left in the image, then calls the entry
    // directly. Calls within one test therefore build on each other: counts, throttle,
    // temperatures and overwritten fields carry over unless a later call sets them again. The
    // returned context lets a test look at f1.
    PPCContext Run(Function f, const std::vector<Field>& fields = {}, double level = 0.5) {
        Apply(image, fields);
        PPCContext ctx = Call();
        ctx.f1 = level;
        Entry(f)(ctx, image.base());
        return ctx;
    }
    float V(uint32_t offset) const { return F(image, kVehicle + offset); }
    float W(uint32_t w, uint32_t offset) const { return F(image, WheelAt(w) + offset); }
    int32_t Counted() const { return image.Read<int32_t>(kVehicle + v::kTractionCount); }

    GuestImage image;
};

// The threshold (1 - level x cut) and the fade's cooling (fade - dt x half)
// are each one negated multiply-subtract, which passes a NaN on with its sign
// as it came.
TEST_P(Brakes, ANaNLevelOrFadeKeepsItsSignThroughTheNegatedMultiplySubtract) {
    // A positive quiet NaN, a negative one and one with a payload. Computing the product and the
    // difference first and negating afterwards as a separate sign flip would turn the first into
    // the second.
    for (const uint32_t nan : {0x7FC00000u, 0xFFC00000u, 0x7FC0BEEFu}) {
        SCOPED_TRACE(nan);
        // Widening a quiet NaN to double keeps its sign and payload, so the single stored at the
        // end can be compared with the word that went in.
        const double level = static_cast<double>(std::bit_cast<float>(nan));
        Run(Function::kSetValue, {}, level);
        EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kTractionThreshold), nan);
        // The fade goes in as a word, so that the exact bits reach the routine.
        Run(Function::kBrakeHeat, {{-1, v::kBrakeFade, 0.0f, Field::kWord, nan}});
        EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kBrakeFade), nan);
    }
}

TEST_P(Brakes, TheLevelIsClampedButTheThresholdComesFromTheUnclampedLevel) {
    struct Row {
        double level;
        float stored, threshold;
    };
    // The third row tells the two inputs apart: from the raw 1.75 the threshold is 1 - 0.7 = 0.3,
    // whereas the clamped level of 1 would give 0.6.
    const Row rows[] = {
        {0.5, 0.5f, 1.0f - 0.5f * kThresholdCut},
        {-0.75, 0.0f, 1.0f},  // 1 + 0.3, clamped to one
        {1.75, 1.0f, static_cast<float>(std::fma(-1.75, double(kThresholdCut), 1.0))},
        {3.1, 1.0f, 0.0f},    // 1 - 1.24, clamped to zero
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        const PPCContext after = Run(Function::kSetValue, {}, row.level);
        EXPECT_EQ(V(b::kTractionControlLevel), row.stored);
        EXPECT_EQ(V(v::kTractionThreshold), row.threshold);
        EXPECT_EQ(image.Read<uint8_t>(kVehicle + b::kTractionControlOn), 1) << "the low byte of r4";
        // The stored level is clamped, but the register keeps the caller's value.
        EXPECT_EQ(after.f1, row.level);
    }
    Apply(image, {});
    PPCContext ctx = Call();
    // The register is not zero but its low byte is, and the flag follows the byte.
    ctx.r4 = 0x100;
    Entry(Function::kSetValue)(ctx, image.base());
    EXPECT_EQ(image.Read<uint8_t>(kVehicle + b::kTractionControlOn), 0);
}

// All four wheels spin, so the result does not depend on which pair is watched. The second call
// starts from the first one's count of 3 and its already reduced throttle.
TEST_P(Brakes, TheCountRisesWhileTheWatchedPairSpinsAndIsSetToThirtyPastTheBound) {
    const std::vector<Field> spinning = {{4, b::kLongitudinalSlip, 0.3f}};
    Run(Function::kTraction, spinning);
    EXPECT_EQ(Counted(), 3);
    // The cut factor is 1 - count x 0.03, here 0.91, computed as one fused operation and rounded
    // to single before it multiplies the throttle: 0.8 becomes about 0.728.
    const float cut = static_cast<float>(std::fma(-3.0, double(kThrottleCut), 1.0));
    EXPECT_EQ(V(v::kThrottle), cut * 0.8f);
    EXPECT_EQ(image.Read<uint8_t>(kVehicle + v::kTractionActive), 1);
    // 4 is above the bound of 3.5: thirty counts, the throttle cut to 10%.
    Run(Function::kTraction, spinning);
    EXPECT_EQ(Counted(), 30);
    // The 64-bit image of the count, written last, lies below r1.
    const uint32_t r1 = static_cast<uint32_t>(Call().r1);
    // The image is a big-endian 64-bit integer, so the high word comes first, at r1 - 16, and the
    // count itself is at r1 - 12.
    EXPECT_EQ(U(image, r1 - 16), 0u);
    EXPECT_EQ(U(image, r1 - 12), 30u);
}

TEST_P(Brakes, TheCountFallsByOneAndNeverBelowZero) {
    // 5 falls to 4, which is still above the bound of 3.5 but is not set to thirty: the bound acts
    // on a rising count.
    Run(Function::kTraction, {Count(5)});
    EXPECT_EQ(Counted(), 4);
    Run(Function::kTraction, {Count(0)});
    EXPECT_EQ(Counted(), 0);
    // One below -7 would be -8; the floor brings any negative count up to 0 in a single step.
    Run(Function::kTraction, {Count(-7)});
    EXPECT_EQ(Counted(), 0);
    const uint32_t r1 = static_cast<uint32_t>(Call().r1);
    EXPECT_EQ(U(image, r1 - 12), 0u);
}

// The spin is still counted, from 2 to 3, although there is no throttle to cut; the active byte
// depends on the throttle and not on the count.
TEST_P(Brakes, AZeroThrottleStaysZeroAndLeavesTheAidInactive) {
    Run(Function::kTraction, {{-1, v::kThrottle, 0.0f}, {4, b::kLongitudinalSlip, 0.3f}});
    EXPECT_EQ(V(v::kThrottle), 0.0f);
    EXPECT_EQ(image.Read<uint8_t>(kVehicle + v::kTractionActive), 0);
    EXPECT_EQ(Counted(), 3);
}

TEST_P(Brakes, TheRearPairIsWatchedExactlyWhenTheFrontShareIsBelowHalf) {
    // Only the rear wheels spin: they count when the front share is below
    // the factor, and not at the factor itself.
    const std::vector<Field> rear_spinning = {{2, b::kLongitudinalSlip, 0.4f}, {3, b::kLongitudinalSlip, 0.4f}};
    // The default front share of 0.3 is below 0.5, so the rear pair is watched and the count goes
    // from 2 to 3.
    Run(Function::kTraction, rear_spinning);
    EXPECT_EQ(Counted(), 3);
    // The rear slips of the call before are still in the image. With the share exactly at 0.5 the
    // front pair is watched, its slip of 0.02 is under the threshold, and the count falls from 2
    // to 1.
    Run(Function::kTraction, {Car(cd::kFrontTorqueShare, kHalf), Count(2)});
    EXPECT_EQ(Counted(), 1);
    Run(Function::kTraction, {Car(cd::kFrontTorqueShare, 0.6f), {0, b::kLongitudinalSlip, 0.4f},
                              {1, b::kLongitudinalSlip, 0.4f}, {2, b::kLongitudinalSlip, 0.0f},
                              {3, b::kLongitudinalSlip, 0.0f}, Count(2)});
    EXPECT_EQ(Counted(), 3);
}

// Wheels 0 and 3 are released, going from 0 to 1 and from 9 to 10 releases. Wheel 3 is hardly
// slowed, and it is its lateral slip that takes it past the rear allowance of 0.25.
TEST_P(Brakes, TheAntiLockReleasesALockingGroundedWheelAndCountsIt) {
    Run(Function::kAntiLock, {{0, b::kLongitudinalSlip, -0.95f}, {2, b::kLongitudinalSlip, -0.95f},
                              {2, b::kOnGround, 0.0f, Field::kByte}, {3, b::kLongitudinalSlip, -0.1f},
                              {3, b::kLateralSlip, 0.8f}});
    EXPECT_EQ(W(0, b::kWheelBrake), 0.0f);
    EXPECT_EQ(U(image, WheelAt(0) + b::kAntilockReleases), 1u);
    EXPECT_EQ(W(1, b::kWheelBrake), 0.6f) << "a wheel not slowed keeps the brake";
    EXPECT_EQ(U(image, WheelAt(1) + b::kAntilockReleases), 3u);
    EXPECT_EQ(W(2, b::kWheelBrake), 0.6f) << "off the ground";
    EXPECT_EQ(U(image, WheelAt(2) + b::kAntilockReleases), 6u);
    EXPECT_EQ(W(3, b::kWheelBrake), 0.0f) << "the lateral slip counts in the combined slip";
    EXPECT_EQ(U(image, WheelAt(3) + b::kAntilockReleases), 10u);
    // The byte is 0 after a call that released two wheels, so it does not tell whether a release
    // took place; the per-wheel counters do.
    EXPECT_EQ(image.Read<uint8_t>(kVehicle + v::kAntilockActive), 0);
}

TEST_P(Brakes, WithoutTheAntiLockEveryWheelTakesTheBrake) {
    // These slips would release every wheel if the aid acted, and the wheel brake of 0.1 differs
    // from the pedal's 0.6 and 0, so an untouched wheel would be noticed.
    const std::vector<Field> locking = {{4, b::kLongitudinalSlip, -0.95f}, {4, b::kWheelBrake, 0.1f}};
    const std::vector<Field> rows[] = {
        {{-1, b::kAntilockOn, 0.0f, Field::kByte}},
        {{-1, v::kSpeed, 1.3f}},  // 3.6 x 1.3 is below 5
        {{-1, v::kBrake, 0.0f}},
    };
    for (const auto& row : rows) {
        // Each row needs the defaults back, or the anti-lock switched off in the first row would
        // stay off and hide what the other two test.
        WriteCar(image);
        Apply(image, locking);
        // Set to 1 first, so that the 0 checked below must have been written by the call.
        image.Write<uint8_t>(kVehicle + v::kAntilockActive, 1);
        Run(Function::kAntiLock, row);
        for (uint32_t w = 0; w < 4; ++w) {
            EXPECT_EQ(U(image, WheelAt(w) + b::kWheelBrake), U(image, kVehicle + v::kBrake));
            EXPECT_EQ(U(image, WheelAt(w) + b::kAntilockReleases), 3 * w);
        }
        EXPECT_EQ(image.Read<uint8_t>(kVehicle + v::kAntilockActive), 0);
    }
}

TEST_P(Brakes, TheAntiLockLeavesItsLastRootInF1) {
    // The default longitudinal slips are positive, so f1 still holds the level that Run put there.
    const PPCContext untouched = Run(Function::kAntiLock);
    EXPECT_EQ(untouched.f1, 0.5) << "no wheel slowed: no root";
    const PPCContext after = Run(Function::kAntiLock, {{3, b::kLongitudinalSlip, -0.3f}, {3, b::kLateralSlip, 0.4f}});
    // Mirrors the rounding steps: the longitudinal square is rounded to single, the lateral square
    // is fused onto it, the sum is rounded to single, and the root is rounded once more.
    const double squares = static_cast<float>(std::fma(double(0.4f), double(0.4f), double(-0.3f * -0.3f)));
    EXPECT_EQ(after.f1, static_cast<double>(static_cast<float>(std::sqrt(squares))));
}

TEST_P(Brakes, NoBrakesLeaveTheTwelveWordsAtZero) {
    // 0.25 and -0.25 add up to zero, so this takes the path without brakes although both inputs
    // are set.
    Run(Function::kBrakeTorques, {{-1, v::kBrake, 0.25f}, {-1, v::kHandbrake, -0.25f}});
    for (uint32_t w = 0; w < 4; ++w) {
        for (uint32_t offset : {b::kBrakeForceUsed, b::kBrakeShare, b::kBrakeForceRequest})
            EXPECT_EQ(U(image, WheelAt(w) + offset), U(image, kZeroWord)) << w << " +" << offset;
    }
}

// Front: 0.6 x 1.1 x 1.2 x 4000 = 3168 from the pedal, so the share is 1. Rear: the handbrake adds
// 1.5 x 3500 x 0.5 = 2625 to the pedal's 1232 on wheel 2 and 1848 on wheel 3, which gives requests
// of 3857 and 4473 and pedal shares of about 0.32 and 0.41.
TEST_P(Brakes, TheHandbrakeActsOnTheRearWheelsOnly) {
    Run(Function::kBrakeTorques, {{-1, v::kHandbrake, 0.5f}, {2, b::kWheelBrake, 0.4f}});
    const float front = kFrontBrake * kFrontLoad;
    for (uint32_t w = 0; w < 2; ++w) {
        EXPECT_EQ(W(w, b::kBrakeShare), 1.0f);
        EXPECT_EQ(W(w, b::kBrakeForceRequest), 0.6f * 1.1f * front);
        // The used force was 900 and 1000 before the call: the routine clears it, and it must be
        // written again before the brake heat can use it.
        EXPECT_EQ(W(w, b::kBrakeForceUsed), 0.0f);
    }
    const float rear = kRearBrake * kRearLoad;
    const float hand = kHandbrakeFactor * kRearLoad * 0.5f;
    // The products are grouped as the routine groups them. The comparison is exact, and another
    // grouping could round to a neighbouring float.
    const float f2 = 0.4f * 1.1f * rear, f3 = 0.6f * 1.1f * rear;
    EXPECT_EQ(W(2, b::kBrakeForceRequest), f2 + hand);
    EXPECT_EQ(W(2, b::kBrakeShare), f2 / (f2 + hand));
    EXPECT_EQ(W(3, b::kBrakeForceRequest), hand + f3);
    EXPECT_EQ(W(3, b::kBrakeShare), f3 / (hand + f3));
}

TEST_P(Brakes, ARearWheelTheAntiLockReleasesWithoutTheHandbrakeGetsAShareOfZeroOverZero) {
    // Kept as the title has it: the anti-lock releases both rear wheels, the
    // brake forces then divide 0 by 0 for their share, which nothing reads
    // while the request is zero.
    Run(Function::kAntiLock, {{2, b::kLongitudinalSlip, -0.95f}, {3, b::kLongitudinalSlip, -0.95f}});
    // Both releases are needed for what follows: with the handbrake at 0 the rear request is then
    // 0 + 0, and the share divides by it.
    ASSERT_EQ(W(2, b::kWheelBrake), 0.0f);
    ASSERT_EQ(W(3, b::kWheelBrake), 0.0f);
    Run(Function::kBrakeTorques);
    for (uint32_t w : {2u, 3u}) {
        EXPECT_TRUE(std::isnan(W(w, b::kBrakeShare))) << w;
        EXPECT_EQ(W(w, b::kBrakeForceRequest), 0.0f) << w;
    }
    EXPECT_EQ(W(0, b::kBrakeShare), 1.0f);
    EXPECT_GT(W(0, b::kBrakeForceRequest), 0.0f);
}

TEST_P(Brakes, WithoutBrakingEachBrakeCoolsTowardAmbientAndTheFadeBleedsOff) {
    Run(Function::kBrakeHeat, {{-1, v::kBrake, 0.0f}});
    const float speed = 20.0f, dt = 1.0f / 60.0f;
    // At speed 20 this is 0.0075, so wheel 0 at 300 loses 275 x 0.0075 / 675, about 0.003 of a
    // degree. The fused sum is rounded to single before dt multiplies it.
    const float cooling = static_cast<float>(std::fma(speed * speed, double(kCoolingSquare), kCoolingBase)) * dt;
    for (uint32_t w = 0; w < 4; ++w) {
        const float t = 300.0f + 60.0f * w;
        EXPECT_EQ(W(w, b::kBrakeTemperature), t - (t - kAmbient) * cooling / (kHottest - kAmbient)) << w;
        EXPECT_LT(W(w, b::kBrakeTemperature), t);
    }
    // Wheel 3 stands at 480, above the fade's start of 450, yet the expected fade has no growth in
    // it: without braking there is just the bleed-off, from 0.3 to about 0.2917.
    const float fade = static_cast<float>(-std::fma(double(dt), double(kHalf), -double(0.3f)));
    EXPECT_EQ(V(v::kBrakeFade), fade);
    EXPECT_EQ(V(v::kBrakeFadeCopy), fade);
    // The bleed-off of about 0.0083 is larger than the 0.001 left, so the result is held at zero.
    Run(Function::kBrakeHeat, {{-1, v::kBrakeFade, 0.001f}});
    EXPECT_EQ(V(v::kBrakeFade), 0.0f) << "never below zero";
}

TEST_P(Brakes, BrakingHeatsEachBrakeByItsPowerAndAHotBrakeFades) {
    Run(Function::kBrakeHeat, {{4, b::kBrakeTemperature, 600.0f}});
    const float dt = 1.0f / 60.0f;
    const float cooling = static_cast<float>(std::fma(400.0f, double(kCoolingSquare), kCoolingBase)) * dt;
    float fade = 0.3f;
    for (uint32_t w = 0; w < 4; ++w) {
        // For wheel 0 this is 0.002 x (900 x (0.32 x 40) / 60) = 0.384. The radius is the front
        // axle's for all four wheels.
        const float q = kHeating * (dt * ((900.0f + 100.0f * w) * (kRadius * (40.0f + w))));
        float t = 600.0f + q;
        // The cooling works on the temperature after heating, so the order of these two lines
        // matters to the last bit.
        t = t - (t - kAmbient) * cooling / (kHottest - kAmbient);
        EXPECT_EQ(W(w, b::kBrakeTemperature), t) << w;
        // A premise of the trace: the growth below is expected for a wheel that gains more heat
        // than the cooling figure, here 0.384 or more against 0.0075.
        ASSERT_GT(q, cooling);
        // The wheels add to one shared fade in order, rounding after each, so the sum cannot be
        // reordered. A wheel at about 600.38 adds (600.38 - 450) / 700 x 0.2, about 0.043; the
        // divisor is the hottest temperature, not its distance from the fade's start.
        fade = static_cast<float>(std::fma(double((t - kFadeFrom) / kHottest), double(kFadeGrowth), fade));
    }
    fade = static_cast<float>(-std::fma(double(dt), double(kHalf), -double(fade)));
    EXPECT_EQ(V(v::kBrakeFade), fade);
    // Held at the hottest, and the fade at its maximum.
    Run(Function::kBrakeHeat, {{4, b::kBrakeTemperature, 5000.0f}, {-1, v::kBrakeFade, 1.6f}});
    for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(W(w, b::kBrakeTemperature), kHottest) << w;
    // The maximum is applied before the bleed-off, so the stored fade ends slightly below it, at
    // about 1.4917.
    EXPECT_EQ(V(v::kBrakeFade), static_cast<float>(-std::fma(double(dt), double(kHalf), -double(kFadeMax))));
}

TEST_P(Brakes, RearWheelsWithoutABrakeBalanceTakeTheSecondFrontWheelsHeat) {
    Run(Function::kBrakeHeat, {Car(cd::kRearBrakeFactor, 0.0f), {4, b::kBrakeTemperature, 200.0f}});
    const float dt = 1.0f / 60.0f;
    const float cooling = static_cast<float>(std::fma(400.0f, double(kCoolingSquare), kCoolingBase)) * dt;
    // Wheel 1's figures, a force of 1000 and a speed of 41, give about 0.437. The rear wheels' own
    // 1100 and 42 would give about 0.493, so the source of the heat can be told from the result.
    const float q1 = kHeating * (dt * (1000.0f * (kRadius * 41.0f)));
    for (uint32_t w : {2u, 3u}) {
        float t = 200.0f + q1;
        t = t - (t - kAmbient) * cooling / (kHottest - kAmbient);
        EXPECT_EQ(W(w, b::kBrakeTemperature), t) << w;
    }
}

TEST_P(Brakes, AHottestTemperatureAtAmbientDividesByZero) {
    // No division is guarded: a brake at the ambient temperature cools by
    // 0 x c / 0 and is NaN; a hotter one cools by an infinity, which the
    // clamp turns into the ambient temperature.
    Run(Function::kBrakeHeat,
        {Car(cd::kBrakeHeat164, kAmbient), {-1, v::kBrake, 0.0f}, {0, b::kBrakeTemperature, kAmbient}});
    // Without braking nothing moves wheel 0 off the ambient temperature, so its difference stays
    // exactly 0; the clamp lets the resulting NaN through.
    EXPECT_TRUE(std::isnan(W(0, b::kBrakeTemperature)));
    for (uint32_t w = 1; w < 4; ++w) EXPECT_EQ(W(w, b::kBrakeTemperature), kAmbient) << w;
}

// Bool gives two instances of every test above, one for each form.
INSTANTIATE_TEST_SUITE_P(Forms, Brakes, testing::Bool(), step_pass_fixture::FormName);

// ---- in the vehicle step ----

// The step with its other sub-steps faked: the traction control once, the
// anti-lock and the brake forces in every sub-step, the brake heat once,
// natives and translations alike; the releases count within the step.
TEST(BrakesInTheStep, RunWordForWordInBothFormsAndCountTheReleasesOfTheStep) {
    namespace vs = car_physics::vehicle_step;
    constexpr uint32_t kPasses = 3;
    const uint32_t step_calls[] = {0x820B1790u, 0x820B0718u, 0x820B0838u, 0x820B35C8u};
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteCar(image, set);
        // The fill left float patterns in the pointer fields, so the ones the step follows are
        // given addresses inside the image.
        image.Write<uint32_t>(kVehicle + v::kBody, kVehicle + 0x5000);
        image.Write<uint32_t>(kVehicle + v::kCollisionObject, kVehicle + 0x4000);
        // Wheels 0 and 1 point to the front axle block, 2 and 3 to the rear one.
        for (uint32_t w = 0; w < 4; ++w)
            image.Write<uint32_t>(kVehicle + v::kWheelAxle + 4 * w, kVehicle + v::Axle(w / 2));
        image.Write<uint32_t>(kVehicle + v::kSubstepCount, kPasses);
        // Wheels 0 and 3 lock, one on each axle, and their slips stay as written because the
        // sub-steps that would change them are faked.
        Apply(image, {{0, b::kLongitudinalSlip, -0.95f}, {3, b::kLongitudinalSlip, -0.95f},
                      {-1, v::kHandbrake, 0.3f}, {4, b::kBrakeTemperature, 560.0f}});
        FakeCallees fakes(image);
        // The four listed entries are the ones left real; the remaining sub-steps are answered by
        // fakes.
        BindStepSubSteps(fakes, {}, {step_calls[0], step_calls[1], step_calls[2], step_calls[3]});
        // The four reach their entries through the function table.
        image.PlaceInLookupTable(step_calls[0], &sub_820B1790);
        image.PlaceInLookupTable(step_calls[1], &sub_820B0718);
        image.PlaceInLookupTable(step_calls[2], &sub_820B0838);
        image.PlaceInLookupTable(step_calls[3], &sub_820B35C8);
        PPCContext ctx = Call();
        ctx.f1 = 1.0 / 30.0;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        step_pass_fixture::FillStack(image, r1);
        // Masks the saved words of the step's own frame and of two callees' frames. Both callee
        // frames start where the step's ends, since the callees run one after the other at the
        // same depth.
        const ScratchMask mask = FrameWords(r1, {{0, vs::kStepFrame, 24},
                                                 {vs::kStepFrame, vs::kBeginStepFrame, 8},
                                                 {vs::kStepFrame, b::kAntiLockFrame, b::kAntiLockSavedBytes}});
        const DifferentialOutcome outcome =
            RunBothForms(image, ctx, &sub_820B6498, FLAGS_native_car_physics_storage_(), mask);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        // The release count depends on the constants making sense as numbers, so it is checked
        // under the plausible set alone.
        if (set != ConstantSet::kPlausible) continue;
        PPCContext run = ctx;
        // The comparison above ran on copies, so the image still has its starting values. Wheel 3
        // began with 9 releases and ends with 3, and wheels 1 and 2 end at 0: the step clears the
        // counters and then counts one release per pass.
        sub_820B6498(run, image.base());
        for (uint32_t w = 0; w < 4; ++w)
            EXPECT_EQ(U(image, WheelAt(w) + b::kAntilockReleases), w == 0 || w == 3 ? kPasses : 0u) << w;
    }
}


// ---- over a seeded trajectory ----

// 300 steps of changing controls, slips and speeds, each step the traction
// control, three sub-steps of the anti-lock and the brake forces (the
// drivetrain's used force written after them) and the brake heat: all
// natives, all translations, and the switch drawn for every call agree on
// the whole record after every step, and the counter, temperatures and fade
// stay within their bounds.
TEST(BrakesTrajectory, AllNativeAllTranslatedAndASeededSwitchSequenceAgree) {
    // Image 0 runs all native, image 1 all translated, and image 2 with the switch drawn for each
    // call.
    GuestImage images[3];
    for (const GuestImage& image : images) WriteCar(image);
    // Fixed seeds make a failing tick repeatable, and separate generators keep the switch draws
    // from shifting the inputs.
    std::mt19937 inputs(51), flips(1790);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // The second generator is advanced for run 2 alone, as the conditions before it cut the
    // evaluation short.
    auto switch_for = [&](int run) { return run == 0 || (run == 2 && (flips() & 1) != 0); };
    auto call = [&](int run, const GuestImage& image, PPCFunc* entry) {
        // The switch goes back to its former value after every call, so one run's choice does not
        // reach the next.
        ScopedSwitch with(FLAGS_native_car_physics_storage_(), switch_for(run));
        PPCContext ctx = Call();
        entry(ctx, image.base());
    };
    for (int tick = 0; tick < 300; ++tick) {
        // Braking in bursts, the handbrake now and then, slowing through the
        // anti-lock's least speed.
        const bool braking = (tick / 40) % 2 == 1;
        // Drawn once per tick and then applied to all three images, which have to see identical
        // inputs. Entries in braces are evaluated from left to right, so the order of the draws is
        // fixed.
        std::vector<Field> fields = {
            {-1, v::kThrottle, braking ? 0.0f : unit(inputs)},
            {-1, v::kBrake, braking ? 0.4f + 0.6f * unit(inputs) : 0.0f},
            {-1, v::kHandbrake, tick % 57 < 6 ? unit(inputs) : 0.0f},
            {-1, v::kSpeed, 60.0f - 0.2f * static_cast<float>(tick % 150)},
        };
        for (int w = 0; w < 4; ++w) {
            fields.push_back({w, b::kLongitudinalSlip, -1.0f + 1.5f * unit(inputs)});
            fields.push_back({w, b::kLateralSlip, 0.6f * unit(inputs)});
            fields.push_back({w, b::kWheelSpeed, -5.0f + 85.0f * unit(inputs)});
            fields.push_back({w, b::kOnGround, unit(inputs) < 0.9f ? 1.0f : 0.0f, Field::kByte});
        }
        // Prepared here but written later: the brake forces routine clears the used force, so
        // values applied along with the other fields would be gone before the brake heat reads
        // them.
        std::vector<Field> used;
        for (int w = 0; w < 4; ++w) used.push_back({w, b::kBrakeForceUsed, braking ? 3000.0f * unit(inputs) : 0.0f});
        for (int run = 0; run < 3; ++run) {
            const GuestImage& image = images[run];
            Apply(image, fields);
            call(run, image, &sub_820B1790);
            // The anti-lock comes first in each pass, because it sets the wheel brakes from which
            // the brake forces are computed.
            for (int pass = 0; pass < 3; ++pass) {
                call(run, image, &sub_820B0718);
                call(run, image, &sub_820B0838);
            }
            Apply(image, used);
            call(run, image, &sub_820B35C8);
        }
        // Compares the entire record after every tick and stops at the first difference, before it
        // can spread and hide the call that caused it.
        for (int run = 1; run < 3; ++run)
            ASSERT_EQ(FirstDifference(images[run], images[0], kVehicle, v::kRecordSize), "")
                << "tick " << tick << (run == 1 ? ", all translated" : ", seeded switch");
        // One image is enough for the bounds, as the comparison has just shown the other two to be
        // equal to it.
        const GuestImage& image = images[0];
        const int32_t count = image.Read<int32_t>(kVehicle + v::kTractionCount);
        ASSERT_GE(count, 0) << tick;
        ASSERT_LE(count, 30) << tick;
        for (uint32_t w = 0; w < 4; ++w) {
            ASSERT_GE(F(image, WheelAt(w) + b::kBrakeTemperature), kAmbient) << tick;
            ASSERT_LE(F(image, WheelAt(w) + b::kBrakeTemperature), kHottest) << tick;
        }
        ASSERT_GE(F(image, kVehicle + v::kBrakeFade), 0.0f) << tick;
        ASSERT_LE(F(image, kVehicle + v::kBrakeFade), kFadeMax) << tick;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

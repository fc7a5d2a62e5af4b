// The engine's torque curve and the per-tick engine step: both forms alike
// on copies of one image (the curve's two stack words included), the curve's
// index cases, the limiter's timeline, the upshift cut, the power boost and
// the reverse drive.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "car_physics/engine_torque.h"
#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "step_pass_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace e = car_physics::engine_torque;

using step_pass_fixture::kCarData;
using step_pass_fixture::kVehicle;
using step_pass_fixture::WheelAt;
constexpr float kPositionScale = 34.0f;  // K(0x820029CC): p = 34 x
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

float Curve(uint32_t k) { return 100.0f + 7.0f * static_cast<float>(k) - 0.125f * static_cast<float>(k * k); }

// A car whose curve point k is Curve(k), with a torque scale and a turbo
// factor that show in every result; the word before the curve is its own.
void WriteEngineCar(const GuestImage& image, ConstantSet set = ConstantSet::kPlausible) {
    WriteTitleConstants(image, set);
    WriteK(image, e::kCurvePositionScale, kPositionScale);
    WriteK(image, e::kLimiterCutTime, 0.25f);
    WriteK(image, e::kBoostIdleRatio, 1.5f);
    WriteK(image, e::kBoostThrottleFloor, 0.125f);
    WriteK(image, e::kReverseDriveFactor, -0.75f);
    for (uint32_t k = 0; k < 6272; k += 4) image.Write<uint32_t>(kVehicle + k, 0);
    image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
    image.Write<float>(kCarData + e::kTopEngineSpeed, 0.9f);
    image.Write<float>(kCarData + e::kCurveWordBefore, 55.5f);
    for (uint32_t k = 0; k < e::kTorqueCurvePoints; ++k) image.Write<float>(kCarData + e::kTorqueCurve + 4 * k, Curve(k));
    image.Write<float>(kCarData + e::kTorqueScale, 1.5f);
    image.Write<float>(kCarData + e::kTorqueFactor, 0.875f);
    image.Write<float>(kCarData + e::kEngineBraking, 0.3f);
    image.Write<float>(kCarData + e::kIdleEngineSpeed, 0.2f);
    image.Write<float>(kVehicle + v::kTurboTorqueFactor, 1.25f);
}

double CallEngineTorque(const GuestImage& image, double speed, PPCContext* out = nullptr) {
    PPCContext ctx = MakeContext();
    ctx.r3 = kVehicle;
    ctx.f1 = speed;
    sub_820B00C8(ctx, image.base());
    if (out) *out = ctx;
    return ctx.f1;
}

// The index cases of the curve lookup, by the speed argument and what the
// car data makes of it.
struct CurveCase {
    const char* name;
    double speed;
    float idle = 0.2f;
    float position_scale = kPositionScale;
};

void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

const CurveCase kCurveCases[] = {
    {"AtOne", 1.0},
    {"AboveOne", 3.5},
    {"NaN", std::nan("")},
    {"JustBelowOneUnrounded", 1.0 - std::ldexp(1.0, -40)},  // p rounds to 34: index 34, past the curve
    {"Fractional", 0.3},
    {"IntegerPosition", 0.5},  // p = 17
    {"LastSegment", 33.5 / 34.0},  // p in [33, 34): T[32] flat
    {"AtThirtyTwo", 32.0 / 34.0},
    {"BelowIdle", 0.01},
    {"BelowOneFromALowIdle", 0.001, 0.01f},  // p = 0.34: the word before the curve
    {"NegativeIdle", -2.0, -0.5f},
    {"HugeScale", 0.75, 0.2f, 3.0e19f},  // p above 2^63: index 0xFFFFFFFF
    {"NaNScale", 0.5, 0.2f, kNaN},
};

class CurveForms : public testing::TestWithParam<CurveCase> {};

TEST_P(CurveForms, NativeWritesTheSameWordsAsTheTranslation) {
    const CurveCase& c = GetParam();
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteEngineCar(image, set);
        image.Write<float>(kCarData + e::kIdleEngineSpeed, c.idle);
        WriteK(image, e::kCurvePositionScale, c.position_scale);
        PPCContext ctx = MakeContext();
        step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
        ctx.r3 = kVehicle;
        ctx.f1 = c.speed;
        ctx.fp_control |= 0x8040u;  // entered from vector code: both forms clear the flush bits
        EXPECT_SAME_FORMS(image, ctx, &sub_820B00C8, FLAGS_native_car_physics_storage_());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CurveForms, testing::ValuesIn(kCurveCases),
                         [](const testing::TestParamInfo<CurveCase>& info) { return info.param.name; });

// What the lookup gives, in each form.
class CurveLookup : public step_pass_fixture::EachForm {
protected:
    void SetUp() override {
        WriteEngineCar(image);
        r1 = static_cast<uint32_t>(MakeContext().r1);
        step_pass_fixture::FillStack(image, r1);
    }
    uint32_t Word(uint32_t below) const { return image.Read<uint32_t>(r1 - below); }
    float Scaled(float t) const { return (1.5f * 1.25f) * t; }

    GuestImage image;
    uint32_t r1 = 0;
};

TEST_P(CurveLookup, AtOneOrAboveIsTheZeroWordWithTheStackUntouched) {
    WriteK(image, kZeroWord, -0.03125f);  // the title's zero, not a literal one
    EXPECT_EQ(CallEngineTorque(image, 1.0), -0.03125);
    EXPECT_EQ(CallEngineTorque(image, std::nan("")), -0.03125);
    EXPECT_EQ(Word(16), 0xA5A50010u);
    EXPECT_EQ(Word(12), 0xA5A5000Cu);
}

TEST_P(CurveLookup, AnIntegerPositionIsThePointBelowAlone) {
    // p = 17: the fraction is zero and T[16] alone gives the torque.
    EXPECT_EQ(static_cast<float>(CallEngineTorque(image, 0.5)), Scaled(Curve(16)));
    EXPECT_EQ(Word(16), 0u);
    EXPECT_EQ(Word(12), 16u);
}

TEST_P(CurveLookup, BetweenPointsItIsTheStraightLine) {
    // p = r(34 x 17.5 / 34) = 17.5: halfway between T[16] and T[17].
    const double x = 17.5 / 34.0;
    EXPECT_EQ(static_cast<float>(CallEngineTorque(image, x)), Scaled(0.5f * Curve(16) + 0.5f * Curve(17)));
}

TEST_P(CurveLookup, IndexThirtyThreeIsTheLastPointFlatAndLeavesTheLowWord) {
    EXPECT_EQ(static_cast<float>(CallEngineTorque(image, 33.5 / 34.0)), Scaled(Curve(32)));
    EXPECT_EQ(Word(16), 33u);
    EXPECT_EQ(Word(12), 0xA5A5000Cu);
}

TEST_P(CurveLookup, BelowIdleTheIdleSpeedIsLookedUp) {
    // Idle 0.2: p = 6.8, between T[5] and T[6].
    EXPECT_EQ(CallEngineTorque(image, 0.01), CallEngineTorque(image, 0.2));
    EXPECT_EQ(Word(12), 5u);
}

// An idle speed so low that p falls below one: the index is 0, the index
// less one wraps to 4294967295, the word before the curve stands as T[-1]
// and the fraction is -2^32. Kept as the title computes it.
TEST_P(CurveLookup, BelowPositionOneReadsTheWordBeforeTheCurve) {
    image.Write<float>(kCarData + e::kIdleEngineSpeed, 0.01f);  // p = 0.34
    image.Write<float>(kCarData + e::kCurveWordBefore, 2.0f);
    image.Write<float>(kCarData + e::kTorqueCurve, 1.0f);
    // fr = 0 - 2^32; t = fma(2, r(1 + 2^32), r(1 x -2^32)) = 2^33 - 2^32.
    const double torque = CallEngineTorque(image, 0.001);
    EXPECT_EQ(torque, static_cast<double>(Scaled(4294967296.0f)));
    EXPECT_EQ(Word(16), 0u);
    EXPECT_EQ(Word(12), 0xFFFFFFFFu);
    // The word before the curve decides it: another word, another torque.
    image.Write<float>(kCarData + e::kCurveWordBefore, 3.0f);
    EXPECT_EQ(CallEngineTorque(image, 0.001), static_cast<double>(Scaled(8589934592.0f)));
}

INSTANTIATE_TEST_SUITE_P(Forms, CurveLookup, testing::Bool(),
                         step_pass_fixture::FormName);

// The engine step: hand-built states, both forms alike, the frame's back
// chain, LR and register saves masked.
struct StepState {
    const char* name;
    float throttle = 0.8f;
    float reverse_throttle = 0.6f;
    float handbrake = 0.0f;
    float engine_speed = 0.5f;
    float limiter_timer = 0.0f;
    int32_t gear = 3;
    int32_t previous_gear = 3;
    float clutch = 1.0f;
    float dt = 0.1f;
    uint8_t power_boost_on = 0;
    float power_boost_left = 0.0f;
};

void PrintTo(const StepState& s, std::ostream* os) { *os << s.name; }

void WriteStepState(const GuestImage& image, const StepState& s) {
    auto f = [&](uint32_t offset, float value) { image.Write<float>(kVehicle + offset, value); };
    f(v::kThrottle, s.throttle);
    f(v::kReverseThrottle, s.reverse_throttle);
    f(v::kHandbrake, s.handbrake);
    f(e::kEngineSpeed, s.engine_speed);
    f(e::kLimiterTimer, s.limiter_timer);
    image.Write<int32_t>(kVehicle + e::kGear, s.gear);
    image.Write<int32_t>(kVehicle + e::kPreviousGear, s.previous_gear);
    f(e::kClutch, s.clutch);
    f(v::kDt, s.dt);
    f(v::kEngineTorqueScale, 1.125f);
    f(v::kPowerBoostFactor, 1.75f);
    f(v::kPowerBoostLeft, s.power_boost_left);
    image.Write<uint8_t>(kVehicle + v::kPowerBoostOn, s.power_boost_on);
    f(v::kEngineOutputScale, 0.9375f);
    image.Write<uint8_t>(kVehicle + e::kLimiterActive, 0x5A);
    for (uint32_t offset : {e::kDriveTorque, e::kEngineTorque, v::kEffectiveThrottle})
        image.Write<uint32_t>(kVehicle + offset, 0xDEADBEEFu);
}

const StepState kStepStates[] = {
    {"Cruising"},
    {.name = "LimiterTrips", .engine_speed = 0.95f},
    {.name = "LimiterCutting", .limiter_timer = 0.2f},
    {.name = "LimiterRunsOut", .limiter_timer = 0.05f},
    {.name = "LimiterAtTheTop", .engine_speed = 0.9f},
    {.name = "UpshiftCut", .gear = 3, .previous_gear = 2, .clutch = 0.5f},
    {.name = "UpshiftFromNeutral", .gear = 1, .previous_gear = 0, .clutch = 0.5f},
    {.name = "ShiftIntoNeutral", .gear = 0, .previous_gear = 2, .clutch = 0.5f},
    {.name = "UpshiftWithHandbrake", .handbrake = 1.0f, .gear = 3, .previous_gear = 2, .clutch = 0.5f},
    {.name = "UpshiftNaNClutch", .gear = 4, .previous_gear = 3, .clutch = kNaN},
    {.name = "SameGearClutchSlipping", .gear = 3, .previous_gear = 3, .clutch = 0.5f},
    {.name = "Downshift", .gear = 2, .previous_gear = 3, .clutch = 0.5f},
    {.name = "ReverseEngaged", .gear = -1, .previous_gear = 0, .clutch = 0.75f},
    {.name = "ReverseClutchOpen", .gear = -1, .previous_gear = 0, .clutch = 0.0f},
    {.name = "BoostSpending", .power_boost_on = 1, .power_boost_left = 5.0f},
    {.name = "BoostSpent", .power_boost_on = 1, .power_boost_left = 0.5f},
    {.name = "BoostEmpty", .power_boost_on = 1, .power_boost_left = 0.0f},
    {.name = "BoostLowSpeed", .engine_speed = 0.25f, .power_boost_on = 1, .power_boost_left = 5.0f},
    {.name = "BoostLowThrottle", .throttle = 0.1f, .power_boost_on = 1, .power_boost_left = 5.0f},
    {.name = "IdleSpeed", .throttle = 0.0f, .engine_speed = 0.2f},
    {.name = "OverTheTop", .engine_speed = 1.5f},
    {.name = "NaNSpeed", .engine_speed = kNaN},
};

class EngineStepForms : public testing::TestWithParam<StepState> {};

TEST_P(EngineStepForms, NativeWritesTheSameWordsAsTheTranslation) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteEngineCar(image, set);
        WriteStepState(image, GetParam());
        PPCContext ctx = MakeContext();
        step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
        ctx.r3 = kVehicle;
        ctx.f1 = 123.0;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        EXPECT_SAME_FORMS(image, ctx, &sub_820B22D8, FLAGS_native_car_physics_storage_(),
                          FrameWords(r1, {{0, e::kUpdateFrame, 16}}));
    }
}

INSTANTIATE_TEST_SUITE_P(States, EngineStepForms, testing::ValuesIn(kStepStates),
                         [](const testing::TestParamInfo<StepState>& info) { return info.param.name; });

// What the step does, in each form.
class EngineStep : public step_pass_fixture::EachForm {
protected:
    void SetUp() override {
        WriteEngineCar(image);
    }
    void Step(const StepState& s) {
        WriteStepState(image, s);
        StepAgain();
    }
    void StepAgain() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kVehicle;
        sub_820B22D8(ctx, image.base());
        EXPECT_EQ(ctx.r1, MakeContext().r1);
        curve_in_f1 = ctx.f1;
    }
    float F(uint32_t offset) const { return image.Read<float>(kVehicle + offset); }
    uint8_t B(uint32_t offset) const { return image.Read<uint8_t>(kVehicle + offset); }

    GuestImage image;
    double curve_in_f1 = 0.0;
};

TEST_P(EngineStep, TheLimiterCutsTheTicksAfterATripUntilItsTimeRunsOut) {
    // At the top engine speed: the tripping tick's throttle passes, then
    // 0.25 s of cut at dt 0.1 is three ticks (0.15, 0.05, -0.05), the last
    // of which clears the flag; the next tick trips again.
    Step({.name = "", .engine_speed = 0.9f});
    struct Tick {
        float effective_throttle;
        float timer;
        uint8_t active;
    };
    std::vector<Tick> seen;
    seen.push_back({F(v::kEffectiveThrottle), F(e::kLimiterTimer), B(e::kLimiterActive)});
    for (int tick = 0; tick < 4; ++tick) {
        StepAgain();
        seen.push_back({F(v::kEffectiveThrottle), F(e::kLimiterTimer), B(e::kLimiterActive)});
    }
    const float t1 = 0.25f - 0.1f, t2 = t1 - 0.1f, t3 = t2 - 0.1f;
    const Tick expected[] = {{0.8f, 0.25f, 1}, {0.0f, t1, 1}, {0.0f, t2, 1}, {0.0f, t3, 0}, {0.8f, 0.25f, 1}};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t k = 0; k < seen.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(seen[k].effective_throttle, expected[k].effective_throttle);
        EXPECT_EQ(seen[k].timer, expected[k].timer);
        EXPECT_EQ(seen[k].active, expected[k].active);
    }
}

TEST_P(EngineStep, BelowTheTopTheLimiterRestsAndTheThrottlePasses) {
    Step({.name = "", .engine_speed = 0.5f});
    EXPECT_EQ(F(e::kLimiterTimer), 0.0f);
    EXPECT_EQ(B(e::kLimiterActive), 0);
    EXPECT_EQ(F(v::kEffectiveThrottle), 0.8f);
}

TEST_P(EngineStep, TheUpshiftCutAppliesOnlyToAnEngagingUpshift) {
    struct Shift {
        int32_t previous, gear;
        float clutch, handbrake;
        bool cut;
    };
    const Shift shifts[] = {
        {2, 3, 0.5f, 0.0f, true},   {2, 3, 1.0f, 0.0f, false},  // engaged
        {0, 1, 0.5f, 0.0f, false},                              // out of neutral
        {2, 0, 0.5f, 0.0f, false},                              // into neutral
        {2, 3, 0.5f, 1.0f, false},                              // handbrake
        {3, 2, 0.5f, 0.0f, false},                              // downshift
        {3, 3, 0.5f, 0.0f, false},                              // same gear, clutch slipping
        {-1, 1, 0.5f, 0.0f, true},                              // reverse to first
    };
    for (const Shift& s : shifts) {
        SCOPED_TRACE(std::to_string(s.previous) + " to " + std::to_string(s.gear));
        Step({.name = "", .handbrake = s.handbrake, .gear = s.gear, .previous_gear = s.previous, .clutch = s.clutch});
        EXPECT_EQ(F(v::kEffectiveThrottle), s.cut ? 0.0f : 0.8f);
    }
}

TEST_P(EngineStep, TheTorqueIsTheCurveTimesThrottleLessTheEngineBraking) {
    Step({.name = "", .throttle = 0.5f, .engine_speed = 0.5f});
    const float curve = static_cast<float>(CallEngineTorque(image, 0.5));
    EXPECT_EQ(curve_in_f1, static_cast<double>(curve));
    const float full = 0.875f * curve;
    const float drive = (1.125f * full) * 0.5f;
    const float braking = (((0.5f - 0.2f) * (1.0f - 0.5f)) * 0.3f) * full / (0.9f - 0.2f);
    const float out = 0.9375f * drive - braking;
    EXPECT_EQ(F(e::kEngineTorque), out);
    EXPECT_EQ(F(e::kDriveTorque), out);
}

TEST_P(EngineStep, InReverseTheDriveTorqueTurnsOnlyWithTheClutchEngaged) {
    Step({.name = "", .gear = -1, .previous_gear = 0, .clutch = 0.0f});
    EXPECT_EQ(F(e::kDriveTorque), F(e::kEngineTorque));
    EXPECT_EQ(F(v::kEffectiveThrottle), 0.6f);  // the reverse throttle
    Step({.name = "", .gear = -1, .previous_gear = 0, .clutch = 0.5f});
    EXPECT_EQ(F(e::kDriveTorque), F(e::kEngineTorque) * -0.75f);
}

TEST_P(EngineStep, ThePowerBoostSpendsItselfAndDisarms) {
    Step({.name = "", .power_boost_on = 1, .power_boost_left = 1.0f});
    EXPECT_EQ(F(v::kPowerBoostLeft), 1.0f - 0.8f);
    EXPECT_EQ(B(v::kPowerBoostOn), 1);
    const float boosted = F(e::kEngineTorque);
    StepAgain();  // 0.2 - 0.8 is spent: left at zero, disarmed
    EXPECT_EQ(F(v::kPowerBoostLeft), 0.0f);
    EXPECT_EQ(B(v::kPowerBoostOn), 0);
    EXPECT_EQ(F(e::kEngineTorque), boosted);  // still boosted in the spending tick
    StepAgain();
    EXPECT_LT(F(e::kEngineTorque), boosted);
    // At or below 1.5 x idle (0.3) the boost disarms without spending.
    Step({.name = "", .engine_speed = 0.3f, .power_boost_on = 1, .power_boost_left = 1.0f});
    EXPECT_EQ(B(v::kPowerBoostOn), 0);
    EXPECT_EQ(F(v::kPowerBoostLeft), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Forms, EngineStep, testing::Bool(),
                         step_pass_fixture::FormName);

// The once-log lines of these natives and of the wheel passes and the tyre
// wear beside them.
TEST(EngineAndWheelPassesOnceLog, EachNativeLogsItsLabelOnce) {
    const std::string text = LogOfAChild("QEL_ENGINE_WHEELS_ONCE_LOG", "engine-wheels-once", [] {
        FLAGS_native_car_physics_storage_().set(true);
        GuestImage image;
        WriteEngineCar(image);
        WriteStepState(image, {"Cruising"});
        image.Write<uint32_t>(kVehicle + v::kWearMode, 3);  // the wear asks the surface value
        for (uint32_t w = 0; w < 4; ++w) {
            image.Write<uint32_t>(kVehicle + v::kWheelAxle + 4 * w, kVehicle + v::Axle(w / 2));
            image.Write<uint32_t>(kVehicle + v::kWheelAxleData + 4 * w, kCarData + (w < 2 ? 336 : 608));
        }
        for (int call = 0; call < 2; ++call) {
            for (PPCFunc* function : {&sub_820B00C8, &sub_820B22D8, &sub_820AFBD8, &sub_820AFD30, &sub_820AFDA8,
                                      &sub_820B2748, &sub_820B39C8}) {
                PPCContext ctx = MakeContext();
                ctx.r3 = kVehicle;
                ctx.f1 = 0.5;
                function(ctx, image.base());
            }
        }
    });
    const auto counts = NativeLabelCounts(text);
    for (const char* label : {"sub_820B00C8 Vehicle::EngineTorque", "sub_820B22D8 Vehicle::UpdateEngineTorque",
                              "sub_820AFBD8 Vehicle::SuspensionTorques", "sub_820AFD30 Vehicle::WheelLoads",
                              "sub_820AFDA8 Vehicle::TurnWheels", "sub_820B2748 Vehicle::RollingResistance",
                              "sub_820B39C8 Vehicle::UpdateTireWear", "sub_820B0610 Vehicle::SurfaceValue16"}) {
        const auto it = counts.find(label);
        ASSERT_NE(it, counts.end()) << label;
        EXPECT_EQ(it->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

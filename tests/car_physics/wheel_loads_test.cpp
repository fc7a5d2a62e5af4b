// The suspension torques, the wheel loads and the wheel turning: both forms
// alike on copies of one image (the frame's scratch vectors and the turn
// count's stack words included), and what each does to the wheels, the
// force accumulators and the body.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "car_physics/wheel_loads.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"
#include "step_pass_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace wl = car_physics::wheel_loads;

using step_pass_fixture::kCarData;
using step_pass_fixture::kVehicle;
using step_pass_fixture::WheelAt;
constexpr uint32_t kBody = kScratch + 0x20000;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A vehicle on its body, every wheel on the ground, with forces, axes and
// contact frames that differ from wheel to wheel.
void WriteCar(const GuestImage& image, ConstantSet set = ConstantSet::kPlausible) {
    WriteTitleConstants(image, set);
    // Every word gets a pattern of its own, its offset added to 0x3C000000, which as a float is a
    // small finite number near 0.0078. A field no later line sets therefore still holds a
    // recognisable value, and a stray write to it shows. The fill has to come before the named
    // fields, or it would overwrite them.
    for (uint32_t k = 0; k < 6272; k += 4) image.Write<uint32_t>(kVehicle + k, 0x3C000000u + k);
    WriteBody(image, kBody);
    image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
    image.Write<uint32_t>(kVehicle + v::kBody, kBody);
    image.Write<uint32_t>(kVehicle + v::kWheelsOnGround, 4);
    // Both ground axes are unit vectors in x, y, z (0.98^2 + 0.19899749^2 = 1, 0.96^2 + 0.28^2 =
    // 1), so a product with them scales by the force alone.
    WriteVec4(image, kVehicle + v::kGroundNormal, {0.0f, 0.98f, 0.19899749f, 0.5f});
    WriteVec4(image, kVehicle + v::kGroundForwardAxis, {0.96f, 0.0f, 0.28f, 0.0f});
    // The three factors differ, so a test can tell from the result which one a wheel was given.
    image.Write<float>(kCarData + wl::kFrontAntiDive, 0.35f);
    image.Write<float>(kCarData + wl::kRearAntiSquatLow, 0.15f);
    image.Write<float>(kCarData + wl::kRearAntiSquatHigh, 0.45f);
    for (uint32_t w = 0; w < 4; ++w) {
        const uint32_t wheel = WheelAt(w);
        const float k = static_cast<float>(w);
        image.Write<uint8_t>(wheel + wl::kOnGround, 1);
        image.Write<float>(wheel + wl::kSuspensionForce, 3100.0f + 150.0f * k);
        // Even wheels push and odd ones brake: 800, -890, 980, -1070. The rear pair thus has one
        // force of each sign, and wheels 2 and 3 take the high and the low rear factor in one run.
        image.Write<float>(wheel + v::wheel::kLongitudinalForceSum, (w % 2 ? -1.0f : 1.0f) * (800.0f + 90.0f * k));
        WriteVec4(image, wheel + wl::kLongitudinalAxis, {0.8f, 0.0f, 0.6f - 0.1f * k, 0.25f});
        WriteVec4(image, wheel + v::wheel::kContactNormal, {0.1f * k, 0.9f, -0.2f, 0.75f});
        WriteVec4(image, wheel + wl::kContactPoint, {12.0f + (w < 2 ? 1.3f : -1.3f), 0.1f, -30.0f + (w % 2 ? 0.8f : -0.8f), 1.0f});
        WriteVec4(image, kVehicle + v::kWheelForce + 16 * w, {10.0f * k, 500.0f, -3.0f, 9.0f});
    }
}

// `along` counts only when `set_along` is true; otherwise the forces WriteCar wrote stay in place.
struct WheelsCase {
    const char* name;
    std::array<uint8_t, 4> on_ground = {1, 1, 1, 1};
    std::array<float, 4> along = {};  // longitudinal force sums, when `set_along`
    bool set_along = false;
    bool rear_at_zero_word = false;   // the rear wheels' force exactly the zero word
};

// GoogleTest finds this by argument lookup and prints a failing case by its name instead of its
// raw bytes.
void PrintTo(const WheelsCase& c, std::ostream* os) { *os << c.name; }

// Goes on top of WriteCar and must run after it. It changes only the wheels' own flags; the
// vehicle's count of grounded wheels stays 4, so a case may hold flags that disagree with the
// count.
void ApplyCase(const GuestImage& image, const WheelsCase& c) {
    for (uint32_t w = 0; w < 4; ++w) {
        image.Write<uint8_t>(WheelAt(w) + wl::kOnGround, c.on_ground[w]);
        if (c.set_along) image.Write<float>(WheelAt(w) + v::wheel::kLongitudinalForceSum, c.along[w]);
        // Copied as a word from the image, since the constant sets do not all hold 0.0 there (the
        // scrambled one has -0.03125). This puts the rear force exactly on the boundary between
        // the two rear factors. It runs after the `along` write, so it wins for wheels 2 and 3.
        if (c.rear_at_zero_word && w >= 2)
            image.Write<uint32_t>(WheelAt(w) + v::wheel::kLongitudinalForceSum, image.Read<uint32_t>(kZeroWord));
    }
}

const WheelsCase kTorqueCases[] = {
    {"AllGrounded"},
    {"NoneGrounded", {0, 0, 0, 0}},
    {"OnlyWheelOne", {0, 1, 0, 0}},
    {"RearOnly", {0, 0, 1, 1}},
    {"RearAtTheZeroWord", {1, 1, 1, 1}, {}, false, true},
    {"NaNAndInfiniteForces", {1, 1, 1, 1}, {kNaN, -kInf, kNaN, kInf}, true},
    {"ZeroForces", {1, 1, 1, 1}, {0.0f, -0.0f, 0.0f, -0.0f}, true},
};

class SuspensionTorqueForms : public testing::TestWithParam<WheelsCase> {};

TEST_P(SuspensionTorqueForms, NativeWritesTheSameWordsAsTheTranslation) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteCar(image, set);
        ApplyCase(image, GetParam());
        PPCContext ctx = MakeContext();
        step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
        ctx.r3 = 0xFFFFFFFF00000000ull | kVehicle;  // the upper half stays when no wheel is grounded
        // A marker that shows whether f1 was written: with no wheel grounded it must come back as
        // it went in.
        ctx.f1 = -77.0;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        const auto outcome = RunBothForms(image, ctx, &sub_820AFBD8, FLAGS_native_car_physics_storage_(),
                                          FrameWords(r1, {{0, wl::kSuspensionTorquesFrame, 40}}));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        // Compared over all 64 bits, so a form that cleared or sign-extended the upper half would
        // fail here.
        EXPECT_EQ(outcome.native.r3, outcome.translated.r3);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SuspensionTorqueForms, testing::ValuesIn(kTorqueCases),
                         [](const testing::TestParamInfo<WheelsCase>& info) { return info.param.name; });

// The fixture for tests that state expected values. They are instantiated over testing::Bool(), so
// each runs once per form against the same expectations, where the Forms tests only compare one
// form with the other.
class FormsTest : public step_pass_fixture::EachForm {
protected:
    // Calls the function on the fixture's image and hands back the registers, so a test can look
    // at r3 and f1. MakeContext gives the same r1 on each call, which is what lets the check below
    // prove that the stack pointer was restored.
    PPCContext Run(PPCFunc* function, uint64_t r3 = kVehicle) {
        PPCContext ctx = MakeContext();
        ctx.r3 = r3;
        ctx.f1 = -77.0;
        function(ctx, image.base());
        EXPECT_EQ(ctx.r1, MakeContext().r1);
        return ctx;
    }
    float F(uint32_t address) const { return image.Read<float>(address); }

    GuestImage image;
};

using SuspensionTorques = FormsTest;

// Front and rear reactions are built differently. The front one is negated and scaled by the dot
// product: 0.936 * 800 * 0.35 gives -262.08 for wheel 0. The rear ones take the force as it is,
// without the dot product: 0.45 * 980 = 441 for wheel 2 and 0.15 * -1070 = -160.5 for wheel 3.
TEST_P(SuspensionTorques, TheReactionGoesIntoTheForceAndTheAccumulatorAlongTheGroundNormal) {
    WriteCar(image);
    const float dot = 0.96f * 0.8f + 0.28f * 0.6f;  // ground forward axis . wheel 0's rolling axis
    const float along0 = F(WheelAt(0) + v::wheel::kLongitudinalForceSum);
    const float along2 = F(WheelAt(2) + v::wheel::kLongitudinalForceSum);  // positive: the high factor
    const float along3 = F(WheelAt(3) + v::wheel::kLongitudinalForceSum);  // negative: the low factor
    // Taken before the run, because the function adds the reaction to these words in place.
    const float before[4] = {F(WheelAt(0) + 8), F(WheelAt(1) + 8), F(WheelAt(2) + 8), F(WheelAt(3) + 8)};
    const PPCContext ctx = Run(&sub_820AFBD8);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kBody + 128);
    // f1 is left with the last wheel's new force; widening a float to double is exact, so equality
    // holds.
    EXPECT_EQ(ctx.f1, static_cast<double>(F(WheelAt(3) + 8)));
    const float t0 = -(0.35f * (dot * along0));
    // The dot product is worked out again here and may round differently, hence the tolerance. The
    // rear values are one product and one sum, and are compared exactly.
    EXPECT_NEAR(F(WheelAt(0) + 8), before[0] + t0, 0.01f);
    EXPECT_EQ(F(WheelAt(2) + 8), before[2] + 0.45f * along2);
    EXPECT_EQ(F(WheelAt(3) + 8), before[3] + 0.15f * along3);
    // The accumulator of wheel 2 gained the ground normal times its reaction.
    const Vec4 force2 = ReadVec4(image, kVehicle + v::kWheelForce + 32);
    // With a reaction of 441 the accumulator goes from (10 * 2, 500, -3) to about (20, 932.18,
    // 84.76). Its w is replaced and not summed: it was 9 and ends as 1.
    EXPECT_EQ(force2[0], 20.0f + 0.0f * (0.45f * along2));
    EXPECT_EQ(force2[1], 500.0f + 0.98f * (0.45f * along2));
    EXPECT_EQ(force2[2], -3.0f + 0.19899749f * (0.45f * along2));
    EXPECT_EQ(force2[3], 1.0f);  // the one word
}

TEST_P(SuspensionTorques, TheBodyTurnsByTheForceLessItsPartAlongTheContactNormal) {
    WriteCar(image);
    // With wheel 2 alone on the ground, the whole change in the body's torque is its own.
    ApplyCase(image, {"", {0, 0, 1, 0}});
    // Wheel 2: contact normal (0.2, 0.9, -0.2); its upward force f less the
    // normal part (n . f up) n.
    const Vec4 torque_before = ReadVec4(image, kBody + 128);
    Run(&sub_820AFBD8);
    // Read after the run: the push on the body uses the force with the reaction already in it.
    const float f = F(WheelAt(2) + 8);
    const float n[3] = {0.2f, 0.9f, -0.2f};
    // This normal is not of unit length (its square is 0.89), so the push keeps a part along it
    // and the formula has to be followed as written. For f = 1000, d is 900 and the push is (-180,
    // 190, 180).
    const float d = n[1] * f;
    const float push[3] = {0.0f - n[0] * d, f - n[1] * d, 0.0f - n[2] * d};
    const Vec4 point = ReadVec4(image, WheelAt(2) + wl::kContactPoint);
    const Vec4 com = ReadVec4(image, kBody + 16);
    const float r[3] = {point[0] - com[0], point[1] - com[1], point[2] - com[2]};
    // The cross product of the arm, from the centre of mass to the contact point, with the push.
    const float moment[3] = {r[1] * push[2] - r[2] * push[1], r[2] * push[0] - r[0] * push[2],
                             r[0] * push[1] - r[1] * push[0]};
    const Vec4 torque = ReadVec4(image, kBody + 128);
    // The accumulator already held a value, so only the gain is compared; the subtraction loses
    // low bits, hence the wide tolerance.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(torque[k] - torque_before[k], moment[k], 0.05f) << k;
}

// The vehicle's count still says 4 here, so it is the wheels' own flags that make the function
// leave everything alone.
TEST_P(SuspensionTorques, WithNoWheelOnTheGroundNothingIsTouched) {
    WriteCar(image);
    ApplyCase(image, {"", {0, 0, 0, 0}});
    GuestImage before = image.Clone();
    const uint64_t r3 = 0xFFFFFFFF00000000ull | kVehicle;
    const PPCContext ctx = Run(&sub_820AFBD8, r3);
    EXPECT_EQ(ctx.r3, r3);
    EXPECT_EQ(ctx.f1, -77.0);
    // ASSERT stops at the first word that differs, where EXPECT could print a line for each of the
    // record's 1568 words.
    for (uint32_t k = 0; k < 6272; k += 4) ASSERT_EQ(image.Read<uint32_t>(kVehicle + k), before.Read<uint32_t>(kVehicle + k)) << k;
    for (uint32_t k = 0; k < 528; k += 4) ASSERT_EQ(image.Read<uint32_t>(kBody + k), before.Read<uint32_t>(kBody + k)) << k;
}

INSTANTIATE_TEST_SUITE_P(Forms, SuspensionTorques, testing::Bool(),
                         step_pass_fixture::FormName);

// The wheel loads: what each wheel publishes, in each form.
using WheelLoads = FormsTest;

// A zero word that is not 0.0 tells a load clamped to the title's constant from one clamped to a
// literal zero. The NaN must come through: it is not less than the constant, so a maximum that
// prefers the constant on an unordered compare would fail.
TEST_P(WheelLoads, AGroundedWheelPublishesItsForceNeverBelowTheZeroWord) {
    WriteCar(image, ConstantSet::kScrambled);  // the zero word is -0.03125
    const float forces[4] = {-5.0f, -0.03125f, kNaN, 2500.0f};
    for (uint32_t w = 0; w < 4; ++w) image.Write<float>(WheelAt(w) + wl::kSuspensionForce, forces[w]);
    image.Write<uint8_t>(WheelAt(3) + wl::kOnGround, 0);  // off the ground while the others stand
    Run(&sub_820AFD30);
    EXPECT_EQ(F(WheelAt(0) + v::wheel::kLoad), -0.03125f);
    EXPECT_EQ(F(WheelAt(1) + v::wheel::kLoad), -0.03125f);  // equal passes through
    EXPECT_TRUE(std::isnan(F(WheelAt(2) + v::wheel::kLoad)));
    EXPECT_EQ(F(WheelAt(3) + v::wheel::kLoad), -0.03125f);
}

// The reverse of the flag cases: all four flags are still 1 and only the count is 0, so the count
// decides first.
TEST_P(WheelLoads, WithNoWheelOnTheGroundEveryLoadIsTheZeroWordWhateverTheFlagsSay) {
    WriteCar(image);
    image.Write<uint32_t>(kVehicle + v::kWheelsOnGround, 0);
    WriteKWord(image, kZeroWord, 0x7F800001u);  // a signalling NaN: copied as it is
    Run(&sub_820AFD30);
    // Compared as words, because a NaN never equals itself as a float and a conversion on the way
    // could set its quiet bit.
    for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(image.Read<uint32_t>(WheelAt(w) + v::wheel::kLoad), 0x7F800001u) << w;
}

INSTANTIATE_TEST_SUITE_P(Forms, WheelLoads, testing::Bool(),
                         step_pass_fixture::FormName);

TEST(WheelLoadForms, NativeWritesTheSameWordsAsTheTranslation) {
    // Taken four at a time, one per wheel, so the length has to stay a multiple of four. 1.0e-40
    // is a denormal and shows whether either form flushes it to zero.
    const float forces[] = {-5.0f, 0.0f, -0.0f, kNaN, kInf, -kInf, 1.0e-40f, 4000.0f};
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        // A count of 0 takes the path that ignores the flags; 3 agrees with wheel 1 being off the
        // ground below.
        for (const uint32_t grounded : {0u, 3u}) {
            for (size_t first = 0; first < std::size(forces); first += 4) {
                GuestImage image;
                WriteCar(image, set);
                image.Write<uint32_t>(kVehicle + v::kWheelsOnGround, grounded);
                for (uint32_t w = 0; w < 4; ++w) {
                    image.Write<float>(WheelAt(w) + wl::kSuspensionForce, forces[first + w]);
                    image.Write<uint8_t>(WheelAt(w) + wl::kOnGround, w == 1 ? 0 : 1);
                }
                PPCContext ctx = MakeContext();
                ctx.r3 = kVehicle;
                EXPECT_SAME_FORMS(image, ctx, &sub_820AFD30, FLAGS_native_car_physics_storage_());
            }
        }
    }
}

// The wheel turning.
void WriteTurnConstants(const GuestImage& image) {
    // Written after WriteCar, so these values stand whichever constant set was loaded. A step
    // beyond 0.5 either way is reshaped, and an angle beyond pi either way is moved by one full
    // turn.
    WriteK(image, wl::kStepLimit, 0.5f);
    WriteK(image, wl::kStepAboveSlope, 0.25f);
    WriteK(image, wl::kStepFloor, -0.5f);
    WriteK(image, wl::kStepBelowSlope, 0.25f);
    WriteK(image, wl::kTurnsPerAngle, 0.15915494f);
    WriteK(image, wl::kFullTurn, 6.2831855f);
    WriteK(image, wl::kWrapAbove, 3.1415927f);
    WriteK(image, wl::kWrapBelow, -3.1415927f);
}

struct TurnCase {
    const char* name;
    std::array<float, 4> wheel_speed;
    std::array<float, 4> rotation;
    float dt = 0.01f;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

// Sets speed and angle for all four wheels, so one image can be used for several runs without
// anything left over from the last.
void WriteTurn(const GuestImage& image, const TurnCase& c) {
    image.Write<float>(kVehicle + v::kDt, c.dt);
    for (uint32_t w = 0; w < 4; ++w) {
        image.Write<float>(WheelAt(w) + wl::kWheelSpeed, c.wheel_speed[w]);
        image.Write<float>(WheelAt(w) + wl::kRotation, c.rotation[w]);
    }
}

// The step is minus speed times dt, so with dt = 0.01 a speed of -51 steps 0.51, just over the
// limit, and 49 steps -0.49, just inside the floor. An angle of 3.0e10 is about 4.8e9 turns, more
// than a signed 32-bit count can hold. The count's stack words are shared by the wheels, so the
// fourth angle decides what is left in them.
const TurnCase kTurnCases[] = {
    {"Rolling", {10.0f, -12.0f, 30.0f, 0.0f}, {1.0f, -1.0f, 0.2f, 3.0f}},
    {"LargeSteps", {-100.0f, 100.0f, -51.0f, 49.0f}, {0.0f, 0.0f, 0.5f, -0.5f}},
    {"Wraps", {-30.0f, 30.0f, -10.0f, 10.0f}, {3.0f, -3.0f, 3.1f, -3.1f}},
    {"ManyTurns", {0.0f, 0.0f, 0.0f, 0.0f}, {100.0f, -100.0f, 1.0e6f, -1.0e6f}},
    {"CountAtTheTop", {0.0f, 0.0f, 0.0f, 0.0f}, {-1.0e12f, 1.0e9f, -3.0e10f, 3.0e10f}},
    {"CountAtTheBottom", {0.0f, 0.0f, 0.0f, 0.0f}, {1.0e12f, -1.0e9f, 3.0e10f, -3.0e10f}},
    {"TwoToThe31Turns", {0.0f, 0.0f, 0.0f, 0.0f}, {-13493037705.0f, 1.0f, 13493037705.0f, -13493037705.0f}},
    {"NaNSpeed", {kNaN, 1.0f, 2.0f, kNaN}, {0.5f, 0.5f, 0.5f, 0.5f}},
    {"NaNAngle", {1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, kInf, -kInf, kNaN}},
    {"InfiniteSpeed", {kInf, -kInf, 1.0f, kInf}, {0.0f, 0.0f, 0.0f, 0.0f}},
};

class TurnWheelForms : public testing::TestWithParam<TurnCase> {};

TEST_P(TurnWheelForms, NativeWritesTheSameWordsAsTheTranslation) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteCar(image, set);
        // Must follow WriteCar, which loads the constant set and would otherwise have the last
        // word on these constants.
        WriteTurnConstants(image);
        WriteTurn(image, GetParam());
        PPCContext ctx = MakeContext();
        step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
        ctx.r3 = kVehicle;
        EXPECT_SAME_FORMS(image, ctx, &sub_820AFDA8, FLAGS_native_car_physics_storage_());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnWheelForms, testing::ValuesIn(kTurnCases),
                         [](const testing::TestParamInfo<TurnCase>& info) { return info.param.name; });

// Adds access to the turn count that the function leaves in its stack words below r1. They can
// still be read after the return because nothing else runs on the guest stack in between.
class TurnWheels : public FormsTest {
protected:
    void SetUp() override {
        // This override hides the base SetUp, so it has to call it before doing its own work.
        FormsTest::SetUp();
        WriteCar(image);
        WriteTurnConstants(image);
        r1 = static_cast<uint32_t>(MakeContext().r1);
    }
    float Rotation(uint32_t w) const { return F(WheelAt(w) + wl::kRotation); }
    uint32_t CountWord() const { return image.Read<uint32_t>(r1 - 32); }
    // An integer and not a floating-point value: the count sign-extended to 64 bits, so -3 reads
    // as 0xFFFFFFFFFFFFFFFD.
    uint64_t CountDouble() const { return image.Read<uint64_t>(r1 - 24); }

    uint32_t r1 = 0;
};

// The two reshaped sides are not mirror images: a step of 1 becomes 0.5 - 0.25 = 0.25, while a
// step of -1 becomes -0.25 - 0.5 = -0.75. The expected values repeat the float operations in
// order, so they can be compared exactly.
TEST_P(TurnWheels, TheAngleMovesAgainstTheSpinAndLargeStepsAreReshaped) {
    WriteTurn(image, {"", {10.0f, -100.0f, 100.0f, -30.0f}, {1.0f, 0.0f, 0.0f, 3.0f}});
    Run(&sub_820AFDA8);
    EXPECT_EQ(Rotation(0), 1.0f + -(10.0f * 0.01f));
    EXPECT_EQ(Rotation(1), 0.5f - 1.0f * 0.25f);   // step 1 above the limit 0.5
    EXPECT_EQ(Rotation(2), -1.0f * 0.25f - 0.5f);  // step -1 below the floor -0.5
    // 3 + 0.3 passes pi: one turn back.
    EXPECT_EQ(Rotation(3), (3.0f + -(-30.0f * 0.01f)) - 6.2831855f);
}

TEST_P(TurnWheels, WholeTurnsComeOffThroughTheStackWords) {
    // Only the last wheel has an angle, since its count is the one still in the stack words after
    // the run.
    WriteTurn(image, {"", {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, -20.0f}});
    Run(&sub_820AFDA8);
    // -20 rad is -3.18 turns: -3 whole turns off, -1.150444 left.
    EXPECT_EQ(CountWord(), static_cast<uint32_t>(-3));
    EXPECT_EQ(CountDouble(), static_cast<uint64_t>(-3ll));
    // The count is cut towards zero. Rounding down would take off -4 turns and leave about 5.13,
    // which the wrap would then have to bring back; with -3 the rest already lies within pi.
    EXPECT_NEAR(Rotation(3), -20.0f + 3.0f * 6.2831855f, 1e-5f);
}

// A C++ cast of an out-of-range or NaN value to int is undefined, so the limits have to be
// produced on purpose, as the PowerPC conversion does: too large gives the highest word, too small
// or NaN the lowest. The wide word carries the sign, so only the lowest has its upper half set.
TEST_P(TurnWheels, TheTurnCountSaturatesAtTheWordsLimits) {
    struct Edge {
        float angle;
        uint32_t word;
        uint64_t wide;
    };
    const Edge edges[] = {
        {3.0e10f, 0x7FFFFFFFu, 0x000000007FFFFFFFull},
        {-3.0e10f, 0x80000000u, 0xFFFFFFFF80000000ull},
        {kNaN, 0x80000000u, 0xFFFFFFFF80000000ull},
    };
    for (const Edge& edge : edges) {
        SCOPED_TRACE(edge.angle);
        WriteTurn(image, {"", {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, edge.angle}});
        Run(&sub_820AFDA8);
        EXPECT_EQ(CountWord(), edge.word);
        EXPECT_EQ(CountDouble(), edge.wide);
    }
    // Looks at the last run of the loop, so the NaN edge has to stay last in the table.
    EXPECT_TRUE(std::isnan(Rotation(3)));  // a NaN angle stays NaN, unwrapped
}

INSTANTIATE_TEST_SUITE_P(Forms, TurnWheels, testing::Bool(),
                         step_pass_fixture::FormName);

}  // namespace QEL_TEST_UNIT
}  // namespace

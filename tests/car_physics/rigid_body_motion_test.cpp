// The rigid body's time step and the application of accumulated contact
// forces: both forms word for word (the guest frames below r1 included), and
// what the step means on the plausible constants.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "car_physics/flags.h"
#include "car_physics/rigid_body_motion.h"
#include "guest/fused_steps.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "support/physics_fixture.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;

constexpr uint32_t kBody = kScratch + 0x1000;
constexpr double kStep = 1.0 / 60.0;

// The frames of one step below the entry r1: the step's own, then each
// callee's opened from the step's r1 (and theirs from it). Math routines keep
// only their back chain, LR and saves; the body's derivation steps the same.
ScratchMask StepFrames(uint32_t entry_r1, uint32_t own_size, uint32_t own_saves) {
    const uint32_t s = own_size;
    return FrameWords(entry_r1, {
                                    {0, own_size, own_saves},
                                    {s, 96, 0},          // Vec3::Length
                                    {s, 144, 40},        // UpdateAngularVelocity
                                    {s + 144, 96, 0},    // its Vec3::Length
                                    {s, 112, 16},        // Quaternion::FromAxisAngle
                                    {s + 112, 112, 24},  // its SinCos
                                    {s, 96, 40},         // SetOrientation
                                    {s + 96, 320, 40},   // its UpdateOrientation
                                    {s + 96, 176, 40},   // its UpdateOrigin
                                    {s, 320, 40},        // UpdateOrientation
                                    {s, 160, 40},        // UpdateVelocity
                                    {s + 160, 96, 0},    // its Vec3::Length
                                    {s, 176, 40},        // UpdateOrigin
                                });
}

PPCContext StepCall(double dt) {
    PPCContext ctx = MakeContext();
    ctx.r3 = kBody;
    ctx.f1 = dt;
    return ctx;
}

struct StepCase {
    std::string name;
    ConstantSet constants;
    BodyValues body;
    double dt = kStep;
    uint32_t scrambled_seed = 0;  // nonzero: every word of the body scrambled
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<StepCase> StepCases() {
    std::vector<StepCase> cases;
    cases.push_back({"Moving", ConstantSet::kPlausible, {}});
    cases.push_back({"ScrambledConstants", ConstantSet::kScrambled, {}});
    BodyValues damped;
    damped.linear_damping = 0.75f;
    damped.angular_damping = 2.5f;
    cases.push_back({"Damped", ConstantSet::kPlausible, damped});
    BodyValues reversing = damped;
    reversing.linear_damping = 150.0f;  // rate x dt above one
    reversing.angular_damping = 90.0f;
    cases.push_back({"DampingAboveOnePerStep", ConstantSet::kPlausible, reversing});
    BodyValues still;
    still.angular_momentum = {0, 0, 0, 0};
    cases.push_back({"NotTurning", ConstantSet::kPlausible, still});
    BodyValues fast;
    fast.momentum = {250000.0f, 0.0f, -40000.0f, 0.0f};
    fast.angular_momentum = {9000.0f, 48000.0f, -4500.0f, 0.0f};
    cases.push_back({"AboveBothSpeedLimits", ConstantSet::kPlausible, fast});
    cases.push_back({"StepOfOnePlusTwoToMinus25", ConstantSet::kPlausible, {}, 1.0 + std::ldexp(1.0, -25)});
    BodyValues nan_momentum;
    nan_momentum.momentum = {std::numeric_limits<float>::quiet_NaN(), 1.0f, 2.0f, 0.0f};
    nan_momentum.angular_momentum = {1.0f, -std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f};
    cases.push_back({"NaNMomenta", ConstantSet::kPlausible, nan_momentum});
    cases.push_back({"ScrambledBody", ConstantSet::kScrambled, {}, kStep, 0x5EED1234u});
    cases.push_back({"ScrambledBodyOther", ConstantSet::kPlausible, {}, 0.5, 0xC0FFEE01u});
    return cases;
}

void Prepare(const GuestImage& image, const StepCase& c) {
    WriteTitleConstants(image, c.constants);
    WriteBody(image, kBody, c.body);
    if (c.scrambled_seed != 0) WriteScrambledBody(image, kBody, c.scrambled_seed);
    // Forces gathered since the last step, and the quaternion routines' words.
    WriteVec4(image, kBody + body::kForce, {1200.0f, -300.0f, 75.5f, 0.0f});
    WriteVec4(image, kBody + body::kTorque, {-40.0f, 260.0f, 12.25f, 0.0f});
    WriteK(image, 0x82001BE4u, c.constants == ConstantSet::kPlausible ? 0.5f : 0.49f);
    WriteK(image, 0x820021E8u, c.constants == ConstantSet::kPlausible ? 2.0f : 2.0625f);
}

class StepForms : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepForms, IntegrateLeavesTheSameWords) {
    GuestImage image;
    Prepare(image, GetParam());
    const PPCContext ctx = StepCall(GetParam().dt);
    EXPECT_SAME_FORMS(image, ctx, &sub_820B7658, FLAGS_native_car_physics_storage_(),
                      StepFrames(static_cast<uint32_t>(ctx.r1), 208, 32));
}

TEST_P(StepForms, ApplyImpulsesLeavesTheSameWords) {
    GuestImage image;
    Prepare(image, GetParam());
    const PPCContext ctx = StepCall(GetParam().dt);
    EXPECT_SAME_FORMS(image, ctx, &sub_820B75B8, FLAGS_native_car_physics_storage_(),
                      StepFrames(static_cast<uint32_t>(ctx.r1), 144, 24));
}

INSTANTIATE_TEST_SUITE_P(Bodies, StepForms, ::testing::ValuesIn(StepCases()),
                         [](const auto& info) { return info.param.name; });

// Every byte of a fixed body (1 or 2) stays, the accumulators too; r3 is the
// body and the flush bits are as they came.
TEST(StepOfFixedBody, TouchesNoByteInEitherForm) {
    for (const uint8_t fixed : {1, 2}) {
        for (PPCFunc* step : {&sub_820B7658, &sub_820B75B8}) {
            GuestImage image;
            StepCase c{"", ConstantSet::kPlausible, {}};
            Prepare(image, c);
            image.Write<uint8_t>(kBody, fixed);
            std::vector<uint8_t> before(body::kSize);
            std::memcpy(before.data(), image.base() + kBody, body::kSize);
            // Entered from vector code: the flush bits stay set in both forms.
            PPCContext ctx = StepCall(kStep);
            ctx.fp_control |= 0x8040u;
            const auto outcome = RunBothForms(image, ctx, step, FLAGS_native_car_physics_storage_());
            EXPECT_EQ(outcome.native.fp_control & 0x8040u, 0x8040u);
            for (const auto& d : outcome.differences) ADD_FAILURE() << d;
            EXPECT_EQ(outcome.native.r3, kBody);
            EXPECT_EQ(outcome.translated.r3, kBody);
            GuestImage copy = image.Clone();
            PPCContext run = ctx;
            step(run, copy.base());
            EXPECT_EQ(std::memcmp(before.data(), copy.base() + kBody, body::kSize), 0) << int(fixed);
        }
    }
}

// A free body stepped a thousand times by each form ends in the same words.
TEST(StepOfFreeBody, ThousandStepsAgreeWordForWord) {
    GuestImage image;
    BodyValues free_body;
    free_body.gravity = {0, 0, 0, 0};
    free_body.angular_damping = 0.125f;
    Prepare(image, {"", ConstantSet::kPlausible, free_body});
    WriteVec4(image, kBody + body::kForce, {0, 0, 0, 0});
    WriteVec4(image, kBody + body::kTorque, {0, 0, 0, 0});
    GuestImage forms[2] = {image.Clone(), image.Clone()};
    const bool saved = FLAGS_native_car_physics_storage_().get();
    for (int form = 0; form < 2; ++form) {
        FLAGS_native_car_physics_storage_().set(form == 1);
        for (int step = 0; step < 1000; ++step) {
            PPCContext ctx = StepCall(kStep);
            sub_820B7658(ctx, forms[form].base());
        }
    }
    FLAGS_native_car_physics_storage_().set(saved);
    EXPECT_EQ(std::memcmp(forms[0].base() + kBody, forms[1].base() + kBody, body::kSize), 0);
    // The momentum of a free body without damping of its own is kept.
    const Words4 start = ReadWords4(image, kBody + body::kMomentum), end = ReadWords4(forms[1], kBody + body::kMomentum);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(end[k], start[k]) << k;
}

// Plausible constants: what one step does.
class StepMeaning : public ::testing::Test {
protected:
    void SetUp() override { Prepare(image, {"", ConstantSet::kPlausible, values}); }
    Vec4 After(PPCFunc* step, uint32_t field, double dt = kStep) {
        PPCContext ctx = StepCall(dt);
        step(ctx, image.base());
        return ReadVec4(image, kBody + field);
    }
    GuestImage image;
    BodyValues values;
};

TEST_F(StepMeaning, IntegrateAddsTheWeightAndApplyImpulsesDoesNot) {
    const Vec4 force = ReadVec4(image, kBody + body::kForce);
    GuestImage other = image.Clone();
    const Vec4 integrated = After(&sub_820B7658, body::kMomentum, 0.5);
    PPCContext ctx = StepCall(0.5);
    sub_820B75B8(ctx, other.base());
    const Vec4 applied = ReadVec4(other, kBody + body::kMomentum);
    const float weight_y = values.gravity[1] * values.mass;
    EXPECT_FLOAT_EQ(applied[1], values.momentum[1] + force[1] * 0.5f);
    EXPECT_FLOAT_EQ(integrated[1], values.momentum[1] + (force[1] + weight_y) * 0.5f);
    // Both clear the accumulators.
    EXPECT_EQ(ReadWords4(other, kBody + body::kForce), (Words4{0, 0, 0, 0}));
    EXPECT_EQ(ReadWords4(image, kBody + body::kTorque), (Words4{0, 0, 0, 0}));
}

TEST_F(StepMeaning, WithoutTurningTheQuaternionKeepsItsWords) {
    WriteVec4(image, kBody + body::kAngularMomentum, {0, 0, 0, 0});
    WriteVec4(image, kBody + body::kTorque, {0, 0, 0, 0});
    // A quaternion a little off unit length: a renormalisation would show.
    WriteVec4(image, kBody + body::kOrientationQuaternion, {0.0f, 0.5f, 0.0f, 0.9f});
    const Words4 before = ReadWords4(image, kBody + body::kOrientationQuaternion);
    After(&sub_820B7658, body::kMomentum);
    EXPECT_EQ(ReadWords4(image, kBody + body::kOrientationQuaternion), before);
}

// k = one - rate x dt scales all four lanes (the w is the one word the sum
// leaves there); a rate of zero or below leaves the momentum alone, and a
// rate above one per step reverses it.
TEST_F(StepMeaning, DampingScalesTheWholeMomentumOnlyForAPositiveRate) {
    WriteVec4(image, kBody + body::kForce, {0, 0, 0, 0});
    WriteVec4(image, kBody + body::kWeight, {0, 0, 0, 0});
    struct Case {
        float rate, k;
    };
    for (const Case c : {Case{4.0f, -1.0f}, Case{1.0f, 0.5f}, Case{0.0f, 1.0f}, Case{-3.0f, 1.0f}}) {
        GuestImage copy = image.Clone();
        copy.Write<float>(kBody + body::kLinearDamping, c.rate);
        PPCContext ctx = StepCall(0.5);
        sub_820B7658(ctx, copy.base());
        const Vec4 momentum = ReadVec4(copy, kBody + body::kMomentum);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(momentum[k], values.momentum[k] * c.k) << c.rate << " " << k;
        EXPECT_FLOAT_EQ(momentum[3], c.k) << c.rate;
    }
}

TEST_F(StepMeaning, AClampedSpeedMovesTheCentreOfMassByTheLimit) {
    WriteVec4(image, kBody + body::kMomentum, {values.mass * 500.0f, 0, 0, 0});
    WriteVec4(image, kBody + body::kForce, {0, 0, 0, 0});
    WriteVec4(image, kBody + body::kGravity, {0, 0, 0, 0});
    WriteVec4(image, kBody + body::kWeight, {0, 0, 0, 0});
    const Vec4 centre = After(&sub_820B7658, body::kOrientation + 48, 0.5);
    EXPECT_FLOAT_EQ(centre[0], values.center_of_mass[0] + values.max_speed * 0.5f);
    EXPECT_EQ(image.Read<float>(kBody + body::kSpeed), values.max_speed);
}

// A vehicle's body whose state stops being finite is reported once, with the
// vehicle's index and the step after which it happened; the words are left.
TEST(StepOfVehicleBody, LogsOnceWhenItsStateStopsBeingFinite) {
    LogFileCapture log;
    GuestImage image;
    Prepare(image, {"", ConstantSet::kPlausible, {}});
    constexpr uint32_t kTable = kScratch + 0x20000;
    image.Write<uint32_t>(0x826C2E34u, kTable);
    image.Write<uint32_t>(kTable + 2 * 6272 + 336, kBody);
    image.Write<uint32_t>(kTable + 0 * 6272 + 336, kBody + 0x400);  // another car
    for (int step = 0; step < 3; ++step) {
        PPCContext ctx = StepCall(kStep);
        sub_820B7658(ctx, image.base());
    }
    EXPECT_EQ(Occurrences(log.Text(), "not finite"), 0u);
    image.Write<uint32_t>(kBody + body::kAngularMomentum + 4, 0x7FC00000u);
    for (const bool native : {true, false}) {
        const bool saved = FLAGS_native_car_physics_storage_().get();
        FLAGS_native_car_physics_storage_().set(native);
        PPCContext ctx = StepCall(kStep);
        sub_820B7658(ctx, image.base());
        FLAGS_native_car_physics_storage_().set(saved);
    }
    const std::string text = log.Text();
    EXPECT_EQ(Occurrences(text, "car physics: vehicle 2 body state is not finite after step 4"), 1u) << text;
    EXPECT_EQ(Occurrences(text, "not finite"), 1u) << text;
    EXPECT_TRUE(std::isnan(image.Read<float>(kBody + body::kAngularMomentum + 4)));
}

// The guest's fnmsub negates numbers only: a NaN keeps its sign, whichever
// operand it came from; a host -fma() would flip it.
TEST(NegatedFusedSub, NaNsKeepTheirSign) {
    const double nan = std::bit_cast<double>(0x7FF8000000000123ull);
    const double negative_nan = std::bit_cast<double>(0xFFF8000000000456ull);
    const double signalling = std::bit_cast<double>(0x7FF0000000000789ull);
    struct Case {
        double a, c, b;
        uint64_t expected;
    };
    const Case cases[] = {
        {nan, 2.0, 1.0, 0x7FF8000000000123ull},
        {2.0, negative_nan, 1.0, 0xFFF8000000000456ull},
        {2.0, 3.0, nan, 0x7FF8000000000123ull},
        {2.0, 3.0, negative_nan, 0xFFF8000000000456ull},
        {2.0, 3.0, signalling, 0x7FF8000000000789ull},
        {negative_nan, nan, nan, 0xFFF8000000000456ull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::bit_cast<uint64_t>(guest::NegatedFusedSub(c.a, c.c, c.b)), c.expected);
    EXPECT_EQ(guest::NegatedFusedSub(2.0, 3.0, 1.0), -5.0);
    EXPECT_EQ(guest::NegatedFusedSub(0.5, 4.0, 1.0), -1.0);
    // One rounding: 1 - (1 + 2^-30)^2 is not 1 - the rounded square.
    const double x = 1.0 + std::ldexp(1.0, -30);
    EXPECT_EQ(guest::NegatedFusedSub(x, x, 1.0), -(std::ldexp(1.0, -29) + std::ldexp(1.0, -60)));
}

}  // namespace QEL_TEST_UNIT
}  // namespace

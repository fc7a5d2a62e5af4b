// The applied forces: both forms alike on copies of one image (the frame's
// vectors, the body setters' and the body step's frames included), and what
// they do: the centre of mass switch, the wheel forces at their contact
// points, the righting spin, the rest hold's cancelled horizontal force and
// the status bits.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>

#include "car_physics/aero.h"
#include "car_physics/apply_forces.h"
#include "car_physics/engine_torque.h"
#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/text_count.h"
#include "step_pass_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace af = car_physics::apply_forces;
namespace e = car_physics::engine_torque;

using step_pass_fixture::kCarData;
using step_pass_fixture::kVehicle;
using step_pass_fixture::WheelAt;
constexpr uint32_t kBody = kScratch + 0x20000;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// How the body's y axis stands against the no-ground normal (0, 1, 0):
// its y is the dot product the spin check compares.
enum class Tilt { kUpright, kLeaning, kOnItsSide };
float AxisY(Tilt tilt) { return tilt == Tilt::kUpright ? 0.95f : tilt == Tilt::kLeaning ? 0.8f : 0.3f; }

struct ForcesCase {
    const char* name;
    uint32_t grounded = 4;            // wheels_on_ground
    uint8_t airborne_centre = 0;      // airborne_centre_of_mass before
    uint8_t upright = 0;              // airborne_upright before
    Tilt tilt = Tilt::kUpright;
    uint8_t at_rest = 0;
    int32_t gear = 2;
    float throttle = 0.6f, reverse = 0.0f;
    bool fixed = false;               // a fixed body: its step does nothing
    bool spinning_up = false;         // angular velocity whose product with the y axis points up
    float wheel_force_x = 800.0f;
};

void PrintTo(const ForcesCase& c, std::ostream* os) { *os << c.name; }

void WriteConstants(const GuestImage& image, ConstantSet set) {
    WriteTitleConstants(image, set);
    WriteK(image, af::kGroundTilt, 0.5f);
    WriteK(image, af::kAirTilt, 0.9f);
    WriteK(image, af::kTumbleTilt, 0.85f);
    WriteK(image, af::kThrottleFloor, set == ConstantSet::kPlausible ? 0.5f : 0.49f);  // also half an angle
    WriteK(image, 0x820021E8u, set == ConstantSet::kPlausible ? 2.0f : 2.0625f);    // the quaternion routines'
    WriteVec4(image, af::kNoGroundNormal, {0.0f, 1.0f, 0.0f, 0.25f});
}

void WriteCar(const GuestImage& image, const ForcesCase& c, ConstantSet set = ConstantSet::kPlausible) {
    WriteConstants(image, set);
    for (uint32_t k = 0; k < v::kRecordSize; k += 4) image.Write<uint32_t>(kVehicle + k, 0x3C000000u + 0x1000u * k);
    BodyValues values;
    values.fixed = c.fixed;
    if (c.spinning_up) values.angular_momentum = {0.0f, 0.0f, 2000.0f, 0.0f};
    WriteBody(image, kBody, values);
    WriteVec4(image, kBody + af::kBodyForce, {150.0f, -12000.0f, -75.0f, 0.0f});
    WriteVec4(image, kBody + af::kBodyTorque, {10.0f, -20.0f, 30.0f, 0.0f});
    image.Write<uint32_t>(kBody + af::kBodyFlags, 0xF0F0F0F1u);
    image.Write<uint32_t>(kVehicle + v::kBody, kBody);
    image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
    image.Write<float>(kVehicle + v::kSpeed, -7.5f);
    image.Write<uint32_t>(kVehicle + v::kWheelsOnGround, c.grounded);
    image.Write<uint8_t>(kVehicle + v::kAirborneCentreOfMass, c.airborne_centre);
    image.Write<uint8_t>(kVehicle + v::kAirborneUpright, c.upright);
    image.Write<uint8_t>(kVehicle + v::kAtRest, c.at_rest);
    image.Write<int32_t>(kVehicle + af::kGear, c.gear);
    image.Write<float>(kVehicle + v::kThrottle, c.throttle);
    image.Write<float>(kVehicle + v::kReverseThrottle, c.reverse);
    image.Write<float>(kVehicle + v::kDt, 1.0f / 60.0f);
    const float y = AxisY(c.tilt);
    WriteVec4(image, kVehicle + v::kBodyAxisY, {std::sqrt(1.0f - y * y), y, 0.0f, 0.0f});
    WriteVec4(image, kVehicle + v::kGroundNormal, {0.0f, 0.98f, 0.19899749f, 0.0f});
    // The ground frame a quarter turn about y, with a translation that must
    // not count.
    const float frame[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 40, 50, 60, 1};
    for (uint32_t k = 0; k < 16; ++k) image.Write<float>(kVehicle + v::kGroundFrame + 4 * k, frame[k]);
    for (uint32_t w = 0; w < 4; ++w) {
        WriteVec4(image, kVehicle + v::kWheelForce + 16 * w,
                  {c.wheel_force_x + 10.0f * w, 3000.0f - 5.0f * w, -200.0f * (w % 2 ? 1.0f : -1.0f), 1.0f});
        WriteVec4(image, WheelAt(w) + af::kContactPointOfWheel,
                  {12.0f + (w < 2 ? 1.3f : -1.2f), 0.1f, -30.0f + (w % 2 ? 0.8f : -0.8f), 7.0f});
    }
    WriteVec4(image, kVehicle + v::kForceTotal, {-60.0f, -1500.0f, 25.0f, 1.0f});
    image.Write<float>(kVehicle + v::kDrag2976, 0.125f);
    image.Write<float>(kVehicle + v::kDrag2980, -0.0625f);
    WriteVec4(image, kCarData + af::kGroundCentreOfMass, {0.1f, -0.2f, 0.05f, 0.0f});
    WriteVec4(image, kCarData + af::kAirborneCentreOfMass, {0.1f, -0.35f, 0.05f, 0.0f});
}

const ForcesCase kCases[] = {
    {"GroundedUpright"},
    {"LandingMovesTheCentreToTheGround", 2, 1},
    {"TakingOffMovesTheCentreUp", 0, 0, 0, Tilt::kLeaning},
    {"AirborneCentreStays", 0, 1, 0, Tilt::kLeaning},
    {"GroundedOnItsSideIsRighted", 3, 0, 1, Tilt::kOnItsSide},
    {"AirborneTiltedIsRighted", 0, 1, 0, Tilt::kLeaning},
    {"AirborneUprightFoundInTheFirstPass", 0, 1, 0, Tilt::kUpright},
    {"AirborneUprightLeaningTumbleStopped", 0, 1, 1, Tilt::kLeaning},
    {"AirborneUprightLeaningSpinningUpKeepsSpin", 0, 1, 1, Tilt::kLeaning, 0, 2, 0.6f, 0.0f, false, true},
    {"AirborneUprightStaysUpright", 0, 1, 1, Tilt::kUpright},
    {"AtRestCancelsTheHorizontalForce", 4, 0, 0, Tilt::kUpright, 1},
    {"AtRestAirborne", 0, 0, 0, Tilt::kOnItsSide, 1},
    {"ReverseGearWithReverseThrottle", 4, 0, 0, Tilt::kUpright, 0, -1, 0.0f, 0.7f},
    {"ReverseGearWithForwardThrottle", 4, 0, 0, Tilt::kUpright, 0, -1, 0.7f, 0.0f},
    {"ForwardGearBelowTheFloor", 4, 0, 0, Tilt::kUpright, 0, 3, 0.25f, 0.9f},
    {"NeutralWithThrottle", 4, 0, 0, Tilt::kUpright, 0, 0, 0.9f, 0.9f},
    {"NaNThrottle", 4, 0, 0, Tilt::kUpright, 0, 1, kNaN, 0.0f},
    {"FixedBody", 4, 1, 0, Tilt::kOnItsSide, 1, 2, 0.6f, 0.0f, true},
    {"NaNWheelForce", 4, 0, 0, Tilt::kUpright, 0, 2, 0.6f, 0.0f, false, false, kNaN},
    {"DenormalWheelForce", 0, 0, 1, Tilt::kLeaning, 0, 2, 0.6f, 0.0f, false, false, 1e-40f},
};

// The frames of one call below the entry r1: its own; Matrix::InverseRotate's
// (untracked); the body's spin setter and its derivations; the body's step
// and what it calls.
ScratchMask ForcesFrames(uint32_t r1) {
    constexpr uint32_t d = af::kFrame, s = af::kFrame + 208;
    ScratchMask mask = FrameWords(r1, {
                                          {0, af::kFrame, 40},
                                          {d, 112, 16, GuestFrame::Kind::kUntracked},  // InverseRotate
                                          {d, 208, 32},                                // Integrate
                                          {s, 96, 0},                                  // Vec3::Length
                                          {s, 144, 40},                                // UpdateAngularVelocity
                                          {s + 144, 96, 0},
                                          {s, 112, 16},                                // Quaternion::FromAxisAngle
                                          {s + 112, 112, 24},                          // its SinCos
                                          {s, 96, 40},                                 // SetOrientation
                                          {s + 96, 320, 40},
                                          {s + 96, 176, 40},
                                          {s, 320, 40},                                // UpdateOrientation
                                          {s, 160, 40},                                // UpdateVelocity
                                          {s + 160, 96, 0},
                                          {s, 176, 40},                                // UpdateOrigin
                                      });
    AddBodyCallFrames(mask, r1, d, BodyCall::kSetAngularVelocity);
    return mask;
}

PPCContext ForcesCall() {
    PPCContext ctx = MakeContext();
    ctx.r3 = kVehicle;
    ctx.f1 = -77.0;
    return ctx;
}

class ForcesForms : public testing::TestWithParam<ForcesCase> {};

TEST_P(ForcesForms, NativeWritesTheSameWordsAsTheTranslation) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteCar(image, GetParam(), set);
        const PPCContext ctx = ForcesCall();
        step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
        EXPECT_SAME_FORMS(image, ctx, &sub_820B2CC0, FLAGS_native_car_physics_storage_(),
                          ForcesFrames(static_cast<uint32_t>(ctx.r1)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ForcesForms, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ForcesCase>& info) { return info.param.name; });

// What each form does.
class ApplyForces : public step_pass_fixture::EachForm {
protected:
    PPCContext Run(const ForcesCase& c) {
        WriteCar(image, c);
        before = image.Clone();
        PPCContext ctx = ForcesCall();
        sub_820B2CC0(ctx, image.base());
        EXPECT_EQ(ctx.r1, MakeContext().r1);
        return ctx;
    }
    GuestImage image;
    GuestImage before;
};

TEST_P(ApplyForces, TheCentreOfMassFollowsTheWheelsOnTheGround) {
    struct Row {
        const char* name;
        uint32_t grounded;
        uint8_t airborne_centre, expect;
        uint32_t offset;  // the car data's centre the body takes, 0: none
    };
    const Row rows[] = {{"Landing", 2, 1, 0, af::kGroundCentreOfMass},
                        {"OnTheGround", 4, 0, 0, 0},
                        {"TakingOff", 0, 0, 1, af::kAirborneCentreOfMass},
                        {"InTheAir", 0, 1, 1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ForcesCase c{"Centre", row.grounded, row.airborne_centre};
        c.fixed = true;  // the step leaves the offset as set
        Run(c);
        EXPECT_EQ(image.Read<uint8_t>(kVehicle + v::kAirborneCentreOfMass), row.expect);
        const Words4 offset = ReadWords4(image, kBody + body::kCenterOfMassOffset);
        const Words4 expected = row.offset ? ReadWords4(image, kCarData + row.offset)
                                           : ReadWords4(before, kBody + body::kCenterOfMassOffset);
        EXPECT_EQ(offset, expected);
    }
}

TEST_P(ApplyForces, TheWheelForcesSumInTheGroundFrameAndTurnTheBody) {
    ForcesCase c{"GroundedUpright"};
    c.fixed = true;  // keep the force and torque to look at
    Run(c);
    // The ground frame's rows are (0, 0, -1), (0, 1, 0), (1, 0, 0): the sum's
    // x is minus the wheels' z, its z their x; the translation does not count.
    float x = 0, y = 0, z = 0;
    for (uint32_t w = 0; w < 4; ++w) {
        const Vec4 f = ReadVec4(before, kVehicle + v::kWheelForce + 16 * w);
        x += -f[2];
        y += f[1];
        z += f[0];
    }
    const Vec4 sum = ReadVec4(image, kVehicle + v::kGroundFrameForce);
    EXPECT_FLOAT_EQ(sum[0], x);
    EXPECT_FLOAT_EQ(sum[1], y);
    EXPECT_FLOAT_EQ(sum[2], z);
    EXPECT_EQ(sum[3], 0.0f);
    EXPECT_EQ(image.Read<float>(kVehicle + v::kSideForceTerm), 0.125f * sum[2]);
    EXPECT_EQ(image.Read<float>(kVehicle + v::kForwardForceTerm), -0.0625f * sum[0]);
    EXPECT_EQ(image.Read<float>(kVehicle + v::kSpeedSquared), 7.5f * 7.5f);
    // Every wheel's force and the total reach the body; its saved force is
    // the force before the total was added.
    const Vec4 force = ReadVec4(image, kBody + af::kBodyForce);
    const Vec4 force_before = ReadVec4(before, kBody + af::kBodyForce);
    float fx = force_before[0];
    for (uint32_t w = 0; w < 4; ++w) fx += ReadVec4(before, kVehicle + v::kWheelForce + 16 * w)[0];
    EXPECT_FLOAT_EQ(force[0], fx + -60.0f);
    EXPECT_FLOAT_EQ(ReadVec4(image, kVehicle + v::kSavedBodyForce)[1], force[1] + 1500.0f);
    // The contact points lie off the centre of mass: the body is turned.
    const Vec4 torque = ReadVec4(image, kBody + af::kBodyTorque);
    EXPECT_NE(torque[1], 10.0f);
    EXPECT_EQ(ReadWords4(image, kVehicle + v::kSavedBodyTorque), ReadWords4(image, kBody + af::kBodyTorque));
}

TEST_P(ApplyForces, AtRestOnlyTheVerticalForceStays) {
    ForcesCase c{"AtRestCancelsTheHorizontalForce", 4, 0, 0, Tilt::kUpright, 1};
    c.fixed = true;
    Run(c);
    const Vec4 force = ReadVec4(image, kBody + af::kBodyForce);
    EXPECT_EQ(force[0], 0.0f);
    EXPECT_EQ(force[2], 0.0f);
    float vertical = -12000.0f;
    for (uint32_t w = 0; w < 4; ++w) vertical += ReadVec4(before, kVehicle + v::kWheelForce + 16 * w)[1];
    EXPECT_FLOAT_EQ(force[1], vertical + -1500.0f);
    const Vec4 saved = ReadVec4(image, kVehicle + v::kSavedBodyForce);
    EXPECT_EQ(saved[0], 0.0f);
    EXPECT_EQ(saved[2], 0.0f);
    EXPECT_NE(saved[1], 0.0f);
}

TEST_P(ApplyForces, TheSpinCheckRightsTiltedCarsAndStopsTheTumbling) {
    struct Row {
        const char* name;
        ForcesCase c;
        int spin;         // 0: the spin left to the step, 1: righted, 2: stopped
        uint8_t upright;  // airborne_upright after
    };
    const Row rows[] = {
        {"GroundedUpright", {"", 4, 0, 1, Tilt::kUpright}, 0, 0},
        {"GroundedOnItsSide", {"", 4, 0, 1, Tilt::kOnItsSide}, 1, 0},
        {"AirborneLeaning", {"", 0, 1, 0, Tilt::kLeaning}, 1, 0},
        {"AirborneUpright", {"", 0, 1, 0, Tilt::kUpright}, 0, 1},
        {"UprightThenLeaning", {"", 0, 1, 1, Tilt::kLeaning}, 2, 1},
        {"UprightThenLeaningSpinningUp", {"", 0, 1, 1, Tilt::kLeaning, 0, 2, 0.6f, 0.0f, false, true}, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ForcesCase c = row.c;
        c.fixed = true;
        Run(c);
        EXPECT_EQ(image.Read<uint8_t>(kVehicle + v::kAirborneUpright), row.upright);
        const Vec4 spin = ReadVec4(image, kBody + body::kAngularVelocity);
        const Vec4 was = ReadVec4(before, kBody + body::kAngularVelocity);
        if (row.spin == 0) {
            EXPECT_EQ(ReadWords4(image, kBody + body::kAngularVelocity),
                      ReadWords4(before, kBody + body::kAngularVelocity));
        } else if (row.spin == 2) {
            for (int k = 0; k < 3; ++k) EXPECT_EQ(spin[k], 0.0f) << k;
        } else {
            // body_axis_y x ground_normal: about the axis between them.
            const Vec4 a = ReadVec4(before, kVehicle + v::kBodyAxisY), n = ReadVec4(before, kVehicle + v::kGroundNormal);
            const float expected[3] = {a[1] * n[2] - a[2] * n[1], a[2] * n[0] - a[0] * n[2], a[0] * n[1] - a[1] * n[0]};
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(spin[k], expected[k], 1e-4f) << k;
            EXPECT_NE(spin, was);
        }
    }
}

TEST_P(ApplyForces, TheStatusBitsTellDrivingAndGroundAndKeepTheRest) {
    struct Row {
        const char* name;
        ForcesCase c;
        uint32_t bits;
    };
    const Row rows[] = {
        {"ForwardWithThrottle", {"", 4, 0, 0, Tilt::kUpright, 0, 2, 0.6f, 0.0f}, 3},
        {"ForwardBelowTheFloor", {"", 4, 0, 0, Tilt::kUpright, 0, 2, 0.5f, 0.9f}, 2},
        {"ReverseWithReverseThrottle", {"", 4, 0, 0, Tilt::kUpright, 0, -1, 0.0f, 0.7f}, 3},
        {"ReverseWithForwardThrottle", {"", 4, 0, 0, Tilt::kUpright, 0, -1, 0.7f, 0.0f}, 2},
        {"Neutral", {"", 4, 0, 0, Tilt::kUpright, 0, 0, 0.9f, 0.9f}, 2},
        {"AirborneDriving", {"", 0, 1, 1, Tilt::kUpright, 0, 1, 0.9f, 0.0f}, 1},
        {"NaNThrottle", {"", 0, 1, 1, Tilt::kUpright, 0, 1, kNaN, 0.0f}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Run(row.c);
        EXPECT_EQ(image.Read<uint32_t>(kBody + af::kBodyFlags), 0xF0F0F0F0u | row.bits);
    }
}

TEST_P(ApplyForces, TheBodyStepsOverTheStepTime) {
    const PPCContext ctx = Run({"GroundedUpright"});
    EXPECT_EQ(ctx.f1, static_cast<double>(1.0f / 60.0f));
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kBody + 336);
    // The step takes the force into the momentum.
    EXPECT_NE(ReadWords4(image, kBody + body::kMomentum), ReadWords4(before, kBody + body::kMomentum));
}

INSTANTIATE_TEST_SUITE_P(Forms, ApplyForces, testing::Bool(), step_pass_fixture::FormName);

// A NaN wheel force reaches the body through the native step as through the
// translated one: the body's check counts the steps of both forms and names
// the vehicle once, at the first step that leaves its state not finite.
TEST(ApplyForcesNaN, ANaNWheelForceIsReportedOnceWhicheverFormSteps) {
    const std::string text = LogOfAChild("QEL_APPLY_FORCES_NAN_LOG", "apply-forces-nan", [] {
        GuestImage image;
        constexpr uint32_t kTable = kScratch + 0x40000;
        const struct {
            bool native;
            float force_x;
        } steps[] = {{true, 800.0f}, {false, 800.0f}, {true, kNaN}, {false, kNaN}};
        for (const auto& step : steps) {
            ForcesCase c{"NaN", 4, 0, 0, Tilt::kUpright};
            c.wheel_force_x = step.force_x;
            WriteCar(image, c);
            image.Write<uint32_t>(0x826C2E34u, kTable);
            image.Write<uint32_t>(kTable + 3 * v::kRecordSize + v::kBody, kBody);
            FLAGS_native_car_physics_storage_().set(step.native);
            PPCContext ctx = ForcesCall();
            sub_820B2CC0(ctx, image.base());
            if (std::isnan(image.Read<float>(kBody + body::kMomentum)) != std::isnan(step.force_x)) std::exit(3);
        }
        FLAGS_native_car_physics_storage_().set(true);
    });
    EXPECT_EQ(Occurrences(text, "car physics: vehicle 3 body state is not finite after step 3"), 1u) << text;
    EXPECT_EQ(Occurrences(text, "not finite"), 1u) << text;
}

// A car whose torque scale is zero: the engine pulse's 0/0 kicks the front
// wheels with NaN on its first pulse, the applied forces carry it into the
// body, and the body's check names the car once.
TEST(ApplyForcesNaN, AZeroTorqueScaleTurnsTheBodyNaNAtTheFirstPulseAndIsReportedOnce) {
    const std::string text = LogOfAChild("QEL_ZERO_TORQUE_SCALE_LOG", "zero-torque-scale", [] {
        GuestImage image;
        constexpr uint32_t kTable = kScratch + 0x40000;
        WriteCar(image, {"ZeroTorqueScale", 4, 0});
        image.Write<float>(kCarData + car_physics::aero::kTorqueDivisor, 0.0f);
        WriteK(image, car_physics::aero::kPulseRate, 1.0f);
        image.Write<float>(kVehicle + car_physics::aero::kEngineSpeed, 0.5f);  // a pulse every second step
        image.Write<float>(kVehicle + v::kPulsePhase, 0.0f);
        image.Write<uint32_t>(kVehicle + v::kPulseCount, 0);
        image.Write<uint32_t>(0x826C2E34u, kTable);
        image.Write<uint32_t>(kTable + 5 * v::kRecordSize + v::kBody, kBody);
        for (int step = 0; step < 4; ++step) {
            FLAGS_native_car_physics_storage_().set(step % 2 == 0);
            for (PPCFunc* function : {&sub_820B2A48, &sub_820B2CC0}) {
                PPCContext ctx = ForcesCall();
                function(ctx, image.base());
            }
            const bool nan = std::isnan(image.Read<float>(kBody + body::kAngularMomentum + 8));
            if (nan != (step >= 1)) std::exit(3);
        }
        FLAGS_native_car_physics_storage_().set(true);
    });
    EXPECT_EQ(Occurrences(text, "car physics: vehicle 5 body state is not finite after step 2"), 1u) << text;
    EXPECT_EQ(Occurrences(text, "not finite"), 1u) << text;
}

// The two sub-steps one after the other over a scripted run (the car
// speeding up, leaving the ground on steps 12 to 19, held at rest from step
// 30, the pulse cycling): all native, all translated and with the switch set
// by a seeded random sequence before every call, the vehicle's and the
// body's words and r3 and f1 after each step agree.
TEST(AeroAndForcesRun, AllNativeAllTranslatedAndARandomSwitchAgree) {
    GuestImage images[3];
    for (GuestImage& image : images) {
        WriteCar(image, {"Run", 4, 1});
        for (uint32_t k = 0; k < e::kTorqueCurvePoints; ++k)
            image.Write<float>(kCarData + e::kTorqueCurve + 4 * k, 150.0f + 2.0f * static_cast<float>(k));
        image.Write<float>(kCarData + e::kIdleEngineSpeed, 0.2f);
        image.Write<float>(kCarData + car_physics::aero::kTorqueDivisor, 1.5f);
        image.Write<float>(kCarData + car_physics::aero::kDragArea, 2.0f);
        WriteK(image, car_physics::aero::kPulseRate, 0.375f);
        WriteK(image, e::kCurvePositionScale, 34.0f);
        image.Write<uint32_t>(kVehicle + v::kPulseCount, 0);
        image.Write<float>(kVehicle + v::kPulsePhase, 0.0f);
    }
    std::mt19937 random(0xAE202u);
    int pulses = 0;
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        PPCContext after[3];
        for (int run = 0; run < 3; ++run) {
            const GuestImage& image = images[run];
            const float t = static_cast<float>(step);
            WriteVec4(image, kVehicle + v::kGroundVelocity, {2.0f * t - 10.0f, 0.5f, 0.25f * t - 3.0f, 0.0f});
            image.Write<float>(kVehicle + v::kSpeed, 2.0f * t - 10.0f);
            image.Write<float>(kVehicle + car_physics::aero::kEngineSpeed, 0.25f + 0.0175f * t);
            image.Write<uint32_t>(kVehicle + v::kWheelsOnGround, step >= 12 && step < 20 ? 0 : 4);
            image.Write<uint8_t>(kVehicle + v::kAtRest, step >= 30 ? 1 : 0);
            for (uint32_t w = 0; w < 4; ++w)
                WriteVec4(image, kVehicle + v::kWheelForce + 16 * w, {40.0f * t, 3000.0f, -15.0f * t + w, 0.0f});
            WriteVec4(image, kVehicle + v::kForceTotal, {0.0f, 0.0f, 0.0f, 0.0f});
            PPCContext ctx = ForcesCall();
            for (PPCFunc* function : {&sub_820B2A48, &sub_820B2CC0}) {
                const bool native = run == 0 ? true : run == 1 ? false : (random() & 1) != 0;
                FLAGS_native_car_physics_storage_().set(native);
                ctx.r1 = MakeContext().r1;
                ctx.r3 = kVehicle;
                function(ctx, image.base());
            }
            after[run] = ctx;
        }
        FLAGS_native_car_physics_storage_().set(true);
        if (images[0].Read<float>(kVehicle + v::kPulsePhase) == 0.0f) ++pulses;
        for (int run = 1; run < 3; ++run) {
            EXPECT_EQ(after[run].r3, after[0].r3) << run;
            EXPECT_EQ(std::bit_cast<uint64_t>(after[run].f1), std::bit_cast<uint64_t>(after[0].f1)) << run;
            for (uint32_t k = 0; k < v::kRecordSize; k += 4)
                ASSERT_EQ(images[run].Read<uint32_t>(kVehicle + k), images[0].Read<uint32_t>(kVehicle + k)) << run << " +" << k;
            for (uint32_t k = 0; k < 528; k += 4)
                ASSERT_EQ(images[run].Read<uint32_t>(kBody + k), images[0].Read<uint32_t>(kBody + k)) << run << " body +" << k;
        }
    }
    // The run went through the pulse, the air and the hold.
    EXPECT_GE(pulses, 6);
    EXPECT_EQ(images[0].Read<uint8_t>(kVehicle + v::kAirborneCentreOfMass), 0);
    EXPECT_EQ(images[0].Read<float>(kBody + af::kBodyForce), 0.0f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

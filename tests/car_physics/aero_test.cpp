// The aerodynamics: both forms alike on copies of one image (the frame's
// vectors and the torque curve's stack words included), and what the drag,
// the downforce and the engine pulse add to the accumulators.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "car_physics/aero.h"
#include "car_physics/engine_torque.h"
#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"
#include "step_pass_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace a = car_physics::aero;
namespace e = car_physics::engine_torque;

using step_pass_fixture::kCarData;
using step_pass_fixture::kVehicle;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct AeroCase {
    const char* name;
    float forward = 30.0f;  // ground_velocity x
    float side = -4.0f;     // ground_velocity z
    float engine_speed = 0.55f;
    float phase = 0.5f;     // pulse_phase before the step
    int32_t count = 0;      // pulse_count
    float torque_scale = 1.5f;
};

void PrintTo(const AeroCase& c, std::ostream* os) { *os << c.name; }

// Title words, none of them a round number that a copy in the code could
// match by chance; with the plausible set the pulse rate puts a phase of 0.5
// and an engine speed of 0.55 past one.
void WriteAeroConstants(const GuestImage& image) {
    WriteK(image, a::kDragScale, 0.5f * 1.225f);
    WriteK(image, a::kForwardDragFactor, 1.125f);
    WriteK(image, a::kDownforceScale, 0.375f);
    WriteK(image, a::kPulseRate, 0.96875f);
    WriteK(image, a::kPulseBase, 0.0625f);
    WriteK(image, a::kPulseStrength, 3.25f);
    WriteK(image, a::kPulseFirst, -1.75f);
    WriteK(image, e::kCurvePositionScale, 34.0f);
}

void WriteCar(const GuestImage& image, const AeroCase& c, ConstantSet set = ConstantSet::kPlausible) {
    WriteTitleConstants(image, set);
    WriteAeroConstants(image);
    for (uint32_t k = 0; k < v::kRecordSize; k += 4) image.Write<uint32_t>(kVehicle + k, 0x3C000000u + 0x1000u * k);
    image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
    WriteVec4(image, kVehicle + v::kGroundVelocity, {c.forward, 0.75f, c.side, 2.0f});
    WriteVec4(image, kVehicle + v::kGroundNormal, {0.1f, 0.98f, -0.17f, 0.5f});
    WriteVec4(image, kVehicle + v::kGroundForwardAxis, {0.98f, -0.1f, 0.0f, 3.0f});
    WriteVec4(image, kVehicle + v::kGroundSideAxis, {0.0f, 0.17f, 0.98f, -3.0f});
    image.Write<float>(kVehicle + v::kDragFactor, 0.9f);
    image.Write<float>(kVehicle + a::kEngineSpeed, c.engine_speed);
    image.Write<float>(kVehicle + v::kPulsePhase, c.phase);
    image.Write<int32_t>(kVehicle + v::kPulseCount, c.count);
    image.Write<float>(kVehicle + v::kTurboTorqueFactor, 1.25f);
    // The engine: a curve rising over its 33 points, idle at 0.2.
    for (uint32_t k = 0; k < e::kTorqueCurvePoints; ++k)
        image.Write<float>(kCarData + e::kTorqueCurve + 4 * k, 120.0f + 5.0f * static_cast<float>(k));
    image.Write<float>(kCarData + e::kIdleEngineSpeed, 0.2f);
    image.Write<float>(kCarData + a::kTorqueDivisor, c.torque_scale);
    image.Write<float>(kCarData + a::kPulseOffset, 0.3f);
    image.Write<float>(kCarData + a::kForwardDragCoefficient, 0.32f);
    image.Write<float>(kCarData + a::kSideDragCoefficient, 1.1f);
    image.Write<float>(kCarData + a::kDragArea, 2.2f);
    image.Write<float>(kCarData + a::kFrontDownforceShare, 0.45f);
    image.Write<float>(kCarData + a::kRearDownforceShare, 0.55f);
}

const AeroCase kCases[] = {
    {"Forward"},
    {"Reversing", -12.0f, 3.0f},
    {"Standing", 0.0f, 0.0f},
    {"NegativeZeroSpeeds", -0.0f, -0.0f},
    {"DenormalSpeeds", 1e-40f, -1e-40f},
    {"NaNForwardSpeed", kNaN, 2.0f},
    {"InfiniteSideSpeed", 10.0f, -std::numeric_limits<float>::infinity()},
    {"PhaseStaysBelowOne", 30.0f, -4.0f, 0.1f, 0.2f, 0},
    {"PhaseExactlyOne", 30.0f, -4.0f, 0.0f, 1.0f, 2},
    {"NaNPhase", 30.0f, -4.0f, 0.55f, kNaN, 2},
    {"CountOne", 30.0f, -4.0f, 0.55f, 0.5f, 1},
    {"CountTwo", 30.0f, -4.0f, 0.55f, 0.5f, 2},
    {"CountFour", 30.0f, -4.0f, 0.55f, 0.5f, 4},
    {"CountFiveWraps", 30.0f, -4.0f, 0.55f, 0.5f, 5},
    {"CountMinusFour", 30.0f, -4.0f, 0.55f, 0.5f, -4},
    {"CountMinusTwo", 30.0f, -4.0f, 0.55f, 0.5f, -2},
    {"CountMinusOne", 30.0f, -4.0f, 0.55f, 0.5f, -1},
    {"CountFarPastFive", 30.0f, -4.0f, 0.55f, 0.5f, 1000},
    {"CountMostNegative", 30.0f, -4.0f, 0.55f, 0.5f, std::numeric_limits<int32_t>::min()},
    {"EngineAboveTheCurve", 30.0f, -4.0f, 1.5f, 0.5f, 0},
    {"ZeroTorqueScale", 30.0f, -4.0f, 0.55f, 0.5f, 0, 0.0f},
};

PPCContext AeroCall() {
    PPCContext ctx = MakeContext();
    ctx.r3 = 0xFFFFFFFF00000000ull | kVehicle;
    ctx.f1 = -77.0;
    return ctx;
}

class AeroForms : public testing::TestWithParam<AeroCase> {};

TEST_P(AeroForms, NativeWritesTheSameWordsAsTheTranslation) {
    for (const ConstantSet set : step_pass_fixture::kConstantSets) {
        SCOPED_TRACE(step_pass_fixture::SetName(set));
        GuestImage image;
        WriteCar(image, GetParam(), set);
        const PPCContext ctx = AeroCall();
        step_pass_fixture::FillStack(image, static_cast<uint32_t>(ctx.r1));
        const ScratchMask mask = FrameWords(static_cast<uint32_t>(ctx.r1), {{0, a::kFrame, 24}});
        EXPECT_SAME_FORMS(image, ctx, &sub_820B2A48, FLAGS_native_car_physics_storage_(), mask);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AeroForms, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AeroCase>& info) { return info.param.name; });

// What each form adds, against the arithmetic worked on the host in single
// precision (every product rounded, as the guest rounds it).
class Aero : public step_pass_fixture::EachForm {
protected:
    PPCContext Run(const AeroCase& c) {
        WriteCar(image, c);
        before = image.Clone();
        PPCContext ctx = AeroCall();
        sub_820B2A48(ctx, image.base());
        EXPECT_EQ(ctx.r1, MakeContext().r1);
        return ctx;
    }
    Vec4 Added(uint32_t address) const {
        const Vec4 now = ReadVec4(image, address), was = ReadVec4(before, address);
        return {now[0] - was[0], now[1] - was[1], now[2] - was[2], now[3]};
    }
    Vec4 WheelForceAdded(uint32_t w) const { return Added(kVehicle + v::kWheelForce + 16 * w); }
    GuestImage image;
    GuestImage before;
};

float DragOf(float speed, float coefficient) {
    const float area = 0.9f * 2.2f;
    float drag = coefficient * (speed * speed) * area * (0.5f * 1.225f);
    if (speed > 0.0f) drag *= 1.125f;
    return drag;
}

TEST_P(Aero, TheDragActsAlongTheGroundAxesAndTheFactorOnlyForward) {
    for (const AeroCase& c : {AeroCase{"Forward"}, AeroCase{"Reversing", -12.0f, 3.0f}}) {
        SCOPED_TRACE(c.name);
        Run(c);
        const float forward = DragOf(c.forward, 0.32f), side = DragOf(c.side, 1.1f);
        // The drag has the speed's square, not its sign: it pushes along the
        // axes whichever way the car moves.
        EXPECT_GT(forward, 0.0f);
        EXPECT_GT(side, 0.0f);
        const Vec4 total = ReadVec4(image, kVehicle + v::kForceTotal);
        const Vec4 was = ReadVec4(before, kVehicle + v::kForceTotal);
        EXPECT_EQ(total[0], was[0] + (0.98f * forward + 0.0f * side));
        EXPECT_EQ(total[1], was[1] + (-0.1f * forward + 0.17f * side));
        EXPECT_EQ(total[2], was[2] + (0.0f * forward + 0.98f * side));
        EXPECT_EQ(total[3], 1.0f);
    }
}

TEST_P(Aero, DownforcePressesAllFourWheelsOnlyWhileMovingForward) {
    Run({"Forward"});
    const float push = 30.0f * 30.0f * 0.375f;
    const Vec4 normal = {0.1f, 0.98f, -0.17f, 0.0f};
    for (uint32_t w : {2u, 3u}) {
        const Vec4 rear = WheelForceAdded(w);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(rear[k], -normal[k] * push * 0.55f) << w << " " << k;
    }
    // The front wheels carry their share and the pulse's vertical kick.
    const Vec4 front = WheelForceAdded(1);
    EXPECT_FLOAT_EQ(front[0], -normal[0] * push * 0.45f);
    EXPECT_FLOAT_EQ(front[2], -normal[2] * push * 0.45f);
    for (const AeroCase& c : {AeroCase{"Reversing", -12.0f, 3.0f}, AeroCase{"Standing", 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        Run(c);
        for (uint32_t w : {2u, 3u})
            for (uint32_t k = 0; k < 12; k += 4)
                EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kWheelForce + 16 * w + k),
                          before.Read<uint32_t>(kVehicle + v::kWheelForce + 16 * w + k));
    }
}

// The pulse cycle: which counts kick the front wheels (and with which
// factor), and where the count goes next.
struct PulseRow {
    int32_t count;
    float factor;  // 0: no kick
    int32_t next;
};

TEST_P(Aero, ThePulseKicksOnRemaindersZeroAndTwoAndTheCountWrapsAfterFive) {
    const PulseRow rows[] = {{0, -1.75f, 1}, {1, 0.0f, 2},  {2, 0.96875f, 3}, {3, 0.0f, 4},  {4, -1.75f, 5},
                             {5, 0.0f, 0},   {-4, -1.75f, -3}, {-2, 0.0f, -1},  {-1, 0.0f, 0}, {6, 0.96875f, 0}};
    for (const PulseRow& row : rows) {
        SCOPED_TRACE(row.count);
        AeroCase c{"Pulse", -12.0f, 3.0f};  // reversing: no downforce mixes in
        c.count = row.count;
        Run(c);
        EXPECT_EQ(image.Read<int32_t>(kVehicle + v::kPulseCount), row.next);
        EXPECT_EQ(image.Read<float>(kVehicle + v::kPulsePhase), 0.0f);
        // q = K(0x82002A28) x (m x t): t the curve's torque over the torque
        // scale, m = (1 - pulse offset) x rate + base.
        const float position = 0.55f * 34.0f;  // 18.7: between points 18 and 19
        const float point = static_cast<float>(static_cast<int>(position));
        const float curve = (120.0f + 5.0f * (point - 1.0f)) +
                            (position - point) * ((120.0f + 5.0f * point) - (120.0f + 5.0f * (point - 1.0f)));
        const float t = curve * 1.5f * 1.25f / 1.5f;
        const float m = (1.0f - 0.3f) * 0.96875f + 0.0625f;
        const float kick = 3.25f * (m * t) * row.factor;
        for (uint32_t w : {0u, 1u}) {
            const Vec4 added = WheelForceAdded(w);
            EXPECT_EQ(added[0], 0.0f) << w;
            EXPECT_NEAR(added[1], kick, std::fabs(kick) * 1e-5f + 1e-3f) << w;
            EXPECT_EQ(added[2], 0.0f) << w;
        }
    }
}

TEST_P(Aero, BelowOneThePhaseGrowsWithTheEngineSpeedAndNothingPulses) {
    AeroCase c{"Slow", -12.0f, 3.0f, 0.25f, 0.125f, 2};
    Run(c);
    EXPECT_EQ(image.Read<float>(kVehicle + v::kPulsePhase), std::fmaf(0.25f, 0.96875f, 0.125f));
    EXPECT_EQ(image.Read<int32_t>(kVehicle + v::kPulseCount), 2);
    for (uint32_t w : {0u, 1u})
        for (uint32_t k = 0; k < 12; k += 4)
            EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kWheelForce + 16 * w + k),
                      before.Read<uint32_t>(kVehicle + v::kWheelForce + 16 * w + k));
}

// A car whose torque scale is zero divides zero by zero in the pulse: the
// kick is NaN and goes into the front wheels as the title has it.
TEST_P(Aero, AZeroTorqueScaleKicksTheFrontWheelsWithNaN) {
    AeroCase c{"ZeroTorqueScale", -12.0f, 3.0f, 0.55f, 0.5f, 0, 0.0f};
    const PPCContext ctx = Run(c);
    EXPECT_EQ(ctx.f1, 0.0);
    for (uint32_t w : {0u, 1u}) EXPECT_TRUE(std::isnan(image.Read<float>(kVehicle + v::kWheelForce + 16 * w + 4)));
    for (uint32_t w : {2u, 3u}) EXPECT_FALSE(std::isnan(image.Read<float>(kVehicle + v::kWheelForce + 16 * w + 4)));
}

INSTANTIATE_TEST_SUITE_P(Forms, Aero, testing::Bool(), step_pass_fixture::FormName);

}  // namespace QEL_TEST_UNIT
}  // namespace

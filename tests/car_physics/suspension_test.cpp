// The suspension: both forms word for word on one image (record, car data,
// the frame temporaries of the update and of the last wheel, r3, f1, flush
// bits) over hand-built states, plausible and scrambled title words; the
// wheel order the previous loads give; what an airborne wheel, a wheel at
// its droop limit and a sub-step count of zero end with; wheels_on_ground
// against the wheels' flags; the once-log lines.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "car_physics/flags.h"
#include "car_physics/suspension.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"
#include "suspension_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace s = car_physics::suspension;

using namespace suspension_fixture;

constexpr uint32_t kUpdateScratch = kEntryR1 - s::kUpdateFrame;
constexpr uint32_t kWheelScratch = kUpdateScratch - s::kWheelFrame;

// The spring's title words: plausible ones and values no code holds.
struct SpringWords {
    float anti_roll_scale, weight_factor, bump_stop_scale, bump_stop_stiffness, rate_numerator;
};
constexpr SpringWords kPlausibleSpring{0.5f, 9.81f, 0.9f, 4.0f, 1.0f};
constexpr SpringWords kScrambledSpring{0.3125f, 13.75f, 1.0625f, 7.25f, 0.8125f};

struct AxleValues {
    float mass = 40.0f, spring = 35000.0f, bump = 2500.0f, rebound = 3500.0f;
    float bump_stop_start = 0.12f, droop = -0.05f, static_load = 3062.5f, anti_roll = 8000.0f;
};

struct WheelValues {
    float travel = 0.05f;
    float ground_distance = 0.004f;
    float load = 3000.0f;
};

struct SuspensionCase {
    const char* name;
    ConstantSet set = ConstantSet::kPlausible;
    WheelValues wheels[4] = {};
    AxleValues front = {}, rear = {};
    uint32_t substeps = 10;
};

void PrintTo(const SuspensionCase& c, std::ostream* os) { *os << c.name; }

void WriteAxle(const GuestImage& image, uint32_t axle, const AxleValues& a) {
    image.Write<float>(axle + s::kSuspensionMass, a.mass);
    image.Write<float>(axle + s::kInverseSuspensionMass, 1.0f / a.mass);
    image.Write<float>(axle + s::kSpringRate, a.spring);
    image.Write<float>(axle + s::kBumpDamping, a.bump);
    image.Write<float>(axle + s::kReboundDamping, a.rebound);
    image.Write<float>(axle + s::kBumpStopStart, a.bump_stop_start);
    image.Write<float>(axle + s::kDroopLimit, a.droop);
    image.Write<float>(axle + s::kStaticLoad, a.static_load);
    image.Write<float>(axle + s::kAntiRollStiffness, a.anti_roll);
}

// The vehicle, its car data and its body: every record word patterned first
// (what no step writes shows), then the fields read given values.
void WriteState(const GuestImage& image, const SuspensionCase& c) {
    WriteTitleConstants(image, c.set);
    const SpringWords& k = c.set == ConstantSet::kPlausible ? kPlausibleSpring : kScrambledSpring;
    WriteK(image, s::kAntiRollScale, k.anti_roll_scale);
    WriteK(image, s::kWeightFactor, k.weight_factor);
    WriteK(image, s::kBumpStopScale, k.bump_stop_scale);
    WriteK(image, s::kBumpStopStiffness, k.bump_stop_stiffness);
    WriteK(image, s::kRateNumerator, k.rate_numerator);
    for (uint32_t o = 0; o < v::kPhysicsSize; o += 4) image.Write<uint32_t>(kVehicle + o, Mix(o, 17));
    for (uint32_t o = 0; o < 1856; o += 4) image.Write<uint32_t>(kCarData + o, Mix(o, 24));
    BodyValues body;
    body.momentum = {1250.0f, -375.0f, 625.0f, 0.0f};
    body.angular_momentum = {40.0f, 120.0f, -25.0f, 0.0f};
    WriteBody(image, kBody, body);
    image.Write<uint32_t>(kVehicle + v::kBody, kBody);
    image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
    WriteAxle(image, kFrontAxle, c.front);
    WriteAxle(image, kRearAxle, c.rear);
    WriteVec4(image, kVehicle + v::kGroundNormal, {0.02f, 0.999f, -0.03f, 0.0f});
    WriteVec4(image, kVehicle + v::kGroundFrame + 16, {0.0f, 1.0f, 0.0f, 0.0f});
    image.Write<float>(kVehicle + v::kDt, 1.0f / 60.0f);
    image.Write<float>(kVehicle + v::kSubstepTime, 1.0f / 600.0f);
    image.Write<uint32_t>(kVehicle + v::kSubstepCount, c.substeps);
    for (uint32_t w = 0; w < 4; ++w) {
        const uint32_t wheel = WheelAt(w);
        image.Write<uint32_t>(kVehicle + v::kWheelAxleData + 4 * w, w < 2 ? kFrontAxle : kRearAxle);
        image.Write<float>(wheel + s::kTravel, c.wheels[w].travel);
        image.Write<float>(wheel + s::kGroundDistance, c.wheels[w].ground_distance);
        image.Write<float>(wheel + v::wheel::kLoad, c.wheels[w].load);
        const float x = w < 2 ? 1.35f : -1.25f, z = (w & 1u) ? -0.8f : 0.8f;
        WriteVec4(image, wheel + s::kMountPosition, {12.0f + x, 0.2f, -30.0f + z, 1.0f});
        for (uint32_t lane = 0; lane < 4; ++lane)
            image.Write<float>(kVehicle + v::kWheelForce + 16 * w + 4 * lane, 10.0f * static_cast<float>(w + lane));
    }
}

ScratchMask SuspensionFrames() {
    return FrameWords(kEntryR1, {{0, s::kUpdateFrame, 24}, {s::kUpdateFrame, s::kWheelFrame, 32}});
}

void RunForm(const GuestImage& image, bool native) { suspension_fixture::RunForm(image, &sub_820B6328, native); }

SuspensionCase WithWheel(SuspensionCase c, uint32_t w, WheelValues values) {
    c.wheels[w] = values;
    return c;
}

const std::vector<SuspensionCase>& Cases() {
    static const std::vector<SuspensionCase> cases = [] {
        std::vector<SuspensionCase> list;
        SuspensionCase nominal{"OnTheGround"};
        nominal.wheels[0] = {0.05f, 0.004f, 3100.0f};
        nominal.wheels[1] = {0.045f, -0.002f, 2900.0f};
        nominal.wheels[2] = {0.055f, 0.001f, 3300.0f};
        nominal.wheels[3] = {0.04f, 0.006f, 2800.0f};
        list.push_back(nominal);
        SuspensionCase scrambled = nominal;
        scrambled.name = "Scrambled";
        scrambled.set = ConstantSet::kScrambled;
        list.push_back(scrambled);
        SuspensionCase airborne = WithWheel(nominal, 2, {0.05f, 0.5f, 3300.0f});
        airborne.name = "OneWheelAirborne";
        list.push_back(airborne);
        SuspensionCase penetrating = WithWheel(nominal, 1, {0.05f, -0.08f, 2900.0f});
        penetrating.name = "PenetratingIntoTheBumpStop";
        list.push_back(penetrating);
        SuspensionCase none = nominal;
        none.name = "NoSubSteps";
        none.substeps = 0;
        list.push_back(none);
        SuspensionCase droop = nominal;
        droop.name = "AtTheDroopLimit";
        droop.rear.droop = 10.0f;
        list.push_back(droop);
        SuspensionCase nan_distance = WithWheel(nominal, 0, {0.05f, kNaN, 3100.0f});
        nan_distance.name = "NaNDistance";
        list.push_back(nan_distance);
        SuspensionCase nan_travel = WithWheel(nominal, 3, {kNaN, 0.004f, 2800.0f});
        nan_travel.name = "NaNTravel";
        list.push_back(nan_travel);
        SuspensionCase nan_load = WithWheel(nominal, 1, {0.045f, -0.002f, kNaN});
        nan_load.name = "NaNLoad";
        list.push_back(nan_load);
        SuspensionCase huge = WithWheel(nominal, 2, {3.0e38f, -3.0e38f, 3300.0f});
        huge.name = "HugeTravel";
        list.push_back(huge);
        return list;
    }();
    return cases;
}

class SuspensionForms : public testing::TestWithParam<SuspensionCase> {};

TEST_P(SuspensionForms, NativeWritesTheTranslatedWordsFrameIncluded) {
    GuestImage image;
    WriteState(image, GetParam());
    BothFormsAlike(image, &sub_820B6328, SuspensionFrames(), kVehicle + v::kWheelForce + 48);
}

TEST_P(SuspensionForms, WheelsOnGroundCountsTheWheelsFlaggedOnTheGround) {
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage image;
        WriteState(image, GetParam());
        RunForm(image, native);
        uint32_t flagged = 0;
        for (uint32_t w = 0; w < 4; ++w) {
            const uint8_t flag = image.Read<uint8_t>(WheelAt(w) + s::kOnGround);
            EXPECT_LE(flag, 1u);
            flagged += flag;
            EXPECT_EQ(image.Read<uint8_t>(WheelAt(w) + s::kFlag16), 0u);
            // Off the ground a wheel transmits the zero word itself.
            if (flag == 0) {
                EXPECT_EQ(image.Read<uint32_t>(WheelAt(w) + s::kForce), image.Read<uint32_t>(kZeroWord));
            }
        }
        EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kWheelsOnGround), flagged);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SuspensionForms, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The wheel order from the previous loads, in both forms.
struct OrderCase {
    const char* name;
    float loads[4];
    uint32_t order[4];
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class WheelOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(WheelOrder, AscendingLoadWithEqualAndNaNKeysKeepingTheirPlaces) {
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage image;
        SuspensionCase c = Cases()[0];
        for (uint32_t w = 0; w < 4; ++w) c.wheels[w].load = GetParam().loads[w];
        WriteState(image, c);
        RunForm(image, native);
        for (uint32_t p = 0; p < 4; ++p)
            EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kWheelOrder + 4 * p), GetParam().order[p]) << "position " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loads, WheelOrder,
    testing::Values(OrderCase{"AllEqual", {5.0f, 5.0f, 5.0f, 5.0f}, {0, 1, 2, 3}},
                    OrderCase{"ThreeOneTwoOne", {3.0f, 1.0f, 2.0f, 1.0f}, {1, 3, 2, 0}},
                    OrderCase{"Descending", {4.0f, 3.0f, 2.0f, 1.0f}, {3, 2, 1, 0}},
                    OrderCase{"Ascending", {1.0f, 2.0f, 3.0f, 4.0f}, {0, 1, 2, 3}},
                    // A NaN key compares false both ways: it stays where
                    // the steps leave it, and the others sort around it.
                    OrderCase{"NaNFirst", {kNaN, 1.0f, 2.0f, 0.5f}, {0, 3, 1, 2}},
                    OrderCase{"NaNLast", {3.0f, 2.0f, 1.0f, kNaN}, {2, 1, 0, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Host arithmetic in singles, one rounding per step, for the expected words.
float Rebound(const AxleValues& a, float x0, float other_previous) {
    const SpringWords& k = kPlausibleSpring;
    const float roll = static_cast<float>(static_cast<float>((other_previous - x0) * k.anti_roll_scale) * a.anti_roll);
    const float reach = static_cast<float>(std::fma(static_cast<double>(a.mass / a.spring), k.weight_factor, x0));
    const float pull = static_cast<float>(std::fma(static_cast<double>(reach), a.spring, -static_cast<double>(roll)));
    return static_cast<float>(pull / a.rebound) * (1.0f / 60.0f);
}

TEST(SuspensionMeaning, AnAirborneWheelOnlyExtendsByTheReboundReach) {
    const SuspensionCase c = Cases()[2];  // wheel 2, 0.5 above the ground
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage image;
        WriteState(image, c);
        RunForm(image, native);
        const float x0 = c.wheels[2].travel;
        const float reach = Rebound(c.rear, x0, c.wheels[3].travel);
        ASSERT_GT(reach, 0.0f);
        EXPECT_EQ(F(image, WheelAt(2) + s::kTravel), x0 - reach);
        EXPECT_EQ(image.Read<uint32_t>(WheelAt(2) + s::kPreviousTravel), std::bit_cast<uint32_t>(x0));
        // L = static_load - static_load = +0, not above the zero word.
        EXPECT_EQ(image.Read<uint8_t>(WheelAt(2) + s::kOnGround), 0u);
        EXPECT_EQ(image.Read<uint32_t>(WheelAt(2) + s::kForce), image.Read<uint32_t>(kZeroWord));
        EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kWheelsOnGround), 3u);
    }
}

TEST(SuspensionMeaning, WithoutSubStepsTheTravelTakesUpTheDistanceAndTheForceIsTheStaticLoad) {
    const SuspensionCase c = Cases()[4];
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage image;
        WriteState(image, c);
        RunForm(image, native);
        // Wheel 1 penetrates; the others' rebound reach exceeds their
        // distance: all four take the sub-stepped path, which runs no step.
        for (uint32_t w = 0; w < 4; ++w) {
            SCOPED_TRACE(w);
            const AxleValues& a = w < 2 ? c.front : c.rear;
            EXPECT_EQ(F(image, WheelAt(w) + s::kTravel), c.wheels[w].travel + -c.wheels[w].ground_distance);
            EXPECT_EQ(F(image, WheelAt(w) + s::kForce), a.static_load);
            EXPECT_EQ(image.Read<uint8_t>(WheelAt(w) + s::kOnGround), 1u);
        }
        // Wheel 2 (the largest load) runs last: the frame keeps its measured
        // speed unchanged, and its suspension_speed is that speed negated.
        EXPECT_EQ(F(image, WheelAt(2) + s::kSpeed), -F(image, kWheelScratch + s::kCompressionSpeed));
        EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kWheelsOnGround), 4u);
    }
}

// One sub-step of a penetrating wheel on a body at rest (u = 0), against the
// spring and damper written out on the host: bump damping in the impulse, the
// rebound coefficient for the zero speed, the bump-stop term past its start,
// the dynamic force from the speed change.
TEST(SuspensionMeaning, OneSubStepOfAPenetratingWheelFollowsTheSpringAndDamper) {
    SuspensionCase c = Cases()[0];
    c.substeps = 1;
    c.wheels[1] = {0.05f, -0.1f, 9999.0f};  // the largest load: processed last
    const AxleValues& a = c.front;
    const SpringWords& k = kPlausibleSpring;
    auto fma = [](float x, float y, float z) { return static_cast<float>(std::fma(double{x}, double{y}, double{z})); };
    const float h = 1.0f / 600.0f, dt = 1.0f / 60.0f;
    const float e = 0.1f, taken_up = 0.05f + e;
    const float start = a.bump_stop_start * k.bump_stop_scale;
    ASSERT_FALSE(start > taken_up);  // past the bump-stop start
    const float spring = fma((taken_up - start) * a.spring, k.bump_stop_stiffness, a.spring * taken_up);
    const float total = -fma(0.0f, a.rebound, spring);
    const float momentum = fma(total, h, fma(0.0f, a.mass, -(a.bump * e)));
    const float speed = (1.0f / a.mass) * momentum;
    const float travel = fma(speed, h, taken_up);
    const float load = a.static_load + a.mass * ((k.rate_numerator / dt) * speed);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage image;
        WriteState(image, c);
        BodyValues at_rest;
        at_rest.momentum = {0.0f, 0.0f, 0.0f, 0.0f};
        at_rest.angular_momentum = {0.0f, 0.0f, 0.0f, 0.0f};
        WriteBody(image, kBody, at_rest);
        RunForm(image, native);
        EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kWheelOrder + 12), 1u);
        EXPECT_EQ(F(image, WheelAt(1) + s::kTravel), travel);
        EXPECT_EQ(F(image, kWheelScratch + s::kCompressionSpeed), speed);
        EXPECT_EQ(F(image, WheelAt(1) + s::kSpeed), -speed);
        // The damper's impulse of taking up the distance outweighs the
        // spring: L is below the zero word, so the wheel transmits nothing
        // though its travel is above the droop limit.
        ASSERT_LT(load, 0.0f);
        ASSERT_GT(travel, a.droop);
        EXPECT_EQ(image.Read<uint32_t>(WheelAt(1) + s::kForce), image.Read<uint32_t>(kZeroWord));
        EXPECT_EQ(image.Read<uint8_t>(WheelAt(1) + s::kOnGround), 0u);
    }
}

TEST(SuspensionMeaning, AWheelAtOrBelowItsDroopLimitIsPutThereAndTransmitsNothing) {
    const SuspensionCase c = Cases()[5];  // rear droop limit 10
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage image;
        WriteState(image, c);
        RunForm(image, native);
        for (uint32_t w : {2u, 3u}) {
            EXPECT_EQ(F(image, WheelAt(w) + s::kTravel), 10.0f);
            EXPECT_EQ(image.Read<uint8_t>(WheelAt(w) + s::kOnGround), 0u);
            EXPECT_EQ(image.Read<uint32_t>(WheelAt(w) + s::kForce), image.Read<uint32_t>(kZeroWord));
        }
        EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kWheelsOnGround), 2u);
    }
}

TEST(SuspensionMeaning, TheForcesAddAlongTheGroundNormalWithTheOneWordInW) {
    const SuspensionCase c = Cases()[1];  // scrambled: K30 is not one
    GuestImage image;
    WriteState(image, c);
    RunForm(image, true);
    const Vec4 normal = ReadVec4(image, kVehicle + v::kGroundNormal);
    for (uint32_t w = 0; w < 4; ++w) {
        const float force = F(image, WheelAt(w) + s::kForce);
        for (uint32_t lane = 0; lane < 3; ++lane)
            EXPECT_EQ(F(image, kVehicle + v::kWheelForce + 16 * w + 4 * lane),
                      10.0f * static_cast<float>(w + lane) + normal[lane] * force);
        EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kWheelForce + 16 * w + 12), image.Read<uint32_t>(kOneWord));
    }
    // The frame keeps wheel 3's scaled normal.
    EXPECT_EQ(F(image, kUpdateScratch + s::kScaledNormal + 4), normal[1] * F(image, WheelAt(3) + s::kForce));
}

// A scripted drive over a bumpy road: each tick the body's velocity and
// spin follow the script, the ground distances follow the road (wheel 2
// leaves it for a while), and a stand-in for the wheel loads feeds each
// wheel's force back as its load; both forms run from every recorded state.
TEST(SuspensionTrajectory, BothFormsAgreeFromEveryRecordedState) {
    GuestImage image;
    WriteState(image, Cases()[0]);
    uint32_t airborne_ticks = 0, landed_ticks = 0;
    for (uint32_t tick = 0; tick < 180; ++tick) {
        SCOPED_TRACE(tick);
        const float t = static_cast<float>(tick);
        WriteVec4(image, kBody + body::kVelocity, {20.0f, 0.4f * std::sin(0.2f * t), 1.0f, 0.0f});
        WriteVec4(image, kBody + body::kAngularVelocity,
                  {0.05f * std::sin(0.3f * t), 0.2f, 0.03f * std::cos(0.25f * t), 0.0f});
        for (uint32_t w = 0; w < 4; ++w) {
            const float lift = (w == 2 && tick >= 60 && tick < 70) ? 0.3f : 0.0f;
            image.Write<float>(WheelAt(w) + s::kGroundDistance,
                               0.01f * std::sin(0.15f * t + static_cast<float>(w)) - 0.002f + lift);
            if (tick > 0) image.Write<uint32_t>(WheelAt(w) + v::wheel::kLoad, image.Read<uint32_t>(WheelAt(w) + s::kForce));
        }
        if (!BothFormsAlike(image, &sub_820B6328, SuspensionFrames(), kVehicle + v::kWheelForce + 48)) break;
        RunForm(image, true);
        for (uint32_t w = 0; w < 4; ++w) ASSERT_TRUE(std::isfinite(F(image, WheelAt(w) + s::kTravel))) << w;
        (image.Read<uint8_t>(WheelAt(2) + s::kOnGround) ? landed_ticks : airborne_ticks) += 1;
    }
    // The script takes wheel 2 through both paths.
    EXPECT_GT(airborne_ticks, 0u);
    EXPECT_GT(landed_ticks, 0u);
}

TEST(SuspensionOnceLog, LogsTheUpdateTheWheelAndTheSpringOnceEachInOrder) {
    const std::string text = LogOfAChild("QEL_SUSPENSION_ONCE_LOG", "suspension-once", [] {
        FLAGS_native_car_physics_storage_().set(true);
        GuestImage image;
        WriteState(image, Cases()[0]);
        for (int call = 0; call < 2; ++call) RunForm(image, true);
    });
    const auto counts = NativeLabelCounts(text);
    for (const char* label : {"sub_820B6328 Vehicle::UpdateSuspension", "sub_820B5588 Vehicle::UpdateWheelSuspension",
                              "sub_820B0198 Vehicle::SuspensionSpring"}) {
        const auto it = counts.find(label);
        ASSERT_NE(it, counts.end()) << label;
        EXPECT_EQ(it->second, 1) << label;
    }
    EXPECT_LT(text.find("Vehicle::UpdateWheelSuspension"), text.find("Vehicle::SuspensionSpring"));
}

}  // namespace QEL_TEST_UNIT
}  // namespace

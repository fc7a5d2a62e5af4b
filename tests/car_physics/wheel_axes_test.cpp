// The wheel axes: both forms word for word on one image (record, the frame's
// sine, cosine, scaled axes and contact velocity, r3, f1, flush bits) over
// hand-built states, plausible and scrambled title words; what the toe, the
// turned axes and the camber mean; the speeds' previous copy; the rear
// wheels' steering angle; the once-log line.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "c_runtime/trig_functions.h"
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

// The stack grows down, so the function's frame begins kAxesFrame bytes below the entry r1. Tests
// read its sine, cosine and scaled-side slots from this base after the call has returned.
constexpr uint32_t kAxesScratch = kEntryR1 - s::kAxesFrame;
constexpr uint32_t kWheel3Orientation = kVehicle + 1568;  // where the function leaves r3
constexpr uint32_t kHalfFactor = 0x82001BE4u;
constexpr float kInf = std::numeric_limits<float>::infinity();
// WriteState adds the wheel number, so each wheel starts with a different word and a copy taken
// from the wrong wheel shows.
constexpr uint32_t kStaleSpeed = 0x7FC0BEEFu;  // a quiet NaN nothing computes


// Title words that weight the toe. The arm words multiply the arm angle: arm_a for wheels 0 and 3,
// arm_b for wheels 1 and 2. The front and rear words multiply the lateral force of their axle's
// wheels.
struct ToeWords {
    float arm_a, arm_b, front, rear, half;
};
constexpr ToeWords kPlausibleToe{0.02f, -0.02f, 1.0e-5f, 2.0e-5f, 0.5f};
// The arm words differ in size here, not only in sign as in the plausible set, so using one
// negated in place of the other changes the result.
constexpr ToeWords kScrambledToe{0.3125f, -0.4375f, 0.0625f, 0.1875f, 0.34375f};

// In the default values mount_z is positive on the even wheels and negative on the odd ones. The
// expected arm angles rely on that sign.
struct WheelValues {
    float travel, mount_z, lateral_force;
};

// The defaults are the turning car, and a case changes only what it is about. steer0 and steer1
// turn the front wheels; steer reaches the rear wheels only through the factor in the zero word.
struct AxesCase {
    const char* name;
    ConstantSet set = ConstantSet::kPlausible;
    WheelValues wheels[4] = {{0.05f, 0.8f, 1200.0f}, {0.045f, -0.8f, -900.0f}, {0.055f, 0.78f, 600.0f},
                             {0.04f, -0.78f, -450.0f}};
    float steer = 0.11f, steer0 = 0.1f, steer1 = 0.12f;
    float front_toe = 0.002f, rear_toe = -0.001f;
    float zero_word = 0.0f;  // K34 in the plausible set: the rear wheels' steering factor
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a dump
// of its bytes.
void PrintTo(const AxesCase& c, std::ostream* os) { *os << c.name; }

void WriteAxle(const GuestImage& image, uint32_t axle, float gain, float camber, float tilt) {
    image.Write<float>(axle + s::kCamberGain, gain);
    image.Write<float>(axle + s::kCamber, camber);
    image.Write<float>(axle + s::kTilt, tilt);
}

// The order matters: title constants first, then the words the case sets itself, and the seeded
// fill of record and car data before any field with a meaning. A later write wins, so moving a
// fill down would wipe the values the case depends on.
void WriteState(const GuestImage& image, const AxesCase& c) {
    WriteTitleConstants(image, c.set);
    const ToeWords& k = c.set == ConstantSet::kPlausible ? kPlausibleToe : kScrambledToe;
    WriteK(image, s::kToeArmA, k.arm_a);
    WriteK(image, s::kToeArmB, k.arm_b);
    WriteK(image, s::kToeFront, k.front);
    WriteK(image, s::kToeRear, k.rear);
    WriteK(image, kHalfFactor, k.half);
    // The scrambled set keeps its own zero word, so zero_word has no effect in a scrambled case.
    if (c.set == ConstantSet::kPlausible) WriteK(image, kZeroWord, c.zero_word);
    // The offset goes in as Mix's first argument and 29 as its second. The test that checks an
    // unwritten word repeats this exact expression, so the two must change together.
    for (uint32_t o = 0; o < v::kPhysicsSize; o += 4) image.Write<uint32_t>(kVehicle + o, Mix(o, 29));
    for (uint32_t o = 0; o < 1856; o += 4) image.Write<uint32_t>(kCarData + o, Mix(o, 32));
    BodyValues body;
    body.momentum = {25000.0f, -125.0f, 3750.0f, 0.0f};
    WriteBody(image, kBody, body);
    image.Write<uint32_t>(kVehicle + v::kBody, kBody);
    image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
    image.Write<float>(kCarData + s::kFrontToe, c.front_toe);
    image.Write<float>(kCarData + s::kRearToe, c.rear_toe);
    WriteAxle(image, kFrontAxle, 0.35f, 0.01f, 0.015f);
    WriteAxle(image, kRearAxle, 0.25f, -0.005f, 0.02f);
    WriteVec4(image, kVehicle + v::kGroundNormal, {0.02f, 0.999f, -0.03f, 0.0f});
    WriteVec4(image, kVehicle + v::kGroundForwardAxis, {0.7071f, 0.01f, 0.7071f, 0.25f});
    WriteVec4(image, kVehicle + v::kGroundSideAxis, {-0.7071f, 0.02f, 0.7071f, -0.5f});
    image.Write<float>(kVehicle + v::kSteerAngle, c.steer);
    image.Write<float>(kVehicle + v::kSteerAngleWheel0, c.steer0);
    image.Write<float>(kVehicle + v::kSteerAngleWheel1, c.steer1);
    // Wheels 0 and 1 share the front axle's data, 2 and 3 the rear's. The contact point follows
    // the mount: wheel 0 lands at (13.35, 0, -29.2), wheel 3 at (10.75, 0, -30.78).
    for (uint32_t w = 0; w < 4; ++w) {
        const uint32_t wheel = WheelAt(w);
        image.Write<uint32_t>(kVehicle + v::kWheelAxleData + 4 * w, w < 2 ? kFrontAxle : kRearAxle);
        image.Write<float>(wheel + s::kTravel, c.wheels[w].travel);
        image.Write<float>(wheel + s::kMountZ, c.wheels[w].mount_z);
        image.Write<float>(wheel + v::wheel::kLateralForceSum, c.wheels[w].lateral_force);
        image.Write<uint32_t>(wheel + s::kLongitudinalSpeed, kStaleSpeed + w);
        const float x = w < 2 ? 1.35f : -1.25f;
        WriteVec4(image, wheel + s::kContactPoint, {12.0f + x, 0.0f, -30.0f + c.wheels[w].mount_z, 1.0f});
    }
}

// The translated frames: the function's own (r27 to r31, f30, f31 saved),
// SinCos's and the quaternion's below it (the quaternion keeps its sine and
// cosine at r1 - 32; SinCos saves a register there first), and the
// quaternion's SinCos, whose words the natives do not keep.
ScratchMask AxesFrames() {
    // Each entry gives the distance below the entry r1, the frame size and the bytes of saved
    // registers. The 56 bytes are seven 8-byte registers, r27 to r31 with f30 and f31. The last
    // entry lies one 112-byte frame below the second and is untracked, since the natives write
    // nothing comparable there.
    return FrameWords(kEntryR1, {{0, s::kAxesFrame, 56},
                                 {s::kAxesFrame, 112, 24},
                                 {s::kAxesFrame + 112, 112, 0, GuestFrame::Kind::kUntracked}});
}

void RunForm(const GuestImage& image, bool native) { suspension_fixture::RunForm(image, &sub_820B1B00, native); }

// Built once on first use and returned by reference. Tests pick cases by index: 0 is the turning
// car, 2 the straight one at rest, 3 the steered rear. Add new cases at the end, or those tests
// silently run on another state.
const std::vector<AxesCase>& Cases() {
    static const std::vector<AxesCase> cases = [] {
        std::vector<AxesCase> list;
        list.push_back(AxesCase{"Turning"});
        AxesCase scrambled{"Scrambled"};
        scrambled.set = ConstantSet::kScrambled;
        list.push_back(scrambled);
        AxesCase straight{"StraightAtRest"};
        // The mount stays nonzero so that the arm angle is atan2(0, 0.8) = 0. The force is zero as
        // well, so with the toe settings and steering cleared below, the total turn is exactly
        // zero.
        for (auto& wheel : straight.wheels) wheel = {0.0f, wheel.mount_z, 0.0f};
        straight.steer = straight.steer0 = straight.steer1 = 0.0f;
        straight.front_toe = straight.rear_toe = 0.0f;
        list.push_back(straight);
        AxesCase rear_steer{"RearSteering"};
        // The rear wheels then turn by 0.5 * 0.11 = 0.055 on top of their toe.
        rear_steer.zero_word = 0.5f;
        list.push_back(rear_steer);
        AxesCase nan_travel{"NaNTravel"};
        nan_travel.wheels[1].travel = kNaN;
        list.push_back(nan_travel);
        AxesCase zero_mount{"ZeroMountAndTravel"};
        // The arctangent gets two zeros here. Wheel 3 has them negative, which brings in the sign
        // of zero on the side where z is negated.
        zero_mount.wheels[0] = {0.0f, 0.0f, 10.0f};
        zero_mount.wheels[3] = {-0.0f, -0.0f, 10.0f};
        list.push_back(zero_mount);
        AxesCase infinite{"InfiniteLateralForce"};
        // Both toes end at minus infinity: wheel 1 adds its negative force term, while wheel 2
        // subtracts its positive one.
        infinite.wheels[2].lateral_force = kInf;
        infinite.wheels[1].lateral_force = -kInf;
        list.push_back(infinite);
        AxesCase huge{"HugeSteering"};
        huge.steer0 = 3.0e8f;  // beyond the sine's range: NaN axes
        huge.steer1 = -1.0e30f;
        list.push_back(huge);
        return list;
    }();
    return cases;
}

class WheelAxesForms : public testing::TestWithParam<AxesCase> {};

TEST_P(WheelAxesForms, NativeWritesTheTranslatedWordsFrameIncluded) {
    GuestImage image;
    WriteState(image, GetParam());
    BothFormsAlike(image, &sub_820B1B00, AxesFrames(), kWheel3Orientation);
}

TEST_P(WheelAxesForms, ThePreviousSpeedIsTheOldWordAndTheSpeedsAreTheVelocityAlongTheAxes) {
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage image;
        WriteState(image, GetParam());
        RunForm(image, native);
        for (uint32_t w = 0; w < 4; ++w) {
            const uint32_t wheel = WheelAt(w);
            // Compared as an integer word, because the stale value is a NaN and would not equal
            // itself as a float.
            EXPECT_EQ(image.Read<uint32_t>(wheel + s::kPreviousLongitudinalSpeed), kStaleSpeed + w);
            // A speed is the single-precision dot of the contact velocity
            // with the axis, z first: z*z' + (y*y' + x*x').
            const Vec4 velocity = ReadVec4(image, wheel + s::kContactVelocity);
            for (uint32_t axis : {s::kLongitudinalAxis, s::kLateralAxis}) {
                const Vec4 a = ReadVec4(image, wheel + axis);
                // The grouping is part of the expectation: float addition is not associative, and
                // the comparison below is exact.
                const float dot = velocity[2] * a[2] + (velocity[1] * a[1] + velocity[0] * a[0]);
                // NaN never compares equal, so such a lane would fail even with both sides NaN.
                // The word-for-word test still covers these cases.
                if (std::isnan(dot)) continue;
                EXPECT_EQ(F(image, wheel + (axis == s::kLongitudinalAxis ? s::kLongitudinalSpeed : s::kLateralSpeed)),
                          dot);
            }
        }
        // The frame keeps wheel 3's contact velocity.
        EXPECT_EQ(ReadWords4(image, kAxesScratch + s::kScaledSide), ReadWords4(image, WheelAt(3) + s::kContactVelocity));
    }
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WheelAxesForms, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

float Round(double x) { return static_cast<float>(x); }
// The travel is the first argument and the mount's z the second; the double result is then
// narrowed to single. A travel of 0.05 at z = 0.8 gives about 0.0624.
float ArmAngle(float travel, float z) { return Round(c_runtime::Atan2(travel, z)); }

// With sine 0 and cosine 1, forward * 1 + side * -0 returns the forward lane bit for bit, since
// the lanes of both ground axes are nonzero. That allows comparing words instead of using a
// tolerance.
TEST(WheelAxesMeaning, AZeroTurnKeepsTheGroundAxesWithTheOneWordInW) {
    AxesCase c = Cases()[2];
    c.set = ConstantSet::kScrambled;  // K30 is not one; the zero word steers nothing at zero steering
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage image;
        WriteState(image, c);
        RunForm(image, native);
        const Words4 forward = ReadWords4(image, kVehicle + v::kGroundForwardAxis);
        const Words4 side = ReadWords4(image, kVehicle + v::kGroundSideAxis);
        // Read from the image, so a form that wrote a built-in 1.0 instead of loading the title
        // word would fail under the scrambled set.
        const uint32_t one = image.Read<uint32_t>(kOneWord);
        for (uint32_t w = 0; w < 4; ++w) {
            SCOPED_TRACE(w);
            const Words4 longitudinal = ReadWords4(image, WheelAt(w) + s::kLongitudinalAxis);
            const Words4 lateral = ReadWords4(image, WheelAt(w) + s::kLateralAxis);
            for (uint32_t lane = 0; lane < 3; ++lane) {
                EXPECT_EQ(longitudinal[lane], forward[lane]) << lane;
                EXPECT_EQ(lateral[lane], side[lane]) << lane;
            }
            // The ground axes carry 0.25 and -0.5 in w, so a w copied or turned along with the
            // other lanes would show here.
            EXPECT_EQ(longitudinal[3], one);
            EXPECT_EQ(lateral[3], one);
        }
        // Only the rear block gets the ground axes' copies.
        EXPECT_EQ(ReadWords4(image, kVehicle + v::Axle(1) + 64), forward);
        EXPECT_EQ(ReadWords4(image, kVehicle + v::Axle(1) + 48), side);
        // The front block must still hold the seed that WriteState put there.
        EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::Axle(0) + 64), Mix(v::Axle(0) + 64, 29));
    }
}

TEST(WheelAxesMeaning, TheToeWeightsTheArmAngleAndTheLateralForcePerWheelAndTheRearSteersByTheZeroWord) {
    const AxesCase c = Cases()[3];  // K34 = 0.5
    const ToeWords& k = kPlausibleToe;
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage image;
        WriteState(image, c);
        RunForm(image, native);
        float arm[4];
        // Odd wheels have a negative mount z, which is negated before the arctangent. Wheel 1
        // gives atan2(0.045, 0.8), about 0.056; without the negation it would be about 3.085.
        for (uint32_t w = 0; w < 4; ++w)
            arm[w] = ArmAngle(c.wheels[w].travel, (w & 1u) ? -c.wheels[w].mount_z : c.wheels[w].mount_z);
        // The product is not rounded to single before the addition. Plain float arithmetic could
        // differ in the last bit, and the results are compared exactly. The parameter c is the
        // addend, not the test case.
        auto fma = [](float a, float b, float c) { return Round(std::fma(double{a}, double{b}, double{c})); };
        // Which product is fused matters: the force product in front, the arm product at the rear,
        // with the other one rounded first. The rear subtracts its force term, and odd wheels
        // subtract the toe setting. Wheel 0: 1200 * 0.00001 + 0.0624 * 0.02 + 0.002, about 0.0152.
        const float toe[4] = {
            fma(c.wheels[0].lateral_force, k.front, arm[0] * k.arm_a) + c.front_toe,
            fma(c.wheels[1].lateral_force, k.front, arm[1] * k.arm_b) - c.front_toe,
            fma(arm[2], k.arm_b, -(c.wheels[2].lateral_force * k.rear)) + c.rear_toe,
            fma(arm[3], k.arm_a, -(c.wheels[3].lateral_force * k.rear)) - c.rear_toe,
        };
        const float rear = c.zero_word * c.steer;
        // Front wheels add their own steering angles; the two rear wheels share one. Wheel 0 turns
        // by 0.1 + 0.0152, about 0.115.
        const float angle[4] = {c.steer0 + toe[0], c.steer1 + toe[1], toe[2] + rear, toe[3] + rear};
        const Vec4 forward = ReadVec4(image, kVehicle + v::kGroundForwardAxis);
        const Vec4 side = ReadVec4(image, kVehicle + v::kGroundSideAxis);
        for (uint32_t w = 0; w < 4; ++w) {
            SCOPED_TRACE(w);
            EXPECT_EQ(F(image, WheelAt(w) + v::wheel::kToeAngle), toe[w]);
            const float sine = Round(c_runtime::Sin(angle[w])), cosine = Round(c_runtime::Cos(angle[w]));
            for (uint32_t lane = 0; lane < 3; ++lane) {
                // A rotation within the plane of the two ground axes: at a quarter turn the
                // longitudinal axis would be the negated side axis and the lateral axis the
                // forward one. The w lane is left out because it holds the one word.
                EXPECT_EQ(F(image, WheelAt(w) + s::kLongitudinalAxis + 4 * lane),
                          forward[lane] * cosine + side[lane] * -sine);
                EXPECT_EQ(F(image, WheelAt(w) + s::kLateralAxis + 4 * lane), forward[lane] * sine + side[lane] * cosine);
            }
            // The frame has a single slot for each, which ends up holding the last wheel's values.
            if (w == 3) {
                EXPECT_EQ(F(image, kAxesScratch + s::kSine), sine);
                EXPECT_EQ(F(image, kAxesScratch + s::kCosine), cosine);
            }
        }
    }
}

TEST(WheelAxesMeaning, MirroredWheelsOfAnAxleShareTheirArmAngleAndMirrorTheirCamber) {
    AxesCase c = Cases()[0];
    // Same travel and opposite mount, so negating the odd wheel's z gives both wheels the same arm
    // angle. The lateral force may differ, as it does not enter the camber.
    c.wheels[1] = {c.wheels[0].travel, -c.wheels[0].mount_z, c.wheels[1].lateral_force};
    c.wheels[3] = {c.wheels[2].travel, -c.wheels[2].mount_z, c.wheels[3].lateral_force};
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage image;
        WriteState(image, c);
        RunForm(image, native);
        for (uint32_t even : {0u, 2u}) {
            const float x = ArmAngle(c.wheels[even].travel, c.wheels[even].mount_z);
            // These repeat the gains and cambers WriteState gives the two axles and must follow
            // any change there.
            const float gain = even == 0 ? 0.35f : 0.25f, camber = even == 0 ? 0.01f : -0.005f;
            // For the front axle, 0.0624 * 0.35 - 0.01 is about 0.0118: wheel 0 gets the negative,
            // wheel 1 the positive.
            const float g = Round(std::fma(double{x}, double{gain}, -double{camber}));
            EXPECT_EQ(F(image, WheelAt(even) + s::kCamberAngle), -g);
            EXPECT_EQ(F(image, WheelAt(even + 1) + s::kCamberAngle), g);
            // The orientations turn about the tilt axis by opposite angles:
            // the vector parts are negatives, the scalar parts equal.
            const Vec4 q_even = ReadVec4(image, WheelAt(even) + v::wheel::kOrientation);
            const Vec4 q_odd = ReadVec4(image, WheelAt(even + 1) + v::wheel::kOrientation);
            EXPECT_EQ(q_even[0], -q_odd[0]);
            EXPECT_EQ(q_even[3], q_odd[3]);
        }
    }
}

// A scripted drive: each tick the travel, the summed lateral forces, the
// steering angles and the body's motion follow the script; both forms run
// from every recorded state, and the native form advances it.
TEST(WheelAxesTrajectory, BothFormsAgreeFromEveryRecordedState) {
    // One image lives through the whole drive, so the speeds written in one tick become the next
    // tick's previous speeds.
    GuestImage image;
    WriteState(image, Cases()[0]);
    for (uint32_t tick = 0; tick < 120; ++tick) {
        SCOPED_TRACE(tick);
        const float t = static_cast<float>(tick);
        for (uint32_t w = 0; w < 4; ++w) {
            // The wheels are one radian apart, so they move out of step. The travel stays between
            // 0.03 and 0.07 and repeats about every 31 ticks.
            const float phase = 0.2f * t + static_cast<float>(w);
            image.Write<float>(WheelAt(w) + s::kTravel, 0.05f + 0.02f * std::sin(phase));
            image.Write<float>(WheelAt(w) + v::wheel::kLateralForceSum, 1500.0f * std::cos(0.1f * t + phase));
        }
        // The steering sine takes about 126 ticks for a full period, so the drive covers both
        // directions. This angle is multiplied by a zero word of 0 in this case; the front wheels
        // use the two angles below.
        image.Write<float>(kVehicle + v::kSteerAngle, 0.3f * std::sin(0.05f * t));
        image.Write<float>(kVehicle + v::kSteerAngleWheel0, 0.31f * std::sin(0.05f * t));
        image.Write<float>(kVehicle + v::kSteerAngleWheel1, 0.29f * std::sin(0.05f * t));
        WriteVec4(image, kBody + body::kVelocity, {25.0f - 0.1f * t, 0.2f * std::sin(t), 3.0f, 0.0f});
        WriteVec4(image, kBody + body::kAngularVelocity, {0.0f, 0.4f * std::sin(0.05f * t), 0.02f, 0.0f});
        // Stops at the first disagreement, since later ticks would start from a state that one
        // form may already have got wrong.
        if (!BothFormsAlike(image, &sub_820B1B00, AxesFrames(), kWheel3Orientation)) break;
        RunForm(image, true);
    }
}

TEST(WheelAxesOnceLog, LogsItsLabelOnce) {
    const std::string text = LogOfAChild("QEL_WHEEL_AXES_ONCE_LOG", "wheel-axes-once", [] {
        FLAGS_native_car_physics_storage_().set(true);
        GuestImage image;
        WriteState(image, Cases()[0]);
        // Two calls in the same child, so a line logged on each call would be counted twice.
        for (int call = 0; call < 2; ++call) RunForm(image, true);
    });
    const auto counts = NativeLabelCounts(text);
    const auto it = counts.find("sub_820B1B00 Vehicle::UpdateWheelAxes");
    // Must stop the test on failure, because the next line dereferences the iterator.
    ASSERT_NE(it, counts.end());
    EXPECT_EQ(it->second, 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

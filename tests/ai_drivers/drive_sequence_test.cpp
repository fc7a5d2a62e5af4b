// The drive sequence, AiDriver::Drive, called directly in both forms on a
// driver whose path holds entries: no target, the vehicle's brake flag, the
// stuck handling, a brake that clears the throttle, the speed cap by skill
// value 4 and the speed floor; on every path f1 holds the throttle output as
// the throttle limit left it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "ai_drivers/drive.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/pedals.h"
#include "ai_drivers/speed.h"
#include "drive_fixture.h"
#include "support/title_constants.h"

namespace ai_drivers_drive_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ci = ai_drivers::car_input;
namespace pa = ai_drivers::path;

constexpr uint32_t kZero = 0x82000A34u, kOne = 0x82000A30u, kSpeedFloor = 0x82002568u;
constexpr uint32_t kStuckSteer = 0x82001BE8u, kScale = ai_drivers::kInputScale;
constexpr uint32_t kSkillValue4 = dr::kSkill + ai_drivers::skill::kValues + 8;
constexpr uint32_t kBrakeFlag = 0x04000000u;
constexpr uint32_t kSkillPoint = 0x8200222Cu;  // the throttle cap per point of throttle skill
constexpr uint32_t kThrottleSkill = dr::kSkill + ai_drivers::skill::kValues + 2;

constexpr ConstantSet kSets[] = {ConstantSet::kScrambled, ConstantSet::kPlausible};
const char* Name(ConstantSet set) { return set == ConstantSet::kScrambled ? "scrambled" : "plausible"; }

uint16_t Field(const test_support::GuestImage& image, uint32_t input, uint32_t field) {
    return image.Read<uint16_t>(input + field);
}

// Runs Drive in both forms and answers the native run's image and context.
struct Outcome {
    test_support::GuestImage image;
    PPCContext ctx;
};
Outcome DriveBoth(const DriveWorld& world) {
    const PPCContext ctx = world.DriveContext();
    ExpectNoDifferences(DriveForms(world.image(), ctx));
    Outcome run{world.image().Clone(), ctx};
    guest::ClearFlushMode(run.ctx);
    double f1 = run.ctx.f1;
    ai_drivers::Drive(run.image.base(), world.driver(), world.input(), kEntryR1 - ai_drivers::drive_frames::kDrive,
                      &f1);
    run.ctx.f1 = f1;
    return run;
}

uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }

// What both forms leave in f1: the throttle output before the brake's
// clear, which is the stored output unless the brake is above zero (the
// brake cases below check f1 against the limit itself).
void ExpectF1IsTheLimitedThrottle(const DriveWorld& world, const Outcome& run) {
    const float brake = run.image.Read<float>(world.driver() + dr::kBrakeOutput);
    if (brake > world.K(kZero)) return;  // the throttle was cleared after the limit
    EXPECT_EQ(Bits(run.ctx.f1), Bits(run.image.Read<float>(world.driver() + dr::kThrottleOutput)));
}

// The cap the throttle limit sets: the throttle skill's points (0 to 100)
// times K(0x8200222C), in single precision.
float SkillCap(const DriveWorld& world) {
    const int points = std::clamp<int>(world.image().Read<int16_t>(world.driver() + kThrottleSkill), 0, 100);
    return static_cast<float>(points) * world.Float(kSkillPoint);  // as the image holds it
}

TEST(Drive, NoTargetGivesNeutralFieldsAndKeepsTheHandbrakeAndTargetSpeed) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(Name(set));
        DriveWorld world({.set = set});
        world.image().Write<int16_t>(world.driver() + dr::kPath + pa::kEntryCount, 0);
        world.image().Write<uint16_t>(world.input() + ci::kHandbrake, 0x1234);
        world.SetFloat(world.driver() + dr::kTargetSpeed, 77.25f);
        world.image().Write<uint8_t>(world.driver() + dr::kHandbrakeRequest, 1);
        ASSERT_NE(world.Word(world.driver() + dr::kThrottleOutput), world.Word(kZero)) << "the warm-up drove";
        const Outcome run = DriveBoth(world);
        const uint16_t neutral = FieldOf(world.K(kZero) * world.K(kScale));
        EXPECT_EQ(Field(run.image, world.input(), ci::kThrottle), neutral);
        EXPECT_EQ(Field(run.image, world.input(), ci::kBrake), neutral);
        EXPECT_EQ(Field(run.image, world.input(), ci::kSteering), neutral);
        EXPECT_EQ(Field(run.image, world.input(), ci::kHandbrake), 0x1234);
        EXPECT_EQ(run.image.Read<float>(world.driver() + dr::kTargetSpeed), 77.25f) << "no target speed step";
        EXPECT_EQ(run.image.Read<uint8_t>(world.driver() + dr::kHandbrakeRequest), 0);
        ExpectF1IsTheLimitedThrottle(world, run);
    }
}

// The flag path: neutral steering and throttle, the brake K(0x82000A30) and
// the handbrake; the target speed untouched. f1 is what the throttle limit
// answers on the image as the flag path leaves it. With the throttle skill's
// cap below zero (K(0x8200222C) negated) the limit stores a throttle under
// zero, which the brake then clears: f1 keeps the limit's value.
TEST(Drive, TheVehiclesBrakeFlagBrakesWithTheHandbrake) {
    for (const ConstantSet set : kSets)
        for (const bool negative_cap : {false, true}) {
            SCOPED_TRACE(testing::Message() << Name(set) << (negative_cap ? ", the cap below zero" : ""));
            DriveWorld world({.set = set});
            const uint32_t d = world.driver();
            world.SetWord(world.vehicle() + ai_drivers::vehicle::kFlagWord, kBrakeFlag);
            world.SetFloat(d + dr::kTargetSpeed, 55.5f);
            if (negative_cap) world.SetFloat(kSkillPoint, -world.K(kSkillPoint));
            // The limit on the words the flag path stores before it.
            test_support::GuestImage limited = world.image().Clone();
            limited.Write<uint32_t>(d + dr::kSteeringOutput, world.Word(kZero));
            limited.Write<uint32_t>(d + dr::kThrottleOutput, world.Word(kZero));
            limited.Write<uint32_t>(d + dr::kBrakeOutput, world.Word(kOne));
            const double limit = ai_drivers::LimitThrottle(limited.base(), d);
            if (negative_cap) {
                ASSERT_EQ(static_cast<float>(limit), SkillCap(world));
                ASSERT_LT(limit, world.K(kZero));
            }
            const Outcome run = DriveBoth(world);
            EXPECT_EQ(Bits(run.ctx.f1), Bits(limit));
            EXPECT_EQ(Field(run.image, world.input(), ci::kHandbrake), 0x7FFF);
            EXPECT_EQ(Field(run.image, world.input(), ci::kBrake), FieldOf(world.K(kOne) * world.K(kScale)));
            EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kThrottleOutput), world.Word(kZero))
                << "a brake above zero clears the throttle";
            EXPECT_EQ(Field(run.image, world.input(), ci::kThrottle), FieldOf(world.K(kZero) * world.K(kScale)));
            EXPECT_EQ(run.image.Read<float>(d + dr::kTargetSpeed), 55.5f);
            EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kSteeringOutput), world.Word(kZero));
        }
}

TEST(Drive, AStuckDriverSetsTheInputBitStopsTheThrottleAndScalesTheSteering) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(Name(set));
        DriveWorld world({.set = set});
        world.SetWord(world.driver() + dr::kFlags, world.Word(world.driver() + dr::kFlags) | dr::kStuck);
        world.SetWord(world.input() + ci::kFlagWord, 0x00010001u);
        // The steering and throttle before the stuck step: the same drive without the bit.
        DriveWorld free({.set = set});
        const Outcome unstuck = DriveBoth(free);
        ASSERT_NE(unstuck.image.Read<uint32_t>(free.driver() + dr::kThrottleOutput), world.Word(kZero))
            << "the pedals give a throttle for the stuck step to clear";
        const Outcome run = DriveBoth(world);
        EXPECT_EQ(run.image.Read<uint32_t>(world.input() + ci::kFlagWord), 0x00010201u);
        EXPECT_EQ(run.image.Read<uint32_t>(world.driver() + dr::kThrottleOutput), world.Word(kZero));
        EXPECT_EQ(Field(run.image, world.input(), ci::kThrottle), FieldOf(world.K(kZero) * world.K(kScale)));
        const float steering = unstuck.image.Read<float>(free.driver() + dr::kSteeringOutput);
        EXPECT_EQ(run.image.Read<float>(world.driver() + dr::kSteeringOutput), steering * world.K(kStuckSteer));
        ExpectF1IsTheLimitedThrottle(world, run);
    }
}

// A car below its target speed: the pedals give a throttle, the limit caps
// it, and the three fields are the conversions of the outputs.
TEST(Drive, AFullDriveAgreesOnBothSetsWithF1TheLimitedThrottle) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(Name(set));
        DriveWorld world({.set = set, .warm_ticks = 6});
        const Outcome run = DriveBoth(world);
        const uint32_t d = world.driver();
        const float throttle = run.image.Read<float>(d + dr::kThrottleOutput);
        ASSERT_GT(throttle, world.K(kZero));
        ASSERT_LE(run.image.Read<float>(d + dr::kBrakeOutput), world.K(kZero));
        ExpectF1IsTheLimitedThrottle(world, run);
        EXPECT_EQ(Field(run.image, world.input(), ci::kThrottle), FieldOf(throttle * world.K(kScale)));
        EXPECT_EQ(Field(run.image, world.input(), ci::kBrake),
                  FieldOf(run.image.Read<float>(d + dr::kBrakeOutput) * world.K(kScale)));
        EXPECT_EQ(Field(run.image, world.input(), ci::kSteering),
                  FieldOf(run.image.Read<float>(d + dr::kSteeringOutput) * world.K(kScale)));
    }
}

// A car far above its target speed (capped by speedCapA 0 to the floor):
// the pedals brake. Whenever their brake output is above zero they leave no
// throttle (an output falls to its demand at once, and a brake demand clears
// the throttle demand), so what the brake clears here is the limit's: the
// throttle skill's cap below zero (K(0x8200222C) negated), which the limit
// stores and leaves in f1.
TEST(Drive, ABrakeAboveZeroClearsTheThrottleAfterTheLimit) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(Name(set));
        DriveWorld world({.set = set});
        const uint32_t d = world.driver();
        world.SetFloat(d + dr::kSpeedCapA, 0.0f);
        world.image().Write<int16_t>(d + kSkillValue4, 0);
        world.SetFloat(kSkillPoint, -world.K(kSkillPoint));
        const float cap = SkillCap(world);
        ASSERT_LT(cap, world.K(kZero));
        const Outcome run = DriveBoth(world);
        ASSERT_GT(run.image.Read<float>(d + dr::kBrakeOutput), world.K(kZero));
        EXPECT_EQ(Bits(run.ctx.f1), Bits(cap)) << "the limit stored the cap";
        EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kThrottleOutput), world.Word(kZero));
        EXPECT_EQ(Field(run.image, world.input(), ci::kThrottle), FieldOf(world.K(kZero) * world.K(kScale)));
    }
}

// Skill value 4 above 0 lifts the cap by speedCapA; the floor holds either
// way, over a capped target and over a target the speed step itself sets
// below it.
TEST(Drive, TheSpeedCapBySkillValue4AndTheFloor) {
    struct Case {
        int16_t skill4;
        float cap_over_floor;  // speedCapA = floor + this
        bool slow;             // the fixed target speed below the floor
    };
    for (const ConstantSet set : kSets)
        for (const Case c : {Case{0, 1.0f, false}, Case{-3, 1.0f, false}, Case{1, 1.0f, false}, Case{0, -5.0f, false},
                             Case{4, -5.0f, false}, Case{4, 1.0f, true}, Case{0, 1.0f, true}}) {
            SCOPED_TRACE(testing::Message() << Name(set) << ", skill value 4 " << c.skill4 << ", cap - floor "
                                            << c.cap_over_floor << (c.slow ? ", slow" : ""));
            DriveWorld world({.set = set});
            const float floor = world.K(kSpeedFloor);
            world.image().Write<int16_t>(world.driver() + kSkillValue4, c.skill4);
            world.SetFloat(world.driver() + dr::kSpeedCapA, floor + c.cap_over_floor);
            if (c.slow) world.SetFloat(world.driver() + dr::kFixedTargetSpeed, floor - 0.5f);
            // UpdateSpeed's own target on a copy.
            test_support::GuestImage copy = world.image().Clone();
            ai_drivers::UpdateSpeed(copy.base(), world.driver(),
                                    kEntryR1 - ai_drivers::drive_frames::kDrive - ai_drivers::speed_frames::kUpdateSpeed);
            const float target = copy.Read<float>(world.driver() + dr::kTargetSpeed);
            if (c.slow) {
                ASSERT_LT(target, floor);
            }
            const Outcome run = DriveBoth(world);
            float expected = target;
            if (c.skill4 <= 0 && floor + c.cap_over_floor < expected) expected = floor + c.cap_over_floor;
            if (expected < floor) expected = floor;
            EXPECT_EQ(run.image.Read<float>(world.driver() + dr::kTargetSpeed), expected)
                << "UpdateSpeed gave " << target;
        }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_drive_test

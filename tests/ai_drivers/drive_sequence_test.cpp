// The drive sequence, AiDriver::Drive, called directly in both forms on a
// driver whose path holds entries: no target, the vehicle's brake flag, the
// stuck handling, a brake that clears the throttle, the speed cap by skill
// value 4 and the speed floor; on every path f1 holds the throttle output as
// the throttle limit left it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "ai_drivers/drive.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/speed.h"
#include "drive_fixture.h"
#include "support/title_constants.h"

namespace ai_drivers_drive_test {
namespace {

namespace ci = ai_drivers::car_input;
namespace pa = ai_drivers::path;

constexpr uint32_t kZero = 0x82000A34u, kOne = 0x82000A30u, kSpeedFloor = 0x82002568u;
constexpr uint32_t kStuckSteer = 0x82001BE8u, kScale = ai_drivers::kInputScale;
constexpr uint32_t kSkillValue4 = dr::kSkill + ai_drivers::skill::kValues + 8;
constexpr uint32_t kBrakeFlag = 0x04000000u;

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

// What both forms leave in f1: the throttle output before the brake's
// clear, which is the stored output unless the brake is above zero.
void ExpectF1IsTheLimitedThrottle(const DriveWorld& world, const Outcome& run) {
    const float brake = run.image.Read<float>(world.driver() + dr::kBrakeOutput);
    if (brake > world.K(kZero)) return;  // the throttle was cleared after the limit
    EXPECT_EQ(std::bit_cast<uint64_t>(run.ctx.f1),
              std::bit_cast<uint64_t>(static_cast<double>(run.image.Read<float>(world.driver() + dr::kThrottleOutput))));
}

TEST(Drive, NoTargetGivesNeutralFieldsAndKeepsTheHandbrakeAndTargetSpeed) {
    for (const ConstantSet set : {ConstantSet::kScrambled, ConstantSet::kPlausible}) {
        SCOPED_TRACE(set == ConstantSet::kScrambled ? "scrambled" : "plausible");
        DriveWorld world({.set = set});
        world.image().Write<int16_t>(world.driver() + dr::kPath + pa::kEntryCount, 0);
        world.image().Write<uint16_t>(world.input() + ci::kHandbrake, 0x1234);
        world.SetFloat(world.driver() + dr::kTargetSpeed, 77.25f);
        world.image().Write<uint8_t>(world.driver() + dr::kHandbrakeRequest, 1);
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

TEST(Drive, TheVehiclesBrakeFlagBrakesWithTheHandbrake) {
    DriveWorld world({.set = ConstantSet::kPlausible});
    world.SetWord(world.vehicle() + ai_drivers::vehicle::kFlagWord, kBrakeFlag);
    world.SetFloat(world.driver() + dr::kTargetSpeed, 55.5f);
    const Outcome run = DriveBoth(world);
    EXPECT_EQ(Field(run.image, world.input(), ci::kHandbrake), 0x7FFF);
    EXPECT_EQ(Field(run.image, world.input(), ci::kBrake), FieldOf(world.K(kOne) * world.K(kScale)));
    EXPECT_EQ(Field(run.image, world.input(), ci::kThrottle), FieldOf(world.K(kZero) * world.K(kScale)))
        << "a brake above zero clears the throttle";
    EXPECT_EQ(run.image.Read<float>(world.driver() + dr::kTargetSpeed), 55.5f);
    EXPECT_EQ(run.image.Read<uint32_t>(world.driver() + dr::kSteeringOutput), world.Word(kZero));
}

TEST(Drive, AStuckDriverSetsTheInputBitStopsTheThrottleAndScalesTheSteering) {
    DriveWorld world({.set = ConstantSet::kPlausible});
    world.SetWord(world.driver() + dr::kFlags, world.Word(world.driver() + dr::kFlags) | dr::kStuck);
    world.SetWord(world.input() + ci::kFlagWord, 0x00010001u);
    // The steering before the stuck factor: the same drive without the bit.
    DriveWorld free({.set = ConstantSet::kPlausible});
    const Outcome unstuck = DriveBoth(free);
    const Outcome run = DriveBoth(world);
    EXPECT_EQ(run.image.Read<uint32_t>(world.input() + ci::kFlagWord), 0x00010201u);
    EXPECT_EQ(run.image.Read<uint32_t>(world.driver() + dr::kThrottleOutput), world.Word(kZero));
    const float steering = unstuck.image.Read<float>(free.driver() + dr::kSteeringOutput);
    EXPECT_EQ(run.image.Read<float>(world.driver() + dr::kSteeringOutput), steering * world.K(kStuckSteer));
    ExpectF1IsTheLimitedThrottle(world, run);
}

TEST(Drive, AFullDriveAgreesOnBothSetsWithF1TheLimitedThrottle) {
    for (const ConstantSet set : {ConstantSet::kScrambled, ConstantSet::kPlausible}) {
        SCOPED_TRACE(set == ConstantSet::kScrambled ? "scrambled" : "plausible");
        DriveWorld world({.set = set, .warm_ticks = 6});
        const Outcome run = DriveBoth(world);
        ExpectF1IsTheLimitedThrottle(world, run);
        if (run.image.Read<float>(world.driver() + dr::kBrakeOutput) > world.K(kZero)) {
            EXPECT_EQ(run.image.Read<uint32_t>(world.driver() + dr::kThrottleOutput), world.Word(kZero));
        }
    }
}

// A car far above its target speed (capped by speedCapA 0 to the floor):
// the pedals brake, and the brake output above zero leaves the throttle at
// zero after the limit.
TEST(Drive, ABrakeAboveZeroClearsTheThrottleAfterTheLimit) {
    {
        DriveWorld world({.set = ConstantSet::kPlausible});
        world.SetFloat(world.driver() + dr::kSpeedCapA, 0.0f);
        world.image().Write<int16_t>(world.driver() + kSkillValue4, 0);
        world.SetFloat(world.driver() + dr::kBrakeOutput, 1.0f);
        world.SetFloat(world.driver() + dr::kThrottleOutput, 1.0f);
        const Outcome run = DriveBoth(world);
        ASSERT_GT(run.image.Read<float>(world.driver() + dr::kBrakeOutput), world.K(kZero));
        EXPECT_EQ(run.image.Read<uint32_t>(world.driver() + dr::kThrottleOutput), world.Word(kZero));
        EXPECT_EQ(run.image.Read<uint16_t>(world.input() + ci::kThrottle), FieldOf(world.K(kZero) * world.K(kScale)));
    }
}

// Skill value 4 above 0 lifts the cap by speedCapA; the floor holds either way.
TEST(Drive, TheSpeedCapBySkillValue4AndTheFloor) {
    struct Case {
        int16_t skill4;
        float cap_over_floor;  // speedCapA = floor + this
    };
    for (const Case c : {Case{0, 1.0f}, Case{-3, 1.0f}, Case{1, 1.0f}, Case{0, -5.0f}, Case{4, -5.0f}}) {
        SCOPED_TRACE(testing::Message() << "skill value 4 " << c.skill4 << ", cap - floor " << c.cap_over_floor);
        DriveWorld world({.set = ConstantSet::kPlausible});
        const float floor = world.K(kSpeedFloor);
        world.image().Write<int16_t>(world.driver() + kSkillValue4, c.skill4);
        world.SetFloat(world.driver() + dr::kSpeedCapA, floor + c.cap_over_floor);
        // UpdateSpeed's own target on a copy.
        test_support::GuestImage copy = world.image().Clone();
        ai_drivers::UpdateSpeed(copy.base(), world.driver(),
                                kEntryR1 - ai_drivers::drive_frames::kDrive - ai_drivers::speed_frames::kUpdateSpeed);
        const float target = copy.Read<float>(world.driver() + dr::kTargetSpeed);
        const Outcome run = DriveBoth(world);
        float expected = target;
        if (c.skill4 <= 0 && floor + c.cap_over_floor < expected) expected = floor + c.cap_over_floor;
        if (expected < floor) expected = floor;
        EXPECT_EQ(run.image.Read<float>(world.driver() + dr::kTargetSpeed), expected) << "UpdateSpeed gave " << target;
    }
}

}  // namespace
}  // namespace ai_drivers_drive_test

// Whole cars standing on a level plane pull away under full throttle in
// first gear: the engine leaves idle and, once the clutch has closed, stays
// below its limiter, the car gathers speed forwards, every word stays finite,
// and both forms leave the same words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "car_physics/car_data_layout.h"
#include "car_physics/drivetrain.h"
#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "guest/byte_order.h"
#include "test_cars.h"
#include "whole_car_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_car;
namespace v = car_physics::vehicle_record;
namespace rb = car_physics::rigid_body;
namespace cd = car_physics::car_data;
namespace d = car_physics::drivetrain;

constexpr double kStep = kStepTime;
// Half a second on the brake for the suspension to take the weight, then two
// and a half seconds of full throttle (the clutch takes one and a half to
// close).
constexpr int kStandSteps = 30;
constexpr int kDriveSteps = 150;
constexpr Controls kStand{0.0f, 1.0f, 0.0f, 0.0f, false, false};
constexpr Controls kFullThrottle{1.0f, 0.0f, 0.0f, 0.0f, false, false};

// What one form's drive saw.
struct Drive {
    float idle = 0, top = 0;
    float creep = 0;                    // the forward speed an idling engine turns the driven wheels to in first gear
    float standing_engine = 0;          // the engine speed at the end of the stand
    float highest_engine = 0;           // over the drive
    float highest_engaged = 0;          // over the drive's steps that ended with the clutch closed
    std::vector<float> forward_speed;   // the car's forward ground speed after each drive step
    float sideways = 0;                 // the largest |ground speed z| over the drive
    int out_of_first = 0;               // drive steps that ended in another gear
    std::vector<uint32_t> non_finite;   // vehicle and body offsets (body ones + 0x10000) that went non-finite
};

float F(uint8_t* base, uint32_t at) { return guest::load_be<float>(base, at); }

// The float words of the vehicle's physics part, its car data and its body
// that must stay finite (the record's pointers and flags are not floats).
void CollectNonFinite(uint8_t* base, std::vector<uint32_t>& out) {
    const uint32_t body = BodyOf(base);
    for (const uint32_t offset : {v::kGroundVelocity, v::kGroundVelocity + 4, v::kGroundVelocity + 8,
                                  v::kDrivenWheelSpeed, v::kEngineMomentum, d::kEngineAngularSpeed, d::kEngineRpm,
                                  v::kSmoothedEngineRpm, d::kEngineSpeed, d::kEngineTorque, d::kClutch,
                                  d::kTotalRatio, v::kEffectiveThrottle, v::kTurboTorqueFactor})
        if (!std::isfinite(F(base, kVehicle + offset))) out.push_back(offset);
    for (uint32_t w = 0; w < 4; ++w)
        for (const uint32_t field : {212u, 248u, 252u, 268u, 280u, 308u, 316u, 332u, 352u})
            if (!std::isfinite(F(base, kVehicle + v::Wheel(w) + field))) out.push_back(v::Wheel(w) + field);
    for (const uint32_t axle : {1888u, 2016u})
        for (const uint32_t field : {96u, 100u, 108u})
            if (!std::isfinite(F(base, kVehicle + axle + field))) out.push_back(axle + field);
    for (const uint32_t field : {rb::kCenterOfMassPosition, rb::kVelocity, rb::kMomentum, rb::kAngularMomentum,
                                 rb::kOrientationQuaternion, rb::kPosition})
        for (uint32_t lane = 0; lane < 4; ++lane)
            if (!std::isfinite(F(base, body + field + 4 * lane))) out.push_back(0x10000u + field + 4 * lane);
}

class WholeCarPullsAway : public testing::TestWithParam<const test_cars::Car*>, KeepSwitch {
protected:
    static void Build(const test_support::GuestImage& image, test_support::FakeCallees& fakes) {
        BuildWholeCar(image, fakes, *GetParam(), ConstantSet::kPlausible, test_cars::kResetSubSteps, Ground::kFlat);
    }
    static void Run(uint8_t* base) {
        for (int i = 0; i < kStandSteps; ++i) StepCar(base, kStand, kStep);
        for (int i = 0; i < kDriveSteps; ++i) StepCar(base, kFullThrottle, kStep);
    }

    Drive DriveIn(Form form) {
        test_support::GuestImage image;
        test_support::FakeCallees fakes{image};
        Build(image, fakes);
        uint8_t* base = image.base();
        const uint32_t car_data = kVehicle + v::kPhysicsSize;
        Drive out;
        out.idle = F(base, car_data + cd::kIdleEngineSpeed);
        out.top = F(base, car_data + cd::kTopEngineSpeed);
        // The drivetrain holds the engine at idle or above: with the clutch
        // closed in first gear it turns the wheels at least this fast.
        const float idle_radians = out.idle * F(base, car_data + cd::kMaxEngineSpeed) * 6.2831853f / 60.0f;
        const float ratio = std::fabs(F(base, car_data + cd::kGearRatios + 4) * F(base, car_data + cd::kFinalDrive));
        out.creep = idle_radians / ratio * F(base, car_data + cd::kRearAxle + 52);
        UseForm(form);
        for (int i = 0; i < kStandSteps; ++i) StepCar(base, kStand, kStep);
        out.standing_engine = F(base, kVehicle + d::kEngineSpeed);
        for (int i = 0; i < kDriveSteps; ++i) {
            StepCar(base, kFullThrottle, kStep);
            out.highest_engine = std::max(out.highest_engine, F(base, kVehicle + d::kEngineSpeed));
            if (F(base, kVehicle + d::kClutch) == F(base, test_support::physics::kOneWord))
                out.highest_engaged = std::max(out.highest_engaged, F(base, kVehicle + d::kEngineSpeed));
            out.forward_speed.push_back(F(base, kVehicle + v::kGroundVelocity));
            out.sideways = std::max(out.sideways, std::fabs(F(base, kVehicle + v::kGroundVelocity + 8)));
            out.out_of_first += guest::load_be<uint32_t>(base, kVehicle + d::kGear) != 1 ? 1 : 0;
            CollectNonFinite(base, out.non_finite);
        }
        return out;
    }
};

TEST_P(WholeCarPullsAway, PullsAwayInFirstGearWithTheEngineBetweenIdleAndTheLimiter) {
    for (const Form form : {Form::kNative, Form::kTranslated}) {
        SCOPED_TRACE(form == Form::kNative ? "native" : "translated");
        const Drive seen = DriveIn(form);
        EXPECT_TRUE(seen.non_finite.empty()) << "first non-finite word at +" << seen.non_finite.front();
        EXPECT_EQ(seen.out_of_first, 0);
        // Standing in neutral on the brake the engine idles.
        EXPECT_NEAR(seen.standing_engine, seen.idle, 0.01f * seen.idle);
        EXPECT_GT(seen.highest_engine, 1.2f * seen.idle);
        // With the clutch closed the engine stays short of its limiter (the
        // kart's light engine may reach it while its clutch still slips).
        EXPECT_GT(seen.highest_engaged, seen.idle);
        EXPECT_LT(seen.highest_engaged, seen.top);
        // Forwards, faster in each half second than in the one before, and
        // straight.
        const std::vector<float>& s = seen.forward_speed;
        EXPECT_GT(s[29], 0.05f);
        EXPECT_GT(s[59], s[29] + 0.25f);
        EXPECT_GT(s[89], s[59] + 0.25f);
        EXPECT_GT(s[149], s[89] + 0.25f);
        EXPECT_LT(seen.sideways, 0.05f * s[149]);
        // Once the clutch has closed the engine drives the car well past the
        // speed at which an idling engine would roll it.
        EXPECT_GT(s[149], 2.0f * seen.creep);
    }
}

TEST_P(WholeCarPullsAway, BothFormsLeaveTheSameWords) {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    Build(image, fakes);
    ExpectFormsAgree(image, &Run);
}

INSTANTIATE_TEST_SUITE_P(Cars, WholeCarPullsAway, testing::Values(&test_cars::kSaloon, &test_cars::kKart), CarName);

}  // namespace QEL_TEST_UNIT
}  // namespace

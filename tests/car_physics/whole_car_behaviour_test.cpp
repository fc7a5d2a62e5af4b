// Whole cars behaving as cars do, on a level plane: parked with no controls
// a car stays where it stands, dropped onto its wheels it bounces lower each
// time and comes to rest, and on full throttle, shifting up, it gathers speed
// until its drag takes all its engine gives: a steady top speed below the
// body's speed limit with the engine short of its limiter, which more drag
// lowers; steered round a bend of the race ring's radius it holds the
// circle well inside its steering lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "car_physics/car_data_layout.h"
#include "car_physics/rigid_body.h"
#include "car_physics/tires.h"
#include "car_physics/vehicle_record.h"
#include "guest/byte_order.h"
#include "support/physics_fixture.h"
#include "test_cars.h"
#include "whole_car_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_car;
namespace v = car_physics::vehicle_record;
namespace rb = car_physics::rigid_body;
namespace cd = car_physics::car_data;

constexpr int kHertz = 60;  // two steps per 30 Hz tick
constexpr Controls kParked{0.0f, 0.0f, 0.0f, 0.0f, false, false};

float F(uint8_t* base, uint32_t at) { return guest::load_be<float>(base, at); }
float Height(uint8_t* base, uint32_t body) { return F(base, body + rb::kCenterOfMassPosition + 4); }
void Drive(uint8_t* base, const Controls& controls, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * kHertz); ++i) StepCar(base, controls);
}

// Each behaviour is seen in both forms, every sub-step native or every one
// translated.
constexpr Form kForms[] = {Form::kNative, Form::kTranslated};
const char* FormName(Form form) { return form == Form::kNative ? "native" : "translated"; }

// A car built on the level plane, its sub-steps in one form.
struct LevelCar {
    LevelCar(const test_cars::Car& car, Form form, uint32_t substep_count = test_cars::kResetSubSteps,
             ConstantSet set = ConstantSet::kPlausible) {
        BuildWholeCar(image, fakes, car, set, substep_count, Ground::kFlat);
        UseForm(form);
    }
    uint8_t* base() const { return image.base(); }
    uint32_t body() const { return BodyOf(image.base()); }

    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
};

// Parked: once settled, 95 seconds with no controls move the body less than
// a millimetre, across the plane or up and down, on either title-word set
// (on the scrambled one the released pedals are the zero word as the pedal
// setters leave them; with a zero of -0.03125 or any other not a zero the
// pedals were never released, and the car pulled away in first gear).
class WholeCarParked : public testing::TestWithParam<std::tuple<const test_cars::Car*, ConstantSet>>, KeepSwitch {};

TEST_P(WholeCarParked, StaysWithinAMillimetreOverNinetyFiveSeconds) {
    for (const Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        const LevelCar car(*std::get<0>(GetParam()), form, test_cars::kResetSubSteps, std::get<1>(GetParam()));
        Drive(car.base(), kParked, 2.0);
        const test_support::physics::Vec4 start =
            test_support::physics::ReadVec4(car.image, car.body() + rb::kPosition);
        Drive(car.base(), kParked, 95.0);
        const test_support::physics::Vec4 end = test_support::physics::ReadVec4(car.image, car.body() + rb::kPosition);
        EXPECT_LT(std::hypot(end[0] - start[0], end[1] - start[1], end[2] - start[2]), 1.0e-3f);
        EXPECT_EQ(guest::load_be<uint8_t>(car.base(), kVehicle + v::kAtRest), 1u) << "held at rest";
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, WholeCarParked,
                         testing::Combine(testing::Values(&test_cars::kSaloon, &test_cars::kKart),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const testing::TestParamInfo<std::tuple<const test_cars::Car*, ConstantSet>>& info) {
                             return std::string(std::get<0>(info.param)->name) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// Dropped: settled, lifted 2 m and let go, the car's first bounce rises
// less than a quarter of the drop (its dampers take the rest), every later
// one lower than the one before, and after 8 seconds it stands where it
// stood before the drop.
struct Drop {
    const test_cars::Car* car;
    uint32_t substep_count;
};
void PrintTo(const Drop& d, std::ostream* os) { *os << d.car->name << " with " << d.substep_count << " sub-steps"; }

class WholeCarDropped : public testing::TestWithParam<Drop>, KeepSwitch {};

constexpr float kDropHeight = 2.0f;

TEST_P(WholeCarDropped, BouncesLowerEachTimeAndComesToRest) {
    for (const Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        const LevelCar car(*GetParam().car, form, GetParam().substep_count);
        uint8_t* base = car.base();
        const uint32_t body = car.body();
        Drive(base, kParked, 4.0);
        const float rest = Height(base, body);
        const uint32_t point = test_support::kScratch + 0x100;
        test_support::physics::Vec4 lifted =
            test_support::physics::ReadVec4(car.image, body + rb::kCenterOfMassPosition);
        lifted[1] = rest + kDropHeight;
        test_support::physics::WriteVec4(car.image, point, lifted);
        car_physics::RigidBodySetCenterOfMassPosition(base, body, point, kEntryR1 - rb::kSetCenterOfMassPositionFrame);
        // The heights above rest at which the body turns from rising to
        // falling, while it turns more than a millimetre above its rest.
        std::vector<float> peaks;
        float rising = 0.0f, highest = 0.0f;
        for (int i = 0; i < 8 * kHertz; ++i) {
            StepCar(base, kParked);
            const float above = Height(base, body) - rest, speed = F(base, body + rb::kVelocity + 4);
            highest = std::max(highest, i == 0 ? 0.0f : above);
            if (rising > 0.0f && !(speed > 0.0f) && above > 1.0e-3f) peaks.push_back(above);
            rising = speed;
        }
        ASSERT_FALSE(peaks.empty());
        EXPECT_LT(highest, kDropHeight);
        EXPECT_LT(peaks[0], 0.25f * kDropHeight);
        for (size_t k = 1; k < peaks.size(); ++k) EXPECT_LT(peaks[k], peaks[k - 1]) << "bounce " << k;
        EXPECT_NEAR(Height(base, body), rest, 1.0e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cars, WholeCarDropped,
    testing::Values(Drop{&test_cars::kSaloon, test_cars::kResetSubSteps}, Drop{&test_cars::kSaloon, 4},
                    Drop{&test_cars::kKart, test_cars::kResetSubSteps}, Drop{&test_cars::kKart, 4}),
    [](const testing::TestParamInfo<Drop>& info) {
        return std::string(info.param.car->name) + std::to_string(info.param.substep_count) + "SubSteps";
    });

// Full throttle from standstill in one form, a shift up whenever the engine
// passes 85% of its top speed, for 150 seconds: what the last 10 seconds
// saw, with the car's speed limit and engine limiter.
struct TopSpeed {
    float slowest = INFINITY, fastest = 0.0f;
    float engine = 0.0f;  // the highest engine speed, a fraction of the maximum
    uint32_t gear = 0, gears = 0;
    float limit = 0.0f, limiter = 0.0f;
};

TopSpeed FlatOut(const test_cars::Car& car, Form form) {
    const LevelCar level(car, form);
    uint8_t* base = level.base();
    const uint32_t car_data = kVehicle + v::kPhysicsSize;
    TopSpeed seen;
    seen.gears = guest::load_be<uint32_t>(base, car_data + cd::kGearCount);
    seen.limit = F(base, level.body() + rb::kMaxSpeed);
    seen.limiter = F(base, car_data + cd::kTopEngineSpeed);
    const int steps = 150 * kHertz, closing = steps - 10 * kHertz;
    for (int i = 0; i < steps; ++i) {
        const int32_t gear = guest::load_be<int32_t>(base, kVehicle + v::kGear);
        const bool up = i % 30 == 29 && F(base, kVehicle + v::kEngineSpeed) > 0.85f * seen.limiter &&
                        gear < static_cast<int32_t>(seen.gears);
        StepCar(base, Controls{1.0f, 0.0f, 0.0f, 0.0f, up, false});
        if (i < closing) continue;
        const float speed = F(base, kVehicle + v::kGroundVelocity);
        seen.slowest = std::min(seen.slowest, speed);
        seen.fastest = std::max(seen.fastest, speed);
        seen.engine = std::max(seen.engine, F(base, kVehicle + v::kEngineSpeed));
        seen.gear = static_cast<uint32_t>(guest::load_be<int32_t>(base, kVehicle + v::kGear));
    }
    return seen;
}

class WholeCarFlatOut : public testing::TestWithParam<const test_cars::Car*>, KeepSwitch {};

TEST_P(WholeCarFlatOut, ReachesASteadyTopSpeedSetByDragAndPower) {
    for (const Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        const TopSpeed seen = FlatOut(*GetParam(), form);
        EXPECT_EQ(seen.gear, seen.gears) << "in its top gear";
        EXPECT_LT(seen.fastest - seen.slowest, 0.005f * seen.fastest) << "steady over the last 10 seconds";
        EXPECT_GT(seen.slowest, 0.25f * seen.limit) << "a top speed, not a crawl";
        EXPECT_LT(seen.fastest, 0.9f * seen.limit) << "below the body's speed limit";
        EXPECT_LT(seen.engine, 0.97f * seen.limiter) << "short of the engine's limiter";
        // Twice the drag: the same engine holds a lower speed.
        test_cars::Car draggier = *GetParam();
        draggier.drag_factor *= 2.0f;
        EXPECT_LT(FlatOut(draggier, form).fastest, 0.9f * seen.slowest);
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, WholeCarFlatOut, testing::Values(&test_cars::kSaloon, &test_cars::kKart), CarName);

// Round a circle of the race ring's radius (76 m) at a driving speed (8 m/s,
// above the kart's idle creep), steered by a driver that turns toward the
// circle as the car drifts off it and holds the throttle to the speed: after
// 15 seconds to settle, 15 more seconds stay within a metre of the circle,
// with the steering inside three quarters of full lock. The tyres' load scale is the
// car's own record's, as the car's build from its parameter table leaves
// it (the whole-car fixture gives every car one of its own). A kart whose
// tyres' reference load was a quarter of a wheel's share of its weight could
// not turn tighter than about 155 m at full lock.
struct Circling {
    float widest = 0.0f;      // the furthest from the circle after settling, metres
    float most_steer = 0.0f;  // the largest steering input after settling
    float slowest = INFINITY, fastest = 0.0f;
};

constexpr float kRingRadius = 76.0f;

// The car's own tyre load scales, as the car's build from its parameter
// table leaves them (the whole-car fixture gives every car one of its own).
void UseTheCarsOwnTyreLoadScales(uint8_t* base, const test_cars::Car& car) {
    const uint32_t car_data = kVehicle + v::kPhysicsSize;
    guest::store_be<float>(base, car_data + cd::kFrontAxle + car_physics::tires::kTireLoadScale, car.front.tire_load_scale);
    guest::store_be<float>(base, car_data + cd::kRearAxle + car_physics::tires::kTireLoadScale, car.rear.tire_load_scale);
}

// A driver that steers the car onto a circle of the ring's radius whose
// centre lies to the car's left as it stands when the driver is made (its
// forward axis, the body matrix' row 0, turned a quarter about up), on the
// side a positive steering input turns it to: it turns toward the circle as
// the car drifts off it.
class CircleSteering {
public:
    CircleSteering(uint8_t* base, uint32_t body) : base_(base), body_(body) {
        const float fx = F(base, body + rb::kMatrix), fz = F(base, body + rb::kMatrix + 8);
        cx_ = At(0) - kRingRadius * fz;
        cz_ = At(8) + kRingRadius * fx;
    }
    // How far the car is outside the circle (inside: negative), metres.
    float Off() const { return std::hypot(At(0) - cx_, At(8) - cz_) - kRingRadius; }
    // The steering input for the next step.
    float Steer() {
        const float e = Off(), de = (e - last_off_) * kHertz;
        last_off_ = e;
        held_ = std::clamp(held_ + 0.002f * e, -1.0f, 1.0f);
        return std::clamp(held_ + 0.2f * e + 1.0f * de, -1.0f, 1.0f);
    }

private:
    float At(uint32_t lane) const { return F(base_, body_ + rb::kPosition + lane); }
    uint8_t* base_;
    uint32_t body_;
    float cx_ = 0.0f, cz_ = 0.0f, held_ = 0.0f, last_off_ = 0.0f;
};

Circling Circle(const test_cars::Car& car, Form form) {
    constexpr float kSpeed = 8.0f;
    const LevelCar level(car, form);
    uint8_t* base = level.base();
    UseTheCarsOwnTyreLoadScales(base, car);
    CircleSteering driver(base, level.body());
    Circling seen;
    float throttle = 0.0f;
    const int settle = 15 * kHertz, steps = 30 * kHertz;
    for (int i = 0; i < steps; ++i) {
        const float speed = F(base, kVehicle + v::kGroundVelocity);
        throttle = std::clamp(throttle + 0.001f * (kSpeed - speed), 0.0f, 1.0f);
        const float steering = driver.Steer();
        const float pedal = std::clamp(throttle + 0.1f * (kSpeed - speed), 0.0f, 1.0f);
        StepCar(base, Controls{pedal, speed > kSpeed + 1.0f ? 0.2f : 0.0f, 0.0f, steering, false, false});
        if (i < settle) continue;
        seen.widest = std::max(seen.widest, std::fabs(driver.Off()));
        seen.most_steer = std::max(seen.most_steer, std::fabs(steering));
        seen.slowest = std::min(seen.slowest, speed);
        seen.fastest = std::max(seen.fastest, speed);
    }
    return seen;
}

class WholeCarOnACircle : public testing::TestWithParam<const test_cars::Car*>, KeepSwitch {};

TEST_P(WholeCarOnACircle, HoldsTheRingsRadiusWellInsideFullLock) {
    for (const Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        const Circling seen = Circle(*GetParam(), form);
        EXPECT_LT(seen.widest, 1.0f) << "off the circle";
        EXPECT_LT(seen.most_steer, 0.75f) << "steering toward full lock";
        EXPECT_GT(seen.slowest, 6.0f);
        EXPECT_LT(seen.fastest, 9.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, WholeCarOnACircle, testing::Values(&test_cars::kSaloon, &test_cars::kKart), CarName);

// The kart lifting off at speed: driven up to 10.6 m/s (where the race's AI
// driver lifts), straight on or round the ring's circle, then every pedal
// released for 20 seconds. It never goes more than 1% faster than it was going
// when the pedals came up, 5 seconds later it is going at least 5% slower,
// and at the end at least 10% slower (the kart's variable ratio then holds
// its idling engine to a creep of some 7 to 8 m/s, which it may climb back
// to).
// A kart whose engine side held some 0.023 kg m^2 (a saloon's flywheel
// for a 16 N m engine) sped up from 10.6 to 13.3 m/s as its variable ratio
// went to its top and the engine's spin went into the wheels.
enum class Line { kStraight, kCircle };

struct Lifting {
    float at_lift = 0.0f, fastest = 0.0f, after_five = 0.0f, at_end = 0.0f;
};

Lifting LiftOff(const test_cars::Car& car, Form form, ConstantSet set, Line line) {
    constexpr float kLiftSpeed = 10.6f, kRunUpThrottle = 0.86f;
    const LevelCar level(car, form, test_cars::kResetSubSteps, set);
    uint8_t* base = level.base();
    UseTheCarsOwnTyreLoadScales(base, car);
    CircleSteering driver(base, level.body());
    const auto steer = [&] { return line == Line::kCircle ? driver.Steer() : 0.0f; };
    const auto speed = [&] { return F(base, kVehicle + v::kGroundVelocity); };
    // Driven up to it on the throttle the race's AI driver held there.
    for (int i = 0; i < 60 * kHertz && speed() < kLiftSpeed; ++i)
        StepCar(base, Controls{kRunUpThrottle, 0.0f, 0.0f, steer(), false, false});
    Lifting seen;
    seen.at_lift = speed();
    for (int i = 1; i <= 20 * kHertz; ++i) {
        StepCar(base, Controls{0.0f, 0.0f, 0.0f, steer(), false, false});
        seen.fastest = std::max(seen.fastest, speed());
        if (i == 5 * kHertz) seen.after_five = speed();
    }
    seen.at_end = speed();
    return seen;
}

class WholeCarLiftsOff
    : public testing::TestWithParam<std::tuple<ConstantSet, Line>>, KeepSwitch {};

TEST_P(WholeCarLiftsOff, TheKartSlowsWithEveryPedalReleased) {
    const auto& [set, line] = GetParam();
    for (const Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        const Lifting seen = LiftOff(test_cars::kKart, form, set, line);
        ASSERT_GE(seen.at_lift, 10.6f) << "never reached the lift's speed";
        EXPECT_LT(seen.fastest, 1.01f * seen.at_lift) << "gathered speed with no throttle";
        EXPECT_LT(seen.after_five, 0.95f * seen.at_lift);
        EXPECT_LT(seen.at_end, 0.9f * seen.at_lift);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cars, WholeCarLiftsOff,
    testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                     testing::Values(Line::kStraight, Line::kCircle)),
    [](const testing::TestParamInfo<std::tuple<ConstantSet, Line>>& info) {
        return std::string(std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled") +
               (std::get<1>(info.param) == Line::kStraight ? "Straight" : "OnTheRingsCircle");
    });

}  // namespace QEL_TEST_UNIT
}  // namespace

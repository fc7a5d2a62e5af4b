// Seven whole cars in one collision world: the world made by the title's
// Create, each car's body, box and collision object made by the title's body
// set-up (so the world's AddObject, its pairs and the object's groups are the
// real ones), every sub-step of every car's vehicle step reaching its own
// entry, on a scripted flat course with a wall. The cars stand on a ring
// facing its centre (the first car away from it) and drive a script of
// throttle, shifts, a weave and braking. Shared by the seven-car tests and
// the seven-car world benchmark.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "collision/world_run.h"
#include "guest/byte_order.h"
#include "test_cars.h"
#include "whole_car_fixture.h"

namespace seven_cars {

namespace v = car_physics::vehicle_record;
namespace rb = car_physics::rigid_body;
namespace cs = car_physics::step;
using collision_test::Switches;
using collision_test::Vec4;

inline constexpr uint32_t kCarCount = 7;
inline constexpr uint32_t kStepsPerTick = 2;  // the vehicle update steps each car twice per logic tick
inline constexpr double kStepTime = whole_car::kStepTime;
inline constexpr double kTick = 1.0 / 30.0;
inline constexpr uint32_t kSubSteps = 4;  // the sub-step group's passes in each step
inline constexpr float kWrap = 8.0f;  // the collision clock's period, crossed during a run
// The seven records, one after the other as the title's vehicle table holds them.
inline constexpr uint32_t kVehicles = collision_test::kScratch + 0x100000u;
// A position and a quaternion handed to the setters.
inline constexpr uint32_t kPlacement = collision_test::kScratch + 0xF000u;
inline constexpr uint32_t kWallQuery = 0x82FF0100u;
inline constexpr uint32_t kGroundQuery = 0x82FF0110u;
// The course: the plane y = 0 and a wall at x = kWallX facing -x, which the
// first car drives into.
inline constexpr float kWallX = 10.0f;
// Where the cars start: standing on a ring of this radius round the origin,
// their body origins this high.
inline constexpr float kRing = 5.0f;
inline constexpr float kStartHeight = 0.05f;
// The word the applied forces right a car on its wheels below (its body's y
// axis against up), which the gearbox, the brakes and the AI drivers read too.
inline constexpr uint32_t kPooledTilt = 0x82002A2Cu;
// The ticks with the throttle held; the brakes follow.
inline constexpr uint32_t kThrottleTicks = 210;

inline uint32_t Vehicle(uint32_t i) { return kVehicles + i * v::kRecordSize; }
const test_cars::Car& CarOf(uint32_t i);

inline float LoadF(uint8_t* base, uint32_t at) { return guest::load_be<float>(base, at); }
inline uint32_t LoadW(uint8_t* base, uint32_t at) { return guest::load_be<uint32_t>(base, at); }
inline uint32_t BodyOf(uint8_t* base, uint32_t i) { return LoadW(base, Vehicle(i) + v::kBody); }
inline uint32_t ObjectOf(uint8_t* base, uint32_t i) { return LoadW(base, Vehicle(i) + v::kCollisionObject); }

// Car i's controls for step `step` of the script (two steps a tick).
whole_car::Controls ControlsFor(uint32_t car, uint32_t step);

// The corners of car i's box in the world.
std::array<Vec4, 8> Corners(uint8_t* base, uint32_t i);

// The image with the world, the seven cars placed on the ring, the course's
// queries bound and the collision clock one second before its wrap.
class SevenCarsWorld : public collision_test::WorldRun {
protected:
    explicit SevenCarsWorld(test_support::physics::ConstantSet set = test_support::physics::ConstantSet::kPlausible);

    // Car i standing on the ring, turned to face its centre (the first car
    // away from it), its object placed at the body and the vehicle's copies
    // of the body refreshed, as the racers' placement leaves a car.
    void Place(uint32_t i);
    // Car i standing at (x, z) on the ground, its heading atan2 of its
    // forward axis' x and z, placed as Place leaves it.
    void PlaceAt(uint32_t i, float x, float z, float forward);
    // Car i at (x, z) turned by `heading` about y.
    void PlaceTurned(uint32_t i, float x, float z, float heading);

    // The car whose placed copy (or shape record) the course is asked about.
    static uint32_t CarAsked(uint32_t copy_or_record, uint8_t* base);

    // The scripted course: a hit at every corner of the car's box that lies
    // below the ground or past the wall (at most the world's hit-record
    // count), one key for each plane, as the course's queries answer.
    void BindCourse();

public:
    // One logic tick: every car stepped twice, each step under the
    // schedule's switches, then the world stepped and every car's copies of
    // its body refreshed.
    static void Tick(uint8_t* base, uint32_t tick, const std::function<Switches()>& schedule);
    // The same with each car's controls for each step from `controls` (car,
    // step) in place of the script.
    using ControlsSource = std::function<whole_car::Controls(uint32_t car, uint32_t step)>;
    static void Tick(uint8_t* base, uint32_t tick, const std::function<Switches()>& schedule,
                     const ControlsSource& controls);

    const test_support::GuestImage& image() const { return image_; }

protected:
    // The hits the course's wall query answered.
    uint64_t wall_hits_ = 0;
};

}  // namespace seven_cars

// A whole car in a guest image, stepped by the title's vehicle step with
// every sub-step reaching its own entry (the override that reads
// `native_car_physics` on each call) through the function table: the test
// cars' data, the vehicle record, its rigid body and box shape set up by the
// body set-up, a collision object, and a gently sloping ground answered
// through the collision world's ground callback. What lies outside the car
// (the title's allocator, the box shape's constructor, the collision world's
// object and group bookkeeping, the ground itself) is answered by fakes, as
// the body lifetime suite answers them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "car_physics/flags.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"
#include "test_cars.h"

namespace whole_car {

using test_support::GuestImage;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kVehicle = test_support::kScratch + 0x10000;
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100;
// The title's word that says where the seven vehicle records are.
inline constexpr uint32_t kVehicleTable = 0x826C2E34u;
// The stack below the step's entry r1: frames and their saved words, which
// the two forms need not leave alike.
inline constexpr uint32_t kStackBelowEntry = 0x8000;

// One step's controls, written into the record before the step.
struct Controls {
    float throttle, brake, handbrake, steering;
    bool shift_up, shift_down;
};

// How each sub-step entry sets the switch before it runs (kAsFound: not at
// all, the override reads it as it stands).
enum class Form { kTranslated, kNative, kSeeded, kAsFound };

// Sets the form every sub-step entry in the function table uses from now on
// (kSeeded: drawn from a schedule seeded with `seed`, one draw per call).
void UseForm(Form form, uint32_t seed = 0);
// How many sub-step entries ran, and how many of them ran natively, since
// the last UseForm.
uint64_t SubStepRuns();
uint64_t NativeSubStepRuns();
// The sub-step entries that ran since the last UseForm, in order.
const std::vector<uint32_t>& EnteredSubSteps();
// Adds a word to that log (a test's own marker).
void NoteEntered(uint32_t word);
// A function every sub-step entry calls after its form has set the switch
// and before the sub-step runs (a test that sets other switches between
// sub-steps); nullptr for none.
void SetSubStepHook(void (*hook)());

// The ground the car stands on: the gentle slope y = x / 32, or the plane
// y = 0.
enum class Ground { kSlope, kFlat };

// Sets up a car in `image`: constants (the sub-step time for
// `substep_count`), car data, record, body, world and ground, and every
// sub-step entry placed in the function table. `fakes`
// answers what lies outside the car; it must outlive the runs. The ground
// is one for all cars built in the process: the last build's.
void BuildWholeCar(const GuestImage& image, test_support::FakeCallees& fakes, const test_cars::Car& car,
                   ConstantSet set, uint32_t substep_count = 4, Ground ground = Ground::kSlope);

// The pieces of BuildWholeCar, for a test that builds several cars into a
// world of its own (the title words of WriteCarConstants written first, for
// the same sub-step count):
// the ground callback installed in `world`, every sub-step entry placed in
// the function table, and one car at `vehicle` with its data at vehicle +
// 3376, constructed, its data built and its body set up (translated) with
// whatever answers the body set-up's callees in `image`, on a stack at
// `stack_r1`.
void InstallGround(const GuestImage& image, uint32_t world, Ground ground);
void PlaceSubSteps(const GuestImage& image);
void BuildCarAt(const GuestImage& image, uint32_t vehicle, const test_cars::Car& car, ConstantSet set,
                uint32_t substep_count, uint32_t stack_r1 = kEntryR1);

// The step time of the title's vehicle update: two steps per 30 Hz tick. The
// sub-step time the build leaves spans it over the count given.
inline constexpr double kStepTime = 1.0 / 60.0;

// One vehicle step on `base` with `controls` written first.
void StepCar(uint8_t* base, const Controls& controls, double dt = kStepTime);
// The same for the car at `vehicle`.
void StepCarAt(uint8_t* base, uint32_t vehicle, const Controls& controls, double dt = kStepTime);

// A scripted drive of `steps` steps: pulling away, shifting up, a steering
// sweep, braking hard with the handbrake, shifting down and a reverse turn.
std::vector<Controls> ScriptedDrive(int steps);

// The sub-steps whose entries the table holds, by guest address.
std::vector<uint32_t> PlacedSubSteps();

// The rigid body of the car at `vehicle`.
uint32_t BodyOf(uint8_t* base, uint32_t vehicle = kVehicle);
// Whether the first `lanes` lanes of the body's centre of mass, velocity,
// momenta, quaternion and position are finite: the state the rigid body's
// check watches, and what it is made from.
bool BodyIsFinite(uint8_t* base, uint32_t body, uint32_t lanes);

// The entries set the switch before every sub-step: a test fixture that
// holds one of these gives it back as it found it.
struct KeepSwitch {
    test_support::ScopedSwitch keep{FLAGS_native_car_physics_storage_(), FLAGS_native_car_physics_storage_().get()};
};

// Fails the test with the first 20 of the outcome's differences, each after
// `what`, and with their count.
void ExpectNoDifferences(const test_support::DifferentialOutcome& outcome, const std::string& what = "");

// Runs `drive` on two copies of `image` from the step's entry r1, once with
// every sub-step translated and once in `other` (kSeeded: drawn from
// `seed`), and expects the same words of both but for the stack below the
// entry.
void ExpectFormsAgree(const GuestImage& image, const std::function<void(uint8_t*)>& drive, Form other = Form::kNative,
                      uint32_t seed = 0, const std::string& what = "");

// A test name for a car parameter: the car's name.
inline std::string CarName(const testing::TestParamInfo<const test_cars::Car*>& info) { return info.param->name; }

}  // namespace whole_car

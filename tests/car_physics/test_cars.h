// Two test cars with distinct data, built into guest memory as the title
// builds a car's data: the car data's constructor, the fields a car's
// entry gives, then the chassis set-up (translated, each callee
// behind its own switch). The body set-up and the physics steps read the
// record this leaves; every title word they read comes from
// WriteCarConstants (and, for the engine, WriteEngineConstants), in a
// plausible and a scrambled set. The record holds what the unit
// conversion would leave (engine speeds as fractions of the maximum); the
// conversion itself is not run.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"
#include "support/guest_image.h"
#include "support/physics_fixture.h"

namespace test_cars {

using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::Vec4;

struct Axle {
    Vec4 wheel_center;
    float camber, radius, tire_width, wheel_mass, roll_center_height, droop_limit;
    // The tyre's reference load is their product: about a wheel's share of
    // the car's weight.
    float tire_load_factor, tire_load_scale;
    // Where the bump stop begins, in the unit the title word 0x82001070
    // turns into travel.
    float bump_stop_start;
    // The tyre's wear values: the wear rate factor, the grip lost by a fully
    // worn axle, and the grip levels at blend 0 and 1 (the wear turns them
    // into the grip factor every tick; at 0 a tyre has no grip).
    float tire_values[4];
};

// The gearbox: reverse (index 0) and eight forward gears, whatever the
// count; a single-gear car's variable ratio runs from entry 1 (at full
// throttle) to entry 8.
struct Gearing {
    float ratios[9], efficiencies[9], shift_durations[9];
    float final_drive, efficiency_scale, shaft_inertia_factor;
};

// The engine as the set-up leaves it: speeds as fractions of the maximum
// (in rpm), the torque curve in newton metres at the curve's 33 points
// (point k at k + 1 34ths of the maximum), its last point copied to the
// torque scale as the car's build copies it, the inertias in kg m^2.
struct Engine {
    float max_rpm, top_rpm, idle_rpm;
    float curve_low, curve_peak, curve_high;  // at idle, at the peak and at the top speed
    float peak_at;                            // the peak's speed, a fraction of the maximum
    float torque_factor, engine_braking, engine_inertia, engine_inertia_2, extra_rotating_inertia;
};

struct Car {
    const char* name;
    float body_mass;
    Vec4 com_offset, inertia_factors, dimensions;
    float brake_balance, front_brake_scale, rear_brake_scale, handbrake_scale;
    float front_antilock_allowance, rear_antilock_allowance;
    uint32_t drive_layout;
    float front_torque_share;
    Axle front, rear;
    float front_spring, front_bump, front_rebound, front_anti_roll;
    float rear_spring, rear_bump, rear_rebound, rear_anti_roll;
    float front_drag_area, side_drag_area;
    uint32_t gear_count;
    Gearing gearing;
    Vec4 vector_1760, vector_1776;
    float value_1792, value_1796, value_1832, mass_factor_1836, mass_factor_1840;
    Engine engine;
    // The drag's area factor (car data +1808, the copy of +1704 the car's
    // fill makes): with the title word 0x82002A14 (half the air's density)
    // and the frontal area, the drag coefficient.
    float drag_factor;
};

// The car's torque curve point k (of the curve's 33), in newton metres; the
// last point is the torque scale, one.
float TorquePoint(const Engine& engine, uint32_t k);

// A rear-driven saloon with a five-speed gearbox and cambered wheels.
extern const Car kSaloon;
// A light kart with a single, variable ratio, level wheels, a front-biased torque
// split and mass factors that push its drag terms past the one word.
extern const Car kKart;

// The sub-step count the record's reset gives.
inline constexpr uint32_t kResetSubSteps = car_physics::kResetSubstepCount;

// The title words the car data's constructor, the chassis set-up, the
// temporary and the real rigid body and the body set-up read (the reset's
// sub-step time among them), and the suspension's bump-stop stiffness.
// The sub-step time is the word the reset copies into the record: a 60th of
// a second (the step, half the title's 30 Hz tick) over `substep_count`, the
// count the step will be given.
void WriteCarConstants(const GuestImage& image, ConstantSet set, uint32_t substep_count = kResetSubSteps);

// The words the car physics needs exact: the one (K30), the zero (K34),
// the zero vector (V0) and the quaternions' 2 (0x820021E8). The plausible
// set leaves the shared words; the scrambled set writes a one just below 1,
// minus zero, a zero vector of minus zeros and the float above 2, since
// the shared scrambled ones make the damping gain energy, the tyres'
// friction grow with the load, a released pedal never equal the zero, a
// parked body spin and the body's matrix no rotation. WriteCarConstants
// and the whole car's build (after its suites' words) write them; a world
// whose other areas keep the shared words writes them after those.
void WriteExactWords(const GuestImage& image, ConstantSet set);

// The body's speed limit, which the gearing's shift-point scan also runs up
// to: the car set's, written again after the gearbox suite's words, whose
// scan top is chosen for the scan alone.
void WriteSpeedLimit(const GuestImage& image, ConstantSet set);

// The title words the engine and the drivetrain read besides those of the
// gearbox: the conversions between engine speeds in radians a second and in
// rpm, and the engine speed's smoothing (a double). Written after the
// gearbox's words, whose engine scale is the same word.
void WriteEngineConstants(const GuestImage& image, ConstantSet set);

// The tyres' title words and curves, and the tyre blocks' load scale and
// friction words of the car data at `car_data`.
void WriteTyres(const GuestImage& image, ConstantSet set, uint32_t car_data);
// The brakes' hottest temperature and the temperature their fade starts
// from (car data +164 and +168), which the test cars leave at 0.
void WriteBrakeHeat(const GuestImage& image, ConstantSet set, uint32_t car_data);

// The car's data at `record` (1,856 bytes): constructed, its fields written,
// the chassis set up on a guest stack at `stack_r1`.
void BuildCarData(const GuestImage& image, uint32_t record, const Car& car,
                  uint32_t stack_r1 = test_support::kStackTop - 0x100);

}  // namespace test_cars

// Two test cars with distinct data, built into guest memory as the title
// builds a car's data: the car data's constructor, the fields a car's
// entry gives, then the chassis set-up (translated, each callee
// behind its own switch). The body set-up and the physics steps read the
// record this leaves; every title word they read comes from
// WriteCarConstants, in a plausible and a scrambled set.
#pragma once

#include <cstdint>

#include "support/guest_image.h"
#include "support/physics_fixture.h"

namespace test_cars {

using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::Vec4;

struct Axle {
    Vec4 wheel_center;
    float camber, radius, tire_width, wheel_mass, roll_center_height, droop_limit;
    float tire_load_scale;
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
    float gear_ratio_1, final_drive, efficiency_scale, gear_efficiency_1;
    Vec4 vector_1760, vector_1776;
    float value_1792, value_1796, value_1832, mass_factor_1836, mass_factor_1840;
};

// A rear-driven saloon with a five-speed gearbox and cambered wheels.
extern const Car kSaloon;
// A light kart with one fixed ratio, level wheels, a front-biased torque
// split and mass factors that push its drag terms past the one word.
extern const Car kKart;

// The title words the car data's constructor, the chassis set-up, the
// temporary and the real rigid body and the body set-up read.
void WriteCarConstants(const GuestImage& image, ConstantSet set);

// The car's data at `record` (1,856 bytes): constructed, its fields written,
// the chassis set up on a guest stack at `stack_r1`.
void BuildCarData(const GuestImage& image, uint32_t record, const Car& car,
                  uint32_t stack_r1 = test_support::kStackTop - 0x100);

}  // namespace test_cars

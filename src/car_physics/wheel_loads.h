// Three short per-wheel passes of the vehicle step around the suspension:
// the suspension torques (the vertical reaction of the longitudinal tyre
// force through the anti-dive and anti-squat geometry, and the torque of
// each grounded wheel's force at its contact point), the wheel loads the
// tyres read, and the wheels' rolling angles.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace wheel_loads {
// The frame the translated suspension torques open (their scratch: the up
// vector at +80, the scaled ground normal at +96, the torque's force at
// +112, the wheel's force at +128 and +160, its normal part at +144).
inline constexpr uint32_t kSuspensionTorquesFrame = 256;
// The wheel turning is a leaf: the whole-turn count at r1 - 32 (32 bits)
// and r1 - 24 (sign-extended to 64 bits).
inline constexpr uint32_t kTurnCountWord = 32;
inline constexpr uint32_t kTurnCountDouble = 24;

// Wheel block fields, the shared ones named from vehicle_record::wheel.
using vehicle_record::wheel::kSuspensionForce;
using vehicle_record::wheel::kOnGround;
inline constexpr uint32_t kRotation = 28;
using vehicle_record::wheel::kLongitudinalAxis;
using vehicle_record::wheel::kContactPoint;
using vehicle_record::wheel::kWheelSpeed;

// Car data fields.
inline constexpr uint32_t kFrontAntiDive = 1820;
inline constexpr uint32_t kRearAntiSquatLow = 1824;   // a longitudinal force below zero
inline constexpr uint32_t kRearAntiSquatHigh = 1828;  // the rest

// Title words of the wheel turning.
inline constexpr uint32_t kStepLimit = 0x820029B4u;
inline constexpr uint32_t kStepAboveSlope = 0x820029B8u;
inline constexpr uint32_t kStepFloor = 0x820029BCu;
inline constexpr uint32_t kStepBelowSlope = 0x820029C0u;
inline constexpr uint32_t kTurnsPerAngle = 0x82001FA4u;
inline constexpr uint32_t kFullTurn = 0x82001FA8u;
inline constexpr uint32_t kWrapAbove = 0x82002240u;
inline constexpr uint32_t kWrapBelow = 0x820029C4u;
}  // namespace wheel_loads

// sub_820AFBD8 Vehicle::SuspensionTorques(r3 vehicle): returns r3 as the
// translated form leaves it, the body's torque address (body + 128) when a
// wheel was on the ground, else the vehicle. f1_out receives what the
// translated form leaves in f1, the last grounded wheel's suspension force
// (untouched when no wheel is on the ground).
uint32_t VehicleSuspensionTorques(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out);

// sub_820AFD30 Vehicle::WheelLoads(r3 vehicle): each wheel's load, the
// suspension force never below the zero word, the zero word off the ground.
void VehicleWheelLoads(uint8_t* base, uint32_t vehicle);

// sub_820AFDA8 Vehicle::TurnWheels(r3 vehicle): each wheel's rotation moved
// by -(wheel_speed x dt), large steps reshaped, kept within one turn; `r1`
// is the guest stack pointer the leaf runs on.
void VehicleTurnWheels(uint8_t* base, uint32_t vehicle, uint32_t r1);

}  // namespace car_physics

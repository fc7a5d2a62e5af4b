// The tyre model: the Magic Formula curve on a four-coefficient tyre record,
// each wheel's friction coefficient and largest friction force once per tick,
// and each wheel's slip and tyre forces once per physics sub-step.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace tires {
// A tyre curve record: the Magic Formula's B, C, D and E.
inline constexpr uint32_t kStiffness = 0;  // B
inline constexpr uint32_t kShape = 4;      // C
inline constexpr uint32_t kPeak = 8;       // D
inline constexpr uint32_t kCurvature = 12; // E

// The title's three curves.
inline constexpr uint32_t kLongitudinalCurve = 0x82600D00u;
inline constexpr uint32_t kLateralCurve = 0x82600D10u;
inline constexpr uint32_t kLoadCurve = 0x82600D20u;

// Title words of the grip.
inline constexpr uint32_t kLoadRatioFloor = 0x82002A00u;
inline constexpr uint32_t kLoadRatioScale = 0x8200296Cu;
inline constexpr uint32_t kCamberFactor = 0x82002808u;
// Title words of the forces.
inline constexpr uint32_t kEngineInertiaFactor = 0x82001BE4u;
inline constexpr uint32_t kSlipFloor = 0x82001BE0u;
inline constexpr uint32_t kMinimumSpeedFactor = 0x82002A54u;

// Wheel block fields, the shared ones named from vehicle_record::wheel.
using vehicle_record::wheel::kOnGround;
using vehicle_record::wheel::kCamberAngle;
inline constexpr uint32_t kHubPosition = 80;  // vec4
inline constexpr uint32_t kTireGrip = 236;
using vehicle_record::wheel::kWheelSpeed;
inline constexpr uint32_t kSlipAngle = 260;
using vehicle_record::wheel::kLateralSlip;
using vehicle_record::wheel::kLongitudinalSlip;
inline constexpr uint32_t kGripForce = 316;
using vehicle_record::wheel::kLongitudinalForceCopy;
using vehicle_record::wheel::kSlipSpeed;

// Vehicle fields (vehicle_record.h's).
using vehicle_record::kClutch;
// Axle record fields.
inline constexpr uint32_t kWearGrip = 96;
inline constexpr uint32_t kTorqueShare = 100;
inline constexpr uint32_t kEffectiveInertia = 108;
// Tyre data (the car data's axle block) fields.
inline constexpr uint32_t kWheelRadius = 52;
inline constexpr uint32_t kTireLoadFactor = 140;
inline constexpr uint32_t kTireLoadScale = 144;
inline constexpr uint32_t kPeakFriction = 148;
// The two wheel inertias in the car data.
inline constexpr uint32_t kFrontWheelInertia = 536;
inline constexpr uint32_t kRearWheelInertia = 808;

// The frame the translated forces open, and their vectors in it: the ground
// velocity in the wheel frame, the rolling velocity, the slip velocity, the
// copy of the hub's velocity, the hub's velocity.
inline constexpr uint32_t kForcesFrame = 272;
inline constexpr uint32_t kGroundVelocity = 80;
inline constexpr uint32_t kRollingVelocity = 96;
inline constexpr uint32_t kSlipVelocity = 112;
inline constexpr uint32_t kHubVelocityCopy = 128;
inline constexpr uint32_t kHubVelocity = 144;
// The frame the translated grip opens (no temporaries: saved registers only)
// and the Magic Formula's (its LR, r31 and f31).
inline constexpr uint32_t kGripFrame = 160;
inline constexpr uint32_t kGripSavedBytes = 88;
inline constexpr uint32_t kCurveFrame = 112;
inline constexpr uint32_t kCurveSavedBytes = 16;
inline constexpr uint32_t kForcesSavedBytes = 104;
}  // namespace tires

// sub_820B09C8 Tire::MagicFormula(r3 tire, f1 x) -> f1:
// D sin(C atan(B x - E (B x - atan(B x)))) with the title's roundings, atan
// and sin.
double TireMagicFormula(uint8_t* base, uint32_t tire, double x);

// sub_820B1FB8 Vehicle::UpdateTireGrip(r3 vehicle): tire_grip and grip_force
// of the four wheels. Returns true when a wheel was on the ground: the
// translated form then leaves r3 at the load curve and f1 at the last
// grounded wheel's curve value, which *f1_out receives; otherwise r3 and f1
// stay as they came.
bool VehicleUpdateTireGrip(uint8_t* base, uint32_t vehicle, double* f1_out);

// sub_820B3F80 Vehicle::UpdateTireForces(r3 vehicle): the axles' effective
// inertias, each wheel's slip speed, slip ratios, slip angle and tyre forces,
// the frame's vectors at scratch. Returns the r3 the translated form leaves:
// the vehicle, or scratch + 112 when the last wheel had no slip velocity;
// *f1_out receives its f1 (the last surface drag read, or that wheel's zero
// slip speed).
uint32_t VehicleUpdateTireForces(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out);

}  // namespace car_physics

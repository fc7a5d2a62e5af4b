// The applied forces, once per vehicle step after the aerodynamics: the
// centre of mass switched between its ground and airborne positions, each
// wheel's force applied at its contact point with the righting spin check,
// the total force (without its horizontal part while the car is held at
// rest), the body's step over the step time and its two status bits.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace apply_forces {
// The translated frame and the vectors it holds.
inline constexpr uint32_t kFrame = 352;
inline constexpr uint32_t kTurnedForce = 80, kContactPoint = 96, kRightingSpin = 112, kTumble = 128;
inline constexpr uint32_t kCancelling = 144;
// Title words.
inline constexpr uint32_t kGroundTilt = 0x82002A2Cu;   // on the ground: righted below this
inline constexpr uint32_t kAirTilt = 0x82002A30u;      // in the air before upright
inline constexpr uint32_t kTumbleTilt = 0x82002A34u;   // in the air once upright
inline constexpr uint32_t kThrottleFloor = 0x82001BE4u;
inline constexpr uint32_t kNoGroundNormal = 0x82638280u;  // the ground query's normal without ground
// Car data fields (from the car data's start).
inline constexpr uint32_t kGroundCentreOfMass = 96, kAirborneCentreOfMass = 112;
// Vehicle and wheel block fields (vehicle_record.h's).
using vehicle_record::kGear;
inline constexpr uint32_t kContactPointOfWheel = vehicle_record::wheel::kContactPoint;  // in the wheel block
// Rigid body fields and the status bits.
inline constexpr uint32_t kBodyForce = 64, kBodyAngularVelocity = 96, kBodyTorque = 128, kBodyFlags = 516;
inline constexpr uint32_t kDrivingBit = 1, kGroundBit = 2;
}  // namespace apply_forces

// sub_820B2CC0 Vehicle::ApplyForces(r3 vehicle), scratch = r1 - 352. Returns
// what the translated form leaves in r3 (the body's step's result) and
// writes its f1 (the step time) to *f1.
uint32_t VehicleApplyForces(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1);

}  // namespace car_physics

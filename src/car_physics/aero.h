// The aerodynamics, once per vehicle step after the brake, tyre and
// drivetrain group: drag along the ground's forward and side axes into the
// step's total force, downforce into the four wheels' force accumulators
// while the car moves forward, and the engine's periodic pulse into the
// front wheels' accumulators.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace aero {
// The translated frame and the vectors it holds.
inline constexpr uint32_t kFrame = 240;
inline constexpr uint32_t kForwardDrag = 80, kSideDrag = 96, kDragSum = 112;
inline constexpr uint32_t kFlippedNormal = 128, kDownforce = 144, kFrontDownforce = 160, kRearDownforce = 176;
inline constexpr uint32_t kPulseKick = 192;
// Title words.
inline constexpr uint32_t kDragScale = 0x82002A14u;
inline constexpr uint32_t kForwardDragFactor = 0x82001BE0u;  // forward drag while moving forward
inline constexpr uint32_t kDownforceScale = 0x82001BE4u;
inline constexpr uint32_t kPulseRate = 0x820021F4u;          // also the kick factor of remainder 2
inline constexpr uint32_t kPulseBase = 0x82001FBCu;
inline constexpr uint32_t kPulseStrength = 0x82002A28u;
inline constexpr uint32_t kPulseFirst = 0x82002A24u;         // the kick factor of remainder 0
// Car data fields (from the car data's start).
inline constexpr uint32_t kTorqueDivisor = 1424;
inline constexpr uint32_t kPulseOffset = 1552;
inline constexpr uint32_t kForwardDragCoefficient = 1800, kSideDragCoefficient = 1804, kDragArea = 1808;
inline constexpr uint32_t kFrontDownforceShare = 1812, kRearDownforceShare = 1816;
// Vehicle fields (vehicle_record.h's).
using vehicle_record::kEngineSpeed;
}  // namespace aero

// sub_820B2A48 Vehicle::UpdateAero(r3 vehicle), scratch = r1 - 240. Returns
// what the translated form leaves in r3 and writes its f1 (the engine
// torque of this speed) to *f1.
uint32_t VehicleUpdateAero(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1);

}  // namespace car_physics

// The tyre forces of one physics sub-step gathered over the tick: each
// wheel's two forces into their tick sums, weighted by the sub-step's share
// of the tick, and the world force along the wheel's axes into its force
// accumulator.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace tire_forces {
// The frame the translated accumulation opens (its scratch: the weighted
// world force at +80, the lateral part at +96, the longitudinal part at
// +112, their sum at +128).
inline constexpr uint32_t kAccumulateFrame = 192;
inline constexpr uint32_t kWeightedForce = 80;
inline constexpr uint32_t kLateralPart = 96;
inline constexpr uint32_t kLongitudinalPart = 112;
inline constexpr uint32_t kForceSum = 128;

// Wheel block fields (vehicle_record::wheel's).
using vehicle_record::wheel::kLateralAxis;
using vehicle_record::wheel::kLongitudinalAxis;
using vehicle_record::wheel::kLateralForce;
using vehicle_record::wheel::kLongitudinalForce;
}  // namespace tire_forces

// sub_820B0908 Vehicle::AccumulateTireForces(r3 vehicle): returns r3 as the
// translated form leaves it, the last wheel's force accumulator (vehicle +
// 2592); f1_out receives the last wheel's share of the tick, which the
// translated form leaves in f1.
uint32_t VehicleAccumulateTireForces(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out);

}  // namespace car_physics

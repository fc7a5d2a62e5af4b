// The rolling resistance of the wheels on the ground, once per physics
// sub-step after the tyre forces: each grounded wheel's spin slows toward
// zero by a torque proportional to its load, never crossing zero.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace rolling_resistance {
// Title words.
inline constexpr uint32_t kInertiaScale = 0x82001BE4u;
inline constexpr uint32_t kCoefficient = 0x82002A18u;  // rolling resistance per unit of load
// Tyre data (the car data's axle block) and axle record fields.
inline constexpr uint32_t kWheelRadius = 52;
inline constexpr uint32_t kEffectiveInertia = 108;
// Wheel block fields (vehicle_record::wheel's).
using vehicle_record::wheel::kOnGround;
using vehicle_record::wheel::kWheelSpeed;
}  // namespace rolling_resistance

// sub_820B2748 Vehicle::RollingResistance(r3 vehicle): nothing with no wheel
// on the ground; a wheel in the air keeps its spin.
void VehicleRollingResistance(uint8_t* base, uint32_t vehicle);

}  // namespace car_physics

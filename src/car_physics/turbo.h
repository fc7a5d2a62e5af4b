// The engine's breathing side, once per tick: the turbo's boost (lag toward a
// target set by engine speed and throttle, limited by gear), its anti-lag
// surge or blow-off valve and the torque factor the engine applies from the
// next tick on; and the backfire, whose heat builds while the engine pulls
// and which fires when the driver lifts off or the gear changes at high
// engine speed.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace turbo {
// Title words.
inline constexpr uint32_t kBaseBoost = 0x82002A14u;
inline constexpr uint32_t kBoostLag = 0x82001FBCu;        // rate toward the target
inline constexpr uint32_t kLimitRate = 0x82002A10u;       // rate back to the gear's limit
inline constexpr uint32_t kChargeDrain = 0x820021E4u;     // anti-lag charge lost off the throttle
inline constexpr uint32_t kChargeMax = 0x82002A0Cu;
inline constexpr uint32_t kSurgeCeiling = 0x82001070u;    // x maximum boost; also the pulling throttle
inline constexpr uint32_t kHalf = 0x82001BE4u;
inline constexpr uint32_t kChargeGain = 0x82002A08u;
inline constexpr uint32_t kBlowOffMargin = 0x82002A04u;   // x (maximum boost - one)
inline constexpr uint32_t kBackfireSpeed = 0x82002A3Cu;   // x top engine speed
inline constexpr uint32_t kHeatRate = 0x82002A38u;
inline constexpr uint32_t kHeatCapRate = 0x820021F8u;
inline constexpr uint32_t kHeatThreshold = 0x820021F4u;
inline constexpr uint32_t kLiftOff = 0x82002208u;         // throttle drop that triggers
// Vehicle fields (vehicle_record.h's).
using vehicle_record::kEngineRpm;
using vehicle_record::kEngineSpeed;
using vehicle_record::kGear;
using vehicle_record::kPreviousGear;
using vehicle_record::kShiftTimer;
using vehicle_record::kGearChanged;
// The backfire's integer conversions: two 64-bit images below r1.
inline constexpr uint32_t kLowImage = 16;   // r1 - 16
inline constexpr uint32_t kHighImage = 8;   // r1 - 8
}  // namespace turbo

// sub_820B24A8 Vehicle::UpdateTurbo(r3 vehicle). Without a turbo only the
// boost moves (limit one).
void VehicleUpdateTurbo(uint8_t* base, uint32_t vehicle);

// sub_820B3788 Vehicle::UpdateBackfire(r3 vehicle): `r1` is the guest stack
// pointer the leaf runs on; the words r1 - 16 to r1 - 4 are written as the
// translated form writes them.
void VehicleUpdateBackfire(uint8_t* base, uint32_t vehicle, uint32_t r1);

}  // namespace car_physics

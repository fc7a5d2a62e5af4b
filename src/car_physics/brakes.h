// The brakes and the driving aids: each wheel's brake value for the sub-step
// with the anti-lock's release of a locking wheel, the requested brake force
// of each wheel with the foot brake's share of it, the traction control that
// scales the throttle down while the driven wheels spin, its level set when
// the car is built, and the brakes' temperatures with the brake fade.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace brakes {
// Title words.
inline constexpr uint32_t kHalf = 0x82001BE4u;            // pair factor; fade decrease per unit of time
inline constexpr uint32_t kAntiLockSpeed = 0x82001FD8u;   // least K(0x820029E0) x speed
inline constexpr uint32_t kAntiLockScale = 0x820029E0u;
inline constexpr uint32_t kLeastWheelSpeed = 0x82000D44u; // also the count above which it is 30
inline constexpr uint32_t kThrottleCut = 0x820029ECu;     // throttle reduction per count
inline constexpr uint32_t kThresholdCut = 0x82002A2Cu;    // threshold reduction per unit of level
inline constexpr uint32_t kAmbient = 0x82002568u;         // ambient brake temperature
inline constexpr uint32_t kFadeGrowth = 0x82002208u;
inline constexpr uint32_t kFadeMax = 0x82002A0Cu;
inline constexpr uint32_t kLevelScale = 0x82002BBCu;      // the car entry's byte +76 to a level
// Title globals.
inline constexpr uint32_t kCoolingSquare = 0x826C2D74u;   // x speed squared
inline constexpr uint32_t kCoolingBase = 0x82600CD8u;
inline constexpr uint32_t kHeating = 0x82600CD4u;
// Vehicle fields beyond vehicle_record.h's.
inline constexpr uint32_t kTractionControlOn = 2385;    // u8
inline constexpr uint32_t kAntilockOn = 2386;           // u8
inline constexpr uint32_t kTractionControlLevel = 2388;
inline constexpr uint32_t kAxleAllowance = 112;         // axle block word
// Wheel block fields, the shared ones named from vehicle_record::wheel.
using vehicle_record::wheel::kOnGround;
inline constexpr uint32_t kWheelBrake = 200;
using vehicle_record::wheel::kAntilockReleases;
using vehicle_record::wheel::kBrakeForceUsed;
using vehicle_record::wheel::kBrakeShare;
using vehicle_record::wheel::kBrakeTemperature;
using vehicle_record::wheel::kWheelSpeed;
using vehicle_record::wheel::kLateralSlip;
using vehicle_record::wheel::kLongitudinalSlip;
using vehicle_record::wheel::kBrakeForceRequest;
// The translated anti-lock's frame: r30, r31 and f28 to f31 saved.
inline constexpr uint32_t kAntiLockFrame = 128;
inline constexpr uint32_t kAntiLockSavedBytes = 48;
// The traction control's count image: two words below the r1 it runs on.
inline constexpr uint32_t kCountImage = 16;
}  // namespace brakes

// sub_820B3C20 Vehicle::SetValue2388(r3 vehicle, r4 on, f1 level): the level
// clamped to [K34, K30], the on byte, and the traction threshold
// one - level x K(0x82002A2C) from the unclamped level, clamped.
void VehicleSetValue2388(uint8_t* base, uint32_t vehicle, double level, uint8_t on);

// sub_820B1790 Vehicle::TractionControl(r3 vehicle): `scratch` is the r1 the
// leaf runs on; the count's 64-bit image is written at scratch - 16.
void VehicleTractionControl(uint8_t* base, uint32_t vehicle, uint32_t scratch);

// sub_820B0718 Vehicle::AntiLock(r3 vehicle). Writes the last root it took
// to *f1 (left alone when it takes none), as the translated form leaves f1.
void VehicleAntiLock(uint8_t* base, uint32_t vehicle, double* f1);

// sub_820B0838 Vehicle::BrakeTorques(r3 vehicle).
void VehicleBrakeTorques(uint8_t* base, uint32_t vehicle);

// sub_820B35C8 Vehicle::UpdateBrakeHeat(r3 vehicle).
void VehicleUpdateBrakeHeat(uint8_t* base, uint32_t vehicle);

}  // namespace car_physics

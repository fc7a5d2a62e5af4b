// The drivetrain: the front and rear torque shares set once per step from the
// car's drive layout, and in every sub-step the engine coupled through the
// clutch and the total gear ratio to the driven axle or axles, each split
// between its two wheels by a limited-slip differential, the undriven axle
// rolling freely. Both write the guest words the translated forms write, the
// stack words of the drivetrain's frame and of the driven axle included.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace drivetrain {
// The frame the translated drivetrain opens; the axle functions are leaves
// that run on its r1.
inline constexpr uint32_t kFrame = 176;
inline constexpr uint32_t kFrontInertiaWord = 80;  // S + 80, four-wheel drive
inline constexpr uint32_t kRearInertiaWord = 84;   // S + 84
// The driven axle's words below S: per wheel (left, right) its acceleration,
// its block's address and its lock flag.
inline constexpr uint32_t kAccelerationWords = 64;  // S - 64, S - 60
inline constexpr uint32_t kWheelAddressWords = 56;  // S - 56, S - 52
inline constexpr uint32_t kLockWords = 48;          // S - 48, S - 44
// The frame the translated torque split opens around the transfer factor.
inline constexpr uint32_t kSplitFrame = 112;

// Vehicle fields, the engine's and the gearbox's named from vehicle_record.h
// (the car data's and its axle blocks' are car_data_layout.h's).
inline constexpr uint32_t kFrontShare = 1988;    // axle 0 +100
inline constexpr uint32_t kFrontInertia = 1996;  // axle 0 +108
inline constexpr uint32_t kRearShare = 2116;     // axle 1 +100
inline constexpr uint32_t kRearInertia = 2124;   // axle 1 +108
inline constexpr uint32_t kAxleInertia = 108;    // in an axle record
inline constexpr uint32_t kAxleLocked = 116;     // u32, in an axle record
using vehicle_record::kEngineAngularSpeed;
using vehicle_record::kEngineRpm;
using vehicle_record::kEngineSpeed;
using vehicle_record::kEngineTorque;
using vehicle_record::kGear;
using vehicle_record::kClutch;
using vehicle_record::kTotalRatio;

// Wheel block fields, the shared ones named from vehicle_record::wheel.
using vehicle_record::wheel::kBrakeForceUsed;
using vehicle_record::wheel::kBrakeShare;
using vehicle_record::wheel::kWheelSpeed;
using vehicle_record::wheel::kWheelMomentum;
inline constexpr uint32_t kBrakeRequest = vehicle_record::wheel::kBrakeForceRequest;
using vehicle_record::wheel::kLongitudinalForce;
inline constexpr uint32_t kOpenWeight = vehicle_record::wheel::kLongitudinalForceCopy;  // the tyre's force copy
inline constexpr uint32_t kReactionTorque = 352;

// Title words.
inline constexpr uint32_t kReverseDirection = 0x82001BE0u;  // a turning-forward wheel's brake sign
inline constexpr uint32_t kHalf = 0x82001BE4u;
inline constexpr uint32_t kSubstepScale = 0x820021E8u;
inline constexpr uint32_t kEngineScale = 0x820021F8u;
inline constexpr uint32_t kNoDrive = 0x8200222Cu;     // |acceleration| at most this: no drive
inline constexpr uint32_t kBrakeDecay = 0x82002968u;  // the mean speed per held wheel
inline constexpr uint32_t kSpeedFraction = 0x820029A4u;
inline constexpr uint32_t kRpmToAngular = 0x820029A8u;
inline constexpr uint32_t kCurvePoints = 0x820029D0u;   // the transfer curve's position scale
inline constexpr uint32_t kRpmSmoothing = 0x82002A58u;  // a double
}  // namespace drivetrain

// sub_820B2100 Vehicle::UpdateTorqueSplit(r3 vehicle): the axle shares from
// the drive layout. Returns false, having written nothing, for the one case
// it leaves to the translated form: layout 2 in a forward gear with both
// shares off zero (the speed-sensitive transfer).
bool VehicleUpdateTorqueSplit(uint8_t* base, uint32_t vehicle);

// sub_820B3130 Vehicle::AxleReactionTorque(r3 vehicle, r4 axle) -> f1: the
// road's torque on the axle's two wheels, each stored in its wheel.
double VehicleAxleReactionTorque(uint8_t* base, uint32_t vehicle, uint32_t axle);

// sub_820B3010 Vehicle::UpdateFreeAxle(r3 vehicle, r4 axle): the undriven
// axle's wheels turned by their tyres and brought to rest by their brakes.
void VehicleUpdateFreeAxle(uint8_t* base, uint32_t vehicle, uint32_t axle);

// sub_820B31D0 Vehicle::UpdateDrivenAxle(r3 vehicle, r4 axle, f1
// acceleration): the axle's demanded acceleration split between its wheels;
// `scratch` is the r1 it runs on (its words lie below it).
void VehicleUpdateDrivenAxle(uint8_t* base, uint32_t vehicle, uint32_t axle, double acceleration, uint32_t scratch);

// sub_820B4778 Vehicle::UpdateDrivetrain(r3 vehicle) with `scratch` its
// frame (the caller's r1 - 176). Returns what the translated form leaves in
// f1: the acceleration handed to the last driven axle.
double VehicleUpdateDrivetrain(uint8_t* base, uint32_t vehicle, uint32_t scratch);

}  // namespace car_physics

// The engine's torque: the torque curve lookup and, once per tick, the
// effective throttle (rev limiter, upshift cut), the power boost and the
// engine braking. Both write the guest words the translated forms write,
// the two stack words of the curve lookup's integer conversions included.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace engine_torque {
// The frame the translated engine step opens; the curve lookup is a leaf
// that uses the two words at r1 - 16 and r1 - 12 of the r1 it runs on.
inline constexpr uint32_t kUpdateFrame = 96;
inline constexpr uint32_t kIndexWord = 16;     // r1 - 16: the index, then 0
inline constexpr uint32_t kIndexLowWord = 12;  // r1 - 12: the index less one

// Car data fields (from the car data's start).
inline constexpr uint32_t kTopEngineSpeed = 1284;
inline constexpr uint32_t kCurveWordBefore = 1288;  // read for a curve index of 0
inline constexpr uint32_t kTorqueCurve = 1292;      // f32[33]
inline constexpr uint32_t kTorqueCurvePoints = 33;
inline constexpr uint32_t kTorqueScale = 1424;
inline constexpr uint32_t kTorqueFactor = 1552;
inline constexpr uint32_t kEngineBraking = 1556;
inline constexpr uint32_t kIdleEngineSpeed = 1628;

// Vehicle fields this step reads or writes, the shared ones named from
// vehicle_record.h.
using vehicle_record::kEngineSpeed;
inline constexpr uint32_t kDriveTorque = 2236;
using vehicle_record::kEngineTorque;
inline constexpr uint32_t kLimiterTimer = 2244;
inline constexpr uint32_t kLimiterActive = 2248;  // u8
using vehicle_record::kGear;
using vehicle_record::kPreviousGear;
using vehicle_record::kClutch;

// Title words.
inline constexpr uint32_t kCurvePositionScale = 0x820029CCu;  // engine speed -> curve position
inline constexpr uint32_t kLimiterCutTime = 0x82002204u;
inline constexpr uint32_t kBoostIdleRatio = 0x820029D4u;      // boost needs speed above this x idle
inline constexpr uint32_t kBoostThrottleFloor = 0x82001BE4u;
inline constexpr uint32_t kReverseDriveFactor = 0x82001BE0u;
}  // namespace engine_torque

// sub_820B00C8 Vehicle::EngineTorque(r3 vehicle, f1 speed): the curve's
// torque at the normalised engine speed, times the torque scale and the
// turbo's factor; zero (the title's zero word) at one or above, or NaN.
// `r1` is the guest stack pointer the lookup runs on.
double VehicleEngineTorque(uint8_t* base, uint32_t vehicle, double speed, uint32_t r1);

// sub_820B22D8 Vehicle::UpdateEngineTorque(r3 vehicle): effective_throttle,
// engine_torque and drive_torque, the limiter and the power boost. Returns
// what the translated form leaves in f1 (the curve's torque).
double VehicleUpdateEngineTorque(uint8_t* base, uint32_t vehicle, uint32_t scratch);

}  // namespace car_physics

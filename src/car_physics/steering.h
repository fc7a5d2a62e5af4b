// The driver's controls and the steering: the throttle, brake and handbrake
// setters, the reverse-throttle and handbrake ramps, the direct and the
// rate-limited steering entries with the steering record that turns the front
// tyres' load and lateral slip into the steering output, and the per-step
// conversion of the steering input into the road wheels' angles.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace steering {
// Title words.
inline constexpr uint32_t kLowInput = 0x82001BE0u;      // lower bound of the input; the mirror factor
inline constexpr uint32_t kHalf = 0x82001BE4u;          // pair means, the smoothed angle
inline constexpr uint32_t kSlipHigh = 0x82001FB4u;      // slip taken unchanged up to here; the right angle
inline constexpr uint32_t kSlipLow = 0x82002A50u;       // and from here
inline constexpr uint32_t kWheel1Weight = 0x82001FBCu;  // wheel 1's speed in the direct entry
inline constexpr uint32_t kLockSpeed = 0x820029F0u;     // below it the lock ignores the speed
inline constexpr uint32_t kLoadFactor = 0x820029DCu;
inline constexpr uint32_t kNormalising = 0x820021E4u;
inline constexpr uint32_t kKneeSlope = 0x82002208u;
inline constexpr uint32_t kFrictionFloor = 0x820029D8u;
inline constexpr uint32_t kCurveA = 0x82002958u;
inline constexpr uint32_t kCurveB = 0x82002A4Cu;
inline constexpr uint32_t kCurveC = 0x82002A48u;
// Writable title globals: the counter-steer weights of the yaw rate and of
// the drift term.
inline constexpr uint32_t kYawWeight = 0x82600D34u;
inline constexpr uint32_t kDriftWeight = 0x82600D38u;

// Wheel block fields (vehicle_record::wheel's).
using vehicle_record::wheel::kWheelSpeed;
using vehicle_record::wheel::kLateralSlip;
using vehicle_record::wheel::kLateralForce;

// The front axle block (car data +336) as the steering reads it: its
// friction words, the word the steering record points at and the moment arm
// (its tyre load scale is car_data_layout.h's).
inline constexpr uint32_t kFrictionBase = 16;
inline constexpr uint32_t kFrictionSlope = 20;
inline constexpr uint32_t kLoadKnee = 28;
inline constexpr uint32_t kAxleWord32 = 32;
inline constexpr uint32_t kMomentArm = 148;

// The steering record at vehicle +2988.
inline constexpr uint32_t kRecordFriction = 0;  // guest address of the axle's +16
inline constexpr uint32_t kRecordWord32 = 4;    // guest address of the axle's +32
inline constexpr uint32_t kRecordLoad = 8;
inline constexpr uint32_t kRecordScaledLoad = 12;
inline constexpr uint32_t kRecordMoment = 16;
inline constexpr uint32_t kRecordPeak = 20;
inline constexpr uint32_t kRecordPeakPerLoad = 24;
inline constexpr uint32_t kRecordPeakPerScaled = 28;
inline constexpr uint32_t kRecordArm = 32;

// Vehicle::UpdateSteering's frame and where it keeps the body's y axis.
inline constexpr uint32_t kUpdateFrame = 160;
inline constexpr uint32_t kYAxisSlot = 80;
}  // namespace steering

// The residues a native leaves for its override to write back: f1 as the
// translated form leaves it, and whether r3 is the tangent's.
struct SteeringResidue {
    double f1 = 0.0;
    bool tangent_taken = false;
};

// sub_820B3E68 Vehicle::SetThrottle(r3 vehicle, f1 value), sub_820B3E08
// SetBrake, sub_820B3E38 SetHandbrake: the value held in [K34, K30] (a NaN
// passes) and stored; the result is that value in double.
double VehicleSetThrottle(uint8_t* base, uint32_t vehicle, double value);
double VehicleSetBrake(uint8_t* base, uint32_t vehicle, double value);
double VehicleSetHandbrake(uint8_t* base, uint32_t vehicle, double value);

// sub_820B0478 Vehicle::RampReverseThrottle and sub_820B04C0
// Vehicle::RampHandbrake(r3 vehicle, r4 pressed, f1 time): released, the
// control drops to K34; pressed, it rises by the car data's rate times the
// time and stops at K30 (no lower bound).
void VehicleRampReverseThrottle(uint8_t* base, uint32_t vehicle, uint8_t pressed, double time);
void VehicleRampHandbrake(uint8_t* base, uint32_t vehicle, uint8_t pressed, double time);

// sub_820B3D10 Vehicle::SetSteering(r3 vehicle, f1 input): the input clamped
// and stored, the steering output from the front tyres' lateral force and the
// sines of the lock; the result is the sine of the full lock in double.
double VehicleSetSteering(uint8_t* base, uint32_t vehicle, double input);

// sub_820B5FD8 Vehicle::SteerTowards(r3 vehicle, r4 low lock, r5 high lock,
// f1 target, f2 rate factor, f3 rate divisor): the steering record filled,
// the steering output from its curve, the input moved toward the goal at the
// limited rate. False, before any write, when the curve's tangent is one the
// title's tangent handles itself; otherwise true with the output in `out`.
bool VehicleSteerTowards(uint8_t* base, uint32_t vehicle, double target, double rate_factor, double rate_divisor,
                         uint8_t low_lock, uint8_t high_lock, double* out);

// sub_820B18B8 Vehicle::UpdateSteering(r3 vehicle): the lock, the range
// widened by the counter-steer, the front angle with its Ackermann twin, the
// smoothed angle and the turn rate. `scratch` is r1 - 160; the body's y axis
// goes to scratch + 80. False, before any vehicle write, when the tangent of
// the angle is one the title's tangent handles itself.
bool VehicleUpdateSteering(uint8_t* base, uint32_t vehicle, uint32_t scratch, SteeringResidue* residue);

}  // namespace car_physics

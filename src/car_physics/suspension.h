// The per-wheel suspension of the vehicle step: each wheel's travel moved by
// a spring and a damper over the step's sub-steps, the ground flag, the
// transmitted force and its accumulation along the ground normal; and the
// wheel axes: toe, the turned longitudinal and lateral axes, the contact
// point's velocity, camber and the wheel's orientation.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace suspension {

// Wheel block fields (from the block's start), the shared ones named from
// vehicle_record::wheel.
inline constexpr uint32_t kTravel = vehicle_record::wheel::kSuspensionTravel;
inline constexpr uint32_t kSpeed = 4;
inline constexpr uint32_t kForce = vehicle_record::wheel::kSuspensionForce;
inline constexpr uint32_t kPreviousTravel = 12;
inline constexpr uint32_t kFlag16 = 16;  // u8
using vehicle_record::wheel::kOnGround;
inline constexpr uint32_t kMountZ = 24;
using vehicle_record::wheel::kCamberAngle;
inline constexpr uint32_t kMountPosition = 64;      // vec4
inline constexpr uint32_t kGroundDistance = 96;
using vehicle_record::wheel::kLateralAxis;
using vehicle_record::wheel::kLongitudinalAxis;
using vehicle_record::wheel::kContactPoint;
inline constexpr uint32_t kLongitudinalSpeed = 320;
inline constexpr uint32_t kPreviousLongitudinalSpeed = 324;
inline constexpr uint32_t kLateralSpeed = 328;
inline constexpr uint32_t kContactVelocity = 336;   // vec4

// Axle parameter fields (from the block wheel_axle_data names).
inline constexpr uint32_t kCamberGain = 48;
inline constexpr uint32_t kSuspensionMass = 96;
inline constexpr uint32_t kInverseSuspensionMass = 100;
inline constexpr uint32_t kSpringRate = 108;
inline constexpr uint32_t kBumpDamping = 112;
inline constexpr uint32_t kReboundDamping = 116;
inline constexpr uint32_t kBumpStopStart = 120;
inline constexpr uint32_t kDroopLimit = 124;
inline constexpr uint32_t kStaticLoad = 128;
inline constexpr uint32_t kAntiRollStiffness = 132;
inline constexpr uint32_t kCamber = 204;
inline constexpr uint32_t kTilt = 208;

// The car data's static toe of each axle.
inline constexpr uint32_t kFrontToe = 548;
inline constexpr uint32_t kRearToe = 820;

// The title's constants of the spring, the anti-roll term and the toe.
inline constexpr uint32_t kAntiRollScale = 0x82001BE4u;
inline constexpr uint32_t kWeightFactor = 0x82002980u;
inline constexpr uint32_t kBumpStopScale = 0x82001070u;
inline constexpr uint32_t kBumpStopStiffness = 0x82002568u;
inline constexpr uint32_t kRateNumerator = 0x82001BE0u;
inline constexpr uint32_t kToeArmA = 0x820029F8u;   // wheels 0 and 3
inline constexpr uint32_t kToeArmB = 0x82001FBCu;   // wheels 1 and 2
inline constexpr uint32_t kToeFront = 0x820029FCu;  // front lateral-force weight
inline constexpr uint32_t kToeRear = 0x820029F4u;   // rear lateral-force weight

// The frames the translated functions open.
inline constexpr uint32_t kUpdateFrame = 144;
inline constexpr uint32_t kWheelFrame = 176;
inline constexpr uint32_t kAxesFrame = 256;
// Temporaries in those frames.
inline constexpr uint32_t kScaledNormal = 80;    // update frame, vec4
inline constexpr uint32_t kCompressionSpeed = 80;  // wheel frame, f32
inline constexpr uint32_t kMountVelocity = 96;   // wheel frame, vec4
inline constexpr uint32_t kSine = 80;            // axes frame
inline constexpr uint32_t kCosine = 84;
inline constexpr uint32_t kTurnedLateral = 96;   // vec4
inline constexpr uint32_t kScaledForward = 112;  // vec4
inline constexpr uint32_t kScaledSide = 128;     // vec4, then each contact velocity

}  // namespace suspension

// sub_820B6328 Vehicle::UpdateSuspension(r3 vehicle): wheels_on_ground
// cleared, the travel saved, the wheels ordered by their previous load, each
// wheel's suspension, then each wheel's force along the ground normal into
// its accumulator. Returns the r3 it leaves (vehicle + 2592); *f1_out gets
// wheel 3's suspension_force as a double. scratch = r1 - 144.
uint32_t VehicleUpdateSuspension(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out);

// sub_820B5588 Vehicle::UpdateWheelSuspension(r3 vehicle, r4 wheel), with
// sub_820B0198 Vehicle::SuspensionSpring in line. scratch = the caller's
// scratch - 176.
void VehicleUpdateWheelSuspension(uint8_t* base, uint32_t vehicle, uint32_t wheel, uint32_t scratch);

// sub_820B1B00 Vehicle::UpdateWheelAxes(r3 vehicle): returns the r3 it
// leaves (vehicle + 1568); *f1_out gets the f1 the last orientation leaves.
// scratch = r1 - 256.
uint32_t VehicleUpdateWheelAxes(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out);

}  // namespace car_physics

// The gearbox: the driveline constants and automatic shift points derived
// when a body is set up, the current gear's values, and the per-step state
// machine (variable ratio of single-gear cars, timed gear changes, automatic
// and requested shifts, pulling away, reverse, stall protection, clutch).
// The natives write the guest words the translated forms write, the frames'
// integer-conversion words included.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace gearbox {
// Frames of the translated forms (the natives get scratch = r1 - frame).
inline constexpr uint32_t kSetUpGearingFrame = 176;
inline constexpr uint32_t kShiftGearsFrame = 96;
inline constexpr uint32_t kUpdateGearboxFrame = 112;
// The 64-bit integer temporary of an integer-to-float conversion: a zero
// high word at +80, the value at +84.
inline constexpr uint32_t kConvertHigh = 80;
inline constexpr uint32_t kConvertLow = 84;

// The per-gear tables hold reverse and eight forward gears.
inline constexpr uint32_t kMaxGears = 8;

// Vehicle fields, the shared ones named from vehicle_record.h (the car
// data's and its axle blocks' are car_data_layout.h's).
using vehicle_record::kEngineAngularSpeed;
using vehicle_record::kEngineRpm;
using vehicle_record::kEngineSpeed;
using vehicle_record::kGear;
using vehicle_record::kPreviousGear;
inline constexpr uint32_t kChange2260 = 2260;
using vehicle_record::kClutch;
using vehicle_record::kShiftTimer;
inline constexpr uint32_t kLaunchLowRevs = 2276;   // u8
inline constexpr uint32_t kLaunchHighRevs = 2277;  // u8
using vehicle_record::kGearChanged;
inline constexpr uint32_t kGearChangedTwin = 2282;
inline constexpr uint32_t kCvtRatio = 2288;
inline constexpr uint32_t kLaunchSpeed2292 = 2292;
inline constexpr uint32_t kPeakTorqueSpeed = 2296;
inline constexpr uint32_t kRotatingInertia = 2300;
using vehicle_record::kTotalRatio;
inline constexpr uint32_t kGearEfficiency = 2308;
inline constexpr uint32_t kDrivelineInertia = 2312;
inline constexpr uint32_t kShaftInertia = 2328;
inline constexpr uint32_t kDrivenWheelRadius = 2332;
inline constexpr uint32_t kDrivenAxleInertia = 2336;
using vehicle_record::kHoldAtRest;
// Wheel block fields (vehicle_record::wheel's).
using vehicle_record::wheel::kWheelSpeed;
using vehicle_record::wheel::kLongitudinalSlip;

// The torque curve's first points, among which the peak is sought (the
// curve has one more).
inline constexpr uint32_t kTorquePeakPoints = 32;

// Title words.
inline constexpr uint32_t kHalf = 0x82001BE4u;
inline constexpr uint32_t kReverseFactor = 0x82001BE0u;  // also the slip's lower clamp
inline constexpr uint32_t kScanTop = 0x8200297Cu;
inline constexpr uint32_t kScanStep = 0x82002A68u;
inline constexpr uint32_t kEngineScale = 0x820029A4u;
inline constexpr uint32_t kShiftRevs = 0x82002A34u;
inline constexpr uint32_t kNextGearFactor = 0x82002A2Cu;
inline constexpr uint32_t kPeakSpeedScale = 0x82002A60u;
inline constexpr uint32_t kIdleFactor2292 = 0x82002A64u;
inline constexpr uint32_t kPeakFactor2292 = 0x82002A14u;
inline constexpr uint32_t kCvtIdleRpm = 0x82002A84u;
inline constexpr uint32_t kCvtTopRpm = 0x82002A80u;
inline constexpr uint32_t kCvtIdleFloor = 0x82002A7Cu;
inline constexpr uint32_t kCvtFallLimit = 0x82002A78u;  // the ratio falls by at most this factor a step
inline constexpr uint32_t kCvtRiseLimit = 0x82002A74u;  // and rises by at most this one
inline constexpr uint32_t kStallRpm = 0x82001FD4u;
inline constexpr uint32_t kDownshiftRevs = 0x82002A6Cu;
inline constexpr uint32_t kDownshiftFraction = 0x82001070u;
inline constexpr uint32_t kQuarter = 0x82002968u;
inline constexpr uint32_t kSlipLimit = 0x82001FBCu;
inline constexpr uint32_t kClutchStep = 0x82002204u;
inline constexpr uint32_t kReleaseIdle = 0x820021E8u;
inline constexpr uint32_t kShiftWordSource = 0x82002208u;
inline constexpr uint32_t kStallIdle = 0x820027A8u;
inline constexpr uint32_t kLaunchDuration = 0x8200296Cu;
}  // namespace gearbox

// The forward gears the gearbox works with: the car data's gear_count, at
// most 8.
// qel-fix: the per-gear tables hold nine entries, but the title reads and
// writes them by an unchecked gear_count, so a huge count scanned billions
// of gears writing across guest memory. A count above 8 is logged once (by
// either form) and treated as 8.
uint32_t GearboxGearCount(uint32_t gear_count);

// sub_820B3C90 Vehicle::SetGearValues(r3 vehicle): the current gear's total
// ratio, efficiency and driveline inertia.
void VehicleSetGearValues(uint8_t* base, uint32_t vehicle);

// sub_820B4AA8 Vehicle::SetUpGearing(r3 vehicle): the driven wheels' radius
// and inertia, the shaft inertia, the gear's values, the shift points, the
// rotating inertia and the torque peak. Returns what the translated form
// leaves in f1 (the value written at +2292).
double VehicleSetUpGearing(uint8_t* base, uint32_t vehicle, uint32_t scratch);

// sub_820B4CF0 Vehicle::UpdateGearbox(r3 vehicle, r4 manual): one step of the
// gearbox's state machine.
void VehicleUpdateGearbox(uint8_t* base, uint32_t vehicle, bool manual, uint32_t scratch);

// sub_820B6430 Vehicle::ShiftGears(r3 vehicle): manual or automatic, the
// gearbox's step and the drive direction.
void VehicleShiftGears(uint8_t* base, uint32_t vehicle, uint32_t scratch);

}  // namespace car_physics

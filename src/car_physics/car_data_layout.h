// The car data record: the 1,856-byte guest record of a car model's physical
// parameters (big-endian), with its two 272-byte axle blocks and four 96-byte
// wheel geometry blocks. Every vehicle embeds one at vehicle +3376; front-end
// screens build stand-alone ones. Offsets are bytes from the record (or from
// the block for the axle and wheel offsets); a vec4's w lane carries nothing.
#pragma once

#include <cstdint>

namespace car_physics {

// The title's words the car data reads. K30 is the numerator of every
// reciprocal, K34 the value of a w lane and of a field left unset.
namespace car_data_constants {
inline constexpr uint32_t kOne = 0x82000A30u;                   // K30
inline constexpr uint32_t kZero = 0x82000A34u;                  // K34
inline constexpr uint32_t kNullVector = 0x82953790u;            // 16 bytes, copied as words
inline constexpr uint32_t kMirror = 0x82001BE0u;                // z factor of the mirrored wheels
inline constexpr uint32_t kVector1776Lane = 0x82001BE4u;        // x, y, z of vector_1776
inline constexpr uint32_t kVector1760Lane = 0x82001BE8u;        // x, y, z of vector_1760
inline constexpr uint32_t kForceTermScale = 0x820021E8u;        // spring and damper force terms
inline constexpr uint32_t kAngleScale = 0x82002948u;            // axle angles and steering lock
inline constexpr uint32_t kSteerSpeedDefault = 0x82002950u;     // default of steer_speed_320
inline constexpr uint32_t kAeroScale = 0x82002954u;             // aero_1712, _1716, _1812, _1816
inline constexpr uint32_t kSteerSpeedScaleB = 0x82002958u;      // second factor of the steering speeds
inline constexpr uint32_t kSteerSpeedScaleA = 0x8200295Cu;      // first factor of the steering speeds
inline constexpr uint32_t kEngineInertiaScale = 0x82600CC8u;    // engine_inertia's factor
}  // namespace car_data_constants

namespace car_data {
inline constexpr uint32_t kSize = 1856;

inline constexpr uint32_t kBodyMass = 0;
inline constexpr uint32_t kAckermannBase = 4;
inline constexpr uint32_t kAckermannTrack = 8;
inline constexpr uint32_t kValue12 = 12;
inline constexpr uint32_t kRollArmX = 16;
inline constexpr uint32_t kRollArmY = 20;
inline constexpr uint32_t kRollHeight = 24;
inline constexpr uint32_t kInertiaFactors = 32;  // vec4
inline constexpr uint32_t kDimensions = 48;      // vec4
inline constexpr uint32_t kBodyInertia = 64;     // vec4
inline constexpr uint32_t kComOffset = 80;       // vec4
inline constexpr uint32_t kBodyCenter = 96;      // vec4
inline constexpr uint32_t kCenterOfMass = 112;   // vec4
inline constexpr uint32_t kBrakeRiseRate = 128;
inline constexpr uint32_t kFrontBrakeScale = 132;
inline constexpr uint32_t kRearBrakeScale = 136;
inline constexpr uint32_t kFrontAntilockAllowance = 140;
inline constexpr uint32_t kRearAntilockAllowance = 144;
inline constexpr uint32_t kHandbrakeScale = 148;
inline constexpr uint32_t kBrakeLoadRatio = 152;
inline constexpr uint32_t kBrakeHeat164 = 164;
inline constexpr uint32_t kBrakeHeat168 = 168;
inline constexpr uint32_t kDriveLayout = 172;  // u32
inline constexpr uint32_t kFrontTorqueShare = 180;
inline constexpr uint32_t kTransferSpeedScale = 184;
inline constexpr uint32_t kTransferGain = 188;
inline constexpr uint32_t kTransferCurve = 192;  // f32[16]
inline constexpr uint32_t kFrontBrakeFactor = 264;
inline constexpr uint32_t kRearBrakeFactor = 268;
inline constexpr uint32_t kHandbrakeFactor = 272;
inline constexpr uint32_t kReserved276 = 276;  // 32 bytes
inline constexpr uint32_t kReserved276Size = 32;
inline constexpr uint32_t kBrakeBalance = 312;
inline constexpr uint32_t kSteerSpeed316 = 316;
inline constexpr uint32_t kSteerSpeed320 = 320;
inline constexpr uint32_t kSteerLock = 324;
inline constexpr uint32_t kSteerValue328 = 328;
inline constexpr uint32_t kSteerValue332 = 332;
inline constexpr uint32_t kFrontAxle = 336;  // AxleParams
inline constexpr uint32_t kRearAxle = 608;   // AxleParams
inline constexpr uint32_t kWheels = 880;     // WheelGeometry[4]
inline constexpr uint32_t kThrottleRiseRate = 1264;
inline constexpr uint32_t kGearCount = 1268;  // u32
inline constexpr uint32_t kMaxEngineSpeed = 1272;
inline constexpr uint32_t kTopEngineRpm = 1280;
inline constexpr uint32_t kTopEngineSpeed = 1284;
inline constexpr uint32_t kTorqueCurve = 1292;  // f32[33]
inline constexpr uint32_t kTorqueCurveCount = 33;
inline constexpr uint32_t kTorqueScale = 1424;
inline constexpr uint32_t kExtraRotatingInertia = 1468;
inline constexpr uint32_t kGearEfficiencies = 1500;  // f32[9]
inline constexpr uint32_t kFinalDriveSource = 1536;
inline constexpr uint32_t kShaftInertiaFactor = 1540;
inline constexpr uint32_t kEfficiencyScale = 1544;
inline constexpr uint32_t kEngineInertia = 1548;
inline constexpr uint32_t kTorqueFactor = 1552;
inline constexpr uint32_t kEngineBraking = 1556;
inline constexpr uint32_t kEngineInertia2 = 1560;
inline constexpr uint32_t kGearRatios = 1564;  // f32[9]
inline constexpr uint32_t kFinalDrive = 1600;
inline constexpr uint32_t kHasTurbo = 1604;  // u8
inline constexpr uint32_t kAntiLag = 1605;   // u8
inline constexpr uint32_t kTurboWords = 1608;
inline constexpr uint32_t kBoostResponse = 1612;
inline constexpr uint32_t kBoostRate = 1616;
inline constexpr uint32_t kMaxBoost = 1620;
inline constexpr uint32_t kIdleEngineSpeed = 1628;
inline constexpr uint32_t kShiftDurations = 1632;         // f32[9]
inline constexpr uint32_t kShiftDurationsInverse = 1668;  // f32[9]
inline constexpr uint32_t kAero1704 = 1704;
inline constexpr uint32_t kAero1708 = 1708;
inline constexpr uint32_t kAero1712 = 1712;
inline constexpr uint32_t kAero1716 = 1716;
inline constexpr uint32_t kFrontSpring = 1720;
inline constexpr uint32_t kFrontBump = 1724;
inline constexpr uint32_t kFrontRebound = 1728;
inline constexpr uint32_t kFrontAntiRoll = 1732;
inline constexpr uint32_t kValue1736 = 1736;
inline constexpr uint32_t kRearSpring = 1740;
inline constexpr uint32_t kRearBump = 1744;
inline constexpr uint32_t kRearRebound = 1748;
inline constexpr uint32_t kRearAntiRoll = 1752;
inline constexpr uint32_t kValue1756 = 1756;
inline constexpr uint32_t kVector1760 = 1760;  // vec4
inline constexpr uint32_t kVector1776 = 1776;  // vec4
inline constexpr uint32_t kValue1792 = 1792;
inline constexpr uint32_t kValue1796 = 1796;
inline constexpr uint32_t kFrontDragArea = 1800;
inline constexpr uint32_t kSideDragArea = 1804;
inline constexpr uint32_t kAero1808 = 1808;
inline constexpr uint32_t kAero1812 = 1812;
inline constexpr uint32_t kAero1816 = 1816;
inline constexpr uint32_t kFrontAntiDive = 1820;
inline constexpr uint32_t kRearAntiSquatLow = 1824;
inline constexpr uint32_t kRearAntiSquatHigh = 1828;
inline constexpr uint32_t kValue1832 = 1832;
inline constexpr uint32_t kMassFactor1836 = 1836;
inline constexpr uint32_t kMassFactor1840 = 1840;

// The zeroed ranges of the defaults: both axle blocks with the four wheel
// blocks, and the engine and gearbox block after throttle_rise_rate.
inline constexpr uint32_t kAxlesAndWheelsSize = kThrottleRiseRate - kFrontAxle;  // 928
inline constexpr uint32_t kEngineBlock = kGearCount;
inline constexpr uint32_t kEngineBlockSize = kAero1704 - kGearCount;  // 436
}  // namespace car_data

// AxleParams: the 272-byte axle block at car data +336 (front) and +608 (rear).
namespace axle_params {
inline constexpr uint32_t kSize = 272;

inline constexpr uint32_t kWheelCenter = 0;  // vec4
inline constexpr uint32_t kSpringForceTerm = 16;
inline constexpr uint32_t kSpringWheelRate = 20;
inline constexpr uint32_t kSpringValue24 = 24;
inline constexpr uint32_t kSpringRatio = 28;
inline constexpr uint32_t kDamperForceTerm = 32;
inline constexpr uint32_t kDamperWheelRate = 36;
inline constexpr uint32_t kDamperValue40 = 40;
inline constexpr uint32_t kDamperRatio = 44;
inline constexpr uint32_t kCamberGain = 48;
inline constexpr uint32_t kWheelRadius = 52;
inline constexpr uint32_t kInverseWheelRadius = 56;
inline constexpr uint32_t kTireWidth = 60;
inline constexpr uint32_t kWheelMass = 64;
inline constexpr uint32_t kContactPoint = 80;  // vec4
inline constexpr uint32_t kSuspensionMass = 96;
inline constexpr uint32_t kInverseSuspensionMass = 100;
inline constexpr uint32_t kSpringRateBase = 104;
inline constexpr uint32_t kSpringRate = 108;
inline constexpr uint32_t kBumpDamping = 112;
inline constexpr uint32_t kReboundDamping = 116;
inline constexpr uint32_t kBumpStopStart = 120;
inline constexpr uint32_t kDroopLimit = 124;
inline constexpr uint32_t kStaticLoad = 128;
inline constexpr uint32_t kAntiRollStiffness = 132;
inline constexpr uint32_t kRollCenterDrop = 136;
inline constexpr uint32_t kTireLoadFactor = 140;
inline constexpr uint32_t kTireLoadScale = 144;
inline constexpr uint32_t kPeakFriction = 148;
inline constexpr uint32_t kAxle152 = 152;
inline constexpr uint32_t kAxle160 = 160;
inline constexpr uint32_t kAxle164 = 164;
inline constexpr uint32_t kTireValues = 180;  // f32[4]
inline constexpr uint32_t kWheelInertia = 200;
inline constexpr uint32_t kCamber = 204;
inline constexpr uint32_t kTilt = 208;
inline constexpr uint32_t kToe = 212;
inline constexpr uint32_t kAxleOffset = 216;
inline constexpr uint32_t kStaticLoadBase = 220;
inline constexpr uint32_t kLoadFraction = 232;
inline constexpr uint32_t kEffectiveMasses = 240;  // vec4
inline constexpr uint32_t kRollCenterHeight = 256;
inline constexpr uint32_t kLockRampOn = 260;
inline constexpr uint32_t kLockRampOff = 264;
inline constexpr uint32_t kLockPreload = 268;
}  // namespace axle_params

// WheelGeometry: the 96-byte static geometry of wheel w at car data +880 + 96w.
namespace wheel_geometry {
inline constexpr uint32_t kSize = 96;
inline constexpr uint32_t kCount = 4;

inline constexpr uint32_t kWheelPosition = 0;  // vec4
inline constexpr uint32_t kWheelContact = 16;  // vec4
inline constexpr uint32_t kHalfTrack = 32;
inline constexpr uint32_t kSinCamber = 36;
inline constexpr uint32_t kCosCamber = 40;
inline constexpr uint32_t kCamberRotation = 48;  // quaternion (x, y, z, w)
}  // namespace wheel_geometry

// AxleSpec: the 17 f32 words s0 to s16 that the car set-up hands to FillAxle.
namespace axle_spec {
inline constexpr uint32_t kWordCount = 17;
inline constexpr uint32_t Word(uint32_t i) { return 4 * i; }
}  // namespace axle_spec

static_assert(car_data::kFrontAxle + axle_params::kSize == car_data::kRearAxle);
static_assert(car_data::kRearAxle + axle_params::kSize == car_data::kWheels);
static_assert(car_data::kWheels + wheel_geometry::kCount * wheel_geometry::kSize == car_data::kThrottleRiseRate);
static_assert(car_data::kAxlesAndWheelsSize == 928 && car_data::kEngineBlockSize == 436);
static_assert(car_data::kMassFactor1840 + 4 <= car_data::kSize);

}  // namespace car_physics

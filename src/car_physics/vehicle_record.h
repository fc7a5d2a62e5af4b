// The physics part of a vehicle record (bytes +0 to +3375 of the 6,272-byte
// guest record), its constructor and its reset. Offsets, widths and byte
// order are the memory format the translated code shares: big-endian, f32
// singles, 32-bit guest pointers. Fields without a known meaning keep their
// offset in their name.
#pragma once

#include <cstdint>

namespace car_physics {

namespace vehicle_record {

inline constexpr uint32_t kPhysicsSize = 3376;
inline constexpr uint32_t kRecordSize = 6272;

// Body-derived state, ground frame, controls and object pointers.
inline constexpr uint32_t kBodyAxisX = 0;            // vec4
inline constexpr uint32_t kBodyAxisY = 16;           // vec4
inline constexpr uint32_t kBodyAxisZ = 32;           // vec4
inline constexpr uint32_t kSpeed = 48;               // f32
inline constexpr uint32_t kTotalMass = 52;           // f32
inline constexpr uint32_t kAngularVelocity = 64;     // vec4
inline constexpr uint32_t kSideForceTerm = 80;       // f32
inline constexpr uint32_t kForwardForceTerm = 84;    // f32
inline constexpr uint32_t kGroundRoll = 88;          // f32
inline constexpr uint32_t kDriftTerm = 92;           // f32
// vec4: the reset writes x, y, z only, so after construction w holds the
// constructor's K34; from the first step on w is K30 (the one), whose word
// the wheel contacts' normalisation stores there.
inline constexpr uint32_t kGroundNormal = 96;
inline constexpr uint32_t kGroundForwardAxis = 112;  // vec4
inline constexpr uint32_t kGroundSideAxis = 128;     // vec4
inline constexpr uint32_t kGroundFrame = 144;        // mat4
inline constexpr uint32_t kBodyMatrix = 208;         // mat4
inline constexpr uint32_t kCarData = 272;            // ptr
inline constexpr uint32_t kSteeringSet = 276;        // u8
inline constexpr uint32_t kSteering = 280;           // f32
inline constexpr uint32_t kThrottle = 284;
inline constexpr uint32_t kReverseThrottle = 288;
inline constexpr uint32_t kBrake = 292;
inline constexpr uint32_t kHandbrake = 296;
inline constexpr uint32_t kControl300 = 300;
inline constexpr uint32_t kSteerAngle = 304;
inline constexpr uint32_t kSteerAngleWheel0 = 308;
inline constexpr uint32_t kSteerAngleWheel1 = 312;
inline constexpr uint32_t kSteerLowerLimit = 316;
inline constexpr uint32_t kSteerUpperLimit = 320;
inline constexpr uint32_t kSteerAngleSmoothed = 324;
inline constexpr uint32_t kSteerAnglePrevious = 328;
inline constexpr uint32_t kSteering332 = 332;
inline constexpr uint32_t kBody = 336;              // ptr RigidBody
inline constexpr uint32_t kCollisionObject = 340;   // ptr
inline constexpr uint32_t kShape = 344;             // ptr BoxShape
inline constexpr uint32_t kWheelsOnGround = 348;    // u32
inline constexpr uint32_t kVector352 = 352;         // vec4
inline constexpr uint32_t kGroundFrameForce = 368;  // vec4
inline constexpr uint32_t kGroundVelocity = 384;    // vec4
inline constexpr uint32_t kVector400 = 400;         // vec4

// The four wheel blocks, wheel w at +416 + 368w.
inline constexpr uint32_t kWheels = 416;
inline constexpr uint32_t kWheelCount = 4;
inline constexpr uint32_t kWheelSize = 368;
inline constexpr uint32_t kWheelsSize = kWheelCount * kWheelSize;  // 1,472
constexpr uint32_t Wheel(uint32_t w) { return kWheels + kWheelSize * w; }

// The two axle blocks, axle 0 (wheels 0 and 1) at +1888, axle 1 at +2016.
inline constexpr uint32_t kAxles = 1888;
inline constexpr uint32_t kAxleSize = 128;
constexpr uint32_t Axle(uint32_t a) { return kAxles + kAxleSize * a; }

// Links, drivetrain, gearbox, engine, turbo, brakes and bookkeeping.
inline constexpr uint32_t kWheelAxle = 2144;      // ptr[4]
inline constexpr uint32_t kWheelAxleData = 2160;  // ptr[4]
inline constexpr uint32_t kWheelOrder = 2176;     // u32[4]
inline constexpr uint32_t kDrivenWheelSpeed = 2192;
inline constexpr uint32_t kDrivetrain2196 = 2196;
inline constexpr uint32_t kDrivetrain2200 = 2200;
inline constexpr uint32_t kDrivetrain2204 = 2204;
inline constexpr uint32_t kEngineMomentum = 2208;
inline constexpr uint32_t kEngineAngularSpeed = 2212;  // engine angular speed
inline constexpr uint32_t kDrivetrain2216 = 2216;
inline constexpr uint32_t kEngineRpm = 2220;           // engine speed in revolutions per minute
inline constexpr uint32_t kSmoothedEngineRpm = 2224;
inline constexpr uint32_t kEngineSpeed = 2228;         // the engine speed the torque curve, turbo and aero read
inline constexpr uint32_t kEngineTorque = 2240;        // engine torque of the step
inline constexpr uint32_t kAutomaticGearbox = 2249;  // u8
inline constexpr uint32_t kGear = 2252;              // s32: current gear, 0 neutral, negative reverse
inline constexpr uint32_t kPreviousGear = 2256;      // s32: the gear before the last change
inline constexpr uint32_t kClutch = 2264;            // clutch engagement
inline constexpr uint32_t kShiftTimer = 2268;        // time left of the current gear change
inline constexpr uint32_t kGearbox2272 = 2272;
inline constexpr uint32_t kGearboxFlag2280 = 2280;     // u8
inline constexpr uint32_t kGearChanged = 2281;         // u8: 1 when the gear changed in this step; twin at +2282
inline constexpr uint32_t kShiftUpRequest = 2284;      // u8
inline constexpr uint32_t kShiftDownRequest = 2285;    // u8
inline constexpr uint32_t kAutoShiftSuppressed = 2286; // u8
inline constexpr uint32_t kTotalRatio = 2304;          // gear ratio times final drive of the current gear
inline constexpr uint32_t kGearValue2320 = 2320;
inline constexpr uint32_t kGearValue2324 = 2324;
inline constexpr uint32_t kPulsePhase = 2340;
inline constexpr uint32_t kPulseCount = 2344;  // s32
inline constexpr uint32_t kDriveDirection = 2348;
inline constexpr uint32_t kDt = 2352;
inline constexpr uint32_t kInvDt = 2356;
inline constexpr uint32_t kTime2360 = 2360;
inline constexpr uint32_t kSubstepTime = 2364;
inline constexpr uint32_t kSubstepCount = 2368;  // u32
inline constexpr uint32_t kBuildFlags = 2372;    // u32
inline constexpr uint32_t kDriveLayout = 2376;   // u32
inline constexpr uint32_t kOption2380 = 2380;    // u8; +2381 to +2387 further option bytes
inline constexpr uint32_t kHoldAtRest = 2384;    // u8: set, the car counts as at rest
inline constexpr uint32_t kTractionCount = 2392;      // s32
inline constexpr uint32_t kTractionThreshold = 2396;
inline constexpr uint32_t kTractionActive = 2400;     // u8
inline constexpr uint32_t kAntilockActive = 2401;     // u8
inline constexpr uint32_t kDragFactor = 2404;
inline constexpr uint32_t kGripScale = 2408;
inline constexpr uint32_t kEngineTorqueScale = 2412;
inline constexpr uint32_t kPowerBoostFactor = 2416;
inline constexpr uint32_t kPowerBoostLeft = 2420;
inline constexpr uint32_t kPowerBoostOn = 2424;       // u8
inline constexpr uint32_t kEngineOutputScale = 2428;
inline constexpr uint32_t kBrakeFactor = 2432;
inline constexpr uint32_t kWearScale = 2436;
inline constexpr uint32_t kSpeedSquared = 2440;
inline constexpr uint32_t kStepEvent2444 = 2444;      // u8
inline constexpr uint32_t kStepEvent2445 = 2445;      // u8
inline constexpr uint32_t kStep2448 = 2448;
inline constexpr uint32_t kStep2452 = 2452;
inline constexpr uint32_t kStepped = 2456;            // u8
inline constexpr uint32_t kSavedBodyForce = 2464;     // vec4
inline constexpr uint32_t kSavedBodyTorque = 2480;    // vec4
inline constexpr uint32_t kWearMode = 2496;           // u32
inline constexpr uint32_t kBackfireHeat = 2500;
inline constexpr uint32_t kBackfire = 2504;           // u8
inline constexpr uint32_t kBackfireStrength = 2508;
inline constexpr uint32_t kBackfireEnabled = 2512;    // u8
inline constexpr uint32_t kEffectiveThrottle = 2516;
inline constexpr uint32_t kPreviousThrottle = 2520;
inline constexpr uint32_t kBackfireFactor = 2524;     // s32
inline constexpr uint32_t kVector2528 = 2528;         // vec4
inline constexpr uint32_t kWheelForce = 2544;         // vec4[4]
inline constexpr uint32_t kForceTotal = 2608;         // vec4
inline constexpr uint32_t kResetMark = 2624;          // u8
inline constexpr uint32_t kWearKeepsGrip = 2625;      // u8
inline constexpr uint32_t kTireBlend = 2628;
inline constexpr uint32_t kUpshiftSpeed = 2632;       // f32[8]
inline constexpr uint32_t kSurfacesReady = 2664;      // u8
inline constexpr uint32_t kSurfaceTable = 2668;       // ptr[2][32]
inline constexpr uint32_t kValue2924 = 2924;
inline constexpr uint32_t kAtRest = 2928;             // u8
inline constexpr uint32_t kValue2932 = 2932;
inline constexpr uint32_t kValue2936 = 2936;
inline constexpr uint32_t kValue2940 = 2940;
inline constexpr uint32_t kTurboBoost = 2944;
inline constexpr uint32_t kBlowOff = 2948;            // u8
inline constexpr uint32_t kBlowOffStrength = 2952;
inline constexpr uint32_t kTurboTorqueFactor = 2956;
inline constexpr uint32_t kAntiLagSurge = 2960;       // u8
inline constexpr uint32_t kAntiLagCharge = 2964;
inline constexpr uint32_t kValue2968 = 2968;
inline constexpr uint32_t kValue2972 = 2972;
inline constexpr uint32_t kDrag2976 = 2976;
inline constexpr uint32_t kDrag2980 = 2980;
inline constexpr uint32_t kIdentityRecord = 2984;     // ptr
inline constexpr uint32_t kSteerRecord = 2988;        // 36 bytes
inline constexpr uint32_t kSteerOutput = 3108;
inline constexpr uint32_t kGroundYawRate = 3112;
inline constexpr uint32_t kSteerTurnRate = 3116;
inline constexpr uint32_t kAirborneCentreOfMass = 3132;  // u8
inline constexpr uint32_t kStepCount = 3156;          // u32
inline constexpr uint32_t kVectors3168 = 3168;        // vec4[4]
inline constexpr uint32_t kBrakeFade = 3232;
inline constexpr uint32_t kBrakeFadeCopy = 3236;
inline constexpr uint32_t kBackfireRequest = 3240;    // u8
inline constexpr uint32_t kAirborneUpright = 3241;    // u8
inline constexpr uint32_t kOffsetMatrix = 3248;       // mat4
inline constexpr uint32_t kDrawMatrix = 3312;         // mat4

// Fields of a wheel block, from the block's start.
namespace wheel {
inline constexpr uint32_t kSuspensionTravel = 0;     // larger = more compressed
inline constexpr uint32_t kSuspensionForce = 8;      // the spring's force
inline constexpr uint32_t kOnGround = 17;            // u8: nonzero while the wheel touches the ground
inline constexpr uint32_t kContact = 20;             // ptr
inline constexpr uint32_t kCamberAngle = 32;
inline constexpr uint32_t kToeAngle = 36;
inline constexpr uint32_t kOrientation = 48;         // quat
inline constexpr uint32_t kContactNormal = 112;      // vec3
inline constexpr uint32_t kLateralAxis = 128;        // vec4
inline constexpr uint32_t kLongitudinalAxis = 144;   // vec4: the rolling direction
inline constexpr uint32_t kContactPoint = 160;       // vec4: the world contact point
inline constexpr uint32_t kAntilockReleases = 204;   // u32: sub-steps of the step the anti-lock released the wheel
inline constexpr uint32_t kBrakeForceUsed = 212;     // brake force spent in the sub-step
inline constexpr uint32_t kBrakeShare = 216;         // the foot brake's share of the brake force request
inline constexpr uint32_t kBrakeTemperature = 220;
inline constexpr uint32_t kWheel228 = 228;
inline constexpr uint32_t kWheelSpeed = 248;         // angular speed of the wheel
inline constexpr uint32_t kWheelMomentum = 252;      // wheel spin times the wheel's inertia
inline constexpr uint32_t kLateralSlip = 264;        // clamped lateral slip ratio
inline constexpr uint32_t kLongitudinalSlip = 268;   // clamped longitudinal slip ratio
inline constexpr uint32_t kLoad = 280;
inline constexpr uint32_t kLongitudinalForceSum = 284;
inline constexpr uint32_t kLateralForceSum = 288;
inline constexpr uint32_t kTireWear = 292;
inline constexpr uint32_t kBrakeForceRequest = 300;  // requested brake force at the contact patch
inline constexpr uint32_t kLateralForce = 304;       // lateral tyre force of the sub-step
inline constexpr uint32_t kLongitudinalForce = 308;  // longitudinal tyre force of the sub-step
inline constexpr uint32_t kLongitudinalForceCopy = 332;  // the copy of the longitudinal force the driven axle reads
inline constexpr uint32_t kSlipSpeed = 356;          // length of the slip velocity
}  // namespace wheel

}  // namespace vehicle_record

// The title words the reset copies besides K30, K34, V0, V1 and M0.
namespace vehicle_constants {
inline constexpr uint32_t kOne = 0x82000A30u;           // K30
inline constexpr uint32_t kZero = 0x82000A34u;          // K34
inline constexpr uint32_t kDtStart = 0x820029E8u;       // the dt word
inline constexpr uint32_t kRateStart = 0x82002978u;     // inv_dt, time_2360 and value_2924
inline constexpr uint32_t kSubstepStart = 0x820029E4u;  // substep_time
inline constexpr uint32_t kZeroVector = 0x82953790u;    // V0
inline constexpr uint32_t kAxisVector = 0x82638270u;    // V1
inline constexpr uint32_t kIdentity = 0x82953740u;      // M0
}  // namespace vehicle_constants

// The frames the translated functions open (the natives' scratch offsets).
inline constexpr uint32_t kVehicleConstructFrame = 112;
inline constexpr uint32_t kVehicleResetFrame = 240;
// Where the reset builds its identity matrix in its frame.
inline constexpr uint32_t kResetIdentityScratch = 80;
// The number of sub-steps a reset record runs.
inline constexpr uint32_t kResetSubstepCount = 10;
inline constexpr uint32_t kResetBuildFlags = 2;

// sub_820B42C8 Vehicle::Vehicle(r3 vehicle): w lanes, the object pointers,
// the reset, reset_mark back to 0. f1_out receives the reset's f1.
void VehicleConstruct(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out);

// sub_820B0EE8 Vehicle::Reset(r3 vehicle): every physics field back to its
// starting value; car_data cleared; body, collision object and shape kept.
// f1_out receives the double of the fourth wheel's quaternion.
void VehicleReset(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out);

}  // namespace car_physics

// The vehicle record's constructor and reset, natively, with their overrides.
// Constants are copied as raw words (a signalling NaN stays signalling); the
// wheels' quaternions go through the shared math routine so that their
// rounding is the title's; zeroed ranges are filled as the title's memset
// fills them, split at the window's last view.
#include <bit>
#include <initializer_list>

#include "c_runtime/mem_functions.h"
#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/vehicle_record.h"
#include "guest/register_words.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "matrix_math/quaternions.h"
#include "matrix_math/setup.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "vector_library/vector_routines.h"

namespace car_physics {
namespace {

namespace v = vehicle_record;
namespace vw = vehicle_record::wheel;
namespace k = vehicle_constants;

using guest_singles::Word;
using guest_singles::PutWord;
using guest_singles::PutByte;
using guest_singles::MoveWord;

// The constructor's w lanes that get K34, in the title's order: the
// record's direction vectors, the wheels', the axle blocks', the saved
// torque and wheel forces, and vectors_3168.
constexpr uint32_t kRecordWLanes[] = {12, 28, 44, 76, 108, 124, 140, 364, 380, 396, 412};
// Offsets here count from the start of a wheel block, unlike the two neighbouring tables, which
// count from the record. Lane 76 is record +492 for wheel 0 (416 + 76) and +1596 for wheel 3 (416
// + 3 * 368 + 76).
constexpr uint32_t kWheelWLanes[] = {76, 92, 124, 140, 156, 172, 348};
// Apart from vectors, each entry is a vec4's start plus 12: 1900 is axle block 0 (+1888) plus 12,
// 2028 is axle block 1 (+2016) plus 12, 2476 is the saved force (+2464) plus 12.
constexpr uint32_t kLateWLanes[] = {1900, 1916, 1932, 1948, 1964, 1980, 2028, 2044, 2060, 2076, 2092, 2108,
                                    2476, 2492, 2540, 2556, 2572, 2588, 2604, 2620, 3180, 3196, 3212, 3228};
// The w lanes of offset_matrix and draw_matrix, which get K30.
constexpr uint32_t kMatrixWLanes[] = {3260, 3276, 3292, 3308, 3324, 3340, 3356, 3372};

// The word is a raw bit pattern, so one helper serves floats, integers and pointers; the caller
// picks between the loaded K34 and a literal 0.
void SetWords(uint8_t* base, uint32_t record, std::initializer_list<uint32_t> fields, uint32_t word) {
    for (uint32_t field : fields) PutWord(base, record + field, word);
}
void SetBytes(uint8_t* base, uint32_t record, std::initializer_list<uint32_t> fields, uint8_t value) {
    for (uint32_t field : fields) PutByte(base, record + field, value);
}
// The count is in bytes. The range becomes literal zero bits, not K34, which is why later steps
// write K34 over some fields inside cleared ranges.
void ZeroRange(uint8_t* base, uint32_t address, uint32_t count) { c_runtime::Fill(base, address, 0, count); }

// The 4 x 4 identity built in the frame, then copied word by word.
void BuildAndCopyIdentity(uint8_t* base, uint32_t built, uint32_t to) {
    // The diagonal uses the literal bits of 1.0f, not K30, and lands at byte offsets 0, 20, 40 and
    // 60 of the 64.
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t col = 0; col < 4; ++col) PutWord(base, built + 16 * row + 4 * col, row == col ? 0x3F800000u : 0);
    for (uint32_t i = 0; i < 64; i += 4) MoveWord(base, to + i, built + i);
}

}  // namespace

// The lanes are written before the reset because the reset goes over the same record afterwards.
// It clears the wheel and axle blocks and rewrites both matrices completely, so those lanes end
// with the reset's values; ground_normal's lane at +108 is one the reset leaves alone.
void VehicleConstruct(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out) {
    QEL_LOG_ONCE("sub_820B42C8 Vehicle::Vehicle");
    const uint32_t zero = Word(base, k::kZero);
    for (uint32_t lane : kRecordWLanes) PutWord(base, vehicle + lane, zero);
    for (uint32_t w = 0; w < v::kWheelCount; ++w)
        for (uint32_t lane : kWheelWLanes) PutWord(base, vehicle + v::Wheel(w) + lane, zero);
    for (uint32_t lane : kLateWLanes) PutWord(base, vehicle + lane, zero);
    const uint32_t one = Word(base, k::kOne);
    for (uint32_t lane : kMatrixWLanes) PutWord(base, vehicle + lane, one);
    // The reset keeps these three pointers, so a new record must have them nulled here or it would
    // carry whatever the memory held before.
    SetWords(base, vehicle, {v::kBody, v::kCollisionObject, v::kShape}, 0);
    // The reset's frame sits directly below the constructor's. From the override, scratch is r1 -
    // 112, so the reset gets r1 - 352 and builds its identity at r1 - 272.
    VehicleReset(base, vehicle, scratch - kVehicleResetFrame, f1_out);
    // Must follow the reset, which sets the mark to 1. The mark therefore tells a freshly
    // constructed record (0) from one reset later (1).
    PutByte(base, vehicle + v::kResetMark, 0);
}

// The steps depend on their order: block fills come first, and single fields inside those blocks
// are set afterwards. Moving a fill later would wipe values such as the wheel orientations or the
// automatic gearbox flag.
void VehicleReset(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out) {
    QEL_LOG_ONCE("sub_820B0EE8 Vehicle::Reset");
    using vector_library::Vec4Copy;
    const uint32_t one = Word(base, k::kOne);
    const uint32_t zero = Word(base, k::kZero);
    auto copy_v0 = [&](std::initializer_list<uint32_t> fields) {
        for (uint32_t field : fields) Vec4Copy(base, vehicle + field, k::kZeroVector);
    };

    // 1: body-derived state and the ground frame; ground_normal's w lane is
    // stored back as it is.
    copy_v0({v::kBodyAxisX, v::kBodyAxisY, v::kBodyAxisZ});
    SetWords(base, vehicle, {v::kSpeed, v::kTotalMass}, zero);
    copy_v0({v::kAngularVelocity});
    SetWords(base, vehicle, {v::kSideForceTerm, v::kForwardForceTerm, v::kGroundRoll, v::kDriftTerm}, zero);
    PutWord(base, vehicle + v::kGroundNormal + 0, zero);
    PutWord(base, vehicle + v::kGroundNormal + 4, one);
    PutWord(base, vehicle + v::kGroundNormal + 8, zero);
    copy_v0({v::kGroundForwardAxis, v::kGroundSideAxis});
    matrix_math::SetIdentity(base, vehicle + v::kGroundFrame);
    matrix_math::SetIdentity(base, vehicle + v::kBodyMatrix);

    // 2: controls and pointers.
    PutWord(base, vehicle + v::kCarData, 0);
    PutByte(base, vehicle + v::kSteeringSet, 0);
    PutWord(base, vehicle + v::kWheelsOnGround, 0);
    // Covers 14 consecutive words, +280 to +332: steering, pedals, handbrake, steer angles and
    // limits. A field inserted in that span would be cleared too.
    for (uint32_t field = v::kSteering; field <= v::kSteering332; field += 4) PutWord(base, vehicle + field, zero);
    copy_v0({v::kVector352, v::kGroundFrameForce, v::kGroundVelocity, v::kVector400});

    // 3: the wheel blocks, then the axle blocks.
    ZeroRange(base, vehicle + v::kWheels, v::kWheelsSize);
    // The two axle fills together clear +1888 to +2143 and stop just before the wheel-to-axle
    // links at +2144.
    ZeroRange(base, vehicle + v::Axle(0), v::kAxleSize);
    ZeroRange(base, vehicle + v::Axle(1), v::kAxleSize);

    // 4: the links and each wheel's orientation about V1 by the angle K30.
    double f1 = 0.0;
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        PutWord(base, vehicle + v::kWheelAxle + 4 * w, 0);
        PutWord(base, vehicle + v::kWheelAxleData + 4 * w, 0);
        PutWord(base, vehicle + v::kWheelOrder + 4 * w, 0);
        const double angle = ppc_ops::SingleBitsToDouble(Word(base, k::kOne));
        // Writes into the wheel block cleared in step 3, so it cannot move above that fill. Each
        // pass replaces f1, leaving the fourth wheel's value for the caller.
        f1 = matrix_math::QuaternionFromAxisAngle(base, vehicle + v::Wheel(w) + vw::kOrientation, k::kAxisVector,
                                                  angle, scratch - 32);
    }

    // 5 and 6.
    for (uint32_t w = 0; w < v::kWheelCount; ++w) PutWord(base, vehicle + v::kWheelOrder + 4 * w, 0);
    SetWords(base, vehicle, {v::kDrivenWheelSpeed, v::kDrivetrain2196, v::kDrivetrain2200}, zero);
    // Clears +2204 to +2347, from the engine momentum group through the pulse count, ending just
    // before the drive direction at +2348. The gearbox flag set below, and the K34 words of steps
    // 12 and 14, lie inside this range and must come later.
    ZeroRange(base, vehicle + v::kDrivetrain2204, 144);

    // 7: drivetrain, gearbox and options.
    PutByte(base, vehicle + v::kAutomaticGearbox, 1);
    PutByte(base, vehicle + v::kGearboxFlag2280, 0);
    PutWord(base, vehicle + v::kDriveDirection, one);
    MoveWord(base, vehicle + v::kDt, k::kDtStart);
    // The inverse step is copied from its own constant, not computed from dt, so changing one
    // starting value does not update the other.
    MoveWord(base, vehicle + v::kInvDt, k::kRateStart);
    MoveWord(base, vehicle + v::kTime2360, k::kRateStart);
    MoveWord(base, vehicle + v::kSubstepTime, k::kSubstepStart);
    PutWord(base, vehicle + v::kSubstepCount, kResetSubstepCount);
    PutWord(base, vehicle + v::kBuildFlags, kResetBuildFlags);
    PutWord(base, vehicle + v::kDriveLayout, 0);
    PutByte(base, vehicle + v::kOption2380, 1);
    // This run of bytes, +2381 to +2387, includes the hold-at-rest flag at +2384, so a reset car
    // is not held at rest.
    for (uint32_t b = v::kOption2380 + 1; b <= v::kOption2380 + 7; ++b) PutByte(base, vehicle + b, 0);
    PutWord(base, vehicle + v::kTractionCount, 0);
    PutWord(base, vehicle + v::kTractionThreshold, one);
    SetBytes(base, vehicle, {v::kTractionActive, v::kAntilockActive}, 0);
    SetWords(base, vehicle, {v::kDragFactor, v::kGripScale, v::kEngineTorqueScale, v::kPowerBoostFactor}, one);
    PutWord(base, vehicle + v::kPowerBoostLeft, zero);
    PutByte(base, vehicle + v::kPowerBoostOn, 0);
    SetWords(base, vehicle, {v::kEngineOutputScale, v::kBrakeFactor, v::kWearScale}, one);
    PutWord(base, vehicle + v::kSpeedSquared, zero);
    SetBytes(base, vehicle, {v::kStepEvent2444, v::kStepEvent2445}, 0);
    SetWords(base, vehicle, {v::kStep2448, v::kStep2452}, zero);
    PutByte(base, vehicle + v::kStepped, 0);

    // 8: forces and backfire.
    copy_v0({v::kSavedBodyForce, v::kSavedBodyTorque});
    PutWord(base, vehicle + v::kWearMode, 0);
    SetWords(base, vehicle, {v::kBackfireHeat, v::kBackfireStrength, v::kEffectiveThrottle, v::kPreviousThrottle},
             zero);
    SetBytes(base, vehicle, {v::kBackfire, v::kBackfireEnabled}, 0);
    // An s32 field, so it takes integer 0 and not the float word K34.
    PutWord(base, vehicle + v::kBackfireFactor, 0);
    Vec4Copy(base, vehicle + v::kVector2528, k::kAxisVector);

    // 9: wheel_force and force_total.
    ZeroRange(base, vehicle + v::kWheelForce, 80);

    // 10: bookkeeping.
    PutByte(base, vehicle + v::kResetMark, 1);
    PutByte(base, vehicle + v::kWearKeepsGrip, 0);
    PutWord(base, vehicle + v::kTireBlend, zero);
    for (uint32_t i = 0; i < 8; ++i) PutWord(base, vehicle + v::kUpshiftSpeed + 4 * i, 0);
    PutByte(base, vehicle + v::kSurfacesReady, 0);
    // 64 pointers, 2 x 32, fill +2668 to +2923, right up to value_2924.
    for (uint32_t i = 0; i < 64; ++i) PutWord(base, vehicle + v::kSurfaceTable + 4 * i, 0);
    // Reads the record's own inv_dt, so step 7 must already have stored it.
    MoveWord(base, vehicle + v::kValue2924, vehicle + v::kInvDt);
    PutByte(base, vehicle + v::kAtRest, 0);
    PutWord(base, vehicle + v::kValue2932, zero);
    SetWords(base, vehicle, {v::kValue2936, v::kValue2940}, one);
    SetWords(base, vehicle, {v::kTurboBoost, v::kBlowOffStrength, v::kAntiLagCharge}, zero);
    SetBytes(base, vehicle, {v::kBlowOff, v::kAntiLagSurge}, 0);
    // The engine applies the factor from the tick after the turbo update, so this starting value
    // is what it finds before the first update.
    PutWord(base, vehicle + v::kTurboTorqueFactor, one);
    SetWords(base, vehicle, {v::kValue2968, v::kValue2972}, zero);
    SetWords(base, vehicle, {v::kDrag2976, v::kDrag2980}, one);
    PutWord(base, vehicle + v::kIdentityRecord, 0);
    for (uint32_t field = v::kSteerOutput; field <= 3128; field += 4) PutWord(base, vehicle + field, zero);
    PutByte(base, vehicle + v::kAirborneCentreOfMass, 1);
    // Six integer words, +3136 to +3156, with the step count last. The byte flag at +3132
    // separates them from the float words cleared above.
    for (uint32_t field = 3136; field <= v::kStepCount; field += 4) PutWord(base, vehicle + field, 0);
    for (uint32_t i = 0; i < 4; ++i) Vec4Copy(base, vehicle + v::kVectors3168 + 16 * i, k::kAxisVector);
    SetWords(base, vehicle, {v::kBrakeFade, v::kBrakeFadeCopy}, zero);
    SetBytes(base, vehicle, {v::kBackfireRequest, v::kAirborneUpright}, 0);

    // 11: the wheels' fields over the zeroed blocks; contact_normal's w
    // lane is stored back as it is.
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t b = vehicle + v::Wheel(w);
        PutWord(base, b + vw::kTireWear, zero);
        PutWord(base, b + vw::kWheel228, one);
        PutWord(base, b + vw::kContactNormal + 0, zero);
        PutWord(base, b + vw::kContactNormal + 4, one);
        PutWord(base, b + vw::kContactNormal + 8, zero);
        // These words were zero bits since step 3 and now receive K34. Fields not named in this
        // step keep the fill's zeros, except the orientation from step 4.
        for (uint32_t field : {vw::kBrakeTemperature, vw::kToeAngle, vw::kLongitudinalForceSum, vw::kLateralForceSum,
                               vw::kLoad})
            PutWord(base, b + field, zero);
    }

    // 12.
    SetWords(base, vehicle,
             {v::kGearValue2320, v::kGearValue2324, v::kSmoothedEngineRpm, v::kDrivetrain2204, v::kEngineMomentum,
              v::kDrivetrain2216, v::kGearbox2272},
             zero);
    SetBytes(base, vehicle, {v::kShiftUpRequest, v::kShiftDownRequest, v::kAutoShiftSuppressed}, 0);

    // 13: the two identity matrices, each built in the frame and copied.
    BuildAndCopyIdentity(base, scratch + kResetIdentityScratch, vehicle + v::kOffsetMatrix);
    // Both matrices share one 64-byte scratch area, at +80 to +143 of the 240-byte frame. It is
    // rebuilt in full each time, so the second copy does not rely on the first.
    BuildAndCopyIdentity(base, scratch + kResetIdentityScratch, vehicle + v::kDrawMatrix);

    // 14 and 15.
    PutWord(base, vehicle + v::kPulsePhase, zero);
    PutWord(base, vehicle + v::kPulseCount, 0);
    *f1_out = f1;
}

}  // namespace car_physics

namespace {

using guest::Low;

// The constructor's override leaves r3 as it came; the reset's leaves it at
// the draw matrix, where the translated reset's last copy left it.
void AdaptVehicleConstruct(PPCContext& ctx, uint8_t* base) {
    // Comes before the native code because the quaternion arithmetic depends on the floating-point
    // mode; with flushing left on, denormal values could become zero and alter the result bits.
    guest::ClearFlushMode(ctx);
    double f1 = 0.0;
    // The frame is only an address below r1; ctx.r1 itself is not changed, so nothing has to be
    // restored on return.
    car_physics::VehicleConstruct(base, Low(ctx.r3), Low(ctx.r1) - car_physics::kVehicleConstructFrame, &f1);
    ctx.f1 = f1;
}

void AdaptVehicleReset(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    double f1 = 0.0;
    const uint32_t vehicle = Low(ctx.r3);
    car_physics::VehicleReset(base, vehicle, Low(ctx.r1) - car_physics::kVehicleResetFrame, &f1);
    ctx.f1 = f1;
    // The sum is kept to 32 bits, as guest addresses are. A vehicle at 0x40000000 returns
    // 0x40000CF0, since 3312 is 0xCF0.
    ctx.r3 = static_cast<uint32_t>(vehicle + car_physics::vehicle_record::kDrawMatrix);
}

}  // namespace

// The native constructor calls VehicleReset directly and bypasses the reset's adapter, so the r3
// change made there does not occur during construction.
QEL_OVERRIDE(sub_820B42C8, native_car_physics, (&AdaptVehicleConstruct))
QEL_OVERRIDE(sub_820B0EE8, native_car_physics, (&AdaptVehicleReset))

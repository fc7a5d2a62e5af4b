// The car data's natives. Constants and the words the title only moves are
// copied as raw words (a signalling NaN stays signalling); every quotient,
// product and sum is one single-precision operation with the guest's first
// operand first, so a NaN operand's payload survives as it does in the title.
#include "car_physics/car_data.h"

#include <initializer_list>

#include "c_runtime/mem_functions.h"
#include "car_physics/guest_singles.h"
#include "guest/once_log.h"
#include "vector_library/float_rules.h"
#include "vector_library/vector_routines.h"

namespace car_physics {
namespace {

namespace k = car_data_constants;
namespace cd = car_data;
namespace ax = axle_params;
using vector_library::AddF;
using vector_library::DivF;
using vector_library::MulF;

using guest_singles::Word;
using guest_singles::PutWord;
using guest_singles::MoveWord;
using guest_singles::Float;
using guest_singles::PutFloat;

// The w lanes the constructor sets before the defaults: those of the main
// record's vectors, of the axle blocks' vectors and of vector_1760/_1776.
constexpr uint32_t kConstructedWLanes[] = {44, 60, 76, 92, 108, 124, 348, 428, 588, 620, 700, 860, 1772, 1788};
// The w lanes of each wheel geometry block's two vectors.
constexpr uint32_t kWheelWLanes[] = {12, 28};

// SetDefaults' step 8: fields left at K34.
constexpr uint32_t kZeroedFields[] = {
    cd::kFrontTorqueShare, cd::kAero1704, cd::kAero1808,    cd::kAero1708,    cd::kAero1712,
    cd::kAero1716,         cd::kAero1812, cd::kAero1816,    cd::kFrontSpring, cd::kFrontBump,
    cd::kFrontRebound,     cd::kValue1736, cd::kRearSpring, cd::kRearBump,
};

// ConvertUnits' angle fields in the title's order: the three axle angles of
// both axles and the steering lock.
constexpr uint32_t kRearCamber = cd::kRearAxle + ax::kCamber;  // +812
constexpr uint32_t kAngleFields[] = {
    cd::kFrontAxle + ax::kCamber, cd::kSteerLock,          cd::kFrontAxle + ax::kToe, cd::kFrontAxle + ax::kTilt,
    kRearCamber,                  cd::kRearAxle + ax::kTilt, cd::kRearAxle + ax::kToe,
};

// The torque curve's first 32 entries feed the engine inertia.
constexpr uint32_t kInertiaCurveEntries = 32;

}  // namespace

void CarDataConstruct(uint8_t* base, uint32_t record, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820AEF80 CarData::CarData");
    const uint32_t zero = Word(base, k::kZero);
    for (uint32_t lane : kConstructedWLanes) PutWord(base, record + lane, zero);
    for (uint32_t w = 0; w < wheel_geometry::kCount; ++w)
        for (uint32_t lane : kWheelWLanes) PutWord(base, record + cd::kWheels + wheel_geometry::kSize * w + lane, zero);
    CarDataSetDefaults(base, record, scratch);
}

void CarDataSetDefaults(uint8_t* base, uint32_t record, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820AECB8 CarData::SetDefaults");
    // The four vectors the title builds in its frame below the constructor's.
    const uint32_t inertia_factors = scratch - kDefaultsVectors;  // S - 112
    const uint32_t body_inertia = scratch - 96;
    const uint32_t vector_1760 = scratch - 80;
    const uint32_t vector_1776 = scratch - 64;

    // 1 and 2: the unit masses and lengths, inertia factors and body inertia.
    uint32_t one = Word(base, k::kOne);
    for (uint32_t field : {cd::kBodyMass, cd::kAckermannBase, cd::kAckermannTrack}) PutWord(base, record + field, one);
    for (uint32_t lane : {0u, 4u, 8u}) PutWord(base, inertia_factors + lane, one);
    PutWord(base, record + cd::kValue12, one);
    PutWord(base, inertia_factors + 12, Word(base, k::kZero));
    vector_library::Vec4Copy(base, record + cd::kInertiaFactors, inertia_factors);
    one = Word(base, k::kOne);
    for (uint32_t lane : {0u, 4u, 8u}) PutWord(base, body_inertia + lane, one);
    PutWord(base, body_inertia + 12, Word(base, k::kZero));
    vector_library::Vec4Copy(base, record + cd::kBodyInertia, body_inertia);

    // 3: the centre-of-mass offsets start as the title's null vector.
    vector_library::Vec4Copy(base, record + cd::kComOffset, k::kNullVector);
    vector_library::Vec4Copy(base, record + cd::kCenterOfMass, k::kNullVector);

    // 4 to 6: brakes, the reserved block, steering.
    uint32_t zero = Word(base, k::kZero);
    for (uint32_t field : {cd::kBrakeRiseRate, cd::kFrontBrakeScale, cd::kRearBrakeScale, cd::kFrontBrakeFactor,
                           cd::kRearBrakeFactor})
        PutWord(base, record + field, zero);
    c_runtime::Fill(base, record + cd::kReserved276, 0, cd::kReserved276Size);
    one = Word(base, k::kOne);
    zero = Word(base, k::kZero);
    PutWord(base, record + cd::kSteerSpeed316, one);
    PutWord(base, record + cd::kSteerLock, zero);
    PutWord(base, record + cd::kSteerValue332, zero);
    MoveWord(base, record + cd::kSteerSpeed320, k::kSteerSpeedDefault);

    // 7: both axle blocks, the wheel blocks and the engine block are zero.
    c_runtime::Fill(base, record + cd::kFrontAxle, 0, cd::kAxlesAndWheelsSize);
    MoveWord(base, record + cd::kThrottleRiseRate, k::kZero);
    c_runtime::Fill(base, record + cd::kEngineBlock, 0, cd::kEngineBlockSize);

    // 8 to 11: aerodynamics, springs and dampers, the two shape vectors.
    zero = Word(base, k::kZero);
    for (uint32_t field : kZeroedFields) PutWord(base, record + field, zero);
    const uint32_t lane_1760 = Word(base, k::kVector1760Lane);
    PutWord(base, vector_1760 + 0, lane_1760);
    PutWord(base, record + cd::kValue1756, zero);
    PutWord(base, vector_1760 + 4, lane_1760);
    PutWord(base, record + cd::kRearRebound, zero);
    PutWord(base, vector_1760 + 8, lane_1760);
    PutWord(base, vector_1760 + 12, zero);
    vector_library::Vec4Copy(base, record + cd::kVector1760, vector_1760);
    zero = Word(base, k::kZero);
    const uint32_t lane_1776 = Word(base, k::kVector1776Lane);
    PutWord(base, vector_1776 + 12, zero);
    for (uint32_t lane : {0u, 4u, 8u}) PutWord(base, vector_1776 + lane, lane_1776);
    vector_library::Vec4Copy(base, record + cd::kVector1776, vector_1776);
    zero = Word(base, k::kZero);
    PutWord(base, record + cd::kValue1792, zero);
    PutWord(base, record + cd::kValue1796, zero);

    // 12: axle_160, axle_164 and axle_152 of both axles.
    one = Word(base, k::kOne);
    for (uint32_t axle : {cd::kFrontAxle, cd::kRearAxle})
        for (uint32_t field : {ax::kAxle160, ax::kAxle164, ax::kAxle152}) PutWord(base, record + axle + field, one);
}

void CarDataFillAxle(uint8_t* base, uint32_t record, uint32_t spec, uint32_t selector) {
    QEL_LOG_ONCE("sub_820AEE98 CarData::FillAxle");
    const uint32_t a = record + ((selector & 0xFFu) != 0 ? cd::kFrontAxle : cd::kRearAxle);
    auto s = [&](uint32_t i) { return spec + axle_spec::Word(i); };
    const float one = Float(base, k::kOne);
    const float force_scale = Float(base, k::kForceTermScale);

    // The spring: s0 over the ratio s1, and over its square.
    const float s0 = Float(base, s(0));
    const float t = DivF(one, Float(base, s(1)));
    PutFloat(base, a + ax::kSpringForceTerm, MulF(MulF(t, s0), force_scale));
    PutFloat(base, a + ax::kSpringWheelRate, MulF(MulF(t, t), s0));
    MoveWord(base, a + ax::kSpringValue24, s(2));
    MoveWord(base, a + ax::kSpringRatio, s(1));

    // The damper: s4 over the ratio s5, and over its square.
    const float s4 = Float(base, s(4));
    const float u = DivF(one, Float(base, s(5)));
    PutFloat(base, a + ax::kDamperForceTerm, MulF(MulF(u, s4), force_scale));
    PutFloat(base, a + ax::kDamperWheelRate, MulF(MulF(u, u), s4));
    MoveWord(base, a + ax::kDamperRatio, s(5));
    MoveWord(base, a + ax::kDamperValue40, s(6));

    // The wheel: radius s8, width s9, mass s10, the tyre values s11 to s14.
    const float radius = Float(base, s(8));
    MoveWord(base, a + ax::kWheelRadius, s(8));
    PutFloat(base, a + ax::kInverseWheelRadius, DivF(one, radius));
    MoveWord(base, a + ax::kTireWidth, s(9));
    MoveWord(base, a + ax::kWheelMass, s(10));
    for (uint32_t i = 0; i < 4; ++i) MoveWord(base, a + ax::kTireValues + 4 * i, s(11 + i));
    PutFloat(base, a + ax::kWheelInertia, MulF(MulF(Float(base, s(10)), radius), radius));

    MoveWord(base, a + ax::kTireLoadFactor, s(15));
    MoveWord(base, a + ax::kTireLoadScale, s(16));
}

double CarDataConvertUnits(uint8_t* base, uint32_t record) {
    QEL_LOG_ONCE("sub_820AF018 CarData::ConvertUnits");
    auto field = [&](uint32_t offset) { return Float(base, record + offset); };
    auto set = [&](uint32_t offset, float value) { PutFloat(base, record + offset, value); };
    const float one = Float(base, k::kOne);
    const float per_max_speed = DivF(one, field(cd::kMaxEngineSpeed));

    // 1: the pedal rates become their reciprocals.
    set(cd::kBrakeRiseRate, DivF(one, field(cd::kBrakeRiseRate)));
    set(cd::kThrottleRiseRate, DivF(one, field(cd::kThrottleRiseRate)));

    // 2: the angles into the physics' unit.
    const float angle_scale = Float(base, k::kAngleScale);
    float rear_camber = 0.0f;
    for (uint32_t offset : kAngleFields) {
        const float converted = MulF(field(offset), angle_scale);
        set(offset, converted);
        if (offset == kRearCamber) rear_camber = converted;
    }

    // 3 and 4: three aerodynamic factors; the steering speeds' reciprocals.
    const float aero_scale = Float(base, k::kAeroScale);
    for (uint32_t offset : {cd::kAero1712, cd::kAero1716, cd::kAero1812})
        set(offset, MulF(field(offset), aero_scale));
    const float steer_a = Float(base, k::kSteerSpeedScaleA);
    const float steer_b = Float(base, k::kSteerSpeedScaleB);
    for (uint32_t offset : {cd::kSteerSpeed316, cd::kSteerSpeed320})
        set(offset, DivF(one, MulF(MulF(field(offset), steer_a), steer_b)));

    // 5 and 6: the last aerodynamic factor; idle speed as a fraction.
    set(cd::kAero1816, MulF(field(cd::kAero1816), aero_scale));
    set(cd::kIdleEngineSpeed, MulF(field(cd::kIdleEngineSpeed), per_max_speed));

    // 7 and 8: the engine inertia from the torque curve; the top engine speed
    // as a fraction of the maximum, clamped to [K34, K30] (a NaN stays).
    float curve_sum = Float(base, k::kZero);
    for (uint32_t i = 0; i < kInertiaCurveEntries; ++i) curve_sum = AddF(curve_sum, field(cd::kTorqueCurve + 4 * i));
    const float top = MulF(field(cd::kTopEngineRpm), per_max_speed);
    set(cd::kTopEngineSpeed, top);
    const uint32_t last_curve_entry = cd::kTorqueCurve + 4 * (cd::kTorqueCurveCount - 1);  // +1420
    set(cd::kEngineInertia,
        MulF(MulF(Float(base, k::kEngineInertiaScale), field(last_curve_entry)), curve_sum));
    if (Float(base, k::kZero) > top) {
        MoveWord(base, record + cd::kTopEngineSpeed, k::kZero);
    } else if (one < top) {
        MoveWord(base, record + cd::kTopEngineSpeed, k::kOne);
    } else {
        set(cd::kTopEngineSpeed, top);
    }

    // 9: the boost rate and the transfer speed scale become reciprocals.
    set(cd::kBoostRate, DivF(one, field(cd::kBoostRate)));
    set(cd::kTransferSpeedScale, DivF(one, field(cd::kTransferSpeedScale)));
    return static_cast<double>(rear_camber);
}

}  // namespace car_physics

// The target speed natively: the base speed from the driver's and the car's
// flags, the pace state's change, then each corner's limits. Every step is
// single precision through the guest instruction helpers, and every word the
// translated functions pass on by address (the skill factor, the off-line
// fraction, the record index, the blended curve value, the braking distance)
// is written into the translated frame's word, so the guest stack below the
// caller reads the same after either form.
#include <bit>

#include "ai_drivers/corners.h"
#include "ai_drivers/pace.h"
#include "ai_drivers/ranges.h"
#include "ai_drivers/records.h"
#include "ai_drivers/route_step.h"
#include "ai_drivers/speed.h"
#include "car_physics/guest_singles.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
using ppc_ops::Fnmsubs;
using ppc_ops::Fsqrts;
using ppc_ops::Fsubs;
using ppc_ops::WordToSingle;

namespace dr = driver;
namespace pa = path;
namespace en = entry;
namespace co = corner;
namespace cp = corner_profile;
namespace sf = speed_frames;

constexpr uint32_t kZero = 0x82000A34u;          // the fraction's and the room's start, the sign tests
constexpr uint32_t kOne = 0x82000A30u;           // the fraction's cap, the slow car's speed ratio
constexpr uint32_t kSkillStep = 0x82002CE8u;     // the skill factor per skill point
constexpr uint32_t kOpenBase = 0x82008948u;      // the base speed of a car without speed bits
constexpr uint32_t kFastBase = 0x82008930u;      // the base speed with bit 29 or 30
constexpr uint32_t kCurveOffset = 0x82001FD8u;   // off a curve value before the root; the root's scale
constexpr uint32_t kLowestCorner = 0x82000D44u;  // the lowest corner speed
constexpr uint32_t kBrakingSpeed = 0x82002A0Cu;  // above it the braking allowance shrinks

constexpr uint32_t kFastBits = 0x60000000u;      // bits 29 and 30 of the car's flag word
constexpr uint32_t kStoppedBits = 0x1C000000u;   // bits 26 to 28: a base of zero

constexpr uint32_t kSpeedSkill = dr::kSkill + skill::kValues + 2 * 3;  // +6058, skill value 3
constexpr uint32_t kStartIndex = 10;                                   // AiCorner s16

// The profile's off-line value and its three speed records {curve, width}.
constexpr uint32_t kOffLine = 8;
constexpr uint32_t kStartRecord = 12;
constexpr uint32_t kEntryRecord = 20;
constexpr uint32_t kApexRecord = 28;
constexpr uint32_t kRecordWidth = 4;

constexpr int32_t kSkillMost = 100;

double K(uint8_t* base, uint32_t address) { return Single(base, address); }
int32_t HalfAt(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }
int32_t IntAt(uint8_t* base, uint32_t address) { return guest::load_be<int32_t>(base, address); }
void PutInt(uint8_t* base, uint32_t address, int32_t value) { guest::store_be<int32_t>(base, address, value); }

// A result as the register holds it: the single's bits, a signalling NaN kept.
float AsFloat(double value) { return std::bit_cast<float>(ppc_ops::DoubleToSingleBits(value)); }
double FromFloat(float value) { return ppc_ops::SingleBitsToDouble(std::bit_cast<uint32_t>(value)); }

}  // namespace

// void AiDriver::UpdateSpeed(AiDriver* d): the skill factor, then the target speed.
uint32_t UpdateSpeed(uint8_t* base, uint32_t d, uint32_t frame) {
    LogRunning(kUpdateSpeedLabel);
    int32_t s = HalfAt(base, d + kSpeedSkill);
    if (s < -kSkillMost) s = -kSkillMost;
    if (s > kSkillMost) s = kSkillMost;
    const uint32_t factor = frame + sf::kFactorWord;
    PutSingle(base, factor, Fmadds(WordToSingle(static_cast<uint32_t>(s)), K(base, kSkillStep), K(base, kOne)));
    return UpdateTargetSpeed(base, d, factor, frame - sf::kUpdateTargetSpeed);
}

// void AiDriver::UpdateTargetSpeed(AiDriver* d, const float* factor).
uint32_t UpdateTargetSpeed(uint8_t* base, uint32_t d, uint32_t factor, uint32_t frame) {
    LogRunning(kUpdateTargetSpeedLabel);
    uint32_t r3 = d;
    double speed;
    if (Word(base, d + dr::kFlags) & dr::kDriving) {
        speed = Single(base, d + dr::kFixedTargetSpeed);
    } else {
        // qel-fix: the title reads the flag word through the vehicle without
        // testing it for 0, so a driver without a car read guest word 6148;
        // a missing vehicle's flag word reads 0 here, what a clean page 0
        // gives.
        const uint32_t v = Word(base, d + dr::kVehicle);
        const uint32_t w = v != 0 ? Word(base, v + vehicle::kFlagWord) : 0;
        if (w & kFastBits) {
            speed = K(base, kFastBase);
        } else if (w & kStoppedBits) {
            speed = K(base, kZero);
        } else {
            speed = K(base, kOpenBase);
        }
    }
    PutSingle(base, d + dr::kTargetSpeed, speed);
    if (Word(base, d + dr::kState) != 0) r3 = UpdateState(base, d, d + dr::kTargetSpeed);
    const uint32_t path = d + dr::kPath;
    for (int32_t i = 0; i < HalfAt(base, path + pa::kCornerCount); ++i) {
        r3 = LimitForCorner(base, d, factor, path + pa::kCorners + co::kSize * static_cast<uint32_t>(i),
                            frame - sf::kLimitForCorner);
    }
    return r3;
}

// void AiDriver::LimitForCorner(AiDriver* d, const float* factor, AiCorner* a).
uint32_t LimitForCorner(uint8_t* base, uint32_t d, uint32_t factor, uint32_t a, uint32_t frame) {
    LogRunning(kLimitForCornerLabel);
    const uint32_t path = d + dr::kPath;
    const uint32_t fraction = frame + sf::kFractionWord;
    const uint32_t index = frame + sf::kIndexWord;
    const uint32_t p = Word(base, a + co::kProfile);
    const int32_t v = HalfAt(base, a + kStartIndex);
    const int32_t e = HalfAt(base, path + pa::kTargetEntry);

    PutSingle(base, fraction, K(base, kZero));
    PutSingle(base, a + co::kCornerRoom, K(base, kZero));
    const int32_t m = v + HalfAt(base, p + cp::kEntryPoint);
    if (m >= 0 && m < HalfAt(base, path + pa::kEntryCount)) {
        const uint32_t at = PathEntry(base, path, m);
        const double offset = Single(base, d + dr::kLateralOffset);
        const double room = Single(base, a + co::kTurnSign) < K(base, kZero)
                                ? Fsubs(offset, Single(base, at + en::kLowBound))
                                : Fsubs(Single(base, at + en::kHighBound), offset);
        PutSingle(base, a + co::kCornerRoom, room);
    }
    ClearCornerKind(base, a);
    uint32_t r3 = a;

    const int32_t n = HalfAt(base, path + pa::kEntryCount);
    if (n >= 2) {
        PutInt(base, index, 1 - v);
        LimitByCurve(base, d, a, fraction, index, PathEntry(base, path, 1));
        r3 = d;
        // qel-fix: the title also took the entry of path index e + 1 when
        // e + 1 was negative, a ring slot before the ring (a negative signed
        // remainder); an entry of negative path index is skipped instead.
        if (e + 1 >= 0 && e + 1 < n) {
            PutInt(base, index, e + 1 - v);
            LimitByCurve(base, d, a, fraction, index, PathEntry(base, path, e + 1));
        }
    }

    const int32_t z = v + HalfAt(base, p + cp::kApexPoint);
    const uint32_t blend = frame - sf::kLimitSpeedBlend;
    auto limit = [&](uint32_t record, int32_t count) {
        PutInt(base, index, count);
        LimitSpeedBlend(base, d, factor, p + record, p + kOffLine, fraction, index, blend);
        r3 = d;
    };
    if (z < 0) {
        if (v + HalfAt(base, p + cp::kExitPoint) < 0) return r3;  // the corner is passed
        limit(kApexRecord, -z);
        return r3;
    }
    if (m >= 1) limit(kStartRecord, v - e);
    if (m < z) limit(kEntryRecord, m - e);
    limit(kApexRecord, z - e);
    return r3;
}

// void AiDriver::LimitByCurve(AiDriver* d, const AiCorner* a, float* fraction,
// const int32_t* index, const AiPathEntry* entry).
void LimitByCurve(uint8_t* base, uint32_t d, uint32_t a, uint32_t fraction, uint32_t index, uint32_t at) {
    LogRunning(kLimitByCurveLabel);
    const int32_t j = IntAt(base, index);
    if (j < 0 || at == 0) return;
    if (j >= HalfAt(base, Word(base, a + co::kProfile) + cp::kPointCount)) return;
    const double ideal =
        Single(base, Word(base, a + co::kPoints) + cp::kPointSize * static_cast<uint32_t>(j) + cp::kPointOffset);
    const double off = Fsubs(Single(base, d + dr::kLateralOffset), ideal);
    const double edge = off < K(base, kZero) ? Single(base, at + en::kLowLimit) : Single(base, at + en::kHighLimit);
    const double room = Fsubs(edge, ideal);
    if (!(Fmuls(room, off) > K(base, kZero))) return;  // on the line, or off it away from that limit
    const double r = Fdivs(off, room);
    if (r < K(base, kOne)) {
        if (r > Single(base, fraction)) PutSingle(base, fraction, r);
    } else {
        PutSingle(base, fraction, K(base, kOne));
    }
}

// void AiDriver::LimitSpeedBlend(AiDriver* d, const float* factor, const
// float* record, const float* off_line, const float* fraction, const int32_t* index).
void LimitSpeedBlend(uint8_t* base, uint32_t d, uint32_t factor, uint32_t record, uint32_t off_line,
                     uint32_t fraction, uint32_t index, uint32_t frame) {
    LogRunning(kLimitSpeedBlendLabel);
    const uint32_t curve = frame + sf::kCurveWord;
    const double line = Single(base, off_line);
    const double own = Single(base, record);
    if (line > own) {
        PutSingle(base, curve, own);
    } else {
        const double f = Single(base, fraction);
        PutSingle(base, curve, Fmadds(Fsubs(K(base, kOne), f), own, Fmuls(f, line)));
    }
    LimitSpeed(base, d, factor, curve, record + kRecordWidth, index, frame - sf::kLimitSpeed);
}

// void AiDriver::LimitSpeed(AiDriver* d, const float* factor, const float*
// curve, const float* width, const int32_t* index).
void LimitSpeed(uint8_t* base, uint32_t d, uint32_t factor, uint32_t curve, uint32_t width, uint32_t index,
                uint32_t frame) {
    LogRunning(kLimitSpeedLabel);
    const double corner = FromFloat(CornerFactor(base, d, curve, width));
    double limit = Fmuls(Single(base, factor), corner);
    const int32_t count = IntAt(base, index);
    if (count >= 1) {
        const uint32_t distance = frame + sf::kDistanceWord;
        PutSingle(base, distance, Fmuls(RouteStep(base), WordToSingle(static_cast<uint32_t>(count))));
        limit = Fadds(FromFloat(SpeedOverDistance(base, d, distance)), limit);
    }
    if (Single(base, d + dr::kTargetSpeed) > limit) PutSingle(base, d + dr::kTargetSpeed, limit);
}

// float AiDriver::CornerFactor(const AiDriver* d, const float* curve, const float* width).
float CornerFactor(uint8_t* base, uint32_t d, uint32_t curve, uint32_t width) {
    LogRunning(kCornerFactorLabel);
    const double offset = K(base, kCurveOffset);
    double r = K(base, kLowestCorner);
    const double s = Single(base, curve);
    if (s > offset) {
        double root = Fsqrts(Fsubs(s, offset));
        root = Fmuls(root, Single(base, d + dr::kCarFactor140));
        root = Fmuls(root, Single(base, d + dr::kCarFactor132));
        r = Fmadds(root, offset, r);
    }
    const double w = Single(base, width);
    const double reach = Single(base, d + dr::kReach);
    if (w < reach) r = Fnmsubs(Fsubs(reach, w), offset, r);
    const double lowest = K(base, kLowestCorner);
    if (r < lowest) r = lowest;
    return AsFloat(r);
}

// float AiDriver::SpeedOverDistance(const AiDriver* d, const float* distance).
float SpeedOverDistance(uint8_t* base, uint32_t d, uint32_t distance) {
    LogRunning(kSpeedOverDistanceLabel);
    const double speed = Single(base, d + dr::kSpeedKmh);
    const double braking = K(base, kBrakingSpeed);
    const double q = speed > braking ? Fdivs(braking, speed) : K(base, kOne);
    return AsFloat(Fmuls(Fmuls(q, Single(base, distance)), Single(base, d + dr::kCarFactor136)));
}

}  // namespace ai_drivers

// The bounds of a path's entries for one tick: widened from the limits by the
// car's body margin and side bias, then kept off one side from each corner on.
#include "ai_drivers/ranges.h"

#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"
#include "guest/byte_order.h"
#include "ppc_float_ops.h"

namespace ai_drivers {
namespace {

using car_physics::guest_singles::PutSingle;
using car_physics::guest_singles::Single;
using car_physics::guest_singles::Word;

constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kSideBiasLow = 0x82001BE0u;    // the side bias's lower clamp
constexpr uint32_t kHalf = 0x82001BE4u;           // an inverted pair becomes its mean
constexpr uint32_t kSideBiasScale = 0x82002208u;  // the steering demand's share of the side bias
constexpr uint32_t kBodyMarginAdd = 0x82002A14u;  // added to the car's half-width across the path

int16_t Half(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }

}  // namespace

uint32_t PathEntry(uint8_t* base, uint32_t path, int32_t i) {
    // The sum wraps in 32 bits as the guest's add does (a count is a guest word).
    const int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(Half(base, path + path::kHeadIndex)) +
                                             static_cast<uint32_t>(i));
    const int32_t slot = sum % static_cast<int32_t>(path::kRingEntries);
    return path + path::kRing + static_cast<uint32_t>(slot) * entry::kSize;
}

// void AiPathEntry::Widen(AiPathEntry* e, const float* bodyMargin, const float* sideBias)
// Reads the body margin, the low limit, the high limit, the side bias, the
// zero word, then the moved bound; the inverted pair's mean last.
void Widen(uint8_t* base, uint32_t e, uint32_t body_margin, uint32_t side_bias) {
    LogRunning(kWidenLabel);
    const double margin = Single(base, body_margin);
    double low = ppc_ops::Fadds(margin, Single(base, e + entry::kLowLimit));
    PutSingle(base, e + entry::kLowBound, low);
    double high = ppc_ops::Fsubs(Single(base, e + entry::kHighLimit), margin);
    PutSingle(base, e + entry::kHighBound, high);
    const double bias = Single(base, side_bias);
    if (bias > Single(base, kZero)) {
        low = ppc_ops::Fadds(Single(base, e + entry::kLowBound), bias);
        PutSingle(base, e + entry::kLowBound, low);
    } else {
        high = ppc_ops::Fadds(bias, Single(base, e + entry::kHighBound));
        PutSingle(base, e + entry::kHighBound, high);
    }
    low = Single(base, e + entry::kLowBound);
    high = Single(base, e + entry::kHighBound);
    if (low > high) {
        const double mean = ppc_ops::Fmuls(ppc_ops::Fadds(high, low), Single(base, kHalf));
        PutSingle(base, e + entry::kLowBound, mean);
        PutSingle(base, e + entry::kHighBound, mean);
    }
}

// void AiPath::KeepToCornerSide(AiPath* path, const AiCorner* corner, const int* count,
//                               const float* reach, const float* sideBias)
// A corner turning below zero keeps the high bound at the reach (plus a
// negative bias) inside the high limit; any other keeps the low bound at the
// reach (plus a positive bias) inside the low limit. The moved bound never
// passes the other one.
void KeepToCornerSide(uint8_t* base, uint32_t path, uint32_t corner, uint32_t count, uint32_t reach,
                      uint32_t side_bias) {
    LogRunning(kKeepToCornerSideLabel);
    int32_t k = Half(base, corner + range_fields::kCornerStartIndex);
    if (k < 1) k = 1;
    double m = Single(base, reach);
    const double turn = Single(base, corner + corner::kTurnSign);
    const double zero = Single(base, kZero);
    const double bias = Single(base, side_bias);
    const int32_t end = static_cast<int32_t>(Word(base, count));
    if (turn < zero) {
        if (bias < zero) m = ppc_ops::Fadds(bias, m);
        for (; k < end; ++k) {
            const uint32_t e = PathEntry(base, path, k);
            const double kept = ppc_ops::Fsubs(Single(base, e + entry::kHighLimit), m);
            double high = Single(base, e + entry::kHighBound);
            if (kept < high) {
                PutSingle(base, e + entry::kHighBound, kept);
                high = kept;
            }
            const double low = Single(base, e + entry::kLowBound);
            if (low > high) PutSingle(base, e + entry::kHighBound, low);
        }
    } else {
        if (bias > zero) m = ppc_ops::Fadds(bias, m);
        for (; k < end; ++k) {
            const uint32_t e = PathEntry(base, path, k);
            const double kept = ppc_ops::Fadds(Single(base, e + entry::kLowLimit), m);
            double low = Single(base, e + entry::kLowBound);
            if (kept > low) {
                PutSingle(base, e + entry::kLowBound, kept);
                low = kept;
            }
            const double high = Single(base, e + entry::kHighBound);
            if (high < low) PutSingle(base, e + entry::kLowBound, high);
        }
    }
}

// void AiPath::SetRanges(AiPath* path, const int* count)
// The side bias (frame +80): the steering demand scaled, clamped from below,
// then from above; the plain zero word in plan mode 1. The body margin
// (frame +84): the car's half-width across the path plus a constant.
uint32_t SetRanges(uint8_t* base, uint32_t path, uint32_t count, uint32_t frame) {
    LogRunning(kSetRangesLabel);
    const uint32_t owner = Word(base, path + path::kOwner);
    double bias;
    if (Word(base, path + path::kPlanMode) == 1) {
        bias = Single(base, kZero);
    } else {
        bias = ppc_ops::Fmuls(Single(base, owner + driver::kSteeringDemand), Single(base, kSideBiasScale));
        const double low = Single(base, kSideBiasLow);
        if (bias < low) bias = low;
        const double high = Single(base, kOne);
        if (bias > high) bias = high;
    }
    PutSingle(base, frame + range_frames::kSideBias, bias);
    PutSingle(base, frame + range_frames::kBodyMargin,
              ppc_ops::Fadds(Single(base, owner + driver::kCrossHalfWidth), Single(base, kBodyMarginAdd)));

    uint32_t r3 = path;
    for (int32_t i = 1; i < static_cast<int32_t>(Word(base, count)); ++i) {
        r3 = PathEntry(base, path, i);
        Widen(base, r3, frame + range_frames::kBodyMargin, frame + range_frames::kSideBias);
    }
    for (int32_t j = 0; j < Half(base, path + path::kCornerCount); ++j) {
        r3 = path;
        KeepToCornerSide(base, path, path + path::kCorners + static_cast<uint32_t>(j) * corner::kSize, count,
                         owner + driver::kReach, frame + range_frames::kSideBias);
    }
    return r3;
}

}  // namespace ai_drivers

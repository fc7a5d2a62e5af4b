// Narrowing the path entries on one side of another car (AiPath::AvoidOnLeft
// and AvoidOnRight, with AiPathEntry::BlockLeft and BlockRight per entry) and
// lowering the tick's speed caps behind a car ahead (AiDriver::AdjustForOther).
//
// The boundary, the step and the running offset live in the translated
// function's frame words, which BlockLeft and BlockRight read and write by
// address; the natives keep them there too.
#include "ai_drivers/avoid.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/ranges.h"
#include "ai_drivers/records.h"
#include "ai_drivers/route_step.h"
#include "car_physics/guest_singles.h"
#include "guest/byte_order.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
namespace dr = driver;
namespace ot = other;
namespace pa = path;
namespace en = entry;
namespace af = avoid_frames;
namespace me = measure;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kMargin = 0x82002208u;       // the steering demand's share of the boundary
constexpr uint32_t kTargetPad = 0x82002A3Cu;    // added beyond the scaled target
constexpr uint32_t kBoundaryPad = 0x8200296Cu;  // and beyond that to the boundary
constexpr uint32_t kSpeedRef = 0x82002A0Cu;     // the speed at which the caps' factor is one
constexpr uint32_t kFarAhead = 0x82008E48u;     // a car ahead nearer than this lowers only cap B

constexpr uint16_t kAhead = 1, kFollowClose = 0x4;

int16_t SignedHalf(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }
double FloatOf(int32_t n) { return ppc_ops::Frsp(static_cast<double>(n)); }

// void AiPathEntry::BlockLeft(AiPathEntry* e, float* q, const float* s, float* x)
void BlockLeft(uint8_t* base, uint32_t e, uint32_t q_word, uint32_t s_word, uint32_t x_word) {
    LogRunning(kBlockLeftLabel);
    const double shift = Single(base, e + en::kFrameShift);
    const double q = ppc_ops::Fsubs(Single(base, q_word), shift);
    PutSingle(base, q_word, q);
    double x = ppc_ops::Fadds(ppc_ops::Fadds(shift, Single(base, x_word)), Single(base, s_word));
    if (x > q) x = q;
    PutSingle(base, x_word, x);
    if (x > Single(base, e + en::kLowBound)) {
        PutSingle(base, e + en::kLowBound, x);
        if (Single(base, e + en::kHighBound) < x) MoveWord(base, e + en::kLowBound, e + en::kHighBound);
    }
}

// void AiPathEntry::BlockRight(AiPathEntry* e, float* q, const float* s, float* x)
void BlockRight(uint8_t* base, uint32_t e, uint32_t q_word, uint32_t s_word, uint32_t x_word) {
    LogRunning(kBlockRightLabel);
    const double shift = Single(base, e + en::kFrameShift);
    const double q = ppc_ops::Fsubs(Single(base, q_word), shift);
    PutSingle(base, q_word, q);
    double x = ppc_ops::Fadds(ppc_ops::Fadds(shift, Single(base, x_word)), Single(base, s_word));
    if (x < q) x = q;
    PutSingle(base, x_word, x);
    if (x < Single(base, e + en::kHighBound)) {
        PutSingle(base, e + en::kHighBound, x);
        if (Single(base, e + en::kLowBound) > x) MoveWord(base, e + en::kHighBound, e + en::kLowBound);
    }
}

// The ramp's step per entry: the whole way over the entries up to the
// meeting point, limited to the path's largest change per entry.
double RampStep(uint8_t* base, uint32_t path, uint32_t m, double way) {
    double s = way;
    const int16_t meet = SignedHalf(base, m + me::kMeetEntry);
    if (meet >= 2) s = ppc_ops::Fdivs(s, FloatOf(meet - 1));
    const double limit = Single(base, path + pa::kStepTime);
    const double zero = Single(base, kZero);
    if (ppc_ops::Fadds(s, limit) < zero) {
        s = ppc_ops::Fneg(limit);
    } else if (ppc_ops::Fsubs(s, limit) > zero) {
        s = limit;
    }
    return s;
}

// One side's narrowing; `left` keeps the driver at larger offsets than the car.
uint32_t AvoidOnSide(uint8_t* base, uint32_t path, uint32_t m, uint32_t e, uint32_t frame, bool left) {
    const uint32_t a = Word(base, path + pa::kOwner);
    const double zero = Single(base, kZero);
    const double u = Single(base, a + dr::kLateralOffset);
    PutSingle(base, frame + af::kOffsetWord, u);
    uint32_t r3 = path;
    const double h = ppc_ops::Fmuls(Single(base, m + me::kTarget), Single(base, e + ot::kReactionScale));
    const uint32_t mode = Word(base, path + pa::kPlanMode);
    if (left ? u < h : h < u) {
        PutWord(base, frame + af::kFlagWord, left ? (mode == 1 ? 0u : 1u) : mode);
        AdjustForOther(base, a, e, frame + af::kFlagWord);
        r3 = a;
    }
    const double pad = Single(base, kTargetPad);
    double t = left ? ppc_ops::Fadds(h, pad) : ppc_ops::Fsubs(h, pad);
    const int16_t narrow_to = SignedHalf(base, m + me::kNarrowTo);
    if ((left ? t > u : t < u) && Single(base, e + ot::kGap) < zero)
        t = ppc_ops::Fmadds(FloatOf(narrow_to + 1), ppc_ops::Fsubs(t, u), t);
    const double boundary_pad = Single(base, kBoundaryPad);
    double q = left ? ppc_ops::Fadds(t, boundary_pad) : ppc_ops::Fsubs(t, boundary_pad);
    const double demand = Single(base, a + dr::kSteeringDemand);
    if (left ? (mode != 1 && demand > zero) : demand < zero) q = ppc_ops::Fmadds(demand, Single(base, kMargin), q);
    PutSingle(base, frame + af::kBoundaryWord, q);
    if (left ? q > u : q < u) {
        PutSingle(base, frame + af::kStepWord, RampStep(base, path, m, ppc_ops::Fsubs(q, u)));
        for (int32_t j = 1; j < narrow_to; ++j) {
            const uint32_t entry_j = PathEntry(base, path, j);
            if (left) {
                BlockLeft(base, entry_j, frame + af::kBoundaryWord, frame + af::kStepWord, frame + af::kOffsetWord);
            } else {
                BlockRight(base, entry_j, frame + af::kBoundaryWord, frame + af::kStepWord, frame + af::kOffsetWord);
            }
            r3 = entry_j;
        }
        return r3;
    }
    // The target lies on the far side of the driver already: every entry
    // narrowed straight to it.
    for (int32_t j = 1; j < narrow_to; ++j) {
        const uint32_t entry_j = PathEntry(base, path, j);
        q = ppc_ops::Fsubs(q, Single(base, entry_j + en::kFrameShift));
        if (left) {
            if (q > Single(base, entry_j + en::kLowBound)) {
                PutSingle(base, entry_j + en::kLowBound, q);
                if (q > Single(base, entry_j + en::kHighBound))
                    MoveWord(base, entry_j + en::kLowBound, entry_j + en::kHighBound);
            }
        } else if (q < Single(base, entry_j + en::kHighBound)) {
            PutSingle(base, entry_j + en::kHighBound, q);
            if (q < Single(base, entry_j + en::kLowBound))
                MoveWord(base, entry_j + en::kHighBound, entry_j + en::kLowBound);
        }
    }
    return r3;
}

}  // namespace

// void AiPath::AvoidOnLeft(AiPath* p, MeasureRecord* m, AiOther* e)
uint32_t AvoidOnLeft(uint8_t* base, uint32_t path, uint32_t m, uint32_t e, uint32_t frame) {
    LogRunning(kAvoidOnLeftLabel);
    return AvoidOnSide(base, path, m, e, frame, true);
}

// void AiPath::AvoidOnRight(AiPath* p, MeasureRecord* m, AiOther* e)
uint32_t AvoidOnRight(uint8_t* base, uint32_t path, uint32_t m, uint32_t e, uint32_t frame) {
    LogRunning(kAvoidOnRightLabel);
    return AvoidOnSide(base, path, m, e, frame, false);
}

// void AiDriver::AdjustForOther(AiDriver* a, const AiOther* e, const uint32_t* flag)
void AdjustForOther(uint8_t* base, uint32_t a, uint32_t e, uint32_t flag) {
    LogRunning(kAdjustForOtherLabel);
    const double zero = Single(base, kZero);
    const double gap = Single(base, e + ot::kGap);
    const int16_t meet = SignedHalf(base, e + ot::kMeetEntry);
    if (!(gap < zero) || meet < 0 || guest::load_be<uint16_t>(base, e + ot::kRelation) != kAhead) return;
    if (!(Single(base, e + ot::kClosingRate) > zero)) return;
    if (guest::load_be<uint16_t>(base, e + ot::kReactionFlags) & kFollowClose) return;
    double d = ppc_ops::Fneg(gap);
    if (Word(base, flag) != 0 && meet >= 2)
        d = ppc_ops::Fmadds(FloatOf(meet - 1), Single(base, Word(base, kRouteWord) + kRouteStep), d);
    if (d < zero) d = zero;
    const double speed = Single(base, a + dr::kSpeedKmh);
    const double reference = Single(base, kSpeedRef);
    const double f = speed > reference ? ppc_ops::Fdivs(reference, speed) : Single(base, kOne);
    const double v =
        ppc_ops::Fmadds(ppc_ops::Fmuls(f, Single(base, a + dr::kCarFactor136)), d, Single(base, e + ot::kOtherSpeed));
    if (v < Single(base, a + dr::kSpeedCapB)) PutSingle(base, a + dr::kSpeedCapB, v);
    if (gap >= Single(base, kFarAhead) && v < Single(base, a + dr::kSpeedCapA)) PutSingle(base, a + dr::kSpeedCapA, v);
}

}  // namespace ai_drivers

// A path entry's limits narrowed towards its neighbours, so that the car can
// move from one entry's interval to the next: a new entry towards the one
// before it, then that narrowing carried back towards the head with a margin
// that grows with each entry it changes.
#include "ai_drivers/ranges.h"
#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"
#include "guest/byte_order.h"
#include "ppc_float_ops.h"

namespace ai_drivers {
namespace {

using car_physics::guest_singles::MoveWord;
using car_physics::guest_singles::PutSingle;
using car_physics::guest_singles::Single;
using car_physics::guest_singles::Word;

constexpr uint32_t kHalf = 0x82001BE4u;  // an inverted pair becomes its mean

// An entry's limits and bounds set to one value each side.
void SetLow(uint8_t* base, uint32_t e, double value) {
    PutSingle(base, e + entry::kLowLimit, value);
    PutSingle(base, e + entry::kLowBound, value);
}
void SetHigh(uint8_t* base, uint32_t e, double value) {
    PutSingle(base, e + entry::kHighLimit, value);
    PutSingle(base, e + entry::kHighBound, value);
}

}  // namespace

// void AiPathEntry::NarrowToOther(AiPathEntry* e, const AiPathEntry* prev, const float* margin,
//                                 const float* shift)
void NarrowToOther(uint8_t* base, uint32_t e, uint32_t prev, uint32_t margin, uint32_t shift) {
    LogRunning(kNarrowToOtherLabel);
    if (prev == 0) return;
    const uint32_t ps = Word(base, prev + entry::kSliceRecord);
    if (ps == 0) return;
    const double m = Single(base, margin);
    double lo = ppc_ops::Fsubs(Single(base, prev + entry::kLowLimit), m);
    const double lowest = Single(base, ps + range_fields::kSliceLowest);
    if (lo < lowest) lo = lowest;
    double hi = ppc_ops::Fadds(m, Single(base, prev + entry::kHighLimit));
    const double highest = Single(base, ps + range_fields::kSliceHighest);
    if (highest < hi) hi = highest;
    const double s = Single(base, shift);
    double high = ppc_ops::Fadds(s, hi);
    double low = ppc_ops::Fadds(lo, s);
    if (low > high) low = high = ppc_ops::Fmuls(ppc_ops::Fadds(low, high), Single(base, kHalf));
    if (Single(base, e + entry::kLowLimit) < low) SetLow(base, e, low);
    if (high < Single(base, e + entry::kHighLimit)) SetHigh(base, e, high);
}

// int AiPathEntry::NarrowToOtherEx(AiPathEntry* earlier, const AiPathEntry* later,
//     const float* margin, const float* shift, float* accLow, float* accHigh, const float* marginCap)
// A side that changed grows its margin by `margin` while it is below the
// cap; a side that did not starts again at `margin` (copied as a word).
uint32_t NarrowToOtherEx(uint8_t* base, uint32_t earlier, uint32_t later, uint32_t margin, uint32_t shift,
                         uint32_t acc_low, uint32_t acc_high, uint32_t margin_cap) {
    LogRunning(kNarrowToOtherExLabel);
    if (later == 0) return 0;
    const uint32_t ls = Word(base, later + entry::kSliceRecord);
    if (ls == 0) return 0;
    double lo = ppc_ops::Fsubs(Single(base, later + entry::kLowLimit), Single(base, acc_low));
    const double lowest = Single(base, ls + range_fields::kSliceLowest);
    if (lo < lowest) lo = lowest;
    double hi = ppc_ops::Fadds(Single(base, later + entry::kHighLimit), Single(base, acc_high));
    const double highest = Single(base, ls + range_fields::kSliceHighest);
    if (hi > highest) hi = highest;
    const double s = Single(base, shift);
    double low = ppc_ops::Fadds(s, lo);
    double high = ppc_ops::Fadds(hi, s);
    if (low > high) low = high = ppc_ops::Fmuls(ppc_ops::Fadds(high, low), Single(base, kHalf));

    uint32_t changed = 0;
    if (low > Single(base, earlier + entry::kLowLimit)) {
        SetLow(base, earlier, low);
        changed = 1;
        const double acc = Single(base, acc_low);
        if (acc < Single(base, margin_cap)) PutSingle(base, acc_low, ppc_ops::Fadds(acc, Single(base, margin)));
    } else {
        MoveWord(base, acc_low, margin);
    }
    if (Single(base, earlier + entry::kHighLimit) > high) {
        SetHigh(base, earlier, high);
        const double acc = Single(base, acc_high);
        if (acc < Single(base, margin_cap)) PutSingle(base, acc_high, ppc_ops::Fadds(acc, Single(base, margin)));
        return 1;
    }
    MoveWord(base, acc_high, margin);
    return changed;
}

// void AiPath::NarrowBehind(AiPath* path, AiPathEntry* e, AiPathEntry* prev, const float* margin,
//                           const float* marginCap)
// The two margins (frame +84 low, +80 high) start at `margin`; each step
// hands NarrowToOtherEx the later entry's frame shift negated (frame +88),
// which carries its offsets onto the earlier entry's slice.
uint32_t NarrowBehind(uint8_t* base, uint32_t path, uint32_t e, uint32_t prev, uint32_t margin,
                      uint32_t margin_cap, uint32_t frame) {
    LogRunning(kNarrowBehindLabel);
    namespace rf = range_frames;
    MoveWord(base, frame + rf::kAccumulatedLow, margin);
    MoveWord(base, frame + rf::kAccumulatedHigh, margin);
    uint32_t later = e, earlier = prev;
    int32_t k = guest::load_be<int16_t>(base, path + path::kEntryCount) - 1;
    for (;;) {
        PutSingle(base, frame + rf::kShift, ppc_ops::Fneg(Single(base, later + entry::kFrameShift)));
        const uint32_t r = NarrowToOtherEx(base, earlier, later, margin, frame + rf::kShift,
                                           frame + rf::kAccumulatedLow, frame + rf::kAccumulatedHigh, margin_cap);
        if (r != 1) return r;
        if (--k < 0) return r;
        later = earlier;
        earlier = PathEntry(base, path, k);
    }
}

}  // namespace ai_drivers

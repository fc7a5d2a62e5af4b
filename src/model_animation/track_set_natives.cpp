// The track sets' accessors, the keys' segments, the curves' sampling, the
// slots' stepping and the model's per-call animation, natively.
#include "model_animation/track_set_natives.h"

#include <cmath>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "ppc_float_ops.h"
#include "records/model.h"
#include "records/track_sets.h"

namespace model_animation {
namespace {

namespace ts = track_sets;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmsubs;
using ppc_ops::Fmuls;
using ppc_ops::Fsubs;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void PutWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
// A single as lfs loads it, and as stfs stores it.
double Single(const uint8_t* base, uint32_t address) { return ppc_ops::SingleBitsToDouble(Word(base, address)); }
void PutSingle(uint8_t* base, uint32_t address, double value) { PutWord(base, address, ppc_ops::DoubleToSingleBits(value)); }

// A key's time compared with t as fcmpu compares them. The scan only
// compares, so the float is widened by the host: exact with denormals kept
// (the natives run with flush-to-zero off), and a NaN of either kind is
// unordered either way.
bool KeyTimeAfter(const uint8_t* base, uint32_t key, double t) {
    return static_cast<double>(guest::load_be<float>(base, key + ts::kKeyTime)) > t;
}

bool Empty(const uint8_t* base, uint32_t set) { return Word(base, set + ts::kBlock) == 0; }

// The track record of a set that is not empty.
uint32_t Record(const uint8_t* base, uint32_t set, uint32_t index) {
    return Word(base, set + ts::kFirstTrack) + ts::kTrackSize * index;
}

// Component `index` of a slot of `components` floats, or nothing when the
// channel aims past the slot.
// qel-fix: the title stores at slot + 4 * index for any index, so a channel
// aimed past its slot writes over the next slot or whatever follows the
// array; such a channel stores nothing (and, in a 32-byte slot, sets no mask
// bit).
bool InSlot(uint32_t index, uint32_t components) { return index < components; }

uint32_t NextChannel(const uint8_t* base, uint32_t channel) {
    return channel + ts::kChannelKeys + ts::kKeySize * Word(base, channel + ts::kChannelKeyCount);
}

// A slot's time stepped (Advance and Advance32 differ only in where it is).
bool Step(uint8_t* base, uint32_t set, uint32_t index, double step, uint32_t time_at, double* f1) {
    const double time = Fadds(Single(base, time_at), step);
    PutSingle(base, time_at, time);
    const auto signed_index = static_cast<int32_t>(index);
    const double end = TrackSetEndTime(base, set, signed_index);
    if (time > end) {
        const double start = TrackSetStartTime(base, set, signed_index);
        PutSingle(base, time_at, start);
        if (f1) *f1 = start;
        return true;
    }
    const double start = TrackSetStartTime(base, set, signed_index);
    if (start > time) {
        PutSingle(base, time_at, TrackSetEndTime(base, set, signed_index));
        if (f1) *f1 = start;
        return true;
    }
    if (f1) *f1 = start;
    return false;
}

}  // namespace

void TrackSetClear(uint8_t* base, uint32_t set) {
    PutWord(base, set + ts::kBlock, 0);
    PutWord(base, set + ts::kCountWord, 0);
    PutWord(base, set + ts::kFirstTrack, 0);
    PutWord(base, set + ts::kStart, Word(base, ts::kZeroWord));
    QEL_LOG_ONCE("sub_825A6670 TrackSet::Clear");
}

uint32_t TrackSetConstruct(uint8_t* base, uint32_t set) {
    TrackSetClear(base, set);
    PutWord(base, set + ts::kSlots, 0);
    QEL_LOG_ONCE("sub_825A1B70 TrackSet::TrackSet");
    return set;
}

void TrackSetView(uint8_t* base, uint32_t set, uint32_t data) {
    if (data == 0) {
        TrackSetClear(base, set);
    } else {
        PutWord(base, set + ts::kBlock, data);
        PutWord(base, set + ts::kCountWord, data + ts::kDataCount);
        PutWord(base, set + ts::kFirstTrack, data + ts::kDataTracks);
        PutWord(base, set + ts::kStart, Word(base, data + ts::kDataStart));
    }
    QEL_LOG_ONCE("sub_825A6690 TrackSet::View");
}

uint32_t TrackSetCount(uint8_t* base, uint32_t set) {
    const uint32_t count = Empty(base, set) ? 0 : Word(base, Word(base, set + ts::kCountWord));
    QEL_LOG_ONCE("sub_825A66D8 TrackSet::Count");
    return count;
}

double TrackSetStartTime(uint8_t* base, uint32_t set, int32_t index) {
    double time;
    if (Empty(base, set)) {
        time = Single(base, ts::kZeroWord);
    } else if (index == -1) {
        time = Single(base, Word(base, set + ts::kBlock) + ts::kDataStart);
    } else {
        time = Single(base, Record(base, set, static_cast<uint32_t>(index)) + ts::kTrackStart);
    }
    QEL_LOG_ONCE("sub_825A1F08 TrackSet::StartTime");
    return time;
}

double TrackSetEndTime(uint8_t* base, uint32_t set, int32_t index) {
    double time;
    if (Empty(base, set)) {
        time = Single(base, ts::kZeroWord);
    } else if (index == -1) {
        time = Single(base, Word(base, set + ts::kBlock) + ts::kDataEnd);
    } else {
        time = Single(base, Record(base, set, static_cast<uint32_t>(index)) + ts::kTrackEnd);
    }
    QEL_LOG_ONCE("sub_825A1F50 TrackSet::EndTime");
    return time;
}

uint32_t TrackSetTrack(uint8_t* base, uint32_t set, uint32_t index) {
    const uint32_t record = Empty(base, set) ? 0 : Record(base, set, index);
    QEL_LOG_ONCE("sub_825A2000 TrackSet::Track");
    return record;
}

uint32_t TrackSetChannels(uint8_t* base, uint32_t set, uint32_t index) {
    const uint32_t channel =
        Empty(base, set) ? 0 : Word(base, Record(base, set, index) + ts::kTrackChannels) + Word(base, set + ts::kBlock);
    QEL_LOG_ONCE("sub_825A2030 TrackSet::Channels");
    return channel;
}

double KeyInterpolate(uint8_t* base, uint32_t k0, uint32_t k1, double t) {
    QEL_LOG_ONCE("sub_825A66F8 Key::Interpolate");
    const uint32_t flags = Word(base, k0 + ts::kKeyFlags);
    const double t0 = Single(base, k0 + ts::kKeyTime);
    const double y0 = Single(base, k0 + ts::kKeyValue);
    const double t1 = Single(base, k1 + ts::kKeyTime);
    const double y1 = Single(base, k1 + ts::kKeyValue);
    if (flags & ts::kLinearFlag) {
        const double rise = Fsubs(y1, y0);
        const double run = Fsubs(t1, t0);
        const double slope = Fdivs(rise, run);
        return Fmadds(slope, Fsubs(t, t0), y0);
    }
    if (flags & ts::kStepFlag) return y0;
    const double m0 = Single(base, k0 + ts::kKeyOutTangent);
    const double m1 = Single(base, k1 + ts::kKeyInTangent);
    const double d = Fsubs(t, t0);
    const double length = Fsubs(t1, t0);
    const double dv = Fsubs(y0, y1);
    const double s = Fdivs(d, length);
    const double u = Fsubs(s, Single(base, ts::kOneWord));
    const double a = Fmuls(m1, s);
    const double b = Fmsubs(u, Single(base, ts::kCubicWord), Single(base, ts::kOneWord));
    const double d2 = Fmuls(d, u);
    const double c = Fmadds(m0, u, a);
    const double e = Fmuls(Fmuls(Fmuls(b, dv), s), s);
    const double f = Fmadds(c, d2, e);
    return Fadds(f, y0);
}

double CurveSample(uint8_t* base, uint32_t keys, uint32_t count, double t, uint32_t* segment) {
    QEL_LOG_ONCE("sub_825A1F98 Curve::Sample");
    if (segment) *segment = keys;
    if (count < 2) return Single(base, keys + ts::kKeyValue);
    const uint32_t last = keys + ts::kKeySize * (count - 1);
    // A time at or after the last key's, or not a number, takes the last
    // value; a last key whose time is not a number does not stop the search.
    if (t >= Single(base, last + ts::kKeyTime) || std::isnan(t)) return Single(base, last + ts::kKeyValue);
    // qel-fix: the title searches for a later key without a bound, and a
    // channel whose search finds none (a last key whose time is not a
    // number) is read past its end; the search stops at the last key and the
    // channel then answers the last key's value.
    for (uint32_t n = 1; n < count; ++n) {
        const uint32_t key = keys + ts::kKeySize * n;
        if (KeyTimeAfter(base, key, t)) {
            if (segment) *segment = key - ts::kKeySize;
            return KeyInterpolate(base, key - ts::kKeySize, key, t);
        }
    }
    return Single(base, last + ts::kKeyValue);
}

void TrackSetSampleFloat4(uint8_t* base, uint32_t set, uint32_t index, double* f1, uint32_t* r3) {
    QEL_LOG_ONCE("sub_825A1C88 TrackSet::SampleFloat4");
    if (Empty(base, set)) return;
    const uint32_t slot = Word(base, set + ts::kSlots) + ts::kFloat4SlotSize * index;
    PutWord(base, slot + 0, Word(base, ts::kZeroWord));
    PutWord(base, slot + 4, Word(base, ts::kZeroWord));
    PutWord(base, slot + 8, Word(base, ts::kOneWord));
    uint32_t channel = TrackSetChannels(base, set, index);
    const uint32_t record = TrackSetTrack(base, set, index);
    for (int32_t c = 0; c < static_cast<int32_t>(Word(base, record + ts::kTrackChannelCount)); ++c) {
        const uint32_t target = Word(base, channel + ts::kChannelTarget);
        const double value = CurveSample(base, channel + ts::kChannelKeys, Word(base, channel + ts::kChannelKeyCount),
                                         Single(base, slot + ts::kFloat4Time), r3);
        if (InSlot(target, ts::kFloat4Components)) PutSingle(base, slot + 4 * target, value);
        if (f1) *f1 = value;
        channel = NextChannel(base, channel);
    }
}

void TrackSetSample32(uint8_t* base, uint32_t set, uint32_t index, double* f1, uint32_t* r3) {
    QEL_LOG_ONCE("sub_825A0FE0 TrackSet::Sample32");
    if (Empty(base, set)) return;
    const uint32_t slot = Word(base, set + ts::kSlots) + ts::kSlot32Size * index;
    PutWord(base, slot + ts::kSlot32Mask, 0);
    uint32_t channel = TrackSetChannels(base, set, index);
    const uint32_t record = TrackSetTrack(base, set, index);
    for (int32_t c = 0; c < static_cast<int32_t>(Word(base, record + ts::kTrackChannelCount)); ++c) {
        const uint32_t target = Word(base, channel + ts::kChannelTarget);
        const bool in_slot = InSlot(target, ts::kSlot32Components);
        if (in_slot) PutWord(base, slot + ts::kSlot32Mask, Word(base, slot + ts::kSlot32Mask) | (1u << target));
        const double value = CurveSample(base, channel + ts::kChannelKeys, Word(base, channel + ts::kChannelKeyCount),
                                         Single(base, slot + ts::kSlot32Time), r3);
        if (in_slot) PutSingle(base, slot + 4 * target, value);
        if (f1) *f1 = value;
        channel = NextChannel(base, channel);
    }
}

bool TrackSetAdvance(uint8_t* base, uint32_t set, uint32_t index, double step, double* f1) {
    QEL_LOG_ONCE("sub_825A1D68 TrackSet::Advance");
    if (Empty(base, set)) return false;
    const uint32_t slot = Word(base, set + ts::kSlots) + ts::kFloat4SlotSize * index;
    return Step(base, set, index, step, slot + ts::kFloat4Time, f1);
}

bool TrackSetAdvance32(uint8_t* base, uint32_t set, uint32_t index, double step, double* f1) {
    QEL_LOG_ONCE("sub_825A10A8 TrackSet::Advance32");
    if (Empty(base, set)) return false;
    const uint32_t slot = Word(base, set + ts::kSlots) + ts::kSlot32Size * index;
    return Step(base, set, index, step, slot + ts::kSlot32Time, f1);
}

uint32_t ModelAnimate(uint8_t* base, uint32_t model, double* f1) {
    QEL_LOG_ONCE("sub_82594B60 Model::Animate");
    const uint32_t float4 = model + model::kFloat4Tracks;
    for (uint32_t i = 0; i < TrackSetCount(base, float4); ++i) {
        TrackSetSampleFloat4(base, float4, i);
        TrackSetAdvance(base, float4, i, Single(base, ts::kOneWord), f1);
    }
    const uint32_t slots32 = model + model::kTracks32;
    uint32_t count;
    for (uint32_t i = 0; i < (count = TrackSetCount(base, slots32)); ++i) {
        TrackSetSample32(base, slots32, i);
        TrackSetAdvance32(base, slots32, i, Single(base, ts::kOneWord), f1);
    }
    return count;
}

}  // namespace model_animation

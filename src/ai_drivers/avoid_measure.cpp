// Measuring the listed cars against the path and choosing a side for each:
// AiPath::AvoidOthers with MeasureOthers and AvoidByLane inline, and
// AiPath::ChooseSideForOther.
//
// Floats are the guest registers' doubles, each step the guest instruction's
// helper; words the title only copies (a K word, a car's offset, a bound
// moved onto the other) move as 32-bit words.
#include <algorithm>

#include "ai_drivers/avoid.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/ranges.h"
#include "ai_drivers/records.h"
#include "ai_drivers/route_step.h"
#include "ai_drivers/table.h"
#include "car_physics/guest_singles.h"
#include "guest/byte_order.h"
#include "guest/truncate_to_integer.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "track_collision/race_racer_count.h"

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
constexpr uint32_t kHalf = 0x82001BE4u;    // a lane's centre lies half a lane in
constexpr uint32_t kMargin = 0x82002208u;  // added to the room two cars need side by side
constexpr uint32_t kRouteStep = 8;         // f32 in the route record
constexpr uint32_t kSliceX = 0, kSliceZ = 8, kSliceWidth = 12, kAcrossX = 36, kAcrossZ = 40, kLaneByte = 56;

constexpr uint16_t kAhead = 1, kAlongside = 2, kBehind = 3;
constexpr uint16_t kPass = 0x1, kBothSides = 0x2, kFollowClose = 0x4, kLaneStep = 0x10;

int16_t SignedHalf(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }
uint16_t Half(uint8_t* base, uint32_t address) { return guest::load_be<uint16_t>(base, address); }
void PutHalf(uint8_t* base, uint32_t address, int32_t value) {
    guest::store_be<uint16_t>(base, address, static_cast<uint16_t>(value));
}
double FloatOf(int32_t n) { return ppc_ops::Frsp(static_cast<double>(n)); }
uint32_t RecordOf(uint32_t driver, uint32_t slot) { return driver + dr::kOthers + ot::kSize * slot; }

void ClearRecord(uint8_t* base, uint32_t m) {
    PutHalf(base, m + me::kMeetEntry, 0);
    PutHalf(base, m + me::kNarrowTo, 0);
    for (uint32_t at = me::kOtherOffset; at <= me::kTarget; at += 4) MoveWord(base, m + at, kZero);
}

// The measured offset of the car at O's position across the slice of entry j.
double AcrossSlice(uint8_t* base, uint32_t path, int32_t j, uint32_t o) {
    const uint32_t s = Word(base, PathEntry(base, path, j) + en::kSliceRecord);
    const double dx = ppc_ops::Fsubs(Single(base, o + dr::kPosition + 0), Single(base, s + kSliceX));
    const double dz = ppc_ops::Fsubs(Single(base, o + dr::kPosition + 8), Single(base, s + kSliceZ));
    return ppc_ops::Fmadds(dz, Single(base, s + kAcrossZ), ppc_ops::Fmuls(dx, Single(base, s + kAcrossX)));
}

// void AiPath::MeasureOthers(AiPath* p, MeasureRecord* records). Returns the
// r3 it leaves: the last car's driver record it looked up, else the count.
uint32_t MeasureOthers(uint8_t* base, uint32_t path, uint32_t records) {
    LogRunning(kMeasureOthersLabel);
    const uint32_t a = Word(base, path + pa::kOwner);
    const uint32_t list = a + dr::kReactionList;
    uint32_t r3 = track_collision::RaceRacerCount(base);
    // qel-fix: the title measured as many list positions as the race has
    // racers, and a count above seven wrote records past AvoidOthers' seven,
    // over its saved registers and into its caller's frame; the walk stops
    // at the seventh.
    const int32_t n = std::min(static_cast<int32_t>(r3), static_cast<int32_t>(race::kActiveSlots));
    const int16_t count = SignedHalf(base, path + pa::kEntryCount);
    const int16_t lines = SignedHalf(base, path + pa::kLineCount);
    const double step = RouteStep(base);
    int32_t c = 2;
    double sum = Single(base, kZero);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t slot_word = list + 4 * static_cast<uint32_t>(i);
        const auto k = static_cast<int32_t>(Word(base, slot_word));
        if (k < 0) continue;  // skipped without ending the walk
        const uint32_t o = Of(base, slot_word);
        r3 = o;
        const uint32_t e = RecordOf(a, static_cast<uint32_t>(k));
        const uint32_t m = records + af::kRecordSize * static_cast<uint32_t>(i);
        ClearRecord(base, m);
        const int16_t meet = SignedHalf(base, e + ot::kMeetEntry);
        if (meet >= c) {
            while (c < count) {
                sum = ppc_ops::Fadds(sum, Single(base, PathEntry(base, path, c) + en::kFrameShift));
                ++c;
                if (c > meet) break;
            }
        }
        const uint16_t flags = Half(base, e + ot::kReactionFlags);
        PutHalf(base, m + me::kMeetEntry, meet);
        PutHalf(base, m + me::kNarrowTo, (flags & kFollowClose) ? meet + 1 : std::max<int32_t>(meet + 1, lines));
        PutSingle(base, m + me::kOwnShift, sum);
        PutSingle(base, m + me::kRoom,
                  ppc_ops::Fadds(Single(base, a + dr::kCrossHalfWidth), Single(base, o + dr::kCrossHalfWidth)));
        if (meet >= count) {
            PutWord(base, slot_word, 0xFFFFFFFFu);
            return r3;
        }
        const double gap = Single(base, e + ot::kGap);
        int32_t j = 0;
        if (gap > step) {
            MoveWord(base, m + me::kOtherOffset, o + dr::kLateralOffset);
            if (!(count > 0 && (flags & kLaneStep))) continue;
        } else {
            // A saturated conversion plus one wraps to a negative entry.
            j = static_cast<int32_t>(
                static_cast<uint32_t>(guest::TruncateToInt32(ppc_ops::Fdivs(ppc_ops::Fneg(gap), step))) + 1u);
            if (j < 0) j = 0;
            if (j >= count) {
                MoveWord(base, m + me::kOtherOffset, o + dr::kLateralOffset);
                continue;
            }
        }
        PutSingle(base, m + me::kOtherOffset, AcrossSlice(base, path, j, o));
    }
    return r3;
}

// void AiPath::AvoidByLane(AiPath* p, MeasureRecord* m, AiOther* e): a step
// of one lane away from the other car. Returns the r3 it leaves.
uint32_t AvoidByLane(uint8_t* base, uint32_t path, uint32_t m, uint32_t e, uint32_t frame) {
    LogRunning(kAvoidByLaneLabel);
    const uint32_t a = Word(base, path + pa::kOwner);
    const double zero = Single(base, kZero);
    const double w = ppc_ops::Fadds(Single(base, m + me::kRoom), Single(base, kOne));
    const double rel = ppc_ops::Fsubs(Single(base, a + dr::kLateralOffset), Single(base, m + me::kOtherOffset));
    if (!(ppc_ops::Fneg(w) < rel && rel < w)) return path;
    if (SignedHalf(base, path + pa::kEntryCount) < 2) return path;
    const uint32_t e1 = PathEntry(base, path, 1);
    const uint32_t s = Word(base, e1 + en::kSliceRecord);
    if (s == 0) return path;
    const int32_t lanes = Byte(base, s + kLaneByte) & 0xF;
    const auto lane = static_cast<int32_t>(Word(base, e1 + en::kEntryLane));
    int32_t to = 0;
    if (lanes >= 2) {
        if (lane <= 0) {
            to = 1;
        } else if (rel < zero) {
            to = lane - 1;
        } else {
            to = lane + 1;
            if (static_cast<uint32_t>(to) >= static_cast<uint32_t>(lanes)) to = lane - 1;
        }
    }
    // The centre of lane `to`: ((to - (N - 1) / 2) / N) of the width. With no
    // lanes on the slice this divides by zero, as the title does.
    const double n = FloatOf(lanes);
    const double centre = ppc_ops::Fnmsubs(ppc_ops::Fsubs(n, Single(base, kOne)), Single(base, kHalf), FloatOf(to));
    PutSingle(base, m + me::kTarget, ppc_ops::Fmuls(Single(base, s + kSliceWidth), ppc_ops::Fdivs(centre, n)));
    const uint32_t below = frame - af::kAvoidOnSide;
    if (static_cast<int32_t>(Word(base, e1 + en::kEntryLane)) < to) return AvoidOnLeft(base, path, m, e, below);
    return AvoidOnRight(base, path, m, e, below);
}

}  // namespace

// void AiPath::ChooseSideForOther(AiPath* p, MeasureRecord* m, AiOther* e)
uint32_t ChooseSideForOther(uint8_t* base, uint32_t path, uint32_t m, uint32_t e, uint32_t frame) {
    LogRunning(kChooseSideLabel);
    const uint32_t a = Word(base, path + pa::kOwner);
    const double zero = Single(base, kZero);
    const double at = Single(base, m + me::kOtherOffset);
    const double w = ppc_ops::Fadds(Single(base, m + me::kRoom), Single(base, kMargin));
    const double own = ppc_ops::Fadds(Single(base, a + dr::kLateralOffset), Single(base, m + me::kOwnShift));
    const double rel = ppc_ops::Fsubs(own, at);
    const int16_t meet = SignedHalf(base, e + ot::kMeetEntry);
    double lo = zero, hi = zero;
    if (meet < SignedHalf(base, path + pa::kEntryCount)) {
        const uint32_t at_meet = PathEntry(base, path, meet);
        lo = Single(base, at_meet + en::kLowBound);
        hi = Single(base, at_meet + en::kHighBound);
    }
    enum class Side { kNone, kLeft, kRight } side = Side::kNone;
    const uint16_t relation = Half(base, e + ot::kRelation);
    if (relation == kAlongside || relation == kBehind) {
        side = rel < zero ? Side::kRight : Side::kLeft;
    } else if (relation == kAhead) {
        const double w2 = ppc_ops::Fadds(Single(base, kOne), w);
        if (ppc_ops::Fadds(at, w2) > hi) {
            if (ppc_ops::Fsubs(at, w2) >= lo) {
                side = Side::kRight;
            } else if (ppc_ops::Fadds(at, w) > hi) {
                side = ppc_ops::Fsubs(at, w) >= lo || rel < zero ? Side::kRight : Side::kLeft;
            } else {
                side = rel >= zero || ppc_ops::Fsubs(at, w) < lo ? Side::kLeft : Side::kRight;
            }
        } else {
            side = rel >= zero || ppc_ops::Fsubs(at, w2) < lo ? Side::kLeft : Side::kRight;
        }
    }
    const uint32_t below = frame - af::kAvoidOnSide;
    if (side == Side::kRight) {
        PutSingle(base, m + me::kTarget, ppc_ops::Fsubs(at, w));
        return AvoidOnRight(base, path, m, e, below);
    }
    if (side == Side::kLeft) {
        PutSingle(base, m + me::kTarget, ppc_ops::Fadds(at, w));
        return AvoidOnLeft(base, path, m, e, below);
    }
    return path;
}

// void AiPath::AvoidOthers(AiPath* p)
uint32_t AvoidOthers(uint8_t* base, uint32_t path, uint32_t frame) {
    LogRunning(kAvoidOthersLabel);
    const uint32_t a = Word(base, path + pa::kOwner);
    // qel-fix: the title walked as many list positions as the race has
    // racers; past seven it read records beyond its frame and handed them on
    // to be written. The walk stops at the seventh, as in MeasureOthers.
    const int32_t n =
        std::min(static_cast<int32_t>(track_collision::RaceRacerCount(base)), static_cast<int32_t>(race::kActiveSlots));
    const uint32_t records = frame + af::kRecords;
    for (uint32_t i = 0; i < af::kRecordSlots; ++i) ClearRecord(base, records + af::kRecordSize * i);
    uint32_t r3 = MeasureOthers(base, path, records);
    for (int32_t t = 0; t < n; ++t) {
        const auto k = static_cast<int32_t>(Word(base, a + dr::kReactionList + 4 * static_cast<uint32_t>(t)));
        if (k < 0) break;
        const uint32_t e = RecordOf(a, static_cast<uint32_t>(k));
        const uint32_t m = records + af::kRecordSize * static_cast<uint32_t>(t);
        const uint16_t flags = Half(base, e + ot::kReactionFlags);
        if (flags & kPass) {
            r3 = ChooseSideForOther(base, path, m, e, frame - af::kChooseSide);
        } else if (t == 0) {
            if (flags & (kBothSides | kFollowClose)) {
                MoveWord(base, m + me::kTarget, m + me::kOtherOffset);
                AvoidOnLeft(base, path, m, e, frame - af::kAvoidOnSide);
                r3 = AvoidOnRight(base, path, m, e, frame - af::kAvoidOnSide);
            } else if (flags & kLaneStep) {
                r3 = AvoidByLane(base, path, m, e, frame - af::kAvoidByLane);
            }
        }
    }
    return r3;
}

}  // namespace ai_drivers

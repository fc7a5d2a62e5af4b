// Comparing two racers: the gap between them along the route, its smoothed
// rate, whether they overlap and when they meet, written into the first
// driver's record of the second and, mirrored, the second's of the first;
// the relation history and the pass timer of a shared lane.
//
// Each float is held as the guest's registers hold it (a double from the
// single's bits) and every step is the guest instruction's helper, so the
// roundings are those of the translated code. Words the title only copies
// (K words, the speed, the contact time) move as 32-bit words.
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/others.h"
#include "ai_drivers/records.h"
#include "ai_drivers/table.h"
#include "car_physics/guest_singles.h"
#include "guest/byte_order.h"
#include "guest/truncate_to_integer.h"
#include "ppc_float_ops.h"
#include "track_route/distances.h"
#include "vehicle_accessors/vehicle_members.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
namespace dr = driver;
namespace ot = other;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kNoContact = 0x82001BE0u;     // the contact time of cars that do not close in
constexpr uint32_t kHalf = 0x82001BE4u;          // averages the last two gap steps
constexpr uint32_t kOverlapScale = 0x82001070u;  // the two half-lengths' sum to the overlap
constexpr uint32_t kContactStep = 0x82002A3Cu;   // one comparison's time
constexpr uint32_t kFarGap = 0x820027A4u;        // a cleared gap; the trusted gaps' upper end
constexpr uint32_t kLeastGap = 0x82008E38u;      // the trusted gaps' lower end
constexpr uint32_t kCloseBehind = 0x82000D44u;   // a car behind closer than this may signal a pass
constexpr int32_t kContactLimit = 10000;         // contact steps from which the cars count as not meeting
constexpr uint32_t kPassSignal = 0x20000u;       // the car input's flag that signals a pass
constexpr uint16_t kPassTimerFloor = 0x8000;

constexpr uint16_t kRelationNone = 0, kAhead = 1, kAlongside = 2, kBehind = 3;
constexpr uint16_t kPassedUs = 0x2, kWePassed = 0x4, kWasBehind = 0x8, kWasAhead = 0x10;

uint16_t Half(uint8_t* base, uint32_t address) { return guest::load_be<uint16_t>(base, address); }
void PutHalf(uint8_t* base, uint32_t address, uint16_t value) { guest::store_be<uint16_t>(base, address, value); }

uint32_t RecordOf(uint32_t driver, uint32_t slot) { return driver + dr::kOthers + ot::kSize * slot; }

// A cleared record, as the resets leave it; +38 and +39 are not written.
void ClearOther(uint8_t* base, uint32_t record) {
    MoveWord(base, record + ot::kGap, kFarGap);
    MoveWord(base, record + ot::kClosingRate, kZero);
    MoveWord(base, record + ot::kGapStep, kZero);
    MoveWord(base, record + ot::kReactionScale, kOne);
    MoveWord(base, record + ot::kOtherSpeed, kZero);
    MoveWord(base, record + ot::kContactTime, kNoContact);
    PutHalf(base, record + ot::kRelation, 0);
    PutHalf(base, record + ot::kMeetEntry, 0xFFFF);
    PutHalf(base, record + ot::kReactionFlags, 0);
    PutHalf(base, record + ot::kPassTimer, 0);
    PutByte(base, record + ot::kBothMarked, 0);
    PutByte(base, record + ot::kByte33, 0);
    PutHalf(base, record + ot::kRelationFlags, 0);
    PutHalf(base, record + ot::kHalf36, 0);
}

}  // namespace

// void AiOther::UpdateFlags(AiOther* e)
void UpdateOtherFlags(uint8_t* base, uint32_t e) {
    LogRunning(kOtherUpdateFlagsLabel);
    const uint16_t before = Half(base, e + ot::kRelationFlags);
    uint16_t flags = before & ~(kPassedUs | kWePassed);
    const uint16_t relation = Half(base, e + ot::kRelation);
    if (relation == kBehind) {
        flags |= kWasBehind;
        if (before & kWasAhead) flags = (flags & ~kWasAhead) | kWePassed;
    } else if (relation == kAhead) {
        flags |= kWasAhead;
        if (before & kWasBehind) flags = (flags & ~kWasBehind) | kPassedUs;
    }
    PutHalf(base, e + ot::kRelationFlags, flags);
}

// void AiOther::Update(AiOther* e, const float* gap, const float* overlap)
void UpdateOther(uint8_t* base, uint32_t e, uint32_t gap_address, uint32_t overlap_address) {
    LogRunning(kOtherUpdateLabel);
    const double old = Single(base, e + ot::kGap);
    const double gap = Single(base, gap_address);
    if (old < Single(base, kLeastGap) || old > Single(base, kFarGap)) {
        // The last gap is not trusted: no rate from a jump.
        MoveWord(base, e + ot::kClosingRate, kZero);
        PutHalf(base, e + ot::kRelation, kRelationNone);
        MoveWord(base, e + ot::kGapStep, kZero);
        MoveWord(base, e + ot::kContactTime, kNoContact);
    } else {
        const double step = ppc_ops::Fsubs(gap, old);
        const double rate = ppc_ops::Fmuls(ppc_ops::Fadds(step, Single(base, e + ot::kGapStep)), Single(base, kHalf));
        PutSingle(base, e + ot::kClosingRate, rate);
        PutSingle(base, e + ot::kGapStep, step);
        const double overlap = Single(base, overlap_address);
        const double zero = Single(base, kZero);
        const double ahead = ppc_ops::Fadds(gap, overlap);
        double span = 0.0;
        bool clear = true;
        if (ahead < zero) {
            span = ahead;
        } else {
            const double behind = ppc_ops::Fsubs(gap, overlap);
            if (behind > zero) {
                span = behind;
            } else {
                clear = false;
            }
        }
        if (!clear) {
            PutHalf(base, e + ot::kRelation, kAlongside);
            MoveWord(base, e + ot::kContactTime, kZero);
        } else {
            if (zero > ppc_ops::Fmuls(span, rate)) {
                // The gap shrinks: the comparisons until it is gone.
                const int32_t t = guest::TruncateToInt32(ppc_ops::Fneg(ppc_ops::Fdivs(span, rate)));
                if (t < kContactLimit)
                    PutSingle(base, e + ot::kContactTime,
                              ppc_ops::Fmuls(ppc_ops::Frsp(static_cast<double>(t)), Single(base, kContactStep)));
                else
                    MoveWord(base, e + ot::kContactTime, kNoContact);
            } else {
                MoveWord(base, e + ot::kContactTime, kNoContact);
            }
            PutHalf(base, e + ot::kRelation, gap > zero ? kBehind : kAhead);
        }
    }
    PutSingle(base, e + ot::kGap, gap);
    UpdateOtherFlags(base, e);
}

// void AiOther::Mirror(AiOther* to, const AiOther* from, const float* speed)
void MirrorOther(uint8_t* base, uint32_t to, uint32_t from, uint32_t speed_address) {
    LogRunning(kOtherMirrorLabel);
    // Negated by the sign bit alone, as the title's integer moves do.
    for (const uint32_t field : {ot::kGap, ot::kClosingRate, ot::kGapStep})
        PutWord(base, to + field, Word(base, from + field) ^ 0x80000000u);
    MoveWord(base, to + ot::kContactTime, from + ot::kContactTime);
    PutByte(base, to + ot::kBothMarked, Byte(base, from + ot::kBothMarked));
    PutByte(base, to + ot::kByte33, Byte(base, from + ot::kByte33));
    const uint16_t relation = Half(base, from + ot::kRelation);
    PutHalf(base, to + ot::kRelation, relation == kAhead ? kBehind : relation == kBehind ? kAhead : relation);
    UpdateOtherFlags(base, to);
    MoveWord(base, to + ot::kOtherSpeed, speed_address);
}

// void AiOther::UpdateTimer(AiOther* e, const uint32_t* other, const float* overlap)
void UpdateOtherTimer(uint8_t* base, uint32_t e, uint32_t slot_address, uint32_t overlap_address) {
    LogRunning(kOtherUpdateTimerLabel);
    const uint16_t timer = Half(base, e + ot::kPassTimer);
    // qel-fix: the title takes one off on every call, so that after the
    // 32,769th decrement from 0 the timer reads 0x7FFF, positive, and the
    // pass runs for 32,767 more comparisons; it stops at 0x8000 instead,
    // which keeps the wrap from 0 to 0xFFFF and every value before.
    PutHalf(base, e + ot::kPassTimer, timer == kPassTimerFloor ? timer : static_cast<uint16_t>(timer - 1));
    const double gap = Single(base, e + ot::kGap);
    if (gap < Single(base, kCloseBehind) && Single(base, overlap_address) < gap) {
        const uint32_t slot = Word(base, slot_address) & 0xFFu;
        const uint32_t input = Word(base, kCarInputsWord + 4u * slot);
        if (Word(base, input) & kPassSignal) PutHalf(base, e + ot::kPassTimer, kPassTimerStart);
    }
}

// void AiDriver::CompareWith(AiDriver* a, const uint32_t* other)
uint32_t CompareWith(uint8_t* base, uint32_t a, uint32_t slot_address, uint32_t frame) {
    LogRunning(kCompareWithLabel);
    namespace of = others_frames;
    const uint32_t b = Of(base, slot_address);
    const uint32_t slot_b = Word(base, slot_address);
    const uint32_t e = RecordOf(a, slot_b);
    const uint32_t vehicle_b = Word(base, b + dr::kVehicle);
    if (vehicle_b == 0) {
        ClearOther(base, e);
        return e;
    }
    const uint32_t vehicle_a = Word(base, a + dr::kVehicle);
    const uint32_t mirror = RecordOf(b, Word(base, a + dr::kSlot));
    // qel-fix: the title does not test the first driver's vehicle and reads
    // the track position of a car at 0; a carless first driver clears B's
    // record of A, as a carless second driver clears A's record of B.
    if (vehicle_a == 0) {
        ClearOther(base, mirror);
        return mirror;
    }
    const uint32_t pos_a = vehicle_accessors::VehicleIdentity(vehicle_a);
    const uint32_t pos_b = vehicle_accessors::VehicleIdentity(vehicle_b);
    const double d = track_route::Distance(base, kRouteWord, pos_b + 4, pos_a + 4, nullptr);
    MoveWord(base, e + ot::kOtherSpeed, b + dr::kSpeedKmh);
    const double gap =
        ppc_ops::Fsubs(ppc_ops::Fadds(d, Single(base, a + dr::kAlongOffset)), Single(base, b + dr::kAlongOffset));
    const double overlap =
        ppc_ops::Fmuls(ppc_ops::Fadds(Single(base, a + dr::kHalfLength), Single(base, b + dr::kHalfLength)),
                       Single(base, kOverlapScale));
    PutSingle(base, frame + of::kGapWord, gap);
    PutSingle(base, frame + of::kOverlapWord, overlap);
    const bool marked = (Word(base, a + dr::kFlags) & dr::kDriving) && (Word(base, b + dr::kFlags) & dr::kDriving);
    PutByte(base, e + ot::kBothMarked, marked ? 1 : 0);
    PutByte(base, e + ot::kByte33, 0);
    UpdateOther(base, e, frame + of::kGapWord, frame + of::kOverlapWord);
    MirrorOther(base, mirror, e, a + dr::kSpeedKmh);
    if (Half(base, a + dr::kLane) == Half(base, b + dr::kLane)) {
        UpdateOtherTimer(base, e, slot_address, frame + of::kOverlapWord);
        UpdateOtherTimer(base, mirror, a + dr::kSlot, frame + of::kOverlapWord);
    }
    return mirror;
}

}  // namespace ai_drivers

// Choosing the other cars a driver reacts to on its path: for each racer of
// the race whether to keep a gap from it or plan a reaction, the path entry
// at which to react, and the reaction list ordered by that entry.
//
// Floats as in others_compare.cpp: the guest's registers' doubles, each step
// the guest instruction's helper; the K words that are only copied move as
// 32-bit words.
#include <algorithm>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/others.h"
#include "ai_drivers/records.h"
#include "ai_drivers/route_step.h"
#include "ai_drivers/table.h"
#include "car_physics/guest_singles.h"
#include "guest/byte_order.h"
#include "guest/truncate_to_integer.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "track_collision/race_racer_count.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
namespace dr = driver;
namespace ot = other;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kTickTime = 0x82617730u;      // one tick's time, a data word the title may write
constexpr uint32_t kKmhToMetres = 0x82002BD8u;   // km/h to route units per second
constexpr uint32_t kNearBehind = 0x82001FD8u;    // a car behind farther than this is met later
constexpr uint32_t kMeetWindow = 0x8200277Cu;    // the meeting window's far end
constexpr uint32_t kWaitSpeed = 0x82000F14u;     // a car ahead faster than this is not waited for
constexpr uint32_t kSlowClosing = 0x82001FBCu;   // a closing rate not above it: the car ahead does not pull away
constexpr uint32_t kLeastClosing = 0x820029F8u;  // a car far ahead closing no faster than this is met at once
constexpr uint32_t kSkillBase = 0x82002A0Cu;     // added to the skill value
constexpr uint32_t kSkillScale = 0x8200222Cu;    // the meeting entry's scale

constexpr uint16_t kRelationNone = 0, kAhead = 1, kAlongside = 2, kBehind = 3;
constexpr uint16_t kPass = 0x1, kFollowClose = 0x4, kLaneStep = 0x10;
constexpr uint32_t kVehicleReacts = 0x4;  // the vehicle's flag word: the car counts for the reactions
constexpr uint32_t kSkillValue14 = 14, kSkillValue16 = 16;

uint16_t Half(uint8_t* base, uint32_t address) { return guest::load_be<uint16_t>(base, address); }
int16_t SignedHalf(uint8_t* base, uint32_t address) { return static_cast<int16_t>(Half(base, address)); }
void PutHalf(uint8_t* base, uint32_t address, uint16_t value) { guest::store_be<uint16_t>(base, address, value); }
void SetFlag(uint8_t* base, uint32_t e, uint16_t bit) {
    PutHalf(base, e + ot::kReactionFlags, Half(base, e + ot::kReactionFlags) | bit);
}
// The low half of a value converted to a word toward zero, saturating.
uint16_t EntryOf(double value) { return static_cast<uint16_t>(guest::TruncateToInt32(value)); }

uint32_t RecordOf(uint32_t driver, uint32_t slot) { return driver + dr::kOthers + ot::kSize * slot; }

}  // namespace

// uint32_t AiDriver::KeepsGapFrom(const AiDriver* a, const uint32_t* other)
uint32_t KeepsGapFrom(uint8_t* base, uint32_t a, uint32_t slot_address) {
    LogRunning(kKeepsGapFromLabel);
    const auto state = static_cast<int32_t>(Word(base, a + dr::kState));
    if (state == 0) return 1;
    const uint32_t k = Word(base, slot_address);
    if (ppc_ops::Srw(Half(base, a + dr::kTargetMask), k) & 1) return 0;
    if (state != 2 && state != 3) return 1;
    if (!(Single(base, RecordOf(a, k) + ot::kGap) > Single(base, kZero))) return 1;
    const auto other_state = static_cast<int32_t>(Word(base, Of(base, slot_address) + dr::kState));
    return other_state == 2 || other_state == 3 ? 0 : 1;
}

// void AiOther::PlanReaction(AiOther* e, const AiSkill* skill, const float* step,
//                            uint32_t ownMark, uint32_t vehicleMark)
void PlanReaction(uint8_t* base, uint32_t e, uint32_t skill, uint32_t step_address, uint32_t own_mark,
                  uint32_t vehicle_mark) {
    LogRunning(kPlanReactionLabel);
    MoveWord(base, e + ot::kReactionScale, kOne);
    const uint16_t relation = Half(base, e + ot::kRelation);
    const double zero = Single(base, kZero);
    if (relation == kRelationNone) {
        PutHalf(base, e + ot::kMeetEntry, 0xFFFF);
        PutHalf(base, e + ot::kReactionFlags, 0);
    } else if (relation == kAlongside) {
        PutHalf(base, e + ot::kMeetEntry, 1);
        if (SignedHalf(base, skill + kSkillValue14) <= 0) SetFlag(base, e, kPass);
    } else if (relation == kAhead) {
        const double gap = Single(base, e + ot::kGap);
        const double rate = Single(base, e + ot::kClosingRate);
        const double window = Single(base, kMeetWindow);
        if (own_mark == 0 && Single(base, e + ot::kOtherSpeed) > Single(base, kWaitSpeed) &&
            !(rate > Single(base, kSlowClosing)) && gap < window) {
            PutHalf(base, e + ot::kMeetEntry, 0xFFFF);
        } else if (gap > window && !(rate < Single(base, kLeastClosing))) {
            PutHalf(base, e + ot::kMeetEntry, 1);
            SetFlag(base, e, kPass);
        } else {
            const double contact = Single(base, e + ot::kContactTime);
            if (contact < zero) {
                PutHalf(base, e + ot::kMeetEntry, 0xFFFF);
            } else {
                SetFlag(base, e, kPass);
                const int16_t value = SignedHalf(base, skill + kSkillValue16);
                const int32_t c = std::clamp<int32_t>(value, 0, 100);
                const double factor = ppc_ops::Fadds(ppc_ops::Frsp(static_cast<double>(c)), Single(base, kSkillBase));
                const double reach = ppc_ops::Fmuls(Single(base, step_address), factor);
                PutHalf(base, e + ot::kMeetEntry,
                        EntryOf(ppc_ops::Fmuls(ppc_ops::Fmuls(contact, reach), Single(base, kSkillScale))));
            }
        }
    } else if (relation == kBehind) {
        if (vehicle_mark == 1 && own_mark == 0 && SignedHalf(base, e + ot::kPassTimer) > 0) {
            PutHalf(base, e + ot::kMeetEntry, 2);
            SetFlag(base, e, kLaneStep);
        } else if (Single(base, e + ot::kGap) > Single(base, kNearBehind)) {
            const double contact = Single(base, e + ot::kContactTime);
            PutHalf(base, e + ot::kMeetEntry,
                    contact < zero ? uint16_t{0xFFFF} : EntryOf(ppc_ops::Fmuls(contact, Single(base, step_address))));
        } else if (own_mark == 0) {
            PutHalf(base, e + ot::kMeetEntry, 1);
            SetFlag(base, e, kPass);
        } else {
            PutHalf(base, e + ot::kMeetEntry, 0xFFFF);
        }
    }
}

// void AiDriver::ReactToOthers(AiDriver* a, const int32_t* limit)
uint32_t ReactToOthers(uint8_t* base, uint32_t a, uint32_t limit_address, uint32_t frame) {
    LogRunning(kReactToOthersLabel);
    namespace of = others_frames;
    const double per_tick = ppc_ops::Fmuls(Single(base, kTickTime), Single(base, kKmhToMetres));
    const double step = ppc_ops::Fmuls(Single(base, a + dr::kSpeedKmh), ppc_ops::Fdivs(per_tick, RouteStep(base)));
    PutSingle(base, frame + of::kSpeedStepWord, step);

    const uint32_t list = a + dr::kReactionList;
    const uint32_t count = track_collision::RaceRacerCount(base);
    uint32_t last = count;
    // qel-fix: a racer count above seven made the title walk racer entries
    // past the race's seven slots and write the list's end over targetIndex,
    // the pass counters, targetInCorner and params; the walk stops at seven.
    const int32_t racers = std::min(static_cast<int32_t>(count), static_cast<int32_t>(race::kActiveSlots));
    if (racers < 1) {
        PutWord(base, list, 0xFFFFFFFFu);
        return last;
    }
    const uint32_t own = Word(base, a + dr::kSlot);
    const uint32_t own_mark = (Word(base, a + dr::kFlags) & dr::kDriving) ? 1 : 0;
    uint32_t listed = 0;
    for (int32_t j = 0; j < racers; ++j) {
        const uint32_t race_object = Word(base, kRaceObjectWord);
        const uint32_t entry = Word(base, race_object + race::kEntries + 4u * static_cast<uint32_t>(j));
        const uint32_t k = Word(base, entry + race::kEntrySlot);
        // qel-fix: the title skipped only the driver's own slot; a racer
        // without a car (slot -1) made it write A + 132 as the record, over
        // the upper half of the vehicle word, lateralOffset and alongOffset.
        // Slots outside 0..6 are skipped, as the other racer loops do.
        if (k == own || k >= kDriverCount) continue;
        const uint32_t e = RecordOf(a, k);
        PutHalf(base, e + ot::kReactionFlags, 0);
        PutWord(base, frame + of::kSlotWord, k);
        const uint32_t keeps = KeepsGapFrom(base, a, frame + of::kSlotWord);
        last = keeps;
        bool plan = keeps == 1;
        if (!plan && ((Half(base, a + dr::kTargetMask) >> k) & 1)) {
            MoveWord(base, e + ot::kReactionScale, kOne);
            const auto state = static_cast<int32_t>(Word(base, a + dr::kState));
            const double gap = Single(base, e + ot::kGap);
            if (state == 3) {
                PutHalf(base, e + ot::kReactionFlags, kPass);
                const bool near = Single(base, kNearBehind) < gap && gap < Single(base, kMeetWindow);
                PutHalf(base, e + ot::kMeetEntry,
                        near ? EntryOf(ppc_ops::Fdivs(ppc_ops::Fabs(gap), RouteStep(base))) : uint16_t{1});
            } else if (state == 2) {
                if (gap < Single(base, kZero)) {
                    PutHalf(base, e + ot::kReactionFlags, kFollowClose);
                    PutHalf(base, e + ot::kMeetEntry, EntryOf(ppc_ops::Fneg(ppc_ops::Fdivs(gap, RouteStep(base)))));
                }
            } else {
                plan = true;
            }
        }
        if (plan) {
            const uint32_t v = Word(base, a + dr::kVehicle);
            const uint32_t vehicle_mark = v != 0 && (Word(base, v + vehicle::kFlagWord) & kVehicleReacts) ? 1 : 0;
            PlanReaction(base, e, a + dr::kSkill, frame + of::kSpeedStepWord, own_mark, vehicle_mark);
            last = e;
        }
        if (Half(base, e + ot::kReactionFlags) != 0) {
            const int16_t meet = SignedHalf(base, e + ot::kMeetEntry);
            // The limit is read where the translated form reads it, at each listing.
            if (meet >= 0 && meet < static_cast<int32_t>(Word(base, limit_address))) {
                PutWord(base, list + 4 * listed, k);
                ++listed;
            }
        }
    }
    PutWord(base, list + 4 * listed, 0xFFFFFFFFu);

    // Ordered by the meeting entry; on a tie a car ahead moves before an
    // earlier one only when its gap is greater.
    if (listed >= 2) {
        const double zero = Single(base, kZero);
        for (uint32_t i = 0; i + 1 < listed; ++i) {
            for (uint32_t n = i + 1; n < listed; ++n) {
                const uint32_t at_i = Word(base, list + 4 * i), at_n = Word(base, list + 4 * n);
                const uint32_t ei = RecordOf(a, at_i), en = RecordOf(a, at_n);
                const int16_t mi = SignedHalf(base, ei + ot::kMeetEntry), mn = SignedHalf(base, en + ot::kMeetEntry);
                bool swap = mn < mi;
                if (!swap && mn == mi) {
                    const double gn = Single(base, en + ot::kGap);
                    swap = !(gn > zero) && gn > Single(base, ei + ot::kGap);
                }
                if (swap) {
                    PutWord(base, list + 4 * i, at_n);
                    PutWord(base, list + 4 * n, at_i);
                }
            }
        }
    }
    return last;
}

}  // namespace ai_drivers

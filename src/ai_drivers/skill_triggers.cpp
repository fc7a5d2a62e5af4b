// The skill triggers natively: the driver's numbers in the race rules'
// racer entries, the start and end tests of each trigger kind, and the
// per-tick update that starts and ends the three triggers and moves the
// bonus.
#include <algorithm>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/reading.h"
#include "ai_drivers/records.h"
#include "ai_drivers/skill.h"
#include "guest/byte_order.h"
#include "guest/truncate_to_integer.h"
#include "vector_library/float_rules.h"

namespace ai_drivers {
namespace {

namespace vl = vector_library;
namespace rr = race_rules;

constexpr uint32_t kEntryScaleWord = 0x8200805Cu;  // K(0x8200805C), scales the entry's value word
constexpr uint32_t kZeroWord = 0x82000A34u;        // K(0x82000A34), the value without an entry

uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
int32_t SignedWord(uint8_t* base, uint32_t address) { return static_cast<int32_t>(Word(base, address)); }
int16_t SignedHalf(uint8_t* base, uint32_t address) {
    return static_cast<int16_t>(guest::load_be<uint16_t>(base, address));
}
float Float(uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }

// The race rules' racer entry whose driver number is the driver's (the s16
// at +0 of its parameter record): false without a parameter record, without
// entries or without a match.
bool FindEntry(uint8_t* base, uint32_t driver, uint32_t& entry) {
    const uint32_t params = Word(base, driver + driver::kParams);
    if (params == 0) return false;
    const uint32_t rules = Word(base, kRaceRulesWord);
    // qel-fix: the title reads the entry count through the race rules pointer
    // without a test and walks as many entries as the count says, up to 2^31
    // of 972 bytes. Without a record the count is 0, what a clean page 0
    // holds, and the count is clamped to the record's four entries.
    if (rules == 0) return false;
    const int32_t count = std::min<int32_t>(SignedWord(base, rules + rr::kEntryCount), rr::kEntryCapacity);
    const int32_t number = SignedHalf(base, params + params::kDriverNumber);
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t candidate = rules + rr::kEntries + rr::kEntrySize * static_cast<uint32_t>(k);
        if (SignedWord(base, candidate + rr::kEntryDriver) == number) {
            entry = candidate;
            return true;
        }
    }
    return false;
}

// The whole minutes and seconds of the race clock in seconds; the packed
// time's milliseconds and sign are dropped.
int32_t RaceSeconds(uint8_t* base) {
    const uint32_t rules = Word(base, kRaceRulesWord);
    // qel-fix: the title reads the race clock through the race rules pointer
    // without a test; without a record the clock is 0, as on a clean page 0.
    const uint32_t ticks = rules == 0 ? 0 : Word(base, rules + rr::kClock);
    const uint32_t time = TimeFromTicks(ticks);
    return static_cast<int32_t>(((time >> 16) & 0x7FFFu) * 60 + ((time >> 10) & 0x3Fu));
}

float SkillFloat(int32_t n) { return static_cast<float>(n); }

// Kinds 6 and 7 report the value they compare.
float ReportedValue(uint8_t* base, uint32_t driver, double* value, bool* value_set) {
    const double x = SkillEntryValue(base, driver);
    *value = x;
    *value_set = true;
    return static_cast<float>(x);
}

uint32_t FirstCarInputWord(uint8_t* base) { return Word(base, Word(base, kCarInputsWord)); }

// A countdown's end test: one less, stored, and done at 0.
bool CountdownEnds(uint8_t* base, uint32_t countdown) {
    const uint16_t left = static_cast<uint16_t>(guest::load_be<uint16_t>(base, countdown) - 1);
    guest::store_be<uint16_t>(base, countdown, left);
    return left == 0;
}

}  // namespace

// AiSkill::EntryWord(r3 driver): the f32 at +824 of the driver's race rules
// entry truncated to a word (saturating, NaN the most negative), 0 without one.
int32_t SkillEntryWord(uint8_t* base, uint32_t driver) {
    uint32_t entry = 0;
    const int32_t word = FindEntry(base, driver, entry) ? guest::TruncateToInt32(Float(base, entry + rr::kEntryWord)) : 0;
    LogRunning(kSkillEntryWordLabel);
    return word;
}

// AiSkill::EntryValue(r3 driver) -> f1: K(0x8200805C) times the s32 at +784
// of the driver's race rules entry, K(0x82000A34) without one.
double SkillEntryValue(uint8_t* base, uint32_t driver) {
    uint32_t entry = 0;
    const float value = FindEntry(base, driver, entry)
                            ? vl::MulF(Float(base, kEntryScaleWord), SkillFloat(SignedWord(base, entry + rr::kEntryValue)))
                            : Float(base, kZeroWord);
    LogRunning(kSkillEntryValueLabel);
    return value;
}

// AiSkill::TriggerStarts(r3 state, not read; r4 driver, r5 trigger): 1 when
// the trigger's start test holds.
uint32_t TriggerStarts(uint8_t* base, uint32_t driver, uint32_t trigger, double* value, bool* value_set) {
    const uint32_t kind = Word(base, trigger + 0);
    const int32_t v = SignedHalf(base, trigger + 4);
    bool starts = false;
    switch (kind) {
        case 0: starts = !(Float(base, driver + driver::kGapToPlayer) < SkillFloat(v)); break;
        case 1: starts = !(Float(base, driver + driver::kGapToPlayer) > SkillFloat(-v)); break;
        case 2: starts = RaceSeconds(base) >= v; break;
        case 3: starts = RaceSeconds(base) <= v; break;
        case 4: starts = SkillEntryWord(base, driver) >= v; break;
        case 5: starts = SkillEntryWord(base, driver) <= v; break;
        case 6: starts = !(SkillFloat(v) > ReportedValue(base, driver, value, value_set)); break;
        case 7: starts = !(ReportedValue(base, driver, value, value_set) > SkillFloat(v)); break;
        case 8: starts = Word(base, driver + driver::kTargetInCorner) == 0; break;
        case 9: starts = Word(base, driver + driver::kTargetInCorner) != 0; break;
        case 10: {
            const uint32_t vehicle = Word(base, driver + driver::kVehicle);
            starts = vehicle != 0 && (Word(base, vehicle + vehicle::kFlagWord6152) & 1u) != 0;
            break;
        }
        case 11: starts = SignedHalf(base, driver + driver::kPassedByPlayer) > 0; break;
        case 12: starts = SignedHalf(base, driver + driver::kPassedPlayer) > 0; break;
        case 13: starts = (FirstCarInputWord(base) & 0x100u) != 0; break;
        case 14: starts = (FirstCarInputWord(base) & 0x20000u) != 0; break;
        default: break;  // 15 and above never start
    }
    LogRunning(kTriggerStartsLabel);
    return starts ? 1 : 0;
}

// AiSkill::TriggerEnds(r3 the trigger state's countdown, r4 driver, r5
// trigger): true when the trigger's end test holds.
bool TriggerEnds(uint8_t* base, uint32_t countdown, uint32_t driver, uint32_t trigger, double* value,
                 bool* value_set) {
    const uint32_t kind = Word(base, trigger + 0);
    const int32_t v = SignedHalf(base, trigger + 4);
    bool ends = true;  // 15 and above end at once
    switch (kind) {
        case 0: ends = Float(base, driver + driver::kGapToPlayer) < SkillFloat(v); break;
        case 1: ends = Float(base, driver + driver::kGapToPlayer) > SkillFloat(-v); break;
        case 2: ends = RaceSeconds(base) < v; break;
        case 3: ends = RaceSeconds(base) > v; break;
        case 4: ends = SkillEntryWord(base, driver) < v; break;
        case 5: ends = SkillEntryWord(base, driver) > v; break;
        case 6: ends = ReportedValue(base, driver, value, value_set) < SkillFloat(v); break;
        case 7: ends = ReportedValue(base, driver, value, value_set) > SkillFloat(v); break;
        case 8: ends = Word(base, driver + driver::kTargetInCorner) != 0; break;
        case 9: ends = Word(base, driver + driver::kTargetInCorner) == 0; break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14: ends = CountdownEnds(base, countdown); break;
        default: break;
    }
    LogRunning(kTriggerEndsLabel);
    return ends;
}

// sub_8213FCF8 AiSkill::Update(r3 skill, r4 driver) -> r3: with a source and
// enabled 1, each trigger slot that holds a trigger starts (countdown 150,
// running, its value added to the bonus) or ends (idle, its value taken off
// the bonus); 1 when one did.
uint32_t UpdateSkill(uint8_t* base, uint32_t skill, uint32_t driver, double* value, bool* value_set) {
    LogRunning(kUpdateSkillLabel);
    const uint32_t source = Word(base, skill + skill::kSource);
    if (source == 0 || Word(base, skill + skill::kEnabled) != 1) return 0;
    const uint32_t bonus = skill + skill::kBonus;
    uint32_t result = 0;
    for (uint32_t k = 0; k < skill::kTriggerCount; ++k) {
        const uint32_t trigger = source + skill::kTableTriggers + 8 * k;
        const uint32_t state = skill + skill::kTriggers + 4 * k;
        if (Word(base, trigger) == kNoTrigger) continue;
        if (guest::load_be<uint8_t>(base, state + 2) == 0) {
            if (TriggerStarts(base, driver, trigger, value, value_set) != 0) {
                guest::store_be<uint16_t>(base, state + 0, kTriggerCountdown);
                guest::store_be<uint8_t>(base, state + 2, 1);
                const float v = SkillFloat(SignedHalf(base, trigger + 4));
                guest::store_be<float>(base, bonus, vl::AddF(v, Float(base, bonus)));
                result = 1;
            }
        } else if (TriggerEnds(base, state, driver, trigger, value, value_set)) {
            guest::store_be<uint8_t>(base, state + 2, 0);
            const float v = SkillFloat(SignedHalf(base, trigger + 4));
            guest::store_be<float>(base, bonus, vl::SubF(Float(base, bonus), v));
            result = 1;
        }
    }
    return result;
}

}  // namespace ai_drivers

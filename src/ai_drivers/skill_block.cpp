// The skill block's reset, clear, source and load natively: the seven skill
// values, the three trigger states and the bonus of a driver's AiSkill.
#include "ai_drivers/skill.h"

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "guest/byte_order.h"

namespace ai_drivers {
namespace {

// The starting bonus, K(0x82002A0C): copied as a word, never as a float.
constexpr uint32_t kStartingBonusWord = 0x82002A0Cu;

void SetHalf(uint8_t* base, uint32_t address, int16_t value) {
    guest::store_be<uint16_t>(base, address, static_cast<uint16_t>(value));
}

// Every trigger idle, its countdown 0.
void IdleTriggers(uint8_t* base, uint32_t skill) {
    for (uint32_t k = 0; k < skill::kTriggerCount; ++k) {
        const uint32_t state = skill + skill::kTriggers + 4 * k;
        guest::store_be<uint16_t>(base, state + 0, 0);
        guest::store_be<uint8_t>(base, state + 2, 0);
    }
}

void StartingBonus(uint8_t* base, uint32_t skill) {
    guest::store_be<uint32_t>(base, skill + skill::kBonus, guest::load_be<uint32_t>(base, kStartingBonusWord));
}

}  // namespace

// AiSkill::Reset(r3 skill): the default values, idle triggers and the
// starting bonus; the source and the enabled word stay.
void ResetSkill(uint8_t* base, uint32_t skill) {
    IdleTriggers(base, skill);
    for (uint32_t k = 0; k < skill::kValueCount; ++k) SetHalf(base, skill + skill::kValues + 2 * k, 0);
    SetHalf(base, skill + skill::kValues + 0, kDefaultValue0);
    SetHalf(base, skill + skill::kValues + 2, kDefaultValue1);
    SetHalf(base, skill + skill::kValues + 4, kDefaultValue2);
    StartingBonus(base, skill);
    LogRunning(kSkillResetLabel);
}

// AiSkill::Clear(r3 skill): a reset, no source, not enabled.
void ClearSkill(uint8_t* base, uint32_t skill) {
    ResetSkill(base, skill);
    guest::store_be<uint32_t>(base, skill + skill::kSource, 0);
    guest::store_be<uint32_t>(base, skill + skill::kEnabled, 0);
    LogRunning(kSkillClearLabel);
}

// AiSkill::SetSource(r3 skill, r4 source): a reset, not enabled, the skill
// table at `source` (0: none).
void SetSkillSource(uint8_t* base, uint32_t skill, uint32_t source) {
    ResetSkill(base, skill);
    guest::store_be<uint32_t>(base, skill + skill::kEnabled, 0);
    guest::store_be<uint32_t>(base, skill + skill::kSource, source);
    LogRunning(kSkillSetSourceLabel);
}

// AiSkill::Load(r3 skill): the skill table's seven values and idle triggers,
// or without a table the defaults with value 1 raised and, while the race
// data's set-up origin word is 0, value 3 lowered; then the starting bonus.
// The enabled word stays.
void LoadSkill(uint8_t* base, uint32_t skill) {
    const uint32_t source = guest::load_be<uint32_t>(base, skill + skill::kSource);
    if (source == 0) {
        ResetSkill(base, skill);
        SetHalf(base, skill + skill::kValues + 2, kUntabledValue1);
        const uint32_t race_data = guest::load_be<uint32_t>(base, kRaceDataWord);
        if (guest::load_be<uint32_t>(base, race_data + race_data::kSetUpOrigin) == 0)
            SetHalf(base, skill + skill::kValues + 6, kUntabledValue3);
    } else {
        for (uint32_t k = 0; k < skill::kValueCount; ++k)
            guest::store_be<uint16_t>(base, skill + skill::kValues + 2 * k,
                                      guest::load_be<uint16_t>(base, source + 2 * k));
        IdleTriggers(base, skill);
    }
    StartingBonus(base, skill);
    LogRunning(kSkillLoadLabel);
}

}  // namespace ai_drivers

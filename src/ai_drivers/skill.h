// The driver's skill block and its triggers.
#pragma once

#include <cstdint>

namespace ai_drivers {

// AiSkill::Reset, AiSkill::Clear, AiSkill::SetSource and AiSkill::Load.
void ResetSkill(uint8_t* base, uint32_t skill);
void ClearSkill(uint8_t* base, uint32_t skill);
void SetSkillSource(uint8_t* base, uint32_t skill, uint32_t source);
void LoadSkill(uint8_t* base, uint32_t skill);
// AiSkill::EntryWord and AiSkill::EntryValue: the driver's numbers in the race
// rules' racer entries.
int32_t SkillEntryWord(uint8_t* base, uint32_t driver);
double SkillEntryValue(uint8_t* base, uint32_t driver);
// AiSkill::TriggerStarts and AiSkill::TriggerEnds. Kinds 6 and 7 store the
// value they looked up in *value and set *value_set; other kinds leave both.
uint32_t TriggerStarts(uint8_t* base, uint32_t driver, uint32_t trigger, double* value, bool* value_set);
bool TriggerEnds(uint8_t* base, uint32_t countdown, uint32_t driver, uint32_t trigger, double* value,
                 bool* value_set);
// sub_8213FCF8 AiSkill::Update: 1 when a trigger started or ended.
uint32_t UpdateSkill(uint8_t* base, uint32_t skill, uint32_t driver, double* value, bool* value_set);

}  // namespace ai_drivers

// The driver's skill block and its triggers.
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

// The first-call labels of the skill block's functions.
QEL_AI_LABEL(kSkillResetLabel, "AiSkill::Reset")
QEL_AI_LABEL(kSkillClearLabel, "AiSkill::Clear")
QEL_AI_LABEL(kSkillSetSourceLabel, "AiSkill::SetSource")
QEL_AI_LABEL(kSkillLoadLabel, "AiSkill::Load")
QEL_AI_LABEL(kSkillEntryWordLabel, "AiSkill::EntryWord")
QEL_AI_LABEL(kSkillEntryValueLabel, "AiSkill::EntryValue")
QEL_AI_LABEL(kTriggerStartsLabel, "AiSkill::TriggerStarts")
QEL_AI_LABEL(kTriggerEndsLabel, "AiSkill::TriggerEnds")
QEL_AI_LABEL(kUpdateSkillLabel, "sub_8213FCF8 AiSkill::Update")

// The skill defaults a reset writes: values 0, 1 and 2 (the others 0), and
// value 1 and 3 of a load without a skill table (3 only while the race
// data's set-up origin word is 0).
inline constexpr int16_t kDefaultValue0 = 500;
inline constexpr int16_t kDefaultValue1 = 80;
inline constexpr int16_t kDefaultValue2 = -100;
inline constexpr int16_t kUntabledValue1 = 100;
inline constexpr int16_t kUntabledValue3 = -5;
// A trigger of kinds 10 to 14 runs for this many end tests after its start.
inline constexpr uint16_t kTriggerCountdown = 150;
// The kind of an empty trigger slot; kinds above the last never start.
inline constexpr uint32_t kNoTrigger = 0xFFFFFFFFu;
inline constexpr uint32_t kLastTriggerKind = 14;

// The frames of the translated skill functions. None holds a word besides
// its back chain, its saved LR and its saved registers (the natives write
// no frame word), so the sizes and saves are what the tests mask. Reset,
// EntryWord and EntryValue are leaves without a frame.
namespace skill_frames {
inline constexpr uint32_t kCall = 96;         // Clear, SetSource and Load
inline constexpr uint32_t kCallSaved = 8;     // Clear and Load: r31
inline constexpr uint32_t kSetSourceSaved = 16;  // r30, r31
inline constexpr uint32_t kTrigger = 112;     // TriggerStarts, TriggerEnds
inline constexpr uint32_t kTriggerSaved = 16; // r30, r31
inline constexpr uint32_t kUpdate = 128;      // sub_8213FCF8 AiSkill::Update
inline constexpr uint32_t kUpdateSaved = 48;  // r26 to r31
}  // namespace skill_frames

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

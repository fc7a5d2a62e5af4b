// The driver's resets, modes and hand-over of the car. Natives that receive a
// frame address write the words they pass on by address into it at the
// translated offsets (frames.h).
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

// sub_8213AAA8 AiDriver::Reset: the r3 the translated function leaves (0 for
// a null driver; else the address of the AiOther record about this driver in
// the last other record that AiDriver::ResetOthers cleared).
uint32_t ResetDriver(uint8_t* base, uint32_t driver);
// AiDriver::ClearOthers.
void ClearOthers(uint8_t* base, uint32_t driver);
// AiPath::Reset (with AiPath::ClearCorners and AiDriver::ClearOtherIndexes).
void ResetPath(uint8_t* base, uint32_t path);
// AiPath::SetMode: the mode is the word at mode_address.
void SetMode(uint8_t* base, uint32_t path, uint32_t mode_address);
// sub_82138D00 AiDriver::SetParams: record 0 for none.
void SetParams(uint8_t* base, uint32_t driver, uint32_t record);
// AiDriver::SetFlag2: the value is the word at value_address; returns 1.
uint32_t SetFlag2(uint8_t* base, uint32_t driver, uint32_t value_address);
// AiDriver::SetSkill: loads the skill block, `enabled` from the word at word_address.
void SetSkill(uint8_t* base, uint32_t driver, uint32_t word_address);
// The hand-over steps, each on its own frame (frames.h).
void ResetToMode1(uint8_t* base, uint32_t driver, uint32_t frame);
void ResetToMode0(uint8_t* base, uint32_t driver, uint32_t frame);
void ResetControl(uint8_t* base, uint32_t driver, uint32_t frame);  // sub_82139580
void StartRace(uint8_t* base, uint32_t driver, uint32_t frame);     // sub_82139DA0
// AiDriver::ClearPlan.
void ClearPlan(uint8_t* base, uint32_t driver);
// sub_82139750 AiDrivers::ResetAll and sub_8213A140 AiDrivers::ClearAll, frame =
// r1 - 128: the r3 the translated functions leave (the racer count when they
// hand nothing over, else what the last restart or plan clear left: the
// owner word of that driver's path, or for a plan clear that kept the path
// the driver's address).
uint32_t ResetAll(uint8_t* base, uint32_t frame);
uint32_t ClearAll(uint8_t* base, uint32_t frame);

// The frames of the steps that pass nothing by address, as both forms and the
// tests' stack masks take them: size and the general registers saved from r31
// down (0: a leaf, or a step that ends in a tail call and keeps no frame).
namespace reset_frames {
struct Frame {
    uint32_t size;
    uint32_t saved;
};
inline constexpr Frame kReset{96, 1};         // AiDriver::Reset: the driver in r31
inline constexpr Frame kResetFollow{96, 1};   // AiDriver::ResetFollow
inline constexpr Frame kResetOthers{96, 1};   // AiDriver::ResetOthers
inline constexpr Frame kPathReset{96, 1};     // AiPath::Reset: the path in r31
inline constexpr Frame kSetFlag2{96, 0};      // AiDriver::SetFlag2: only the return address
inline constexpr Frame kSetSkill{96, 2};      // AiDriver::SetSkill: driver, word address
// The hand-over steps (sizes in frames.h).
inline constexpr uint32_t kResetControlSaved = 1;
inline constexpr uint32_t kResetToMode1Saved = 1;
inline constexpr uint32_t kResetToMode0Saved = 1;
inline constexpr uint32_t kStartRaceSaved = 1;
inline constexpr uint32_t kRestartSaved = 2;  // driver, mask address
inline constexpr uint32_t kResetAllSaved = 3;  // racer, count, race object
inline constexpr uint32_t kClearAllSaved = 4;  // racer, count, race object, driver
}  // namespace reset_frames

// The first-call lines of the resets, modes and hand-over.
QEL_AI_LABEL(kResetLabel, "sub_8213AAA8 AiDriver::Reset")
QEL_AI_LABEL(kResetFollowLabel, "AiDriver::ResetFollow")
QEL_AI_LABEL(kClearFollowLabel, "AiDriver::ClearFollow")
QEL_AI_LABEL(kClearCarStateLabel, "AiDriver::ClearCarState")
QEL_AI_LABEL(kClearOthersLabel, "AiDriver::ClearOthers")
QEL_AI_LABEL(kResetOthersLabel, "AiDriver::ResetOthers")
QEL_AI_LABEL(kPathResetForLabel, "AiPath::ResetFor")
QEL_AI_LABEL(kPathResetLabel, "AiPath::Reset")
QEL_AI_LABEL(kClearCornersLabel, "AiPath::ClearCorners")
QEL_AI_LABEL(kClearOtherIndexesLabel, "AiDriver::ClearOtherIndexes")
QEL_AI_LABEL(kSetModeLabel, "AiPath::SetMode")
QEL_AI_LABEL(kSetParamsLabel, "sub_82138D00 AiDriver::SetParams")
QEL_AI_LABEL(kSetFlag2Label, "AiDriver::SetFlag2")
QEL_AI_LABEL(kSetSkillLabel, "AiDriver::SetSkill")
QEL_AI_LABEL(kResetToMode1Label, "AiDriver::ResetToMode1")
QEL_AI_LABEL(kResetToMode0Label, "AiDriver::ResetToMode0")
QEL_AI_LABEL(kResetControlLabel, "sub_82139580 AiDriver::ResetControl")
QEL_AI_LABEL(kStartRaceLabel, "sub_82139DA0 AiDriver::StartRace")
QEL_AI_LABEL(kClearPlanLabel, "AiDriver::ClearPlan")
QEL_AI_LABEL(kRestartLabel, "AiDriver::Restart")
QEL_AI_LABEL(kResetAllLabel, "sub_82139750 AiDrivers::ResetAll")
QEL_AI_LABEL(kClearAllLabel, "sub_8213A140 AiDrivers::ClearAll")

}  // namespace ai_drivers

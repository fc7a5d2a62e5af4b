// The driver's resets, modes and hand-over of the car. Natives that receive a
// frame address write the words they pass on by address into it at the
// translated offsets (frames.h).
#pragma once

#include <cstdint>

namespace ai_drivers {

// sub_8213AAA8 AiDriver::Reset: the r3 the translated function leaves.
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
// r1 - 128: the r3 the translated functions leave.
uint32_t ResetAll(uint8_t* base, uint32_t frame);
uint32_t ClearAll(uint8_t* base, uint32_t frame);

}  // namespace ai_drivers

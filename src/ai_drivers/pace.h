// The pace states and their target cars: a driver in pace state 2 to 6 takes
// its target speed from one other car, which PickTarget (nearest car behind,
// else nearest ahead) or PickTargetBehind (nearest car ahead) chooses among
// the cars of its target mask. None of these has an override: the native
// drive sequence calls them, and tests call them directly.
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

QEL_AI_LABEL(kPickTargetLabel, "AiDriver::PickTarget")
QEL_AI_LABEL(kPickTargetBehindLabel, "AiDriver::PickTargetBehind")
QEL_AI_LABEL(kUpdateStateLabel, "AiDriver::UpdateState")
QEL_AI_LABEL(kUpdateState2Label, "AiDriver::UpdateState2")
QEL_AI_LABEL(kUpdateState3Label, "AiDriver::UpdateState3")
QEL_AI_LABEL(kUpdateState4Label, "AiDriver::UpdateState4")
QEL_AI_LABEL(kUpdateState5Label, "AiDriver::UpdateState5")
QEL_AI_LABEL(kUpdateState6Label, "AiDriver::UpdateState6")

// The translated frames. None of them keeps a temporary in its frame (no
// value is passed on by address: the target car's record is looked up
// through the driver's own `targetIndex` word), so the natives take no frame
// address; a frame holds only its back chain, the saved LR and the saved
// registers, the top `...Saved` bytes below the LR word. PickTarget and
// PickTargetBehind are leaves without a frame.
namespace pace_frames {
inline constexpr uint32_t kUpdateState = 112;      // r30, r31: the driver and the target speed's address
inline constexpr uint32_t kUpdateStateSaved = 16;
inline constexpr uint32_t kStateStep = 112;        // states 2, 4, 5 and 6: r30, r31
inline constexpr uint32_t kStateStepSaved = 16;
inline constexpr uint32_t kUpdateState3 = 112;     // r30, r31 and f31, the target speed before the step
inline constexpr uint32_t kUpdateState3Saved = 24;
}  // namespace pace_frames

// Each returns the low word of the r3 its translated twin leaves (the twin
// leaves the caller's upper half where it hands r3 back unchanged):
// - PickTarget and PickTargetBehind: the driver (leaves that leave r3 alone).
// - UpdateState2 to 4: the target car's record (AiDriver::Of) when a car is
//   chosen, else the driver, as PickTarget left it.
// - UpdateState5 and 6: the target car's record when a car is chosen, else
//   the driver.
// - UpdateState: what the state's step left; the driver for a state outside
//   2 to 6.

// void AiDriver::PickTarget(AiDriver* d): writes `targetIndex`.
uint32_t PickTarget(uint8_t* base, uint32_t driver);
// void AiDriver::PickTargetBehind(AiDriver* d): writes `targetIndex`.
uint32_t PickTargetBehind(uint8_t* base, uint32_t driver);
// void AiDriver::UpdateState(AiDriver* d, float* target): `target` is the
// guest address of the target speed (the driver's +6088 in the drive).
uint32_t UpdateState(uint8_t* base, uint32_t driver, uint32_t target);
// void AiDriver::UpdateState2 .. UpdateState6(AiDriver* d, float* target):
// the steps of the states; UpdateState6 is the step after state 6's slowing
// cap, which UpdateState applies.
uint32_t UpdateState2(uint8_t* base, uint32_t driver, uint32_t target);
uint32_t UpdateState3(uint8_t* base, uint32_t driver, uint32_t target);
uint32_t UpdateState4(uint8_t* base, uint32_t driver, uint32_t target);
uint32_t UpdateState5(uint8_t* base, uint32_t driver, uint32_t target);
uint32_t UpdateState6(uint8_t* base, uint32_t driver, uint32_t target);

}  // namespace ai_drivers

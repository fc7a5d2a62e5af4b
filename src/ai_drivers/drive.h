// Driving a car: DriveCar clears the racer's input, hands control over
// (AiDriver::Update), updates the path and drives (AiDriver::Drive: the
// target point, target speed, steering and pedals written into the input as
// 16-bit fields); UpdateIdle keeps the path of a human-driven car current
// with neutral outputs. DriveCar and UpdateIdle are overrides (adapters.h);
// Update and Drive have no adapter: DriveCar calls them natively.
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"
#include "ai_drivers/path_calls.h"

namespace ai_drivers {

QEL_AI_LABEL(kDriveCarLabel, "sub_8215F678 AiDriver::DriveCar")
QEL_AI_LABEL(kDriverUpdateLabel, "sub_8213B310 AiDriver::Update")
QEL_AI_LABEL(kDriveLabel, "sub_8213B058 AiDriver::Drive")
QEL_AI_LABEL(kUpdateIdleLabel, "sub_821399A8 AiDriver::UpdateIdle")

// The translated frames (DriveCar's 144 and UpdateIdle's 96 are in
// frames.h): DriveCar keeps the slot at +80 and the start mode at +84.
namespace drive_frames {
inline constexpr uint32_t kDriverUpdate = 112;
inline constexpr uint32_t kDrive = 160;
inline constexpr uint32_t kSlotWord = 80;
inline constexpr uint32_t kStartModeWord = 84;
}  // namespace drive_frames

// The CarInput fields the drive writes.
namespace car_input {
inline constexpr uint32_t kFlagWord = 0;     // u32: 0x200 while stuck
inline constexpr uint32_t kThrottle = 4;     // s16
inline constexpr uint32_t kBrake = 6;        // s16
inline constexpr uint32_t kSteering = 8;     // s16
inline constexpr uint32_t kHandbrake = 10;   // s16: 0x7FFF while the vehicle's flag 0x04000000 is set
inline constexpr uint32_t kControlByte = 17; // u8: 2 once DriveCar has cleared the input
inline constexpr uint32_t kStuckBit = 0x200u;
inline constexpr uint16_t kHandbrakeOn = 0x7FFF;
}  // namespace car_input

// void AiDriver::Drive(AiDriver* d, CarInput* input); stack = the caller's r1
// - drive_frames::kDrive. f1 receives the value the translated Drive leaves
// in f1: the throttle output as LimitThrottle leaves it.
void Drive(uint8_t* base, uint32_t driver, uint32_t input, uint32_t stack, double* f1);

// void AiDriver::Update(AiDriver* d, CarInput* input, const uint32_t*
// start_mode); frame = the caller's r1 - drive_frames::kDriverUpdate. f1 as Drive's.
void DriverUpdate(uint8_t* base, uint32_t driver, uint32_t input, uint32_t start_mode, uint32_t frame,
                  const PathCalls& calls, double* f1);

// sub_8215F678 void AiDriver::DriveCar(CarInput* input, int32_t slot,
// uint32_t start_mode); frame = r1 - 144. Declines (false, nothing written)
// when the slot's record span is unusable (RecordSpanUsable); done: r3 keeps
// its entry value, *f1 = the f1 the translated form leaves. `result` is the
// row's 64-bit result word (unused by the adapter's write-back).
bool DriveCar(uint8_t* base, uint32_t input, uint32_t slot, uint32_t start_mode, uint32_t frame,
              const PathCalls& calls, uint64_t* result, double* f1);

// sub_821399A8 void AiDriver::UpdateIdle(AiDriver* d); frame = r1 - 96.
// Declines (done = false, nothing written) when the record span is unusable;
// done: returns the r3 the translated form leaves.
uint64_t UpdateIdle(uint8_t* base, uint32_t driver, uint32_t frame, const PathCalls& calls, bool* done);

}  // namespace ai_drivers

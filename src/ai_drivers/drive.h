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
// frames.h): DriveCar keeps the slot at +80 and the start mode at +84. The
// ...Saved sizes are the bytes of register saves below each frame's LR word
// (std r31, r30 ... at the caller's r1 - 16, - 24 ...).
namespace drive_frames {
inline constexpr uint32_t kDriverUpdate = 112;
inline constexpr uint32_t kDrive = 160;
inline constexpr uint32_t kDriveCarSaved = 32;      // r31 input, r30 slot, r29 start mode, r28 vehicle
inline constexpr uint32_t kDriverUpdateSaved = 24;  // r31 driver, r30 input, r29 the mode word
inline constexpr uint32_t kDriveSaved = 24;         // r31 driver, r30 input, r29 vehicle
inline constexpr uint32_t kUpdateIdleSaved = 8;     // r31 driver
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

// The conversion of an output into its 16-bit CarInput field: p = output x
// K(0x82007F58) in single precision, toward zero into 32 bits with the
// saturation of fctiwz, the low 16 bits stored. The field wraps (a product of
// 32,768 stores 0x8000, of 65,536 stores 0). The log: "input conversion out
// of range" once per process for a product outside -32,768..32,767, changing
// nothing. The reading chosen for that range is "the truncation fits the
// field": p <= -32,769 or p >= 32,768 logs, NaN and the infinities too, while
// -32,768.5 (truncating to -32,768) and 32,767.99 do not. Both forms call this
// with the rounded product.
QEL_AI_LABEL(kInputConversionLabel, "input conversion out of range")
void NoteInputConversion(double product);
inline constexpr uint32_t kInputScale = 0x82007F58u;

// void AiDriver::Drive(AiDriver* d, CarInput* input); stack = the caller's r1
// - drive_frames::kDrive. f1 receives the value the translated Drive leaves
// in f1: the throttle output as LimitThrottle leaves it, on every path (the
// project's own rule: both forms leave that register, steps after the limit
// use others). Drive calls SteerToTarget (frame stack - 128), UpdateSpeed,
// UpdateSteering and UpdatePedals (each stack - 112) and LimitThrottle (a
// leaf). The handbrake request byte is cleared at the start and when there
// is no target; the title's test of that byte between the pedals and the
// throttle limit is left out: nothing a drive runs sets the byte. Without a
// vehicle (the record's word 0) the vehicle's flag word is taken as 0 with
// no read, what a clean page 0 gives: a word at guest 6148 is not looked at.
// Translated frame 160 saving r31 (driver), r30 (input), r29 (vehicle);
// the translated form leaves r3 = the input.
void Drive(uint8_t* base, uint32_t driver, uint32_t input, uint32_t stack, double* f1);

// void AiDriver::Update(AiDriver* d, CarInput* input, const uint32_t*
// start_mode); frame = the caller's r1 - drive_frames::kDriverUpdate. f1 as Drive's.
// The hand-over: with the latch bit 0x2 clear, or the start mode equal to
// the driving bit 0x4 (as 0 or 1), ResetControl for a non-zero mode and
// StartRace for 0 (each on frame - 112); with the latch set and the mode
// different, neither. Then the path (frame - 144) and the drive (frame -
// 160). Translated frame 112 saving r31 (driver), r30 (input), r29 (mode word).
void DriverUpdate(uint8_t* base, uint32_t driver, uint32_t input, uint32_t start_mode, uint32_t frame,
                  const PathCalls& calls, double* f1);

// sub_8215F678 void AiDriver::DriveCar(CarInput* input, int32_t slot,
// uint32_t start_mode); frame = r1 - 144. Declines (false, nothing written)
// when the slot's record span is unusable (RecordSpanUsable); done: r3 keeps
// its entry value, *f1 = the f1 the translated form leaves. `result` is the
// row's 64-bit result word (unused by the adapter's write-back). Without a
// driver table it clears the input, sets its byte +17 to 2 and returns;
// without a vehicle it leaves the vehicle's two bytes alone. Translated frame
// 144 saving r31 (input), r30 (slot), r29 (start mode), r28 (vehicle); the
// translated form leaves r3 = the input.
bool DriveCar(uint8_t* base, uint32_t input, uint32_t slot, uint32_t start_mode, uint32_t frame,
              const PathCalls& calls, uint64_t* result, double* f1);

// sub_821399A8 void AiDriver::UpdateIdle(AiDriver* d); frame = r1 - 96.
// Declines (done = false, nothing written) when the record span is unusable;
// done: returns the r3 the translated form leaves, the path update's (its
// `out`). ResetToMode0 (frame - 128) when the latch bit 0x2 is set, the path
// (frame - 144), then neutral outputs and the handbrake request cleared; f1
// is left alone. Translated frame 96 saving r31 (driver).
uint64_t UpdateIdle(uint8_t* base, uint32_t driver, uint32_t frame, const PathCalls& calls, bool* done);

}  // namespace ai_drivers

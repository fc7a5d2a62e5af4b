// A local player's pad turned into a CarInput natively (the work of
// PlayerControl::ReadPad), with the pad tests it makes (Pad::IsConnected,
// Pad::IsWheel) and the pedal, steering and stick curves. Carried by the
// native player update; none of these guest functions has an adapter.
#pragma once

#include <cstdint>

#include "guest/once_log.h"
#include "racer_controllers/calls.h"

namespace racer_controllers {

QEL_ONCE_LABEL(kReadPadLabel, "sub_8215FCA8 PlayerControl::ReadPad")
QEL_ONCE_LABEL(kIsConnectedLabel, "sub_8209F340 Pad::IsConnected")
QEL_ONCE_LABEL(kIsWheelLabel, "sub_8209F3B8 Pad::IsWheel")

// sub_8209F340 uint32_t Pad::IsConnected(const MapperEntry* entry), with
// PhysicalPad::Status (sub_82591C08) merged in: the input objects' virtual
// functions run through calls.guest on the frame the translated test would
// use below r1 (the caller's guest stack pointer), returning to the
// translated test's call sites.
uint32_t PadIsConnected(uint8_t* base, uint32_t entry, uint32_t r1, const Calls& calls);

// sub_8209F3B8 uint32_t Pad::IsWheel(const MapperEntry* entry): 1 when the
// pad's state byte +193 has bit 0x2.
uint32_t PadIsWheel(uint8_t* base, uint32_t entry, uint32_t r1, const Calls& calls);

// sub_8215FCA8 uint32_t PlayerControl::ReadPad(CarInput* input, uint32_t
// vehicle, uint32_t player, GameMessages* queue, uint32_t may_pause): fills
// the CarInput at `input` from the player's pad. r1 = the caller's guest
// stack pointer (PlayerControl::Update's frame): the reads, the pad tests and
// the AI idle update run on ReadPad's frame r1 - race_flow::frame::kReadPad,
// whose axis, button and vehicle-index words it keeps as the translated
// form does; the current stage of an online race is read in place, not
// copied into the frame (or, while the copy is hidden, from the frame word
// the translated form reads). Without an AI driver record the idle update
// is left out, with one error line. A speed read leaves the speed in f1 and
// the flush bits clear, as the translated read does. Returns 1 when the pad
// was unavailable or a pause was requested, else 0.
uint32_t ReadPad(uint8_t* base, uint32_t input, uint32_t vehicle, uint32_t player, uint32_t queue, uint32_t may_pause,
                 uint32_t r1, const Calls& calls);

// The curves, in the guest's 32-bit arithmetic (words wrap, divisions
// truncate toward zero, a zero divisor or the one overflowing case gives 0).
// Pedal: x * 110 / 100, clamped to 32767, less the 5000 dead zone, scaled by
// 32767 / 27767.
int32_t PedalCurve(uint32_t x);
// Steering with gain g and dead zone d: x * g / 100, less the dead zone
// toward 0, scaled by 32767 / (32767 - d), clamped to -32767 .. 32767.
int32_t SteeringCurve(uint32_t x, int32_t gain, int32_t dead_zone);
// The second stick axis: x * -110 / 100 clamped to -32767 .. 32767, then the
// steering curve's dead zone and scale with d = 7500.
int32_t StickCurve(uint32_t x);

}  // namespace racer_controllers

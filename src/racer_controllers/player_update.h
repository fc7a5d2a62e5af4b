// One tick of a racer driven by a local player, natively: the pad read into
// a CarInput unless the racer is held, the input recorded or replaced by a
// recorded one, the race's release counter, and the input stored in the
// racer's car-input slot. Reached only from the native race flow; the guest
// function has no adapter.
#pragma once

#include <cstdint>

#include "guest/once_log.h"
#include "racer_controllers/calls.h"

namespace racer_controllers {

QEL_ONCE_LABEL(kPlayerUpdateLabel, "sub_821604C8 PlayerControl::Update")
QEL_ONCE_LABEL(kRecordingNextLabel, "sub_82102A28 InputRecording::Next")
QEL_ONCE_LABEL(kRecordingAppendLabel, "sub_821029A8 InputRecording::Append")

// sub_821604C8 uint32_t PlayerControl::Update(uint32_t car_entry, uint32_t
// vehicle, uint32_t player, GameMessages* queue, uint32_t may_pause).
// r1 = the caller's guest stack pointer; the guest calls run on the frames
// the translated update and its callees would use. Returns ReadPad's result,
// or 0 when the pad was not read. The tick's input lies at r1 -
// frame::kPlayerUpdate + frame::kPlayerUpdateInput, as in the translated
// update; the recordings' append and next run natively (recordings.h).
// qel-fix: a racer without a vehicle record (no vehicle table) does not
// touch guest address 0 (the title cleared its byte +2249 there): the step
// is left out with ReportNoVehicle's line.
uint32_t PlayerUpdate(uint8_t* base, uint32_t car_entry, uint32_t vehicle, uint32_t player, uint32_t queue,
                      uint32_t may_pause, uint32_t r1, const Calls& calls);

}  // namespace racer_controllers

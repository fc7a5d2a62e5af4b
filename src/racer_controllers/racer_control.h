// The race flow's control primitives natively: a racer's car input from its
// AI driver (racing or held), the same with the player's pad laid over it,
// every racer held, and every racer's input cleared. Reached only from the
// native handlers; none of these guest functions has an adapter.
#pragma once

#include <cstdint>

#include "guest/once_log.h"
#include "racer_controllers/calls.h"

namespace racer_controllers {

QEL_ONCE_LABEL(kDriveByAiLabel, "sub_8215F968 RacerControl::DriveByAi")
QEL_ONCE_LABEL(kHoldAllLabel, "sub_8215FA10 RaceFlow::HoldAll")
QEL_ONCE_LABEL(kClearAllRecordsLabel, "sub_8215F5F0 RaceFlow::ClearAllRecords")
QEL_ONCE_LABEL(kDriveByAiWithPadLabel, "sub_8215F7E8 RacerControl::DriveByAiWithPad")

// sub_8215F968 void RacerControl::DriveByAi(uint32_t vehicle, uint32_t hold).
// r1 = the caller's guest stack pointer: writes r1 at r1 - 160 (the back
// chain), has the AI fill the record at r1 - 48 and copies it into the car
// input of (vehicle & 0xFF). out receives r1 - 28 (the translated function's
// final r3); it is left alone when AI control is suspended.
void DriveByAi(uint8_t* base, uint32_t vehicle, uint32_t hold, uint32_t r1, const Calls& calls, uint64_t* out);

// sub_8215FA10 uint32_t RaceFlow::HoldAll(): every racer through DriveByAi
// with hold 1, on the frame r1 - 112. Returns 1.
uint32_t HoldAll(uint8_t* base, uint32_t r1, const Calls& calls);

// sub_8215F5F0 uint32_t RaceFlow::ClearAllRecords(): writes a cleared
// CarInput at r1 - 144 + 80 and copies it into every racer's car input (the
// low byte of the entry's vehicle index). Returns 1. The translated form's
// CarInput::Clear turns flush mode off; with no context here, the native
// caller's adapter does that.
uint32_t ClearAllRecords(uint8_t* base, uint32_t r1);

// sub_8215F7E8 RacerControl::DriveByAiWithPad(_, uint32_t vehicle, uint32_t
// hold, uint32_t player), carried by the native RaceFlow::AllByAi for a
// player's car. r1 = the stack pointer the translated AllByAi hands it (its
// caller's r1 - 144): writes r1 at r1 - 192, has the AI fill r1 - 64, reads
// the pad into r1 - 112 and r1 - 108, and writes the finished record into
// the car input of (vehicle & 0xFF).
void DriveByAiWithPad(uint8_t* base, uint32_t vehicle, uint32_t hold, uint32_t player, uint32_t r1,
                      const Calls& calls);

// The axis of the pad overlay: a * -110 wrapping to 32 bits, clamped to
// -32767 .. 32767 after the division by 100, less the 7500 dead zone toward
// 0, scaled by 32767 / 25267.
int32_t OverlayAxis(uint32_t a);

}  // namespace racer_controllers

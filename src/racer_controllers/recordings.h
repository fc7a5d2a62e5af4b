// The input recordings and the car-input table natively: whether a recording
// has room for another input, an input appended or played back, and the
// table's release through the native heap layer; with the lines both forms
// write when a recording number names no recording, when a recording is
// full and when the table's creation gets no record.
#pragma once

#include <cstdint>

#include "guest/once_log.h"

namespace racer_controllers {

QEL_ONCE_LABEL(kRecordingHasRoomLabel, "sub_82102968 InputRecording::HasRoom")
QEL_ONCE_LABEL(kDestroyInputsLabel, "sub_82102300 CarInputs::Destroy")

// sub_82102968 InputRecording::HasRoom(r3 recording number) -> r3: 1 when
// that recording's position is below 54,000, else 0.
// qel-fix: a number above 1 (unsigned) names no recording: 0, with the
// line of ReportRecordingRefused, and nothing read.
unsigned int RecordingHasRoom(unsigned char* base, unsigned int recording);

// sub_82102300 CarInputs::Destroy(): frees the seven records of the
// car-input table through the native heap layer, slot 0 first; false with
// nothing freed unless that layer serves this thread (native_heap on, the
// thread not keeping the game's own heap) and every non-zero pointer of the
// table is a heap block of the layer. A pointer that is no heap block of the
// layer (the title's own heap's, a page allocation, a place inside a block)
// counts as a block the layer does not own outright, and a table naming one
// block in two slots is refused too (the second free would be a double
// free). On true *r3 is the last freed pointer (slot 6's).
bool DestroyInputs(unsigned char* base, unsigned int* r3);

// sub_821029A8 InputRecording::Append(r3 input, r4 recording number) -> r3:
// with room, the input's 20 bytes copied to record [position], the position
// raised by 1 and 1; without, 0 and nothing written. A number above 1 is
// refused with 0 and the line of ReportRecordingRefused.
// qel-fix: a full recording is reported (ReportRecordingFull) and still
// drops the input; the format has no room for more.
uint32_t RecordingAppend(uint8_t* base, uint32_t input, uint32_t recording);

// sub_82102A28 InputRecording::Next(r3 input, r4 recording number) -> r3:
// below the end, record [position] copied into the input, the position
// raised by 1 and 1; at or past it, 0 and the input kept. A number above 1
// is refused as in RecordingAppend.
uint32_t RecordingNext(uint8_t* base, uint32_t input, uint32_t recording);

// The error line of an append to a full recording (0 or 1), written for the
// first such append after the car inputs were last created, once per race
// and recording: "input recording <n> full at tick <t>", t the race rules'
// tick counter (0 while there is no race rules record). Both forms of
// InputRecording::Append report through it.
void ReportRecordingFull(uint8_t* base, uint32_t recording);

// Lets each recording's full line through once more: run where the car
// inputs are created, at the start of every race (both forms of
// CarInputs::Create).
void RearmRecordingFullLines();

// The error line of a recording number above 1, written once per function
// and number for the process: "input recordings: <function> was asked for
// recording <n>, which does not exist (only 0 and 1 do); refused with 0".
void ReportRecordingRefused(const char* function, uint32_t recording);

// CarInputs::Create's end when operator new gives no record for a slot: one
// line ("car inputs: operator new(20) gave no CarInput record for table
// slot <k>; ending the program"), then the program ends.
[[noreturn]] void EndForCarInput(uint32_t slot);

namespace testing {
// Forgets which refusals were reported, so that a test sees its line.
void ForgetReportedRecordings();
}  // namespace testing

}  // namespace racer_controllers

// The input recordings and the car-input table natively: whether a recording
// has room for another input, and the table's release through the native
// heap layer; with the lines both forms write when a recording number names
// no recording and when the table's creation gets no record.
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

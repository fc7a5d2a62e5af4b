// The input recordings and the car-input table natively: whether a recording
// has room for another input, and the table's release through the native
// heap layer.
#pragma once

#include <cstdint>

#include "guest/once_log.h"

namespace racer_controllers {

QEL_ONCE_LABEL(kRecordingHasRoomLabel, "sub_82102968 InputRecording::HasRoom")
QEL_ONCE_LABEL(kDestroyInputsLabel, "sub_82102300 CarInputs::Destroy")

// InputRecording::HasRoom (0x82102968; r3 = recording number): 1 when that
// recording's position is below 54,000, else 0.
unsigned int RecordingHasRoom(unsigned char* base, unsigned int recording);

// CarInputs::Destroy (0x82102300): frees the seven records of the car-input
// table through the native heap layer; false (nothing freed) unless that
// layer serves this thread and holds every non-zero pointer. On true *r3 is
// the last freed pointer.
bool DestroyInputs(unsigned char* base, unsigned int* r3);

}  // namespace racer_controllers

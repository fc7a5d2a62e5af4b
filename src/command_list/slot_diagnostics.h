// Whether any of the slot-allocation diagnostics is on. While one is, the
// payload allocators take their header slot through CommandList::AllocateSlots
// itself, so that the diagnostics see the request.
#pragma once

#include "interpolation/flags.h"

namespace command_list {

inline bool SlotDiagnosticsOn() {
    return FLAGS_log_overlay_uploads_storage_().get() || FLAGS_log_slot_callers_storage_().get() ||
           FLAGS_log_recording_by_pass_storage_().get();
}

}  // namespace command_list

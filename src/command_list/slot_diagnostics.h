// The slot-allocation diagnostics: after every CommandList::AllocateSlots
// while one of their three flags is set, they tag the slots handed out with
// the code that asked and the pass that recorded them (tables read by the
// interpolation on the render thread, slot_tables.h), and count requests by
// caller and pass kind for periodic reports (slot_counts.h). They never change
// the list, the answer or the guest registers.
#pragma once

#include <cstdint>

#include "interpolation/flags.h"
#include "kivo/ppc_context.h"

namespace command_list {

// Whether any of the slot-allocation diagnostics is on. While one is, the
// payload allocators take their header slot through CommandList::AllocateSlots
// itself, so that the diagnostics see the request.
inline bool SlotDiagnosticsOn() {
    return FLAGS_log_overlay_uploads_storage_().get() || FLAGS_log_slot_callers_storage_().get() ||
           FLAGS_log_recording_by_pass_storage_().get();
}

// The race overlays' draw handler (bit 0 may be set in the handler word).
inline constexpr uint32_t kRaceOverlaysHandler = 0x8215E150u;

// One request after the allocation: r3 of `ctx` holds its answer (0 when
// refused), n the slots asked for, `caller` the low word of LR at the request.
void AllocateSlots_Diagnostics(PPCContext& ctx, uint32_t n, uint32_t caller);

// Test seams: the monotonic clock in ns (nullptr: the steady clock), the
// number of calls so far, and emptying every table and report time.
using MonotonicClock = int64_t (*)();
void SetSlotDiagnosticsClockForTesting(MonotonicClock clock);
uint64_t SlotDiagnosticsCallsForTesting();
void ResetSlotDiagnosticsForTesting();

}  // namespace command_list

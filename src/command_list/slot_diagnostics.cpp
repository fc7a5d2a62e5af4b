/*
 * Takes one finished slot request and hands it to the tables and counters whose flags are set. The
 * answer is read from r3, and the pass kind is read once so that all consumers agree on it. Slot
 * stamps and owners need a granted request, while the counters take refused ones too. Time comes
 * through a replaceable clock.
 */
#include "command_list/slot_diagnostics.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "command_list/slot_counts.h"
#include "command_list/slot_tables.h"
#include "frame_pacing/pass_facts.h"
#include "interpolation/draw_state.h"

namespace command_list {
namespace {

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Atomic so that a test can swap the clock while requests run; it is never null, because the
// setter puts the steady clock in place of nullptr.
std::atomic<MonotonicClock> g_clock{&SteadyNs};
std::atomic<uint64_t> g_calls{0};

int64_t Now() { return g_clock.load(std::memory_order_relaxed)(); }

// The race overlays' slots get the recording pass as their stamp, every
// other slot an empty one; the overlays' allocations on logic passes are
// listed for their log.
void NoteOverlaySlots(uint32_t first, uint32_t n, uint32_t caller, bool render_only) {
    const interpolation::DrawState& draw_state = interpolation::DrawState::Get();
    // Requests from other threads leave no stamp, and this test also keeps them off the allocation
    // list, which has no lock.
    if (draw_state.HeldThread() != std::this_thread::get_id()) return;
    std::optional<interpolation::OverlaySlot> stamp;
    // Bit 0 is masked off, so handler words 0x8215E150 and 0x8215E151 both match.
    if ((draw_state.Handler() & ~1u) == kRaceOverlaysHandler) {
        if (!render_only) ListOverlayAllocation({first, n, caller});
        stamp = interpolation::OverlaySlot{frame_pacing::GameMessages_PassNumber(), render_only};
    }
    // Runs with an empty stamp as well: slot addresses are reused, and an old overlay stamp would
    // otherwise stay on a slot now used by something else.
    StampOverlaySlots(first, n, stamp);
}

}  // namespace

void AllocateSlots_Diagnostics(PPCContext& ctx, uint32_t n, uint32_t caller) {
    g_calls.fetch_add(1, std::memory_order_relaxed);
    const uint32_t first = static_cast<uint32_t>(ctx.r3);
    const bool render_only = frame_pacing::GameMessages_IsRenderOnlyPass();
    const bool slot_callers = FLAGS_log_slot_callers_storage_().get();

    if (FLAGS_log_overlay_uploads_storage_().get() && first != 0) NoteOverlaySlots(first, n, caller, render_only);
    if (slot_callers && first != 0) SetSlotOwners(first, n, caller);
    if (FLAGS_log_recording_by_pass_storage_().get() && frame_pacing::GameMessages_InRace()) {
        CountRecordingByPass(caller, render_only, &Now);
    }
    if (slot_callers && (n == 4 || n == 9)) CountConstantCaller(caller, n, render_only, &Now);
}

void SetSlotDiagnosticsClockForTesting(MonotonicClock clock) {
    g_clock.store(clock ? clock : &SteadyNs, std::memory_order_relaxed);
}

uint64_t SlotDiagnosticsCallsForTesting() { return g_calls.load(std::memory_order_relaxed); }

void ResetSlotDiagnosticsForTesting() {
    ClearSlotTablesForTesting();
    ResetSlotCountsForTesting();
}

}  // namespace command_list

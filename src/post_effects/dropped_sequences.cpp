/*
 * Writes a warning for a dropped effect sequence once AdmitReport, working on one atomic counter
 * shared across the effects, lets the line through; the test reset sets that counter to zero.
 */
#include "post_effects/dropped_sequences.h"

#include <atomic>

#include "base/log.h"
#include "command_list/reports.h"

namespace post_effects {
namespace {
std::atomic<uint32_t> g_dropped{0};
}  // namespace

void ReportDroppedSequence(const char* effect, uint32_t list) {
    if (!command_list::AdmitReport(g_dropped, "dropped post-effect sequences")) return;
    base::Log(base::LogLevel::kWarning,
              "{}: a refused slot in its sequence of command list 0x{:08X}; the sequence is dropped, nothing submitted",
              effect, list);
}

void ResetDroppedSequenceReportsForTest() { g_dropped.store(0); }

}  // namespace post_effects

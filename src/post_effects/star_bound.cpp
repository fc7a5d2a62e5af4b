/*
 * Logs a star that exceeds the recorded lines or passes, once per run, guarded by an atomic flag.
 */
#include "post_effects/star_bound.h"

#include <atomic>

#include "base/log.h"
#include "records/glow.h"

namespace post_effects {
namespace {
std::atomic<bool> g_reported{false};
}  // namespace

void ReportStarBeyondBounds(uint32_t glow, uint32_t lines) {
    // The exchange sets the flag and reads its old value in one step, so of several threads only
    // one logs.
    if (g_reported.exchange(true, std::memory_order_relaxed)) return;
    base::Log(base::LogLevel::kError,
              "Glow::RecordPasses: the star of glow 0x{:08X} has {} lines or a line of more than {} passes; at most {} "
              "lines of {} passes are recorded",
              glow, lines, star::kMaxPasses, star::kMaxLines, star::kMaxPasses);
}

void ResetStarBoundReportForTest() { g_reported.store(false, std::memory_order_relaxed); }

}  // namespace post_effects

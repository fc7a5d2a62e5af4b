#include "race_overlays/car_overlays_lines.h"

#include <atomic>

#include "base/log.h"
#include "base/report_limit.h"

namespace race_overlays {
namespace {

// A scene that overfills the list does so at every binding of the race, so
// only the first reports are logged.
std::atomic<uint32_t> g_candidates_full{0};

}  // namespace

void ReportCandidatesFull(uint32_t object, uint32_t most) {
    const bool logged = base::AdmitReport(g_candidates_full, [] {
        base::Log(base::LogLevel::kError, "car overlays: further full candidate lists are not logged");
    });
    if (!logged) return;
    base::Log(base::LogLevel::kError,
              "CarOverlays::BindModel: car overlays 0x{:08X}: the scene holds more than {} models of kinds 2, 1 and "
              "3; only the first {} are compared",
              object, most, most);
}

void ResetCarOverlaysLinesForTesting() {
    g_candidates_full.store(0, std::memory_order_relaxed);
}

}  // namespace race_overlays

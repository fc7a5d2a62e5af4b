#include "race_overlays/car_overlays_lines.h"

#include <atomic>

#include "base/log.h"

namespace race_overlays {
namespace {

// A scene that overfills the list does so at every binding of the race, so
// only the first reports are logged.
constexpr uint32_t kLoggedReports = 8;

std::atomic<uint32_t> g_candidates_full{0};

bool Admit(std::atomic<uint32_t>& count, const char* what) {
    const uint32_t seen = count.fetch_add(1, std::memory_order_relaxed);
    if (seen == kLoggedReports) base::Log(base::LogLevel::kError, "car overlays: further {} are not logged", what);
    return seen < kLoggedReports;
}

}  // namespace

void ReportCandidatesFull(uint32_t object, uint32_t most) {
    if (!Admit(g_candidates_full, "full candidate lists")) return;
    base::Log(base::LogLevel::kError,
              "CarOverlays::BindModel: car overlays 0x{:08X}: the scene holds more than {} models of kinds 2, 1 and "
              "3; only the first {} are compared",
              object, most, most);
}

void ResetCarOverlaysLinesForTesting() {
    g_candidates_full.store(0, std::memory_order_relaxed);
}

}  // namespace race_overlays

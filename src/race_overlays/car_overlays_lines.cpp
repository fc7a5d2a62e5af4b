/*
 * Formats the error lines of the car overlays and the sparks and limits how often each kind is
 * logged. Each report function first asks base::AdmitReport, which gets that kind's atomic counter
 * and a callback logging the closing line, and returns silently when the report is not admitted.
 * The functions touch no guest memory and return nothing, so leaving out the call, step or spark
 * that a message speaks of is the caller's part.
 */
#include "race_overlays/car_overlays_lines.h"

#include <atomic>

#include "base/log.h"
#include "base/report_limit.h"

namespace race_overlays {
namespace {

// A scene that overfills the list does so at every binding of the race, so
// only the first reports are logged.
std::atomic<uint32_t> g_candidates_full{0};
// A missing child is met at every tick and recording pass.
std::atomic<uint32_t> g_missing_children{0};
// A ring past the record's 200 entries is met at every emission.
std::atomic<uint32_t> g_sparks_past_ring{0};

// Both missing-child reports pass through here and share one counter, so a burst of skipped slots
// also uses up the allowance for skipped steps.
bool AdmitMissingChild() {
    return base::AdmitReport(g_missing_children, [] {
        base::Log(base::LogLevel::kError, "CarOverlays: further missing children are not logged");
    });
}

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

void ReportMissingChild(uint32_t object, uint32_t child_word, uint32_t slot) {
    if (!AdmitMissingChild()) return;
    base::Log(base::LogLevel::kError,
              "CarOverlays: the object at 0x{:08X} has no child in its word +{} (its block was never had); "
              "slot {} is not called",
              object, child_word, slot);
}

void ReportMissingStepChild(uint32_t object, uint32_t child_word, uint32_t step) {
    if (!AdmitMissingChild()) return;
    base::Log(base::LogLevel::kError,
              "CarOverlays: the object at 0x{:08X} has no child in its word +{} (its block was never had); "
              "the step at 0x{:08X} leaves it out",
              object, child_word, step);
}

// The 200 is fixed in the message text while the capacity is an argument, so a change to the
// record's size needs the text changed by hand.
void ReportSparksPastRing(uint32_t sparks, uint32_t index, uint32_t capacity) {
    const bool logged = base::AdmitReport(g_sparks_past_ring, [] {
        base::Log(base::LogLevel::kError, "Sparks: further emissions past the ring are not logged");
    });
    if (!logged) return;
    base::Log(base::LogLevel::kError,
              "Sparks::Emit: sparks 0x{:08X} would fill entry {} of a ring of {}, past the 200 the record holds; "
              "no spark is emitted",
              sparks, index, capacity);
}

// Relaxed stores are enough because the counters guard no other data. A counter added for a new
// kind of report needs its own store here, or its limit carries over from one test to the next.
void ResetCarOverlaysLinesForTesting() {
    g_candidates_full.store(0, std::memory_order_relaxed);
    g_missing_children.store(0, std::memory_order_relaxed);
    g_sparks_past_ring.store(0, std::memory_order_relaxed);
}

}  // namespace race_overlays

// The bound reports of the item race, race result and outcome tally routines:
// a corrupt save record or data table is refused at the bound it would cross,
// with one error line per kind of bound and a count of every crossing.
#include <array>
#include <atomic>

#include "base/log.h"
#include "records/save_progress_races.h"

namespace save_progress::races {

namespace {

constexpr size_t kKinds = static_cast<size_t>(Bound::kCount);

constexpr std::array<const char*, kKinds> kLines = {
    "save progress: item id {} is outside the 400 item records; it is skipped",
    "save progress: race choice word {} has no choice record; its counters are left alone",
    "save progress: the garage car list is broken at node {}; no current car is taken from it",
    "save progress: garage car slot {} is outside the 50 car records; no current car is taken from it",
    "save progress: the race data holds {} car entries, no room for another; the car is not built",
    "save progress: the stage chain stops at stage {}: the stage list is full",
    "save progress: the current stage index {} is outside the 10 stages; the stage is not read",
    "save progress: item kind {} has no bit in the kind masks; no bit is set",
    "save progress: the distinct item list claims {} ids, more than its 400; it is not extended",
    "save progress: the race data claims {} racer records, more than there is room for; nothing is applied",
    "save progress: car entry index {} is outside the 93 car entries; its word reads as 0",
    "save progress: weekday value {} is outside its table or bit array; no weekday bit is set",
    "save progress: the progress conditions object is missing ({}); no condition racers are built",
};

std::array<std::atomic<uint64_t>, kKinds> g_crossings{};
std::array<std::atomic<bool>, kKinds> g_reported{};

}  // namespace

void ReportBound(Bound bound, int64_t value) {
    const size_t kind = static_cast<size_t>(bound);
    if (kind >= kKinds) return;
    g_crossings[kind].fetch_add(1, std::memory_order_relaxed);
    if (g_reported[kind].exchange(true, std::memory_order_relaxed)) return;
    base::Log(base::LogLevel::kError, fmt::runtime(kLines[kind]), value);
}

uint64_t BoundCrossings(Bound bound) {
    const size_t kind = static_cast<size_t>(bound);
    return kind < kKinds ? g_crossings[kind].load(std::memory_order_relaxed) : 0;
}

void ResetBoundReports() {
    for (auto& reported : g_reported) reported.store(false, std::memory_order_relaxed);
}

}  // namespace save_progress::races

// The rate limit of repeated error lines: the first reports of a kind are
// logged; with the first one past them the caller says that further reports
// are not logged, and the rest are dropped.
#pragma once

#include <atomic>
#include <cstdint>

namespace base {

inline constexpr uint32_t kLoggedReports = 8;

// Whether a report of the kind counted by `count` is logged; `say_further`
// runs once, for the first report past the limit.
template <class SayFurther>
bool AdmitReport(std::atomic<uint32_t>& count, SayFurther&& say_further) {
    const uint32_t seen = count.fetch_add(1, std::memory_order_relaxed);
    if (seen == kLoggedReports) say_further();
    return seen < kLoggedReports;
}

}  // namespace base

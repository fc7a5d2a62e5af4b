// The slot diagnostics' counts and their periodic reports: requests by caller
// and pass kind during races (reported every 2 s as rates per pass), and the
// requests of 4 and 9 slots, the sizes of constant uploads, by caller, size
// and pass kind (reported every second). Each report empties its table.
#pragma once

#include <cstdint>

namespace command_list {

inline constexpr int64_t kRecordingReportInterval = 2'000'000'000;  // ns
inline constexpr int64_t kCallerReportInterval = 1'000'000'000;     // ns

// One request of `caller` on the current pass; `now` is read, monotonic ns,
// only when a report may be due. Recording thread only: this table has no lock.
void CountRecordingByPass(uint32_t caller, bool render_only, int64_t (*now)());

// One request of n slots by `caller`.
void CountConstantCaller(uint32_t caller, uint32_t n, bool render_only, int64_t (*now)());

// Empties both tables and forgets their report times (tests).
void ResetSlotCountsForTesting();

}  // namespace command_list

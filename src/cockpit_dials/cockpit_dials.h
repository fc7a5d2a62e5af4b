// The cockpit dials' native poses: the overrides of CockpitDials::
// DrawTwoNeedles (sub_820E42E8) and CockpitDials::DrawSevenDials
// (sub_820E45A8) behind native_cockpit_dials. What tests and the benchmark
// reach of the area's file-scope state.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "guest/override.h"

namespace cockpit_dials {

inline constexpr size_t kOverrideCount = 2;
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;

// Empties the per-car map and zeroes the check's counters and maxima, with
// the check's last log time set to `last_log` (tests set it back to make a
// log line due).
void ResetForTesting(std::chrono::steady_clock::time_point last_log = std::chrono::steady_clock::now());

// The check's counters and maxima since its last log (or reset).
struct CheckTotals {
    uint64_t angles;
    uint64_t poses;
    float max_angle_error;
    float max_pose_error;
};
CheckTotals CheckTotalsForTesting();

// The number of draw blocks the map holds an entry for.
size_t CarCountForTesting();

// One lookup of the per-car map by draw block (inserting it when new), as
// each override call makes one: the benchmark times it alone.
void LookUpForBench(uint32_t draw_block);

}  // namespace cockpit_dials

// A debugging aid of the exclusive mode (native_renderer_log_gpu): what the
// graphics library hands over in its kicks, the GPU's progress, and the
// tiling workers' kicks and jobs, within line budgets.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "kivo/ppc_context.h"

namespace native::exclusive {

inline constexpr int64_t kTilingLines = 400;     // for the life of the process
inline constexpr int64_t kKickLines = 60;        // refilled to 40 after 10 s when spent
inline constexpr int64_t kKickLinesRefill = 40;
inline constexpr int64_t kNotableKickLines = 300;

// Takes one line of the tiling budget when `native_renderer_log_gpu` is set
// and the budget is positive; whether the line may be written.
bool TakeTilingLine();

// "tiling: kick on cpu" for a kick from another processor than 1.
void LogKickOnOtherProcessor(const PPCContext& ctx, const uint8_t* base, uint32_t list, uint32_t entries);

// Counts what a kick holds, without applying it, and logs it within budget.
void GatherKick(const PPCContext& ctx, const uint8_t* base, uint32_t device, uint32_t list, uint32_t entries);

// "block ...: ..." for the device's progress block, or "no progress block".
std::string ProgressBlock(const uint8_t* base, uint32_t device);

// The clock of the budgets' refill and the report; tests move it.
using GpuLogClock = std::chrono::steady_clock::time_point (*)();
void SetGpuLogClock(GpuLogClock clock);

// Back to the state at process start (tests).
void ResetGpuLog();

}  // namespace native::exclusive

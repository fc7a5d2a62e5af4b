// The renderer's report every 5 seconds of how the last window of frames
// went: frame rate, commands and draws, failures by reason, GPU memory, the
// guest memory mirror, targets, textures, shaders, constants, state reuse,
// register reads and the texts of the debugging aids switched on by flags.
// Every line is an info line; below info nothing is taken or restarted.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/entry_points.h"

namespace native {

struct Renderer;

inline constexpr std::chrono::nanoseconds kReportPeriod{5'000'000'000};

// The GPU memory tally as read at one moment.
struct GpuMemoryReading {
    std::array<uint64_t, kGpuMemoryCategories> bytes{};
    std::array<uint64_t, kGpuMemoryCategories> allocations{};
    uint64_t views = 0, samplers = 0, descriptor_pools = 0, pipelines = 0;
};
GpuMemoryReading ReadGpuMemory(const GpuMemoryTally& tally);

// The debugging aids' texts that the passes hand over with their Take
// operations, and the draw watch's counts and lines.
struct ReportTexts {
    std::string mirror_by_tick;  // empty while draws do not read the mirror updated by tick
    std::string interfaces;
    std::vector<std::string> declaration_mismatches;
    uint64_t watched_changed = 0, watched_draws = 0;
    std::vector<std::string> watch_lines;
    std::string clobbers, late_writes, mirror_changes, index_ranges, texture_bindings, shader_lookups;
};

// The flags that add lines.
struct ReportSwitches {
    bool log_gpu_memory = false;
    bool verify_mirror = false;
    bool watch_draws = false;
    bool check_clobbers = false;
    bool check_late_writes = false;
    bool check_mirror = false;
    bool log_index_ranges = false;
    bool log_texture_bindings = false;
    bool log_shader_lookups = false;
};
ReportSwitches ReportSwitchesFromFlags();

// Everything one report shows.
struct FrameReport {
    double seconds = 0;  // the window's length
    uint64_t presented = 0, skipped = 0, total_commands = 0, total_draws = 0;
    int64_t texture_work_ns = 0, max_texture_work_ns = 0, mark_written_ns = 0;
    PassStats stats{};
    GpuMemoryReading memory{};
    PassKindCounts pass_kinds{};
    ReportTexts texts{};
    ReportSwitches switches{};
};

// The report's lines, in order, each without the log's line prefix.
std::vector<std::string> FrameReportLines(const FrameReport& report);

// The end of each frame: when 5 seconds have passed since last_report,
// takes the counters (the passes' statistics, the hand-over counters, the
// renderer's own), writes the lines and starts a new window at now.
void ReportFrameWhenDue(Renderer& renderer, std::chrono::steady_clock::time_point now);

}  // namespace native

// The renderer's side of each list the race world's render thread replays:
// RenderQueue::RenderFrame 0x82098940 is wrapped in this suite so that, as
// the program's render loop does after each list, the renderer's frame ends
// once the list is replayed (Renderer_EndFrame), and what the renderer and
// its passes counted for that frame is kept.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/passes/report_counters.h"

namespace whole_race_gpu_test {

// One renderer frame, from the renderer's own counters and the passes'
// statistics taken right after the frame's end.
struct GpuFrame {
    bool off_main = false;        // ended on a thread other than the test's main one
    bool same_guest_base = false; // the list's guest memory is the one the passes mirror
    uint32_t commands = 0, draws = 0;     // the renderer's counts of the frame's commands and draws
    uint64_t presented = 0, skipped = 0;  // the frame's end presented it, or did not
    uint64_t clears = 0, clears_with_rectangles = 0, tilings = 0;
    std::array<uint64_t, native::kDrawFailureReasons - 1> failed_by_reason{};
    uint64_t drawn = 0, failed = 0, failed_without_reason = 0, untranslated = 0, unsupported = 0;
    uint64_t inline_space_full = 0, inline_bytes = 0;
    std::array<uint64_t, native::kInlinePrimitiveKinds> inline_by_kind{};
    uint64_t resolves = 0, resolves_skipped = 0, resolves_dropped = 0, tiled_resolves = 0;
    bool operator==(const GpuFrame&) const = default;
};

// Starts keeping frames (any kept before are dropped).
void StartKeepingFrames();
// The frames kept since the start, in order.
std::vector<GpuFrame> KeptFrames();

}  // namespace whole_race_gpu_test

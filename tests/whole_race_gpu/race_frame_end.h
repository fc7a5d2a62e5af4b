// The renderer's side of each frame the race world's render thread replays.
// The program's render loop (frame pacing's) hands the renderer each list's
// pass kind and ends the renderer's frame after the list; this suite only
// looks: at the start of each frame that replays a list (the world's
// on_frame_begun) it closes the record of the frame before, from what the
// renderer and its passes counted since, and opens the new frame's record
// with the pass kind the renderer took for it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/passes/report_counters.h"

namespace whole_race_gpu_test {

// One renderer frame, from the renderer's own counters and the passes'
// statistics between this frame's start and the next one's.
struct GpuFrame {
    bool off_main = false;        // replayed on a thread other than the test's main one
    bool same_guest_base = false; // the list's guest memory is the one the passes mirror
    bool logic = false;           // the pass kind the renderer replays the list as
    uint64_t pass = 0;            // ... and the pass number that came with it
    uint64_t commands = 0, draws = 0;     // the renderer's counts of the frame's commands and draws
    uint64_t presented = 0, skipped = 0;  // the frame's end presented it, or did not
    uint64_t clears = 0, clears_with_rectangles = 0, tilings = 0;
    std::array<uint64_t, native::kDrawFailureReasons - 1> failed_by_reason{};
    uint64_t drawn = 0, failed = 0, failed_without_reason = 0, untranslated = 0, unsupported = 0;
    uint64_t inline_space_full = 0, inline_bytes = 0;
    uint64_t invisible = 0;  // draws left out as covering nothing (an empty viewport or scissor)
    std::array<uint64_t, native::kInlinePrimitiveKinds> inline_by_kind{};
    uint64_t resolves = 0, resolves_skipped = 0, resolves_dropped = 0, tiled_resolves = 0;
    // What the frame's draws added to the caches: shaders translated, read
    // from the disk cache or failed, and pipelines made.
    uint64_t shaders_made = 0, pipelines_made = 0;
    bool operator==(const GpuFrame&) const = default;
};

// Starts keeping frames (any kept before are dropped).
void StartKeepingFrames();
// At the start of each frame that replays a list, on the render thread.
void OnFrameBegun(uint8_t* base);
// The frames closed since the start, in order (the frame still open, the
// component's last one at its destruction, is left out).
std::vector<GpuFrame> KeptFrames();

}  // namespace whole_race_gpu_test

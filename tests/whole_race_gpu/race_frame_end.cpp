/*
 * Turns the renderer's running counters into one record per replayed frame by taking differences
 * between successive frame starts. StartKeepingFrames empties the store and notes the calling
 * thread; each OnFrameBegun then closes the record still open and opens the next, and KeptFrames
 * hands back the closed ones. A record is therefore finished only by the call after its own, so
 * three calls leave two kept frames. The records, the open flag and the starting counts are shared
 * between threads under one mutex.
 */
#include "race_frame_end.h"

#include <mutex>
#include <numeric>
#include <thread>

#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/renderer/renderer.h"
#include "graphics/shader_cache/shader_cache.h"

namespace whole_race_gpu_test {
namespace {

// The renderer's running counts (the periodic report, which moves the
// current frame's counts into its totals and clears them, is kept away).
// With the shaders the passes' cache made and the pipelines they made.
struct Counts {
    uint64_t commands = 0, draws = 0, presented = 0, skipped = 0;
    uint64_t shaders_made = 0, pipelines_made = 0;
};

uint64_t ShadersMade(const native::ShaderCache* cache) {
    if (cache == nullptr) return 0;
    // Disk reuses and failures count beside translations, so a difference of zero means the frame
    // had no new shader of any of the three kinds. Widening the first term keeps the sum in 64
    // bits.
    return uint64_t{cache->translations_made()} + cache->disk_reuses() + cache->translation_failures();
}

Counts CountsNow(const native::Renderer& renderer) {
    const native::Passes::State& passes = renderer.passes->state();
    return {renderer.total_commands + renderer.commands,
            renderer.total_draws + renderer.draws,
            renderer.presented,
            renderer.skipped,
            ShadersMade(passes.shader_cache),
            passes.pipeline_count};
}

std::mutex frames_mutex;
std::vector<GpuFrame> frames;  // guarded by frames_mutex
std::thread::id main_thread;   // guarded by frames_mutex
bool open = false;             // guarded by frames_mutex
GpuFrame open_frame;           // guarded by frames_mutex
Counts open_counts;            // guarded by frames_mutex

// The open frame closed with what the renderer counted since it began.
void Close(GpuFrame& frame, const Counts& from, const Counts& to, const native::PassStats& stats) {
    // These six are differences of running counts: 500 commands at the frame's start and 620 at
    // the next give 120. The fields below come straight from the statistics taken at the close.
    frame.commands = to.commands - from.commands;
    frame.draws = to.draws - from.draws;
    frame.presented = to.presented - from.presented;
    frame.skipped = to.skipped - from.skipped;
    frame.shaders_made = to.shaders_made - from.shaders_made;
    frame.pipelines_made = to.pipelines_made - from.pipelines_made;
    frame.clears = stats.clears;
    frame.clears_with_rectangles = stats.clears_with_rectangles;
    frame.tilings = stats.tilings;
    frame.drawn = stats.draws.drawn;
    frame.failed = std::accumulate(stats.draws.failed.begin(), stats.draws.failed.end(), uint64_t{0});
    frame.failed_by_reason = stats.draws.failed;
    frame.failed_without_reason = stats.draws.failed_without_reason;
    frame.untranslated = stats.untranslated_draws;
    frame.unsupported = stats.unsupported_draws;
    frame.inline_space_full = stats.inline_space_full;
    frame.invisible = stats.draws.invisible;
    frame.inline_bytes = stats.bytes_copied;
    frame.inline_by_kind = stats.draws.inline_by_kind;
    frame.resolves = stats.resolves.done;
    frame.resolves_skipped = stats.resolves.skipped;
    frame.resolves_dropped = stats.dropped_resolves;
    frame.tiled_resolves = stats.resolves.tiled;
}

}  // namespace

void StartKeepingFrames() {
    // Statistics gathered before the start are taken and discarded here, so they don't land in the
    // first record.
    if (native::renderer_instance) native::renderer_instance->passes->TakeStats();
    std::lock_guard lock(frames_mutex);
    frames.clear();
    open = false;
    // Must run on the test's main thread, since off_main is judged against this id.
    main_thread = std::this_thread::get_id();
}

void OnFrameBegun(uint8_t* base) {
    native::Renderer* renderer = native::renderer_instance;
    if (!renderer) return;
    const Counts now = CountsNow(*renderer);
    // Taken even when no frame is open, so that the frame opening now begins with fresh
    // statistics.
    const native::PassStats stats = renderer->passes->TakeStats();
    std::lock_guard lock(frames_mutex);
    if (open) {
        Close(open_frame, open_counts, now, stats);
        frames.push_back(open_frame);
    }
    open = true;
    // The same snapshot ends one frame and starts the next, so no count falls between them or is
    // counted twice.
    open_counts = now;
    open_frame = {};
    open_frame.off_main = std::this_thread::get_id() != main_thread;
    open_frame.same_guest_base = renderer->passes->state().guest_base == base;
    open_frame.logic = native::Renderer_ReplayingLogicList();
    open_frame.pass = native::Renderer_ReplayingPass();
}

std::vector<GpuFrame> KeptFrames() {
    std::lock_guard lock(frames_mutex);
    return frames;
}

}  // namespace whole_race_gpu_test

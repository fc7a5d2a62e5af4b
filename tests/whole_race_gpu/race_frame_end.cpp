#include "race_frame_end.h"

#include <mutex>
#include <numeric>
#include <thread>

#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/renderer/renderer.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "guest/byte_order.h"
#include "kivo/ppc_context.h"

namespace whole_race_gpu_test {
namespace {

std::mutex frames_mutex;
std::vector<GpuFrame> frames;     // guarded by frames_mutex
std::thread::id main_thread;      // guarded by frames_mutex

// After a list's replay on the world's render thread: the renderer's frame
// counts, the frame's end, then the passes' statistics of the frame.
void EndRendererFrame(uint8_t* base) {
    native::Renderer* renderer = native::renderer_instance;
    GpuFrame frame;
    if (renderer) {
        frame.same_guest_base = renderer->passes->state().guest_base == base;
        frame.commands = renderer->commands;
        frame.draws = renderer->draws;
        frame.presented = renderer->presented;
        frame.skipped = renderer->skipped;
    }
    native::Renderer_EndFrame();
    if (renderer) {
        frame.presented = renderer->presented - frame.presented;
        frame.skipped = renderer->skipped - frame.skipped;
        const native::PassStats stats = renderer->passes->TakeStats();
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
        frame.inline_bytes = stats.bytes_copied;
        frame.inline_by_kind = stats.draws.inline_by_kind;
        frame.resolves = stats.resolves.done;
        frame.resolves_skipped = stats.resolves.skipped;
        frame.resolves_dropped = stats.dropped_resolves;
        frame.tiled_resolves = stats.resolves.tiled;
    }
    std::lock_guard lock(frames_mutex);
    frame.off_main = std::this_thread::get_id() != main_thread;
    frames.push_back(frame);
}

// The title's device word, which the device's creation sets in the program
// and the race world never does: the device the list is replayed onto.
void HoldTheTitlesDevice(const PPCContext& ctx, uint8_t* base) {
    guest::store_be<uint32_t>(base, native::kTitleDevice, static_cast<uint32_t>(ctx.r5));
}

}  // namespace

void StartKeepingFrames() {
    if (native::renderer_instance) native::renderer_instance->passes->TakeStats();
    std::lock_guard lock(frames_mutex);
    frames.clear();
    main_thread = std::this_thread::get_id();
}

std::vector<GpuFrame> KeptFrames() {
    std::lock_guard lock(frames_mutex);
    return frames;
}

}  // namespace whole_race_gpu_test

// RenderQueue::RenderFrame, then the end of the renderer's frame, as the
// program's render loop ends each list it replays.
extern "C" void __real_sub_82098940(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __wrap_sub_82098940(PPCContext& __restrict ctx, uint8_t* base) {
    whole_race_gpu_test::HoldTheTitlesDevice(ctx, base);
    __real_sub_82098940(ctx, base);
    whole_race_gpu_test::EndRendererFrame(base);
}

// The renderer's frame cycle on a real device: one renderer for the process,
// started by a render thread while the main thread runs the application's UI
// loop, as in the program. Needs a display and a Vulkan driver: run it under
// xvfb-run, with VK_ICD_FILENAMES naming the software driver for figures that
// compare between machines.
//
// Frame CPU time: from the frame's start (Renderer::BeginFrame, its fence
// already signalled, so no GPU time is waited for) to the submission, for a
// list that forwarded nothing and for one with a single clear of render
// target 0 (the counter acquire_us: how much of it the swapchain image's
// acquire waited for the window system). The present-to-present interval: a run of empty frames back to
// back, the time between successive presents as a distribution (counters in
// milliseconds). Frame overlap: frames whose list wrote guest memory (as the
// title's do), each with GPU work (clears) and CPU work standing for the
// list's replay, render-only but for a logic tick every fourth: the share of
// frames whose previous frame was still running on the GPU once the frame
// had started (overlap), and the mean frame time. The frames are submitted
// but not presented (the acquire answers that no image is ready): the
// software driver's present waits for the frame's work on the CPU, which
// would keep any two frames from overlapping whatever the passes do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "graphics/device_state/register_shadow.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/renderer/renderer.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "graphics/renderer_layout/clear_record.h"
#include "graphics/renderer_layout/render_target.h"
#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "kivo/ui/windowed_app_context.h"
#include "native/buffers/buffers.h"
#include "native/buffers/write_recording.h"

namespace {

namespace vk = native::vk;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kDevice = 0x40100000, kSurface = 0x40110000, kClear = 0x40120000;
constexpr int kIntervalFrames = 600;

struct Running {
    std::unique_ptr<kivo::memory::GuestWindow> guest;
    std::unique_ptr<kivo::ui::SDLWindowedAppContext> context;
    native::Renderer* renderer = nullptr;
};

// The renderer, started on first use; null when there is no display or the
// start failed.
native::Renderer* RunningRenderer() {
    static Running* running = [] {
        auto* made = new Running;  // kept for the process, as the renderer is
        made->guest = kivo::memory::GuestWindow::Create();
        made->context = std::make_unique<kivo::ui::SDLWindowedAppContext>();
        if (!made->guest || !made->context->Initialize()) return made;
        uint8_t* base = made->guest->base();
        native::renderer_guest_base = base;
        // Render target 0 of the title's device: 1280 pixels a row, one sample,
        // 8:8:8:8; the clear record clears it alone.
        guest::store_be<uint32_t>(base, native::kTitleDevice, kDevice);
        guest::store_be<uint32_t>(base, kDevice + graphics::device_state::kRenderTargets, kSurface);
        guest::store_be<uint32_t>(base, kSurface + native::kSurfaceInfo, 1280);
        guest::store_be<uint32_t>(base, kClear + native::kClearFlags, native::kClearTarget0);
        guest::store_be<uint32_t>(base, kClear + native::kClearColor, 0xFF204060);
        std::thread render_thread([made] {
            made->renderer = native::ReachRenderer();
            made->context->CallInUIThread([made] { made->context->QuitFromUIThread(0); });
        });
        made->context->RunMainMessageLoop();
        render_thread.join();
        return made;
    }();
    return running->renderer;
}

// The time of the last submission, taken inside the table's entry.
Clock::time_point last_submit;
PFN_vkQueueSubmit real_submit = nullptr;
VKAPI_ATTR VkResult VKAPI_CALL TimedSubmit(VkQueue queue, uint32_t count, const VkSubmitInfo* infos, VkFence fence) {
    last_submit = Clock::now();
    return real_submit(queue, count, infos, fence);
}

// The time spent acquiring swapchain images (waiting for the window system).
Clock::duration acquiring{};
PFN_vkAcquireNextImageKHR real_acquire = nullptr;
VKAPI_ATTR VkResult VKAPI_CALL TimedAcquire(VkDevice device, VkSwapchainKHR swapchain, uint64_t timeout,
                                            VkSemaphore semaphore, VkFence fence, uint32_t* index) {
    const Clock::time_point start = Clock::now();
    const VkResult result = real_acquire(device, swapchain, timeout, semaphore, fence, index);
    acquiring += Clock::now() - start;
    return result;
}

std::vector<Clock::time_point> presents;
PFN_vkQueuePresentKHR real_present = nullptr;
VKAPI_ATTR VkResult VKAPI_CALL TimedPresent(VkQueue queue, const VkPresentInfoKHR* info) {
    const VkResult result = real_present(queue, info);
    presents.push_back(Clock::now());
    return result;
}

void FrameToSubmit(benchmark::State& state, bool clear) {
    native::Renderer* renderer = RunningRenderer();
    if (!renderer) {
        state.SkipWithError("no renderer: run under xvfb-run with a Vulkan driver");
        return;
    }
    uint8_t* base = native::renderer_guest_base;
    real_submit = vk::vkQueueSubmit;
    vk::vkQueueSubmit = TimedSubmit;
    real_acquire = vk::vkAcquireNextImageKHR;
    vk::vkAcquireNextImageKHR = TimedAcquire;
    acquiring = {};
    for (auto _ : state) {
        vk::vkQueueWaitIdle(renderer->queue);  // both slots' fences signalled
        const Clock::time_point start = Clock::now();
        renderer->BeginFrame();
        if (clear) native::Renderer_AfterCommand(base, 26, kClear, 1, 0);
        native::Renderer_EndFrame();
        state.SetIterationTime(std::chrono::duration<double>(last_submit - start).count());
    }
    vk::vkQueueSubmit = real_submit;
    vk::vkAcquireNextImageKHR = real_acquire;
    vk::vkQueueWaitIdle(renderer->queue);
    // Of the time measured, what the acquire waited, per frame.
    state.counters["acquire_us"] = std::chrono::duration<double, std::micro>(acquiring).count() /
                                   static_cast<double>(state.iterations());
    state.counters["presented"] = static_cast<double>(renderer->presented);
    state.counters["skipped"] = static_cast<double>(renderer->skipped);
}

void BM_EmptyListFrameToSubmit(benchmark::State& state) { FrameToSubmit(state, false); }
void BM_ClearOnlyFrameToSubmit(benchmark::State& state) { FrameToSubmit(state, true); }

void BM_PresentToPresentInterval(benchmark::State& state) {
    native::Renderer* renderer = RunningRenderer();
    if (!renderer) {
        state.SkipWithError("no renderer: run under xvfb-run with a Vulkan driver");
        return;
    }
    real_present = vk::vkQueuePresentKHR;
    vk::vkQueuePresentKHR = TimedPresent;
    std::vector<double> intervals_ms;
    for (auto _ : state) {
        presents.clear();
        for (int frame = 0; frame < kIntervalFrames; ++frame) native::Renderer_EndFrame();
        for (size_t i = 1; i < presents.size(); ++i) {
            intervals_ms.push_back(std::chrono::duration<double, std::milli>(presents[i] - presents[i - 1]).count());
        }
    }
    vk::vkQueuePresentKHR = real_present;
    vk::vkQueueWaitIdle(renderer->queue);
    if (intervals_ms.empty()) {
        state.SkipWithError("nothing was presented");
        return;
    }
    std::sort(intervals_ms.begin(), intervals_ms.end());
    const auto at = [&](double q) { return intervals_ms[static_cast<size_t>(q * (intervals_ms.size() - 1))]; };
    state.counters["intervals"] = static_cast<double>(intervals_ms.size());
    state.counters["min_ms"] = intervals_ms.front();
    state.counters["p50_ms"] = at(0.50);
    state.counters["p90_ms"] = at(0.90);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = intervals_ms.back();
    state.counters["skipped"] = static_cast<double>(renderer->skipped);
}

constexpr int kOverlapFrames = 200;
constexpr int kOverlapClears = 4;
constexpr auto kListReplay = std::chrono::milliseconds(5);

VKAPI_ATTR VkResult VKAPI_CALL NoImageReady(VkDevice, VkSwapchainKHR, uint64_t, VkSemaphore, VkFence, uint32_t*) {
    return VK_NOT_READY;
}

void BM_FrameOverlapWithGuestWrites(benchmark::State& state) {
    native::Renderer* renderer = RunningRenderer();
    if (!renderer) {
        state.SkipWithError("no renderer: run under xvfb-run with a Vulkan driver");
        return;
    }
    uint8_t* base = native::renderer_guest_base;
    native::Buffers_CollectMirrorWrites();
    real_acquire = vk::vkAcquireNextImageKHR;
    vk::vkAcquireNextImageKHR = NoImageReady;
    uint64_t frames = 0, overlapped = 0;
    Clock::duration total{};
    for (auto _ : state) {
        vk::vkQueueWaitIdle(renderer->queue);
        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame < kOverlapFrames; ++frame) {
            // What the title's memcpy records for a write of one page.
            native::buffers::Recording().Append({0x10000, 0x11000, 0x82000000});
            native::Renderer_OnListHandedOver(frame % 4 == 0);
            native::Renderer_OnReplayStart();
            renderer->BeginFrame();
            const VkFence previous = renderer->frames[renderer->frame_index ^ 1].fence;
            if (previous != VK_NULL_HANDLE &&
                vk::vkWaitForFences(renderer->device, 1, &previous, VK_TRUE, 0) == VK_TIMEOUT) {
                ++overlapped;
            }
            for (int i = 0; i < kOverlapClears; ++i) native::Renderer_AfterCommand(base, 26, kClear, 1, 0);
            const Clock::time_point replayed = Clock::now() + kListReplay;
            while (Clock::now() < replayed) {
            }
            native::Renderer_EndFrame();
            ++frames;
        }
        vk::vkQueueWaitIdle(renderer->queue);
        total += Clock::now() - start;
    }
    vk::vkAcquireNextImageKHR = real_acquire;
    state.counters["overlap"] = static_cast<double>(overlapped) / static_cast<double>(std::max<uint64_t>(frames, 1));
    state.counters["frame_ms"] =
        std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(std::max<uint64_t>(frames, 1));
}

BENCHMARK(BM_EmptyListFrameToSubmit)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_ClearOnlyFrameToSubmit)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_PresentToPresentInterval)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FrameOverlapWithGuestWrites)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

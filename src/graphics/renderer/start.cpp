// The renderer's start, on the title's render thread: the main thread makes
// the window, the instance and the surface while this thread waits; then the
// GPU, the device, the frame slots and the swapchain. A failed start is final.
#include <chrono>
#include <future>
#include <memory>
#include <mutex>

#include "base/log.h"
#include "graphics/flags.h"
#include "graphics/passes/passes.h"
#include "graphics/renderer/device_setup.h"
#include "graphics/renderer/renderer.h"
#include "graphics/renderer/start_failed_hook.h"
#include "graphics/renderer/window_setup.h"
#include "kivo/runtime_flags.h"
#include "kivo/sdl/sdl3_api.h"

namespace native {

Renderer* renderer_instance = nullptr;
bool renderer_start_failed = false;
uint8_t* renderer_guest_base = nullptr;
std::atomic<bool> renderer_resized{false};
std::atomic<uint32_t> renderer_window_id{0};

namespace {

constexpr auto kWindowWait = std::chrono::seconds(10);

// The passes of a start that failed after making them: kept, as everything
// else that start made.
Passes* passes_of_failed_start = nullptr;

uint32_t renderer_wake_event = 0;
std::once_flag wake_event_registered;

// The window, instance and surface from the main thread; false after the
// failure's line.
bool TakeWindowFromMainThread(Renderer& renderer) {
    std::call_once(wake_event_registered, [] { renderer_wake_event = SDL_RegisterEvents(1); });

    auto setup = std::make_shared<WindowSetup>();
    setup->validation = FLAGS_native_renderer_validation_storage_().get();
    std::future<void> done = setup->done.get_future();
    auto* job_reference = new std::shared_ptr<WindowSetup>(setup);
    if (!SDL_RunOnMainThread(CreateWindowOnMainThread, job_reference, false)) {
        delete job_reference;
        base::Log(base::LogLevel::kError, "native renderer: SDL_RunOnMainThread: {}", SDL_GetError());
        return false;
    }
    if (renderer_wake_event != 0) {
        SDL_Event wake{};
        wake.type = renderer_wake_event;
        SDL_PushEvent(&wake);
    }
    if (done.wait_for(kWindowWait) != std::future_status::ready) {
        base::Log(base::LogLevel::kError, "native renderer: the main thread didn't create the window");
        return false;
    }
    if (!setup->error.empty()) {
        base::Log(base::LogLevel::kError, "native renderer: {}", setup->error);
        return false;
    }
    renderer.window = setup->window;
    renderer.screen_width = setup->screen_width;
    renderer.screen_height = setup->screen_height;
    renderer.instance = setup->instance;
    renderer.surface = setup->surface;
    if (base::LevelEnabled(base::LogLevel::kInfo)) {
        const WindowSize size = FlagWindowSize();
        base::Log(base::LogLevel::kInfo, "native renderer: window {}x{}{}, screen {}x{}, pixel density {}", size.width,
                  size.height, FLAGS_fullscreen_storage_().get() ? " (fullscreen)" : "", renderer.screen_width,
                  renderer.screen_height, setup->pixel_density);
    }
    return true;
}

bool Start(Renderer& renderer) {
    if (!renderer_guest_base) return false;
    if (!TakeWindowFromMainThread(renderer)) return false;

    GpuChoice gpu;
    if (!ChooseGpu(renderer.instance, renderer.surface, gpu)) return false;
    renderer.physical_device = gpu.physical_device;
    renderer.queue_family = gpu.queue_family;
    if (!CreateDevice(renderer)) return false;
    if (!CreateFrameSlots(renderer)) return false;
    if (!renderer.CreateSwapchain()) return false;

    const WindowSize drawing = DrawingSize(FLAGS_fullscreen_storage_().get(), FLAGS_width_storage_().get(),
                                           FLAGS_height_storage_().get(), renderer.swapchain_extent);
    renderer.drawing_width = static_cast<uint32_t>(drawing.width);
    renderer.drawing_height = static_cast<uint32_t>(drawing.height);
    renderer.resolution_scale = ResolutionScale(drawing);

    renderer.passes = new Passes();
    if (!renderer.passes->Init(renderer.device_context, renderer_guest_base, kFramesInFlight,
                               renderer.resolution_scale)) {
        return false;
    }
    renderer.passes->set_mirror_by_tick(FLAGS_native_renderer_mirror_by_tick_storage_().get());
    renderer.passes->set_mirror_to_both(FLAGS_native_renderer_mirror_to_both_storage_().get());
    return true;
}

}  // namespace

void StartRenderer() {
    // qel-fix: the record is value-initialised, not a zero-filled block: its
    // vectors would be zero bytes rather than empty vectors.
    auto* renderer = new Renderer{};
    const auto now = std::chrono::steady_clock::now();
    renderer->last_report = now;
    renderer->last_present = now;
    renderer->last_dump = now;
    renderer_instance = renderer;
    if (Start(*renderer)) return;
    // Nothing the start made is released (a window the main thread made
    // stays); only the record that held the handles goes.
    base::Log(base::LogLevel::kError, "native renderer: couldn't start; continuing without it");
    renderer_start_failed = true;
    renderer_instance = nullptr;
    if (renderer->passes) passes_of_failed_start = renderer->passes;
    delete renderer;
    if (on_renderer_start_failed) on_renderer_start_failed();
}

Renderer* ReachRenderer() {
    if (!renderer_instance && !renderer_start_failed) StartRenderer();
    return renderer_instance;
}

}  // namespace native

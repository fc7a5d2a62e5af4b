/*
 * Performs the main-thread part of the renderer's start: an SDL window first, then the Vulkan
 * instance, then the surface that joins the two. Each step writes its handle into the shared
 * WindowSetup as soon as it exists and reports failure as text, so an empty string means the next
 * step may run. The promise is fulfilled last, whether the steps succeeded or not, which lets the
 * waiting thread read the error. The event watch, registered once the window exists, talks to the
 * renderer only through renderer_window_id and renderer_resized.
 */
#include "graphics/renderer/window_setup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "base/log.h"
#include "graphics/flags.h"
#include "graphics/renderer/renderer.h"
#include "graphics/renderer/validation.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/display_size.h"
#include "kivo/runtime_flags.h"
#include "kivo/sdl/sdl3_vulkan.h"
#include "native/app_window.h"

namespace native {

WindowSize ToWindowSize(Extent extent) {
    // Without the cap, a side above 2147483647 would turn negative in the cast; 4294967295 becomes
    // 2147483647 instead.
    constexpr uint32_t kLargest = std::numeric_limits<int>::max();
    return {static_cast<int>(std::min(extent.width, kLargest)), static_cast<int>(std::min(extent.height, kLargest))};
}

WindowSize FlagWindowSize(int width, int height) { return ToWindowSize(SizeFromFlags(width, height)); }

WindowSize FlagWindowSize() {
    return FlagWindowSize(FLAGS_width_storage_().get(), FLAGS_height_storage_().get());
}

namespace {

constexpr const char* kTitle = "QEL native renderer";
constexpr uint32_t kVulkan13 = VK_MAKE_API_VERSION(0, 1, 3, 0);

}  // namespace

VkResult CreateInstance(bool validation, const std::vector<const char*>& extensions, VkInstance& instance,
                        bool& validating) {
    // A Vulkan 1.0 loader has no vkEnumerateInstanceVersion, so its pointer can be null and this
    // starting value then stands.
    uint32_t loader_version = VK_MAKE_API_VERSION(0, 1, 1, 0);
    if (vk::vkEnumerateInstanceVersion) vk::vkEnumerateInstanceVersion(&loader_version);

    VkApplicationInfo application{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    application.pApplicationName = kTitle;
    // Packed versions hold major, minor and patch from high bits to low, so a plain integer
    // minimum orders them: a 1.4 loader gives 1.3, a 1.1 loader stays at 1.1.
    application.apiVersion = std::min(loader_version, kVulkan13);

    // The layer's messages reach the log through VK_EXT_debug_utils, which the layer provides.
    const char* layer = "VK_LAYER_KHRONOS_validation";
    // A separate copy keeps the caller's list unchanged for the attempt without the layer. Both
    // lists outlive the calls, as info holds bare pointers into them.
    std::vector<const char*> with_validation = extensions;
    with_validation.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);

    VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    info.pApplicationInfo = &application;
    info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    if (validation) {
        info.enabledLayerCount = 1;
        info.ppEnabledLayerNames = &layer;
        info.enabledExtensionCount = static_cast<uint32_t>(with_validation.size());
        info.ppEnabledExtensionNames = with_validation.data();
    }
    instance = VK_NULL_HANDLE;
    VkResult result = vk::vkCreateInstance(&info, nullptr, &instance);
    // Settled by the first attempt alone, so a success without the layer further down leaves it
    // false and MakeInstance installs no messenger.
    validating = validation && result == VK_SUCCESS;
    // Only a missing layer earns a second attempt; other errors go back to the caller as they are.
    if (validation && result == VK_ERROR_LAYER_NOT_PRESENT) {
        base::Log(base::LogLevel::kWarning, "native renderer: validation layer not installed, continuing without it");
        info.enabledLayerCount = 0;
        info.ppEnabledLayerNames = nullptr;
        info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
        info.ppEnabledExtensionNames = extensions.data();
        instance = VK_NULL_HANDLE;
        result = vk::vkCreateInstance(&info, nullptr, &instance);
    }
    if (result != VK_SUCCESS) instance = VK_NULL_HANDLE;
    return result;
}

namespace {

// Makes the window; empty, or the failure's text.
std::string MakeWindow(WindowSetup& setup) {
    const WindowSize size = FlagWindowSize();
    const bool fullscreen = FLAGS_fullscreen_storage_().get();
    Uint64 flags = SDL_WINDOW_VULKAN | SDL_WINDOW_HIGH_PIXEL_DENSITY | SDL_WINDOW_RESIZABLE;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
    // SDL takes this size in screen units, and the density is known only once the window exists,
    // so the size is corrected afterwards.
    SDL_Window* window = SDL_CreateWindow(kTitle, size.width, size.height, flags);
    if (!window) return fmt::format("SDL_CreateWindow: {}", SDL_GetError());
    setup.window = window;

    int screen_width = 0, screen_height = 0;
    if (kivo::sdl::DesktopPixelSize(window, &screen_width, &screen_height)) {
        setup.screen_width = static_cast<uint32_t>(screen_width);
        setup.screen_height = static_cast<uint32_t>(screen_height);
    }

    // A window of the requested number of pixels, whatever the density.
    const float density = SDL_GetWindowPixelDensity(window);
    const Extent requested{static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height)};
    // At density 2, a request for 1280 x 720 pixels becomes 640 x 360 screen units; at density 1
    // nothing changes and the resize is skipped.
    const Extent in_screen_units = WindowSizeForDensity(requested, density, fullscreen);
    if (in_screen_units != requested) {
        const WindowSize resized = ToWindowSize(in_screen_units);
        SDL_SetWindowSize(window, resized.width, resized.height);
        // A size change may be carried out asynchronously; waiting here lets the density below be
        // read after the window has settled.
        SDL_SyncWindow(window);
    }
    setup.pixel_density = SDL_GetWindowPixelDensity(window);

    // Set before the watch is added, because the watch compares each event's window with this id.
    renderer_window_id = SDL_GetWindowID(window);
    SDL_AddEventWatch(WatchWindowEvents, nullptr);
    AppWindow_AdoptOurWindow(window);
    return {};
}

// Makes the instance, asking for the validation layer when set up to; empty,
// or the failure's text.
std::string MakeInstance(WindowSetup& setup) {
    auto loader = reinterpret_cast<PFN_vkGetInstanceProcAddr>(SDL_Vulkan_GetVkGetInstanceProcAddr());
    // CreateInstance calls through the vk:: pointers, so the global functions have to be loaded
    // before it runs.
    if (!loader || !vk::LoadGlobal(loader)) return fmt::format("no Vulkan loader: {}", SDL_GetError());

    Uint32 sdl_extension_count = 0;
    const char* const* sdl_extensions = SDL_Vulkan_GetInstanceExtensions(&sdl_extension_count);
    std::vector<const char*> extensions;
    // Only the pointers are copied; the strings stay SDL's. A null list leaves the vector empty.
    if (sdl_extensions) extensions.assign(sdl_extensions, sdl_extensions + sdl_extension_count);

    bool validating = false;
    VkInstance instance = VK_NULL_HANDLE;
    const VkResult result = CreateInstance(setup.validation, extensions, instance, validating);
    if (result != VK_SUCCESS) return fmt::format("vkCreateInstance: {}", static_cast<int>(result));
    // Stored before the remaining steps, so a failure in one of them still leaves the instance
    // reachable through the setup.
    setup.instance = instance;

    if (!vk::LoadInstance(instance)) return "missing instance functions";
    if (validating) InstallValidationMessenger(instance);

    VkSurfaceKHR surface = VK_NULL_HANDLE;
    if (!SDL_Vulkan_CreateSurface(setup.window, instance, nullptr, &surface)) {
        return fmt::format("SDL_Vulkan_CreateSurface: {}", SDL_GetError());
    }
    setup.surface = surface;
    return {};
}

}  // namespace

void CreateWindowOnMainThread(void* data) {
    // Taking ownership at once frees the heap-allocated pointer on return, and its share keeps the
    // setup alive until set_value is done, even if the other holder lets go earlier.
    std::unique_ptr<std::shared_ptr<WindowSetup>> held(static_cast<std::shared_ptr<WindowSetup>*>(data));
    WindowSetup& setup = **held;
    std::string error = MakeWindow(setup);
    if (error.empty()) error = MakeInstance(setup);
    setup.error = std::move(error);
    setup.done.set_value();
}

bool WatchWindowEvents(void*, SDL_Event* event) {
    if (event->type == SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED && event->window.windowID == renderer_window_id) {
        // Only a flag is raised here, since a watch can run on whichever thread adds the event.
        renderer_resized.store(true);
    }
    return true;
}

}  // namespace native

// The renderer's window, its Vulkan instance and surface, made on the main
// thread (SDL's windows belong to it) while the render thread waits.
#pragma once

#include "graphics/renderer_layout/extent.h"

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "graphics/renderer/vulkan.h"

struct SDL_Window;
union SDL_Event;

namespace native {

// Shared by the render thread and the main-thread job. The job writes it and
// then fulfils done; the render thread reads it only after that.
struct WindowSetup {
    bool validation = false;
    SDL_Window* window = nullptr;
    uint32_t screen_width = 0, screen_height = 0;  // desktop size in pixels, 0 when unknown
    float pixel_density = 1.0f;
    VkInstance instance = VK_NULL_HANDLE;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    std::string error;  // empty when the job succeeded
    std::promise<void> done;
};

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The size the flags width and height ask for: 1280 by 720 when neither is
// above 0, the other side from a 16:9 ratio when one is.
WindowSize FlagWindowSize(int width, int height);
// A layout size as a window size, each side at most the largest int.
WindowSize ToWindowSize(Extent extent);
WindowSize FlagWindowSize();

// Creates the instance at Vulkan 1.3 (or the loader's version, if lower)
// with the extensions, and with the validation layer when asked; a missing
// layer is warned of and the instance made without it. validating tells
// whether the layer is on. A failure leaves instance null.
VkResult CreateInstance(bool validation, const std::vector<const char*>& extensions, VkInstance& instance,
                        bool& validating);

// The main-thread job: data is a heap-allocated std::shared_ptr<WindowSetup>,
// which the job releases when it finishes.
void CreateWindowOnMainThread(void* data);

// SDL event watch: marks the swapchain stale when the renderer's window
// changes its pixel size. Lets every event through.
bool WatchWindowEvents(void* userdata, SDL_Event* event);

}  // namespace native

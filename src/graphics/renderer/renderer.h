// The renderer: its window, Vulkan instance, surface, device with its one
// queue, the two frame slots and the swapchain. One instance for the process,
// made by the first entry point that needs it and never destroyed.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "graphics/renderer/device_context.h"
#include "graphics/renderer/vulkan.h"

struct SDL_Window;

namespace native {

struct FrameSlot {
    VkCommandPool command_pool = VK_NULL_HANDLE;
    VkCommandBuffer command_buffer = VK_NULL_HANDLE;  // the one primary buffer of the pool
    VkFence fence = VK_NULL_HANDLE;                   // created signalled
    VkSemaphore image_acquired = VK_NULL_HANDLE;
};

inline constexpr uint32_t kFramesInFlight = 2;

struct Renderer {
    // Window and device.
    SDL_Window* window = nullptr;
    uint32_t screen_width = 0, screen_height = 0;  // desktop size in pixels, 0 when unknown
    VkInstance instance = VK_NULL_HANDLE;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    VkPhysicalDevice physical_device = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    uint32_t queue_family = 0;
    VkQueue queue = VK_NULL_HANDLE;

    // Swapchain.
    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    VkFormat swapchain_format = VK_FORMAT_UNDEFINED;
    VkExtent2D swapchain_extent{};
    std::vector<VkImage> swapchain_images;
    std::vector<VkSemaphore> present_ready;  // one binary semaphore per image
    bool swapchain_stale = false;
    VkPresentModeKHR present_mode = VK_PRESENT_MODE_FIFO_KHR;

    std::array<FrameSlot, kFramesInFlight> frames{};
    uint32_t frame_index = 0;

    DeviceContext device_context{};

    // The drawing size and the resolution scale the passes draw at.
    uint32_t drawing_width = 0, drawing_height = 0;
    float resolution_scale = 1.0f;

    std::chrono::steady_clock::time_point last_report{}, last_present{};

    // Makes, or remakes, the swapchain; true when a new one is in place.
    bool CreateSwapchain();
};

// Process-wide, on the title's render thread.
extern Renderer* renderer_instance;  // null until a start succeeds, and after a failed one
extern bool renderer_start_failed;   // once set, nothing starts the renderer again
extern uint8_t* renderer_guest_base;

// Set by the window's event watch (any thread) when its pixel size changes.
extern std::atomic<bool> renderer_resized;
extern std::atomic<uint32_t> renderer_window_id;

// Starts the renderer: renderer_instance on success; on failure it is null and
// renderer_start_failed is set.
void StartRenderer();

// The renderer, started first when it has never been tried; null when the
// start failed (now or before).
Renderer* ReachRenderer();

}  // namespace native

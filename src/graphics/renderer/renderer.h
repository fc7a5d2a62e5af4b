// The renderer: its window, Vulkan instance, surface, device with its one
// queue, the two frame slots and the swapchain. One instance for the process,
// made by the first entry point that needs it and never destroyed.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/renderer/device_context.h"
#include "graphics/renderer/frame_costs.h"
#include "graphics/renderer/vulkan.h"

struct SDL_Window;

namespace native {

class Passes;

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
    // Made by the start once the swapchain exists; never destroyed.
    Passes* passes = nullptr;

    // The drawing size and the resolution scale the passes draw at.
    uint32_t drawing_width = 0, drawing_height = 0;
    float resolution_scale = 1.0f;

    // The current slot's command buffer has been begun and not yet ended.
    bool frame_open = false;

    // Frame dumps and the pixel-shader cycle (dump_cycle.cpp): a dump saves
    // the frame "shown", then for a full dump one frame per pixel shader of
    // the main view with that shader's draws left out and two with classes
    // of textures hidden; a cycle leaves out each pixel shader in turn for 3
    // seconds and saves one frame of each step.
    struct DumpStep {
        std::string name;
        uint32_t hide = 0;  // the class of textures hidden
        uint32_t hide_argument = 0;
        uint64_t skip_pixel_shader = 0;
    };
    struct CycleStep {
        std::string name;
        uint64_t skip_pixel_shader = 0;
    };
    bool dumping = false;
    std::vector<CycleStep> cycle_steps;  // empty while no cycle runs
    uint64_t cycle_step = 0;
    std::chrono::steady_clock::time_point cycle_step_start{};
    bool cycle_step_saved = false;
    uint32_t cycle_count = 0;
    std::string cycle_dir;  // the running cycle's folder
    uint32_t dump_count = 0;
    std::string dump_dir;  // the running dump's folder
    std::vector<DumpStep> dump_steps;
    uint32_t dump_step = 0;
    uint32_t race_frames = 0;
    std::chrono::steady_clock::time_point last_dump{};  // set to the start time
    // The clock the dumps and the cycle time their steps by.
    std::chrono::steady_clock::time_point (*dump_clock)() = &std::chrono::steady_clock::now;

    // What the frame end saves of its frame: the values handed to the passes'
    // EndFrame, and whether the frame is a dump's or a cycle step's.
    struct FrameSave {
        bool save = false;
        std::string name = "shown";
        bool last = true;
        bool dump = false;
        bool cycle_step = false;
    };
    // Run by BeginFrame after the passes' frame start: the dump's and the
    // cycle's "now" triggers, then the skip setting.
    void RunDumpTriggers(std::chrono::steady_clock::time_point now);
    // What this frame end saves, taken before anything else.
    FrameSave ChooseFrameSave(std::chrono::steady_clock::time_point now) const;
    // After the frame is submitted and presented: the saved frame written,
    // then the cycle and the dump moved on.
    void AdvanceDumpAndCycle(const FrameSave& save, std::chrono::steady_clock::time_point now);

    // Frame counters: the current frame's, then those since the last report.
    uint32_t commands = 0, draws = 0;
    uint64_t presented = 0, skipped = 0, total_commands = 0, total_draws = 0;
    int64_t texture_work_ns = 0, max_texture_work_ns = 0, mark_written_ns = 0;
    std::chrono::steady_clock::time_point last_report{}, last_present{};

    // Makes, or remakes, the swapchain; true when a new one is in place.
    bool CreateSwapchain();

    // The current frame's command buffer, the frame opened first when it is
    // not open: the slot's fence waited for, the buffer begun, the passes'
    // frame started and the per-frame settings handed to them.
    VkCommandBuffer BeginFrame();
    // Ends the passes' frame, copies their picture into a swapchain image,
    // submits once and presents, then moves to the other slot.
    void EndFrame();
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

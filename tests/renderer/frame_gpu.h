// A made-up device for the frame cycle: fences and binary semaphores with
// their signalled state, a queue whose work finishes at once, a swapchain
// that hands out its images in turn, and a log of the calls in order. What a
// real device would wait on for ever or reject (a wait on a fence nothing
// will signal, a present or submission waiting on a semaphore nothing
// signalled, an acquire signalling a semaphore already signalled) is written
// down as a fault instead, so a test sees it rather than hangs.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "graphics/renderer/renderer.h"
#include "vk_fakes.h"

namespace renderer_test {

struct FrameGpu {
    struct Submission {
        std::vector<VkCommandBuffer> buffers;
        std::vector<VkSemaphore> waits;
        std::vector<VkPipelineStageFlags> wait_stages;
        std::vector<VkSemaphore> signals;
        VkFence fence = VK_NULL_HANDLE;
    };

    // The answers: each call takes the front result, success once empty.
    std::deque<VkResult> acquire_results;
    std::deque<VkResult> submit_results;
    std::deque<VkResult> present_results;
    VkResult create_swapchain_result = VK_SUCCESS;
    int failed_creations = 0;  // the next fence and semaphore creations that fail
    uint32_t image_count = 3;

    // What happened.
    std::vector<std::string> calls;
    std::vector<std::string> faults;
    std::vector<Submission> submissions;
    std::vector<VkImageMemoryBarrier> barriers;
    std::vector<VkImageBlit> blits;
    std::vector<VkImage> blit_sources, blit_targets;
    std::vector<VkFilter> blit_filters;
    std::vector<VkImage> cleared;
    std::vector<VkClearColorValue> clear_colors;
    std::vector<VkSwapchainKHR> acquired_from;
    std::vector<uint64_t> acquire_timeouts;
    std::vector<VkSemaphore> acquire_semaphores;
    int swapchains_made = 0;

    std::set<uint64_t> signalled_fences, signalled_semaphores;
    uint64_t next_handle = 0x10000;
    uint32_t next_image = 0;

    // Calls whose name starts with the text, in order.
    std::vector<std::string> CallsOf(const std::string& prefix) const;
};

// The device the fakes answer from (one for the process, reset by Point).
FrameGpu& Gpu();
// Resets the device and points the frame cycle's entries of the table at it
// (inside a ScopedVkTable).
void PointFrameCycleAt(FrameGpu& gpu);

// A renderer as the start leaves it, on the made-up device: two slots with
// signalled fences, a 1280 by 720 swapchain of the device's images, and the
// process's one set of passes (their picture image set to kPicture).
void MakeRunningRenderer(native::Renderer& renderer);
native::Passes& TestPasses();

inline const VkDevice kDevice = FakeHandle<VkDevice>(0xDE);
inline const VkQueue kQueue = FakeHandle<VkQueue>(0x0E);
inline const VkImage kPicture = FakeHandle<VkImage>(0xABC);
inline const VkCommandBuffer kSlotBuffers[2] = {FakeHandle<VkCommandBuffer>(0x41),
                                                 FakeHandle<VkCommandBuffer>(0x42)};

}  // namespace renderer_test

/*
 * Stands in for a Vulkan device by replacing entries of the function table with functions that
 * keep their state in the one FrameGpu behind Gpu(). Each call is logged or answered from values a
 * test sets beforehand, and fences and semaphores exist only as numbers in two sets of signalled
 * handles. Submits, acquires and presents move semaphores in and out of these sets, and a wait
 * that finds its handle absent is recorded as a fault. PointFrameCycleAt has to run before
 * MakeRunningRenderer, because it clears the sets which the latter fills.
 */
#include "frame_gpu.h"

#include <fmt/format.h>

#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"

namespace renderer_test {
namespace {

FrameGpu& G() { return Gpu(); }

// Vulkan's non-dispatchable handles are pointers on 64-bit targets and plain 64-bit integers on
// others, so both forms are turned into one integer that can be kept in a set and printed.
uint64_t Key(auto handle) {
    if constexpr (std::is_pointer_v<decltype(handle)>) {
        return reinterpret_cast<uintptr_t>(handle);
    } else {
        return static_cast<uint64_t>(handle);
    }
}

// Consumes one scripted answer per call. With {VK_ERROR_OUT_OF_DATE_KHR} queued, the first call
// gets that error and the following ones get VK_SUCCESS.
VkResult Take(std::deque<VkResult>& results) {
    if (results.empty()) return VK_SUCCESS;
    const VkResult result = results.front();
    results.pop_front();
    return result;
}

void Call(const std::string& name) { G().calls.push_back(name); }

VKAPI_ATTR VkResult VKAPI_CALL WaitForFences(VkDevice, uint32_t count, const VkFence* fences, VkBool32,
                                             uint64_t timeout) {
    for (uint32_t i = 0; i < count; ++i) {
        if (fences[i] == VK_NULL_HANDLE) G().faults.push_back("waits on a null fence");
        Call(fmt::format("vkWaitForFences {:#x}", Key(fences[i])));
        // Only an unlimited timeout counts as a hang. A wait with a finite timeout on an
        // unsignalled fence is logged and still answers VK_SUCCESS.
        if (timeout == UINT64_MAX && !G().signalled_fences.contains(Key(fences[i]))) {
            G().faults.push_back(fmt::format("waits for ever on fence {:#x}", Key(fences[i])));
        }
    }
    return VK_SUCCESS;
}
VKAPI_ATTR VkResult VKAPI_CALL ResetFences(VkDevice, uint32_t count, const VkFence* fences) {
    for (uint32_t i = 0; i < count; ++i) {
        if (fences[i] == VK_NULL_HANDLE) G().faults.push_back("resets a null fence");
        Call(fmt::format("vkResetFences {:#x}", Key(fences[i])));
        G().signalled_fences.erase(Key(fences[i]));
    }
    return VK_SUCCESS;
}
VKAPI_ATTR VkResult VKAPI_CALL CreateFence(VkDevice, const VkFenceCreateInfo* info, const VkAllocationCallbacks*,
                                           VkFence* out) {
    // The counter is shared with CreateSemaphore: a value of 2 fails the next two creations,
    // whichever of the two kinds they are. A failed creation leaves *out untouched and uses up no
    // handle number.
    if (G().failed_creations > 0) {
        --G().failed_creations;
        Call("vkCreateFence failed");
        return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    }
    *out = FakeHandle<VkFence>(++G().next_handle);
    Call(fmt::format("vkCreateFence {:#x}{}", Key(*out), info->flags & VK_FENCE_CREATE_SIGNALED_BIT ? " signalled" : ""));
    // A fence created signalled can be waited on before any submission, so it has to enter the set
    // here.
    if (info->flags & VK_FENCE_CREATE_SIGNALED_BIT) G().signalled_fences.insert(Key(*out));
    return VK_SUCCESS;
}
VKAPI_ATTR void VKAPI_CALL DestroyFence(VkDevice, VkFence fence, const VkAllocationCallbacks*) {
    Call(fmt::format("vkDestroyFence {:#x}", Key(fence)));
    // The handle leaves the set with its fence, so a later unlimited wait on the destroyed fence
    // shows up as a fault.
    G().signalled_fences.erase(Key(fence));
}
VKAPI_ATTR VkResult VKAPI_CALL CreateSemaphore(VkDevice, const VkSemaphoreCreateInfo*, const VkAllocationCallbacks*,
                                               VkSemaphore* out) {
    if (G().failed_creations > 0) {
        --G().failed_creations;
        Call("vkCreateSemaphore failed");
        return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    }
    *out = FakeHandle<VkSemaphore>(++G().next_handle);
    Call(fmt::format("vkCreateSemaphore {:#x}", Key(*out)));
    return VK_SUCCESS;
}
VKAPI_ATTR void VKAPI_CALL DestroySemaphore(VkDevice, VkSemaphore semaphore, const VkAllocationCallbacks*) {
    Call(fmt::format("vkDestroySemaphore {:#x}", Key(semaphore)));
    G().signalled_semaphores.erase(Key(semaphore));
}
VKAPI_ATTR VkResult VKAPI_CALL QueueWaitIdle(VkQueue) {
    Call("vkQueueWaitIdle");
    return VK_SUCCESS;
}
VKAPI_ATTR VkResult VKAPI_CALL DeviceWaitIdle(VkDevice) {
    Call("vkDeviceWaitIdle");
    return VK_SUCCESS;
}
VKAPI_ATTR VkResult VKAPI_CALL ResetCommandBuffer(VkCommandBuffer cmd, VkCommandBufferResetFlags) {
    Call(fmt::format("vkResetCommandBuffer {:#x}", Key(cmd)));
    return VK_SUCCESS;
}
VKAPI_ATTR VkResult VKAPI_CALL BeginCommandBuffer(VkCommandBuffer cmd, const VkCommandBufferBeginInfo* info) {
    Call(fmt::format("vkBeginCommandBuffer {:#x}{}", Key(cmd),
                     info->flags & VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT ? " one-time" : ""));
    return VK_SUCCESS;
}
VKAPI_ATTR VkResult VKAPI_CALL EndCommandBuffer(VkCommandBuffer cmd) {
    Call(fmt::format("vkEndCommandBuffer {:#x}", Key(cmd)));
    return VK_SUCCESS;
}
VKAPI_ATTR VkResult VKAPI_CALL QueueSubmit(VkQueue, uint32_t count, const VkSubmitInfo* infos, VkFence fence) {
    Call("vkQueueSubmit");
    // One scripted result covers the whole call, however many batches it carries. It is taken
    // before the loop because a failed submit still records its batches but must leave all
    // semaphores and the fence as they were.
    const VkResult result = Take(G().submit_results);
    for (uint32_t i = 0; i < count; ++i) {
        const VkSubmitInfo& info = infos[i];
        FrameGpu::Submission submission;
        submission.buffers.assign(info.pCommandBuffers, info.pCommandBuffers + info.commandBufferCount);
        submission.waits.assign(info.pWaitSemaphores, info.pWaitSemaphores + info.waitSemaphoreCount);
        submission.wait_stages.assign(info.pWaitDstStageMask, info.pWaitDstStageMask + info.waitSemaphoreCount);
        submission.signals.assign(info.pSignalSemaphores, info.pSignalSemaphores + info.signalSemaphoreCount);
        submission.fence = fence;
        G().submissions.push_back(submission);
        if (result != VK_SUCCESS) continue;
        // The work finishes at once.
        for (VkSemaphore wait : submission.waits) {
            // A wait on a binary semaphore consumes its signal, hence the erase. It returns 0 when
            // nothing had signalled the semaphore, which a real queue would wait on without end.
            if (!G().signalled_semaphores.erase(Key(wait))) {
                G().faults.push_back(fmt::format("the submission waits for ever on semaphore {:#x}", Key(wait)));
            }
        }
        for (VkSemaphore signal : submission.signals) G().signalled_semaphores.insert(Key(signal));
    }
    // The fence belongs to the call and not to a batch, so it is signalled once after the loop,
    // even when count is 0.
    if (result == VK_SUCCESS && fence != VK_NULL_HANDLE) G().signalled_fences.insert(Key(fence));
    return result;
}
VKAPI_ATTR VkResult VKAPI_CALL AcquireNextImage(VkDevice, VkSwapchainKHR swapchain, uint64_t timeout,
                                                VkSemaphore semaphore, VkFence, uint32_t* index) {
    Call("vkAcquireNextImageKHR");
    if (semaphore == VK_NULL_HANDLE) G().faults.push_back("the acquire signals no semaphore");
    // These records are made before the result is known, so a failed acquire appears in them too.
    G().acquired_from.push_back(swapchain);
    G().acquire_timeouts.push_back(timeout);
    G().acquire_semaphores.push_back(semaphore);
    const VkResult result = Take(G().acquire_results);
    // VK_SUBOPTIMAL_KHR still delivers an image and signals the semaphore. Any other result but
    // success returns here, with the semaphore, *index and the image counter unchanged.
    if (result != VK_SUCCESS && result != VK_SUBOPTIMAL_KHR) return result;
    // The insert reports false when the semaphore was already in the set, meaning that no wait
    // consumed its last signal. The image indices then go round: with image_count 3 they are 0, 1,
    // 2, 0.
    if (!G().signalled_semaphores.insert(Key(semaphore)).second) {
        G().faults.push_back(fmt::format("the acquire signals semaphore {:#x}, already signalled", Key(semaphore)));
    }
    *index = G().next_image++ % G().image_count;
    return result;
}
VKAPI_ATTR VkResult VKAPI_CALL QueuePresent(VkQueue, const VkPresentInfoKHR* info) {
    Call(fmt::format("vkQueuePresentKHR {}", info->pImageIndices[0]));
    // The waits are consumed before the scripted result is taken, so a present that answers with
    // an error has used up its semaphores as well.
    for (uint32_t i = 0; i < info->waitSemaphoreCount; ++i) {
        if (!G().signalled_semaphores.erase(Key(info->pWaitSemaphores[i]))) {
            G().faults.push_back(
                fmt::format("the present waits for ever on semaphore {:#x}", Key(info->pWaitSemaphores[i])));
        }
    }
    return Take(G().present_results);
}
VKAPI_ATTR void VKAPI_CALL CmdPipelineBarrier(VkCommandBuffer, VkPipelineStageFlags, VkPipelineStageFlags,
                                              VkDependencyFlags, uint32_t, const VkMemoryBarrier*, uint32_t,
                                              const VkBufferMemoryBarrier*, uint32_t count,
                                              const VkImageMemoryBarrier* barriers) {
    Call("vkCmdPipelineBarrier");
    // Only image barriers are kept, appended in call order. Stage masks, memory barriers and
    // buffer barriers are dropped, so a test can't check them here.
    G().barriers.insert(G().barriers.end(), barriers, barriers + count);
}
VKAPI_ATTR void VKAPI_CALL CmdClearColorImage(VkCommandBuffer, VkImage image, VkImageLayout,
                                              const VkClearColorValue* color, uint32_t,
                                              const VkImageSubresourceRange*) {
    Call("vkCmdClearColorImage");
    G().cleared.push_back(image);
    G().clear_colors.push_back(*color);
}
VKAPI_ATTR void VKAPI_CALL CmdBlitImage(VkCommandBuffer, VkImage source, VkImageLayout, VkImage target, VkImageLayout,
                                        uint32_t count, const VkImageBlit* regions, VkFilter filter) {
    Call("vkCmdBlitImage");
    G().blit_sources.push_back(source);
    G().blit_targets.push_back(target);
    G().blit_filters.push_back(filter);
    G().blits.insert(G().blits.end(), regions, regions + count);
}

// The swapchain's remaking: a 1280 by 720 surface offering one format and FIFO.
VKAPI_ATTR VkResult VKAPI_CALL GetCapabilities(VkPhysicalDevice, VkSurfaceKHR, VkSurfaceCapabilitiesKHR* out) {
    *out = VkSurfaceCapabilitiesKHR{};
    out->currentExtent = {1280, 720};
    out->minImageCount = 2;
    out->maxImageCount = 8;
    out->minImageExtent = {1, 1};
    out->maxImageExtent = {4096, 4096};
    return VK_SUCCESS;
}
VKAPI_ATTR VkResult VKAPI_CALL GetFormats(VkPhysicalDevice, VkSurfaceKHR, uint32_t* count, VkSurfaceFormatKHR* out) {
    // Follows Vulkan's two-call pattern: a null out asks only for the count, and the second call
    // fills the array if it has room for one entry.
    if (out && *count >= 1) out[0] = {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR};
    *count = 1;
    return VK_SUCCESS;
}
VKAPI_ATTR VkResult VKAPI_CALL GetModes(VkPhysicalDevice, VkSurfaceKHR, uint32_t* count, VkPresentModeKHR* out) {
    if (out && *count >= 1) out[0] = VK_PRESENT_MODE_FIFO_KHR;
    *count = 1;
    return VK_SUCCESS;
}
VKAPI_ATTR VkResult VKAPI_CALL CreateSwapchain(VkDevice, const VkSwapchainCreateInfoKHR*, const VkAllocationCallbacks*,
                                               VkSwapchainKHR* out) {
    Call("vkCreateSwapchainKHR");
    // The call is already in the log at this point, but swapchains_made counts successes only. The
    // result is a fixed value and not a queue, so each creation fails until the test changes it.
    if (G().create_swapchain_result != VK_SUCCESS) return G().create_swapchain_result;
    *out = FakeHandle<VkSwapchainKHR>(++G().next_handle);
    ++G().swapchains_made;
    return VK_SUCCESS;
}
VKAPI_ATTR void VKAPI_CALL DestroySwapchain(VkDevice, VkSwapchainKHR, const VkAllocationCallbacks*) {
    Call("vkDestroySwapchainKHR");
}
VKAPI_ATTR VkResult VKAPI_CALL GetImages(VkDevice, VkSwapchainKHR swapchain, uint32_t* count, VkImage* out) {
    if (out) {
        // Image handles are derived from the swapchain's: 0x5C gives 0x5C0, 0x5C1 and 0x5C2, the
        // same ones MakeRunningRenderer sets up. The images of two swapchains stay distinct as
        // long as image_count is at most 16. *count is read as the array's capacity before it is
        // overwritten below.
        for (uint32_t i = 0; i < *count && i < G().image_count; ++i) out[i] = FakeHandle<VkImage>(Key(swapchain) * 16 + i);
    }
    *count = G().image_count;
    return VK_SUCCESS;
}

}  // namespace

// Matches by prefix, so "vkCreateFence" finds successful creations and also "vkCreateFence
// failed", while a longer text such as "vkResetFences 0x51" narrows the search to one handle.
std::vector<std::string> FrameGpu::CallsOf(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        if (call.starts_with(prefix)) found.push_back(call);
    }
    return found;
}

FrameGpu& Gpu() {
    static FrameGpu gpu;
    return gpu;
}

void PointFrameCycleAt(FrameGpu& gpu) {
    // The fakes reach their state through Gpu(), so this reset clears what they use only when gpu
    // is that object. It drops scripted results and signalled handles too, so both have to be set
    // after this call.
    gpu = FrameGpu{};
    namespace vk = native::vk;
    vk::vkWaitForFences = WaitForFences;
    vk::vkResetFences = ResetFences;
    vk::vkCreateFence = CreateFence;
    vk::vkDestroyFence = DestroyFence;
    vk::vkCreateSemaphore = CreateSemaphore;
    vk::vkDestroySemaphore = DestroySemaphore;
    vk::vkQueueWaitIdle = QueueWaitIdle;
    vk::vkDeviceWaitIdle = DeviceWaitIdle;
    vk::vkResetCommandBuffer = ResetCommandBuffer;
    vk::vkBeginCommandBuffer = BeginCommandBuffer;
    vk::vkEndCommandBuffer = EndCommandBuffer;
    vk::vkQueueSubmit = QueueSubmit;
    vk::vkAcquireNextImageKHR = AcquireNextImage;
    vk::vkQueuePresentKHR = QueuePresent;
    vk::vkCmdPipelineBarrier = CmdPipelineBarrier;
    vk::vkCmdClearColorImage = CmdClearColorImage;
    vk::vkCmdBlitImage = CmdBlitImage;
    vk::vkGetPhysicalDeviceSurfaceCapabilitiesKHR = GetCapabilities;
    vk::vkGetPhysicalDeviceSurfaceFormatsKHR = GetFormats;
    vk::vkGetPhysicalDeviceSurfacePresentModesKHR = GetModes;
    vk::vkCreateSwapchainKHR = CreateSwapchain;
    vk::vkDestroySwapchainKHR = DestroySwapchain;
    vk::vkGetSwapchainImagesKHR = GetImages;
}

native::Passes& TestPasses() {
    // One for the process, as in the program: the passes are never destroyed.
    static native::Passes* passes = new native::Passes();
    return *passes;
}

// Needs a freshly made renderer, since images and semaphores are appended to its vectors. A test
// that wants another image_count has to set it before this call.
void MakeRunningRenderer(native::Renderer& renderer) {
    FrameGpu& gpu = Gpu();
    renderer.device = kDevice;
    renderer.queue = kQueue;
    renderer.swapchain = FakeHandle<VkSwapchainKHR>(0x5C);
    renderer.swapchain_extent = {1280, 720};
    for (uint32_t i = 0; i < gpu.image_count; ++i) {
        renderer.swapchain_images.push_back(FakeHandle<VkImage>(0x5C0 + i));
        renderer.present_ready.push_back(FakeHandle<VkSemaphore>(0x2A0 + i));
    }
    for (uint32_t i = 0; i < native::kFramesInFlight; ++i) {
        // The slot number indexes kSlotBuffers, which has two entries, so kFramesInFlight can't
        // grow without adding buffers there.
        native::FrameSlot& slot = renderer.frames[i];
        slot.command_pool = FakeHandle<VkCommandPool>(0x31 + i);
        slot.command_buffer = kSlotBuffers[i];
        slot.fence = FakeHandle<VkFence>(0x51 + i);
        slot.image_acquired = FakeHandle<VkSemaphore>(0x61 + i);
        // Without this the first unlimited wait on a slot's fence would be recorded as a fault, as
        // no submission has signalled it yet.
        gpu.signalled_fences.insert(0x51 + i);  // created signalled
    }
    renderer.passes = &TestPasses();
    // The passes are shared by the whole process, so this write outlives the renderer and is
    // repeated for each new one.
    renderer.passes->state().output.image = kPicture;
    const auto now = std::chrono::steady_clock::now();
    renderer.last_present = now;
    renderer.last_report = now;
}

}  // namespace renderer_test

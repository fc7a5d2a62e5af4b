// The renderer's frame cycle. A frame opens when the first replayed command
// needs the command buffer (or at the list's end when none did) and ends
// after each replayed list: the passes compose their picture, one blit puts
// it into a swapchain image, and the frame is submitted once and presented.
// Two slots alternate, so at most two frames are in flight.
#include <chrono>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "graphics/flags.h"
#include "graphics/passes/passes.h"
#include "graphics/renderer/frame_report.h"
#include "graphics/renderer/renderer.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/letterbox.h"

namespace native {

FrameCosts frame_costs;

namespace {

constexpr uint64_t kAcquireTimeoutNs = 100'000'000;
constexpr auto kLongFrame = std::chrono::milliseconds(40);

// A hexadecimal text flag; an empty text is 0.
uint64_t HexFlag(const std::string& text) { return text.empty() ? 0 : std::strtoull(text.c_str(), nullptr, 16); }

// Every flag-driven setting, read anew each frame so that a change at run
// time applies from the next frame on.
void HandSettings(Passes& passes, const Renderer& renderer) {
    passes.set_skip_motion_blur(!FLAGS_motion_blur_storage_().get());
    passes.set_record_draws(renderer.dumping && renderer.dump_step == 0);
    passes.set_check_mirror_frames(FLAGS_native_renderer_check_mirror_storage_().get());
    passes.set_copy_all(FLAGS_native_renderer_copy_all_storage_().get());
    passes.set_skip_repeated_state(FLAGS_native_renderer_skip_repeated_state_storage_().get());
    passes.set_reuse_constants(FLAGS_native_renderer_reuse_constants_storage_().get());
    passes.set_log_constant_changes(FLAGS_native_renderer_log_constant_changes_storage_().get());
    passes.set_log_register_reads(FLAGS_native_renderer_log_register_reads_storage_().get());
    passes.set_log_index_ranges(FLAGS_native_renderer_log_index_ranges_storage_().get());
    passes.set_cache_index_ranges(FLAGS_native_renderer_cache_index_ranges_storage_().get());
    passes.set_no_index_clamp(FLAGS_native_renderer_no_index_clamp_storage_().get());
    passes.set_log_texture_bindings(FLAGS_native_renderer_log_texture_bindings_storage_().get());
    passes.set_reuse_texture_sets(FLAGS_native_renderer_reuse_texture_sets_storage_().get());
    passes.set_log_shader_lookups(FLAGS_native_renderer_log_shader_lookups_storage_().get());
    passes.set_cache_shader_lookups(FLAGS_native_renderer_cache_shader_lookups_storage_().get());
    passes.set_log_glow(FLAGS_native_renderer_log_glow_storage_().get());
    passes.set_verify_mirror(FLAGS_native_renderer_verify_mirror_storage_().get());
    passes.set_check_late_writes(FLAGS_native_renderer_check_late_writes_storage_().get());
    passes.set_check_clobbers(FLAGS_native_renderer_check_clobbers_storage_().get());
    passes.set_watch_draws(FLAGS_native_renderer_watch_draws_storage_().get(),
                           HexFlag(FLAGS_native_renderer_watch_pixel_shader_storage_().get()));
    passes.set_hide_cubes(FLAGS_native_renderer_hide_cubes_storage_().get());
    passes.set_base_level_only(FLAGS_native_renderer_base_level_only_storage_().get());
    passes.set_verify_textures(FLAGS_native_renderer_verify_textures_storage_().get());
}

void ImageBarrier(VkCommandBuffer cmd, VkImage image, VkImageLayout from, VkImageLayout to, VkAccessFlags source_access,
                  VkAccessFlags destination_access, VkPipelineStageFlags source_stage,
                  VkPipelineStageFlags destination_stage) {
    VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    barrier.srcAccessMask = source_access;
    barrier.dstAccessMask = destination_access;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vk::vkCmdPipelineBarrier(cmd, source_stage, destination_stage, 0, 0, nullptr, 0, nullptr, 1, &barrier);
}

// The passes' picture (in TRANSFER_SRC_OPTIMAL) blitted, letterboxed, into
// the acquired swapchain image, which is left ready to present.
void RecordPresentCopy(VkCommandBuffer cmd, VkImage picture, VkExtent2D picture_size, VkImage target,
                       VkExtent2D target_size) {
    ImageBarrier(cmd, target, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                 VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    const BlitRectangle place =
        Letterbox(Extent{picture_size.width, picture_size.height}, Extent{target_size.width, target_size.height});
    if (!place.covers_image) {
        const VkClearColorValue black{{0.0f, 0.0f, 0.0f, 1.0f}};
        const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vk::vkCmdClearColorImage(cmd, target, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black, 1, &range);
        ImageBarrier(cmd, target, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                     VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                     VK_PIPELINE_STAGE_TRANSFER_BIT);
    }
    // An empty picture leaves the image black.
    if (place.width != 0 && place.height != 0) {
        VkImageBlit blit{};
        blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        blit.srcOffsets[1] = {static_cast<int32_t>(picture_size.width), static_cast<int32_t>(picture_size.height), 1};
        blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        blit.dstOffsets[0] = {place.x, place.y, 0};
        blit.dstOffsets[1] = {place.x + static_cast<int32_t>(place.width), place.y + static_cast<int32_t>(place.height),
                              1};
        vk::vkCmdBlitImage(cmd, picture, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, target,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_LINEAR);
    }
    ImageBarrier(cmd, target, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
                 VK_ACCESS_TRANSFER_WRITE_BIT, 0, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT);
}

// A signalled fence or an unsignalled semaphore for a slot; null after the
// failure's line.
VkFence MakeSignalledFence(VkDevice device) {
    VkFenceCreateInfo info{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    info.flags = VK_FENCE_CREATE_SIGNALED_BIT;
    VkFence fence = VK_NULL_HANDLE;
    const VkResult result = vk::vkCreateFence(device, &info, nullptr, &fence);
    if (result == VK_SUCCESS) return fence;
    base::Log(base::LogLevel::kError, "native renderer: vkCreateFence: {}", static_cast<int>(result));
    return VK_NULL_HANDLE;
}

VkSemaphore MakeSemaphore(VkDevice device) {
    VkSemaphoreCreateInfo info{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    VkSemaphore semaphore = VK_NULL_HANDLE;
    const VkResult result = vk::vkCreateSemaphore(device, &info, nullptr, &semaphore);
    if (result == VK_SUCCESS) return semaphore;
    base::Log(base::LogLevel::kError, "native renderer: vkCreateSemaphore: {}", static_cast<int>(result));
    return VK_NULL_HANDLE;
}

double Milliseconds(int64_t ns) { return static_cast<double>(ns) / 1e6; }

void LogLongFrame(std::chrono::steady_clock::duration since_present, uint32_t frame_draws) {
    const FrameCosts& costs = frame_costs;
    base::Log(base::LogLevel::kInfo,
              "native renderer: long frame: {:.0f} ms since the last present ({} draws): {} textures loaded ({:.1f} "
              "MB) in {:.1f} ms (hashing {:.1f} ms), {} shaders translated in {:.1f} ms, {} pipelines made in {:.1f} "
              "ms",
              std::chrono::duration<double, std::milli>(since_present).count(), frame_draws, costs.textures_loaded,
              static_cast<double>(costs.texture_bytes) * (1.0 / 1048576.0), Milliseconds(costs.texture_load_ns),
              Milliseconds(costs.texture_hash_ns), costs.shaders_translated, Milliseconds(costs.shader_translate_ns),
              costs.pipelines_created, Milliseconds(costs.pipeline_create_ns));
}

}  // namespace

VkCommandBuffer Renderer::BeginFrame() {
    FrameSlot& slot = frames[frame_index];
    if (frame_open) return slot.command_buffer;
    // A slot whose fence could not be made again after a failed submission
    // tries once more; without one it waits for the whole queue instead.
    if (slot.fence == VK_NULL_HANDLE) slot.fence = MakeSignalledFence(device);
    if (slot.fence != VK_NULL_HANDLE) {
        vk::vkWaitForFences(device, 1, &slot.fence, VK_TRUE, UINT64_MAX);
    } else {
        vk::vkQueueWaitIdle(queue);
    }
    if (FLAGS_native_renderer_serialize_storage_().get()) vk::vkQueueWaitIdle(queue);
    vk::vkResetCommandBuffer(slot.command_buffer, 0);
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vk::vkBeginCommandBuffer(slot.command_buffer, &begin);
    // The other slot's frame may still run: what the passes write into the
    // memory it reads waits for its fence alone.
    passes->set_in_flight_fence(frames[frame_index ^ 1].fence);
    passes->BeginFrame(frame_index);
    RunDumpTriggers(dump_clock());
    HandSettings(*passes, *this);
    frame_open = true;
    return slot.command_buffer;
}

void Renderer::EndFrame() {
    const FrameSave choice = ChooseFrameSave(dump_clock());
    total_commands += commands;
    total_draws += draws;
    const uint32_t frame_draws = draws;
    commands = 0;
    draws = 0;

    // A list that forwarded nothing still makes a frame.
    const VkCommandBuffer cmd = BeginFrame();
    FrameSlot& slot = frames[frame_index];
    const VkExtent2D picture =
        passes->EndFrame(cmd, static_cast<int>(FLAGS_native_renderer_show_resolve_storage_().get()), choice.save,
                         choice.name, choice.last);

    if (renderer_resized.exchange(false)) swapchain_stale = true;
    bool presenting = false;
    uint32_t image = 0;
    if (slot.image_acquired == VK_NULL_HANDLE) slot.image_acquired = MakeSemaphore(device);
    const bool can_acquire = slot.image_acquired != VK_NULL_HANDLE;
    if (can_acquire && ((swapchain != VK_NULL_HANDLE && !swapchain_stale) || CreateSwapchain())) {
        const VkResult acquired =
            vk::vkAcquireNextImageKHR(device, swapchain, kAcquireTimeoutNs, slot.image_acquired, VK_NULL_HANDLE, &image);
        switch (acquired) {
            case VK_SUCCESS:
                swapchain_stale = false;
                presenting = true;
                break;
            case VK_SUBOPTIMAL_KHR:
                swapchain_stale = true;
                presenting = true;
                break;
            case VK_ERROR_OUT_OF_DATE_KHR:
                swapchain_stale = true;
                break;
            case VK_NOT_READY:
            case VK_TIMEOUT:
                break;
            default:
                base::Log(base::LogLevel::kError, "native renderer: vkAcquireNextImageKHR: {}", static_cast<int>(acquired));
                break;
        }
    }
    if (presenting) RecordPresentCopy(cmd, passes->shown(), picture, swapchain_images[image], swapchain_extent);

    vk::vkEndCommandBuffer(cmd);
    frame_open = false;
    if (slot.fence != VK_NULL_HANDLE) vk::vkResetFences(device, 1, &slot.fence);

    VkCommandBuffer buffers[2];
    uint32_t buffer_count = 0;
    // The texture uploads of this frame go first.
    if (const VkCommandBuffer uploads = passes->EndUploads(); uploads != VK_NULL_HANDLE) buffers[buffer_count++] = uploads;
    buffers[buffer_count++] = cmd;
    const VkPipelineStageFlags wait_stage = VK_PIPELINE_STAGE_TRANSFER_BIT;
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.commandBufferCount = buffer_count;
    submit.pCommandBuffers = buffers;
    if (presenting) {
        submit.waitSemaphoreCount = 1;
        submit.pWaitSemaphores = &slot.image_acquired;
        submit.pWaitDstStageMask = &wait_stage;
        submit.signalSemaphoreCount = 1;
        submit.pSignalSemaphores = &present_ready[image];
    }
    const VkResult submitted = vk::vkQueueSubmit(queue, 1, &submit, slot.fence);
    if (submitted != VK_SUCCESS) {
        base::Log(base::LogLevel::kError, "native renderer: vkQueueSubmit: {}", static_cast<int>(submitted));
        // qel-fix: the fence was reset for a submission that never ran, so
        // the slot's next frame would wait on it for ever, and the present
        // would wait for ever on a semaphore nothing signals. The slot gets
        // a new fence, signalled, and the frame is not presented; the image
        // acquired for it stays unpresented and its acquire semaphore stays
        // signalled, so the slot gets a new semaphore and the swapchain is
        // remade (which lets go of that image) at the next frame.
        if (slot.fence != VK_NULL_HANDLE) vk::vkDestroyFence(device, slot.fence, nullptr);
        slot.fence = MakeSignalledFence(device);
        if (presenting) {
            vk::vkDeviceWaitIdle(device);
            vk::vkDestroySemaphore(device, slot.image_acquired, nullptr);
            slot.image_acquired = MakeSemaphore(device);
            swapchain_stale = true;
            presenting = false;
        }
    }

    if (presenting) {
        VkPresentInfoKHR present{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR};
        present.waitSemaphoreCount = 1;
        present.pWaitSemaphores = &present_ready[image];
        present.swapchainCount = 1;
        present.pSwapchains = &swapchain;
        present.pImageIndices = &image;
        const VkResult shown = vk::vkQueuePresentKHR(queue, &present);
        if (shown == VK_SUBOPTIMAL_KHR || shown == VK_ERROR_OUT_OF_DATE_KHR) swapchain_stale = true;

        ++presented;
        const auto now = std::chrono::steady_clock::now();
        const auto since_present = now - last_present;
        if (since_present >= kLongFrame && presented >= 2 && base::LevelEnabled(base::LogLevel::kInfo)) {
            LogLongFrame(since_present, frame_draws);
        }
        const int64_t texture_work = frame_costs.texture_load_ns + frame_costs.texture_hash_ns;
        texture_work_ns += texture_work;
        if (texture_work > max_texture_work_ns) max_texture_work_ns = texture_work;
        mark_written_ns += frame_costs.mark_written_ns;
        frame_costs = FrameCosts{};
        last_present = now;
    } else {
        // The costs carry on into the next presented frame.
        ++skipped;
    }

    AdvanceDumpAndCycle(choice, dump_clock());
    frame_index = frame_index == 0 ? 1 : 0;
    ReportFrameWhenDue(*this, std::chrono::steady_clock::now());
}

}  // namespace native

// The frame's picture on the device: the chosen resolve, the front buffer's
// target, the main 3D view or a dark blue clear copied into the output image,
// then the display gamma over the whole output.
#include <array>
#include <cstdint>

#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"

namespace native {
namespace {

// Mip level 0 and the first array layer, the one part of each image that the copies touch.
constexpr VkImageSubresourceLayers kColorLayer{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};

ComposedTarget ComposedOf(const Target& target) {
    return {{target.host_width, target.host_height}, target.samples, target.format};
}

// The region from (0, 0) of one image onto the same region of the other.
void BlitNearest(VkCommandBuffer cmd, VkImage source, VkImage output, Extent region) {
    // The zeroed struct leaves both first corners at (0, 0, 0). Equal far corners mean no scaling,
    // so each pixel is taken over as it is. The source must already be in the transfer source
    // layout and the output in the transfer destination layout.
    VkImageBlit blit{};
    blit.srcSubresource = kColorLayer;
    blit.srcOffsets[1] = {static_cast<int32_t>(region.width), static_cast<int32_t>(region.height), 1};
    blit.dstSubresource = kColorLayer;
    blit.dstOffsets[1] = blit.srcOffsets[1];
    vk::vkCmdBlitImage(cmd, source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, output, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                       1, &blit, VK_FILTER_NEAREST);
}

// Vulkan blits only single-sampled images, so a multisampled target comes this way; it needs a
// single-sampled output of the same format.
void ResolveInto(VkCommandBuffer cmd, VkImage source, VkImage output, Extent region) {
    VkImageResolve resolve{};
    resolve.srcSubresource = kColorLayer;
    resolve.dstSubresource = kColorLayer;
    resolve.extent = {region.width, region.height, 1};
    vk::vkCmdResolveImage(cmd, source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, output,
                          VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &resolve);
}

// Any other copy kind records nothing and leaves the output's content as it was.
void CopyTarget(VkCommandBuffer cmd, CompositionCopy copy, const Target& target, VkImage output, Extent region) {
    if (copy == CompositionCopy::kBlitNearest) {
        BlitNearest(cmd, target.image.image, output, region);
    } else if (copy == CompositionCopy::kResolve) {
        ResolveInto(cmd, target.image.image, output, region);
    }
}

// A target may exist without an image; neither case is offered to the plan.
bool Usable(const Target* target) { return target != nullptr && target->image.image != VK_NULL_HANDLE; }

}  // namespace

void Passes::State::TransitionOutput(VkCommandBuffer cmd, VkImageLayout wanted) {
    // output_layout has to match what the recorded commands leave behind, because it is the old
    // layout of the next barrier. Compose leaves the transfer destination layout and ApplyGamma
    // the general one, so the following Compose records a change back.
    if (output_layout == wanted) return;
    TransitionImage(cmd, output.image, VK_IMAGE_ASPECT_COLOR_BIT, output_layout, wanted);
    output_layout = wanted;
}

// Gathers what could be shown, lets PlanComposition choose the source, copy kind and region, and
// records that choice. The plan is returned so that the caller knows what was shown.
CompositionPlan Passes::State::Compose(VkCommandBuffer cmd, int show_resolve) {
    TransitionOutput(cmd, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);

    CompositionInputs in;
    in.show_resolve = show_resolve;
    // The resolves' sizes matter only when one is asked for.
    if (show_resolve >= 0) {
        in.resolves.reserve(frame_resolves.size());
        // The sizes keep the order of frame_resolves, because the plan's resolve_index is used to
        // index that list below. With a negative show_resolve the list stays empty.
        for (const FrameResolve& r : frame_resolves) in.resolves.push_back({r.host_width, r.host_height});
    }
    // An unusable target leaves its input at the default. The switch dereferences the target
    // pointers unchecked, so the plan may name only a source that was filled in here.
    if (Usable(front_buffer_target)) in.front_buffer = ComposedOf(*front_buffer_target);
    in.front_buffer_size = front_buffer_size;
    if (Usable(main_view_target)) in.main_view = ComposedOf(*main_view_target);
    in.resolution_scale = resolution_scale;
    in.frame = frame_extent;
    in.view = view_extent;
    const CompositionPlan plan = PlanComposition(in);

    switch (plan.source) {
        case ComposedSource::kResolve: {
            const FrameResolve& resolve = frame_resolves[plan.resolve_index];
            // A resolve's image rests in the shader-read layout. It is borrowed for the blit and
            // put back afterwards, so code that samples it finds the layout it expects.
            TransitionImage(cmd, resolve.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                            VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
            BlitNearest(cmd, resolve.image, output.image, plan.region);
            TransitionImage(cmd, resolve.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                            VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
            break;
        }
        case ComposedSource::kFrontBuffer:
            // Vulkan allows no blit or image resolve inside an open rendering pass, so it ends
            // before the target is read.
            CloseRendering(cmd);
            front_buffer_target->Transition(cmd, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
            CopyTarget(cmd, plan.copy, *front_buffer_target, output.image, plan.region);
            break;
        case ComposedSource::kMainView:
            main_view_target->Transition(cmd, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
            CopyTarget(cmd, plan.copy, *main_view_target, output.image, plan.region);
            break;
        case ComposedSource::kNothing: {
            VkClearColorValue color{};
            for (int c = 0; c < 4; ++c) color.float32[c] = kNothingShownColor[c];
            const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            // Clears the whole output, not just a region, and relies on the transfer destination
            // layout set at the top.
            vk::vkCmdClearColorImage(cmd, output.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &color, 1, &range);
            break;
        }
    }
    return plan;
}

void Passes::State::ApplyGamma(VkCommandBuffer cmd) {
    // Without a pipeline or a table the picture stays as composed, and the output keeps its layout
    // instead of moving to the general one.
    if (gamma_pipeline == VK_NULL_HANDLE || gamma_table == nullptr) return;
    // The table goes to the device once. A changed table reaches the shader only after
    // gamma_uploaded is set back to false.
    if (!gamma_uploaded) {
        // The shader reads 32-bit entries.
        std::array<uint32_t, kFrameGammaEntries> entries{};
        for (uint32_t i = 0; i < kFrameGammaEntries; ++i) entries[i] = (*gamma_table)[i];
        // The data is copied into the command buffer as this is recorded, so the local array may
        // go out of scope before the device runs it.
        vk::vkCmdUpdateBuffer(cmd, gamma_buffer, 0, sizeof(entries), entries.data());
        VkMemoryBarrier barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
        // Makes the new entries visible to the dispatch below; without it the shader could read
        // the buffer before the update lands.
        barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
        vk::vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0, 1,
                                 &barrier, 0, nullptr, 0, nullptr);
        gamma_uploaded = true;
    }
    // A compute shader can write a storage image only in the general layout.
    TransitionOutput(cmd, VK_IMAGE_LAYOUT_GENERAL);
    vk::vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, gamma_pipeline);
    vk::vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, gamma_pipeline_layout, 0, 1, &gamma_set, 0,
                                nullptr);
    const std::array<int32_t, 2> size{static_cast<int32_t>(frame_extent.width),
                                      static_cast<int32_t>(frame_extent.height)};
    vk::vkCmdPushConstants(cmd, gamma_pipeline_layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(size), size.data());
    // A dispatch counts workgroups, not pixels, so the extent is converted first.
    const Extent groups = GammaDispatchGroups(frame_extent);
    vk::vkCmdDispatch(cmd, groups.width, groups.height, 1);
}

}  // namespace native

// Render targets: one host image per guest surface description, made on first
// use, cleared, and kept for the run. A failed creation stays in the map with
// null handles, so the key is answered null at once from then on.
#include <optional>

#include "base/log.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/render_target.h"

namespace native {
namespace {

constexpr VkImageUsageFlags kTargetUsage =
    VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;

// Gives back an image made by CreateImage, and what it added to the tally.
void DestroyTargetImage(VkDevice device, Image& image) {
    VkMemoryRequirements requirements{};
    vk::vkGetImageMemoryRequirements(device, image.image, &requirements);
    vk::vkDestroyImageView(device, image.view, nullptr);
    vk::vkDestroyImage(device, image.image, nullptr);
    vk::vkFreeMemory(device, image.memory, nullptr);
    GpuMemoryTally& tally = GpuMemory();
    const auto images = static_cast<uint32_t>(GpuMemoryCategory::kImages);
    tally.bytes[images].fetch_sub(requirements.size, std::memory_order_relaxed);
    tally.allocations[images].fetch_sub(1, std::memory_order_relaxed);
    tally.views.fetch_sub(1, std::memory_order_relaxed);
    image = Image{};
}

// The depth aspect alone, for shaders that read a depth target.
VkImageView CreateDepthView(VkDevice device, const Target& target) {
    VkImageViewCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    info.image = target.image.image;
    info.viewType = VK_IMAGE_VIEW_TYPE_2D;
    info.format = target.format;
    info.components = {VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY,
                       VK_COMPONENT_SWIZZLE_IDENTITY};
    info.subresourceRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    VkImageView view = VK_NULL_HANDLE;
    if (vk::vkCreateImageView(device, &info, nullptr, &view) != VK_SUCCESS) return VK_NULL_HANDLE;
    return view;
}

}  // namespace

Target* Passes::State::GetTarget(VkCommandBuffer cmd, uint8_t* base, uint32_t surface, bool depth) {
    const std::optional<Extent> tiling = tiling_active ? std::optional<Extent>(tiling_extent) : std::nullopt;
    // Colour and depth attachments of one draw share a sample count, so only
    // the counts offered to both are used.
    const VkSampleCountFlags offered = context.color_sample_counts & context.depth_sample_counts;
    const std::optional<TargetLayout> layout =
        LayoutTarget(ReadSurfaceWords(base, surface), depth, tiling, {resolution_scale, view_scale}, offered);
    if (!layout) return nullptr;

    const auto [at, inserted] = targets.try_emplace(layout->key);
    Target& target = at->second;
    if (!inserted) return target.image.image != VK_NULL_HANDLE ? &target : nullptr;

    target.depth = layout->depth;
    target.pitch = layout->pitch;
    target.msaa = layout->msaa;
    target.edram_base = layout->edram_base;
    target.guest_format = layout->guest_format;
    target.format = layout->format;
    target.samples = layout->samples;
    target.width = layout->size.width;
    target.height = layout->size.height;
    target.host_width = layout->host.width;
    target.host_height = layout->host.height;
    target.scale = layout->scale;

    // qel-fix: a target's host size follows the guest's pitch and the scale
    // (pitch 16383 at scale 1.5 asks for 24575 texels); one past the device's
    // largest 2D image is refused with its line, as a failed creation is,
    // instead of being asked of the device.
    const uint32_t most = context.max_image_dimension_2d;
    if (target.host_width > most || target.host_height > most) {
        base::Log(base::LogLevel::kError,
                  "native renderer: couldn't create a {}x{} target: the device's images are at most {}x{}",
                  target.host_width, target.host_height, most, most);
        return nullptr;
    }

    ImageDescription description;
    description.format = target.format;
    description.extent = {target.host_width, target.host_height, 1};
    description.usage =
        kTargetUsage | (depth ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT : VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT);
    description.aspect = target.aspect();
    description.samples = target.samples;
    bool made = CreateImage(description, target.image);
    if (made) {
        target.sampled_view = target.image.view;
        if (depth) {
            // A depth target that shaders cannot read is treated as not made:
            // handing out a target whose sampled view is null would leave
            // every later reader to test for it.
            target.sampled_view = CreateDepthView(context.device, target);
            if (target.sampled_view == VK_NULL_HANDLE) {
                DestroyTargetImage(context.device, target.image);
                made = false;
            } else {
                GpuMemory().views.fetch_add(1, std::memory_order_relaxed);
            }
        }
    }
    if (!made) {
        base::Log(base::LogLevel::kError, "native renderer: couldn't create a {}x{} target", target.host_width,
                  target.host_height);
        target.image = Image{};
        target.sampled_view = VK_NULL_HANDLE;
        return nullptr;
    }

    if (base::LevelEnabled(base::LogLevel::kInfo))
        base::WriteLogLine(base::LogLevel::kInfo, "qel", TargetCreatedLine(*layout));
    ++stats.targets_created;

    // A new target never shows uninitialised memory.
    CloseRendering(cmd);
    target.ReadyForClear(cmd);
    if (depth) {
        const VkClearDepthStencilValue value{1.0f, 0};
        const VkImageSubresourceRange range{target.aspect(), 0, 1, 0, 1};
        vk::vkCmdClearDepthStencilImage(cmd, target.image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &value, 1,
                                        &range);
    } else {
        const VkClearColorValue value{};
        const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vk::vkCmdClearColorImage(cmd, target.image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &value, 1, &range);
    }
    return &target;
}

}  // namespace native

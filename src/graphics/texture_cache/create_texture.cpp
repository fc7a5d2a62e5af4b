// A texture's image in device-local memory, and the guest memory it covers.
#include "base/log.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/image.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/texture_cache/texture_cache_state.h"

namespace native {
namespace {

// Takes one allocation of `size` bytes back out of the tally, for an image that was counted and
// then destroyed because its view could not be made.
void Forget(GpuMemoryCategory category, uint64_t size) {
    auto& tally = GpuMemory();
    tally.bytes[static_cast<uint32_t>(category)].fetch_sub(size, std::memory_order_relaxed);
    tally.allocations[static_cast<uint32_t>(category)].fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace

// Expects the layout and format to be filled in, and for a resolve destination the host size too.
// On success the texture owns its image and memory; a resolve destination also has its one view,
// and any other texture has the guest ranges it covers. On failure nothing made here is left alive
// and the image and memory handles are null, so the caller can simply drop the record.
bool TextureCache::State::CreateTexture(Texture& texture) {
    const VkDevice device = context.device;
    const Layout& layout = texture.layout;
    const uint32_t width = texture.resolve_destination ? texture.host_width : layout.width;
    const uint32_t height = texture.resolve_destination ? texture.host_height : layout.height;
    // `last_level` is an index, so a last level of 3 makes four levels. A resolve destination has
    // a single level whatever its layout says.
    texture.level_count = texture.resolve_destination ? 1u : layout.last_level + 1;

    // qel-fix: the image's size comes from a guest fetch constant, and for a
    // resolve destination from the resolution scale as well; one past the
    // device's limits is refused with a line (from an allowance, as the same
    // texture is asked for at every draw) instead of being asked of the
    // device.
    const uint32_t most_side = layout.cube ? context.max_image_dimension_cube : context.max_image_dimension_2d;
    if (width > most_side || height > most_side || layout.layers > context.max_image_array_layers) {
        // Only the line is rationed: once the allowance is spent, the texture is still refused,
        // silently.
        if (oversize_lines_left > 0) {
            --oversize_lines_left;
            base::Log(base::LogLevel::kError,
                      "native renderer: texture {}x{}, {} layers, format {}: the device's {} images are at most "
                      "{}x{}, {} layers",
                      width, height, layout.layers, texture.format.vk_format, layout.cube ? "cube" : "2D", most_side,
                      most_side, context.max_image_array_layers);
        }
        return false;
    }

    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    // Vulkan allows cube views only of images made with this flag.
    info.flags = layout.cube ? VkImageCreateFlags{VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT} : VkImageCreateFlags{0};
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = static_cast<VkFormat>(texture.format.vk_format);
    info.extent = {width, height, 1};
    info.mipLevels = texture.level_count;
    info.arrayLayers = layout.layers;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    // A resolve destination is rendered into and may be copied from, while an ordinary texture is
    // filled by transfers. Both are sampled by draws.
    info.usage =
        texture.resolve_destination
            ? VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT
            : VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | extra_texture_usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    const VkResult created = vk::vkCreateImage(device, &info, nullptr, &texture.image);
    if (created != VK_SUCCESS) {
        base::Log(base::LogLevel::kError, "native renderer: texture {}x{} format {}: vkCreateImage: {}", width, height,
                  texture.format.vk_format, static_cast<int32_t>(created));
        texture.image = VK_NULL_HANDLE;
        return false;
    }

    VkMemoryRequirements requirements{};
    vk::vkGetImageMemoryRequirements(device, texture.image, &requirements);
    uint32_t type = 0;
    bool bound = false;
    // The type must be one the image accepts (`memoryTypeBits`) as well as device-local. If there
    // is none, `bound` stays false and the cleanup below runs without an allocation.
    if (ChooseMemoryType(memory_properties, requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, type)) {
        VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
        allocate.allocationSize = requirements.size;
        allocate.memoryTypeIndex = type;
        if (vk::vkAllocateMemory(device, &allocate, nullptr, &texture.memory) == VK_SUCCESS) {
            // A failed bind leaves `texture.memory` allocated, which is why the cleanup tests the
            // handle before freeing it.
            bound = vk::vkBindImageMemory(device, texture.image, texture.memory, 0) == VK_SUCCESS;
        } else {
            texture.memory = VK_NULL_HANDLE;
        }
    }
    if (!bound) {
        base::Log(base::LogLevel::kError, "native renderer: no memory for a {}x{} texture", width, height);
        vk::vkDestroyImage(device, texture.image, nullptr);
        if (texture.memory != VK_NULL_HANDLE) vk::vkFreeMemory(device, texture.memory, nullptr);
        texture.image = VK_NULL_HANDLE;
        texture.memory = VK_NULL_HANDLE;
        return false;
    }
    // This is the size Vulkan asked for, with its padding and alignment, not the sum of the
    // texels. The same number has to be subtracted from the tally when the memory is freed, so it
    // is kept in the record.
    texture.memory_size = requirements.size;
    const GpuMemoryCategory category =
        texture.resolve_destination ? GpuMemoryCategory::kResolved : GpuMemoryCategory::kTextures;
    GpuMemory().AddAllocation(category, texture.memory_size);

    if (texture.resolve_destination) {
        // A destination has one level and one layer, so a single 2D view made with the image
        // serves all its uses. Ordinary textures get their views elsewhere, kept per swizzle in
        // `views`.
        VkImageViewCreateInfo view_info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
        view_info.image = texture.image;
        view_info.viewType = VK_IMAGE_VIEW_TYPE_2D;
        view_info.format = info.format;
        view_info.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        if (vk::vkCreateImageView(device, &view_info, nullptr, &texture.own_view) != VK_SUCCESS) {
            vk::vkDestroyImage(device, texture.image, nullptr);
            vk::vkFreeMemory(device, texture.memory, nullptr);
            // The allocation was counted above, so it has to be taken back here. The view count is
            // raised only after success and needs no correction.
            Forget(category, texture.memory_size);
            texture.image = VK_NULL_HANDLE;
            texture.memory = VK_NULL_HANDLE;
            texture.own_view = VK_NULL_HANDLE;
            texture.memory_size = 0;
            return false;
        }
        GpuMemory().views.fetch_add(1, std::memory_order_relaxed);
        ++stats.textures_made;
        // Destinations return before the guest ranges are set, so `base_range` and `mip_range` are
        // not filled in for them.
        return true;
    }

    // These ranges are what Hash reads and what IndexRanges enters for finding the textures a
    // write touches. A range of length zero means there is nothing to hash or index.
    const TextureRanges ranges = MemoryRanges(layout, texture.format);
    texture.base_range = ranges.base;
    texture.mip_range = ranges.mip;
    ++stats.textures_made;
    return true;
}

}  // namespace native

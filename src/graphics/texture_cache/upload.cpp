// A texture's upload: its levels staged in this frame's staging buffer and
// copied into the image by the frame's upload command buffer.
#include <chrono>

#include "base/log.h"
#include "graphics/renderer/frame_costs.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/texture_cache/texture_cache_state.h"

namespace native {
namespace {

// Stages a texture's levels in the current slot's mapped buffer and records the barriers and the
// copy into its image. Space is claimed by moving staging_used forward, so textures uploaded to
// one slot lie one after another. The first upload that finds recording unset begins the slot's
// command buffer and leaves it open for the next. A false return comes before any command for that
// texture is recorded and leaves texture.loaded as it was, so the caller can try again later. The
// steady clock is read only when info logging is on.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The range takes in every level and layer, so the whole image changes layout at once and one old
// layout describes all of it. No queue family ownership is transferred.
VkImageMemoryBarrier WholeImageBarrier(const TextureCache::State::Texture& texture, VkImageLayout from,
                                       VkImageLayout to, VkAccessFlags src_access, VkAccessFlags dst_access) {
    VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    barrier.srcAccessMask = src_access;
    barrier.dstAccessMask = dst_access;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = texture.image;
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, texture.level_count, 0, texture.layout.layers};
    return barrier;
}

}  // namespace

bool TextureCache::State::Upload(const uint8_t* base, Texture& texture) {
    if (upload_slots.empty()) return false;
    UploadSlot& slot = upload_slots[current_slot];
    const uint64_t total = UploadSize(texture.layout, texture.format);
    // Tested before any byte is staged. With a slot of 100 bytes and 80 used, a texture of 30 is
    // put off (110 > 100) though an empty slot would take it; one of 101 fits no slot of that
    // size.
    if (staging_used + total > slot.size) {
        ++stats.deferred;
        if (total > slot.size && !texture.too_large_logged) {
            // qel-fix: a texture that can never fit is said so once, not
            // deferred in silence every frame.
            texture.too_large_logged = true;
            base::Log(base::LogLevel::kWarning,
                      "native renderer: texture at {:08X}: {}x{}x{} format {} needs {} staging bytes, more than the {} "
                      "of a frame; it is never uploaded",
                      texture.layout.base_address != 0 ? texture.layout.base_address : texture.layout.mip_address,
                      texture.layout.width, texture.layout.height, texture.layout.layers, texture.format.vk_format,
                      total, slot.size);
        }
        return false;
    }
    const bool timed = base::LevelEnabled(base::LogLevel::kInfo);
    const int64_t start = timed ? NowNs() : 0;

    StagingArea area{slot.mapped, slot.size, staging_used};
    // The area is a local copy of the slot's fill, so a failure here leaves staging_used unmoved
    // and the next texture starts at the same offset.
    if (!StageTexture(base, texture.layout, texture.format, texture.endian, area, scratch)) {
        ++stats.deferred;
        return false;
    }
    staging_used = area.used;

    if (!recording) {
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vk::vkBeginCommandBuffer(slot.commands, &begin);
        recording = true;
    }
    const VkPipelineStageFlags shader_stages =
        VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
    // A first load comes from UNDEFINED, which lets the old contents be dropped; a reload comes
    // from the layout the previous upload ended in. The source access is 0 because earlier shader
    // use only read the image, so there are no writes to make available.
    const VkImageMemoryBarrier to_transfer = WholeImageBarrier(
        texture, texture.loaded ? VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL : VK_IMAGE_LAYOUT_UNDEFINED,
        VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0, VK_ACCESS_TRANSFER_WRITE_BIT);
    // A reload has to wait for earlier draws' shaders to finish reading before the copy overwrites
    // the image; a first load has nothing to wait for.
    vk::vkCmdPipelineBarrier(slot.commands,
                             texture.loaded ? shader_stages : VkPipelineStageFlags{VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT},
                             VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0, nullptr, 1, &to_transfer);
    vk::vkCmdCopyBufferToImage(slot.commands, slot.buffer, texture.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                               static_cast<uint32_t>(scratch.regions.size()), scratch.regions.data());
    // Makes the copied texels visible to shader reads, and leaves the layout that a later reload
    // names as its old one.
    const VkImageMemoryBarrier to_shaders =
        WholeImageBarrier(texture, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                          VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT);
    vk::vkCmdPipelineBarrier(slot.commands, VK_PIPELINE_STAGE_TRANSFER_BIT, shader_stages, 0, 0, nullptr, 0, nullptr, 1,
                             &to_shaders);

    ++frame_costs.textures_loaded;
    frame_costs.texture_bytes += total;
    if (timed) frame_costs.texture_load_ns += NowNs() - start;
    // Has to come before loaded is set, since the flag still tells a reload from a first load
    // here.
    ++(texture.loaded ? stats.reloaded : stats.loaded);
    stats.bytes_uploaded += total;
    texture.loaded = true;
    return true;
}

}  // namespace native

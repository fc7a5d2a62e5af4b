// Images with device-local memory and one view, the memory-type choice, and
// the layout barrier every part of the passes records.
#include "graphics/passes/image.h"

#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"

namespace native {

// Built on the first call and shared by every caller in the process. C++ initialises a function's
// static once even when several threads make that first call together.
GpuMemoryTally& GpuMemory() {
    static GpuMemoryTally tally;
    return tally;
}

// Leaves `type` untouched when it returns false. With allowed 0b0110, type 0 is skipped for its
// bit, type 1 is skipped if it lacks a wanted flag, and type 2 is then chosen if it has them all.
// The limit of 32 keeps the shift within the 32-bit mask.
bool ChooseMemoryType(const VkPhysicalDeviceMemoryProperties& properties, uint32_t allowed,
                      VkMemoryPropertyFlags wanted, uint32_t& type) {
    for (uint32_t i = 0; i < properties.memoryTypeCount && i < 32; ++i) {
        if ((allowed & (1u << i)) && (properties.memoryTypes[i].propertyFlags & wanted) == wanted) {
            type = i;
            return true;
        }
    }
    return false;
}

// The record is cleared first and filled only when image, memory and view all exist, so a failure
// leaves null handles in it, and each exit destroys what was made before it. Handles already in
// the record are overwritten without being destroyed, so it should be empty on entry.
bool Passes::State::CreateImage(const ImageDescription& description, Image& image) {
    image = Image{};
    const VkDevice device = context.device;
    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.flags = description.flags;
    info.imageType = description.type;
    info.format = description.format;
    info.extent = description.extent;
    info.mipLevels = 1;
    info.arrayLayers = description.layers;
    info.samples = description.samples;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = description.usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkImage handle = VK_NULL_HANDLE;
    if (vk::vkCreateImage(device, &info, nullptr, &handle) != VK_SUCCESS) return false;

    VkMemoryRequirements requirements{};
    vk::vkGetImageMemoryRequirements(device, handle, &requirements);
    uint32_t type = 0;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocate.allocationSize = requirements.size;
    if (!ChooseMemoryType(memory_properties, requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT,
                          type)) {
        vk::vkDestroyImage(device, handle, nullptr);
        return false;
    }
    allocate.memoryTypeIndex = type;
    if (vk::vkAllocateMemory(device, &allocate, nullptr, &memory) != VK_SUCCESS) {
        vk::vkDestroyImage(device, handle, nullptr);
        return false;
    }
    if (vk::vkBindImageMemory(device, handle, memory, 0) != VK_SUCCESS) {
        vk::vkDestroyImage(device, handle, nullptr);
        vk::vkFreeMemory(device, memory, nullptr);
        return false;
    }

    VkImageViewCreateInfo view_info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    view_info.image = handle;
    view_info.viewType = description.view_type;
    view_info.format = description.format;
    // Level 0, the only one made, and every layer.
    view_info.subresourceRange = {description.aspect, 0, 1, 0, description.layers};
    VkImageView view = VK_NULL_HANDLE;
    if (vk::vkCreateImageView(device, &view_info, nullptr, &view) != VK_SUCCESS) {
        vk::vkDestroyImage(device, handle, nullptr);
        vk::vkFreeMemory(device, memory, nullptr);
        return false;
    }
    image = Image{handle, memory, view};
    // Counted last, so the failure exits above have nothing to take back.
    GpuMemory().AddAllocation(GpuMemoryCategory::kImages, requirements.size);
    GpuMemory().views.fetch_add(1, std::memory_order_relaxed);
    return true;
}

namespace {

// A barrier over every level and layer of an image.
VkImageMemoryBarrier WholeImageBarrier(VkImage image, VkImageAspectFlags aspect, VkImageLayout from,
                                       VkImageLayout to, VkAccessFlags src_access, VkAccessFlags dst_access) {
    VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    barrier.srcAccessMask = src_access;
    barrier.dstAccessMask = dst_access;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = {aspect, 0, VK_REMAINING_MIP_LEVELS, 0, VK_REMAINING_ARRAY_LAYERS};
    return barrier;
}

}  // namespace

// Waits for all earlier commands and holds back all later ones, so callers needn't say how the
// image was or will be used, at the price of a full stall. Passing UNDEFINED as `from` lets the
// driver discard the contents. A layout change can't be recorded while rendering is open.
void TransitionImage(VkCommandBuffer cmd, VkImage image, VkImageAspectFlags aspect, VkImageLayout from,
                     VkImageLayout to) {
    constexpr VkAccessFlags kAll = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    const VkImageMemoryBarrier barrier = WholeImageBarrier(image, aspect, from, to, kAll, kAll);
    vk::vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0,
                             nullptr, 0, nullptr, 1, &barrier);
}

// `layout` follows the commands as recorded, not as executed, so it is right only if command
// buffers run in the order they were recorded. When the layout already matches, no barrier is
// recorded, so nothing here orders the accesses before and after.
void Target::Transition(VkCommandBuffer cmd, VkImageLayout wanted) {
    if (layout == wanted) return;
    TransitionImage(cmd, image.image, aspect(), layout, wanted);
    layout = wanted;
}

void Target::ReadyForClear(VkCommandBuffer cmd) {
    if (layout != VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL) {
        Transition(cmd, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        return;
    }
    // The image is already in the clear's layout, where Transition would record nothing. Two
    // transfer writes in a row still need ordering, so a barrier with equal layouts makes the
    // earlier write finish before the next one.
    const VkImageMemoryBarrier barrier =
        WholeImageBarrier(image.image, aspect(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                          VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
    vk::vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0,
                             nullptr, 1, &barrier);
}

// The flag lets this be called whether or not rendering is open: ending rendering that was not
// begun is invalid in Vulkan.
void Passes::State::CloseRendering(VkCommandBuffer cmd) {
    if (!rendering_active) return;
    vk::vkCmdEndRendering(cmd);
    rendering_active = false;
}

}  // namespace native

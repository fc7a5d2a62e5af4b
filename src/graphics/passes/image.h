// The passes' image record: a Vulkan image, its device-local memory and one
// view, made together and kept for the run.
#pragma once

#include <cstdint>

#include "graphics/renderer/vulkan.h"

namespace native {

struct Image {
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
};

// What an image is made as.
struct ImageDescription {
    VkImageType type = VK_IMAGE_TYPE_2D;
    VkImageViewType view_type = VK_IMAGE_VIEW_TYPE_2D;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkExtent3D extent{1, 1, 1};
    uint32_t layers = 1;
    VkImageUsageFlags usage = 0;
    VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT;
    VkImageCreateFlags flags = 0;
    VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
};

// The first memory type, in index order, that `allowed` (a requirements'
// type bits) lets the object use and whose flags hold all of `wanted`; none
// when no type does.
bool ChooseMemoryType(const VkPhysicalDeviceMemoryProperties& properties, uint32_t allowed,
                      VkMemoryPropertyFlags wanted, uint32_t& type);

}  // namespace native

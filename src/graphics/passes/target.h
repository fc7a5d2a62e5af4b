// A render target: the host image standing for one guest surface
// description, made on first use at the resolution scale and kept for the run.
#pragma once

#include <cstdint>

#include "graphics/passes/image.h"
#include "graphics/renderer/vulkan.h"

namespace native {

struct Target {
    bool depth = false;
    uint32_t pitch = 0;
    uint32_t msaa = 0;  // the multisample mode as read, 0 to 3
    uint32_t edram_base = 0;
    uint32_t guest_format = 0;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
    uint32_t width = 0, height = 0;            // guest pixels
    uint32_t host_width = 0, host_height = 0;  // host texels
    float scale = 1.0f;
    Image image{};  // all null when its creation failed
    VkImageView sampled_view = VK_NULL_HANDLE;
    VkImageLayout layout = VK_IMAGE_LAYOUT_UNDEFINED;

    VkImageAspectFlags aspect() const {
        return depth ? VkImageAspectFlags(VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT)
                     : VkImageAspectFlags(VK_IMAGE_ASPECT_COLOR_BIT);
    }
    // Brings the image to `wanted` with one full barrier; nothing when it is
    // there already.
    void Transition(VkCommandBuffer cmd, VkImageLayout wanted);
    // Readies the image for a clear: brought to VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
    // or, when it is there already (its last use was a clear), ordered after
    // that clear by a transfer-write to transfer-write barrier, since two
    // clears of one image are two writes the device may otherwise overlap.
    void ReadyForClear(VkCommandBuffer cmd);
};

}  // namespace native

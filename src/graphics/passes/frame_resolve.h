// One completed resolve of the frame: where it wrote and in what form. The
// resolves append these, the frame's start empties the list, the frame end
// logs them and may show one of them in place of the picture.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/renderer/vulkan.h"

namespace native {

struct FrameResolve {
    VkImage image = VK_NULL_HANDLE;  // the destination, left shader-readable
    uint32_t host_width = 0, host_height = 0;
    uint32_t base = 0;    // the destination's physical base address (fetch word 1 & 0xFFFFF000)
    uint32_t format = 0;  // the destination's texture format (fetch word 1 & 0x3F)
    uint32_t flags = 0;   // the resolve flags
    VkFormat vk_format = VK_FORMAT_UNDEFINED;
    std::array<uint32_t, 6> fetch{};  // the destination's fetch constant, words 1 and 5 converted
};

}  // namespace native

// What a fetch constant's swizzle makes of a texture's channels: the
// component mapping of the view that stands for it, and which outputs come
// out signed.
#pragma once

#include <cstdint>

#include "graphics/renderer/vulkan.h"

namespace native {

// `swizzle`: four 3-bit selectors, x in bits 0-2 up to w; 0-3 a channel
// (clamped to the format's last), 4 zero, 5-7 one.
VkComponentMapping SwizzleMapping(uint32_t swizzle, uint32_t components);

// `swizzle` as above and `signs` the four 2-bit signs of the channels (x
// in bits 0-1): the sign of each output, two bits each.
uint8_t SwizzledSigns(uint32_t swizzle, uint32_t signs);

}  // namespace native

/*
 * Unpacks the packed 3-bit selectors twice, once into Vulkan component swizzles and once into
 * per-output signs. Both readings treat selectors below 4 as channels and the rest as constants,
 * so they must stay in step.
 */
#include "graphics/texture_cache/swizzle.h"

#include <algorithm>

#include "graphics/texture_cache/texture_cache.h"

namespace native {
namespace {

VkComponentSwizzle Selector(uint32_t s, uint32_t components) {
    if (s == 4) return VK_COMPONENT_SWIZZLE_ZERO;
    if (s >= 5) return VK_COMPONENT_SWIZZLE_ONE;
    // For a two-channel format `last` is 1, so selector 3 reads G; a count of 0 is treated as one
    // channel.
    const uint32_t last = components == 0 ? 0u : components - 1;
    return static_cast<VkComponentSwizzle>(VK_COMPONENT_SWIZZLE_R + std::min(s, last));
}

}  // namespace

VkComponentMapping SwizzleMapping(uint32_t swizzle, uint32_t components) {
    return {Selector(swizzle & 7, components), Selector((swizzle >> 3) & 7, components),
            Selector((swizzle >> 6) & 7, components), Selector((swizzle >> 9) & 7, components)};
}

uint8_t SwizzledSigns(uint32_t swizzle, uint32_t signs) {
    bool any_channel = false;
    bool all_selected_signed = true;
    for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t s = (swizzle >> (3 * c)) & 7;
        if (s < 4) {
            any_channel = true;
            if (((signs >> (2 * s)) & 3) != 1) all_selected_signed = false;
        }
    }
    // With constants alone there is no channel to follow, so the outputs count as signed only if
    // all four channels are.
    if (!any_channel) return (signs & 0xFF) == 0x55 ? 0x55 : 0x00;
    // Constants follow the selected channels: for selectors x, y, z, one, signs 0x55 give 0x55,
    // but 0x54 (x unsigned) gives 0x14, with w unsigned too.
    const uint32_t constant_sign = all_selected_signed ? 1u : 0u;
    uint32_t out = 0;
    for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t s = (swizzle >> (3 * c)) & 7;
        out |= (s < 4 ? (signs >> (2 * s)) & 3 : constant_sign) << (2 * c);
    }
    return static_cast<uint8_t>(out);
}

uint8_t TextureCache::SwizzledSigns(const TextureFetch& fetch) {
    return native::SwizzledSigns(fetch::Swizzle(fetch), fetch::Signs(fetch));
}

}  // namespace native

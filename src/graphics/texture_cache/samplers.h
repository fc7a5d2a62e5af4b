// A binding's sampler: the filtering, addressing, border and level range
// that a fetch constant and the shader's filter overrides ask for, the key
// samplers are kept under, and the Vulkan description of each.
#pragma once

#include <cstdint>

#include "graphics/renderer/device_context.h"
#include "graphics/renderer/vulkan.h"
#include "graphics/texture_cache/texture_cache.h"
#include "graphics/texture_cache/texture_fetch.h"

namespace native {

struct SamplerSettings {
    uint32_t mag_filter = 0, min_filter = 0;  // 0 point, 1 linear
    uint32_t mip_filter = 0;                  // 0 point, 1 linear, 2 base level only
    uint32_t aniso_filter = 0;                // 0-1 off, 2-6 2x to 32x
    uint32_t address_x = 0, address_y = 0, address_z = 0;
    uint32_t border_color = 0;
    uint32_t min_level = 0, max_level = 0;
    bool base_level_only = false;
};

SamplerSettings EffectiveSampler(const TextureFetch& fetch, const SamplerOverrides& overrides,
                                 const DeviceContext& context, bool base_level_only);
uint64_t SamplerKey(const SamplerSettings& settings);
VkSamplerCreateInfo SamplerInfo(const SamplerSettings& settings, const DeviceContext& context);

}  // namespace native

/*
 * Turns a fetch constant and the shader's overrides into a Vulkan sampler, shared by all bindings
 * that come to the same settings. EffectiveSampler settles each value, SamplerKey packs them into
 * a number, and LookUpSampler returns the sampler held under it or makes one from SamplerInfo.
 * Because the key comes from the settled values, different fetch constants can share one sampler.
 */
#include "graphics/texture_cache/samplers.h"

#include <algorithm>

#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/texture_cache/texture_cache_state.h"
#include "graphics/texture_cache/texture_layout.h"

namespace native {
namespace {

constexpr uint32_t kMipBaseLevelOnly = 2;
constexpr uint32_t kClampToEdge = 2;

// Modes 3, 5 and 7 fall to the default. Without device support for a mirrored clamp they repeat
// mirrored, which looks the same within the first mirror image and differs beyond it.
VkSamplerAddressMode AddressMode(uint32_t mode, bool mirror_clamp_supported) {
    switch (mode & 7) {
        case 0:
            return VK_SAMPLER_ADDRESS_MODE_REPEAT;
        case 1:
            return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
        case 2:
        case 4:
            return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        case 6:
            return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
        default:
            return mirror_clamp_supported ? VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE
                                          : VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
    }
}

// Only two bits count; values 2 and 3 both give opaque black.
VkBorderColor BorderColor(uint32_t border) {
    switch (border & 3) {
        case 0:
            return VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
        case 1:
            return VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
        default:
            return VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK;
    }
}

}  // namespace

// An override counts unless it holds its "from fetch" value, so each filter is chosen
// independently of the others.
SamplerSettings EffectiveSampler(const TextureFetch& fetch, const SamplerOverrides& overrides,
                                 const DeviceContext& context, bool base_level_only) {
    SamplerSettings s;
    s.mag_filter = overrides.mag_filter != kFilterFromFetch ? overrides.mag_filter : fetch::MagFilter(fetch);
    s.min_filter = overrides.min_filter != kFilterFromFetch ? overrides.min_filter : fetch::MinFilter(fetch);
    s.mip_filter = overrides.mip_filter != kFilterFromFetch ? overrides.mip_filter : fetch::MipFilter(fetch);
    s.aniso_filter = overrides.aniso_filter != kAnisoFromFetch ? overrides.aniso_filter : fetch::AnisoFilter(fetch);
    // Cleared here rather than in SamplerInfo, so that on such a device settings differing only in
    // anisotropy share a key.
    if (!context.sampler_anisotropy) s.aniso_filter = 0;
    s.base_level_only = base_level_only;

    Layout layout;
    // If the fetch constant has no usable layout, both levels keep the defaults of
    // SamplerSettings.
    if (GetLayout(fetch, layout)) {
        s.min_level = layout.first_level;
        // An equal minimum and maximum pins sampling to one level, the first.
        s.max_level = (s.mip_filter == kMipBaseLevelOnly || base_level_only) ? layout.first_level : layout.last_level;
    }
    const bool cube = fetch::Dimension(fetch) == fetch::kDimensionCube;
    // Cube faces clamp whatever the fetch constant says, which also keeps its clamp bits from
    // splitting the key.
    s.address_x = cube ? kClampToEdge : fetch::ClampX(fetch);
    s.address_y = cube ? kClampToEdge : fetch::ClampY(fetch);
    s.address_z = cube ? kClampToEdge : fetch::ClampZ(fetch);
    s.border_color = fetch::BorderColor(fetch);
    return s;
}

// Each field is masked to its own bits, so none spills into its neighbour. Linear mag, min and mip
// filters with anisotropy 3 and the rest zero give 1 + 2 + 4 + 48 = 55. A new setting that
// SamplerInfo reads needs bits here too, or two different samplers would share one entry.
uint64_t SamplerKey(const SamplerSettings& s) {
    return uint64_t{s.mag_filter & 1} | uint64_t{s.min_filter & 1} << 1 | uint64_t{s.mip_filter & 3} << 2 |
           uint64_t{s.aniso_filter & 7} << 4 | uint64_t{s.address_x & 7} << 7 | uint64_t{s.address_y & 7} << 10 |
           uint64_t{s.address_z & 7} << 13 | uint64_t{s.border_color & 3} << 16 | uint64_t{s.min_level & 0xF} << 18 |
           uint64_t{s.max_level & 0xF} << 22 | uint64_t{s.base_level_only ? 1u : 0u} << 30;
}

VkSamplerCreateInfo SamplerInfo(const SamplerSettings& s, const DeviceContext& context) {
    // Values 0 and 1 mean no anisotropy. From 2 on, the ratio is 1 << (value - 1), so 2 gives 2x
    // and 4 gives 8x, limited to what the device offers; both filters are then forced to linear.
    const bool anisotropic = s.aniso_filter >= 2;
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    info.magFilter = (anisotropic || s.mag_filter == 1) ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.minFilter = (anisotropic || s.min_filter == 1) ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.mipmapMode = s.mip_filter == 1 ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = AddressMode(s.address_x, context.sampler_mirror_clamp_to_edge);
    info.addressModeV = AddressMode(s.address_y, context.sampler_mirror_clamp_to_edge);
    info.addressModeW = AddressMode(s.address_z, context.sampler_mirror_clamp_to_edge);
    info.mipLodBias = 0.0f;  // the fetch constant's bias and exponent adjust are not applied here
    info.anisotropyEnable = anisotropic ? VK_TRUE : VK_FALSE;
    info.maxAnisotropy =
        anisotropic ? std::min(context.max_sampler_anisotropy, static_cast<float>(1u << (s.aniso_filter - 1))) : 1.0f;
    info.compareEnable = VK_FALSE;
    info.compareOp = VK_COMPARE_OP_NEVER;
    // The level of detail is bounded by level numbers of the whole image, so a texture with levels
    // 0 to 5 samples within 0.0 to 5.0.
    info.minLod = static_cast<float>(s.min_level);
    info.maxLod = static_cast<float>(s.max_level);
    info.borderColor = BorderColor(s.border_color);
    info.unnormalizedCoordinates = VK_FALSE;
    return info;
}

VkSampler TextureCache::LookUpSampler(const TextureFetch& fetch, const SamplerOverrides& overrides) {
    State& s = *state_;
    const SamplerSettings settings = EffectiveSampler(fetch, overrides, s.context, base_level_only);
    const uint64_t key = SamplerKey(settings);
    const auto found = s.samplers.find(key);
    // A null entry marks an earlier failure and is not returned, so creation is tried again at the
    // next lookup.
    if (found != s.samplers.end() && found->second != VK_NULL_HANDLE) return found->second;
    const VkSamplerCreateInfo info = SamplerInfo(settings, s.context);
    VkSampler sampler = VK_NULL_HANDLE;
    if (vk::vkCreateSampler(s.context.device, &info, nullptr, &sampler) != VK_SUCCESS) sampler = VK_NULL_HANDLE;
    // Assigns rather than inserts, so a later success replaces the null left by a failure. Only
    // real samplers are counted below.
    s.samplers[key] = sampler;
    if (sampler == VK_NULL_HANDLE) return VK_NULL_HANDLE;
    ++s.stats.samplers_made;
    GpuMemory().samplers.fetch_add(1, std::memory_order_relaxed);
    return sampler;
}

}  // namespace native

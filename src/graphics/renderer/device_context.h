// What the start hands to the passes and the texture cache: the device, its
// one queue and the capabilities they must meet, queried from the device and
// never assumed. A plain value record, copied whole.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/renderer/vulkan.h"

namespace native {

struct DeviceContext {
    VkPhysicalDevice physical_device = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    uint32_t queue_family = 0;
    VkQueue queue = VK_NULL_HANDLE;  // graphics, transfers and presentation
    uint32_t max_storage_buffer_range = 0;
    uint32_t min_uniform_buffer_offset_alignment = 0;
    // Whether each optional feature was enabled on the device.
    bool shader_clip_distance = false;
    bool shader_cull_distance = false;
    bool shader_demote_to_helper_invocation = false;
    bool sampler_anisotropy = false;
    bool sampler_mirror_clamp_to_edge = false;
    float max_sampler_anisotropy = 0.0f;
    uint32_t vendor_id = 0;
    uint32_t device_id = 0;
    std::array<uint8_t, VK_UUID_SIZE> pipeline_cache_uuid{};
    // The largest images the device makes: the side of a 2D image, the side
    // of a cube, the array layers. The defaults are what every Vulkan device
    // offers; the start sets the device's own.
    uint32_t max_image_dimension_2d = 4096;
    uint32_t max_image_dimension_cube = 4096;
    uint32_t max_image_array_layers = 256;
    // The sample counts a colour and a depth-stencil target may have.
    VkSampleCountFlags color_sample_counts = 0;
    VkSampleCountFlags depth_sample_counts = 0;
    // Enabled when offered: the translated shaders' uniform blocks use packed offsets.
    bool scalar_block_layout = false;
    // Whether the device offers fragment shader interlock (never enabled here).
    bool fragment_shader_interlock = false;
};

}  // namespace native

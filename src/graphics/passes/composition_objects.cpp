// The composition's fixed objects: the set layout and pipeline layout of the
// full-screen copies, their three shader modules, the nearest sampler, and
// one descriptor pool per frame in flight.
#include "graphics/passes/layouts.h"
#include "graphics/passes/fixed_shaders.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/init_steps.h"
#include "graphics/renderer/vulkan_table.h"

namespace native {
namespace {

// Used for both the sets and the descriptors of a pool; as each set holds one image, both run out
// together.
constexpr uint32_t kCompositionSets = 256;

bool CreateLayouts(Passes::State& s) {
    const VkDevice device = s.context.device;
    const VkDescriptorSetLayoutBinding binding{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1,
                                               VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
    // The set layout comes first because the pipeline layout is built from it.
    if (!CreateSetLayout(device, &binding, 1, s.composition_set_layout)) return false;
    const VkPushConstantRange push{VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(CopyConstants)};
    return CreateOneSetPipelineLayout(device, s.composition_set_layout, push, s.composition_pipeline_layout);
}

bool CreateNearestSampler(Passes::State& s) {
    // Fields not set stay zero: no anisotropy, no comparison, and a largest level of 0, so only
    // the base level is sampled.
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    info.magFilter = VK_FILTER_NEAREST;
    info.minFilter = VK_FILTER_NEAREST;
    info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    // The state and the tally change only after success, so a failed call leaves no handle behind
    // and is not counted.
    VkSampler sampler = VK_NULL_HANDLE;
    if (vk::vkCreateSampler(s.context.device, &info, nullptr, &sampler) != VK_SUCCESS) return false;
    s.nearest_sampler = sampler;
    GpuMemory().samplers.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool CreatePools(Passes::State& s) {
    // Every slot starts as null, so if a later pool fails, the ones not made are still null
    // handles, which Vulkan's destroy call accepts.
    s.composition_pools.assign(s.frames, VK_NULL_HANDLE);
    for (VkDescriptorPool& pool : s.composition_pools) {
        const VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kCompositionSets};
        VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
        // No flags are given, so sets cannot be freed one by one; they come back when
        // Passes::BeginFrame resets that frame's pool.
        info.maxSets = kCompositionSets;
        info.poolSizeCount = 1;
        info.pPoolSizes = &size;
        VkDescriptorPool made = VK_NULL_HANDLE;
        if (vk::vkCreateDescriptorPool(s.context.device, &info, nullptr, &made) != VK_SUCCESS) return false;
        pool = made;
        GpuMemory().descriptor_pools.fetch_add(1, std::memory_order_relaxed);
    }
    return true;
}

}  // namespace

// Stops at the first step that fails and returns false. What earlier steps made stays in the state
// and is not destroyed here.
bool CreateCompositionObjects(Passes::State& s) {
    const VkDevice device = s.context.device;
    return CreateLayouts(s) && CreateShaderModule(device, FullScreenVertexShader(), s.fullscreen_vertex_shader) &&
           CreateShaderModule(device, CopyFragmentShader(), s.copy_fragment_shader) &&
           CreateShaderModule(device, AverageFragmentShader(), s.average_fragment_shader) && CreateNearestSampler(s) &&
           CreatePools(s);
}

}  // namespace native

// The draws' fixed descriptor objects: the mirror's set layout, pool and one
// set per mirror, the draw constants' set layout, and the default sampler.
#include <vector>

#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/init_steps.h"
#include "graphics/passes/mirrors.h"
#include "graphics/renderer/vulkan_table.h"

namespace native {
namespace {

// Sizes the array and bounds the loop in CreateConstantsSetLayout, so the constant blocks take
// binding numbers 0 to 4.
constexpr uint32_t kConstantBindings = 5;
constexpr VkShaderStageFlags kDrawStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;

// Stores each object in the state as soon as it exists, so a false return leaves the earlier ones
// reachable through `s`; nothing is destroyed here. The mirrors' buffers have to be created first,
// because the descriptor writes name them.
bool CreateMirrorSets(Passes::State& s, const std::vector<MirrorBinding>& bindings) {
    const VkDevice device = s.context.device;
    const uint32_t count = static_cast<uint32_t>(bindings.size());
    const uint32_t sets = static_cast<uint32_t>(s.mirrors.size());
    // The pool counts descriptors over all its sets, not per set: 3 parts and 2 mirrors need 6
    // descriptors for 2 sets.
    const VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, count * sets};
    VkDescriptorPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    pool_info.maxSets = sets;
    pool_info.poolSizeCount = 1;
    pool_info.pPoolSizes = &size;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    if (vk::vkCreateDescriptorPool(device, &pool_info, nullptr, &pool) != VK_SUCCESS) return false;
    s.mirror_pool = pool;
    GpuMemory().descriptor_pools.fetch_add(1, std::memory_order_relaxed);

    // qel-fix: binding 0 is an array of 1, 3 or 5 descriptors (the whole
    // buffer as far as the range allows, or the 2 or 4 parts of the 512 MiB
    // and the rest), as the translated shaders split guest memory: one
    // descriptor of the whole buffer exceeds the storage buffer range of many
    // devices and would make every draw's pipeline invalid.
    const VkDescriptorSetLayoutBinding binding{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, count, kDrawStages, nullptr};
    VkDescriptorSetLayoutCreateInfo layout_info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    layout_info.bindingCount = 1;
    layout_info.pBindings = &binding;
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    if (vk::vkCreateDescriptorSetLayout(device, &layout_info, nullptr, &layout) != VK_SUCCESS) return false;
    s.mirror_set_layout = layout;

    for (Passes::State::GuestMirror& mirror : s.mirrors) {
        VkDescriptorSetAllocateInfo allocate{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        allocate.descriptorPool = pool;
        allocate.descriptorSetCount = 1;
        // The mirrors share one layout, so any mirror's set can be bound with the same pipeline
        // layout.
        allocate.pSetLayouts = &s.mirror_set_layout;
        VkDescriptorSet set = VK_NULL_HANDLE;
        if (vk::vkAllocateDescriptorSets(device, &allocate, &set) != VK_SUCCESS) return false;
        mirror.descriptor_set = set;
        // The infos have to outlive the update call, which reads them through pBufferInfo. The
        // parts of one mirror name the same buffer and differ only in offset and size.
        std::vector<VkDescriptorBufferInfo> infos;
        for (const MirrorBinding& part : bindings) infos.push_back({mirror.buffer, part.offset, part.size});
        VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstSet = set;
        // One write fills the whole array, since dstArrayElement stays 0: element k gets
        // bindings[k], so the order of the parts is the order the shaders index them by.
        write.dstBinding = 0;
        write.descriptorCount = count;
        write.descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        write.pBufferInfo = infos.data();
        vk::vkUpdateDescriptorSets(device, 1, &write, 0, nullptr);
    }
    return true;
}

// The buffers are of the dynamic kind, so their offsets are given when the set is bound and a set
// need not be rewritten to move to another block. Each bind has to pass five offsets, in binding
// order. Only the layout is made here, no set.
bool CreateConstantsSetLayout(Passes::State& s) {
    VkDescriptorSetLayoutBinding bindings[kConstantBindings];
    for (uint32_t i = 0; i < kConstantBindings; ++i) {
        bindings[i] = {i, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, 1, kDrawStages, nullptr};
    }
    VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    info.bindingCount = kConstantBindings;
    info.pBindings = bindings;
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    if (vk::vkCreateDescriptorSetLayout(s.context.device, &info, nullptr, &layout) != VK_SUCCESS) return false;
    s.constants_set_layout = layout;
    return true;
}

}  // namespace

// One list of parts serves both the stored count and the layout, so they agree. The constants'
// layout is not attempted when the mirror sets fail.
bool CreateDrawSetLayouts(Passes::State& s) {
    const std::vector<MirrorBinding> bindings = MirrorBindings(s.context.max_storage_buffer_range);
    s.mirror_bindings = static_cast<uint32_t>(bindings.size());
    return CreateMirrorSets(s, bindings) && CreateConstantsSetLayout(s);
}

// GetTextureSet falls back on this sampler when the texture cache returns none for a binding.
bool CreateDefaultSampler(Passes::State& s) {
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    info.magFilter = VK_FILTER_LINEAR;
    info.minFilter = VK_FILTER_LINEAR;
    info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    info.addressModeV = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    info.addressModeW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    info.mipLodBias = 0.0f;
    // 1000 is Vulkan's value for no upper clamp, and minLod stays 0 from the initializer, so a
    // view's whole mip chain can be reached.
    info.maxLod = 1000.0f;
    info.anisotropyEnable = VK_FALSE;
    info.compareEnable = VK_FALSE;
    VkSampler sampler = VK_NULL_HANDLE;
    if (vk::vkCreateSampler(s.context.device, &info, nullptr, &sampler) != VK_SUCCESS) return false;
    s.default_sampler = sampler;
    GpuMemory().samplers.fetch_add(1, std::memory_order_relaxed);
    return true;
}

}  // namespace native

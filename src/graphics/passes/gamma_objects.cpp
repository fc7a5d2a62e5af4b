// The display gamma pass's fixed objects: the table's buffer, the set that
// binds it with the output image, and the compute pipeline of the gamma
// shader. The table itself is uploaded by the frame end.
#include "graphics/passes/layouts.h"
#include "graphics/passes/fixed_shaders.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/init_steps.h"
#include "graphics/renderer/vulkan_table.h"

namespace native {
namespace {

// One 32-bit word per table entry; the set binds the buffer whole.
constexpr VkDeviceSize kGammaBufferSize = kFrameGammaEntries * sizeof(uint32_t);

// Each handle goes into the State as soon as it exists, so after a failure part way the State
// still holds what was made: a failed allocation leaves gamma_buffer set. The allocation takes its
// size from the driver's requirements, which can exceed kGammaBufferSize through alignment.
bool CreateGammaBuffer(Passes::State& s) {
    const VkDevice device = s.context.device;
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = kGammaBufferSize;
    // Transfer destination so the table can be copied in, as device-local memory may not be
    // mappable; storage buffer because the set binds it as one.
    info.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkBuffer buffer = VK_NULL_HANDLE;
    if (vk::vkCreateBuffer(device, &info, nullptr, &buffer) != VK_SUCCESS) return false;
    s.gamma_buffer = buffer;
    VkMemoryRequirements requirements{};
    vk::vkGetBufferMemoryRequirements(device, buffer, &requirements);
    uint32_t type = 0;
    if (!ChooseMemoryType(s.memory_properties, requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT,
                          type)) {
        return false;
    }
    VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocate.allocationSize = requirements.size;
    allocate.memoryTypeIndex = type;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    if (vk::vkAllocateMemory(device, &allocate, nullptr, &memory) != VK_SUCCESS) return false;
    s.gamma_memory = memory;
    // Counted before the bind, since the memory exists from here on whether or not the bind
    // succeeds.
    GpuMemory().AddAllocation(GpuMemoryCategory::kOther, requirements.size);
    return vk::vkBindBufferMemory(device, buffer, memory, 0) == VK_SUCCESS;
}

// The binding numbers and types must agree with the writes in CreateGammaSet: 0 is the output
// image, 1 the table. A type changed in one place only would make the descriptor writes invalid.
bool CreateGammaLayouts(Passes::State& s) {
    const VkDevice device = s.context.device;
    const VkDescriptorSetLayoutBinding bindings[] = {
        {0, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr},
        {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr}};
    if (!CreateSetLayout(device, bindings, 2, s.gamma_set_layout)) return false;
    const VkPushConstantRange push{VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(GammaConstants)};
    return CreateOneSetPipelineLayout(device, s.gamma_set_layout, push, s.gamma_pipeline_layout);
}

// Needs the output view, the gamma buffer and the set layout in place, as it reads all three. The
// set is written once, here, so replacing the output image or the buffer later would mean writing
// it again.
bool CreateGammaSet(Passes::State& s) {
    const VkDevice device = s.context.device;
    const VkDescriptorPoolSize sizes[] = {{VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1},
                                          {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1}};
    VkDescriptorPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    pool_info.maxSets = 1;
    pool_info.poolSizeCount = 2;
    pool_info.pPoolSizes = sizes;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    if (vk::vkCreateDescriptorPool(device, &pool_info, nullptr, &pool) != VK_SUCCESS) return false;
    s.gamma_pool = pool;
    GpuMemory().descriptor_pools.fetch_add(1, std::memory_order_relaxed);

    VkDescriptorSetAllocateInfo allocate{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    allocate.descriptorPool = pool;
    allocate.descriptorSetCount = 1;
    allocate.pSetLayouts = &s.gamma_set_layout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    if (vk::vkAllocateDescriptorSets(device, &allocate, &set) != VK_SUCCESS) return false;
    s.gamma_set = set;

    // The set names the GENERAL layout, so the output has to be in it when the shader is
    // dispatched. No sampler is given because storage images don't use one.
    const VkDescriptorImageInfo image{VK_NULL_HANDLE, s.output.view, VK_IMAGE_LAYOUT_GENERAL};
    const VkDescriptorBufferInfo table{s.gamma_buffer, 0, VK_WHOLE_SIZE};
    VkWriteDescriptorSet writes[2]{};
    writes[0] = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    writes[0].dstSet = set;
    writes[0].dstBinding = 0;
    writes[0].descriptorCount = 1;
    writes[0].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    writes[0].pImageInfo = &image;
    writes[1] = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    writes[1].dstSet = set;
    writes[1].dstBinding = 1;
    writes[1].descriptorCount = 1;
    writes[1].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    writes[1].pBufferInfo = &table;
    vk::vkUpdateDescriptorSets(device, 2, writes, 0, nullptr);
    return true;
}

// Made before any pipeline cache exists, so without one.
bool CreateGammaPipeline(Passes::State& s) {
    const VkDevice device = s.context.device;
    VkShaderModule module = VK_NULL_HANDLE;
    if (!CreateShaderModule(device, GammaShader(), module)) return false;
    VkComputePipelineCreateInfo info{VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
    info.stage = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
    info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    info.stage.module = module;
    info.stage.pName = "main";
    info.layout = s.gamma_pipeline_layout;
    VkPipeline pipeline = VK_NULL_HANDLE;
    const VkResult result = vk::vkCreateComputePipelines(device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline);
    // The pipeline no longer needs the module once creation returns, so it goes on both outcomes,
    // before the result is looked at.
    vk::vkDestroyShaderModule(device, module, nullptr);
    // A failed pipeline leaves its handle null.
    s.gamma_pipeline = result == VK_SUCCESS ? pipeline : VK_NULL_HANDLE;
    if (result != VK_SUCCESS) return false;
    GpuMemory().pipelines.fetch_add(1, std::memory_order_relaxed);
    return true;
}

}  // namespace

// The order matters: the set is allocated with the set layout and points at the buffer, and the
// pipeline is made with the pipeline layout. The first step to fail stops the rest.
bool CreateGammaObjects(Passes::State& s) {
    return CreateGammaBuffer(s) && CreateGammaLayouts(s) && CreateGammaSet(s) && CreateGammaPipeline(s);
}

}  // namespace native

// The rings' constant blocks: 64 MiB host-visible, host-coherent uniform
// buffers, mapped once, each with one set whose five dynamic uniform
// bindings cover the whole buffer at offset 0. Made at set-up (one per ring)
// and when a frame fills its ring's blocks; never freed.
#include "graphics/passes/draw_constants.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"

namespace native {
namespace {

constexpr VkMemoryPropertyFlags kHostMemory = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;

uint32_t HostMemoryType(const VkPhysicalDeviceMemoryProperties& properties, uint32_t allowed) {
    for (uint32_t i = 0; i < properties.memoryTypeCount; ++i) {
        if ((allowed & (1u << i)) && (properties.memoryTypes[i].propertyFlags & kHostMemory) == kHostMemory) return i;
    }
    return UINT32_MAX;
}

// Gives back what a failed creation made, so that a later attempt (the next
// draw's) starts from nothing.
void Release(VkDevice device, Passes::State::ConstantBlock& block, VkDeviceSize counted) {
    if (block.pool != VK_NULL_HANDLE) {
        vk::vkDestroyDescriptorPool(device, block.pool, nullptr);
        GpuMemory().descriptor_pools.fetch_sub(1, std::memory_order_relaxed);
    }
    // Freeing mapped memory unmaps it.
    if (block.memory != VK_NULL_HANDLE) vk::vkFreeMemory(device, block.memory, nullptr);
    if (block.buffer != VK_NULL_HANDLE) vk::vkDestroyBuffer(device, block.buffer, nullptr);
    if (counted != 0) {
        const auto constants = static_cast<uint32_t>(GpuMemoryCategory::kConstants);
        GpuMemory().bytes[constants].fetch_sub(counted, std::memory_order_relaxed);
        GpuMemory().allocations[constants].fetch_sub(1, std::memory_order_relaxed);
    }
}

}  // namespace

bool Passes::State::CreateConstantBlock(Ring& ring) {
    const VkDevice device = context.device;
    ConstantBlock block;

    VkBufferCreateInfo buffer_info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    buffer_info.size = kConstantBlockSize;
    buffer_info.usage = VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    buffer_info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkBuffer buffer = VK_NULL_HANDLE;
    if (vk::vkCreateBuffer(device, &buffer_info, nullptr, &buffer) != VK_SUCCESS) return false;
    block.buffer = buffer;

    VkMemoryRequirements requirements{};
    vk::vkGetBufferMemoryRequirements(device, buffer, &requirements);
    const uint32_t type = HostMemoryType(memory_properties, requirements.memoryTypeBits);
    if (type == UINT32_MAX) {
        Release(device, block, 0);
        return false;
    }
    VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocate.allocationSize = requirements.size;
    allocate.memoryTypeIndex = type;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    if (vk::vkAllocateMemory(device, &allocate, nullptr, &memory) != VK_SUCCESS) {
        Release(device, block, 0);
        return false;
    }
    block.memory = memory;
    void* mapped = nullptr;
    if (vk::vkBindBufferMemory(device, buffer, memory, 0) != VK_SUCCESS ||
        vk::vkMapMemory(device, memory, 0, VK_WHOLE_SIZE, 0, &mapped) != VK_SUCCESS) {
        Release(device, block, 0);
        return false;
    }
    block.mapped = static_cast<uint8_t*>(mapped);
    GpuMemory().AddAllocation(GpuMemoryCategory::kConstants, requirements.size);

    const VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, kConstantBlocks};
    VkDescriptorPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    pool_info.maxSets = 1;
    pool_info.poolSizeCount = 1;
    pool_info.pPoolSizes = &size;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    // qel-fix: a refused pool or set gives the buffer and its 64 MiB back.
    // Every later draw tries the creation again, so keeping them would lose
    // another 64 MiB at each draw of a frame that has run out.
    if (vk::vkCreateDescriptorPool(device, &pool_info, nullptr, &pool) != VK_SUCCESS) {
        Release(device, block, requirements.size);
        return false;
    }
    block.pool = pool;
    GpuMemory().descriptor_pools.fetch_add(1, std::memory_order_relaxed);

    VkDescriptorSetAllocateInfo set_info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    set_info.descriptorPool = pool;
    set_info.descriptorSetCount = 1;
    set_info.pSetLayouts = &constants_set_layout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    if (vk::vkAllocateDescriptorSets(device, &set_info, &set) != VK_SUCCESS) {
        Release(device, block, requirements.size);
        return false;
    }
    block.set = set;

    VkDescriptorBufferInfo ranges[kConstantBlocks];
    VkWriteDescriptorSet writes[kConstantBlocks];
    for (uint32_t b = 0; b < kConstantBlocks; ++b) {
        ranges[b] = {buffer, 0, kConstantRanges[b]};
        writes[b] = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        writes[b].dstSet = set;
        writes[b].dstBinding = b;
        writes[b].descriptorCount = 1;
        writes[b].descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC;
        writes[b].pBufferInfo = &ranges[b];
    }
    vk::vkUpdateDescriptorSets(device, kConstantBlocks, writes, 0, nullptr);
    ring.constant_blocks.push_back(block);
    return true;
}

}  // namespace native

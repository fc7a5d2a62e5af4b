// The rings' texture descriptor pools: each adds 8192 sets of sampled images
// and samplers at a time, and they are never freed.
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"

namespace native {
namespace {

constexpr uint32_t kTextureSetsPerPool = 8192;
constexpr uint32_t kTextureDescriptorsPerPool = 32768;

}  // namespace

bool Passes::State::CreateTexturePool(Ring& ring) {
    const VkDescriptorPoolSize sizes[] = {{VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, kTextureDescriptorsPerPool},
                                          {VK_DESCRIPTOR_TYPE_SAMPLER, kTextureDescriptorsPerPool}};
    VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    info.maxSets = kTextureSetsPerPool;
    info.poolSizeCount = 2;
    info.pPoolSizes = sizes;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    if (vk::vkCreateDescriptorPool(context.device, &info, nullptr, &pool) != VK_SUCCESS) return false;
    GpuMemory().descriptor_pools.fetch_add(1, std::memory_order_relaxed);
    ring.texture_pools.push_back(pool);
    return true;
}

}  // namespace native

// The cache object, its staging slots (one 64 MiB persistently mapped buffer
// per frame in flight with its command buffer) and each frame's upload
// commands.
#include <chrono>
#include <utility>

#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/image.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/texture_cache/texture_cache.h"
#include "graphics/texture_cache/texture_cache_state.h"

namespace native {
namespace {

// Fills one slot in dependency order: buffer, memory that suits it, binding, mapping, then the
// command pool and its one command buffer. Each step uses the handle made before it, and the first
// failure returns false with the later fields still null.
bool MakeUploadSlot(const DeviceContext& context, const VkPhysicalDeviceMemoryProperties& properties,
                    UploadSlot& slot) {
    const VkDevice device = context.device;
    VkBufferCreateInfo buffer_info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    buffer_info.size = kStagingBytes;
    buffer_info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    buffer_info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vk::vkCreateBuffer(device, &buffer_info, nullptr, &slot.buffer) != VK_SUCCESS) return false;
    VkMemoryRequirements requirements{};
    vk::vkGetBufferMemoryRequirements(device, slot.buffer, &requirements);
    uint32_t type = 0;
    // Host-visible memory can be mapped, and host-coherent memory lets the GPU see writes through
    // `mapped` without explicit flushes.
    if (!ChooseMemoryType(properties, requirements.memoryTypeBits,
                          VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, type)) {
        return false;
    }
    VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    // The driver may require more than the buffer's own size for alignment, so the allocation and
    // the tally below use requirements.size, while slot.size keeps the kStagingBytes that uploads
    // may fill.
    allocate.allocationSize = requirements.size;
    allocate.memoryTypeIndex = type;
    if (vk::vkAllocateMemory(device, &allocate, nullptr, &slot.memory) != VK_SUCCESS) return false;
    if (vk::vkBindBufferMemory(device, slot.buffer, slot.memory, 0) != VK_SUCCESS) return false;
    void* mapped = nullptr;
    if (vk::vkMapMemory(device, slot.memory, 0, VK_WHOLE_SIZE, 0, &mapped) != VK_SUCCESS) return false;
    slot.mapped = static_cast<uint8_t*>(mapped);
    slot.size = kStagingBytes;
    GpuMemory().AddAllocation(GpuMemoryCategory::kStaging, requirements.size);

    VkCommandPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    // The pool lacks the flag for resetting single command buffers, so its buffer becomes reusable
    // through the whole-pool reset in BeginUploads.
    pool_info.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    pool_info.queueFamilyIndex = context.queue_family;
    if (vk::vkCreateCommandPool(device, &pool_info, nullptr, &slot.pool) != VK_SUCCESS) return false;
    VkCommandBufferAllocateInfo commands_info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    commands_info.commandPool = slot.pool;
    commands_info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    commands_info.commandBufferCount = 1;
    return vk::vkAllocateCommandBuffers(device, &commands_info, &slot.commands) == VK_SUCCESS;
}

}  // namespace

TextureCache::TextureCache() : state_(std::make_unique<State>()) {
    // steady_clock never steps back, so ages measured from this moment cannot turn negative when
    // the system time is changed.
    state_->made_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
}
// Defaulted here and not in the header, where State is only declared: unique_ptr needs the
// complete type to delete it.
TextureCache::~TextureCache() = default;
TextureCache::TextureCache(TextureCache&&) noexcept = default;
TextureCache& TextureCache::operator=(TextureCache&&) noexcept = default;

bool TextureCache::Init(const DeviceContext& context, uint32_t frames_in_flight) {
    State& s = *state_;
    s.context = context;
    vk::vkGetPhysicalDeviceMemoryProperties(context.physical_device, &s.memory_properties);
    // With frames_in_flight of 0 the vector stays empty and Init still succeeds; BeginUploads
    // checks for that.
    s.upload_slots.resize(frames_in_flight);
    for (UploadSlot& slot : s.upload_slots) {
        if (!MakeUploadSlot(s.context, s.memory_properties, slot)) return false;
    }
    return true;
}

void TextureCache::BeginUploads(uint32_t frame) {
    State& s = *state_;
    // This counter grows by one per call whatever `frame` holds; `frame` only picks the slot.
    ++s.frame;
    s.staging_used = 0;
    s.recording = false;
    // Returning here keeps the modulo below from dividing by zero.
    if (s.upload_slots.empty()) return;
    // With 2 slots, frames 4, 5 and 6 use slots 0, 1 and 0.
    s.current_slot = frame % static_cast<uint32_t>(s.upload_slots.size());
    // Resetting a pool whose commands are still executing is invalid in Vulkan, so the GPU must
    // have finished this slot's last use.
    vk::vkResetCommandPool(s.context.device, s.upload_slots[s.current_slot].pool, 0);
}

VkCommandBuffer TextureCache::EndUploads() {
    State& s = *state_;
    // Clearing the flag hands the buffer out once: a second call in the frame returns null unless
    // recording has started again.
    if (!s.recording) return VK_NULL_HANDLE;
    s.recording = false;
    const VkCommandBuffer commands = s.upload_slots[s.current_slot].commands;
    vk::vkEndCommandBuffer(commands);
    return commands;
}

}  // namespace native

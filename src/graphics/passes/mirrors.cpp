// The host-visible guest memory mirrors, one per frame in flight: made,
// mapped for the run and given their quad index lists.
#include "graphics/passes/mirrors.h"

#include <cstring>
#include <string_view>

#include "base/log.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/state.h"
#include "graphics/pipeline/shader/spirv_shader_translator.h"
#include "graphics/renderer/vulkan_table.h"

namespace native {
namespace {

constexpr uint32_t kRestartIndex = 0xFFFFFFFF;
constexpr uint32_t kQuads = 4096;

// qel-fix: a mirror whose buffer cannot be made, bound or mapped stopped the
// set-up without a word of which step failed; it now says so.
bool MirrorStepFailed(std::string_view call, VkResult result) {
    base::Log(base::LogLevel::kError, "native renderer: {} for the guest memory mirror failed: {}", call,
              static_cast<int>(result));
    return false;
}

}  // namespace

void WriteQuadIndices(uint8_t* mirror) {
    auto put = [](uint8_t*& at, uint32_t index) {
        std::memcpy(at, &index, sizeof(index));
        at += sizeof(index);
    };
    uint8_t* at = mirror + kQuadStripIndices;
    for (uint32_t k = 0; k < kQuads; ++k) {
        if (k != 0) put(at, kRestartIndex);
        for (uint32_t corner = 0; corner < 4; ++corner) put(at, 4 * k + corner);
    }
    at = mirror + kQuadListIndices;
    for (uint32_t q = 0; q < kQuads; ++q) {
        for (uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) put(at, 4 * q + corner);
    }
}

using Translator = kivo::graphics::SpirvShaderTranslator;
static_assert(kMirrorSize == Translator::kSharedMemoryBufferBytes);
static_assert(kMirrorPhysicalSize == Translator::kSharedMemoryGuestBytes);

std::vector<MirrorBinding> MirrorBindings(uint32_t max_storage_buffer_range) {
    const uint32_t count = Translator::SharedMemoryBindingCount(max_storage_buffer_range);
    // qel-fix: the descriptors cover the tail after guest memory too (the
    // quad index lists and the inline vertex area): the translated shaders
    // fetch an inline draw's vertices there.
    if (count == 1) return {{0, Translator::SharedMemoryOneBindingBytes(max_storage_buffer_range)}};
    const uint64_t size = kMirrorPhysicalSize / count;
    std::vector<MirrorBinding> bindings;
    for (uint32_t k = 0; k < count; ++k) bindings.push_back({k * size, size});
    bindings.push_back({kMirrorPhysicalSize, kMirrorSize - kMirrorPhysicalSize});
    return bindings;
}

bool Passes::State::CreateMirrors() {
    const VkDevice device = context.device;
    mirrors.assign(frames, GuestMirror{});
    for (GuestMirror& mirror : mirrors) {
        VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
        info.size = kMirrorSize;
        // Draws read it as storage and take their indices from it.
        info.usage = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
        info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
        VkBuffer buffer = VK_NULL_HANDLE;
        VkResult result = vk::vkCreateBuffer(device, &info, nullptr, &buffer);
        if (result != VK_SUCCESS) return MirrorStepFailed("vkCreateBuffer", result);
        mirror.buffer = buffer;

        VkMemoryRequirements requirements{};
        vk::vkGetBufferMemoryRequirements(device, buffer, &requirements);
        uint32_t type = 0;
        if (!ChooseMemoryType(memory_properties, requirements.memoryTypeBits,
                              VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, type)) {
            base::Log(base::LogLevel::kError, "native renderer: no host-visible memory for the guest memory mirror");
            return false;
        }
        VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
        allocate.allocationSize = requirements.size;
        allocate.memoryTypeIndex = type;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        result = vk::vkAllocateMemory(device, &allocate, nullptr, &memory);
        if (result != VK_SUCCESS) {
            base::Log(base::LogLevel::kError, "native renderer: allocating the guest memory mirror failed: {}",
                      static_cast<int>(result));
            return false;
        }
        mirror.memory = memory;
        GpuMemory().AddAllocation(GpuMemoryCategory::kMirrors, requirements.size);

        result = vk::vkBindBufferMemory(device, buffer, memory, 0);
        if (result != VK_SUCCESS) return MirrorStepFailed("vkBindBufferMemory", result);
        void* mapped = nullptr;
        result = vk::vkMapMemory(device, memory, 0, VK_WHOLE_SIZE, 0, &mapped);
        if (result != VK_SUCCESS || mapped == nullptr) return MirrorStepFailed("vkMapMemory", result);
        mirror.mapped = static_cast<uint8_t*>(mapped);
        WriteQuadIndices(mirror.mapped);
    }
    base::Log(base::LogLevel::kInfo, "native renderer: {} guest memory mirrors of {} MB", mirrors.size(),
              kMirrorPhysicalSize >> 20);
    return true;
}

}  // namespace native

// A made-up device for the passes' set-up and frame start: every Vulkan entry
// they call is pointed at a fake that writes down what it was asked for and
// answers with numbered handles. Memory has two types (device local; host
// visible and coherent), or only the first when asked; mapped memory is real
// host memory reserved without being touched, so two full mirrors cost
// nothing until written. Any entry can be made to refuse its n-th call, and
// then writes a made-up handle into its result, as a careless driver might.
// The whole table is given back when the fake goes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/renderer/device_context.h"
#include "graphics/renderer/vulkan.h"
#include "renderer/vk_fakes.h"

namespace passes_test {

inline constexpr uint64_t kRefusedHandle = 0xBAD0BAD;

class FakeInitDevice {
public:
    FakeInitDevice();
    ~FakeInitDevice();
    FakeInitDevice(const FakeInitDevice&) = delete;
    FakeInitDevice& operator=(const FakeInitDevice&) = delete;

    // The `call`-th call (from 1) of `entry` (its Vulkan name) answers `result`.
    void Refuse(const std::string& entry, uint32_t call = 1, VkResult result = VK_ERROR_OUT_OF_DEVICE_MEMORY);
    // Only device-local memory: no type a mirror can use.
    void OfferNoHostVisibleMemory() { host_visible_ = false; }

    // A context of the fake device with this storage buffer range.
    native::DeviceContext Context(uint32_t max_storage_buffer_range = 128u << 20) const;

    uint32_t Calls(const std::string& entry) const;

    struct Buffer {
        VkBufferCreateInfo info;
        VkBuffer handle;
    };
    struct Allocation {
        VkMemoryAllocateInfo info;
        VkDeviceMemory handle;
    };
    struct SetLayout {
        std::vector<VkDescriptorSetLayoutBinding> bindings;
        VkDescriptorSetLayout handle;
    };
    struct Pool {
        uint32_t max_sets;
        std::vector<VkDescriptorPoolSize> sizes;
        VkDescriptorPool handle;
    };
    struct Write {
        VkDescriptorSet set;
        uint32_t binding;
        VkDescriptorType type;
        std::vector<VkDescriptorBufferInfo> buffers;
        std::vector<VkDescriptorImageInfo> images;
    };
    struct PipelineLayout {
        std::vector<VkDescriptorSetLayout> set_layouts;
        std::vector<VkPushConstantRange> push_constants;
        VkPipelineLayout handle;
    };

    std::vector<Buffer> buffers;
    std::vector<Allocation> allocations;
    std::vector<VkImageCreateInfo> images;
    std::vector<VkImageViewCreateInfo> views;
    std::vector<VkSamplerCreateInfo> samplers;
    std::vector<SetLayout> set_layouts;
    std::vector<PipelineLayout> pipeline_layouts;
    std::vector<Pool> pools;
    std::vector<Write> writes;
    std::vector<VkDescriptorPool> reset_pools;
    std::vector<VkClearColorValue> clears;  // colour clears, in order
    uint32_t submits = 0;

    // The host memory behind a mapped allocation, null when none.
    uint8_t* Mapped(VkDeviceMemory memory) const;

private:
    friend struct FakeInitDeviceAccess;
    renderer_test::ScopedVkTable table_;
    bool host_visible_ = true;
    std::map<std::string, uint32_t> calls_;
    std::map<std::string, std::pair<uint32_t, VkResult>> refusals_;
    struct Region {
        void* bytes;
        size_t size;
    };
    std::map<VkDeviceMemory, Region> regions_;
    uint64_t next_handle_ = 0x10000;
};

}  // namespace passes_test

// A made-up machine of GPUs for the start's device choice and creation: each
// GPU has a type, a name, an API version, queue families that may draw and
// present, the features and limits it offers and the extensions it lists. The
// fakes answer from it and write down the device creation they were asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vk_fakes.h"

namespace renderer_test {

struct FakeFamily {
    VkQueueFlags flags = VK_QUEUE_GRAPHICS_BIT;
    bool presents = true;
};

struct FakeGpu {
    std::string name = "fake gpu";
    VkPhysicalDeviceType type = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU;
    std::vector<FakeFamily> families{FakeFamily{}};
    uint32_t api_version = VK_MAKE_API_VERSION(0, 1, 3, 230);
    bool dynamic_rendering = true;
    bool scalar_block_layout = true;
    bool sampler_anisotropy = true;
    uint32_t max_storage_buffer_range = 128u << 20;
    VkSampleCountFlags sample_counts = VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_4_BIT;
    std::vector<std::string> extensions{VK_KHR_SWAPCHAIN_EXTENSION_NAME};
};

// What vkCreateDevice was handed, copied out of its chain.
struct DeviceRequest {
    bool made = false;
    uint32_t queue_family = 0;
    uint32_t queue_count = 0;
    std::vector<std::string> extensions;
    uint32_t layer_count = 0;
    bool dynamic_rendering = false;
    bool scalar_block_layout = false;
    bool sampler_anisotropy = false;
    bool fragment_shader_interlock_chained = false;
};

struct FakeMachine {
    std::vector<FakeGpu> gpus;
    VkResult create_device_result = VK_SUCCESS;
    DeviceRequest request;
};

// The machine the fakes answer from; PointTableAt puts them into the table
// (inside a ScopedVkTable).
FakeMachine& Machine();
void PointTableAt(FakeMachine& machine);
VkPhysicalDevice GpuHandle(size_t index);

}  // namespace renderer_test

// The software Vulkan driver found for the fixtures: an instance, the CPU
// device and the first queue family with the wanted kinds of work.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>

namespace spirv_translator_test {

struct LavapipeInstance {
    VkInstance instance = VK_NULL_HANDLE;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    VkPhysicalDeviceMemoryProperties memory_properties{};
    uint32_t family = UINT32_MAX;
    std::string error;  // why it was not found, empty when it was
};

// `missing_queue` is the error text when no family has all of `wanted`.
LavapipeInstance FindLavapipe(VkQueueFlags wanted, const char* missing_queue);

// Destroys a kept device when the process exits, before the leak checker
// runs: the driver's worker threads end with it, while the instance (and so
// the loaded driver) stays. With the threads still running, the checker's
// scan of their thread-local storage ended in a segmentation fault whenever
// the driver ran seven or eight rasterizer threads.
void DestroyAtExit(VkDevice device);

}  // namespace spirv_translator_test

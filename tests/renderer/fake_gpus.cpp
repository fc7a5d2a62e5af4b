/*
 * Answers the Vulkan calls that list GPUs, describe them and create a device, using a plain
 * description of a machine instead of a driver. PointTableAt keeps a pointer to that machine and
 * fills the function table; from then on the fakes look their GPU up through the pointer. Physical
 * device handles are list positions plus one, made by GpuHandle and turned back by Gpu. Device
 * creation runs the other way: CreateDevice copies what it was handed into the machine's request,
 * where a test can read it afterwards.
 */
#include "fake_gpus.h"

#include <algorithm>
#include <cstring>

namespace renderer_test {
namespace {

// Null until PointTableAt has run, and read by the fakes as it is, so the table has to be pointed
// at a machine before the first call.
FakeMachine* current = nullptr;

// Undoes GpuHandle: handle 1 is gpus[0]. A null handle wraps round to the largest index, and at()
// throws for it just as for a handle past the end of the list.
const FakeGpu& Gpu(VkPhysicalDevice handle) { return current->gpus.at(reinterpret_cast<uintptr_t>(handle) - 1); }

VKAPI_ATTR VkResult VKAPI_CALL EnumeratePhysicalDevices(VkInstance, uint32_t* count, VkPhysicalDevice* out) {
    const auto total = static_cast<uint32_t>(current->gpus.size());
    if (!out) {
        *count = total;
        return VK_SUCCESS;
    }
    // With room for 1 of 3 GPUs, one handle is written, the count becomes 1 and the result is
    // VK_INCOMPLETE.
    const uint32_t n = std::min(*count, total);
    for (uint32_t i = 0; i < n; ++i) out[i] = GpuHandle(i);
    *count = n;
    return n < total ? VK_INCOMPLETE : VK_SUCCESS;
}

VKAPI_ATTR void VKAPI_CALL GetProperties(VkPhysicalDevice gpu, VkPhysicalDeviceProperties* properties) {
    const FakeGpu& fake = Gpu(gpu);
    *properties = {};
    properties->apiVersion = fake.api_version;
    properties->deviceType = fake.type;
    properties->vendorID = 0x10005;
    properties->deviceID = 0x77;
    // The struct was zeroed above, so stopping one byte short keeps the name terminated even when
    // it is cut.
    std::strncpy(properties->deviceName, fake.name.c_str(), sizeof properties->deviceName - 1);
    properties->limits.maxStorageBufferRange = fake.max_storage_buffer_range;
    properties->limits.minUniformBufferOffsetAlignment = 0x40;
    properties->limits.maxSamplerAnisotropy = 16.0f;
    properties->limits.maxImageDimension2D = 8192;
    properties->limits.maxImageDimensionCube = 2048;
    properties->limits.maxImageArrayLayers = 512;
    // Colour and depth share one mask, so a GPU whose two counts differ cannot be described.
    properties->limits.framebufferColorSampleCounts = fake.sample_counts;
    properties->limits.framebufferDepthSampleCounts = fake.sample_counts;
    for (uint8_t i = 0; i < VK_UUID_SIZE; ++i) properties->pipelineCacheUUID[i] = static_cast<uint8_t>(0xA0 + i);
}

VKAPI_ATTR void VKAPI_CALL GetQueueFamilies(VkPhysicalDevice gpu, uint32_t* count, VkQueueFamilyProperties* out) {
    const FakeGpu& fake = Gpu(gpu);
    if (!out) {
        *count = static_cast<uint32_t>(fake.families.size());
        return;
    }
    for (uint32_t i = 0; i < *count && i < fake.families.size(); ++i) {
        out[i] = {};
        out[i].queueFlags = fake.families[i].flags;
        out[i].queueCount = 1;
    }
}

VKAPI_ATTR VkResult VKAPI_CALL GetSurfaceSupport(VkPhysicalDevice gpu, uint32_t family, VkSurfaceKHR,
                                                 VkBool32* supported) {
    *supported = Gpu(gpu).families.at(family).presents ? VK_TRUE : VK_FALSE;
    return VK_SUCCESS;
}

VKAPI_ATTR void VKAPI_CALL GetFeatures2(VkPhysicalDevice gpu, VkPhysicalDeviceFeatures2* features) {
    const FakeGpu& fake = Gpu(gpu);
    features->features.samplerAnisotropy = fake.sampler_anisotropy;
    features->features.fullDrawIndexUint32 = VK_TRUE;
    // Vulkan's chained structs all begin with sType and pNext, so the chain can be walked without
    // knowing each type. Only the one field a case names is written; the caller's other values
    // stay as they were.
    for (auto* next = static_cast<VkBaseOutStructure*>(features->pNext); next; next = next->pNext) {
        if (next->sType == VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES) {
            reinterpret_cast<VkPhysicalDeviceVulkan13Features*>(next)->dynamicRendering = fake.dynamic_rendering;
        } else if (next->sType == VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES) {
            reinterpret_cast<VkPhysicalDeviceVulkan12Features*>(next)->scalarBlockLayout = fake.scalar_block_layout;
        } else if (next->sType == VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FRAGMENT_SHADER_INTERLOCK_FEATURES_EXT) {
            // Offered by every fake GPU, so GPUs can differ over the interlock only in the
            // extensions they list.
            reinterpret_cast<VkPhysicalDeviceFragmentShaderInterlockFeaturesEXT*>(next)->fragmentShaderPixelInterlock =
                VK_TRUE;
        }
    }
}

VKAPI_ATTR VkResult VKAPI_CALL EnumerateExtensions(VkPhysicalDevice gpu, const char*, uint32_t* count,
                                                   VkExtensionProperties* out) {
    const FakeGpu& fake = Gpu(gpu);
    if (!out) {
        *count = static_cast<uint32_t>(fake.extensions.size());
        return VK_SUCCESS;
    }
    for (uint32_t i = 0; i < *count && i < fake.extensions.size(); ++i) {
        out[i] = {};
        std::strncpy(out[i].extensionName, fake.extensions[i].c_str(), VK_MAX_EXTENSION_NAME_SIZE - 1);
    }
    return VK_SUCCESS;
}

VKAPI_ATTR VkResult VKAPI_CALL CreateDevice(VkPhysicalDevice, const VkDeviceCreateInfo* info,
                                            const VkAllocationCallbacks*, VkDevice* device) {
    DeviceRequest& request = current->request;
    // Starting from an empty request keeps a second creation from adding its extensions to those
    // of the first.
    request = {};
    request.made = true;
    // Needs at least one queue entry. The family comes from the first, while queue_count is the
    // number of entries and not of queues.
    request.queue_family = info->pQueueCreateInfos[0].queueFamilyIndex;
    request.queue_count = info->queueCreateInfoCount;
    // Copied into strings, because the caller's name array need not outlive the call.
    for (uint32_t i = 0; i < info->enabledExtensionCount; ++i) request.extensions.emplace_back(info->ppEnabledExtensionNames[i]);
    request.layer_count = info->enabledLayerCount;
    // A struct that is not in the chain leaves its flag false from the reset above, which reads as
    // a feature that was not asked for.
    for (auto* next = static_cast<const VkBaseInStructure*>(info->pNext); next; next = next->pNext) {
        if (next->sType == VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2) {
            request.sampler_anisotropy = reinterpret_cast<const VkPhysicalDeviceFeatures2*>(next)->features.samplerAnisotropy;
        } else if (next->sType == VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES) {
            request.dynamic_rendering = reinterpret_cast<const VkPhysicalDeviceVulkan13Features*>(next)->dynamicRendering;
        } else if (next->sType == VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES) {
            request.scalar_block_layout = reinterpret_cast<const VkPhysicalDeviceVulkan12Features*>(next)->scalarBlockLayout;
        } else if (next->sType == VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FRAGMENT_SHADER_INTERLOCK_FEATURES_EXT) {
            request.fragment_shader_interlock_chained = true;
        }
    }
    // Comes after the recording, so a test that makes the creation fail can still see what was
    // requested. The device handle is not written then.
    if (current->create_device_result != VK_SUCCESS) return current->create_device_result;
    *device = FakeHandle<VkDevice>(0xD0);
    return VK_SUCCESS;
}

// Gives unanswered names a real address, so that a lookup never comes back null.
void FakeFunction() {}

VKAPI_ATTR void VKAPI_CALL GetDeviceQueue(VkDevice, uint32_t, uint32_t, VkQueue* queue) {
    *queue = FakeHandle<VkQueue>(0xE0);
}

// The queue's getter is answered; every other device function is a stand-in
// that nothing calls.
VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL GetDeviceProcAddr(VkDevice, const char* name) {
    if (std::strcmp(name, "vkGetDeviceQueue") == 0) return reinterpret_cast<PFN_vkVoidFunction>(&GetDeviceQueue);
    return &FakeFunction;
}

}  // namespace

FakeMachine& Machine() {
    // One machine for the whole process: what a test sets in it stays until something sets it
    // again.
    static FakeMachine machine;
    return machine;
}

// The added one keeps the first GPU's handle from equalling VK_NULL_HANDLE.
VkPhysicalDevice GpuHandle(size_t index) { return FakeHandle<VkPhysicalDevice>(index + 1); }

void PointTableAt(FakeMachine& machine) {
    // Only the address is kept, so the machine must outlive the calls. Pointing at another machine
    // redirects all the fakes at once.
    current = &machine;
    namespace vk = native::vk;
    vk::vkEnumeratePhysicalDevices = EnumeratePhysicalDevices;
    vk::vkGetPhysicalDeviceProperties = GetProperties;
    vk::vkGetPhysicalDeviceQueueFamilyProperties = GetQueueFamilies;
    vk::vkGetPhysicalDeviceSurfaceSupportKHR = GetSurfaceSupport;
    vk::vkGetPhysicalDeviceFeatures2 = GetFeatures2;
    vk::vkEnumerateDeviceExtensionProperties = EnumerateExtensions;
    vk::vkCreateDevice = CreateDevice;
    vk::vkGetDeviceProcAddr = GetDeviceProcAddr;
}

}  // namespace renderer_test

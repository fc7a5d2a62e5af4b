// The process-wide table of the Vulkan entry points the renderer calls, one
// pointer per function, named after it and typed with its prototype. They are
// fetched by name in three levels (global, instance, device), each level's
// list in a fixed order; every Vulkan call of the renderer goes through here,
// so tests can point an entry at a recording fake.
#pragma once

#include "graphics/renderer/vulkan.h"

// The global level: fetched with a null instance.
#define QEL_VK_GLOBAL_FUNCTIONS(X) \
    X(vkCreateInstance)            \
    X(vkEnumerateInstanceVersion)

// The instance level, VK_KHR_surface's functions among them.
#define QEL_VK_INSTANCE_FUNCTIONS(X)             \
    X(vkDestroyInstance)                         \
    X(vkEnumeratePhysicalDevices)                \
    X(vkGetPhysicalDeviceProperties)             \
    X(vkGetPhysicalDeviceQueueFamilyProperties)  \
    X(vkGetPhysicalDeviceSurfaceSupportKHR)      \
    X(vkGetPhysicalDeviceSurfaceCapabilitiesKHR) \
    X(vkGetPhysicalDeviceSurfaceFormatsKHR)      \
    X(vkGetPhysicalDeviceSurfacePresentModesKHR) \
    X(vkCreateDevice)                            \
    X(vkGetDeviceProcAddr)                       \
    X(vkDestroySurfaceKHR)                       \
    X(vkGetPhysicalDeviceFeatures2)              \
    X(vkGetPhysicalDeviceProperties2)            \
    X(vkGetPhysicalDeviceMemoryProperties)       \
    X(vkEnumerateDeviceExtensionProperties)

// The device level, VK_KHR_swapchain's functions among them; the dynamic
// rendering calls under their core names.
#define QEL_VK_DEVICE_FUNCTIONS(X)  \
    X(vkCreatePipelineCache)        \
    X(vkDestroyPipelineCache)       \
    X(vkGetPipelineCacheData)       \
    X(vkDestroyDevice)              \
    X(vkGetDeviceQueue)             \
    X(vkDeviceWaitIdle)             \
    X(vkCreateSwapchainKHR)         \
    X(vkDestroySwapchainKHR)        \
    X(vkGetSwapchainImagesKHR)      \
    X(vkAcquireNextImageKHR)        \
    X(vkQueuePresentKHR)            \
    X(vkQueueSubmit)                \
    X(vkCreateCommandPool)          \
    X(vkDestroyCommandPool)         \
    X(vkAllocateCommandBuffers)     \
    X(vkResetCommandBuffer)         \
    X(vkBeginCommandBuffer)         \
    X(vkEndCommandBuffer)           \
    X(vkCmdPipelineBarrier)         \
    X(vkCmdClearColorImage)         \
    X(vkCmdClearDepthStencilImage)  \
    X(vkCmdResolveImage)            \
    X(vkCmdPushConstants)           \
    X(vkCmdDraw)                    \
    X(vkCreateFence)                \
    X(vkDestroyFence)               \
    X(vkWaitForFences)              \
    X(vkResetFences)                \
    X(vkCreateSemaphore)            \
    X(vkDestroySemaphore)           \
    X(vkCreateBuffer)               \
    X(vkDestroyBuffer)              \
    X(vkGetBufferMemoryRequirements) \
    X(vkBindBufferMemory)           \
    X(vkCreateImage)                \
    X(vkDestroyImage)               \
    X(vkGetImageMemoryRequirements) \
    X(vkBindImageMemory)            \
    X(vkCreateImageView)            \
    X(vkDestroyImageView)           \
    X(vkAllocateMemory)             \
    X(vkFreeMemory)                 \
    X(vkMapMemory)                  \
    X(vkCreateSampler)              \
    X(vkCreateDescriptorSetLayout)  \
    X(vkCreatePipelineLayout)       \
    X(vkCreateDescriptorPool)       \
    X(vkDestroyDescriptorPool)      \
    X(vkAllocateDescriptorSets)     \
    X(vkUpdateDescriptorSets)       \
    X(vkCreateShaderModule)         \
    X(vkCreateGraphicsPipelines)    \
    X(vkCmdBeginRendering)          \
    X(vkCmdEndRendering)            \
    X(vkCmdBindPipeline)            \
    X(vkCmdBindDescriptorSets)      \
    X(vkCmdBindIndexBuffer)         \
    X(vkCmdDrawIndexed)             \
    X(vkCmdSetViewport)             \
    X(vkCmdSetScissor)              \
    X(vkCmdSetDepthBias)            \
    X(vkCmdSetBlendConstants)       \
    X(vkCmdBlitImage)               \
    X(vkCmdCopyBufferToImage)       \
    X(vkCmdCopyImageToBuffer)       \
    X(vkQueueWaitIdle)              \
    X(vkResetCommandPool)           \
    X(vkResetDescriptorPool)        \
    X(vkCreateComputePipelines)     \
    X(vkDestroyShaderModule)        \
    X(vkCmdDispatch)                \
    X(vkCmdUpdateBuffer)

namespace native::vk {

#define QEL_VK_DECLARE_ENTRY(name) extern PFN_##name name;
// The loader, as handed to LoadGlobal.
extern PFN_vkGetInstanceProcAddr vkGetInstanceProcAddr;
QEL_VK_GLOBAL_FUNCTIONS(QEL_VK_DECLARE_ENTRY)
QEL_VK_INSTANCE_FUNCTIONS(QEL_VK_DECLARE_ENTRY)
QEL_VK_DEVICE_FUNCTIONS(QEL_VK_DECLARE_ENTRY)
#undef QEL_VK_DECLARE_ENTRY

// Each load walks its level's list in order, stores every pointer it fetches
// (null included), logs each missing name, and answers true only when none is
// missing.
bool LoadGlobal(PFN_vkGetInstanceProcAddr loader);
bool LoadInstance(VkInstance instance);
bool LoadDevice(VkDevice device);

}  // namespace native::vk

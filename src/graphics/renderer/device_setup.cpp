/*
 * Brings up Vulkan for the renderer in three steps that must run in order. ChooseGpu picks a GPU
 * and a queue family, CreateDevice reads them from the Renderer and adds the device, its queue and
 * the DeviceContext record, and CreateFrameSlots uses that device and family to make each frame's
 * command and synchronisation objects. Each step logs Vulkan failures and returns false. The two
 * functions at the end only convert window sizes for the shared layout code.
 */
#include "graphics/renderer/device_setup.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/display_size.h"

namespace native {
namespace {

constexpr uint32_t kVulkan13 = VK_MAKE_API_VERSION(0, 1, 3, 0);

// The result is logged as its number, for example -3 for VK_ERROR_INITIALIZATION_FAILED.
void LogStartError(std::string_view call, VkResult result) {
    base::Log(base::LogLevel::kError, "native renderer: {}: {}", call, static_cast<int>(result));
}

// Answers false when the extension list can't be read, so a failed query counts as not offered.
bool OffersExtension(VkPhysicalDevice gpu, const char* name) {
    uint32_t count = 0;
    if (vk::vkEnumerateDeviceExtensionProperties(gpu, nullptr, &count, nullptr) != VK_SUCCESS) return false;
    std::vector<VkExtensionProperties> extensions(count);
    // Only negative results are errors. VK_INCOMPLETE is positive and means the list grew between
    // the two calls; the entries that were written are still good, and count says how many there
    // are.
    if (vk::vkEnumerateDeviceExtensionProperties(gpu, nullptr, &count, extensions.data()) < VK_SUCCESS) return false;
    extensions.resize(count);
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const VkExtensionProperties& e) { return std::strcmp(e.extensionName, name) == 0; });
}

}  // namespace

// Scores each GPU that has a queue family able to both draw and present to the surface: 2 for a
// discrete GPU, 1 for another kind. choice is written only when a candidate beats the best so far,
// so it stays untouched when the function returns false.
bool ChooseGpu(VkInstance instance, VkSurfaceKHR surface, GpuChoice& choice) {
    uint32_t count = 0;
    std::vector<VkPhysicalDevice> gpus;
    // A failed enumeration counts as no GPU.
    VkResult result = vk::vkEnumeratePhysicalDevices(instance, &count, nullptr);
    if (result == VK_SUCCESS) {
        gpus.resize(count);
        result = vk::vkEnumeratePhysicalDevices(instance, &count, gpus.data());
        gpus.resize(result >= VK_SUCCESS ? count : 0);
    }
    int best = 0;
    for (VkPhysicalDevice gpu : gpus) {
        VkPhysicalDeviceProperties properties{};
        vk::vkGetPhysicalDeviceProperties(gpu, &properties);
        uint32_t family_count = 0;
        vk::vkGetPhysicalDeviceQueueFamilyProperties(gpu, &family_count, nullptr);
        std::vector<VkQueueFamilyProperties> families(family_count);
        vk::vkGetPhysicalDeviceQueueFamilyProperties(gpu, &family_count, families.data());
        for (uint32_t family = 0; family < family_count; ++family) {
            VkBool32 presents = VK_FALSE;
            if (vk::vkGetPhysicalDeviceSurfaceSupportKHR(gpu, family, surface, &presents) != VK_SUCCESS) continue;
            // One family must do both jobs, because CreateDevice asks for a single queue and uses
            // it for drawing and presentation.
            if (!presents || !(families[family].queueFlags & VK_QUEUE_GRAPHICS_BIT)) continue;
            const int score = properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU ? 2 : 1;
            // The strict comparison keeps the first match on a tie. An integrated GPU listed first
            // scores 1 and gives way to a discrete one at 2, but a second discrete GPU changes
            // nothing, nor does a later family of the same GPU.
            if (score > best) {
                best = score;
                choice.physical_device = gpu;
                choice.queue_family = family;
            }
        }
    }
    if (best == 0) {
        base::Log(base::LogLevel::kError, "native renderer: no GPU can draw to the window");
        return false;
    }
    if (base::LevelEnabled(base::LogLevel::kInfo)) {
        VkPhysicalDeviceProperties properties{};
        vk::vkGetPhysicalDeviceProperties(choice.physical_device, &properties);
        base::Log(base::LogLevel::kInfo, "native renderer: using {}", properties.deviceName);
    }
    return true;
}

// Expects physical_device and queue_family to be set in the renderer. Features are queried first,
// then enabled only where offered, and device_context is filled last, so it is complete only when
// this returns true.
bool CreateDevice(Renderer& renderer) {
    const VkPhysicalDevice gpu = renderer.physical_device;
    VkPhysicalDeviceProperties properties{};
    vk::vkGetPhysicalDeviceProperties(gpu, &properties);
    if (properties.apiVersion < kVulkan13) {
        base::Log(base::LogLevel::kError, "native renderer: needs Vulkan 1.3");
        return false;
    }

    const bool interlock_offered = OffersExtension(gpu, VK_EXT_FRAGMENT_SHADER_INTERLOCK_EXTENSION_NAME);
    VkPhysicalDeviceFragmentShaderInterlockFeaturesEXT interlock{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FRAGMENT_SHADER_INTERLOCK_FEATURES_EXT};
    VkPhysicalDeviceVulkan13Features offered13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
    VkPhysicalDeviceVulkan12Features offered12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
    offered12.pNext = &offered13;
    // Linked in only when the extension is offered; otherwise the structure keeps its zeroes and
    // the feature reads as absent.
    if (interlock_offered) offered13.pNext = &interlock;
    VkPhysicalDeviceFeatures2 offered{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    offered.pNext = &offered12;
    vk::vkGetPhysicalDeviceFeatures2(gpu, &offered);
    if (!offered13.dynamicRendering) {
        base::Log(base::LogLevel::kError, "native renderer: needs dynamic rendering");
        return false;
    }

    // The wanted structures start at zero and take over single features from the offered ones.
    // Passing the offered chain on would enable everything the GPU has, and asking for a feature
    // it lacks makes vkCreateDevice fail.
    VkPhysicalDeviceVulkan13Features wanted13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
    wanted13.dynamicRendering = VK_TRUE;
    wanted13.shaderDemoteToHelperInvocation = offered13.shaderDemoteToHelperInvocation;
    // The passes' fixed compute shader is SPIR-V 1.6, whose work group size
    // is given by constant ids; every 1.3 device offers this.
    wanted13.maintenance4 = offered13.maintenance4;
    VkPhysicalDeviceVulkan12Features wanted12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
    wanted12.pNext = &wanted13;
    wanted12.samplerMirrorClampToEdge = offered12.samplerMirrorClampToEdge;
    wanted12.scalarBlockLayout = offered12.scalarBlockLayout;
    VkPhysicalDeviceFeatures2 wanted{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    wanted.pNext = &wanted12;
    const VkPhysicalDeviceFeatures& has = offered.features;
    wanted.features.fullDrawIndexUint32 = has.fullDrawIndexUint32;
    wanted.features.imageCubeArray = has.imageCubeArray;
    wanted.features.independentBlend = has.independentBlend;
    wanted.features.samplerAnisotropy = has.samplerAnisotropy;
    wanted.features.shaderClipDistance = has.shaderClipDistance;
    wanted.features.shaderCullDistance = has.shaderCullDistance;

    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queue_info{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queue_info.queueFamilyIndex = renderer.queue_family;
    queue_info.queueCount = 1;
    queue_info.pQueuePriorities = &priority;
    // Swapchain support isn't tested beforehand: a GPU without it makes vkCreateDevice fail, which
    // is logged below.
    const char* extension = VK_KHR_SWAPCHAIN_EXTENSION_NAME;
    VkDeviceCreateInfo info{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    // The core features travel in this chain, so pEnabledFeatures has to stay null; Vulkan doesn't
    // allow both.
    info.pNext = &wanted;
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue_info;
    info.enabledExtensionCount = 1;
    info.ppEnabledExtensionNames = &extension;
    VkDevice device = VK_NULL_HANDLE;
    const VkResult result = vk::vkCreateDevice(gpu, &info, nullptr, &device);
    if (result != VK_SUCCESS) {
        LogStartError("vkCreateDevice", result);
        return false;
    }
    // Stored before the device functions are loaded, so the renderer still holds the handle if
    // that step fails.
    renderer.device = device;
    if (!vk::LoadDevice(device)) return false;
    // The queue is fetched only now because the device functions must be loaded first.
    vk::vkGetDeviceQueue(device, renderer.queue_family, 0, &renderer.queue);

    DeviceContext& context = renderer.device_context;
    const VkPhysicalDeviceLimits& limits = properties.limits;
    context.physical_device = gpu;
    context.device = device;
    context.queue_family = renderer.queue_family;
    context.queue = renderer.queue;
    context.max_storage_buffer_range = limits.maxStorageBufferRange;
    context.min_uniform_buffer_offset_alignment = static_cast<uint32_t>(limits.minUniformBufferOffsetAlignment);
    // The optional feature flags come from the wanted structures, so they tell what was enabled on
    // the device.
    context.shader_clip_distance = wanted.features.shaderClipDistance;
    context.shader_cull_distance = wanted.features.shaderCullDistance;
    context.shader_demote_to_helper_invocation = wanted13.shaderDemoteToHelperInvocation;
    context.sampler_anisotropy = wanted.features.samplerAnisotropy;
    context.sampler_mirror_clamp_to_edge = wanted12.samplerMirrorClampToEdge;
    context.max_sampler_anisotropy = limits.maxSamplerAnisotropy;
    context.vendor_id = properties.vendorID;
    context.device_id = properties.deviceID;
    std::copy(std::begin(properties.pipelineCacheUUID), std::end(properties.pipelineCacheUUID),
              context.pipeline_cache_uuid.begin());
    context.max_image_dimension_2d = limits.maxImageDimension2D;
    context.max_image_dimension_cube = limits.maxImageDimensionCube;
    context.max_image_array_layers = limits.maxImageArrayLayers;
    context.color_sample_counts = limits.framebufferColorSampleCounts;
    context.depth_sample_counts = limits.framebufferDepthSampleCounts;
    context.scalar_block_layout = wanted12.scalarBlockLayout;
    // This one reports only what the GPU offers; the extension isn't in the enabled list.
    context.fragment_shader_interlock = interlock_offered && interlock.fragmentShaderPixelInterlock;
    return true;
}

// Stops at the first failure. Objects already made stay in their slots, and the handle that failed
// is set to null, so the slots never hold an undefined handle from a failed call.
bool CreateFrameSlots(Renderer& renderer) {
    // qel-fix: every result is tested: a slot without its pool, buffer, fence
    // or semaphore would hand a null handle to the first frame.
    for (FrameSlot& slot : renderer.frames) {
        VkCommandPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
        // Lets a command buffer be reset by itself, which beginning it again also does, without
        // resetting the whole pool.
        pool_info.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
        pool_info.queueFamilyIndex = renderer.queue_family;
        VkResult result = vk::vkCreateCommandPool(renderer.device, &pool_info, nullptr, &slot.command_pool);
        if (result != VK_SUCCESS) {
            slot.command_pool = VK_NULL_HANDLE;
            LogStartError("vkCreateCommandPool", result);
            return false;
        }
        VkCommandBufferAllocateInfo buffer_info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        buffer_info.commandPool = slot.command_pool;
        buffer_info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        buffer_info.commandBufferCount = 1;
        result = vk::vkAllocateCommandBuffers(renderer.device, &buffer_info, &slot.command_buffer);
        if (result != VK_SUCCESS) {
            slot.command_buffer = VK_NULL_HANDLE;
            LogStartError("vkAllocateCommandBuffers", result);
            return false;
        }
        VkFenceCreateInfo fence_info{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
        // Created signalled, so a wait before the slot's first submission returns at once instead
        // of blocking forever.
        fence_info.flags = VK_FENCE_CREATE_SIGNALED_BIT;
        result = vk::vkCreateFence(renderer.device, &fence_info, nullptr, &slot.fence);
        if (result != VK_SUCCESS) {
            slot.fence = VK_NULL_HANDLE;
            LogStartError("vkCreateFence", result);
            return false;
        }
        VkSemaphoreCreateInfo semaphore_info{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
        result = vk::vkCreateSemaphore(renderer.device, &semaphore_info, nullptr, &slot.image_acquired);
        if (result != VK_SUCCESS) {
            slot.image_acquired = VK_NULL_HANDLE;
            LogStartError("vkCreateSemaphore", result);
            return false;
        }
    }
    return true;
}

// The inner call picks the overload that takes an Extent, not this one, because the last argument
// is converted from VkExtent2D first.
WindowSize DrawingSize(bool fullscreen, int width_flag, int height_flag, VkExtent2D extent) {
    return ToWindowSize(native::DrawingSize(fullscreen, width_flag, height_flag, Extent{extent.width, extent.height}));
}

// Negative sizes become 0 before the cast; otherwise a width of -1 would turn into 4294967295.
float ResolutionScale(WindowSize drawing) {
    return native::ResolutionScale(
        Extent{static_cast<uint32_t>(std::max(drawing.width, 0)), static_cast<uint32_t>(std::max(drawing.height, 0))});
}

}  // namespace native

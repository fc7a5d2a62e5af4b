// The swapchain: made at the start and remade whenever it is stale.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/log.h"
#include "graphics/renderer/renderer.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer/window_setup.h"
#include "kivo/sdl/sdl3_api.h"

namespace native {
namespace {

void LogSwapchainError(const char* call, VkResult result) {
    base::Log(base::LogLevel::kError, "native renderer: {}: {}", call, static_cast<int>(result));
}

VkExtent2D ChooseExtent(const Renderer& renderer, const VkSurfaceCapabilitiesKHR& capabilities) {
    // A current width of UINT32_MAX is Vulkan's mark for a surface without a size of its own; any
    // other value is the size the swapchain has to match.
    if (capabilities.currentExtent.width != UINT32_MAX) return capabilities.currentExtent;
    // The surface leaves the size to the swapchain: the window's, in pixels.
    const WindowSize flags = FlagWindowSize();
    int width = flags.width, height = flags.height;
    if (renderer.window) SDL_GetWindowSizeInPixels(renderer.window, &width, &height);
    // The max with 0 comes before the cast, since -1 would turn into 4294967295 and clamp to the
    // largest extent. With limits 1 to 4096, 1280 stays, 5000 becomes 4096 and 0 becomes 1.
    return {std::clamp(static_cast<uint32_t>(std::max(width, 0)), capabilities.minImageExtent.width,
                       capabilities.maxImageExtent.width),
            std::clamp(static_cast<uint32_t>(std::max(height, 0)), capabilities.minImageExtent.height,
                       capabilities.maxImageExtent.height)};
}

void DestroySemaphores(VkDevice device, std::vector<VkSemaphore>& semaphores) {
    for (VkSemaphore semaphore : semaphores) vk::vkDestroySemaphore(device, semaphore, nullptr);
    semaphores.clear();
}

}  // namespace

// Everything is chosen and created in locals first, so a failure up to vkCreateSwapchainKHR leaves
// the members as they were. A failure after that also answers false, but with the new handle in
// place, no images or semaphores listed and swapchain_stale set.
bool Renderer::CreateSwapchain() {
    VkSurfaceCapabilitiesKHR capabilities{};
    VkResult result = vk::vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physical_device, surface, &capabilities);
    if (result != VK_SUCCESS) {
        LogSwapchainError("vkGetPhysicalDeviceSurfaceCapabilitiesKHR", result);
        return false;
    }
    const VkExtent2D extent = ChooseExtent(*this, capabilities);
    // Vulkan allows no zero extent, so the attempt ends here, without a log line and with the
    // stale flag untouched.
    if (extent.width == 0 || extent.height == 0) return false;  // a minimised window

    uint32_t format_count = 0;
    std::vector<VkSurfaceFormatKHR> formats;
    result = vk::vkGetPhysicalDeviceSurfaceFormatsKHR(physical_device, surface, &format_count, nullptr);
    if (result == VK_SUCCESS) {
        formats.resize(format_count);
        result = vk::vkGetPhysicalDeviceSurfaceFormatsKHR(physical_device, surface, &format_count, formats.data());
        // The second call rewrites format_count with the number it stored. VK_INCOMPLETE is
        // positive, so a list that grew between the calls is kept as far as it was filled; an
        // error is negative and empties it.
        formats.resize(result >= VK_SUCCESS ? format_count : 0);
    }
    // qel-fix: with no format listed the first one was read all the same,
    // past the end of an empty list.
    if (formats.empty()) {
        LogSwapchainError("vkGetPhysicalDeviceSurfaceFormatsKHR", result == VK_SUCCESS ? VK_ERROR_FORMAT_NOT_SUPPORTED : result);
        return false;
    }
    VkSurfaceFormatKHR format = formats.front();
    // The surface's own order decides between the two UNORM formats; with neither offered the
    // first entry stays. Format and colour space are taken together because only the listed pairs
    // are supported.
    for (const VkSurfaceFormatKHR& offered : formats) {
        if (offered.format == VK_FORMAT_B8G8R8A8_UNORM || offered.format == VK_FORMAT_R8G8B8A8_UNORM) {
            format = offered;
            break;
        }
    }

    uint32_t mode_count = 0;
    std::vector<VkPresentModeKHR> modes;
    if (vk::vkGetPhysicalDeviceSurfacePresentModesKHR(physical_device, surface, &mode_count, nullptr) == VK_SUCCESS) {
        modes.resize(mode_count);
        const VkResult listed =
            vk::vkGetPhysicalDeviceSurfacePresentModesKHR(physical_device, surface, &mode_count, modes.data());
        modes.resize(listed >= VK_SUCCESS ? mode_count : 0);
    }
    const auto offers = [&](VkPresentModeKHR mode) { return std::find(modes.begin(), modes.end(), mode) != modes.end(); };
    // FIFO needs no check, as Vulkan requires surfaces to support it, so a failed mode query,
    // which leaves the list empty, ends there too. A list of FIFO and IMMEDIATE gives IMMEDIATE.
    const VkPresentModeKHR mode = offers(VK_PRESENT_MODE_MAILBOX_KHR)     ? VK_PRESENT_MODE_MAILBOX_KHR
                                  : offers(VK_PRESENT_MODE_IMMEDIATE_KHR) ? VK_PRESENT_MODE_IMMEDIATE_KHR
                                                                          : VK_PRESENT_MODE_FIFO_KHR;

    uint32_t image_count = std::max(capabilities.minImageCount, 3u);
    // A maximum of 0 means no upper limit. Minimum 2 with maximum 0 gives 3 images, 2 with 2 gives
    // 2, and 4 with 8 gives 4.
    if (capabilities.maxImageCount != 0) image_count = std::min(image_count, capabilities.maxImageCount);

    VkSwapchainCreateInfoKHR info{VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
    info.surface = surface;
    info.minImageCount = image_count;
    info.imageFormat = format.format;
    info.imageColorSpace = format.colorSpace;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    info.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = capabilities.currentTransform;
    info.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    info.presentMode = mode;
    info.clipped = VK_TRUE;
    // Null on the first call. On a remake the old swapchain still holds the surface, and naming it
    // here lets the new one be created before the old is destroyed.
    info.oldSwapchain = swapchain;
    VkSwapchainKHR created = VK_NULL_HANDLE;
    result = vk::vkCreateSwapchainKHR(device, &info, nullptr, &created);
    if (result != VK_SUCCESS) {
        LogSwapchainError("vkCreateSwapchainKHR", result);
        return false;  // the old swapchain stays
    }

    if (swapchain != VK_NULL_HANDLE) {
        // Frames already submitted may still use the old images and semaphores, so the device
        // finishes its work before they go.
        vk::vkDeviceWaitIdle(device);
        DestroySemaphores(device, present_ready);
        swapchain_images.clear();
        vk::vkDestroySwapchainKHR(device, swapchain, nullptr);
    }
    swapchain = created;
    swapchain_format = format.format;
    swapchain_extent = extent;
    present_mode = mode;

    // qel-fix: the images and their semaphores were taken on trust; a failure
    // now leaves the new swapchain stale, to be remade at the next frame,
    // rather than presenting through a null semaphore.
    uint32_t count = 0;
    result = vk::vkGetSwapchainImagesKHR(device, swapchain, &count, nullptr);
    if (result == VK_SUCCESS) {
        swapchain_images.assign(count, VK_NULL_HANDLE);
        result = vk::vkGetSwapchainImagesKHR(device, swapchain, &count, swapchain_images.data());
    }
    // VK_INCOMPLETE counts as a failure here, unlike for the formats: vkAcquireNextImageKHR could
    // return the index of an image absent from the list.
    if (result != VK_SUCCESS) {
        swapchain_images.clear();
        swapchain_stale = true;
        LogSwapchainError("vkGetSwapchainImagesKHR", result);
        return false;
    }
    swapchain_images.resize(count);
    for (size_t i = 0; i < swapchain_images.size(); ++i) {
        VkSemaphoreCreateInfo semaphore_info{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
        VkSemaphore semaphore = VK_NULL_HANDLE;
        result = vk::vkCreateSemaphore(device, &semaphore_info, nullptr, &semaphore);
        if (result != VK_SUCCESS) {
            // Semaphores made for earlier images go too, so that both vectors are empty when the
            // next attempt starts; that attempt passes this swapchain as the old one.
            DestroySemaphores(device, present_ready);
            swapchain_images.clear();
            swapchain_stale = true;
            LogSwapchainError("vkCreateSemaphore", result);
            return false;
        }
        present_ready.push_back(semaphore);
    }
    swapchain_stale = false;
    base::Log(base::LogLevel::kInfo, "native renderer: swapchain {}x{}, {} images, present mode {}", extent.width,
              extent.height, swapchain_images.size(), static_cast<int>(mode));
    return true;
}

}  // namespace native

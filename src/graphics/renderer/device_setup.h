// The render thread's half of the start: the GPU and its queue family, the
// device with its features, the two frame slots, and the drawing size the
// passes are set up for.
#pragma once

#include <cstdint>

#include "graphics/renderer/renderer.h"
#include "graphics/renderer/vulkan.h"
#include "graphics/renderer/window_setup.h"

namespace native {

struct GpuChoice {
    VkPhysicalDevice physical_device = VK_NULL_HANDLE;
    uint32_t queue_family = 0;
};

// The first discrete GPU's first family that draws and presents to the
// surface, else the first such family of any GPU; false (after its line)
// when there is none.
bool ChooseGpu(VkInstance instance, VkSurfaceKHR surface, GpuChoice& choice);

// Creates the device on the renderer's physical device and queue family,
// loads its functions, takes its queue and fills device_context. False after
// the failure's line.
bool CreateDevice(Renderer& renderer);

// Creates both frame slots: a pool, its primary command buffer, a signalled
// fence and a semaphore each. False after the failure's line.
bool CreateFrameSlots(Renderer& renderer);

// The size the passes draw at: in full screen the flags' size when either flag
// is set, else the swapchain's; in a window the swapchain's. A side of 0
// falls back as the flags' size does.
WindowSize DrawingSize(bool fullscreen, int width_flag, int height_flag, VkExtent2D swapchain_extent);
float ResolutionScale(WindowSize drawing);

}  // namespace native

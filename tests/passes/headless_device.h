// One software Vulkan device for the whole test process, with no window and no
// surface: the renderer's entry-point table loaded on it and a device context
// filled from what the device reports, as the renderer's start fills it. With
// QEL_TEST_VULKAN_VALIDATION set the instance runs the validation layer and
// the run fails on any message it reports beyond those a test provokes.
//
// Run under the lavapipe driver (ctest selects it; see tests/CMakeLists.txt).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/passes/passes.h"
#include "graphics/renderer/device_context.h"
#include "graphics/renderer/vulkan.h"

namespace passes_test {

struct Headless {
    VkInstance instance = VK_NULL_HANDLE;
    VkPhysicalDevice physical_device = VK_NULL_HANDLE;
    VkPhysicalDeviceMemoryProperties memory_properties{};
    native::DeviceContext context{};  // device, queue, family and capabilities
    std::string error;                // empty when the device is there
};

// The process's device, made on first use; `error` says why when there is none.
const Headless& HeadlessDevice();

// Whether this run checks with the validation layer.
bool Validating();

// Messages a test causes on purpose, to show that the check sees them: add
// to this for each, so the run's final check allows them.
extern std::atomic<uint64_t> provoked_validation_messages;

// Records `record` into a one-time primary command buffer, submits it to the
// device's queue and waits for it; false when any step fails.
bool RunCommands(const std::function<void(VkCommandBuffer)>& record);

// The texels of one layer of a 1-level colour image, read through a
// host-visible copy, row by row. The image is moved from `layout` to a
// transfer source and back again.
std::vector<std::array<float, 4>> ReadBackRgba16f(VkImage image, VkImageLayout layout, VkExtent2D extent,
                                                  uint32_t layer = 0);
std::vector<std::array<uint8_t, 4>> ReadBackRgba8(VkImage image, VkImageLayout layout, VkExtent2D extent,
                                                  uint32_t layer = 0);

// A host-visible, host-coherent buffer, mapped; the tests' staging.
struct HostBuffer {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    void* mapped = nullptr;
    VkDeviceSize size = 0;
};
// False (and nothing kept) when it cannot be made. The buffer lives until the
// process ends unless the test frees it with FreeHostBuffer.
bool MakeHostBuffer(VkDeviceSize size, VkBufferUsageFlags usage, HostBuffer& out);
void FreeHostBuffer(HostBuffer& buffer);

// The guest base the fixture's passes were set up with: a fresh test image.
uint8_t* PassesGuestBase();

// One set of passes for the process, Init'ed on the device with 2 frames in
// flight and scale 1, with xbox_gamma=power so that the gamma objects exist
// (a test that wants no gamma clears state().gamma_table for its span). Null
// when the device or Init failed; the log then says why (LogText()).
native::Passes* InitializedPasses();

// Everything logged since the process's first use of this fixture, at debug
// level and above (Init's lines among them). The process's one log capture:
// tests read this rather than start their own, which would restart the log.
std::string LogText();

}  // namespace passes_test

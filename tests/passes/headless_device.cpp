/*
 * Runs the passes on a software Vulkan device without a window, for tests that read back real
 * pixels. The first call that needs the device makes the instance, device and log capture, which
 * then last until the process ends; a failure is kept as text in the Headless record, and the
 * helpers return false, empty or null from then on. Commands are recorded by a callback, submitted
 * and waited for one batch at a time, and images come back through a mapped staging buffer. When
 * validation is switched on by the environment, the end of the run compares the layer's message
 * count with the number the tests provoked on purpose.
 */
#include "passes/headless_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "graphics/flags.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/device_setup.h"
#include "graphics/renderer/renderer.h"
#include "graphics/renderer/validation.h"
#include "graphics/renderer/vulkan_table.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

// Under AddressSanitizer the allocation stacks are walked the fast way here:
// the full walk stalls the software driver's shader runs for good (its fences
// never signal), and the suppressions by library still find its allocations.

// The loader's one entry, from the Vulkan library this suite links (the
// renderer's headers leave Vulkan's prototypes out).
extern "C" VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL vkGetInstanceProcAddr(VkInstance instance, const char* name);

namespace passes_test {

namespace vk = native::vk;

// A test that causes validation messages on purpose adds their exact number here. The check at the
// end of the run wants equality, so counting too many fails it just as counting too few does.
std::atomic<uint64_t> provoked_validation_messages{0};

// Unset, empty and "0" mean off; any other text, even "false", means on.
bool Validating() {
    const char* value = std::getenv("QEL_TEST_VULKAN_VALIDATION");
    return value && *value && std::string(value) != "0";
}

namespace {

// Allocated and never freed, so the log can still be read while the process shuts down, whatever
// the order in which other statics are destroyed.
test_support::LogFileCapture& ProcessLog() {
    static auto* const log = new test_support::LogFileCapture("qel_passes_gpu");
    return *log;
}

// The instance with the surface extension (the device is made with the
// swapchain extension, as the renderer's is) and, when validating, the layer
// and its messenger.
bool MakeInstance(Headless& h) {
    // The Vulkan functions are loaded in steps: the global ones first, since vkCreateInstance is
    // one of them, and the instance's own once it exists.
    if (!vk::LoadGlobal(&vkGetInstanceProcAddr)) {
        h.error = "no Vulkan loader";
        return false;
    }
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pApplicationName = "qel passes tests";
    app.apiVersion = VK_API_VERSION_1_3;
    std::vector<const char*> extensions = {VK_KHR_SURFACE_EXTENSION_NAME};
    std::vector<const char*> layers;
    if (Validating()) {
        // The messenger needs this extension. If the layer is not installed, vkCreateInstance
        // fails and the run reports an error instead of going on without validation.
        extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
        layers.push_back("VK_LAYER_KHRONOS_validation");
    }
    VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    info.pApplicationInfo = &app;
    info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    info.enabledLayerCount = static_cast<uint32_t>(layers.size());
    info.ppEnabledLayerNames = layers.data();
    const VkResult result = vk::vkCreateInstance(&info, nullptr, &h.instance);
    if (result != VK_SUCCESS) {
        h.error = "vkCreateInstance: " + std::to_string(static_cast<int>(result));
        return false;
    }
    if (!vk::LoadInstance(h.instance)) {
        h.error = "missing instance functions";
        return false;
    }
    if (Validating() && !native::InstallValidationMessenger(h.instance)) {
        h.error = "no validation messenger";
        return false;
    }
    return true;
}

// The software device and its first graphics family, made through the
// renderer's own device creation, which fills the device context.
bool MakeDevice(Headless& h) {
    // Vulkan lists are asked for twice: first for the count alone, then for the entries, into an
    // array of that size.
    uint32_t count = 0;
    vk::vkEnumeratePhysicalDevices(h.instance, &count, nullptr);
    std::vector<VkPhysicalDevice> gpus(count);
    vk::vkEnumeratePhysicalDevices(h.instance, &count, gpus.data());
    // Kept reachable: the device lives until the process ends.
    static native::Renderer* const renderer = new native::Renderer{};
    for (VkPhysicalDevice gpu : gpus) {
        VkPhysicalDeviceProperties properties{};
        vk::vkGetPhysicalDeviceProperties(gpu, &properties);
        // Only a device that runs on the CPU is taken, so a real graphics card in the machine is
        // passed over. With several of them the last one listed is used.
        if (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU) renderer->physical_device = gpu;
    }
    if (!renderer->physical_device) {
        h.error = "no software Vulkan device (lavapipe)";
        return false;
    }
    uint32_t family_count = 0;
    vk::vkGetPhysicalDeviceQueueFamilyProperties(renderer->physical_device, &family_count, nullptr);
    std::vector<VkQueueFamilyProperties> families(family_count);
    vk::vkGetPhysicalDeviceQueueFamilyProperties(renderer->physical_device, &family_count, families.data());
    bool found = false;
    for (uint32_t f = 0; f < family_count && !found; ++f) {
        if (families[f].queueFlags & VK_QUEUE_GRAPHICS_BIT) {
            renderer->queue_family = f;
            found = true;
        }
    }
    if (!found) {
        h.error = "no graphics queue";
        return false;
    }
    // CreateDevice works from the physical device and queue family set above, so both must be
    // chosen first.
    if (!native::CreateDevice(*renderer)) {
        h.error = "the device could not be made (see the log)";
        return false;
    }
    h.physical_device = renderer->physical_device;
    h.context = renderer->device_context;
    vk::vkGetPhysicalDeviceMemoryProperties(h.physical_device, &h.memory_properties);
    return true;
}

// The log capture is started first so that messages from making the device are in it. A record is
// returned even after a failure; its error text, not a null pointer, tells the caller that the
// device can't be used.
Headless* MakeHeadless() {
    ProcessLog();
    auto* h = new Headless;
    if (MakeInstance(*h)) MakeDevice(*h);
    return h;
}

VkCommandPool SharedPool() {
    // Made once, on first use. If that fails the null pool is kept, and later calls fail too
    // instead of trying again.
    static VkCommandPool pool = [] {
        VkCommandPool made = VK_NULL_HANDLE;
        const Headless& h = HeadlessDevice();
        // Without a device the Vulkan functions may not be loaded, so this check has to come
        // before any call to them.
        if (!h.error.empty()) return made;
        VkCommandPoolCreateInfo info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
        info.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
        info.queueFamilyIndex = h.context.queue_family;
        if (vk::vkCreateCommandPool(h.context.device, &info, nullptr, &made) != VK_SUCCESS) made = VK_NULL_HANDLE;
        return made;
    }();
    return pool;
}

// A half has 1 sign bit, 5 exponent bits and 10 mantissa bits. For 0xC000 the sign is 1, the
// exponent 16 and the mantissa 0, which gives 1024 x 2^(16 - 25) = 2, negated to -2.
float HalfToFloat(uint16_t half) {
    const int sign = half >> 15;
    const int exponent = (half >> 10) & 0x1F;
    const int mantissa = half & 0x3FF;
    float value;
    if (exponent == 0) {
        // Subnormals have no hidden leading bit: 0x0001 is 1 x 2^-24.
        value = std::ldexp(static_cast<float>(mantissa), -24);
    } else if (exponent == 31) {
        value = mantissa ? std::nanf("") : INFINITY;
    } else {
        // Adding 1024 puts back the hidden leading bit; the 25 is the exponent's bias of 15 plus
        // the 10 mantissa bits.
        value = std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
    }
    return sign ? -value : value;
}

// Copies one layer of the image into a host buffer of `bytes`; false when
// anything fails.
bool CopyOut(VkImage image, VkImageLayout layout, VkExtent2D extent, uint32_t layer, VkDeviceSize bytes,
             std::vector<uint8_t>& out) {
    // layout is the one the image is in now, and the image is put back into it afterwards. The
    // image must have been created with transfer source usage.
    HostBuffer staging;
    if (!MakeHostBuffer(bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, staging)) return false;
    const bool ran = RunCommands([&](VkCommandBuffer cmd) {
        native::TransitionImage(cmd, image, VK_IMAGE_ASPECT_COLOR_BIT, layout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        VkBufferImageCopy region{};
        // The buffer's row length and height stay 0, which means tightly packed rows, so the
        // readers can index texels without a pitch. The copy takes mip 0 and the one layer.
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, layer, 1};
        region.imageExtent = {extent.width, extent.height, 1};
        vk::vkCmdCopyImageToBuffer(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging.buffer, 1, &region);
        // An image that had no contents stays a transfer source.
        if (layout != VK_IMAGE_LAYOUT_UNDEFINED) {
            // Vulkan allows UNDEFINED only as the layout a transition starts from, never as the
            // one it leads to.
            native::TransitionImage(cmd, image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                    layout);
        }
    });
    // RunCommands has waited for the fence by now, so the copy is finished. When it failed, out is
    // left as it was.
    if (ran) {
        out.resize(bytes);
        std::memcpy(out.data(), staging.mapped, bytes);
    }
    FreeHostBuffer(staging);
    return ran;
}

// Fails the run on any validation message, error or warning, beyond the
// provoked ones.
class ValidationCheck : public ::testing::Environment {
public:
    // GoogleTest runs this after the last test, so messages from the whole run are counted. The
    // first check keeps a run with no messenger from passing merely because nothing was counted.
    void TearDown() override {
        if (!Validating()) return;
        EXPECT_TRUE(native::ValidationMessengerInstalled()) << "the validation layer isn't running";
        EXPECT_EQ(native::ValidationMessageCount(), provoked_validation_messages.load())
            << "the validation layer reported errors or warnings:\n"
            << LogText();
    }
};

// Registered while the program's globals are set up, before the tests start. GoogleTest takes
// ownership and deletes the object itself.
const auto* const validation_check = ::testing::AddGlobalTestEnvironment(new ValidationCheck);

}  // namespace

// The first call makes the device and later ones return the same record. Callers must look at its
// error before they use the context.
const Headless& HeadlessDevice() {
    static const Headless* const device = MakeHeadless();
    return *device;
}

// Blocks until the commands have finished, so the callback's captures and the resources it used
// can be released on return after a success. Returns false if any step fails; the callback is not
// run when the buffer can't be begun.
bool RunCommands(const std::function<void(VkCommandBuffer)>& record) {
    const Headless& h = HeadlessDevice();
    const VkCommandPool pool = SharedPool();
    // This also covers a missing device, for which SharedPool returns null.
    if (!pool) return false;
    const VkDevice device = h.context.device;
    VkCommandBufferAllocateInfo allocate{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocate.commandPool = pool;
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = 1;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    if (vk::vkAllocateCommandBuffers(device, &allocate, &cmd) != VK_SUCCESS) return false;
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    bool ok = vk::vkBeginCommandBuffer(cmd, &begin) == VK_SUCCESS;
    if (ok) {
        record(cmd);
        ok = vk::vkEndCommandBuffer(cmd) == VK_SUCCESS;
    }
    VkFence fence = VK_NULL_HANDLE;
    VkFenceCreateInfo fence_info{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    // From here each step runs only if those before it worked, while the clean-up below is reached
    // either way.
    ok = ok && vk::vkCreateFence(device, &fence_info, nullptr, &fence) == VK_SUCCESS;
    if (ok) {
        VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &cmd;
        // The wait has no time limit: a shader that never ends hangs the test instead of failing
        // it.
        ok = vk::vkQueueSubmit(h.context.queue, 1, &submit, fence) == VK_SUCCESS &&
             vk::vkWaitForFences(device, 1, &fence, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
    }
    if (fence) vk::vkDestroyFence(device, fence, nullptr);
    // Looked up directly from the device, and just once, which is enough because the process has a
    // single device.
    static const auto free_buffers =
        reinterpret_cast<PFN_vkFreeCommandBuffers>(vk::vkGetDeviceProcAddr(device, "vkFreeCommandBuffers"));
    if (free_buffers) free_buffers(device, pool, 1, &cmd);
    return ok;
}

// out is emptied first and filled only when every step has worked. After a failure it holds
// nothing to free, and what was made on the way has been released here.
bool MakeHostBuffer(VkDeviceSize size, VkBufferUsageFlags usage, HostBuffer& out) {
    out = HostBuffer{};
    const Headless& h = HeadlessDevice();
    if (!h.error.empty()) return false;
    const VkDevice device = h.context.device;
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = size;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkBuffer buffer = VK_NULL_HANDLE;
    if (vk::vkCreateBuffer(device, &info, nullptr, &buffer) != VK_SUCCESS) return false;
    VkMemoryRequirements requirements{};
    vk::vkGetBufferMemoryRequirements(device, buffer, &requirements);
    uint32_t type = 0;
    // Host-coherent memory is asked for so that the mapped bytes need no explicit flush or
    // invalidate calls.
    if (!native::ChooseMemoryType(h.memory_properties, requirements.memoryTypeBits,
                                  VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, type)) {
        vk::vkDestroyBuffer(device, buffer, nullptr);
        return false;
    }
    VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocate.allocationSize = requirements.size;
    allocate.memoryTypeIndex = type;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    if (vk::vkAllocateMemory(device, &allocate, nullptr, &memory) != VK_SUCCESS) {
        vk::vkDestroyBuffer(device, buffer, nullptr);
        return false;
    }
    void* mapped = nullptr;
    if (vk::vkBindBufferMemory(device, buffer, memory, 0) != VK_SUCCESS ||
        vk::vkMapMemory(device, memory, 0, VK_WHOLE_SIZE, 0, &mapped) != VK_SUCCESS) {
        vk::vkDestroyBuffer(device, buffer, nullptr);
        vk::vkFreeMemory(device, memory, nullptr);
        return false;
    }
    // size is what the caller asked for; the allocation itself may be larger because of alignment.
    out = HostBuffer{buffer, memory, mapped, size};
    return true;
}

// The GPU must be done with the buffer, which is so once RunCommands has returned true. The
// handles are cleared at the end, so freeing the same record again does nothing.
void FreeHostBuffer(HostBuffer& buffer) {
    const VkDevice device = HeadlessDevice().context.device;
    if (buffer.buffer) vk::vkDestroyBuffer(device, buffer.buffer, nullptr);
    if (buffer.memory) vk::vkFreeMemory(device, buffer.memory, nullptr);  // unmaps it
    buffer = HostBuffer{};
}

std::vector<std::array<float, 4>> ReadBackRgba16f(VkImage image, VkImageLayout layout, VkExtent2D extent,
                                                  uint32_t layer) {
    std::vector<uint8_t> bytes;
    // A texel is four halves, 8 bytes. Widening the width first keeps the product from overflowing
    // 32 bits.
    const VkDeviceSize size = VkDeviceSize{extent.width} * extent.height * 8;
    if (!CopyOut(image, layout, extent, layer, size, bytes)) return {};
    // Texels are in rows from the image's first one, so x, y is at y * extent.width + x. A failed
    // copy gives an empty list.
    std::vector<std::array<float, 4>> texels(size / 8);
    for (size_t i = 0; i < texels.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            uint16_t half;
            std::memcpy(&half, &bytes[i * 8 + c * 2], 2);
            texels[i][c] = HalfToFloat(half);
        }
    }
    return texels;
}

std::vector<std::array<uint8_t, 4>> ReadBackRgba8(VkImage image, VkImageLayout layout, VkExtent2D extent,
                                                  uint32_t layer) {
    std::vector<uint8_t> bytes;
    const VkDeviceSize size = VkDeviceSize{extent.width} * extent.height * 4;
    if (!CopyOut(image, layout, extent, layer, size, bytes)) return {};
    std::vector<std::array<uint8_t, 4>> texels(size / 4);
    // Four bytes in an array are laid out just like the texel, so one copy does for the whole
    // image; the values stay as stored, 0 to 255, without any conversion.
    std::memcpy(texels.data(), bytes.data(), size);
    return texels;
}

// One guest memory image serves the whole process. InitializedPasses hands its address to Init, so
// tests must write their guest data here and not into an image of their own.
uint8_t* PassesGuestBase() {
    static auto* const image = new test_support::GuestImage;  // lives until the process ends
    return image->base();
}

// Returns null when there is no device or Init fails, and that result is kept for the whole
// process. The tests share this one object, so what one test leaves in its state is there for the
// next.
native::Passes* InitializedPasses() {
    static native::Passes* const passes = []() -> native::Passes* {
        const Headless& h = HeadlessDevice();
        if (!h.error.empty()) return nullptr;
        auto* made = new native::Passes;  // never destroyed, as in the program
        // The gamma setting is changed only for the time of Init and put back whether or not it
        // works, so other tests see the value they started with.
        const std::string gamma = FLAGS_xbox_gamma_storage_().get();
        FLAGS_xbox_gamma_storage_().set("power");
        // Disk caches off: the folder beside the executable is shared with
        // the suite's other runs and with the fake-device suite, whose
        // processes rewrite its files while this one runs.
        const test_support::ScopedSwitch no_disk_cache(FLAGS_native_renderer_disk_cache_storage_(), false);
        const bool ok = made->Init(h.context, PassesGuestBase(), 2, 1.0f);
        FLAGS_xbox_gamma_storage_().set(gamma);
        return ok ? made : nullptr;
    }();
    return passes;
}

std::string LogText() { return ProcessLog().Text(); }

}  // namespace passes_test

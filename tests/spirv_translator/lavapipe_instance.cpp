/*
 * Finds a software Vulkan device with a suitable queue family, and separately destroys logical
 * devices when the process exits. The search creates the instance, then picks a physical device,
 * then a family, and stops at the first step that fails with a message in the result's error.
 * Logical devices are not created here; callers hand theirs over for destruction at exit.
 */
#include "spirv_translator/lavapipe_instance.h"

#include <cstdlib>
#include <vector>

namespace spirv_translator_test {
namespace {

// Never freed: the list must outlive every other static object.
std::vector<VkDevice>& KeptDevices() {
    static auto* devices = new std::vector<VkDevice>;
    return *devices;
}

void DestroyKeptDevices() {
    for (VkDevice device : KeptDevices()) {
        // A device may only be destroyed once its queues have finished their work.
        vkDeviceWaitIdle(device);
        vkDestroyDevice(device, nullptr);
    }
    KeptDevices().clear();
}

}  // namespace

void DestroyAtExit(VkDevice device) {
    // The leak checker's own exit handler was installed when the process
    // started, so this one runs before it.
    if (KeptDevices().empty()) std::atexit(DestroyKeptDevices);
    KeptDevices().push_back(device);
}

LavapipeInstance FindLavapipe(VkQueueFlags wanted, const char* missing_queue) {
    LavapipeInstance found;
#ifdef QEL_LAVAPIPE_ICD
    // This has to precede instance creation, when the Vulkan loader looks for drivers.
    setenv("VK_ICD_FILENAMES", QEL_LAVAPIPE_ICD, 1);
#endif
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.apiVersion = VK_API_VERSION_1_2;
    VkInstanceCreateInfo instance_info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    instance_info.pApplicationInfo = &app;
    if (vkCreateInstance(&instance_info, nullptr, &found.instance) != VK_SUCCESS) {
        found.error = "no Vulkan instance";
        return found;
    }
    uint32_t count = 0;
    vkEnumeratePhysicalDevices(found.instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(found.instance, &count, devices.data());
    for (VkPhysicalDevice candidate : devices) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(candidate, &properties);
        // There is no break, so the last CPU device listed wins.
        if (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU) found.physical = candidate;
    }
    if (!found.physical) {
        found.error = "no software Vulkan device (lavapipe)";
        return found;
    }
    vkGetPhysicalDeviceMemoryProperties(found.physical, &found.memory_properties);
    uint32_t families = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(found.physical, &families, nullptr);
    std::vector<VkQueueFamilyProperties> family_properties(families);
    vkGetPhysicalDeviceQueueFamilyProperties(found.physical, &families, family_properties.data());
    for (uint32_t f = 0; f < families; ++f) {
        // One family must offer every wanted bit; a partial match is passed over.
        if ((family_properties[f].queueFlags & wanted) == wanted) {
            found.family = f;
            break;
        }
    }
    // The physical device stays set here, so error is what tells the outcome.
    if (found.family == UINT32_MAX) found.error = missing_queue;
    return found;
}

}  // namespace spirv_translator_test

/*
 * Routes the validation layer's warnings and errors into the log and counts them.
 * InstallValidationMessenger registers a callback on the instance, the callback updates the
 * counters, and the query functions read them. The state is atomic because Vulkan may run the
 * callback on whichever thread made the offending call.
 */
#include "graphics/renderer/validation.h"

#include <atomic>

#include "base/log.h"
#include "graphics/renderer/vulkan_table.h"

namespace native {
namespace {

std::atomic<bool> g_installed{false};
std::atomic<uint64_t> g_errors{0};
std::atomic<uint64_t> g_messages{0};
VkDebugUtilsMessengerEXT g_messenger = VK_NULL_HANDLE;

VKAPI_ATTR VkBool32 VKAPI_CALL OnValidationMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                  VkDebugUtilsMessageTypeFlagsEXT,
                                                  const VkDebugUtilsMessengerCallbackDataEXT* data, void*) {
    const char* text = data && data->pMessage ? data->pMessage : "";
    // Errors are counted here as well as in g_errors: two warnings and one error give 3 messages
    // and 1 error.
    g_messages.fetch_add(1);
    if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) {
        g_errors.fetch_add(1);
        base::Log(base::LogLevel::kError, "native renderer: validation: {}", text);
    } else {
        base::Log(base::LogLevel::kWarning, "native renderer: validation: {}", text);
    }
    // VK_FALSE lets the Vulkan call that caused the message carry on; VK_TRUE would ask the layer
    // to abort it.
    return VK_FALSE;
}

}  // namespace

bool InstallValidationMessenger(VkInstance instance) {
    // This extension function is not in the table's lists, so it is fetched here by name.
    // LoadGlobal must have stored vkGetInstanceProcAddr before.
    auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
        vk::vkGetInstanceProcAddr(instance, "vkCreateDebugUtilsMessengerEXT"));
    if (!create) {
        base::Log(base::LogLevel::kWarning, "native renderer: no debug messenger: validation messages go unread");
        return false;
    }
    VkDebugUtilsMessengerCreateInfoEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
    // Info and verbose messages are not requested, so the callback's branch for anything but
    // errors logs at warning level.
    info.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                       VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    info.pfnUserCallback = OnValidationMessage;
    const VkResult result = create(instance, &info, nullptr, &g_messenger);
    if (result != VK_SUCCESS) {
        base::Log(base::LogLevel::kWarning, "native renderer: vkCreateDebugUtilsMessengerEXT: {}",
                  static_cast<int>(result));
        return false;
    }
    g_installed.store(true);
    return true;
}

bool ValidationMessengerInstalled() { return g_installed.load(); }
uint64_t ValidationErrorCount() { return g_errors.load(); }
uint64_t ValidationMessageCount() { return g_messages.load(); }

}  // namespace native

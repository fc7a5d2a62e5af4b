/*
 * Defines the Vulkan entry-point table and fills it by name, with definitions and loads both
 * expanded from the header's lists. The loads must run in the order global, instance, device.
 * LoadInstance calls through the loader that LoadGlobal stored, and LoadDevice through the
 * vkGetDeviceProcAddr that LoadInstance fetched.
 */
#include "graphics/renderer/vulkan_table.h"

#include "base/log.h"

namespace native::vk {

PFN_vkGetInstanceProcAddr vkGetInstanceProcAddr = nullptr;
#define QEL_VK_DEFINE_ENTRY(name) PFN_##name name = nullptr;
QEL_VK_GLOBAL_FUNCTIONS(QEL_VK_DEFINE_ENTRY)
QEL_VK_INSTANCE_FUNCTIONS(QEL_VK_DEFINE_ENTRY)
QEL_VK_DEVICE_FUNCTIONS(QEL_VK_DEFINE_ENTRY)
#undef QEL_VK_DEFINE_ENTRY

namespace {

// Stores what the fetch answered, and reports a missing name.
template <class Pfn>
void Store(Pfn& entry, PFN_vkVoidFunction fetched, const char* name, bool& complete) {
    // Stored before the check, so a missing function overwrites an earlier pointer with null. The
    // flag is only ever cleared, so one missing name makes the whole load answer false while the
    // rest are still fetched.
    entry = reinterpret_cast<Pfn>(fetched);
    if (!fetched) {
        base::Log(base::LogLevel::kError, "native renderer: Vulkan function {} is missing", name);
        complete = false;
    }
}

}  // namespace

bool LoadGlobal(PFN_vkGetInstanceProcAddr loader) {
    vkGetInstanceProcAddr = loader;
    bool complete = true;
#define QEL_VK_LOAD_GLOBAL(name) Store(name, loader(VK_NULL_HANDLE, #name), #name, complete);
    QEL_VK_GLOBAL_FUNCTIONS(QEL_VK_LOAD_GLOBAL)
#undef QEL_VK_LOAD_GLOBAL
    return complete;
}

bool LoadInstance(VkInstance instance) {
    bool complete = true;
#define QEL_VK_LOAD_INSTANCE(name) Store(name, vkGetInstanceProcAddr(instance, #name), #name, complete);
    QEL_VK_INSTANCE_FUNCTIONS(QEL_VK_LOAD_INSTANCE)
#undef QEL_VK_LOAD_INSTANCE
    return complete;
}

bool LoadDevice(VkDevice device) {
    bool complete = true;
#define QEL_VK_LOAD_DEVICE(name) Store(name, vkGetDeviceProcAddr(device, #name), #name, complete);
    QEL_VK_DEVICE_FUNCTIONS(QEL_VK_LOAD_DEVICE)
#undef QEL_VK_LOAD_DEVICE
    return complete;
}

}  // namespace native::vk

// Recording stand-ins for the Vulkan entry-point table: a test points the
// entries it needs at fakes for its span, and every entry is given back its
// earlier value afterwards. Fake handles are made-up values nothing real sees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/renderer/vulkan_table.h"

namespace renderer_test {

// The whole table, saved at construction and put back at destruction.
class ScopedVkTable {
public:
    ScopedVkTable() {
        loader_ = native::vk::vkGetInstanceProcAddr;
#define QEL_SAVE(name) saved_.name = native::vk::name;
        QEL_VK_GLOBAL_FUNCTIONS(QEL_SAVE) QEL_VK_INSTANCE_FUNCTIONS(QEL_SAVE) QEL_VK_DEVICE_FUNCTIONS(QEL_SAVE)
#undef QEL_SAVE
    }
    ~ScopedVkTable() {
        native::vk::vkGetInstanceProcAddr = loader_;
#define QEL_RESTORE(name) native::vk::name = saved_.name;
        QEL_VK_GLOBAL_FUNCTIONS(QEL_RESTORE) QEL_VK_INSTANCE_FUNCTIONS(QEL_RESTORE) QEL_VK_DEVICE_FUNCTIONS(QEL_RESTORE)
#undef QEL_RESTORE
    }
    ScopedVkTable(const ScopedVkTable&) = delete;
    ScopedVkTable& operator=(const ScopedVkTable&) = delete;

private:
    struct Saved {
#define QEL_FIELD(name) PFN_##name name = nullptr;
        QEL_VK_GLOBAL_FUNCTIONS(QEL_FIELD) QEL_VK_INSTANCE_FUNCTIONS(QEL_FIELD) QEL_VK_DEVICE_FUNCTIONS(QEL_FIELD)
#undef QEL_FIELD
    };
    PFN_vkGetInstanceProcAddr loader_ = nullptr;
    Saved saved_;
};

// A made-up handle of any Vulkan handle type.
template <class Handle>
Handle FakeHandle(uint64_t value) {
    if constexpr (std::is_pointer_v<Handle>) {
        return reinterpret_cast<Handle>(static_cast<uintptr_t>(value));
    } else {
        return static_cast<Handle>(value);
    }
}

// How often a text occurs in another.
inline int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

}  // namespace renderer_test

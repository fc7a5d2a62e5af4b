#include "graphics/resources/resources_switch.h"

#include <atomic>
#include <cstdint>

#include "graphics/flags.h"

namespace graphics {
namespace {

constexpr int8_t kUnread = -1;
constinit std::atomic<int8_t> frozen{kUnread};

}  // namespace

bool ResourcesNative() {
    int8_t value = frozen.load(std::memory_order_acquire);
    if (value == kUnread) {
        const int8_t read = FLAGS_native_graphics_resources_storage_().get() ? 1 : 0;
        // The first reader wins; a racing reader takes its answer.
        frozen.compare_exchange_strong(value, read, std::memory_order_acq_rel);
        value = frozen.load(std::memory_order_acquire);
    }
    return value == 1;
}

namespace testing {
void ForgetResourcesSwitch() { frozen.store(kUnread, std::memory_order_release); }
}  // namespace testing

}  // namespace graphics

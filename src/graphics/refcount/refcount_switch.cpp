#include "graphics/refcount/refcount_switch.h"

#include <atomic>
#include <cstdint>

#include "graphics/flags.h"

namespace refcount {
namespace {

constexpr int8_t kUnread = -1;
constinit std::atomic<int8_t> frozen{kUnread};

}  // namespace

bool GlobalLockChosen() {
    int8_t value = frozen.load(std::memory_order_acquire);
    if (value == kUnread) {
        const int8_t read = FLAGS_refcount_global_lock_storage_().get() ? 1 : 0;
        // The first reader wins; a racing reader takes its answer.
        frozen.compare_exchange_strong(value, read, std::memory_order_acq_rel);
        value = frozen.load(std::memory_order_acquire);
    }
    return value == 1;
}

namespace testing {
void ForgetGlobalLockSwitch() { frozen.store(kUnread, std::memory_order_release); }
}  // namespace testing

}  // namespace refcount

/*
 * Keeps one process-wide function pointer: UseNativeDestroy swaps it atomically, and
 * DestroyNatively calls it or, when it is null, logs and aborts.
 */
#include "graphics/refcount/destroy_link.h"

#include <atomic>
#include <cstdlib>

#include "kivo/logging.h"

namespace refcount {
namespace {

constinit std::atomic<NativeDestroy> linked{nullptr};

}  // namespace

NativeDestroy UseNativeDestroy(NativeDestroy destroy) { return linked.exchange(destroy, std::memory_order_acq_rel); }

void DestroyNatively(uint8_t* base, uint32_t resource) {
    if (NativeDestroy destroy = linked.load(std::memory_order_acquire)) {
        destroy(base, resource);
        return;
    }
    if (auto* logger = kivo::GetLoggerRaw(kivo::log::core())) {
        logger->critical("[FATAL] Unbuilt native: graphics::DestroyResource (in place of sub_822A6210)");
    }
    // abort runs no exit handlers, so the message has to be flushed first.
    if (auto shared = kivo::GetLogger()) shared->flush();
    std::abort();
}

}  // namespace refcount

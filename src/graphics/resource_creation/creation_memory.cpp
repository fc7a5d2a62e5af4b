/*
 * Sends each allocation and free to a replaceable function pointer, or to the native heap's
 * XMemAlloc and XMemFree while that pointer is null, as both are at start. The release stores pair
 * with the acquire loads, so other threads may allocate during a switch.
 */
#include "graphics/resource_creation/creation_memory.h"

#include <atomic>

#include "memory/crt_allocators.h"

namespace graphics::creation {
namespace {

constinit std::atomic<AllocFunction> test_alloc{nullptr};
constinit std::atomic<FreeFunction> test_free{nullptr};

}  // namespace

uint32_t Allocate(uint8_t* base, uint32_t size, uint32_t attributes) {
    if (AllocFunction alloc = test_alloc.load(std::memory_order_acquire)) return alloc(base, size, attributes);
    return memory::crt::XMemAlloc(base, size, attributes);
}

void Release(uint8_t* base, uint32_t address, uint32_t attributes) {
    if (FreeFunction free = test_free.load(std::memory_order_acquire)) return free(base, address, attributes);
    memory::crt::XMemFree(address, attributes);
}

namespace testing {
void UseMemory(AllocFunction alloc, FreeFunction free) {
    // Each side switches on its own.
    test_alloc.store(alloc, std::memory_order_release);
    test_free.store(free, std::memory_order_release);
}
}  // namespace testing

}  // namespace graphics::creation

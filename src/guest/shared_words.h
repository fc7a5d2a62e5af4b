// Guest words that two host threads share (a count the streaming thread
// lowers while the main thread reads it, a request state a callback sets
// while the main thread polls): big-endian 32-bit words reached with atomics
// (relaxed unless the caller asks for an order, as the publishing of a state
// word does), so that the thread-checking build sees no race. A word that is
// not 4-byte aligned cannot be an atomic object and is reached plainly.
#pragma once

#include <atomic>
#include <cstdint>

#include "guest/byte_order.h"

namespace guest {

inline uint32_t LoadSharedWord(uint8_t* base, uint32_t address,
                               std::memory_order order = std::memory_order_relaxed) {
    if (address % 4 != 0) return load_be<uint32_t>(base, address);
    return byteswap(std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(base + address)).load(order));
}

inline void StoreSharedWord(uint8_t* base, uint32_t address, uint32_t value,
                            std::memory_order order = std::memory_order_relaxed) {
    if (address % 4 != 0) return store_be<uint32_t>(base, address, value);
    std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(base + address)).store(byteswap(value), order);
}

}  // namespace guest

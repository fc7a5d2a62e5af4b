// A guest state word that one host thread publishes and another tests: a
// completion on the archive's streaming thread writes everything it builds,
// then stores its block's state with PublishWord (release); the main thread's
// readiness tests read the state with ReadPublished (acquire), so that a state
// seen as loaded brings every word written before it. Both the translated
// functions and any native twin use these two for such words. Big-endian
// 32-bit words; a word that is not 4-byte aligned cannot be an atomic object
// and is reached plainly (no state word of the title is unaligned).
#pragma once

#include <atomic>
#include <cstdint>

#include "guest/shared_words.h"

namespace guest_publish {

inline void PublishWord(uint8_t* base, uint32_t address, uint32_t value) {
    guest::StoreSharedWord(base, address, value, std::memory_order_release);
}

inline uint32_t ReadPublished(uint8_t* base, uint32_t address) {
    return guest::LoadSharedWord(base, address, std::memory_order_acquire);
}

// A ready byte published and tested the same way (a byte has no order to
// swap).
inline void PublishByte(uint8_t* base, uint32_t address, uint8_t value) {
    std::atomic_ref<uint8_t>(base[address]).store(value, std::memory_order_release);
}

inline uint8_t ReadPublishedByte(uint8_t* base, uint32_t address) {
    return std::atomic_ref<uint8_t>(base[address]).load(std::memory_order_acquire);
}

}  // namespace guest_publish

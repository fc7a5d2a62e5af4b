// Host 32-bit words stored big-endian at consecutive guest addresses (the
// constant replay writes recorded constants back with it). Addresses wrap at
// 2^32, so a run that passes the last guest address goes on at guest 0.
#pragma once

#include <cstdint>
#include <cstring>

#include "guest/window_access.h"

namespace guest {

// For i from 0 to count - 1: the host word words[i] at guest address + 4i.
inline void StoreU32s(uint8_t* base, uint32_t address, const void* words, uint32_t count) {
    const auto* bytes = static_cast<const uint8_t*>(words);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t word;
        std::memcpy(&word, bytes + 4 * static_cast<std::size_t>(i), sizeof(word));
        StoreWrapped<uint32_t>(base, ElementAddress(address, i, 4), word);
    }
}

}  // namespace guest

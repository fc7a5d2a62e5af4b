// Host access to guest memory over spans whose address or length the guest
// chose. The window is exactly 4 GiB and guest addresses wrap at 2^32, so a
// span that runs past the last guest address continues at guest 0: no host
// read or write ever leaves the window.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "guest/byte_order.h"

namespace guest {

inline constexpr uint64_t kWindowEnd = 0x100000000ull;

// The guest address of element index of an array of element_size bytes at
// first, wrapped at 2^32 (a host size_t index would not wrap).
constexpr uint32_t ElementAddress(uint32_t first, uint64_t index, uint32_t element_size = 1) {
    return static_cast<uint32_t>(first + index * element_size);
}

// True when [a, a + a_length) and [b, b + b_length) both end below the last
// guest address, so that neither wraps, and share no byte: a fast path may
// then read one and write the other directly.
constexpr bool RangesApart(uint32_t a, uint32_t a_length, uint32_t b, uint32_t b_length) {
    const uint64_t a_end = uint64_t{a} + a_length, b_end = uint64_t{b} + b_length;
    if (a_end >= kWindowEnd || b_end >= kWindowEnd) return false;
    return a_end <= b || a >= b_end;
}

// Copies length guest bytes at address into out (length at most 2^32).
inline void CopyFromGuest(const uint8_t* base, uint32_t address, void* out, uint64_t length) {
    if (length == 0) return;
    const uint64_t head = std::min<uint64_t>(length, kWindowEnd - address);
    auto* bytes = static_cast<uint8_t*>(out);
    std::memcpy(bytes, base + address, head);
    if (head < length) std::memcpy(bytes + head, base, length - head);
}

// Copies length host bytes to guest memory at address (length at most 2^32).
inline void CopyToGuest(uint8_t* base, uint32_t address, const void* in, uint64_t length) {
    if (length == 0) return;
    const uint64_t head = std::min<uint64_t>(length, kWindowEnd - address);
    const auto* bytes = static_cast<const uint8_t*>(in);
    std::memcpy(base + address, bytes, head);
    if (head < length) std::memcpy(base, bytes + head, length - head);
}

// A big-endian value whose bytes may straddle the top of the window.
template <class T>
T LoadWrapped(const uint8_t* base, uint32_t address) {
    if (address <= kWindowEnd - sizeof(T)) return load_be<T>(base, address);
    uint8_t bytes[sizeof(T)];
    CopyFromGuest(base, address, bytes, sizeof(T));
    return load_be<T>(bytes, 0);
}

template <class T>
void StoreWrapped(uint8_t* base, uint32_t address, T value) {
    if (address <= kWindowEnd - sizeof(T)) return store_be<T>(base, address, value);
    uint8_t bytes[sizeof(T)];
    store_be<T>(bytes, 0, value);
    CopyToGuest(base, address, bytes, sizeof(T));
}

}  // namespace guest

/*
 * Copies arrays of 32-bit words and reverses the bytes of each, so 0x11223344 arrives as
 * 0x44332211; count is in words, not bytes.
 */
#include "kivo/copy_and_swap.h"

#include <cstdint>
#include <cstring>

namespace kivo::memory {

// Both pointers must be 32-byte aligned, because the compiler may rely on that promise.
void copy_and_swap_32_aligned(void* dest, const void* src, size_t count) {
    auto* out = static_cast<uint32_t*>(__builtin_assume_aligned(dest, 32));
    const auto* in = static_cast<const uint32_t*>(__builtin_assume_aligned(src, 32));
    for (size_t i = 0; i < count; ++i) out[i] = __builtin_bswap32(in[i]);
}

void copy_and_swap_32_unaligned(void* dest, const void* src, size_t count) {
    auto* out = static_cast<uint8_t*>(dest);
    const auto* in = static_cast<const uint8_t*>(src);
    for (size_t i = 0; i < count; ++i) {
        uint32_t word;
        // memcpy makes the access valid at any address.
        std::memcpy(&word, in + 4 * i, 4);
        word = __builtin_bswap32(word);
        std::memcpy(out + 4 * i, &word, 4);
    }
}

}  // namespace kivo::memory

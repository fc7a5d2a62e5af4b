// Copies of 32-bit words with the bytes of each word swapped: the way words
// that the title stored big-endian become host words in one pass.
#pragma once

#include <cstddef>

namespace kivo::memory {

// dest and src both 32-byte aligned; count 32-bit words. The ranges must not
// overlap.
void copy_and_swap_32_aligned(void* dest, const void* src, size_t count);
// Any alignment of either side; count 32-bit words.
void copy_and_swap_32_unaligned(void* dest, const void* src, size_t count);

}  // namespace kivo::memory

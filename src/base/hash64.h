// The 64-bit content hash of microcode, textures, shader sources and data
// ranges: XXH3's 64-bit hash of the bytes, plain or with a 64-bit seed.
// Compiled inline into its users, so nothing links a hash library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace base {

inline uint64_t Hash64(std::span<const uint8_t> bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

inline uint64_t Hash64(std::span<const uint8_t> bytes, uint64_t seed) {
    return XXH3_64bits_withSeed(bytes.data(), bytes.size(), seed);
}

}  // namespace base

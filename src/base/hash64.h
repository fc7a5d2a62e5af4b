// The 64-bit content hash of microcode, textures, shader sources and data
// ranges: XXH3's 64-bit hash of the bytes, plain or with a 64-bit seed; and
// its 128-bit hash, for the checks that files keep of their own bytes.
// Compiled inline into its users, so nothing links a hash library.
#pragma once

#include <array>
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

// XXH3's 128-bit hash of the bytes with a 64-bit seed: the low half, then
// the high half.
inline std::array<uint64_t, 2> Hash128(std::span<const uint8_t> bytes, uint64_t seed) {
    const XXH128_hash_t hash = XXH3_128bits_withSeed(bytes.data(), bytes.size(), seed);
    return {hash.low64, hash.high64};
}

}  // namespace base

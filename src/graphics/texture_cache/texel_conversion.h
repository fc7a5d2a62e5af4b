// What the upload does to each row of texels read from guest memory: the
// fetch constant's endian swap, and the widening of 4-4-4-4 texels to
// 8-8-8-8 for hosts without a 16-bit four-channel format.
#pragma once

#include <cstddef>
#include <cstdint>

namespace native {

enum class Endian : uint32_t {
    kNone = 0,
    k8In16 = 1,   // the bytes of each 16-bit unit swapped
    k8In32 = 2,   // the bytes of each 32-bit unit reversed
    k16In32 = 3,  // the 16-bit halves of each 32-bit unit swapped
};

// Swaps `size` bytes in place; a trailing partial unit is left as it is.
void SwapEndian(uint8_t* bytes, size_t size, uint32_t endian);

// Each 16-bit little-endian texel v of `source` becomes the four bytes of
// its nibbles from the lowest up, each n stored as n x 17, in `out`
// (2 x texels bytes).
void Expand4444(const uint8_t* source, size_t texels, uint8_t* out);

}  // namespace native

/*
 * Converts rows of texels on the CPU, either swapping bytes in place or widening 16-bit texels
 * into a separate buffer. The loops go through memcpy into local words, so neither pointer needs
 * any alignment.
 */
#include "graphics/texture_cache/texel_conversion.h"

#include <bit>
#include <cstring>
#include <utility>

namespace native {
namespace {

// The texels are read and written as host words.
static_assert(std::endian::native == std::endian::little);

// Each loop works on 16-byte groups the compiler keeps in vector registers,
// with a scalar loop for what is left.
void Swap8In16(uint8_t* bytes, size_t size) {
    size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        uint64_t w[2];
        std::memcpy(w, bytes + i, 16);
        // The masks keep bytes from crossing into the neighbouring 16-bit unit: 11 22 33 44
        // becomes 22 11 44 33.
        for (uint64_t& v : w) v = ((v & 0x00FF00FF00FF00FFull) << 8) | ((v >> 8) & 0x00FF00FF00FF00FFull);
        std::memcpy(bytes + i, w, 16);
    }
    // For a size of 23, one group and three pairs are swapped and byte 22 stays untouched.
    for (; i + 2 <= size; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

void Swap8In32(uint8_t* bytes, size_t size) {
    size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        uint32_t w[4];
        std::memcpy(w, bytes + i, 16);
        for (uint32_t& v : w) v = __builtin_bswap32(v);
        std::memcpy(bytes + i, w, 16);
    }
    for (; i + 4 <= size; i += 4) {
        uint32_t v;
        std::memcpy(&v, bytes + i, 4);
        v = __builtin_bswap32(v);
        std::memcpy(bytes + i, &v, 4);
    }
}

void Swap16In32(uint8_t* bytes, size_t size) {
    size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        uint32_t w[4];
        std::memcpy(w, bytes + i, 16);
        // Rotating by 16 exchanges the halves but keeps the byte order inside each: 11 22 33 44
        // becomes 33 44 11 22.
        for (uint32_t& v : w) v = (v << 16) | (v >> 16);
        std::memcpy(bytes + i, w, 16);
    }
    for (; i + 4 <= size; i += 4) {
        uint32_t v;
        std::memcpy(&v, bytes + i, 4);
        v = (v << 16) | (v >> 16);
        std::memcpy(bytes + i, &v, 4);
    }
}

inline uint32_t Widen4444(uint32_t v) {
    // Nibble n of v goes to byte n, then n x 17 fills both halves of the byte.
    const uint32_t spread = (v & 0xF) | ((v & 0xF0) << 4) | ((v & 0xF00) << 8) | ((v & 0xF000) << 12);
    // No product carries into the next byte, as 15 x 17 is 255: 0xF21A spreads to 0x0F02010A and
    // comes out as 0xFF2211AA.
    return spread * 17u;
}

}  // namespace

void SwapEndian(uint8_t* bytes, size_t size, uint32_t endian) {
    // The mask drops higher bits, so every value lands on one of the four cases.
    switch (static_cast<Endian>(endian & 3)) {
        case Endian::k8In16:
            Swap8In16(bytes, size);
            break;
        case Endian::k8In32:
            Swap8In32(bytes, size);
            break;
        case Endian::k16In32:
            Swap16In32(bytes, size);
            break;
        case Endian::kNone:
            break;
    }
}

// Reads 2 bytes and writes 4 per texel, so `out` needs room for 4 x texels bytes and must not
// overlap `source`, whose unread texels would be overwritten.
void Expand4444(const uint8_t* source, size_t texels, uint8_t* out) {
    size_t i = 0;
    for (; i + 8 <= texels; i += 8) {
        uint16_t in[8];
        uint32_t wide[8];
        std::memcpy(in, source + 2 * i, 16);
        for (int k = 0; k < 8; ++k) wide[k] = Widen4444(in[k]);
        std::memcpy(out + 4 * i, wide, 32);
    }
    // Takes the last 0 to 7 texels singly, so nothing past either buffer's end is touched.
    for (; i < texels; ++i) {
        uint16_t v;
        std::memcpy(&v, source + 2 * i, 2);
        const uint32_t wide = Widen4444(v);
        std::memcpy(out + 4 * i, &wide, 4);
    }
}

}  // namespace native

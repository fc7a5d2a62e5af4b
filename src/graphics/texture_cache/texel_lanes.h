// Sixteen bytes of texels in a vector register: the endian swaps and the
// 4-4-4-4 widening of the row conversions (texel_conversion.h), one group at
// a time, for the loops that convert the bytes while they move them.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace native::lanes {

// The bytes of a group in endian mode `kEndian` (0 to 3, as SwapEndian):
// each 16-bit unit swapped, each 32-bit unit reversed, or each 32-bit
// unit's halves swapped. The low 8 bytes alone come out as a group of 8
// would.
template <uint32_t kEndian>
inline __m128i Swap(__m128i v) {
    if constexpr (kEndian == 1) {
        return _mm_shuffle_epi8(v, _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
    } else if constexpr (kEndian == 2) {
        return _mm_shuffle_epi8(v, _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12));
    } else if constexpr (kEndian == 3) {
        return _mm_shuffle_epi8(v, _mm_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
    } else {
        return v;
    }
}

inline __m128i Load(const uint8_t* from) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)); }
inline void Store(uint8_t* to, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v); }
inline __m128i Load8(const uint8_t* from) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)); }
inline void Store8(uint8_t* to, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(to), v); }

// A constant the compiler may not fold into shifts: the multiplies below run
// beside the shuffles instead of queuing with them.
inline __m128i Opaque(__m128i v) {
    __asm__("" : "+x"(v));
    return v;
}

// Eight 16-bit little-endian 4-4-4-4 texels widened into the 32 bytes at
// `to`: nibble n of each texel becomes its byte n, times 17.
inline void Widen4444(__m128i v, uint8_t* to) {
    // The low nibbles times 17, both bytes of a 16-bit lane at once (17 x 15
    // < 256, so no product carries into the next byte).
    const __m128i low = _mm_mullo_epi16(_mm_and_si128(v, _mm_set1_epi8(0x0F)), Opaque(_mm_set1_epi16(17)));
    // A high nibble h in place is 16h; 17h is 16h + h, h being 16h moved
    // down by 4 (a multiply by 2^12 keeping the high half of each lane).
    const __m128i in_place = _mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xF0)));
    const __m128i high = _mm_or_si128(in_place, _mm_mulhi_epu16(in_place, Opaque(_mm_set1_epi16(0x1000))));
    // Each byte's low nibble, then its high one: bytes 0-7, then 8-15.
    Store(to, _mm_unpacklo_epi8(low, high));
    Store(to + 16, _mm_unpackhi_epi8(low, high));
}

// The 16 bytes at `from` swapped in mode `kEndian` and, with `kWiden`, each
// 16-bit texel widened: 16 bytes at `to`, or 32 widened.
template <uint32_t kEndian, bool kWiden>
inline void ConvertGroup(const uint8_t* from, uint8_t* to) {
    const __m128i v = Swap<kEndian>(Load(from));
    if constexpr (kWiden) {
        Widen4444(v, to);
    } else {
        Store(to, v);
    }
}

}  // namespace native::lanes

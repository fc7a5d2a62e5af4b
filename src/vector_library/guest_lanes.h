// Lane access of guest vector slots for the native routines: floats are the
// byte-swapped words (every bit kept), constant words move raw.
#pragma once

#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

#include "guest/byte_order.h"
#include "vector_library/constants.h"

namespace vector_library {

inline constexpr uint32_t kX = 0, kY = 4, kZ = 8, kW = 12;

inline float LoadLane(const uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
inline void StoreLane(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }

// Copies the 32-bit word at `from` to `to` unchanged.
inline void MoveWord(uint8_t* base, uint32_t to, uint32_t from) {
    guest::store_be<uint32_t>(base, to, guest::load_be<uint32_t>(base, from));
}

// Four consecutive lanes at once, lane k the float at address + 4k, every bit
// kept. Sixteen bytes that would run past the top of guest memory go lane by
// lane, each address wrapping as a single lane's does.
namespace detail {
inline constexpr uint32_t kLastWholeQuad = 0xFFFFFFF0u;
inline __m128i SwapWordBytes(__m128i words) {
    return _mm_shuffle_epi8(words, _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12));
}
}  // namespace detail

inline __m128 LoadLanes4(const uint8_t* base, uint32_t address) {
    if (address <= detail::kLastWholeQuad) {
        __m128i words;
        std::memcpy(&words, base + address, sizeof(words));
        return _mm_castsi128_ps(detail::SwapWordBytes(words));
    }
    float lanes[4];
    for (uint32_t k = 0; k < 4; ++k) lanes[k] = LoadLane(base, address + 4 * k);
    return _mm_loadu_ps(lanes);
}

inline void StoreLanes4(uint8_t* base, uint32_t address, __m128 value) {
    if (address <= detail::kLastWholeQuad) {
        const __m128i words = detail::SwapWordBytes(_mm_castps_si128(value));
        std::memcpy(base + address, &words, sizeof(words));
        return;
    }
    float lanes[4];
    _mm_storeu_ps(lanes, value);
    for (uint32_t k = 0; k < 4; ++k) StoreLane(base, address + 4 * k, lanes[k]);
}

}  // namespace vector_library

// Host copies and fills of byte ranges the caller has already checked. Short
// ones (up to kShortBytes) are done here with a few overlapping moves from
// both ends of the range: for the few dozen bytes the title copies and fills
// most often, the call into the C library costs more than the bytes. Longer
// ones go to the host's memcpy and memset (mem_wide_bytes.h has forms that
// take more of them inline).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>

namespace c_runtime {

inline constexpr uint32_t kShortBytes = 64;

namespace detail {

// The unsigned integer of N bytes, N = 2, 4 or 8: the short moves go through
// registers, not through bytes on the stack.
template <uint32_t N>
using UnitOf = std::conditional_t<N == 8, uint64_t, std::conditional_t<N == 4, uint32_t, uint16_t>>;

// count bytes, N <= count <= 2 N, as the first N bytes and the last N (the
// two overlap when count < 2 N), all read before any is written.
template <uint32_t N>
[[gnu::always_inline]] inline void CopyBothEnds(uint8_t* destination, const uint8_t* source, uint32_t count) {
    if constexpr (N < 16) {
        UnitOf<N> head, tail;
        std::memcpy(&head, source, N);
        std::memcpy(&tail, source + count - N, N);
        std::memcpy(destination, &head, N);
        std::memcpy(destination + count - N, &tail, N);
    } else {
        constexpr uint32_t kVectors = N / 16;
        __m128i head[kVectors], tail[kVectors];
        for (uint32_t i = 0; i < kVectors; ++i) {
            head[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16 * i));
            tail[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + count - N + 16 * i));
        }
        for (uint32_t i = 0; i < kVectors; ++i) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 16 * i), head[i]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + count - N + 16 * i), tail[i]);
        }
    }
}

template <uint32_t N>
[[gnu::always_inline]] inline void FillBothEnds(uint8_t* destination, uint8_t value, uint32_t count) {
    if constexpr (N < 16) {
        const auto bytes = static_cast<UnitOf<N>>(0x0101010101010101ull * value);
        std::memcpy(destination, &bytes, N);
        std::memcpy(destination + count - N, &bytes, N);
    } else {
        const __m128i bytes = _mm_set1_epi8(static_cast<char>(value));
        for (uint32_t i = 0; i < N / 16; ++i) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 16 * i), bytes);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + count - N + 16 * i), bytes);
        }
    }
}

}  // namespace detail

// Copies count bytes between host ranges that do not overlap.
[[gnu::always_inline]] inline void CopyDisjoint(uint8_t* destination, const uint8_t* source, uint32_t count) {
    if (count > kShortBytes) {
        std::memcpy(destination, source, count);
        return;
    }
    if (count > 32) return detail::CopyBothEnds<32>(destination, source, count);
    if (count >= 16) return detail::CopyBothEnds<16>(destination, source, count);
    if (count >= 8) return detail::CopyBothEnds<8>(destination, source, count);
    if (count >= 4) return detail::CopyBothEnds<4>(destination, source, count);
    if (count >= 2) return detail::CopyBothEnds<2>(destination, source, count);
    if (count == 1) destination[0] = source[0];
}

// Fills count bytes with value.
[[gnu::always_inline]] inline void FillBytes(uint8_t* destination, uint8_t value, uint32_t count) {
    if (count > kShortBytes) {
        std::memset(destination, value, count);
        return;
    }
    if (count > 32) return detail::FillBothEnds<32>(destination, value, count);
    if (count >= 16) return detail::FillBothEnds<16>(destination, value, count);
    if (count >= 8) return detail::FillBothEnds<8>(destination, value, count);
    if (count >= 4) return detail::FillBothEnds<4>(destination, value, count);
    if (count >= 2) return detail::FillBothEnds<2>(destination, value, count);
    if (count == 1) destination[0] = value;
}

}  // namespace c_runtime

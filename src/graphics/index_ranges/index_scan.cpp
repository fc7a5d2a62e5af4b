/*
 * Reduces a run of indices to the smallest and largest vertex number. IndexRange masks the endian
 * mode, lets Scan16 or Scan32 take the whole 32-byte blocks with SSE, and gives ScanScalar the
 * rest, starting at the count the block scan returned. Both parts narrow the same Running, which
 * Finish turns into bounds. IndexRangeScalar sends every index through the scalar loop, so
 * ShuffleFor and IndexValue must decode each mode alike for the two entry points to agree.
 */
#include "graphics/index_ranges/index_scan.h"

#include <immintrin.h>

#include <cstring>

namespace native::index_ranges {
namespace {

// The copy through memcpy makes the load valid at any alignment of p.
uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;  // little-endian host: m0 + m1 * 2^8 + ...
}

uint16_t Load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The running minimum, the running maximum of the non-reset values, over the
// indices [from, count).
struct Running {
    // These starting values give way to any index. With a count of 0 they survive untouched, and
    // Finish returns them as the same pair as kNoIndex.
    uint32_t lowest = 0xFFFFFFFFu;
    uint32_t highest = 0;
};

void ScanScalar(const uint8_t* data, uint32_t from, uint32_t count, bool is_32bit, uint32_t endian_mode, bool reset,
                Running& r) {
    const uint32_t size = is_32bit ? 4 : 2;
    const uint32_t reset_value = is_32bit ? 0xFFFFFFFFu : 0xFFFFu;
    for (uint32_t i = from; i < count; ++i) {
        const uint32_t v = IndexValue(data + static_cast<size_t>(i) * size, is_32bit, endian_mode);
        // A reset index takes part in the minimum on purpose: as the largest value of its width it
        // cannot hide a real index, and a minimum still equal to it tells Finish that nothing else
        // was there. The indices 5, 0xFFFF, 9 give 5 and 9 with reset on, 5 and 65535 with it off.
        if (v < r.lowest) r.lowest = v;
        if (reset && v == reset_value) continue;
        if (v > r.highest) r.highest = v;
    }
}

IndexBounds Finish(const Running& r, bool is_32bit, bool reset) {
    const uint32_t reset_value = is_32bit ? 0xFFFFFFFFu : 0xFFFFu;
    // Only resets were seen. For 2-byte indices the raw result would be 0xFFFF and 0, so it is
    // replaced by the one value callers can compare with.
    if (reset && r.lowest == reset_value) return kNoIndex;
    return {r.lowest, r.highest};
}

// The byte shuffle that brings a 16-byte block of indices to host order.
__m128i ShuffleFor(bool is_32bit, uint32_t endian_mode) {
    // Two-byte indices change only in mode 1; modes 2 and 3 keep their bytes as they are, as in
    // IndexValue. The mode must already be masked to 0..3, since 5 would miss the swap.
    if (!is_32bit) {
        return endian_mode == 1 ? _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14)
                                : _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    }
    switch (endian_mode) {
        case 1: return _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
        case 2: return _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
        case 3: return _mm_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
        default: return _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    }
}

// Blocks of 16 two-byte indices; returns the number of indices scanned.
uint32_t Scan16(const uint8_t* data, uint32_t count, uint32_t endian_mode, bool reset, Running& r) {
    // Only full blocks are read, so the scan stays inside the data: 35 indices make 2 blocks, 32
    // is returned and 3 are left to the scalar loop.
    const uint32_t blocks = count / 16;
    if (blocks == 0) return 0;
    const __m128i shuffle = ShuffleFor(false, endian_mode);
    // With reset off this mask is zero, so no lane is ever treated as a reset and 0xFFFF counts as
    // an ordinary highest value.
    const __m128i reset_lanes = reset ? _mm_set1_epi16(-1) : _mm_setzero_si128();
    __m128i lowest = _mm_set1_epi16(-1);
    __m128i highest = _mm_setzero_si128();
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint8_t* p = data + static_cast<size_t>(b) * 32;
        for (int half = 0; half < 2; ++half) {
            const __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half)), shuffle);
            lowest = _mm_min_epu16(lowest, v);
            // A reset index counts as 0 for the highest value.
            const __m128i is_reset = _mm_and_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(-1)), reset_lanes);
            highest = _mm_max_epu16(highest, _mm_andnot_si128(is_reset, v));
        }
    }
    // Fold the eight lanes: the unsigned minimum through _mm_minpos_epu16, the
    // maximum as the minimum of the complements.
    const uint32_t low = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_minpos_epu16(lowest))) & 0xFFFF;
    // A highest value of 9 has the complement 0xFFF6, the smallest of the lanes, and 0xFFFF -
    // 0xFFF6 gives 9 back. The mask to 16 bits drops the lane number that _mm_minpos_epu16 puts
    // above the value.
    const __m128i complement = _mm_xor_si128(highest, _mm_set1_epi16(-1));
    const uint32_t high = 0xFFFF - (static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_minpos_epu16(complement))) & 0xFFFF);
    if (low < r.lowest) r.lowest = low;
    if (high > r.highest) r.highest = high;
    return blocks * 16;
}

uint32_t HorizontalMin32(__m128i v) {
    // Swapping the 64-bit halves and then the neighbours leaves the result in every lane: 7, 3, 9,
    // 5 becomes 7, 3, 7, 3 and then 3 throughout.
    v = _mm_min_epu32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_min_epu32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}

uint32_t HorizontalMax32(__m128i v) {
    v = _mm_max_epu32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_max_epu32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}

// Blocks of 8 four-byte indices; returns the number of indices scanned.
uint32_t Scan32(const uint8_t* data, uint32_t count, uint32_t endian_mode, bool reset, Running& r) {
    const uint32_t blocks = count / 8;
    if (blocks == 0) return 0;
    const __m128i shuffle = ShuffleFor(true, endian_mode);
    const __m128i reset_lanes = reset ? _mm_set1_epi32(-1) : _mm_setzero_si128();
    __m128i lowest = _mm_set1_epi32(-1);
    __m128i highest = _mm_setzero_si128();
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint8_t* p = data + static_cast<size_t>(b) * 32;
        for (int half = 0; half < 2; ++half) {
            const __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half)), shuffle);
            lowest = _mm_min_epu32(lowest, v);
            // Same masking as in Scan16: a reset lane becomes 0 for the maximum but stays all ones
            // in the minimum.
            const __m128i is_reset = _mm_and_si128(_mm_cmpeq_epi32(v, _mm_set1_epi32(-1)), reset_lanes);
            highest = _mm_max_epu32(highest, _mm_andnot_si128(is_reset, v));
        }
    }
    const uint32_t low = HorizontalMin32(lowest);
    const uint32_t high = HorizontalMax32(highest);
    if (low < r.lowest) r.lowest = low;
    if (high > r.highest) r.highest = high;
    return blocks * 8;
}

}  // namespace

uint32_t IndexValue(const uint8_t* bytes, bool is_32bit, uint32_t endian_mode) {
    if (!is_32bit) {
        const uint16_t v = Load16(bytes);
        return (endian_mode & 3) == 1 ? __builtin_bswap16(v) : v;
    }
    // The bytes 12 34 56 78 (hex) load as 0x78563412; mode 1 gives 0x56781234, mode 2 0x12345678
    // and mode 3 0x34127856.
    const uint32_t v = Load32(bytes);
    switch (endian_mode & 3) {
        case 1: return ((v & 0x00FF00FFu) << 8) | ((v >> 8) & 0x00FF00FFu);  // 8-in-16
        case 2: return __builtin_bswap32(v);                                 // 8-in-32
        case 3: return (v << 16) | (v >> 16);                                // 16-in-32
        default: return v;
    }
}

IndexBounds IndexRangeScalar(const uint8_t* data, uint32_t count, bool is_32bit, uint32_t endian_mode, bool reset) {
    Running r;
    ScanScalar(data, 0, count, is_32bit, endian_mode & 3, reset, r);
    return Finish(r, is_32bit, reset);
}

IndexBounds IndexRange(const uint8_t* data, uint32_t count, bool is_32bit, uint32_t endian_mode, bool reset) {
    Running r;
    endian_mode &= 3;
    // Fewer indices than one block give 0 here, and the scalar loop then does all the work.
    const uint32_t done = is_32bit ? Scan32(data, count, endian_mode, reset, r) : Scan16(data, count, endian_mode, reset, r);
    ScanScalar(data, done, count, is_32bit, endian_mode, reset, r);
    return Finish(r, is_32bit, reset);
}

}  // namespace native::index_ranges

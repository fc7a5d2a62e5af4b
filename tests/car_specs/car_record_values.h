// Values the car record's suites share: the garbage their calls leave in the
// upper halves of the argument registers, and the words of the empty part a
// getter writes when an id chooses none.
#pragma once

#include <cstdint>
#include <vector>

namespace car_record_values {

// Garbage in the upper halves of the argument registers, which the functions
// do not read.
inline constexpr uint64_t kGarbageHigh = 0xC3C3C3C300000000ull;

// The empty part of K30 and K34: {K34, K34, K34, K34, K30, K30, 0}, and two
// zero words more in a 36-byte record.
inline std::vector<uint32_t> EmptyPartWords(uint32_t k30, uint32_t k34, uint32_t size) {
    std::vector<uint32_t> words = {k34, k34, k34, k34, k30, k30, 0};
    if (size == 36) words.insert(words.end(), {0, 0});
    return words;
}

// The same record as the big-endian bytes guest memory holds.
inline std::vector<uint8_t> EmptyPartBytes(uint32_t k30, uint32_t k34, uint32_t size) {
    std::vector<uint8_t> bytes;
    for (const uint32_t word : EmptyPartWords(k30, k34, size))
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
    return bytes;
}

}  // namespace car_record_values

// Guest images for the vector library's tests: the title's constant words
// written where the routines read them, and slots written as floats or words.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "support/guest_image.h"
#include "vector_library/constants.h"

namespace test_support {

struct ConstantWords {
    uint32_t one, zero;
};
// The title's values, and a pair that catches a literal or a float move:
// a signalling NaN for one and a negative denormal for zero.
inline constexpr ConstantWords kTitleConstants{0x3F800000u, 0x00000000u};
inline constexpr ConstantWords kOddConstants{0x7FA0BEEFu, 0x80000001u};

inline void WriteConstants(const GuestImage& image, ConstantWords words) {
    image.Write<uint32_t>(vector_library::kOneWord, words.one);
    image.Write<uint32_t>(vector_library::kZeroWord, words.zero);
}

inline void WriteSlot(const GuestImage& image, uint32_t address, std::array<float, 4> lanes) {
    for (uint32_t k = 0; k < 4; ++k) image.Write<float>(address + 4 * k, lanes[k]);
}
inline std::array<uint32_t, 4> ReadWords(const GuestImage& image, uint32_t address) {
    std::array<uint32_t, 4> words;
    for (uint32_t k = 0; k < 4; ++k) words[k] = image.Read<uint32_t>(address + 4 * k);
    return words;
}
inline std::array<uint32_t, 4> Words(std::array<float, 4> lanes) {
    return {std::bit_cast<uint32_t>(lanes[0]), std::bit_cast<uint32_t>(lanes[1]), std::bit_cast<uint32_t>(lanes[2]),
            std::bit_cast<uint32_t>(lanes[3])};
}

}  // namespace test_support

// Matrices in guest memory for the matrix core's tests.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "support/guest_image.h"

namespace test_support {

using Matrix = std::array<float, 16>;  // row-major, element (i, j) at 4i + j

inline void WriteMatrix(const GuestImage& image, uint32_t address, const Matrix& m) {
    for (uint32_t k = 0; k < 16; ++k) image.Write<float>(address + 4 * k, m[k]);
}
inline std::array<uint32_t, 16> ReadMatrixWords(const GuestImage& image, uint32_t address) {
    std::array<uint32_t, 16> words;
    for (uint32_t k = 0; k < 16; ++k) words[k] = image.Read<uint32_t>(address + 4 * k);
    return words;
}
inline std::array<uint32_t, 16> WordsOf(const Matrix& m) {
    std::array<uint32_t, 16> words;
    for (size_t k = 0; k < 16; ++k) words[k] = std::bit_cast<uint32_t>(m[k]);
    return words;
}

inline constexpr Matrix kIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace test_support

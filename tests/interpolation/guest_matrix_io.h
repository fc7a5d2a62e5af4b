// Writing and reading the 16 big-endian floats of a matrix in a test's guest
// image.
#pragma once

#include <cstdint>

#include "interpolation/interpolation_math.h"
#include "support/guest_image.h"

namespace interpolation_test {

inline void WriteMatrix(const test_support::GuestImage& image, uint32_t address, const interpolation::Matrix& m) {
    for (uint32_t k = 0; k < 16; ++k) image.Write<float>(address + 4 * k, m[k]);
}

inline interpolation::Matrix ReadMatrix(const test_support::GuestImage& image, uint32_t address) {
    interpolation::Matrix m;
    for (uint32_t k = 0; k < 16; ++k) m[k] = image.Read<float>(address + 4 * k);
    return m;
}

}  // namespace interpolation_test

// The first word in which two guest images differ over a region, for a test
// that wants one region left alone or two runs to agree on it word for word.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string>

#include "support/guest_image.h"

namespace test_support {

// "" when the images agree over [at, at + bytes), else the first word apart:
// its offset from `at` and both words.
inline std::string FirstDifference(const GuestImage& a, const GuestImage& b, uint32_t at, uint32_t bytes) {
    for (uint32_t o = 0; o < bytes; o += 4) {
        const uint32_t x = a.Read<uint32_t>(at + o), y = b.Read<uint32_t>(at + o);
        if (x != y) return fmt::format("+{}: 0x{:08X} against 0x{:08X}", o, x, y);
    }
    return "";
}

}  // namespace test_support

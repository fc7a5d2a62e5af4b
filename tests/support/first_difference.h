// The first word in which two guest images differ over a region, for a test
// that wants one region left alone or two runs to agree on it word for word.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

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

// `length` bytes of guest memory from `address`, byte by byte, so that a run
// may cross the top of guest memory.
inline std::vector<uint8_t> ReadBytes(const GuestImage& image, uint32_t address, uint32_t length) {
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i) bytes[i] = image.Read<uint8_t>(address + i);
    return bytes;
}

// The first byte (from `address`) at which `image` differs from `expected`,
// or -1.
inline int64_t FirstDifference(const GuestImage& image, uint32_t address, const std::vector<uint8_t>& expected) {
    for (uint32_t b = 0; b < expected.size(); ++b)
        if (image.Read<uint8_t>(address + b) != expected[b]) return static_cast<int64_t>(b);
    return -1;
}

}  // namespace test_support

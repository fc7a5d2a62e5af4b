// Bytes for the saves' tests: a pattern no two seeds share, and bytes as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace saves_test {

inline std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 11));
    return bytes;
}

inline std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace saves_test

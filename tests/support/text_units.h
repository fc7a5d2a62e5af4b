// Texts of big-endian 16-bit units in a guest image: written with their 0
// unit, and read up to the 0 unit within `most` units.
#pragma once

#include <cstdint>
#include <string>

#include "support/guest_image.h"

namespace test_support {

inline void WriteUnits(const GuestImage& image, uint32_t address, const std::u16string& text) {
    for (size_t k = 0; k < text.size(); ++k) image.Write<uint16_t>(address + 2 * static_cast<uint32_t>(k), text[k]);
    image.Write<uint16_t>(address + 2 * static_cast<uint32_t>(text.size()), 0);
}

inline std::u16string ReadUnits(const GuestImage& image, uint32_t address, uint32_t most) {
    std::u16string text;
    for (uint32_t k = 0; k < most; ++k) {
        const uint16_t unit = image.Read<uint16_t>(address + 2 * k);
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

}  // namespace test_support

// Host copies of the title's texts in guest memory.
#pragma once

#include <cstdint>
#include <string>

#include "guest/byte_order.h"
#include "guest/window_access.h"

namespace helpers {

// The bytes at address up to its zero, at most max_length of them.
inline std::string ReadGuestText(uint8_t* base, uint32_t address, size_t max_length) {
    std::string text;
    for (uint32_t at = address; text.size() < max_length; ++at) {
        const auto c = guest::load_be<uint8_t>(base, at);
        if (c == 0) break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

// The big-endian u16 at address up to its zero, at most max_length of them.
inline std::u16string ReadGuestWideText(uint8_t* base, uint32_t address, size_t max_length) {
    std::u16string text;
    for (uint32_t at = address; text.size() < max_length; at += 2) {
        const auto c = guest::LoadWrapped<uint16_t>(base, at);  // a unit at the last byte ends at guest 0
        if (c == 0) break;
        text.push_back(static_cast<char16_t>(c));
    }
    return text;
}

}  // namespace helpers

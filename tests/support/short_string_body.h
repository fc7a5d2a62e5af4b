// The title's string construction from a text (guest 0x825931D0) for a short
// text, as a body to bind where its native declines (a string object in the
// physical views, which the top of the window is) and its title form is not
// translated: the characters in place at +4 (at most 15), the length at +20,
// the in-place capacity 15 at +24. Its release (guest 0x82091328) has nothing
// to give back for such a string.
#pragma once

#include <cstdint>
#include <string>

#include "guest/byte_order.h"
#include "kivo/ppc_context.h"

namespace test_support {

inline void ConstructShortString(PPCContext& ctx, uint8_t* base) {
    const uint32_t str = static_cast<uint32_t>(ctx.r3), text = static_cast<uint32_t>(ctx.r4);
    std::string chars;
    for (uint32_t at = text; chars.size() < 15; ++at) {
        const char c = static_cast<char>(base[at]);
        if (c == 0) break;
        chars.push_back(c);
    }
    for (uint32_t i = 0; i <= chars.size(); ++i)
        base[static_cast<uint32_t>(str + 4 + i)] = i < chars.size() ? static_cast<uint8_t>(chars[i]) : 0;
    guest::store_be<uint32_t>(base, str + 20, static_cast<uint32_t>(chars.size()));
    guest::store_be<uint32_t>(base, str + 24, 15);
}

inline void ReleaseShortString(PPCContext&, uint8_t*) {}

}  // namespace test_support

// Register files for the draw-state tables: a case lists the registers it
// sets, floats by their bits.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "graphics/index_ranges/index_scan.h"
#include "native/rariv_register_file.h"

namespace draw_state_test {

struct RegisterValue {
    uint32_t reg;
    uint32_t value;
};

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

inline kivo::graphics::RegisterFile FileWith(const std::vector<RegisterValue>& values) {
    kivo::graphics::RegisterFile file;
    for (const RegisterValue& v : values) file[v.reg] = v.value;
    return file;
}

namespace {

// Table cases print as their names in failure messages, not as their bytes.
template <class Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace
}  // namespace draw_state_test

namespace native::index_ranges {

inline void PrintTo(const IndexBounds& b, std::ostream* os) {
    *os << std::hex << "(" << b.lowest << ", " << b.highest << ")" << std::dec;
}

}  // namespace native::index_ranges

// The racer marker's section-kind table, written down a second time by
// another hand, as plain data: row k is the reference racer's section kind,
// column u the kind of the section the marked racer stands on, and 1 means
// the racer keeps its marker there. Kinds outside 0 to 15 accept only
// themselves. Nothing here is computed: every entry is a literal.
#pragma once

#include <array>
#include <cstdint>

namespace test_support::marker_kinds_second {

inline constexpr int kKinds = 16;

// clang-format off
inline constexpr std::array<std::array<uint8_t, kKinds>, kKinds> kAccepts = {{
    //  u: 0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15
    {{     1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }},  // k = 0
    {{     0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }},  // k = 1
    {{     0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0 }},  // k = 2
    {{     0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0 }},  // k = 3
    {{     0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }},  // k = 4
    {{     0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }},  // k = 5
    {{     0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0 }},  // k = 6
    {{     0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0 }},  // k = 7
    {{     0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0 }},  // k = 8
    {{     0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0 }},  // k = 9
    {{     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0 }},  // k = 10
    {{     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0 }},  // k = 11
    {{     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0 }},  // k = 12
    {{     0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0 }},  // k = 13
    {{     0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0 }},  // k = 14
    {{     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 }},  // k = 15
}};
// clang-format on

}  // namespace test_support::marker_kinds_second

// A function's span of guest addresses, for the checks (static_asserts and
// tests) that a return address the title's layout does not fix was chosen
// inside the function that makes the call.
#pragma once

#include <cstdint>

namespace call_sites {

// [begin, end): the function's first word and the word past its last.
struct Range {
    uint32_t begin, end;
};

// A return address follows its call, so it is never the function's first word.
constexpr bool Inside(uint32_t site, Range r) { return site > r.begin && site < r.end; }

}  // namespace call_sites

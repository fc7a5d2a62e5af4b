// How often a piece of text stands in a text (overlapping places counted):
// the log tests' count of a line.
#pragma once

#include <cstddef>
#include <string_view>

namespace test_support {

inline size_t Occurrences(std::string_view text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace test_support

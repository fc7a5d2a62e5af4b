// Table cases print as their names in failure messages, not as their bytes.
#pragma once

#include <ostream>

namespace {

template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace

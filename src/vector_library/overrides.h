// The vector library's overrides: one row per guest function that the switch
// native_vector_library moves between its translated and native forms.
#pragma once

#include <array>

#include "guest/override.h"

namespace vector_library {

inline constexpr size_t kOverrideCount = 24;
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;

}  // namespace vector_library

// The overrides of the title's math functions, all behind native_math.
#pragma once

#include <array>

#include "guest/override.h"

namespace c_runtime {

inline constexpr size_t kMathOverrideCount = 20;
extern const std::array<guest::OverrideRow, kMathOverrideCount> kMathOverrides;

}  // namespace c_runtime

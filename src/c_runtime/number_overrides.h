// The overrides of the title's number conversion and stream character
// output, all behind native_c_runtime.
#pragma once

#include <array>

#include "guest/override.h"

namespace c_runtime {

// The translated routines the overrides hand declined calls to.
inline constexpr uint32_t kAtofL = 0x825AB0C0;
inline constexpr uint32_t kCftofL = 0x825AE8E0;
inline constexpr uint32_t kCftoeL = 0x825AE1A8;  // 'e' and 'E'
inline constexpr uint32_t kCftoaL = 0x825AE2C0;  // 'a' and 'A'
inline constexpr uint32_t kCftogL = 0x825AE9D0;  // every other character

inline constexpr size_t kNumberOverrideCount = 5;
extern const std::array<guest::OverrideRow, kNumberOverrideCount> kNumberOverrides;

}  // namespace c_runtime

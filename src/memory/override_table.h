// The allocator overrides of this area, one row each: guest address, label,
// translated body, native adapter, and the switch that names the row (the
// standard library's rows need native_heap too; see override_support.h).
#pragma once

#include <array>

#include "guest/override.h"

namespace memory {

inline constexpr size_t kOverrideCount = 21;
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;

}  // namespace memory

// The post effects' override table: the guest functions native_post_effects
// switches through an adapter of their own.
#pragma once

#include <array>
#include <cstddef>

#include "guest/override.h"

namespace post_effects {
inline constexpr size_t kOverrideCount = 13;
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;
}  // namespace post_effects

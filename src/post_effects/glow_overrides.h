// The glow's parameter overrides: its eleven setters and its speed mapping,
// each behind native_post_effects.
#pragma once

#include <array>
#include <cstddef>

#include "guest/override.h"

namespace post_effects {
inline constexpr size_t kGlowOverrideCount = 12;
extern const std::array<guest::OverrideRow, kGlowOverrideCount> kGlowOverrides;
}  // namespace post_effects

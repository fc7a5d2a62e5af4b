// The post effects' override table.
#pragma once

#include <array>

#include "guest/override.h"

namespace post_effects {
extern const std::array<guest::OverrideRow, 1> kOverrides;
}  // namespace post_effects

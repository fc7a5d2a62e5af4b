// The car data's override table: one row per guest function it replaces.
#pragma once

#include <array>
#include <cstddef>

#include "guest/override.h"

namespace car_physics {

inline constexpr size_t kCarDataOverrideCount = 3;
extern const std::array<guest::OverrideRow, kCarDataOverrideCount> kCarDataOverrides;

}  // namespace car_physics

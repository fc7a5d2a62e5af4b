// The racer controllers' override table: one row per guest function the
// switch native_racer_controllers stands in for through an adapter.
#pragma once

#include <array>
#include <cstddef>

#include "guest/override.h"
#include "racer_controllers/adapters.h"

namespace racer_controllers {

inline constexpr size_t kOverrideCount = 10;
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;

}  // namespace racer_controllers

// The car parameter tables' override table: one row per guest function the
// switch native_car_specs stands in for.
#pragma once

#include <array>
#include <cstddef>

#include "car_specs/adapters.h"
#include "guest/override.h"

namespace car_specs {

inline constexpr size_t kOverrideCount = 13;
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;

}  // namespace car_specs

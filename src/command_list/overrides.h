// The overrides of the command-list functions: construction, flip and tick,
// chunks and the slot and payload reservations.
#pragma once

#include <array>

#include "guest/override.h"

namespace command_list {

inline constexpr size_t kOverrideCount = 10;
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;

}  // namespace command_list

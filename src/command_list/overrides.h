// The overrides of the command-list functions the game core records with.
#pragma once

#include <array>

#include "guest/override.h"

namespace command_list {

inline constexpr size_t kOverrideCount = 4;
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;

}  // namespace command_list

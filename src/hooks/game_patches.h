// The table of the game patches and boot hooks (and the platform library
// patches), none of them switched.
#pragma once

#include <array>

#include "guest/override.h"

namespace hooks {

inline constexpr size_t kGamePatchCount = 12;
extern const std::array<guest::OverrideRow, kGamePatchCount> kGamePatches;

}  // namespace hooks

// The sprite helpers' override table: one row per guest function with a
// native form behind native_sprites.
#pragma once

#include <array>
#include <cstddef>

#include "guest/override.h"

namespace sprites {

inline constexpr size_t kHelperOverrideCount = 7;
extern const std::array<guest::OverrideRow, kHelperOverrideCount> kHelperOverrides;

// Whether the screen rectangle's overrides may run the native: the logging
// switches that watch the command list's slot calls are all off.
bool ScreenRectNativeAllowed();

}  // namespace sprites

// The title's video-driver wrappers: a fixed gamma, no EDRAM retraining, no
// scaler and no graphics notifications.
#pragma once

#include <array>

#include "guest/override.h"

namespace display {

inline constexpr size_t kOverrideCount = 5;
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;

}  // namespace display

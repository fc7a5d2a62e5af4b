// The title's video-driver wrappers: a fixed gamma, no EDRAM retraining, no
// scaler and no graphics notifications.
#pragma once

#include <array>

#include "guest/override.h"

namespace display {

inline constexpr size_t kOverrideCount = 5;
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;

// The gamma ramp: three channels of 256 big-endian u16, one after the other.
inline constexpr uint32_t kRampChannels = 3;
inline constexpr uint32_t kRampEntries = 256;
inline constexpr uint32_t kRampSize = kRampChannels * kRampEntries;  // entries
// A 16-bit ramp entry meets the 10-bit curve through this shift.
inline constexpr unsigned kRampShift = 6;

}  // namespace display

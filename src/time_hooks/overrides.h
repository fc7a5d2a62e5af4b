// The title's time wrappers, answered natively: host clocks, UTC, and the
// FILETIME / SYSTEMTIME conversions.
#pragma once

#include <array>

#include "guest/override.h"

namespace time_hooks {

inline constexpr size_t kOverrideCount = 8;
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;

// The local-time wrapper's own frame and where in it the zone record lies.
inline constexpr uint32_t kLocalTimeFrame = 272;
inline constexpr uint32_t kLocalTimeZoneRecord = 80;
inline constexpr uint64_t kFileTimePerMinute = 600'000'000;

}  // namespace time_hooks

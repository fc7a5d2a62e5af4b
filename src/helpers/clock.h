// The host clocks the time patches answer with.
#pragma once

#include <chrono>
#include <cstdint>

namespace helpers {

// The FILETIME of the host's system clock (UTC).
uint64_t SystemTimeNow();

// Milliseconds since the program started, truncated to 32 bits (it wraps
// after about 49.7 days). Logs its once-line on the first call.
uint32_t TickCount();
// The tick count for a time since the program started.
uint32_t TickCountAfter(std::chrono::steady_clock::duration since_start);

// The console's time base: 50,000,000 per second.
inline constexpr uint64_t kPerformanceFrequency = 50'000'000;

}  // namespace helpers

// The clock and the sleep of frame pacing: the monotonic steady clock in
// signed 64-bit nanoseconds and a nanosleep that resumes after signals. Both
// can be replaced (tests run the pacer on a clock of their own and never
// sleep).
#pragma once

#include <cstdint>

namespace frame_pacing {

using ClockFunction = int64_t (*)();
using SleepFunction = void (*)(int64_t nanoseconds);

// Now, in nanoseconds of the steady clock (or of the installed clock).
int64_t PacingNow();
// Sleeps until `deadline` when it lies ahead; returns at once otherwise.
// Never spins.
void SleepUntil(int64_t deadline);
// The calling thread's CPU time in nanoseconds (or the installed one).
int64_t ThreadCpuNow();

// Installs a clock, a sleep and a thread CPU clock; a null one restores the
// real function.
void SetPacingClock(ClockFunction now, SleepFunction sleep, ClockFunction thread_cpu = nullptr);

}  // namespace frame_pacing

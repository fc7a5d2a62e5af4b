// The still clock of the once-a-second limiters under the name this suite's
// tests use (it lives in tests/support so that every suite whose lines go
// through a limiter can hold it).
#pragma once

#include "support/still_limiter_clock.h"
#include "track_collision/course_files_ready.h"

namespace track_collision_test {

using StillWarningClock = test_support::StillLimiterClock;

}  // namespace track_collision_test

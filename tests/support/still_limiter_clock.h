// A still clock for the once-a-second limiters (track_collision/once_a_second.h:
// the course files' warning, the wall query's hit-buffer error, the route
// range walks' bound lines): while one lives, every limiter reads its time,
// which moves only by Advance, so a count of lines holds however slowly the
// calls run (a sanitizer build on a loaded machine). Made and gone, it leaves
// the limiters as ResetLimitersForTest does: each one's next line logged
// whenever it comes, on the steady clock.
#pragma once

#include <chrono>

#include "track_collision/once_a_second.h"

namespace test_support {

class StillLimiterClock {
public:
    StillLimiterClock() {
        track_collision::ResetLimitersForTest();
        track_collision::SetLimiterClockForTest([this] { return now_; });
    }
    ~StillLimiterClock() { track_collision::ResetLimitersForTest(); }
    StillLimiterClock(const StillLimiterClock&) = delete;
    StillLimiterClock& operator=(const StillLimiterClock&) = delete;

    void Advance(std::chrono::steady_clock::duration by) { now_ += by; }

private:
    std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
};

}  // namespace test_support

// A limiter for an error or warning line that a per-tick path can hit every
// call: the line is let through the first time and then again only once a
// second has passed since the last one let through. Every limiter reads one
// clock, the steady clock unless a test sets its own.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>

namespace track_collision {

using LimiterClock = std::function<std::chrono::steady_clock::time_point()>;

class OnceASecond {
public:
    OnceASecond();
    ~OnceASecond();
    OnceASecond(const OnceASecond&) = delete;
    OnceASecond& operator=(const OnceASecond&) = delete;

    // True when the line is to be logged now (the first call, or a second or
    // more after the last true answer).
    bool Allow();
    // The next call answers true whenever it comes.
    void Reset();

private:
    std::mutex mutex_;
    bool fired_ = false;
    std::chrono::steady_clock::time_point last_;
};

// For tests: every limiter reads `clock` instead of the steady clock (an
// empty function is the steady clock again), so that a count of lines does
// not hang on how long the calls took.
void SetLimiterClockForTest(LimiterClock clock);

// For tests: every limiter's next line is logged whenever it comes, and the
// limiters read the steady clock again.
void ResetLimitersForTest();

}  // namespace track_collision

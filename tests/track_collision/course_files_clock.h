// A still clock for the course files' warning: while one lives, the limiter
// reads its time, which moves only by Advance, so a count of warnings holds
// however slowly the calls run (a sanitizer build on a loaded machine). Made
// and gone, it leaves the limiter as ResetCourseFilesWarningForTest does: the
// next warning logged whenever it comes, on the steady clock.
#pragma once

#include <chrono>

#include "track_collision/course_files_ready.h"

namespace track_collision_test {

class StillWarningClock {
public:
    StillWarningClock() {
        track_collision::ResetCourseFilesWarningForTest();
        track_collision::SetCourseFilesWarningClockForTest([this] { return now_; });
    }
    ~StillWarningClock() { track_collision::ResetCourseFilesWarningForTest(); }
    StillWarningClock(const StillWarningClock&) = delete;
    StillWarningClock& operator=(const StillWarningClock&) = delete;

    void Advance(std::chrono::steady_clock::duration by) { now_ += by; }

private:
    std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
};

}  // namespace track_collision_test

// The course files' state test and its rate-limited warning.
#include "track_collision/course_files_ready.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "base/log.h"
#include "track_collision/guest_words.h"

namespace track_collision {

bool CourseFilesReady(const uint8_t* base) {
    return Word(base, kMeshStateWord) == kFileReady && Word(base, kRouteStateWord) == kFileReady;
}

namespace {
std::mutex g_warning_mutex;
bool g_warned = false;
std::chrono::steady_clock::time_point g_last_warning;
CourseFilesWarningClock g_clock;  // empty: the steady clock
}  // namespace

void WarnCourseFilesNotReady(const uint8_t* base, std::string_view entry) {
    {
        std::lock_guard lock{g_warning_mutex};
        const auto now = g_clock ? g_clock() : std::chrono::steady_clock::now();
        if (g_warned && now - g_last_warning < std::chrono::seconds(1)) return;
        g_warned = true;
        g_last_warning = now;
    }
    base::Log(base::LogLevel::kWarning, "{}: the course's mesh (state {}) and route (state {}) are not both loaded",
              entry, Word(base, kMeshStateWord), Word(base, kRouteStateWord));
}

void ResetCourseFilesWarningForTest() {
    std::lock_guard lock{g_warning_mutex};
    g_warned = false;
    g_clock = nullptr;
}

void SetCourseFilesWarningClockForTest(CourseFilesWarningClock clock) {
    std::lock_guard lock{g_warning_mutex};
    g_clock = std::move(clock);
}

}  // namespace track_collision

// The course files' state test and its rate-limited warning.
#include "track_collision/course_files_ready.h"

#include <utility>

#include "base/log.h"
#include "track_collision/guest_words.h"
#include "track_collision/once_a_second.h"

namespace track_collision {

bool CourseFilesReady(const uint8_t* base) {
    return Word(base, kMeshStateWord) == kFileReady && Word(base, kRouteStateWord) == kFileReady;
}

namespace {
OnceASecond g_warning;
}  // namespace

void WarnCourseFilesNotReady(const uint8_t* base, std::string_view entry) {
    if (!g_warning.Allow()) return;
    base::Log(base::LogLevel::kWarning, "{}: the course's mesh (state {}) and route (state {}) are not both loaded",
              entry, Word(base, kMeshStateWord), Word(base, kRouteStateWord));
}

void ResetCourseFilesWarningForTest() {
    g_warning.Reset();
    SetLimiterClockForTest(nullptr);
}

void SetCourseFilesWarningClockForTest(CourseFilesWarningClock clock) { SetLimiterClockForTest(std::move(clock)); }

}  // namespace track_collision

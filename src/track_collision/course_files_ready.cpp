// The course files' state test and its rate-limited warning.
#include "track_collision/course_files_ready.h"

#include <atomic>
#include <utility>

#include "base/log.h"
#include "track_collision/guest_words.h"
#include "track_collision/once_a_second.h"

namespace track_collision {

uint32_t FileState(const uint8_t* base, uint32_t address) {
    // atomic_ref requires a suitably aligned object, so a word off the boundary goes through Word
    // instead.
    if (address % 4 != 0) return Word(base, address);
    // The guest's memory is read only here: the const_cast is for atomic_ref's type.
    std::atomic_ref<uint32_t> word(*reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(base) + address));
    // Guest words are big-endian: a stored 2 is loaded by a little-endian host as 0x02000000 and
    // must be swapped before it is compared.
    return __builtin_bswap32(word.load(std::memory_order_acquire));
}

bool CourseFilesReady(const uint8_t* base) {
    // The two loads are separate, and the route's word is not read when the mesh's is not 2.
    return FileState(base, kMeshStateWord) == kFileReady && FileState(base, kRouteStateWord) == kFileReady;
}

namespace {
OnceASecond g_warning;
}  // namespace

void WarnCourseFilesNotReady(const uint8_t* base, std::string_view entry) {
    if (!g_warning.Allow()) return;
    // A load that finishes after the caller's test can make the line show state 2 for both files.
    base::Log(base::LogLevel::kWarning, "{}: the course's mesh (state {}) and route (state {}) are not both loaded",
              entry, FileState(base, kMeshStateWord), FileState(base, kRouteStateWord));
}

void ResetCourseFilesWarningForTest() {
    g_warning.Reset();
    SetLimiterClockForTest(nullptr);
}

void SetCourseFilesWarningClockForTest(CourseFilesWarningClock clock) { SetLimiterClockForTest(std::move(clock)); }

}  // namespace track_collision

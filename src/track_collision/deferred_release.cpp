/*
 * Offers a file buffer's release to the course reads and, only when they take it, logs one error
 * and answers true.
 */
#include "track_collision/deferred_release.h"

#include "base/log.h"
#include "track_collision/course_reads.h"

namespace track_collision {

bool LeaveReleaseToCompletion(std::string_view function, std::string_view kind, const uint8_t* base, uint32_t record,
                              uint32_t state, uint32_t file) {
    constexpr uint32_t kRequested = 1;
    // The zero test comes first, so a record without a file never reaches the deferral call.
    if (file == 0 || !DeferCourseReleaseInState(base, record, state, kRequested, file)) return false;
    base::Log(base::LogLevel::kError,
              "{}: the {} file's buffer 0x{:08X} is still being read; its release is left to the read's completion",
              function, kind, file);
    return true;
}

}  // namespace track_collision

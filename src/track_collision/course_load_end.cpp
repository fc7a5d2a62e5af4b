/*
 * Turns a failed step of the course load into a message and the title's end through
 * base::EndTitle. The Check functions return the value they tested when it passes, so a caller can
 * wrap them round what it is about to use. ReportUnnotedCompletion differs: it logs and returns,
 * and the title runs on.
 */
#include "track_collision/course_load_end.h"

#include <fmt/format.h>

#include "base/log.h"
#include "base/title_end.h"
#include "guest/image_layout.h"
#include "track_collision/course_reads.h"

namespace track_collision {

// The course comes from the completion, which kept it from when the read was noted; LoadingCourse
// may name a later load by now.
void RefuseCourseFile(const CourseCompletion& completion, std::string_view kind, std::string_view check) {
    base::EndTitle(1, fmt::format("course {}: the {} file (resource {}) is refused: {}", completion.course(), kind,
                                  completion.resource(), check));
}

void EndCourseLoad(std::string_view what) { base::EndTitle(1, fmt::format("course {}: {}", LoadingCourse(), what)); }

uint32_t CheckCourseAllocation(uint32_t address, std::string_view what) {
    if (address == 0) EndCourseLoad(fmt::format("{} could not be allocated", what));
    return address;
}

uint32_t CheckLoadAllocation(uint32_t address, std::string_view what) {
    if (address == 0) base::EndTitle(1, fmt::format("the course load: {} could not be allocated", what));
    return address;
}


uint32_t CheckCourseRecord(uint32_t course, uint32_t record) {
    constexpr uint64_t kIdsBytes = 8;
    // The course table and its records are the title's data.
    constexpr uint64_t kImageEnd = uint64_t{guest::kImageBase} + guest::kImageSize;
    // The sum is made in 64 bits so that a record near 2^32 cannot wrap past the test: 0xFFFFFFFC
    // + 8 gives 0x100000004, not 4. A record whose 8 bytes end exactly at kImageEnd passes.
    if (record < guest::kImageBase || uint64_t{record} + kIdsBytes > kImageEnd) {
        base::EndTitle(1, fmt::format("course {}: the course table's record 0x{:08X} lies outside the title's image "
                                      "(0x{:08X} to 0x{:08X})",
                                      course, record, guest::kImageBase, kImageEnd));
    }
    return record;
}

uint32_t CheckCourseResourceSize(std::string_view kind, uint32_t resource, uint32_t size) {
    if (size == 0) EndCourseLoad(fmt::format("the {} resource {} has size 0 (no such resource)", kind, resource));
    return size;
}

void ReportUnnotedCompletion(std::string_view function, uint32_t record) {
    base::Log(base::LogLevel::kError, "{}: no read is outstanding for the record 0x{:08X}; the record is left alone",
              function, record);
}

}  // namespace track_collision

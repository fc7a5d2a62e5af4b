// The course load's endings: a course file that fails its checks, an
// allocation or a size the load cannot go on without. Each writes one error
// line naming the course (and the resource and the failed check where there
// is one) and ends the title with exit code 1.
#pragma once

#include <cstdint>
#include <string_view>

namespace track_collision {

class CourseCompletion;

// A completion's file refused: "<kind>" is "mesh" or "route".
[[noreturn]] void RefuseCourseFile(const CourseCompletion& completion, std::string_view kind, std::string_view check);

// A step of the load that cannot go on: the line names the course being
// loaded and what failed.
[[noreturn]] void EndCourseLoad(std::string_view what);

// A page or block the load asked for: ends the title with "<what> could not
// be allocated" when the address is 0, answers it otherwise.
uint32_t CheckCourseAllocation(uint32_t address, std::string_view what);

// The same before the load has chosen its course: the line begins "the
// course load: ".
uint32_t CheckLoadAllocation(uint32_t address, std::string_view what);

}  // namespace track_collision

namespace track_collision {

// The course table entry's record: ends the title unless its two ids (8
// bytes) lie inside the title's image, where the course table and its
// records are. Answers the record.
uint32_t CheckCourseRecord(uint32_t course, uint32_t record);

// A resource's size before the load asks for its buffer: ends the title for
// 0 (an unknown id), answers it otherwise. `kind` is "mesh" or "route".
uint32_t CheckCourseResourceSize(std::string_view kind, uint32_t resource, uint32_t size);

// A completion that no load noted a read for: one error line; the record is
// left alone.
void ReportUnnotedCompletion(std::string_view function, uint32_t record);

}  // namespace track_collision

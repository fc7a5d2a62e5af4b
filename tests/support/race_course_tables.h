// The course table a race world writes for the race start's course load and
// the course scenery, which both read it: entry k at the title's course table
// names the course's kind-0 word and its resource table, which starts with
// the mesh's and the route's ids, then the scenery's parts and areas; and
// the scenery's five pool-object class tables (title data). The tables lie
// inside the title's image, as the course load requires.
//
// (course_files.h's table writer keeps course records 8 bytes apart and
// marks word 4, which is the next entry's word 0 here, so it cannot serve a
// world that runs both loads.)
#pragma once

#include <cstdint>
#include <span>

#include "support/course_files.h"
#include "support/course_parts.h"
#include "support/guest_image.h"
#include "support/race_world.h"

namespace test_support::race_course_tables {

inline constexpr uint32_t kResourceTables = 0x829A8000u, kTableStride = 0x100u, kKind0Words = 0x829A7000u;

// Writes one entry a course: course k's files are courses[k]'s ids, its
// scenery the given course files' table.
void WriteCourses(const GuestImage& image, std::span<const course::CourseIds> courses,
                  const course_scenery::CourseFiles& scenery);
inline void WriteCourses(const race_world::RaceWorld& world, std::span<const course::CourseIds> courses,
                         const course_scenery::CourseFiles& scenery) {
    WriteCourses(world.image_, courses, scenery);
}

// The scenery's pool-object classes: slot 0 key, 1 load, 2 reset.
void WriteSceneryClassTables(const GuestImage& image);
inline void WriteSceneryClassTables(const race_world::RaceWorld& world) { WriteSceneryClassTables(world.image_); }

}  // namespace test_support::race_course_tables

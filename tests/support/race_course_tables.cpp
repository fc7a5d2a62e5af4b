/*
 * Writes the guest-memory tables through which course loading and scenery find their data. One
 * function lays out a resource table, a kind-0 word and a course table entry for each course,
 * joined by guest addresses. The other fills the class tables with function addresses. Both only
 * write to the image, and neither depends on the other having run.
 */
#include "support/race_course_tables.h"

#include "records/course_scenery.h"

namespace test_support::race_course_tables {

namespace {
constexpr uint32_t kPoolObjectKey = 0x820FB9F0u, kPoolObjectReset = 0x820FB9D8u;
constexpr uint32_t kAreaLightsKey = 0x820F1C20u, kAreaModelKey = 0x820F1CD8u;
}  // namespace

// Courses differ only in their mesh and route ids; the parts, areas and kind-0 id are the same for
// each. Course 2, for example, has its resource table at 0x829A8200 and its kind-0 word at
// 0x829A7008. A table has 0x100 bytes, so a longer area list would run into the next course's.
void WriteCourses(const GuestImage& image, std::span<const course::CourseIds> courses,
                  const course_scenery::CourseFiles& scenery) {
    namespace table = ::course_scenery::resource_table;
    namespace global = ::course_scenery::global;
    const auto& course = scenery.course;
    for (uint32_t k = 0; k < courses.size(); ++k) {
        const uint32_t at = kResourceTables + kTableStride * k, kind0 = kKind0Words + 4 * k;
        image.Write<uint32_t>(at, courses[k].mesh_id);
        image.Write<uint32_t>(at + 4, courses[k].route_id);
        image.Write<uint32_t>(at + table::kSecondPart, static_cast<uint32_t>(course.second_part));
        image.Write<uint32_t>(at + table::kFirstPart, static_cast<uint32_t>(course.first_part));
        image.Write<uint32_t>(at + table::kAreaCount, course.record_count());
        for (uint32_t a = 0; a < course.record_count(); ++a) {
            const auto& area = course.areas[a];
            image.Write<uint32_t>(at + table::Area(a) + table::kAreaLights, static_cast<uint32_t>(area.lights));
            image.Write<uint32_t>(at + table::Area(a) + table::kAreaFirstModel, area.first_model);
            image.Write<uint32_t>(at + table::Area(a) + table::kAreaLastModel, area.last_model);
        }
        image.Write<uint32_t>(kind0, course.kind0_id);
        const uint32_t entry = global::kCourseTable + global::kCourseEntrySize * k;
        // The entry holds the address of the kind-0 word, not the id itself.
        image.Write<uint32_t>(entry + global::kCourseKind0Word, kind0);
        image.Write<uint32_t>(entry + global::kCourseResourceTable, at);
    }
}

void WriteSceneryClassTables(const GuestImage& image) {
    namespace cl = ::course_scenery::classes;
    namespace cf = ::course_scenery::class_fn;
    // Each row is a table's address followed by its slots 0 to 2.
    const uint32_t tables[][4] = {{cl::kBufferTable, kPoolObjectKey, cf::kBufferLoad, kPoolObjectReset},
                                  {cl::kPlainTable, kPoolObjectKey, cf::kPlainLoad, kPoolObjectReset},
                                  {cl::kAreaLightsTable, kAreaLightsKey, cf::kLightsLoad, kPoolObjectReset},
                                  {cl::kAreaModelTable, kAreaModelKey, cf::kAreaModelLoad, cf::kAreaModelReset},
                                  {cl::kCourseAreaModelTable, kPoolObjectKey, cf::kCourseLoad, cf::kCourseReset}};
    // Slots are four bytes apart, so t[2], the load function, lands at t[0] + 4.
    for (const auto& t : tables)
        for (uint32_t slot = 0; slot < 3; ++slot) image.Write<uint32_t>(t[0] + 4 * slot, t[1 + slot]);
}

}  // namespace test_support::race_course_tables

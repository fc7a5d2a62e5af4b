// The class tables the load start's objects name, for tests that run
// Scenery::StartLoad on a loaded scenery record: the base class's, the course
// area model's and the kind-0 object's, each with the built Key and Reset and
// a recording fake as Load that requests nothing (the test marks the objects
// loaded).
#pragma once

#include <cstdint>

#include "records/course_scenery.h"
#include "support/course_scenery_image.h"

namespace course_scenery_test {

inline constexpr uint32_t kClassLoad = 0x82F10100u;  // an address no function list names

inline void WriteLoadClassTables(test_support::course_scenery::CourseSceneryImage& s,
                                 test_support::FakeCallees::Behaviour then = {}) {
    namespace cs = ::course_scenery;
    for (uint32_t table : {cs::pool_object::kBaseVtableWord, cs::kinds::kBufferVtableWord,
                           cs::classes::kCourseAreaModelTable}) {
        s.Put(table + 4 * cs::pool_object::kKeySlot, cs::fn::kKey);
        s.Put(table + 4 * cs::pool_object::kLoadSlot, kClassLoad);
        s.Put(table + 4 * cs::pool_object::kResetSlot, cs::fn::kReset);
    }
    s.FakeUnlisted(kClassLoad, std::move(then));
}

}  // namespace course_scenery_test

// The course builder writes the course table's entry, the kind-0 id word and
// the resource table where the scenery reads them, and answers the archive's
// sizes through the stand-in.
#include <gtest/gtest.h>

#include "records/course_scenery.h"
#include "support/course_scenery_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
namespace cs = ::course_scenery;
namespace rt = cs::resource_table;

class CourseBuilder : public ::testing::TestWithParam<ConstantSet> {
protected:
    CourseSceneryImage s{GetParam()};
};

TEST_P(CourseBuilder, WritesTheCourseTableEntryAndItsResourceTable) {
    const Course course{.second_part = 700,
                        .first_part = 701,
                        .kind0_id = 650,
                        .areas = {{800, 900, 902}, {801, 910, 909}, {-1, 0, 0}}};
    const uint32_t table = s.WriteCourse(3, course);
    const uint32_t entry = cs::global::kCourseTable + 3 * cs::global::kCourseEntrySize;
    EXPECT_EQ(s.Word(entry + cs::global::kCourseResourceTable), table);
    EXPECT_EQ(s.Word(s.Word(entry + cs::global::kCourseKind0Word)), 650u);
    EXPECT_EQ(s.Word(table + rt::kSecondPart), 700u);
    EXPECT_EQ(s.Word(table + rt::kFirstPart), 701u);
    EXPECT_EQ(s.Word(table + rt::kAreaCount), 3u);
    EXPECT_EQ(s.Word(table + 20 + 12 + 4), 910u);
    EXPECT_EQ(s.Word(table + 20 + 24), 0xFFFFFFFFu);
    // Another course's entry keeps the shared set's word.
    const uint32_t other = entry - cs::global::kCourseEntrySize + cs::global::kCourseResourceTable;
    EXPECT_EQ(s.Word(other), test_support::physics::TitleWordValue(other, GetParam()));
}

TEST_P(CourseBuilder, AnswersResourceSizesThroughTheArchiveStandIn) {
    s.AnswerResourceSizes({{800, 0x1234}, {23011, 77}});
    EXPECT_EQ(s.Run(cs::fn::kResourceSize, 800).r3, 0x1234u);
    EXPECT_EQ(s.Run(cs::fn::kResourceSize, 23011).r3, 77u);
    EXPECT_EQ(s.Run(cs::fn::kResourceSize, 801).r3, 0u);
    EXPECT_EQ(s.log.CallsTo(cs::fn::kResourceSize).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, CourseBuilder, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace

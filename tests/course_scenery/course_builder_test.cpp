// The course builder writes the course table's entry, the kind-0 id word and
// the resource table where the scenery reads them, and answers the archive's
// sizes through the stand-in.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "records/course_scenery.h"
#include "support/course_parts.h"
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

// Each hostile form of a part changes the one word it names and nothing else,
// and the names are distinct, so that a test over the forms reaches every
// count and offset once.
TEST(CourseParts, EveryHostileFormSetsOnlyItsNamedWord) {
    const Part parts[] = {FirstPart(), SecondPart(), AreaLightsPart(), AreaModelPart(0x4D00000Au)};
    for (const Part& part : parts) {
        std::set<std::string> names;
        for (const PartWord& word : part.words) {
            EXPECT_TRUE(names.insert(word.name).second) << word.name;
            EXPECT_LE(word.at + 4, part.Size()) << word.name;
        }
        size_t n = 0;
        for (const PartMutation& mutation : HostileForms(part)) {
            SCOPED_TRACE(mutation.name);
            const PartWord& word = part.words[n++ / 6];
            ASSERT_EQ(mutation.bytes.size(), part.Size());
            for (uint32_t at = 0; at < part.Size(); ++at)
                if (at < word.at || at >= word.at + 4) {
                    EXPECT_EQ(mutation.bytes[at], part.bytes[at]) << at;
                }
        }
        EXPECT_EQ(n, 6 * part.words.size());
    }
    // The named words hold what the builder put there.
    const Part second = SecondPart();
    EXPECT_EQ(second.Read(second.Named("areas: area 0 objects")), 1u);
    EXPECT_EQ(second.Read(second.Named("animation 1: frames")), 1u);
    EXPECT_EQ(second.Read(second.Named("second part: count")), 3u);
    const Part first = FirstPart();
    EXPECT_EQ(first.Read(first.Named("list 4: count")), 5u);
    EXPECT_EQ(first.Read(first.Named("placements: count")), 2u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, CourseBuilder, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace

// The data load's mended faults and its far edges: the resident mode's
// area lights each with room for their data, sizes that wrap or pass 256 MiB
// ending the title with one line naming the course, a course without areas,
// and a scenery record, configuration and resource table ending at the top of
// the 4 GiB window.
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "data_load_scene.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_test;
namespace cs = ::course_scenery;
namespace rec = cs::record;
namespace lst = cs::list;
namespace rt = cs::resource_table;

class DataLoadFaults : public testing::TestWithParam<ConstantSet> {
protected:
    DataLoadScene scene{GetParam()};
};

// qel-fix: in the resident mode the area lights' pool has one object per
// area and one data area of the summed size; every object after the first
// used to lie past the block's reservation, its data over the area models'
// pool and past the block.
TEST_P(DataLoadFaults, ResidentAreaLightsEachLieWithTheirDataInsideTheBlock) {
    const Course course{.second_part = 700,
                        .areas = {{500, 10, 11}, {501, 12, 12}, {502, 13, 14}, {-1, 0, 0}}};
    scene.Prepare(course,
                  {{700, 0x900}, {500, 100}, {501, 3000}, {502, 200}, {10, 50}, {11, 60}, {12, 70}, {13, 80},
                   {14, 90}},
                  Config{.mode = 0, .has_kind0 = 1, .has_kind1 = 1});
    scene.s.SetSharedBuffer(0x10000);
    scene.CreateEntries();

    const uint32_t block = scene.Field(rec::kPools + cs::pools::kBlock);
    const uint64_t end = uint64_t{block} + scene.BlockSize(block);
    ASSERT_NE(block, 0u);
    uint64_t previous_end = 0;
    for (uint32_t kind = 0; kind < rec::kPoolCount; ++kind) {
        const Descriptor pool = scene.Pool(kind);
        const uint32_t stride = pool.header_size + pool.data_size;
        EXPECT_GE(pool.first, previous_end) << "pool " << kind << " begins inside the pool before it";
        for (uint32_t j = 0; j < pool.objects; ++j) {
            const uint64_t object = uint64_t{pool.first} + uint64_t{j} * stride;
            EXPECT_GE(object, block) << "pool " << kind << " object " << j;
            EXPECT_LE(object + stride, end) << "pool " << kind << " object " << j << " runs past the block";
            EXPECT_EQ(scene.Word(static_cast<uint32_t>(object) + cs::pool_object::kData), object + pool.header_size)
                << "pool " << kind << " object " << j;
            previous_end = object + stride;
        }
    }
    const Descriptor lights = scene.Pool(cs::kinds::kAreaLights);
    EXPECT_EQ(lights.objects, 3u);
    EXPECT_EQ(lights.data_size, 3328u) << "the summed 3300 bytes, rounded";
}

TEST_P(DataLoadFaults, ACourseWithoutAreasLoadsWithoutEndingTheProcess) {
    scene.Prepare(Course{.areas = {{-1, 10, 12}}}, {{10, 64}}, Config{.mode = 0});
    scene.CreateEntries();
    EXPECT_EQ(scene.Field(rec::kEntryCount), 0u);
    EXPECT_EQ(scene.Field(rec::kEntries), 0u);
    for (uint32_t list : {rec::kAreaList, rec::kObjectList}) {
        for (uint32_t array : {lst::kPointers, lst::kItems, lst::kCatalogue}) {
            EXPECT_EQ(scene.Field(list + array), 0u) << "no block for an empty array";
        }
    }
    EXPECT_EQ(scene.Word(cs::global::kPhysical), 0u);
    EXPECT_NE(scene.Field(rec::kPools + cs::pools::kBlock), 0u) << "the pools' descriptors still have a block";
}

struct RefusedCase {
    const char* name;
    Course course;
    std::map<uint32_t, uint32_t> sizes;
    uint32_t mode;
    const char* line;  // a regular expression
};

const RefusedCase kRefused[] = {
    {"ResidentLightsWrapping32Bits", Course{.areas = {{500, 1, 0}, {501, 1, 0}}},
     {{500, 0x80000000u}, {501, 0x80000040u}}, 0, "needs 4294967360 bytes for the area lights"},
    {"ResidentLightsReaching256MiB", Course{.areas = {{500, 1, 0}, {501, 1, 0}}},
     {{500, 0x08000000u}, {501, 0x08000000u}}, 0, "needs 268435456 bytes for the area lights"},
    {"ResidentModelsWrapping32Bits", Course{.areas = {{500, 10, 11}}},
     {{500, 64}, {10, 0xFFFFFFC0u}, {11, 0x80u}}, 0, "needs 4294967360 bytes for the area models"},
    {"StreamingModelTooLargeAlone", Course{.areas = {{500, 10, 10}}}, {{500, 64}, {10, 0x10000000u}}, 1,
     "needs 268435456 bytes for the area models"},
    {"StreamingLightsTimesTheirObjects",
     Course{.areas = {{500, 1, 0}, {501, 1, 0}, {502, 1, 0}, {503, 1, 0}}},
     {{500, 0x4000000u}, {501, 64}, {502, 64}, {503, 64}}, 1,
     // 128 of descriptors, the course area model's 3840-byte header, four
     // 128-byte headers and four 64 MiB data areas.
     "needs 268439936 bytes for the object pools"},
};

class DataLoadRefusals : public testing::TestWithParam<std::tuple<RefusedCase, ConstantSet>> {};

TEST_P(DataLoadRefusals, EndsTheTitleWithOneLineNamingTheCourse) {
    const RefusedCase& c = std::get<0>(GetParam());
    const std::string line = "course scenery: the course whose scenery resource table is at 0x4AE01000 " +
                             std::string(c.line);
    EXPECT_EXIT(
        {
            alarm(30);  // a loop that never ends fails the case
            DataLoadScene scene{std::get<1>(GetParam())};
            scene.Prepare(c.course, c.sizes, Config{.mode = c.mode, .course = 1});
            scene.CreateEntries();
        },
        testing::ExitedWithCode(1), line);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DataLoadRefusals,
    testing::Combine(testing::ValuesIn(kRefused), testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) { return CaseOnSet(info.param); });

TEST(DataLoadRefusal, AnAreaNamingTooManyModelIdsIsRefusedBeforeTheyAreAsked) {
    EXPECT_EXIT(
        {
            alarm(30);
            DataLoadScene scene{ConstantSet::kScrambled};
            // Ids from 0x80000000 are negative: none is a model, but the
            // range names 2^31 of them.
            scene.Prepare(Course{.areas = {{500, 0x80000000u, 0xFFFFFFFEu}}}, {{500, 64}}, Config{.mode = 1});
            scene.CreateEntries();
        },
        testing::ExitedWithCode(1), "for an area's model range");
}

// The scenery record ends where the resource table begins, and the table
// ends at 2^32.
TEST_P(DataLoadFaults, RecordsEndingAtTheTopOfTheWindowLoad) {
    constexpr uint32_t kTable = 0xFFFFFFD4u;  // 20 + 2 x 12 bytes
    constexpr uint32_t kScenery = kTable - rec::kSize;
    constexpr uint32_t kConfig = kScenery - 64;
    constexpr uint32_t kKind0Word = kConfig - 8;
    static_assert(uint64_t{kTable} + rt::Area(2) == 0x100000000ull);
    scene.s.AnswerResourceSizes({{600, 0x200}, {500, 100}, {501, 200}, {30, 64}, {31, 64}, {32, 128}});
    scene.s.Put(kTable + rt::kSecondPart, 0xFFFFFFFFu);
    scene.s.Put(kTable + rt::kFirstPart, 0xFFFFFFFFu);
    scene.s.Put(kTable + rt::kAreaCount, 2);
    const uint32_t areas[2][3] = {{500, 30, 31}, {501, 32, 32}};
    for (uint32_t a = 0; a < 2; ++a) {
        for (uint32_t w = 0; w < 3; ++w) scene.s.Put(kTable + rt::Area(a) + 4 * w, areas[a][w]);
    }
    scene.s.Put(kKind0Word, 600);
    for (uint32_t at = 0; at < rec::kSize; at += 4) scene.s.Put(kScenery + at, 0);
    const uint32_t config[11] = {0, 0, 0, 0, 0, 0, kKind0Word, kTable, 0, 1, 0};
    for (uint32_t i = 0; i < 11; ++i) scene.s.Put(kConfig + 4 * i, config[i]);
    scene.s.SetSharedBuffer(0x1000);

    scene.CreateEntries(kScenery, kConfig);

    EXPECT_EQ(scene.Word(kScenery + rec::kResourceTable), kTable);
    EXPECT_EQ(scene.Word(kScenery + rec::kAreas), 2u);
    EXPECT_EQ(scene.Word(kScenery + rec::kModels), 3u);
    EXPECT_EQ(scene.Word(kScenery + rec::kKind0Size), 0x200u);
    const uint32_t models = scene.Word(kScenery + rec::kObjectList + lst::kCatalogue);
    EXPECT_EQ(scene.Word(models + 2 * cs::catalogue::kSize + cs::catalogue::kResource), 32u);
    EXPECT_EQ(scene.Word(kTable + rt::Area(1) + rt::kAreaLastModel), 32u) << "the table's last word is unchanged";
    const uint32_t entries = scene.Word(kScenery + rec::kEntries);
    EXPECT_EQ(scene.Word(entries + cs::entry::kSize + cs::entry::kIndex), 1u);
    EXPECT_EQ(scene.Word(entries + cs::entry::kSize + cs::entry::kModels), 3u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, DataLoadFaults, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace

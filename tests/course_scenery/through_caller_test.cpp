// The race scene data's scenery set-up (RaceScene::CreateScenery) reaching
// the scenery's creation, its data load and its load start: the record it
// owns, the configuration it builds on its frame copied into the record, and
// the course area model requested on the record with its entries in place.
#include <string>

#include <gtest/gtest.h>

#include "data_load_scene.h"
#include "load_state_scene.h"
#include "records/race_data.h"
#include "records/race_scene.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_test;
namespace cs = ::course_scenery;
namespace rec = cs::record;

// The set-up is run by its guest address with the scene data's address as its one argument; the
// race data is not passed but found through the pointer word written at race_data::kPointer.
constexpr uint32_t kCreateScenery = 0x8215B790u;  // RaceScene::CreateScenery(r3 data)
constexpr uint32_t kRaceData = 0x50000000u;
constexpr uint32_t kSceneData = 0x4B000000u;

// The key, word32 and origin are written into the race data before the run; course and last_view
// are what the scenery record must show after it.
struct SetUpCase {
    const char* name;
    uint32_t setup_key, word32, origin;
    uint32_t course, last_view;
};

// Each later row changes one input of the first: the split-screen origin moves last_view from 0 to
// 1, and set-up key 9 moves the course from 2, the value of word32, to the fixed variant.
const SetUpCase kCases[] = {
    {"OneViewTakesTheRaceDataVariant", 1, 2, 1, 2, 0},
    {"SplitScreenHasASecondView", 1, 2, race_scene::kSplitScreenOrigin, 2, 1},
    {"FixedSetUpKeyTakesTheFixedVariant", 9, 2, 1, race_scene::kFixedVariant, 0},
};

class ThroughCaller : public testing::TestWithParam<std::tuple<SetUpCase, ConstantSet>> {
protected:
    DataLoadScene scene{std::get<1>(GetParam())};
};

TEST_P(ThroughCaller, TheRaceScenesSetUpCreatesTheSceneryAndLoadsItsData) {
    const SetUpCase& c = std::get<0>(GetParam());
    // The area with id -1 ends the list and is not counted. Model ranges 10 to 11 and 12 to 12 are
    // inclusive, so the course has 2 areas and 2 + 1 = 3 models, the counts expected below.
    const Course wanted{.second_part = 700, .kind0_id = 650, .areas = {{500, 10, 11}, {501, 12, 12}, {-1, 0, 0}}};
    // One area with one model, written at the variant that must not be chosen, so a wrong choice
    // shows up as counts of 1 and 1 in place of 2 and 3.
    const Course other{.areas = {{600, 20, 20}}};
    scene.s.WriteCourse(2, c.course == 2 ? wanted : other);
    scene.s.WriteCourse(race_scene::kFixedVariant, c.course == race_scene::kFixedVariant ? wanted : other);
    // Sizes cover the ids of both courses, 600 and 20 included, so that a wrong variant is
    // reported by the checks on the record and not by a missing size.
    scene.s.AnswerResourceSizes({{650, 64}, {700, 128}, {500, 100}, {501, 200}, {600, 300}, {10, 64}, {11, 64},
                                 {12, 64}, {20, 64}});
    scene.s.SetSharedBuffer(0x1000);
    scene.s.Put(race_data::kPointer, kRaceData);
    scene.s.Put(kRaceData + race_data::kSetupKey, c.setup_key);
    scene.s.Put(kRaceData + race_data::kWord32, c.word32);
    scene.s.Put(kRaceData + race_data::kSetupOrigin, c.origin);
    WriteLoadClassTables(scene.s);

    scene.s.Run(kCreateScenery, kSceneData);

    const uint32_t scenery = scene.Word(cs::global::kOwner);
    // The checks below read at offsets from this address, so a null owner has to end the test
    // here.
    ASSERT_NE(scenery, 0u);
    EXPECT_EQ(scene.Word(kSceneData + race_scene::data::kScenery), scenery);
    EXPECT_EQ(scene.Word(cs::global::kCurrent), scenery);
    EXPECT_EQ(scene.Word(scenery + rec::kMode), 1u) << "the race streams its scenery";
    EXPECT_EQ(scene.Word(scenery + rec::kLastView), c.last_view);
    EXPECT_EQ(scene.Word(scenery + rec::kKind0IdWord), CourseSceneryImage::Kind0WordOf(c.course));
    EXPECT_EQ(scene.Word(scenery + rec::kResourceTable), CourseSceneryImage::TableOf(c.course));
    EXPECT_EQ(scene.Word(scenery + rec::kHasKind0), 0u);
    EXPECT_EQ(scene.Word(scenery + rec::kAreas), 2u);
    EXPECT_EQ(scene.Word(scenery + rec::kModels), 3u);
    EXPECT_EQ(scene.Word(scenery + rec::kEntryCount), 2u);
    const uint32_t entries = scene.Word(scenery + rec::kEntries);
    // Looks one entry size past the first entry, so both the spacing of the entries and their
    // numbering must be right.
    EXPECT_EQ(scene.Word(entries + cs::entry::kSize + cs::entry::kIndex), 1u);
    EXPECT_EQ(scene.Word(scenery + rec::kPools + cs::pools::kCount), rec::kPoolCount);
    // The load start: the course area model (the streaming race has no
    // kind-0 object) requested, and the scenery waiting for it.
    const auto loads = scene.s.log.CallsTo(kClassLoad);
    // Must be an assertion that stops the test, because the next check indexes the first recorded
    // call.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(scene.Word(scenery + rec::kAreaModel), loads[0].r[0]);
    EXPECT_EQ(scene.Word(scenery + rec::kLastKind), cs::kinds::kCourseAreaModel);
    EXPECT_EQ(scene.Word(scenery + rec::kLastIndex), 0u);
    EXPECT_EQ(scene.Word(scenery + rec::kLoading), 1u);
    EXPECT_EQ(scene.Word(scenery + rec::kAreaList + cs::list::kCount), 0u) << "the streaming mode adds nothing";
}

INSTANTIATE_TEST_SUITE_P(
    SetUps, ThroughCaller,
    testing::Combine(testing::ValuesIn(kCases), testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) { return CaseOnSet(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace

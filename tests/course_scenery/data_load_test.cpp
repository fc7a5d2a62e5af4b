// The scenery data load and the scenery entries: the configuration copied,
// every resource measured (summed in the resident mode, the largest of each
// when streaming), the two catalogues, the five pools carved from one
// physical block, and one 272-byte entry per area; on both title-word sets.
#include <unistd.h>

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "data_load_scene.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_test;
namespace cs = ::course_scenery;
namespace rec = cs::record;
namespace lst = cs::list;
namespace cat = cs::catalogue;

constexpr uint32_t kSharedBuffer = test_support::course_scenery::kSharedBuffer;

// Rounds up to the next multiple of 64, as the pools' header and data sizes are: 300 gives 320,
// 600 gives 640, and 64 stays 64.
uint32_t Round64(uint32_t n) { return (n + 63) & ~63u; }

// The lights and model sizes of three areas with models 10..12, none (last
// below first) and 20..21.
const Course kThreeAreas{.second_part = 700,
                         .kind0_id = 650,
                         .areas = {{500, 10, 12}, {501, 15, 14}, {502, 20, 21}, {-1, 0, 0}}};
// The edge cases' limits come from these sizes. The lights sum to 100 + 300 + 200 = 600 and the
// largest is 300; the five models sum to 1000 + 3000 + 2000 + 500 + 700 = 7200 and the largest is
// 3000.
const std::map<uint32_t, uint32_t> kThreeSizes{{650, 0x321}, {700, 0x1111}, {500, 100}, {501, 300},
                                               {502, 200},   {10, 1000},    {11, 3000}, {12, 2000},
                                               {20, 500},    {21, 700}};

// An expected entry of the area list's catalogue: the area's index and the resource id of its
// lights.
struct LightsEntry {
    uint16_t area;
    uint32_t id;
};
// An expected entry of the object list's catalogue. The model number counts from 0 within its
// area, not across the course.
struct ModelEntry {
    uint16_t area, model;
    uint32_t id;
};

// One course with its configuration, and what the load must leave. An area whose lights id is -1
// ends the count of areas, so anything after it is ignored. The kept number of models stops at 16
// while the full number goes on, as the twenty-model cases show.
struct EdgeCase {
    const char* name;
    Course course;
    std::map<uint32_t, uint32_t> sizes;
    Config config;
    uint32_t shared_size;  // the title's shared area-model buffer
    // Expected.
    uint32_t areas, models, kept;
    uint32_t lights_data;           // kind 3's data size per object, rounded
    // There is one lights object per area in both modes. Model objects follow the full model count
    // when resident, but stop at 16 when streaming.
    uint32_t lights_objects, model_objects;
    // True when the shared buffer holds the sum of the models (resident) or the largest of them
    // (streaming); an exact fit is enough.
    bool shared;                    // +188 names the shared buffer
    std::vector<LightsEntry> lights;
    std::vector<ModelEntry> catalogue;
};

// Entries for a run of consecutive ids in one area: Models(2, 20, 2) gives {2, 0, 20} and {2, 1,
// 21}.
std::vector<ModelEntry> Models(uint16_t area, uint32_t first, uint32_t count) {
    std::vector<ModelEntry> out;
    for (uint32_t m = 0; m < count; ++m) out.push_back({area, static_cast<uint16_t>(m), first + m});
    return out;
}

// The model range includes both ends, so 100 to 119 names 20 models, four more than the 16 that
// streaming makes objects for.
Course TwentyModels() {
    return Course{.areas = {{500, 100, 119}}};
}
// Sizes run from 1000 to 1190 in steps of 10 and sum to 21900; these two figures are the exact
// shared buffer sizes of the twenty-model cases.
std::map<uint32_t, uint32_t> TwentySizes() {
    std::map<uint32_t, uint32_t> sizes{{500, 64}};
    for (uint32_t id = 100; id < 120; ++id) sizes[id] = 10 * id;
    return sizes;
}

// Area 1 names models 15 to 14, which is none, so the entries go from area 0 straight to area 2.
// This must stay defined above kEdgeCases, which copies it during start-up in order of definition.
const std::vector<ModelEntry> kThreeCatalogue = [] {
    std::vector<ModelEntry> out = Models(0, 10, 3);
    for (const ModelEntry& e : Models(2, 20, 2)) out.push_back(e);
    return out;
}();
const std::vector<LightsEntry> kThreeLights{{0, 500}, {1, 501}, {2, 502}};

// A mode word of the title's data, read when the mode is 2 and the last
// view 0.
constexpr uint32_t kModeWordAt = DataLoadScene::kScenery + 0x600;

// The shared buffer sizes come in pairs around the limit: 7200 and 7199 for the resident sum, 3000
// and 2999 for the streaming largest. The two mode 2 cases find the same 0 in the mode word, yet
// only the one with last view 0 becomes resident; last view 1 streams whatever that word says.
const EdgeCase kEdgeCases[] = {
    {"FirstAreaWithoutLightsGivesNothingToLoad", Course{.areas = {{-1, 10, 12}, {500, 20, 20}}},
     {{500, 64}, {10, 64}}, Config{.mode = 1}, 0x10000, 0, 0, 0, 0, 0, 0, true, {}, {}},
    {"LastBelowFirstGivesTheLightsEntryAlone", Course{.areas = {{501, 15, 14}}}, {{501, 300}},
     Config{.mode = 1}, 0x10000, 1, 0, 0, Round64(300), 1, 0, true, {{0, 501}}, {}},
    {"ResidentModeSumsLightsAndModels", kThreeAreas, kThreeSizes, Config{.mode = 0}, 7200, 3, 5, 5,
     Round64(600), 3, 5, true, kThreeLights, kThreeCatalogue},
    {"StreamingModeKeepsTheLargestOfEach", kThreeAreas, kThreeSizes, Config{.mode = 1}, 3000, 3, 5, 5,
     Round64(300), 3, 5, true, kThreeLights, kThreeCatalogue},
    {"SharedBufferOneByteShortOfTheSum", kThreeAreas, kThreeSizes, Config{.mode = 0}, 7199, 3, 5, 5,
     Round64(600), 3, 5, false, kThreeLights, kThreeCatalogue},
    {"SharedBufferOneByteShortOfTheLargest", kThreeAreas, kThreeSizes, Config{.mode = 1}, 2999, 3, 5, 5,
     Round64(300), 3, 5, false, kThreeLights, kThreeCatalogue},
    {"TwentyModelAssetsStreamingGiveSixteenObjects", TwentyModels(), TwentySizes(), Config{.mode = 1}, 1190, 1,
     20, 16, 64, 1, 16, true, {{0, 500}}, Models(0, 100, 20)},
    {"TwentyModelAssetsResidentGiveTwentyObjects", TwentyModels(), TwentySizes(), Config{.mode = 0}, 21900, 1,
     20, 16, 64, 1, 20, true, {{0, 500}}, Models(0, 100, 20)},
    {"ModeTwoWithLastViewZeroReadsItsModeWord", kThreeAreas, kThreeSizes,
     Config{.mode = 2, .last_view = 0, .mode_word = kModeWordAt}, 7200, 3, 5, 5, Round64(600), 3, 5, true,
     kThreeLights, kThreeCatalogue},
    {"ModeTwoWithASecondViewStreams", kThreeAreas, kThreeSizes,
     Config{.mode = 2, .last_view = 1, .mode_word = kModeWordAt}, 3000, 3, 5, 5, Round64(300), 3, 5, true,
     kThreeLights, kThreeCatalogue},
};

class DataLoadEdges : public testing::TestWithParam<std::tuple<EdgeCase, ConstantSet>> {
protected:
    DataLoadScene scene{std::get<1>(GetParam())};
};

// The course, the mode word and the shared buffer's size are all inputs of the load, so they are
// set before its single run. The checks then go from the record's counts to the lists, their
// catalogues, the pools and the entries.
TEST_P(DataLoadEdges, CountsCataloguesPoolsAndEntriesFollowTheCourse) {
    const EdgeCase& c = std::get<0>(GetParam());
    scene.Prepare(c.course, c.sizes, c.config);
    // Written for each case, though only a configuration with a mode_word names this address.
    scene.s.Put(kModeWordAt, 0);  // the resident mode
    scene.s.SetSharedBuffer(c.shared_size);
    scene.CreateEntries();

    EXPECT_EQ(scene.Field(rec::kAreas), c.areas);
    EXPECT_EQ(scene.Field(rec::kAreasKept), c.areas);
    EXPECT_EQ(scene.Field(rec::kModels), c.models);
    // Differs from the full count only in the twenty-model cases, where 16 are kept of 20.
    EXPECT_EQ(scene.Field(rec::kModelsKept), c.kept);
    EXPECT_EQ(scene.Field(rec::kSharedBuffer), c.shared ? kSharedBuffer : 0u);
    EXPECT_EQ(scene.Field(rec::kLoading), 0u);

    // The lists: kind, nothing bound, no items, the capacities.
    EXPECT_EQ(scene.Field(rec::kAreaList + lst::kKind), 3u);
    EXPECT_EQ(scene.Field(rec::kObjectList + lst::kKind), 4u);
    for (uint32_t list : {rec::kAreaList, rec::kObjectList}) {
        EXPECT_EQ(scene.Field(list + lst::kBound), 0u);
        EXPECT_EQ(scene.Field(list + lst::kCount), 0u);
    }
    // Capacities take the full counts, so the object list has room for 20 models even where 16 are
    // kept.
    EXPECT_EQ(scene.Field(rec::kAreaList + lst::kCapacity), c.areas);
    EXPECT_EQ(scene.Field(rec::kObjectList + lst::kCapacity), c.models);

    const uint32_t lights = scene.Field(rec::kAreaList + lst::kCatalogue);
    // The loop below runs over the expected entries, so a row with too few of them would leave
    // real entries unchecked; this stops the case first.
    ASSERT_EQ(c.lights.size(), c.areas);
    for (uint32_t i = 0; i < c.lights.size(); ++i) {
        const uint32_t e = lights + cat::kSize * i;
        // The high half holds the area and the low half the model's number within it; lights have
        // no such number, so theirs is 0.
        EXPECT_EQ(scene.Half(e + cat::kHigh), c.lights[i].area) << "lights entry " << i;
        EXPECT_EQ(scene.Half(e + cat::kLow), 0u) << "lights entry " << i;
        EXPECT_EQ(scene.Word(e + cat::kResource), c.lights[i].id) << "lights entry " << i;
        EXPECT_EQ(scene.Word(e + cat::kObject), 0u) << "lights entry " << i;
    }
    const uint32_t models = scene.Field(rec::kObjectList + lst::kCatalogue);
    ASSERT_EQ(c.catalogue.size(), c.models);
    for (uint32_t i = 0; i < c.catalogue.size(); ++i) {
        const uint32_t e = models + cat::kSize * i;
        EXPECT_EQ(scene.Half(e + cat::kHigh), c.catalogue[i].area) << "model entry " << i;
        EXPECT_EQ(scene.Half(e + cat::kLow), c.catalogue[i].model) << "model entry " << i;
        EXPECT_EQ(scene.Word(e + cat::kResource), c.catalogue[i].id) << "model entry " << i;
        // No entry has an object yet: the load sets up the catalogue and the pools but binds
        // nothing.
        EXPECT_EQ(scene.Word(e + cat::kObject), 0u) << "model entry " << i;
    }

    EXPECT_EQ(scene.Field(rec::kPools + cs::pools::kCount), rec::kPoolCount);
    const Descriptor area_lights = scene.Pool(cs::kinds::kAreaLights);
    EXPECT_EQ(area_lights.objects, c.lights_objects);
    EXPECT_EQ(area_lights.header_size, Round64(cs::kinds::kAreaLightsSize));
    // The size is per object: in the resident mode each of the three lights objects has the
    // rounded sum of 640 bytes, not a share of it.
    EXPECT_EQ(area_lights.data_size, c.lights_data);
    const Descriptor area_models = scene.Pool(cs::kinds::kAreaModel);
    EXPECT_EQ(area_models.objects, c.model_objects);
    EXPECT_EQ(area_models.header_size, Round64(cs::kinds::kAreaModelSize));
    EXPECT_EQ(area_models.data_size, 0u) << "area models load into the shared buffer";

    // One entry per area: its index and the course's model assets.
    EXPECT_EQ(scene.Field(rec::kFilled), 0u);
    EXPECT_EQ(scene.Field(rec::kEntryCount), c.areas);
    const uint32_t entries = scene.Field(rec::kEntries);
    if (c.areas == 0) {
        EXPECT_EQ(entries, 0u) << "no block is asked for 0 entries";
    }
    for (uint32_t i = 0; i < c.areas; ++i) {
        EXPECT_EQ(scene.Word(entries + cs::entry::kSize * i + cs::entry::kIndex), i);
        // Each entry has the whole course's model count, not its own area's: with three areas,
        // entry 1 says 5 although area 1 has no models.
        EXPECT_EQ(scene.Word(entries + cs::entry::kSize * i + cs::entry::kModels), c.models);
    }
}

// Ten cases on two sets give 20 tests; CaseOnSet adds the set to the case's name, which keeps the
// names unique.
INSTANTIATE_TEST_SUITE_P(
    Courses, DataLoadEdges,
    testing::Combine(testing::ValuesIn(kEdgeCases),
                     testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) { return CaseOnSet(info.param); });

class DataLoad : public testing::TestWithParam<ConstantSet> {
protected:
    DataLoadScene scene{GetParam()};
};

// Course 2 is used so that a load that took the table of entry 0 would be noticed.
TEST_P(DataLoad, CopiesTheConfigurationAndClearsTheListsArrays) {
    scene.Prepare(kThreeAreas, kThreeSizes, Config{.mode = 1, .last_view = 1, .course = 2});
    // The caller's words +8 .. +20 are copied as they are.
    for (uint32_t i = 2; i < 6; ++i) scene.s.Put(DataLoadScene::kConfigAt + 4 * i, 0x5A000000u + i);
    // Set to 1 beforehand, since the scene starts with 0 here and the check at the end would pass
    // without the load clearing it.
    scene.s.Put(DataLoadScene::kScenery + rec::kLoading, 1);
    scene.CreateEntries();
    for (uint32_t i = 0; i < cs::config::kSize; i += 4) {
        EXPECT_EQ(scene.Field(rec::kConfig + i), scene.Word(DataLoadScene::kConfigAt + i)) << "config +" << i;
    }
    EXPECT_EQ(scene.Field(rec::kResourceTable), CourseSceneryImage::TableOf(2));
    // The item storage and the catalogues are zeroed, catalogue entries
    // aside; the pointer arrays are left as allocated.
    const uint32_t items = scene.Field(rec::kObjectList + lst::kItems);
    // Five items, one for each model asset: three in area 0, none in area 1 and two in area 2.
    for (uint32_t at = 0; at < 5 * lst::kItemSize; at += 4) EXPECT_EQ(scene.Word(items + at), 0u) << at;
    EXPECT_EQ(scene.Field(rec::kLoading), 0u);
}

// Both flags are set here, but only kind 0 gets an object; kind 1 has a header size and a start
// address with a count of 0.
TEST_P(DataLoad, TheKindZeroObjectGetsABufferOfItsOwn) {
    scene.Prepare(kThreeAreas, kThreeSizes, Config{.mode = 1, .has_kind0 = 1, .has_kind1 = 1});
    scene.CreateEntries();
    EXPECT_EQ(scene.Field(rec::kKind0Size), 0x321u);
    const uint32_t buffer = scene.Field(rec::kKind0Buffer);
    ASSERT_NE(buffer, 0u);
    // At least, not exactly: the runtime's size for a block may be larger than what was asked for.
    EXPECT_GE(scene.BlockSize(buffer), 0x321u);
    const Descriptor kind0 = scene.Pool(cs::kinds::kBufferObject);
    EXPECT_EQ(kind0.objects, 1u);
    EXPECT_EQ(kind0.header_size, 64u);
    EXPECT_EQ(kind0.data_size, 0u) << "its data is in the buffer";
    const Descriptor kind1 = scene.Pool(cs::kinds::kPlainObject);
    EXPECT_EQ(kind1.objects, 0u);
    EXPECT_EQ(kind1.header_size, 64u);
    EXPECT_NE(kind1.free_head, 0u) << "where its objects would start";
    const Descriptor kind2 = scene.Pool(cs::kinds::kCourseAreaModel);
    EXPECT_EQ(kind2.objects, 1u);
    EXPECT_EQ(kind2.header_size, Round64(cs::kinds::kCourseAreaModelSize));
    // The course's second part, resource 700, is measured at 0x1111 bytes, which rounds up to
    // 0x1140.
    EXPECT_EQ(kind2.data_size, Round64(0x1111));
}

// Junk is planted in both kind 0 fields, so the zeros afterwards must come from the load itself
// and not from the scene's cleared record.
TEST_P(DataLoad, WithoutAKindZeroObjectNothingIsAllocatedForIt) {
    scene.Prepare(kThreeAreas, kThreeSizes, Config{.mode = 1});
    scene.s.Put(DataLoadScene::kScenery + rec::kKind0Size, 0xDEAD);
    scene.s.Put(DataLoadScene::kScenery + rec::kKind0Buffer, 0xBEEF);
    scene.CreateEntries();
    EXPECT_EQ(scene.Field(rec::kKind0Size), 0u);
    EXPECT_EQ(scene.Field(rec::kKind0Buffer), 0u);
    const Descriptor kind0 = scene.Pool(cs::kinds::kBufferObject);
    EXPECT_EQ(kind0.objects, 0u);
    EXPECT_EQ(kind0.header_size, 0u);
    // The resource is still measured without the object: 0x321 is 801 bytes, rounded to 832, in a
    // pool with no objects and no header size.
    EXPECT_EQ(kind0.data_size, Round64(0x321));
    EXPECT_EQ(scene.Pool(cs::kinds::kPlainObject).header_size, 0u);
    // A negative second part measures nothing.
    DataLoadScene other{GetParam()};
    Course course = kThreeAreas;
    course.second_part = -1;
    other.Prepare(course, kThreeSizes, Config{.mode = 1});
    other.CreateEntries();
    EXPECT_EQ(other.Pool(cs::kinds::kCourseAreaModel).data_size, 0u);
    // Without at least one logged call the loop below would check nothing and pass.
    EXPECT_TRUE(other.s.log.CallsTo(cs::fn::kResourceSize).size() > 0);
    // The id -1 would show up in the call's first argument as 0xFFFFFFFF, so this proves the
    // archive was not asked about it.
    for (const auto& call : other.s.log.CallsTo(cs::fn::kResourceSize)) EXPECT_NE(call.r[0], 0xFFFFFFFFu);
}

// The total starts from junk that the load has to reset: adding to it would leave the result
// 0x12345 too high. The expected total is made of the six list arrays, the kind 0 buffer and the
// entries.
TEST_P(DataLoad, ThePhysicalTotalCountsEveryBlockOfTheLoadFromZero) {
    scene.s.Put(cs::global::kPhysical, 0x12345);
    scene.Prepare(kThreeAreas, kThreeSizes, Config{.mode = 1, .has_kind0 = 1});
    scene.CreateEntries();
    uint32_t total = 0;
    for (uint32_t list : {rec::kAreaList, rec::kObjectList}) {
        for (uint32_t array : {lst::kPointers, lst::kItems, lst::kCatalogue}) {
            const uint32_t block = scene.Field(list + array);
            ASSERT_NE(block, 0u);
            // The runtime's size of each block is added, not the size asked for, because that is
            // what the title's total is compared with.
            total += scene.BlockSize(block);
        }
    }
    total += scene.BlockSize(scene.Field(rec::kKind0Buffer));
    total += scene.BlockSize(scene.Field(rec::kEntries));
    EXPECT_EQ(scene.Word(cs::global::kPhysical), total) << "the pool block is not counted";
}

INSTANTIATE_TEST_SUITE_P(BothSets, DataLoad, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace

// The scenery's load start and load state, translated, on a scenery record
// that the data load built: what StartLoad requests and puts in the lists in
// each mode, its second start with no free object, and IsLoaded's binding
// and its answer from the object requested last. The lists' Add and
// BindResident are recording fakes here (the suite's stand-ins).
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "course_scenery/flags.h"
#include "data_load_scene.h"
#include "load_state_scene.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_test;
namespace cs = ::course_scenery;
namespace rec = cs::record;
namespace lst = cs::list;
namespace cat = cs::catalogue;
namespace po = cs::pool_object;
namespace sites = cs::load_sites;
using test_support::LoggedCall;

constexpr uint32_t kScenery = DataLoadScene::kScenery;
constexpr uint32_t kAdd = cs::load_fn::kListAdd;
constexpr uint32_t kBind = cs::load_fn::kListBindResident;
constexpr uint32_t kGarbage = 0x0BADF00Du;

// Three areas and five model assets (none for area 1).
const Course kCourse{.second_part = 700, .kind0_id = 650, .areas = {{500, 10, 12}, {501, 15, 14}, {502, 20, 21}}};
const std::map<uint32_t, uint32_t> kSizes{{650, 0x321}, {700, 0x1111}, {500, 100}, {501, 300}, {502, 200},
                                          {10, 1000},   {11, 3000},    {12, 2000}, {20, 500},  {21, 700}};

class LoadScene {
public:
    explicit LoadScene(ConstantSet set, uint32_t mode, uint32_t has_kind0) : scene(set), constants(set) {
        scene.s.SetSharedBuffer(0x10000);
        scene.Prepare(kCourse, kSizes, Config{.mode = mode, .has_kind0 = has_kind0});
        scene.CreateEntries();
        // Nothing requested yet, as Scenery::Init leaves the record.
        SetField(rec::kLastKind, rec::kNone);
        SetField(rec::kLastIndex, rec::kNone);
        WriteLoadClassTables(scene.s);
        scene.s.Fake(kAdd);
        scene.s.Fake(kBind, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = bind_answers.empty() ? 1 : bind_answers.front();
            if (!bind_answers.empty()) bind_answers.erase(bind_answers.begin());
        });
    }

    // The translated form, whose calls of SceneryList::Add are recorded; the
    // native form is compared with it word for word elsewhere.
    PPCContext StartLoad() {
        test_support::ScopedSwitch translated(FLAGS_native_course_scenery_storage_(), false);
        return scene.s.Run(cs::load_fn::kStartLoad, kScenery);
    }
    uint32_t IsLoaded() { return static_cast<uint32_t>(scene.s.Run(cs::load_fn::kIsLoaded, kScenery).r3); }
    uint32_t Field(uint32_t offset) const { return scene.Field(offset); }
    void SetField(uint32_t offset, uint32_t value) { scene.s.Put(kScenery + offset, value); }
    std::vector<LoggedCall> Calls(uint32_t callee) const { return scene.s.log.CallsTo(callee); }
    uint32_t FirstObject(uint32_t kind) const { return scene.Pool(kind).first; }
    void MarkLoaded(uint32_t object) { scene.s.Run(cs::fn::kMarkLoaded, object); }

    // The catalogue of the list at `list` as (high, low) halves, in order.
    std::vector<std::pair<uint32_t, uint32_t>> Catalogue(uint32_t list) const {
        std::vector<std::pair<uint32_t, uint32_t>> keys;
        const uint32_t at = Field(list + lst::kCatalogue);
        for (uint32_t i = 0; i < Field(list + lst::kCapacity); ++i) {
            keys.emplace_back(scene.Half(at + cat::kSize * i + cat::kHigh), scene.Half(at + cat::kSize * i + cat::kLow));
        }
        return keys;
    }

    DataLoadScene scene;
    ConstantSet constants;
    std::vector<uint32_t> bind_answers;
};

// StartLoad's edges, by mode and kind-0 object.
struct StartCase {
    const char* name;
    uint32_t mode, has_kind0;
};

const StartCase kStarts[] = {
    {"ResidentWithoutKindZero", 0, 0},
    {"ResidentWithKindZero", 0, 1},
    {"StreamingWithoutKindZero", 1, 0},
    {"StreamingWithKindZero", 1, 1},
};

class StartLoad : public testing::TestWithParam<std::tuple<StartCase, ConstantSet>> {};

TEST_P(StartLoad, RequestsTheCourseAreaModelAndKindZeroAndFillsTheResidentLists) {
    const StartCase& c = std::get<0>(GetParam());
    LoadScene l(std::get<1>(GetParam()), c.mode, c.has_kind0);
    for (uint32_t list : {rec::kAreaList, rec::kObjectList}) {
        l.SetField(list + lst::kBound, kGarbage);
        l.SetField(list + lst::kCount, kGarbage);
    }
    ASSERT_EQ(l.Field(rec::kLastKind), rec::kNone) << "the fresh record has requested nothing";
    l.StartLoad();

    const uint32_t model = l.FirstObject(cs::kinds::kCourseAreaModel);
    const uint32_t kind0 = l.FirstObject(cs::kinds::kBufferObject);
    EXPECT_EQ(l.Field(rec::kAreaModel), model);
    EXPECT_EQ(l.Field(rec::kKind0Object), c.has_kind0 ? kind0 : 0u);
    EXPECT_EQ(l.Field(rec::kLastKind), c.has_kind0 ? cs::kinds::kBufferObject : cs::kinds::kCourseAreaModel);
    EXPECT_EQ(l.Field(rec::kLastIndex), 0u);
    EXPECT_EQ(l.Field(rec::kLoading), 1u);
    // The loads in order: the course area model, then the kind-0 object.
    std::vector<uint32_t> loaded;
    for (const LoggedCall& call : l.Calls(kClassLoad)) loaded.push_back(call.r[0]);
    EXPECT_EQ(loaded, (c.has_kind0 ? std::vector<uint32_t>{model, kind0} : std::vector<uint32_t>{model}));
    EXPECT_EQ(l.scene.s.image.Read<uint32_t>(model + po::kFlags) & po::kInUse, po::kInUse);

    // The lists: in the resident mode every catalogue key once, in catalogue
    // order, flags 0, at the title's start distance; none when streaming.
    const auto adds = l.Calls(kAdd);
    const uint32_t distance = test_support::physics::TitleWordValue(cs::load_state::kStartDistanceWord, l.constants);
    const double d = static_cast<double>(std::bit_cast<float>(distance));
    std::vector<LoggedCall> want_lists;
    if (c.mode == 0) {
        for (uint32_t list : {rec::kAreaList, rec::kObjectList}) {
            EXPECT_EQ(l.Field(list + lst::kBound), 0u);
            EXPECT_EQ(l.Field(list + lst::kCount), 0u) << "Add is a fake: the count is the cleared one";
        }
        ASSERT_EQ(adds.size(), 8u) << "3 areas and 5 model assets";
        size_t k = 0;
        for (uint32_t list : {rec::kAreaList, rec::kObjectList}) {
            for (const auto& [high, low] : l.Catalogue(list)) {
                SCOPED_TRACE("add " + std::to_string(k));
                const LoggedCall& add = adds[k++];
                EXPECT_EQ(add.r[0], kScenery);
                EXPECT_EQ(add.r[1], kScenery + list);
                EXPECT_EQ(add.r[3], high);
                EXPECT_EQ(add.r[4], low);
                EXPECT_EQ(add.r[5], 0u) << "flags";
                EXPECT_EQ(add.f[0], std::bit_cast<uint64_t>(d));
                EXPECT_EQ(add.lr, list == rec::kAreaList ? sites::kStartAddArea : sites::kStartAddObject);
            }
        }
        EXPECT_EQ(k, 8u);
    } else {
        EXPECT_TRUE(adds.empty());
        for (uint32_t list : {rec::kAreaList, rec::kObjectList}) {
            EXPECT_EQ(l.Field(list + lst::kBound), kGarbage);
            EXPECT_EQ(l.Field(list + lst::kCount), kGarbage);
        }
    }
}

// qel-fix: a second start with no free object in the pools requests
// nothing and leaves the record's object words as the first start left them.
TEST_P(StartLoad, ASecondStartWithNoFreeObjectLoadsNothing) {
    const StartCase& c = std::get<0>(GetParam());
    LoadScene l(std::get<1>(GetParam()), c.mode, c.has_kind0);
    l.StartLoad();
    const uint32_t words[] = {rec::kAreaModel, rec::kKind0Object, rec::kLastKind, rec::kLastIndex};
    std::vector<uint32_t> first;
    for (uint32_t w : words) first.push_back(l.Field(w));
    const size_t loads = l.Calls(kClassLoad).size();
    l.SetField(rec::kLoading, 0);
    l.StartLoad();
    EXPECT_EQ(l.Calls(kClassLoad).size(), loads) << "an object was loaded for index -1";
    for (size_t i = 0; i < std::size(words); ++i) EXPECT_EQ(l.Field(words[i]), first[i]) << "word +" << words[i];
    EXPECT_EQ(l.Field(rec::kLoading), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StartLoad,
    testing::Combine(testing::ValuesIn(kStarts), testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) { return CaseOnSet(info.param); });

class IsLoaded : public testing::TestWithParam<ConstantSet> {};

TEST_P(IsLoaded, AFreshRecordIsNotLoadedAndBindsNothing) {
    LoadScene l(GetParam(), 0, 0);
    EXPECT_EQ(l.IsLoaded(), 0u);
    EXPECT_TRUE(l.Calls(kBind).empty()) << "no binding before the load starts";
    l.SetField(rec::kLastKind, cs::kinds::kCourseAreaModel);  // an index still -1
    EXPECT_EQ(l.IsLoaded(), 0u);
}

// The resident binding: each answer of 0 ends the call; the object list is
// bound only once the area list is.
TEST_P(IsLoaded, TheBindingGoesOnUntilBothListsAreBound) {
    LoadScene l(GetParam(), 0, 0);
    l.StartLoad();
    l.MarkLoaded(l.Field(rec::kAreaModel));
    l.bind_answers = {0, 1, 0, 1, 1};
    EXPECT_EQ(l.IsLoaded(), 0u);
    EXPECT_EQ(l.IsLoaded(), 0u);
    EXPECT_EQ(l.Field(rec::kLoading), 1u);
    EXPECT_EQ(l.IsLoaded(), 1u);
    EXPECT_EQ(l.Field(rec::kLoading), 0u);
    std::vector<uint32_t> lists, returns;
    for (const LoggedCall& call : l.Calls(kBind)) {
        EXPECT_EQ(call.r[0], kScenery);
        lists.push_back(call.r[1] - kScenery);
        returns.push_back(call.lr);
    }
    EXPECT_EQ(lists, (std::vector<uint32_t>{rec::kAreaList, rec::kAreaList, rec::kObjectList, rec::kAreaList,
                                            rec::kObjectList}));
    EXPECT_EQ(returns[1], sites::kIsLoadedBindAreas);
    EXPECT_EQ(returns[2], sites::kIsLoadedBindObjects);
    // Loaded: the next calls only look at the object requested last.
    EXPECT_EQ(l.IsLoaded(), 1u);
    EXPECT_EQ(l.Calls(kBind).size(), 5u);
}

// The answer comes from the object at +172/+176 alone: in use and not loaded
// is 0; loaded, or not in use, is 1.
TEST_P(IsLoaded, OnlyTheObjectRequestedLastIsWaitedFor) {
    LoadScene l(GetParam(), 1, 1);
    l.StartLoad();
    const uint32_t model = l.Field(rec::kAreaModel), kind0 = l.Field(rec::kKind0Object);
    EXPECT_EQ(l.IsLoaded(), 0u) << "nothing has arrived";
    l.MarkLoaded(model);
    EXPECT_EQ(l.IsLoaded(), 0u) << "the course area model is not the last request";
    l.MarkLoaded(kind0);
    EXPECT_EQ(l.IsLoaded(), 1u);
    EXPECT_EQ(l.Field(rec::kLoading), 0u);

    LoadScene other(GetParam(), 1, 1);
    other.StartLoad();
    other.MarkLoaded(other.Field(rec::kKind0Object));
    EXPECT_EQ(other.IsLoaded(), 1u) << "the last request's arrival stands for all (queue order)";

    LoadScene idle(GetParam(), 1, 0);
    idle.StartLoad();
    const uint32_t at = idle.Field(rec::kAreaModel) + po::kFlags;
    idle.scene.s.image.Write<uint32_t>(at, idle.scene.s.image.Read<uint32_t>(at) & ~po::kInUse);
    EXPECT_EQ(idle.IsLoaded(), 1u) << "an object not in use is not waited for";
}

// The race start's loading update polls the load state of the course
// scenery (the current scenery global) and goes on to the text only once the
// course area model has arrived.
TEST_P(IsLoaded, TheRaceStartsLoadingUpdateWaitsForTheScenery) {
    constexpr uint32_t kUpdateLoading = 0x821514A0u;  // RaceStart::UpdateLoading(r3 module, r4 queue)
    constexpr uint32_t kTextIsLoaded = 0x82211C90u;   // Text::IsLoaded, a stand-in here
    constexpr uint32_t kModule = 0x4AEC0000u, kQueue = 0x4AEC8000u;
    constexpr uint32_t kLoadStates[] = {0x826C5B24u, 0x826C5B18u};  // both 2 when ready
    LoadScene l(GetParam(), 1, 0);
    l.StartLoad();
    l.scene.s.Put(cs::global::kCurrent, kScenery);
    for (uint32_t word : kLoadStates) l.scene.s.Put(word, 2);
    l.scene.s.Fake(kTextIsLoaded, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    l.scene.s.Run(kUpdateLoading, kModule, kQueue);
    EXPECT_TRUE(l.Calls(kTextIsLoaded).empty()) << "the race start went on before the scenery arrived";
    EXPECT_EQ(l.Field(rec::kLoading), 1u);
    l.MarkLoaded(l.Field(rec::kAreaModel));
    l.scene.s.Run(kUpdateLoading, kModule, kQueue);
    EXPECT_EQ(l.Calls(kTextIsLoaded).size(), 1u);
    EXPECT_EQ(l.Field(rec::kLoading), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, IsLoaded, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace

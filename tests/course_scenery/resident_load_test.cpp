// A synthetic course loaded through the archive's stand-ins with the built
// pool object classes (every class's Load, completion and build): the
// scenery data load, Scenery::StartLoad, then Scenery::IsLoaded polled until
// it answers 1, with the reads landing at once, one per later poll, or on a
// second host thread (the completions there; the loaded flag read with
// acquire); then every object built is checked. In the streamed mode the
// load waits only for the object requested last. The stand-ins land reads
// in queue order, as the built archive does, and IsLoaded's answer depends
// on that: the last request's arrival stands for all. Both forms.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "course_scenery/flags.h"
#include "data_load_scene.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "support/course_parts.h"
#include "support/scenery_archive.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_test;
using namespace test_support::course_scenery;
namespace cs = ::course_scenery;
namespace rec = cs::record;
namespace lst = cs::list;
namespace cat = cs::catalogue;
namespace po = cs::pool_object;
namespace ml = cs::model_list;
namespace cls = cs::classes;
namespace cfn = cs::class_fn;

constexpr uint32_t kScenery = DataLoadScene::kScenery;
constexpr int kMostPolls = 200;

enum class Landing { kAtOnce, kLaterPolls, kSecondThread };

// What the engine's model and package loads were handed: the destination
// and the first word of the data (the shared buffer is read over by the
// next area model, so the word is taken when the load runs).
struct EngineLoad {
    uint32_t into, data, first_word;
};

class CourseLoad {
public:
    CourseLoad(ConstantSet set, uint32_t mode, Landing landing)
        : scene(set),
          files(SmallCourse()),
          archive(scene.s.fakes, files.files,
                  landing == Landing::kAtOnce ? SceneryArchive::Delivery::kAtOnce : SceneryArchive::Delivery::kHeld),
          landing_(landing) {
        scene.s.SetSharedBuffer(0x10000);
        scene.Prepare(files.course, files.Sizes(), Config{.mode = mode, .has_kind0 = 1});
        scene.CreateEntries();
        // The current scenery, with nothing requested yet, as Scenery::Init
        // leaves the record.
        scene.s.Put(cs::global::kCurrent, kScenery);
        scene.s.Put(kScenery + rec::kLastKind, rec::kNone);
        scene.s.Put(kScenery + rec::kLastIndex, rec::kNone);
        scene.s.UseBuiltClasses();
        // The engine's models as recording fakes, bound without the call log
        // (the completions may run on the second thread).
        auto& fakes = scene.s.fakes;
        fakes.BindBody(cfn::kModelConstruct,
                       [](PPCContext& ctx, uint8_t* base) { PPC_STORE_U32(ctx.r3, cls::kSceneryModelTable); });
        fakes.BindBody(cfn::kModelLoad, Recorder(models_));
        fakes.BindBody(cfn::kPackageLoad, Recorder(packages_));
        for (uint32_t callee : {cfn::kModelUnload, cfn::kPackageRelease, cfn::kModelDestruct, cs::fn::kResourcePackage})
            fakes.BindBody(callee);
    }

    // StartLoad, then IsLoaded polled until it answers 1: the answers.
    std::vector<uint32_t> Load() {
        if (landing_ == Landing::kSecondThread) archive.StartThread(scene.s.image);
        scene.s.Run(cs::load_fn::kStartLoad, kScenery);
        std::vector<uint32_t> answers;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (answers.empty() || answers.back() == 0) {
            answers.push_back(static_cast<uint32_t>(scene.s.Run(cs::load_fn::kIsLoaded, kScenery).r3));
            if (landing_ == Landing::kLaterPolls) archive.Deliver(scene.s.image);
            if (landing_ == Landing::kSecondThread) {
                if (std::chrono::steady_clock::now() > deadline) break;
                std::this_thread::yield();
            } else if (answers.size() >= kMostPolls) {
                break;
            }
        }
        archive.StopThread();
        return answers;
    }

    uint32_t Field(uint32_t offset) const { return scene.Field(offset); }
    uint32_t Word(uint32_t at) const { return scene.Word(at); }
    // The catalogue entries of a list: key word and object.
    std::vector<std::pair<uint32_t, uint32_t>> Catalogue(uint32_t list) const {
        std::vector<std::pair<uint32_t, uint32_t>> entries;
        const uint32_t at = Field(list + lst::kCatalogue);
        for (uint32_t i = 0; i < Field(list + lst::kCapacity); ++i)
            entries.emplace_back(Word(at + cat::kSize * i + cat::kHigh), Word(at + cat::kSize * i + cat::kObject));
        return entries;
    }
    uint32_t ResourceOf(uint32_t list, uint32_t key) const {
        const uint32_t at = Field(list + lst::kCatalogue);
        for (uint32_t i = 0; i < Field(list + lst::kCapacity); ++i)
            if (Word(at + cat::kSize * i) == key) return Word(at + cat::kSize * i + cat::kResource);
        return 0;
    }
    std::vector<EngineLoad> Models() const {
        std::lock_guard lock(mutex_);
        return models_;
    }
    std::vector<EngineLoad> Packages() const {
        std::lock_guard lock(mutex_);
        return packages_;
    }

    DataLoadScene scene;
    CourseFiles files;
    SceneryArchive archive;

private:
    test_support::FakeCallees::Behaviour Recorder(std::vector<EngineLoad>& into) {
        return [this, &into](PPCContext& ctx, uint8_t* base) {
            const uint32_t data = static_cast<uint32_t>(ctx.r4);
            std::lock_guard lock(mutex_);
            into.push_back({static_cast<uint32_t>(ctx.r3), data, PPC_LOAD_U32(data)});
        };
    }

    Landing landing_;
    mutable std::mutex mutex_;
    std::vector<EngineLoad> models_, packages_;
};

// The course area model as its build leaves it from the builder's parts.
void ExpectCourseAreaModelBuilt(const CourseLoad& l) {
    const uint32_t model = l.Field(rec::kAreaModel);
    ASSERT_NE(model, 0u);
    EXPECT_EQ(l.Word(model + po::kFlags) & po::kLoadedInUse, po::kLoadedInUse);
    const Part second = SecondPart();
    const uint32_t buffer = l.Word(model + cls::kSecondPartBuffer);
    EXPECT_EQ(l.Word(model + cls::kAreaTable), buffer + second.OffsetOf(0));
    EXPECT_EQ(l.Word(model + cls::kAnimationSet), buffer + second.OffsetOf(1));
    EXPECT_EQ(l.Word(model + cls::kSecondEntry2), buffer + second.OffsetOf(2));
    const FirstPartPlan plan;
    for (uint32_t n = 0; n < 5; ++n) EXPECT_EQ(l.Word(model + cls::kModelLists[n] + ml::kCount), plan.lists[n]) << n;
    EXPECT_EQ(l.Word(model + cls::kPlacements + ml::kCount), plan.placement_models);
    EXPECT_EQ(l.Word(model + cls::kPlacements + cs::placements::kItems), 20u);
    // Every model of the first part was loaded from its own entry, and the
    // package from entry 0.
    std::set<uint32_t> words;
    for (const EngineLoad& load : l.Models()) words.insert(load.first_word);
    EXPECT_EQ(words.count(kCourseModelWord), 1u);
    for (uint32_t n = 0; n < 5; ++n)
        for (uint32_t m = 0; m < plan.lists[n]; ++m) EXPECT_EQ(words.count(ListModelWord(n, m)), 1u) << n << " " << m;
    for (uint32_t m = 0; m < plan.placement_models; ++m) EXPECT_EQ(words.count(ListModelWord(kPlacementList, m)), 1u);
    bool package = false;
    for (const EngineLoad& load : l.Packages())
        package |= load.into == model + cls::kCoursePackage && load.first_word == kPackageWord;
    EXPECT_TRUE(package);
}

class ResidentLoad : public testing::TestWithParam<std::tuple<Landing, bool, ConstantSet>> {
protected:
    test_support::ScopedSwitch form_{FLAGS_native_course_scenery_storage_(), std::get<1>(GetParam())};
};

TEST_P(ResidentLoad, EveryObjectOfTheCourseIsBuiltWhenIsLoadedAnswersOne) {
    const Landing landing = std::get<0>(GetParam());
    CourseLoad l(std::get<2>(GetParam()), 0, landing);
    const std::vector<uint32_t> answers = l.Load();
    ASSERT_FALSE(answers.empty());
    ASSERT_EQ(answers.back(), 1u) << "the load never finished";
    if (landing == Landing::kLaterPolls) {
        EXPECT_GT(answers.size(), 1u) << "the first poll found nothing landed";
    }
    EXPECT_EQ(l.Field(rec::kLoading), 0u);
    EXPECT_EQ(l.archive.Held(), 0u);

    // Every read landed, in queue order: the course area model's two parts,
    // the kind-0 resource, then the areas' lights and the model assets.
    const auto requests = l.archive.Requests();
    std::vector<uint32_t> tickets, ids;
    for (const auto& r : requests) {
        tickets.push_back(r.ticket);
        ids.push_back(r.id);
    }
    EXPECT_EQ(l.archive.Landed(), tickets);
    ASSERT_EQ(ids.size(), 11u);
    EXPECT_EQ(std::vector<uint32_t>(ids.begin(), ids.begin() + 3), (std::vector<uint32_t>{701, 700, 650}));
    EXPECT_EQ(std::set<uint32_t>(ids.begin() + 3, ids.end()),
              (std::set<uint32_t>{500, 501, 502, 10, 11, 20, 21, 22}));

    ExpectCourseAreaModelBuilt(l);
    const uint32_t kind0 = l.Field(rec::kKind0Object);
    EXPECT_EQ(l.Word(kind0 + po::kFlags) & po::kLoadedInUse, po::kLoadedInUse);
    EXPECT_EQ(l.Word(l.Word(kind0 + cls::kBuffer) + 8), 0x650u) << "the kind-0 resource in the kind-0 buffer";

    // Both lists bound to the end; every catalogue entry's object loaded.
    for (uint32_t list : {rec::kAreaList, rec::kObjectList}) {
        EXPECT_EQ(l.Field(list + lst::kBound), l.Field(list + lst::kCount)) << list;
        EXPECT_EQ(l.Field(list + lst::kCount), list == rec::kAreaList ? 3u : 5u);
    }
    const std::vector<uint32_t> lights[3] = {{2, 1}, {1}, {3}};
    for (const auto& [key, object] : l.Catalogue(rec::kAreaList)) {
        SCOPED_TRACE("lights of area " + std::to_string(key >> 16));
        ASSERT_NE(object, 0u);
        EXPECT_EQ(l.Word(object + po::kFlags) & po::kLoadedInUse, po::kLoadedInUse);
        EXPECT_EQ(l.Word(object + cls::kLightsKeyHigh), key);
        EXPECT_EQ(l.Word(object + cls::kLights), l.Word(object + po::kData) + AreaLightsPart(lights[key >> 16]).OffsetOf(0));
    }
    std::map<uint32_t, uint32_t> model_word;  // destination -> the first word it was loaded from
    for (const EngineLoad& load : l.Models()) model_word[load.into] = load.first_word;
    std::map<uint32_t, uint32_t> package_of;
    for (const EngineLoad& load : l.Packages()) package_of[load.into] = load.first_word;
    for (const auto& [key, object] : l.Catalogue(rec::kObjectList)) {
        const uint32_t id = l.ResourceOf(rec::kObjectList, key);
        SCOPED_TRACE("model asset " + std::to_string(id));
        ASSERT_NE(object, 0u);
        EXPECT_EQ(l.Word(object + po::kFlags) & po::kLoadedInUse, po::kLoadedInUse);
        EXPECT_EQ(l.Word(object + cls::kModelKeyHigh), key);
        EXPECT_EQ(l.Word(object + cls::kLoadedModel), object + cls::kModel);
        EXPECT_EQ(model_word[object + cls::kModel], AreaModelWord(id));
        EXPECT_EQ(l.Word(object + cls::kLoadedPackage), id == 21 ? 0u : object + cls::kPackage);
        EXPECT_EQ(package_of.count(object + cls::kPackage), id == 21 ? 0u : 1u);
    }
}

std::string LandingName(Landing landing) {
    switch (landing) {
        case Landing::kAtOnce: return "AtOnce";
        case Landing::kLaterPolls: return "LaterPolls";
        case Landing::kSecondThread: return "SecondThread";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Landings, ResidentLoad,
                         testing::Combine(testing::Values(Landing::kAtOnce, Landing::kLaterPolls, Landing::kSecondThread),
                                          testing::Bool(),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return LandingName(std::get<0>(info.param)) + FormName(std::get<1>(info.param)) +
                                    SetName(std::get<2>(info.param));
                         });

class StreamedLoad : public testing::TestWithParam<std::tuple<bool, ConstantSet>> {
protected:
    test_support::ScopedSwitch form_{FLAGS_native_course_scenery_storage_(), std::get<0>(GetParam())};
};

// Streamed: the lists stay empty and only the object requested last (the
// kind-0 object) is waited for; the course area model lands before it.
TEST_P(StreamedLoad, OnlyTheLastObjectIsWaitedFor) {
    CourseLoad l(std::get<1>(GetParam()), 1, Landing::kLaterPolls);
    const std::vector<uint32_t> answers = l.Load();
    // Three reads, one landed after each poll: the answer comes at the
    // fourth poll, once the kind-0 read has landed.
    EXPECT_EQ(answers, (std::vector<uint32_t>{0, 0, 0, 1}));
    const auto requests = l.archive.Requests();
    ASSERT_EQ(requests.size(), 3u) << "no area is requested while streaming";
    for (uint32_t list : {rec::kAreaList, rec::kObjectList}) EXPECT_EQ(l.Field(list + lst::kCount), 0u);
    ExpectCourseAreaModelBuilt(l);
    EXPECT_EQ(l.Field(rec::kLastKind), cs::kinds::kBufferObject);
}

// The dependence the load state has on the archive's order: with the last
// read landed first, IsLoaded answers 1 while the course area model, queued
// before it, has not arrived. The stand-ins (like the built archive) land
// in queue order, so this never happens in a load.
TEST_P(StreamedLoad, TheLastRequestStandsForAllSoTheQueueOrderMatters) {
    CourseLoad l(std::get<1>(GetParam()), 1, Landing::kLaterPolls);
    l.scene.s.Run(cs::load_fn::kStartLoad, kScenery);
    EXPECT_EQ(l.scene.s.Run(cs::load_fn::kIsLoaded, kScenery).r3, 0u);
    ASSERT_TRUE(l.archive.Deliver(l.scene.s.image, 2)) << "the kind-0 read";
    EXPECT_EQ(l.scene.s.Run(cs::load_fn::kIsLoaded, kScenery).r3, 1u);
    const uint32_t model = l.Field(rec::kAreaModel);
    EXPECT_EQ(l.Word(model + po::kFlags) & po::kLoaded, 0u) << "the course area model has not arrived";
    EXPECT_EQ(l.Word(model + cls::kAnimationSet), 0u);
    l.archive.DeliverAll(l.scene.s.image);
    ExpectCourseAreaModelBuilt(l);
}

INSTANTIATE_TEST_SUITE_P(BothForms, StreamedLoad,
                         testing::Combine(testing::Bool(), testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(FormName(std::get<0>(info.param))) + SetName(std::get<1>(info.param));
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace

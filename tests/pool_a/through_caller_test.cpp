// Through the callers: the built Scene::SetUp (as the race's and the front
// end's set-ups call it) fills pool A, whose built set-up constructs one
// object each of kinds 0, 3 and 4 (their constructors, not built yet, are
// recording fakes that leave what the constructors leave: the list node, the
// title's class table, state 0, index -1 and the pool record word); the
// built claim and ScenePools::CallClaimedA then reach the set-ups of kinds
// 0, 3 and 4 through the kinds' table, which request by the model number:
// 197 ids per model in the race, 226 in the front end, for the same car.
#include <gtest/gtest.h>

#include <vector>

#include "qel_pch.h"
#include "records/course_resources.h"
#include "records/pool_a.h"
#include "support/call_script.h"
#include "support/pool_a_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using test_support::ScriptedCall;
namespace pa = ::pool_a;
namespace su = ::pool_a::set_up;
namespace sc = scene_core;

constexpr uint32_t kClaimA = 0x820C42C8u, kCallClaimedA = 0x820C4338u;
constexpr uint32_t kCourse = 0x4A700000u, kCourseTable = 0x4A700100u;
constexpr uint32_t kAcquireFake = 0x820D79A8u;
constexpr uint32_t kModel = 7;

struct Family {
    const char* name;
    uint32_t mode;
    uint32_t body;          // the kind-0 body request
    uint32_t models_args[3];  // kind 3's RequestModels(base, multiplier, addend)
    uint32_t kind4_id;
};

class ThroughCaller : public ::testing::TestWithParam<std::tuple<ConstantSet, Family>> {
protected:
    ThroughCaller() {
        w.FakeSceneCallees();
        w.FakeConstructors();
        for (uint32_t address : {su::kRequestBodies, su::kRequestBodiesRace, su::kRequestLayers, su::kCreateTexture,
                                 su::kRequestModels})
            w.s.Fake(address);
        // The kinds' set-ups as the program's lookup table holds them.
        for (uint32_t kind : {0u, 3u, 4u}) w.PlaceSetUp(kind);
        w.Put(course_resources::kGlobal, kCourse);
        w.Put(kCourse, kCourseTable);
        w.Put(kCourseTable + 4 * su::kCourseAcquireSlot, kAcquireFake);
        w.s.FakeUnlisted(kAcquireFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    }
    const Family& family() const { return std::get<1>(GetParam()); }

    // One object of each of kinds 0, 3 and 4 (and of the pool-B kinds those
    // counts give).
    void SetUpScene() { w.SetUpScene(family().mode, {1, 0, 1, 0, 1}); }
    // Claims the kind's first object and sets it up with `params`.
    uint32_t ClaimAndSetUp(uint32_t kind, uint32_t params) {
        const PPCContext claim = w.s.Run(kClaimA, kPoolA, kind);
        EXPECT_EQ(static_cast<int32_t>(claim.r3), 0) << kind;
        return static_cast<uint32_t>(w.s.Run(kCallClaimedA, kPoolA, kind, claim.r3, params).r3);
    }
    std::vector<test_support::LoggedCall> CallsTo(std::initializer_list<uint32_t> callees) const {
        std::vector<test_support::LoggedCall> calls;
        for (const auto& c : w.s.log.Calls())
            for (uint32_t callee : callees)
                if (c.callee == callee) calls.push_back(c);
        return calls;
    }

    PoolAImage w{{.constants = std::get<0>(GetParam()), .mode = 0xFFu}};
};

TEST_P(ThroughCaller, SceneSetUpThenClaimsSetUpKinds034ByTheModelNumber) {
    SetUpScene();
    EXPECT_EQ(w.Word(kPoolA + sc::pool_a::kMode), family().mode);
    std::array<uint32_t, pa::kinds::kCount> object{};
    for (uint32_t kind : {0u, 3u, 4u}) {
        const auto objects = w.s.ListObjects(kPoolA + sc::pool_a::List(kind));
        ASSERT_EQ(objects.size(), 1u) << kind;
        object[kind] = objects[0];
        EXPECT_EQ(w.Word(object[kind] + pa::head::kClassTable), pa::kinds::kClassTable[kind]);
        EXPECT_EQ(w.Word(object[kind] + pa::head::kIndex), 0u);
        EXPECT_EQ(w.Word(object[kind] + kPoolRecordWord[kind]), kPoolA);
    }
    w.s.log.Clear();

    // Kind 0: its ModelParams names model 7.
    for (uint32_t o = 0; o < model_params::kSize; o += 4) w.Put(kParams + o, 0);
    w.Put(kParams + model_params::kModelNumber, kModel);
    EXPECT_EQ(ClaimAndSetUp(0, kParams), object[0]);
    EXPECT_EQ(w.Word(object[0] + pa::head::kState), pa::head::kClaimed);
    EXPECT_EQ(w.Word(object[0] + su::kA0Params), kModel);

    // Kinds 3 and 4 name the kind-0 object, as their claimer does.
    w.Put(object[3] + pa::head::kKindZero, object[0]);
    w.Put(object[4] + pa::head::kKindZero, object[0]);
    const uint32_t kind4_id = family().kind4_id;
    w.archive.Serve(kind4_id, 0x200);
    EXPECT_EQ(ClaimAndSetUp(3, kParams + 0x1000), object[3]);
    EXPECT_EQ(ClaimAndSetUp(4, kParams + 0x2000), object[4]);

    std::vector<test_support::ExpectedCall> want;
    for (const ScriptedCall& c : std::vector<ScriptedCall>{
             {su::kCreateTexture, {pa::title::kComposedFormat, kTextureWidth, kTextureHeight}, {}, su::kA0AfterCreate},
             {family().body, {object[0]}, {}, family().mode == 0 ? su::kA0AfterBodies : su::kA0AfterBodiesRace},
             {su::kRequestLayers, {object[0]}, {}, su::kA0AfterLayers},
             {su::kRequestModels,
              {object[3], family().models_args[0], family().models_args[1], family().models_args[2]},
              {},
              family().mode == 0 ? su::kA3AfterModels : su::kA3AfterModelsRace}})
        want.push_back(c.Expected());
    EXPECT_EQ(test_support::FirstDifferingCall(CallsTo({su::kCreateTexture, su::kRequestBodies, su::kRequestBodiesRace,
                                                        su::kRequestLayers, su::kRequestModels}),
                                               want),
              "");
    // The first model kind 3's arguments give, and kind 4's read.
    const uint32_t first = kModel * family().models_args[1] + family().models_args[0] + family().models_args[2];
    EXPECT_EQ(first, family().mode == 0 ? 226 * kModel + 1110 : 197 * kModel + 11251);
    const auto requests = w.archive.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].id, kind4_id);
    EXPECT_EQ(requests[0].destination, w.Word(kScene + sc::record::kStaging));
    EXPECT_EQ(requests[0].context, object[4]);
}

INSTANTIATE_TEST_SUITE_P(
    BothSetsAndFamilies, ThroughCaller,
    ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                       ::testing::Values(Family{"race", 1, su::kRequestBodiesRace, {11061, 197, 190}, 197 * kModel + 11257},
                                         Family{"front_end", 0, su::kRequestBodies, {891, 226, 219}, 226 * kModel + 1116})),
    [](const auto& info) {
        return std::string(std::get<1>(info.param).name) +
               (std::get<0>(info.param) == ConstantSet::kPlausible ? "_plausible" : "_scrambled");
    });

}  // namespace QEL_TEST_UNIT
}  // namespace

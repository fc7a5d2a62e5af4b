// The car scene fixture (support/car_scene.h) as the built scene pools meet
// it: pool B's records are constructed through the function table in list
// order and numbered, the real claims and gets find them, pool A's objects
// are claimed and set up through their recording fakes and answer their
// readiness by script, and the call-log comparison names the first call
// that differs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "car_specs/scene_records.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/model_parts.h"
#include "records/model_part.h"
#include "support/car_scene.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cs = test_support::car_scene;
namespace sc = car_specs::scene;
using cs::CarScene;
using cs::CarSceneOptions;
using cs::ExpectedCall;

constexpr uint32_t kBodyConstruct = car_model_fn::kBodyConstruct;
constexpr uint32_t kCarConstruct = car_model_fn::kConstruct;

// A constructor fake as the pool records' constructors begin: the list node
// (the real ListNode::ListNode), then +20 = -1, the class table and state 0.
test_support::FakeCallees::Behaviour HeadConstructor(CarScene& scene, uint32_t vtable) {
    // The lambda runs later, when the pool set-up calls the constructor, so `vtable` is captured
    // by value and `scene` by reference: the scene has to outlive the binding.
    return [&scene, vtable](PPCContext& ctx, uint8_t*) {
        const uint32_t record = static_cast<uint32_t>(ctx.r3);
        scene.Run(0x82594050u, ctx.r3, ctx.r4);
        // -1 matches no place in a list, so the later check that the index equals n passes only if
        // the set-up numbered the record after its constructor returned.
        scene.image.Write<int32_t>(record + pool_b_head::kIndex, -1);
        scene.image.Write<uint32_t>(record + pool_b_head::kVtable, vtable);
        scene.image.Write<uint32_t>(record + pool_b_head::kState, 0);
    };
}

TEST(CarScene, PoolBIsConstructedThroughTheTableInListOrderAndNumbered) {
    CarSceneOptions options;
    // One count per kind, 0 to 7. Kinds 0 and 7 hold several records, so both construction order
    // and numbering show; kind 6 holds one, so a second claim runs it dry.
    options.pool_b = {2, 1, 1, 1, 1, 2, 1, 3};
    CarScene scene(options);
    // Both fakes must be bound before SetUp, which is where the constructors are called.
    scene.fakes.BindBody(kBodyConstruct, scene.log.Recording(kBodyConstruct, HeadConstructor(scene, 0x82005130u)));
    scene.fakes.BindBody(kCarConstruct, scene.log.Recording(kCarConstruct, HeadConstructor(scene, 0x82004F90u)));
    scene.SetUp();

    // Five calls are wanted: two bodies, then three car models, each with the record in r3 and its
    // list in r4. The comparison also reports extra calls, so an entry logged for one of the kinds
    // between would fail here.
    std::vector<ExpectedCall> want;
    for (uint32_t n = 0; n < 2; ++n)
        want.push_back(ExpectedCall{.step = "body " + std::to_string(n), .callee = kBodyConstruct}
                           .R(3, CarScene::RecordB(0, n))
                           .R(4, CarScene::ListB(0)));
    for (uint32_t n = 0; n < 3; ++n)
        want.push_back(ExpectedCall{.step = "car model " + std::to_string(n), .callee = kCarConstruct}
                           .R(3, CarScene::RecordB(7, n))
                           .R(4, CarScene::ListB(7)));
    EXPECT_EQ(cs::FirstDifferingCall(scene.log.Calls(), want), "");

    // Each list is walked from its head for exactly the configured count. `at` is declared outside
    // the inner loop so that its last value can be checked: for kind 7 it passes places 0, 1 and 2
    // and must then be 0, which catches a list that is too long.
    for (uint32_t kind = 0; kind < 8; ++kind) {
        uint32_t at = scene.image.Read<uint32_t>(CarScene::ListB(kind) + sc::kListHead);
        for (uint32_t n = 0; n < options.pool_b[kind]; ++n, at = scene.image.Read<uint32_t>(at + sc::kNodeNext)) {
            // An assertion that stops the test, because the loop would otherwise go on to read a
            // next pointer from a wrong address.
            ASSERT_EQ(at, CarScene::RecordB(kind, n)) << "kind " << kind << " place " << n;
            EXPECT_EQ(scene.image.Read<uint32_t>(at + pool_b_head::kIndex), n);
            EXPECT_EQ(scene.image.Read<uint32_t>(at + pool_b_head::kState), 0u);
        }
        EXPECT_EQ(at, 0u) << "kind " << kind << "'s list ends";
    }
    EXPECT_EQ(scene.image.Read<uint32_t>(CarScene::RecordB(7, 2) + pool_b_head::kVtable), 0x82004F90u);
    EXPECT_EQ(scene.image.Read<uint32_t>(CarScene::RecordB(1, 0) + pool_b_head::kVtable), model_parts::kVtableWord)
        << "kind 1 built by the model parts' constructor";
    EXPECT_EQ(scene.image.Read<uint32_t>(CarScene::RecordB(2, 0) + pool_b_head::kVtable), cs::HeadOnlyTable(2));
    EXPECT_EQ(scene.image.Read<uint32_t>(0x82004F90u), car_model_fn::kDelete) << "the class table's slot 0";

    // The built claims and gets find the records: the second claim of kind 7
    // takes place 1, and its get answers that record.
    EXPECT_EQ(scene.Run(car_model_fn::kClaimB, cs::kScene, 7).r3, 0u);
    EXPECT_EQ(scene.Run(car_model_fn::kClaimB, cs::kScene, 7).r3, 1u);
    EXPECT_EQ(static_cast<uint32_t>(scene.Run(car_model_fn::kGetB, cs::kScene, 7, 1).r3), CarScene::RecordB(7, 1));
    // The first claim takes the single record at place 0; the next answers -1, compared as the low
    // 32 bits of r3.
    EXPECT_EQ(static_cast<uint32_t>(scene.Run(car_model_fn::kClaimB, cs::kScene, 6).r3), 0u);
    EXPECT_EQ(static_cast<uint32_t>(scene.Run(car_model_fn::kClaimB, cs::kScene, 6).r3), 0xFFFFFFFFu)
        << "kind 6 holds one record";
}

TEST(CarScene, PoolAObjectsAreClaimedSetUpAndReadyByScript) {
    CarScene scene;
    const uint32_t pool_a = scene.image.Read<uint32_t>(sc::kPoolAGlobal);
    ASSERT_EQ(pool_a, cs::kPoolA);
    // The pool is reachable both from its own global and through the scene's field, and the two
    // must agree.
    EXPECT_EQ(scene.image.Read<uint32_t>(scene.image.Read<uint32_t>(sc::kSceneGlobal) + sc::kScenePoolA), pool_a);
    // Two claims, so that the object set up below is at place 1 and a mix-up with place 0 would
    // show. Place 0 stays without a script for the last check.
    EXPECT_EQ(scene.Run(car_model_fn::kClaimA, pool_a, 5).r3, 0u);
    EXPECT_EQ(scene.Run(car_model_fn::kClaimA, pool_a, 5).r3, 1u);
    const uint32_t object = CarScene::ObjectA(5, 1);
    EXPECT_EQ(static_cast<uint32_t>(scene.Run(car_model_fn::kCallClaimedA, pool_a, 5, 1, 0x49ABC000u).r3), object);
    // The set-up gets the object in r3 and the caller's data word unchanged in r4. As this is the
    // whole expected log, the two claims must have logged nothing.
    const std::vector<ExpectedCall> want = {
        ExpectedCall{.step = "kind-5 set-up", .callee = sc::kPoolASetUp[5]}.R(3, object).R(4, 0x49ABC000u)};
    EXPECT_EQ(cs::FirstDifferingCall(scene.log.Calls(), want), "");

    // The script counts checks: with 2, the first two answer 0 and the third answers 1. The fourth
    // shows that the object stays ready.
    scene.SetReadyAfter(object, 2);
    std::vector<uint32_t> answers;
    for (int k = 0; k < 4; ++k)
        answers.push_back(static_cast<uint32_t>(scene.RunBound(sc::kPoolAChecks[5], object).r3));
    EXPECT_EQ(answers, (std::vector<uint32_t>{0, 0, 1, 1}));
    EXPECT_EQ(scene.RunBound(sc::kPoolAChecks[5], CarScene::ObjectA(5, 0)).r3, 1u) << "an object without a script";
}

// The real binders of the model parts find parts and bones of the scene's
// stand-in engine models by name (case-folded), and a name the model lacks
// binds nothing.
TEST(CarScene, TheRealBindersBindPartsAndBonesOfAStandInEngineModel) {
    namespace mp = model_part;
    CarScene scene;
    // Indices count from 0, so MIRROR is part 2 and SEAT is bone 2, the values checked after
    // binding.
    const uint32_t model = scene.PlaceEngineModel(
        2, {.parts = {"BODY", "WHEEL_FL", "MIRROR"}, .nodes = {-1, 2, 0, 1}, .bones = {"root", "hub", "SEAT"}});
    ASSERT_EQ(model, CarScene::EngineModel(2));
    constexpr uint32_t kPart = 0x49A00000u, kName = 0x49A01000u;
    // Constructs the part anew at the same address, so no binding carries over from an earlier
    // use. Both names pass through one buffer, and the bone name overwrites the part name before
    // any bind; a part that kept just the buffer's address would then look for the wrong name.
    auto fresh_part = [&](const char* name, const char* bone) {
        scene.Run(mp::fn::kConstruct, kPart);
        scene.image.WriteText(kName, name);
        scene.Run(mp::fn::kSetName, kPart, kName);
        scene.image.WriteText(kName, bone);
        scene.Run(mp::fn::kSetName2, kPart, kName);
    };
    // Lower case here against upper case in the model, for the part and the bone alike, so both
    // lookups need the case folding.
    fresh_part("mirror", "seat");
    EXPECT_EQ(scene.Run(mp::fn::kBindToNode, kPart, model).r3, 1u);
    EXPECT_EQ(scene.image.Read<uint32_t>(kPart + mp::kModel), model);
    EXPECT_EQ(scene.image.Read<uint32_t>(kPart + mp::kPartRecord),
              scene.image.Read<uint32_t>(model + mp::model::kParts) + 2 * mp::model::kPartRecordSize);
    EXPECT_EQ(scene.image.Read<int32_t>(kPart + mp::kPartIndex), 2);

    // Cleared so that call 0 of the comparison below is the first call made by this bind.
    scene.log.Clear();
    EXPECT_EQ(scene.Run(mp::fn::kBindToNodeWithMatrix, kPart, model).r3, 1u);
    EXPECT_EQ(scene.image.Read<uint32_t>(kPart + mp::kSkeleton), model + mp::model::kSkeleton);
    EXPECT_EQ(scene.image.Read<int32_t>(kPart + mp::kBoneIndex), 2);
    // The bind must call each posing function once, in the array's order, with r3 pointing at the
    // skeleton inside the model.
    std::vector<ExpectedCall> posing;
    for (uint32_t address : cs::kSkeletonPosing)
        posing.push_back(ExpectedCall{.step = "posing", .callee = address}.R(3, model + mp::model::kSkeleton));
    EXPECT_EQ(cs::FirstDifferingCall(scene.log.Calls(), posing), "");

    fresh_part("SPOILER", "tail");
    EXPECT_EQ(scene.Run(mp::fn::kBindToNode, kPart, model).r3, 0u);
    EXPECT_EQ(scene.Run(mp::fn::kBindToNodeWithMatrix, kPart, model).r3, 0u);
    // The same word held the model's address after the earlier bind, so 0 shows that neither
    // failed bind left a model behind.
    EXPECT_EQ(scene.image.Read<uint32_t>(kPart + mp::kModel), 0u);
}

// The comparison names the first call that differs and the field, and a
// missing or extra call.
TEST(CarScene, TheCallLogComparisonNamesTheFirstDifferingCall) {
    // The register array starts at r3: r[0] is r3 and r[2] is r5. `b` is a copy that differs just
    // in its callee.
    cs::LoggedCall a{.callee = 0x820D7EE8u};
    a.r[0] = 0x40;
    a.r[2] = 7;
    a.lr = 0x820DB2B0u;
    a.r1 = 0x7000FF00u;
    a.stack = {{84, 0x1234u}};
    cs::LoggedCall b = a;
    b.callee = 0x825A7410u;
    const std::vector<cs::LoggedCall> got = {a, b};
    // Builds a new list on each call, so one case's change can't reach the next. Fields left out
    // of an expectation are not compared: the first call also carries r5 = 7 and a stack word,
    // which its expectation doesn't mention, and the unchanged list still matches.
    auto want = [] {
        return std::vector<ExpectedCall>{
            ExpectedCall{.step = "build", .callee = 0x820D7EE8u, .lr = 0x820DB2B0u}.R(3, 0x40),
            ExpectedCall{.step = "copy", .callee = 0x825A7410u, .r1 = 0x7000FF00u}.R(5, 7)};
    };
    EXPECT_EQ(cs::FirstDifferingCall(got, want()), "");
    // `change` is a plain function pointer, so the lambdas in the table can't capture anything.
    struct Case {
        const char* what;
        void (*change)(std::vector<ExpectedCall>&);
        std::string message;
    };
    // Each case alters one thing in the wanted list, never in the log. Messages count calls from 0
    // and give the logged value before the wanted one; the callee in brackets is the wanted one,
    // except for an extra call, which has no expectation and so no step name either.
    const Case cases[] = {
        {"register", [](auto& w) { w[1].R(5, 8); }, "call 1 (step \"copy\", 0x825A7410): r5 0x7 against 0x8"},
        {"callee", [](auto& w) { w[0].callee = 0x820D9870u; }, "call 0 (step \"build\", 0x820D9870): the callee was 0x820D7EE8"},
        {"LR", [](auto& w) { w[0].lr = 0x820DB2B4u; }, "call 0 (step \"build\", 0x820D7EE8): LR 0x820DB2B0 against 0x820DB2B4"},
        {"stack", [](auto& w) { w[1].stack = {{84, 0x1235u}}; },
         "call 1 (step \"copy\", 0x825A7410): stack word r1+84 0x1234 against 0x1235"},
        {"missing", [](auto& w) { w.push_back(ExpectedCall{.step = "third", .callee = 1}); },
         "call 2 (step \"third\", 0x1): missing, 2 calls made"},
        {"extra", [](auto& w) { w.pop_back(); }, "call 1 (0x825A7410): one more than the 1 expected"},
    };
    for (const Case& c : cases) {
        auto w = want();
        c.change(w);
        EXPECT_EQ(cs::FirstDifferingCall(got, w), c.message) << c.what;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// The car body's set-up (the kind-0 handler the real ScenePools::CallClaimedB
// runs) and release (through the real ScenePools::CallClaimedB2), in the car
// scene: the steps with the registers each is handed, the body model claimed
// and given back, a release without a body model, a scene with fewer body
// models than bodies, and a body at the top of guest memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "car_body_fixture.h"
#include "pool_claims.h"
#include "records/engine_lists.h"
#include "support/first_difference.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "vehicle_accessors/flags.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace car_body_fixture;

// CallClaimedB's and CallClaimedB2's frames and their handler calls' return
// addresses.
constexpr uint32_t kPoolsFrame = 112;
constexpr uint32_t kAfterSetUpHandler = 0x820C5BF4u;
constexpr uint32_t kAfterReleaseHandler = 0x820C5D44u;

// The scene record a set-up stores: the word at 0x826C2E44, which a test
// points away from the scene it hands the pools.
constexpr uint32_t kOtherScene = 0x4C100000u;

TEST(CarBodyClaims, TheSetUpBuildsTheDataClaimsABodyModelAndSetsItUpWithIt) {
    BodyScene s;
    s.scene.image.Write<uint32_t>(BodyScene::BodyModel(0) + pool_b_head::kState, 3);  // held by another user
    s.scene.image.Write<uint32_t>(sc::kSceneGlobal, kOtherScene);
    s.scene.image.Write<uint32_t>(kScene + sc::kScenePoolA, 0);  // pool A is the global's, not the scene's
    const uint32_t claimed = s.ClaimAndSetUp(kSourceA);
    ASSERT_EQ(claimed, 0u);

    const uint32_t body = BodyScene::Body(0), model = BodyScene::BodyModel(1), data = body + cb::kParams;
    const uint32_t handler_r1 = kEntryR1 - kPoolsFrame, r1 = handler_r1 - 112;
    EXPECT_EQ(cs::FirstDifferingCall(
                  s.scene.log.Calls(),
                  {Expect("the set-up", fn::kClaimAWithData, {body, kSourceA}, kAfterSetUpHandler, handler_r1),
                   Expect("the data", fn::kBuildData, {data, kSourceA}, fn::kClaimAWithData + 0x34, r1),
                   Expect("the claim", fn::kClaimA, {kPoolA, 0}, fn::kClaimAWithData + 0x48, r1),
                   Expect("the object's set-up", fn::kCallClaimedA, {kPoolA, 0, 1, data}, fn::kClaimAWithData + 0x5C,
                          r1),
                   Expect("pool A's kind-0 set-up", kSetUpA0, {model, data}, std::nullopt, r1 - 112)}),
              "");
    EXPECT_EQ(s.W(body + cb::kObject), model);
    EXPECT_EQ(s.W(body + cb::kScene), kOtherScene);
    EXPECT_EQ(s.State(body), 3u);
    EXPECT_EQ(s.State(model), 3u);
    EXPECT_EQ(s.State(BodyScene::BodyModel(2)), 0u);
    s.ExpectBuiltFrom(data, kSourceA);
    s.ExpectBuiltFrom(model + 32, kSourceA);
    EXPECT_EQ(s.W(BodyScene::Body(1) + cb::kObject), 0u) << "the other bodies are not set up";
}

TEST(CarBodyClaims, TheReleaseGivesTheBodyModelBackAndResetsTheData) {
    BodyScene s;
    s.scene.image.Write<uint32_t>(BodyScene::BodyModel(0) + pool_b_head::kState, 3);
    const uint32_t claimed = s.ClaimAndSetUp(kSourceA);
    s.scene.log.Clear();
    s.Release(claimed);

    const uint32_t body = BodyScene::Body(0), model = BodyScene::BodyModel(1);
    const uint32_t handler_r1 = kEntryR1 - kPoolsFrame, r1 = handler_r1 - 96;
    EXPECT_EQ(cs::FirstDifferingCall(
                  s.scene.log.Calls(),
                  {Expect("the release", fn::kOnClaimedB0, {body}, kAfterReleaseHandler, handler_r1),
                   Expect("the object's release", fn::kCallA, {kPoolA, 0, 1}, fn::kOnClaimedB0 + 0x2C, r1),
                   Expect("pool A's kind-0 release", kReleaseA0, {model}),
                   Expect("the initial tables", fn::kInitFloatTables, {body + cb::kParams}, fn::kOnClaimedB0 + 0x38,
                          r1)}),
              "");
    EXPECT_EQ(s.W(body + cb::kObject), 0u);
    EXPECT_EQ(s.W(body + cb::kScene), 0u);
    EXPECT_EQ(s.W(body + cb::kParams + ::model_params::kModelNumber), 0xFFFFFFFFu);
    EXPECT_EQ(s.State(body), 0u);
    EXPECT_EQ(s.State(model), 0u);
    EXPECT_EQ(s.State(BodyScene::BodyModel(0)), 3u);
}

TEST(CarBodyClaims, AReleaseWithoutABodyModelOnlyResetsTheTablesAndTheTwoWords) {
    BodyScene s;
    s.scene.Run(fn::kClaimB, kScene, 0);  // claimed, never set up
    const uint32_t body = BodyScene::Body(0);
    s.scene.image.Write<uint32_t>(body + cb::kScene, kScene);
    s.scene.image.Write<uint32_t>(body + cb::kParams, 17);
    const test_support::GuestImage before = s.scene.image.Clone();
    s.scene.log.Clear();
    s.Release(0);

    EXPECT_EQ(cs::FirstDifferingCall(s.scene.log.Calls(), {Expect("the release", fn::kOnClaimedB0, {body}),
                                                           Expect("the initial tables", fn::kInitFloatTables,
                                                                  {body + cb::kParams})}),
              "");
    EXPECT_EQ(s.W(body + cb::kScene), 0u);
    EXPECT_EQ(s.W(body + cb::kObject), 0u);
    EXPECT_EQ(s.W(body + cb::kParams), 0xFFFFFFFFu);
    EXPECT_EQ(test_support::FirstDifference(before, s.scene.image, kPoolA, sc::kPoolASize), "");
    for (uint32_t n = 0; n < 7; ++n)
        EXPECT_EQ(test_support::FirstDifference(before, s.scene.image, BodyScene::BodyModel(n), cs::kObjectStride), "")
            << "body model " << n;
}

// Two body models for the seven bodies: the first two bodies take them, the
// others find none. Both forms of the claim answer -1 then.
class CarBodiesWithoutAFreeBodyModel : public ::testing::TestWithParam<bool> {};

TEST_P(CarBodiesWithoutAFreeBodyModel, KeepTheirObjectWordAt0AndChangeNoWordOfAnyObject) {
    test_support::ScopedSwitch form{FLAGS_native_vehicle_accessors_storage_(), GetParam()};
    pool_claims::ResetForTesting();
    test_support::LogFileCapture log;
    BodyScene s(BodyOptions(7, 2));
    s.ClaimAndSetUp(kSourceA);
    s.ClaimAndSetUp(kSourceA);
    ASSERT_EQ(s.W(BodyScene::Body(1) + cb::kObject), BodyScene::BodyModel(1));

    const test_support::GuestImage before = s.scene.image.Clone();
    s.scene.log.Clear();
    for (uint32_t n = 2; n < 5; ++n) ASSERT_EQ(s.ClaimAndSetUp(kSourceB), n);
    std::vector<ExpectedCall> want;
    for (uint32_t n = 2; n < 5; ++n) {
        const uint32_t body = BodyScene::Body(n);
        want.push_back(Expect("body " + std::to_string(n) + "'s set-up", fn::kClaimAWithData, {body, kSourceB}));
        want.push_back(Expect("its data", fn::kBuildData, {body + cb::kParams, kSourceB}));
        want.push_back(Expect("its refused claim", fn::kClaimA, {kPoolA, 0}));
    }
    EXPECT_EQ(cs::FirstDifferingCall(s.scene.log.Calls(), want), "");
    for (uint32_t n = 2; n < 5; ++n) {
        EXPECT_EQ(s.W(BodyScene::Body(n) + cb::kObject), 0u) << n;
        EXPECT_EQ(s.W(BodyScene::Body(n) + cb::kScene), kScene) << n;
        s.ExpectBuiltFrom(BodyScene::Body(n) + cb::kParams, kSourceB);
    }
    // Not one word of pool A's record, of any object of any kind, or of the
    // bodies that hold the two body models changes.
    EXPECT_EQ(test_support::FirstDifference(before, s.scene.image, kPoolA, sc::kPoolASize), "");
    for (uint32_t kind = 0; kind < sc::kPoolAKinds; ++kind)
        for (uint32_t n = 0; n < s.scene.options().pool_a[kind]; ++n)
            EXPECT_EQ(test_support::FirstDifference(before, s.scene.image, CarScene::ObjectA(kind, n),
                                                    cs::kObjectStride),
                      "")
                << "kind " << kind << " object " << n;
    for (uint32_t n = 0; n < 2; ++n)
        EXPECT_EQ(test_support::FirstDifference(before, s.scene.image, BodyScene::Body(n), cb::kSize), "") << n;

    // The bodies without an object release nothing of pool A.
    s.scene.log.Clear();
    for (uint32_t n = 2; n < 5; ++n) s.Release(n);
    EXPECT_TRUE(s.scene.log.CallsTo(fn::kCallA).empty());
    EXPECT_EQ(s.State(BodyScene::BodyModel(0)), 3u);
    EXPECT_EQ(s.State(BodyScene::BodyModel(1)), 3u);

    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "ScenePools::ClaimAWithData: pool A has no free object of kind 0;"), 1u)
        << text;
}

INSTANTIATE_TEST_SUITE_P(ClaimForms, CarBodiesWithoutAFreeBodyModel, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Native" : "Translated"); });

TEST(CarBodyClaims, ABodyEndingAtTheTopOfGuestMemoryIsBuiltSetUpReleasedAndDestroyed) {
    constexpr uint32_t kTop = 0xFFFFFFF0u;
    const uint32_t body = kTop - cb::kSize;
    BodyScene s(BodyOptions(0, 1));
    for (uint32_t o = 0; o < 16; o += 4) s.scene.image.Write<uint32_t>(kTop + o, 0xC0DE0000u + o);
    s.scene.Run(fn::kBodyConstruct, body, CarScene::ListB(0));
    s.scene.image.Write<uint32_t>(body + cb::kIndex, 0);
    EXPECT_EQ(s.W(body + cb::kScene), 0u);
    const uint32_t claimed = s.ClaimAndSetUp(kSourceA);
    EXPECT_EQ(s.W(body + cb::kObject), BodyScene::BodyModel(0));
    EXPECT_EQ(s.W(body + cb::kScene), kScene);
    s.ExpectBuiltFrom(body + cb::kParams, kSourceA);
    s.ExpectBuiltFrom(BodyScene::BodyModel(0) + 32, kSourceA);
    s.Release(claimed);
    EXPECT_EQ(s.W(body + cb::kObject), 0u);
    EXPECT_EQ(s.W(body + cb::kScene), 0u);
    EXPECT_EQ(s.State(BodyScene::BodyModel(0)), 0u);
    s.scene.Run(fn::kBodyDelete, body, 0);
    EXPECT_EQ(s.W(body + cb::kVtable), engine_lists::kNodeClass);
    EXPECT_EQ(s.W(CarScene::ListB(0) + sc::kListCount), 0u);
    for (uint32_t o = 0; o < 16; o += 4) EXPECT_EQ(s.W(kTop + o), 0xC0DE0000u + o) << "past the body: +" << o;
}

}  // namespace QEL_TEST_UNIT
}  // namespace

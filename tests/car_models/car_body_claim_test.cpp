// The car body's set-up (the kind-0 handler the real ScenePools::CallClaimedB
// runs) and release (through the real ScenePools::CallClaimedB2): the steps
// with the registers each is handed, the body model claimed and given back,
// a release without a body model, a pool A with no free kind-0 object, and a
// body at the top of guest memory.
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
constexpr uint32_t kOtherScene = 0x40030000u;

void ExpectBuiltFrom(const test_support::GuestImage& image, uint32_t data, uint32_t source) {
    for (uint32_t o = 0; o < ::model_params::kSize; o += 4)
        ASSERT_EQ(image.Read<uint32_t>(data + o), BuiltWord(source, o)) << "+" << o;
}

TEST_F(CarBodies, TheSetUpBuildsTheDataClaimsABodyModelAndSetsItUpWithIt) {
    const auto objects = Fill(ListA(0), {3, 0, 0});  // object 0 held by another user
    Fill(ListA(1), {0});
    ConstructBodies(2);
    image_.Write<uint32_t>(sc::kSceneGlobal, kOtherScene);
    image_.Write<uint32_t>(kScene + sc::kScenePoolA, 0);  // pool A is the global's, not the scene's
    const size_t from = Mark();
    const uint32_t claimed = ClaimAndSetUp(kSourceA);
    ASSERT_EQ(claimed, 0u);

    const uint32_t handler_r1 = kEntryR1 - kPoolsFrame, r1 = handler_r1 - 112;
    const uint32_t data = Body(0) + cb::kParams;
    EXPECT_EQ(Steps(from, {{.callee = fn::kClaimAWithData, .r3 = Body(0), .r4 = kSourceA,
                            .lr = kAfterSetUpHandler, .r1 = handler_r1},
                           {.callee = fn::kBuildData, .r3 = data, .r4 = kSourceA,
                            .lr = fn::kClaimAWithData + 0x34, .r1 = r1},
                           {.callee = fn::kClaimA, .r3 = pf::kPoolA, .r4 = 0, .lr = fn::kClaimAWithData + 0x48, .r1 = r1},
                           {.callee = fn::kCallClaimedA, .r3 = pf::kPoolA, .r4 = 0, .r5 = 1, .r6 = data,
                            .lr = fn::kClaimAWithData + 0x5C, .r1 = r1},
                           {.callee = kSetUpA0, .r3 = objects[1], .r4 = data}}),
              "");
    EXPECT_EQ(W(Body(0) + cb::kObject), objects[1]);
    EXPECT_EQ(W(Body(0) + cb::kScene), kOtherScene);
    EXPECT_EQ(State(Body(0)), 3u);
    EXPECT_EQ(State(objects[1]), 3u);
    EXPECT_EQ(State(objects[2]), 0u);
    ExpectBuiltFrom(image_, data, kSourceA);
    ExpectBuiltFrom(image_, objects[1] + 32, kSourceA);
    EXPECT_EQ(W(Body(1) + cb::kObject), 0u) << "the other body is not set up";
}

TEST_F(CarBodies, TheReleaseGivesTheBodyModelBackAndResetsTheData) {
    const auto objects = Fill(ListA(0), {3, 0});
    ConstructBodies(1);
    const uint32_t claimed = ClaimAndSetUp(kSourceA);
    const size_t from = Mark();
    Call(&sub_820C5C88, kScene, 0, claimed);

    const uint32_t handler_r1 = kEntryR1 - kPoolsFrame, r1 = handler_r1 - 96;
    EXPECT_EQ(Steps(from, {{.callee = fn::kOnClaimedB0, .r3 = Body(0), .lr = kAfterReleaseHandler, .r1 = handler_r1},
                           {.callee = fn::kCallA, .r3 = pf::kPoolA, .r4 = 0, .r5 = 1,
                            .lr = fn::kOnClaimedB0 + 0x2C, .r1 = r1},
                           {.callee = kReleaseA0, .r3 = objects[1]},
                           {.callee = fn::kInitFloatTables, .r3 = Body(0) + cb::kParams,
                            .lr = fn::kOnClaimedB0 + 0x38, .r1 = r1}}),
              "");
    EXPECT_EQ(W(Body(0) + cb::kObject), 0u);
    EXPECT_EQ(W(Body(0) + cb::kScene), 0u);
    EXPECT_EQ(W(Body(0) + cb::kParams + ::model_params::kModelNumber), 0xFFFFFFFFu);
    EXPECT_EQ(State(Body(0)), 0u);
    EXPECT_EQ(State(objects[1]), 0u);
    EXPECT_EQ(State(objects[0]), 3u);
}

TEST_F(CarBodies, AReleaseWithoutABodyModelOnlyResetsTheTablesAndTheTwoWords) {
    const auto objects = Fill(ListA(0), {3, 3});
    ConstructBodies(1);
    Call(&sub_820C5AB0, kScene, 0);  // claimed, never set up
    image_.Write<uint32_t>(Body(0) + cb::kScene, kScene);
    image_.Write<uint32_t>(Body(0) + cb::kParams, 17);
    const test_support::GuestImage before = image_.Clone();
    const size_t from = Mark();
    Call(&sub_820C5C88, kScene, 0, 0);

    EXPECT_EQ(Steps(from, {{.callee = fn::kOnClaimedB0, .r3 = Body(0)},
                           {.callee = fn::kInitFloatTables, .r3 = Body(0) + cb::kParams}}),
              "");
    EXPECT_EQ(W(Body(0) + cb::kScene), 0u);
    EXPECT_EQ(W(Body(0) + cb::kObject), 0u);
    EXPECT_EQ(W(Body(0) + cb::kParams), 0xFFFFFFFFu);
    EXPECT_EQ(test_support::FirstDifference(before, image_, pf::kPoolA, sc::kPoolASize), "");
    for (uint32_t object : objects) EXPECT_EQ(test_support::FirstDifference(before, image_, object, 0x2000), "");
}

// Pool A holds one kind-0 object, which the first body takes; the second
// and third bodies find none. Both forms of the claim answer -1 then.
class CarBodiesWithoutAFreeObject : public CarBodies, public ::testing::WithParamInterface<bool> {};

TEST_P(CarBodiesWithoutAFreeObject, LeaveTheirObjectWordAt0AndTouchNoOtherObject) {
    test_support::ScopedSwitch form{FLAGS_native_vehicle_accessors_storage_(), GetParam()};
    pool_claims::ResetForTesting();
    test_support::LogFileCapture log;
    const auto objects = Fill(ListA(0), {0});
    const auto others = Fill(ListA(1), {0});  // a free object of another kind
    ConstructBodies(3);
    ClaimAndSetUp(kSourceA);
    ASSERT_EQ(W(Body(0) + cb::kObject), objects[0]);

    const test_support::GuestImage before = image_.Clone();
    const size_t from = Mark();
    const uint32_t second = ClaimAndSetUp(kSourceB);
    ASSERT_EQ(second, 1u);
    const uint32_t data = Body(1) + cb::kParams;
    EXPECT_EQ(Steps(from, {{.callee = fn::kClaimAWithData, .r3 = Body(1), .r4 = kSourceB},
                           {.callee = fn::kBuildData, .r3 = data, .r4 = kSourceB},
                           {.callee = fn::kClaimA, .r3 = pf::kPoolA, .r4 = 0}}),
              "");
    EXPECT_EQ(W(Body(1) + cb::kObject), 0u);
    EXPECT_EQ(W(Body(1) + cb::kScene), kScene);
    ExpectBuiltFrom(image_, data, kSourceB);
    // Not one word of the first body, its object, the other kind's object or
    // pool A's record changes.
    EXPECT_EQ(test_support::FirstDifference(before, image_, Body(0), cb::kSize), "");
    EXPECT_EQ(test_support::FirstDifference(before, image_, objects[0], 0x2000), "");
    EXPECT_EQ(test_support::FirstDifference(before, image_, others[0], 0x2000), "");
    EXPECT_EQ(test_support::FirstDifference(before, image_, pf::kPoolA, sc::kPoolASize), "");

    ClaimAndSetUp(kSourceB);
    EXPECT_EQ(W(Body(2) + cb::kObject), 0u);
    // The bodies without an object release nothing of pool A.
    Call(&sub_820C5C88, kScene, 0, 1);
    Call(&sub_820C5C88, kScene, 0, 2);
    EXPECT_TRUE(fakes_.CallsTo(fn::kCallA).empty());
    EXPECT_EQ(State(objects[0]), 3u);
    EXPECT_EQ(W(Body(0) + cb::kObject), objects[0]);

    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "ScenePools::ClaimAWithData: pool A has no free object of kind 0;"), 1u)
        << text;
}

INSTANTIATE_TEST_SUITE_P(ClaimForms, CarBodiesWithoutAFreeObject, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Native" : "Translated"); });

TEST_F(CarBodies, ABodyEndingAtTheTopOfGuestMemoryIsBuiltSetUpReleasedAndDestroyed) {
    constexpr uint32_t kTop = 0xFFFFFFF0u;
    const uint32_t body = kTop - cb::kSize;
    for (uint32_t o = 0; o < 16; o += 4) image_.Write<uint32_t>(kTop + o, 0xC0DE0000u + o);
    const auto objects = Fill(ListA(0), {0});
    Call(&sub_820DB770, body, ListB(0));
    image_.Write<uint32_t>(body + cb::kIndex, 0);
    EXPECT_EQ(W(body + cb::kScene), 0u);
    const uint32_t claimed = ClaimAndSetUp(kSourceA);
    EXPECT_EQ(W(body + cb::kObject), objects[0]);
    EXPECT_EQ(W(body + cb::kScene), kScene);
    ExpectBuiltFrom(image_, body + cb::kParams, kSourceA);
    ExpectBuiltFrom(image_, objects[0] + 32, kSourceA);
    Call(&sub_820C5C88, kScene, 0, claimed);
    EXPECT_EQ(W(body + cb::kObject), 0u);
    EXPECT_EQ(W(body + cb::kScene), 0u);
    EXPECT_EQ(State(objects[0]), 0u);
    Call(&sub_820DB7C8, body, 0);
    EXPECT_EQ(W(body + cb::kVtable), engine_lists::kNodeClass);
    for (uint32_t o = 0; o < 16; o += 4) EXPECT_EQ(W(kTop + o), 0xC0DE0000u + o) << "past the body: +" << o;
}

}  // namespace QEL_TEST_UNIT
}  // namespace

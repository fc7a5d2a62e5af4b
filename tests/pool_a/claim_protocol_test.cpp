// The claim and load protocol the kinds share, on a scene the built
// Scene::SetUp filled: a kind whose objects are all claimed answers -1 and
// changes nothing; ScenePools::CallClaimedA on an object that is not claimed
// runs no set-up; the same object set up twice requests twice; a completion
// reaches the kind's callback with the handle, the staging buffer and the
// object, and none reaches it after the block's release, whether the read
// was still queued (withdrawn) or had started (orphaned). Kind 4 stands for
// every kind: its one block and its callback (a recording fake).
#include <gtest/gtest.h>

#include <vector>

#include "qel_pch.h"
#include "records/pool_a.h"
#include "support/first_difference.h"
#include "support/pool_a_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
namespace pa = ::pool_a;
namespace su = ::pool_a::set_up;
namespace sc = scene_core;
namespace rb = scene_core::resource_block;

constexpr uint32_t kClaimA = 0x820C42C8u, kCallClaimedA = 0x820C4338u;
constexpr uint32_t kKind0 = 0x4A7A0000u;
constexpr uint32_t kModel = 11;

class ClaimProtocol : public ::testing::TestWithParam<ConstantSet> {
protected:
    ClaimProtocol() {
        w.FakeSceneCallees();
        w.FakeConstructors();
        w.PlaceSetUp(4);
        w.s.Fake(su::kA4OnLoaded);
        w.SetUpScene(1, {0, 0, 0, 0, 2});  // two kind-4 objects
        objects = w.s.ListObjects(kPoolA + sc::pool_a::List(4));
        for (uint32_t o : objects) w.Put(o + pa::head::kKindZero, kKind0);
        w.Put(kKind0 + pa::head::kParamsLong, kModel);
        w.archive.Serve(Id(), 0x300);
        w.s.log.Clear();
    }
    static uint32_t Id() { return pa::ids::Id(pa::ids::kRace, kModel, pa::ids::kRaceKind4); }
    int32_t Claim() { return static_cast<int32_t>(w.s.Run(kClaimA, kPoolA, 4).r3); }
    uint32_t SetUp(uint32_t index) { return static_cast<uint32_t>(w.s.Run(kCallClaimedA, kPoolA, 4, index, kParams).r3); }
    std::vector<test_support::LoggedCall> Callbacks() const { return w.s.log.CallsTo(su::kA4OnLoaded); }

    PoolAImage w{{.constants = GetParam()}};
    std::vector<uint32_t> objects;
};

TEST_P(ClaimProtocol, AKindWithEveryObjectClaimedAnswersMinusOneAndChangesNothing) {
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(Claim(), 0);
    EXPECT_EQ(Claim(), 1);
    const test_support::GuestImage before = w.image().Clone();
    EXPECT_EQ(Claim(), -1);
    for (uint32_t o : objects) EXPECT_EQ(test_support::FirstDifference(before, w.image(), o, pa::kinds::kObjectSize[4]), "");
    EXPECT_EQ(test_support::FirstDifference(before, w.image(), kPoolA, sc::pool_a::kSize), "");
}

TEST_P(ClaimProtocol, AnObjectNotClaimedIsNotSetUp) {
    EXPECT_EQ(SetUp(0), 0u);
    EXPECT_TRUE(w.archive.Requests().empty());
    EXPECT_EQ(w.Word(objects[0] + su::kA4Block + rb::kState), rb::kInitialised);
}

TEST_P(ClaimProtocol, SetUpTwiceRequestsTwice) {
    ASSERT_EQ(Claim(), 0);
    EXPECT_EQ(SetUp(0), objects[0]);
    EXPECT_EQ(SetUp(0), objects[0]);
    const auto requests = w.archive.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].id, Id());
    EXPECT_EQ(requests[1].id, Id());
    EXPECT_EQ(w.Word(objects[0] + su::kA4Block + rb::kRequest), requests[1].ticket);
}

TEST_P(ClaimProtocol, ACompletionReachesTheCallbackWithHandleDataAndObject) {
    ASSERT_EQ(Claim(), 0);
    SetUp(0);
    const uint32_t ticket = w.archive.Requests().at(0).ticket;
    w.archive.Complete(ticket);
    const auto calls = Callbacks();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].r[0], ticket);
    EXPECT_EQ(calls[0].r[1], w.Word(kScene + sc::record::kStaging));
    EXPECT_EQ(calls[0].r[3], objects[0]);
    EXPECT_EQ(test_support::ReadBytes(w.image(), w.Word(kScene + sc::record::kStaging), 0x300), w.archive.Bytes(Id()));
}

TEST_P(ClaimProtocol, ACompletionAfterTheReleaseIsIgnored) {
    for (bool started : {false, true}) {
        SCOPED_TRACE(started ? "started" : "queued");
        w.s.log.Clear();
        w.Put(objects[0] + pa::head::kState, pa::head::kClaimed);
        SetUp(0);
        const uint32_t ticket = w.archive.Requests().back().ticket;
        if (started) w.archive.Start(ticket);
        // What the kind's release does with the block.
        w.s.Run(sc::fn::kReleaseBlock, objects[0] + su::kA4Block);
        w.archive.Complete(ticket);
        EXPECT_TRUE(Callbacks().empty());
        EXPECT_NE(w.Word(objects[0] + su::kA4Block + rb::kState), rb::kUsed);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, ClaimProtocol, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace

// Kind 1 released in the front end while its reads are still outstanding:
// 216 requests queued into the staging buffer, one of them already taken by
// the archive (in flight). The release withdraws the queued reads and
// orphans the one in flight; when the archive then finishes every read, no
// completion reaches the object: no model is loaded (from guest 0 or
// anywhere), the object's bytes stay as the release left them, and the
// canaries at guest 0 and past the object stay whole. Set up again, the
// object loads as before. Both title-word sets.
#include <gtest/gtest.h>

#include <vector>

#include "kind1_fixture.h"
#include "support/first_difference.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace pool_a_tests::kind1;
namespace tpa = test_support::pool_a;

class Kind1Lifetime : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(Kind1Lifetime, AReleaseWithReadsQueuedAndOneInFlightLeavesNothingToLand) {
    for (uint32_t in_flight : {0u, 100u, 215u}) {
        SCOPED_TRACE(in_flight);
        Kind1World k(GetParam(), 0);
        k.Construct();
        k.ServeAll(kModelNumber);
        k.SetUp(kRaceParams);
        const auto requests = k.w.archive.Requests();
        ASSERT_EQ(requests.size(), k1::kSlots);
        k.w.archive.Start(requests[in_flight].ticket);

        k.Run(k1::fn::kRelease, k.object);
        const std::vector<tpa::Range> canaries{{0, 0x2000}, {k.object + k1::kSize, 0x1000}};
        k.w.FillCanaries(canaries);
        const test_support::GuestImage released = k.w.image().Clone();
        k.w.s.log.Clear();

        k.w.archive.CompleteAll();
        EXPECT_TRUE(k.w.s.log.CallsTo(k1::fn::kModelLoad).empty());
        EXPECT_EQ(test_support::FirstDifference(released, k.w.image(), k.object, k1::kSize), "");
        EXPECT_EQ(k.w.CanaryBroken(canaries, {}), "");
        EXPECT_EQ(k.w.Word(tpa::kScene + scene_core::record::kStaging), tpa::kStaging);

        // Every state but the in-flight read's stays as the release kept it.
        for (uint32_t slot = 0; slot < k1::kSlots; ++slot) EXPECT_EQ(k.State(slot), rb::kReading) << slot;

        // Set up again, the object requests and loads all 216.
        k.SetUp(kRaceParams);
        const auto again = k.w.archive.Requests();
        ASSERT_EQ(again.size(), 2 * k1::kSlots);
        k.w.archive.CompleteAll();
        EXPECT_EQ(k.w.s.log.CallsTo(k1::fn::kModelLoad).size(), k1::kSlots);
        for (const auto& load : k.w.s.log.CallsTo(k1::fn::kModelLoad)) EXPECT_EQ(load.r[1], tpa::kStaging);
        EXPECT_EQ(k.Run(k1::fn::kAllLoaded, k.object).r3, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Kind1Lifetime, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace

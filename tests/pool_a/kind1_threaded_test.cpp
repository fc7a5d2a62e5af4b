// Kind 1's completions on a second host thread while the main thread polls
// the load test: once PoolA1::AllLoaded answers 1, every part model the
// object answers carries what its completion wrote into it (the thread-
// checking build sees each published state as ordering those words).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kind1_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace pool_a_tests::kind1;

constexpr uint32_t kMark = 0x4D4F444Cu;  // what the load fake writes into the model's word +8

TEST(Kind1Threaded, TheLoadTestSeesEveryModelTheCompletionsBuilt) {
    Kind1World k(ConstantSet::kScrambled, 0);
    k.Construct();
    k.ServeAll(kModelNumber);
    k.w.s.Fake(k1::fn::kModelLoad, [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 8, kMark ^ static_cast<uint32_t>(ctx.r3));
    });
    k.SetUp(kRaceParams);
    std::vector<uint32_t> tickets;
    for (const auto& r : k.w.archive.Requests()) tickets.push_back(r.ticket);
    ASSERT_EQ(tickets.size(), k1::kSlots);
    std::thread streaming = k.w.archive.CompleteOnThread(tickets);
    while (k.Run(k1::fn::kAllLoaded, k.object).r3 != 1) std::this_thread::yield();
    for (uint32_t part = 0; part < 16; ++part) {
        const uint32_t model = k.PartModel(part, 1, 1);
        ASSERT_NE(model, 0u) << part;
        EXPECT_EQ(k.w.Word(model + 8), kMark ^ model) << part;
    }
    streaming.join();
}

}  // namespace QEL_TEST_UNIT
}  // namespace

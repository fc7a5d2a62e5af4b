// The kind-6 object's packed completion on a second host thread, as the
// archive's streaming thread runs it, while the main thread polls the
// finishing step: once the step answers 1, the six models, the package, the
// first entry and the four positions are already there and nothing of the
// object changes after (the completion publishes the block's state last;
// the thread-checking build sees the order).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "body_world.h"
#include "kind6_world.h"
#include "qel_pch.h"
#include "records/pool_a.h"
#include "records/scene.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using namespace test_support::pool_a::kind6_world;
namespace bw = test_support::pool_a::body_world;
namespace f = ::pool_a::kind6_fn;

std::vector<uint32_t> ObjectWords(const bw::BodyWorld& b) {
    std::vector<uint32_t> words(k6::kSize / 4);
    for (uint32_t k = 0; k < words.size(); ++k) words[k] = b.w.Word(kObject + 4 * k);
    return words;
}

TEST(PoolAKind6Threads, NoHalfBuiltObjectIsSeenFinished) {
    for (uint32_t round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        bw::BodyWorld b(ConstantSet::kScrambled, 0, kObject);
        SetUpWorld(b);
        Construct(b);
        b.package.entries = {"pk07_pack"};
        b.skeleton.nodes = {"hub_rr", "hub_fl", "hub_rl", "hub_fr"};
        b.w.archive.Serve(kId, Resource().Bytes());
        b.w.s.Run(f::kSetUp, kObject, kParams);
        std::thread completion = b.w.archive.CompleteOnThread({b.w.Word(kObject + k6::kHandle)});
        std::vector<uint32_t> seen;
        for (;;) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kObject;
            ctx.lr = 0x82100004u;
            sub_820D7D38(ctx, b.w.s.image.base());
            if (static_cast<uint32_t>(ctx.r3) == 1) {
                seen = ObjectWords(b);
                break;
            }
            std::this_thread::yield();
        }
        completion.join();
        const std::vector<uint32_t> after = ObjectWords(b);
        for (uint32_t k = 0; k < after.size(); ++k) ASSERT_EQ(seen[k], after[k]) << "+" << 4 * k;
        EXPECT_EQ(b.w.Word(kObject + k6::kFirstEntry), 0u);
        EXPECT_EQ(b.CallsTo(kModelLoad).size(), 6u);
        EXPECT_EQ(b.w.Word(kObject + k6::kState), 3u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// The body completions from a second host thread while the main thread
// polls the object's readiness (through its draw-step override) and reads
// the car colour table: once the object answers loaded, every word the
// completions build is already there and nothing changes after (the
// thread-checking build checks the order).
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "body_world.h"
#include "qel_pch.h"
#include "records/pool_a.h"
#include "records/scene.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using namespace test_support::pool_a::body_world;
namespace body = ::pool_a::body;
namespace ids = ::pool_a::ids;

// Both threads' runs share this table: it is seeded before they start and read back on each poll.
constexpr uint32_t kColourTable = 0x82601A00u;

// Index k stands for byte offset 4 * k, so a mismatch at index 5 is reported as +20.
std::vector<uint32_t> ObjectWords(const BodyWorld& b) {
    std::vector<uint32_t> words(body::kObjectSize / 4);
    for (uint32_t k = 0; k < words.size(); ++k) words[k] = b.Word(4 * k);
    return words;
}

TEST(PoolABodyThreads, NoHalfBuiltBodyIsSeenLoaded) {
    for (const bool race : {false, true}) {
        for (const bool package_first : {false, true}) {
            for (uint32_t round = 0; round < 8; ++round) {
                SCOPED_TRACE(std::to_string(round) + (race ? " race" : " front end") +
                             (package_first ? ", package first" : ", skeleton first"));
                // A new world each round means no request, entry index or logged call of an
                // earlier round can satisfy the checks below.
                BodyWorld b(ConstantSet::kScrambled, race ? 1 : 0);
                b.skeleton.nodes = {"hub_fl", "hub_fr", "hub_rl", "hub_rr", "pivot_a", "pivot_b", "mount"};
                // The position in this list is what the entry indexes must hold: the texture is
                // entry 0, expected in index word 0, and variant 3 is entry 1, expected in word 3,
                // at byte 12.
                b.package.entries = {BodyWorld::TextureName(kModel, race), BodyWorld::VariantName(kModel, race, 3)};
                b.Put(body::kPaintTexture, body::kPaintWanted);
                const auto family = race ? ids::kRace : ids::kFrontEnd;
                b.w.archive.Serve(ids::Id(family, kModel, ids::kBodySkeleton), 0x200);
                b.w.archive.Serve(ids::Id(family, kModel, ids::kBodyPackage), 0x400);
                for (uint32_t k = 0; k < 64; ++k) b.w.Put(kColourTable + 4 * k, 0xC0000000u + k);
                b.Run(race ? body::fn::kRequestBodiesRace : body::fn::kRequestBodies);
                const auto requests = b.w.archive.Requests();
                ASSERT_EQ(requests.size(), 2u);
                std::vector<uint32_t> order{requests[0].ticket, requests[1].ticket};
                if (package_first) std::swap(order[0], order[1]);

                std::thread completions = b.w.archive.CompleteOnThread(order);
                std::vector<uint32_t> seen;
                uint32_t colours = 0;
                for (;;) {
                    PPCContext ctx = test_support::MakeContext();
                    ctx.r3 = b.object;
                    ctx.lr = 0x82100004u;
                    sub_820D4048(ctx, b.w.s.image.base());
                    // The colours are read before the answer is tested, so even a first poll that
                    // answers loaded has read them. A pass in which every word keeps its seed adds
                    // 64.
                    for (uint32_t k = 0; k < 64; ++k) colours += b.w.Word(kColourTable + 4 * k) == 0xC0000000u + k;
                    if (static_cast<uint32_t>(ctx.r3) == 1) {
                        // The snapshot has to come before the join. Joining would itself order the
                        // completions' writes before these reads, and the check would no longer
                        // rest on what the readiness answer alone guarantees.
                        seen = ObjectWords(b);
                        break;
                    }
                    std::this_thread::yield();
                }
                // With the completions finished, the second snapshot is the final state that the
                // first one must already equal.
                completions.join();
                EXPECT_GT(colours, 0u);
                const std::vector<uint32_t> after = ObjectWords(b);
                for (uint32_t k = 0; k < after.size(); ++k) ASSERT_EQ(seen[k], after[k]) << "+" << 4 * k;
                EXPECT_EQ(b.Word(body::kEntryIndexes), 0u);
                EXPECT_EQ(b.Word(body::kEntryIndexes + 12), 1u);
                EXPECT_NE(b.Word(body::kNode7Matrix), 0u);
                EXPECT_EQ(b.CallsTo(callee::kDrawImage).size(), 1u);
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

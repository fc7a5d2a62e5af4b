// ObjectPools::Shutdown with the objects' reads outstanding: before the
// block is freed, a read still queued whose context is an object of the
// block is withdrawn, and one already started whose destination is an
// object's data is orphaned, so that its completion runs no callback into
// the freed block; reads of other memory are left alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "game_data/archive_layout.h"
#include "game_data/orphan_reads.h"
#include "pools_fixture.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_tests;
namespace ar = game_data::archive;
namespace orphans = game_data::orphan_reads;
namespace fn = cs::fn;

constexpr uint32_t kCancel = 0x8209DB20u;  // Archive::Cancel

class ShutdownReads : public ::testing::TestWithParam<ConstantSet> {
protected:
    ShutdownReads() {
        orphans::Clear();
        f.s.Fake(kCancel, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = started.contains(static_cast<uint32_t>(ctx.r3)) ? 0u : 1u;
        });
    }
    ~ShutdownReads() override { orphans::Clear(); }

    void Request(uint32_t n, uint32_t ticket, uint32_t user, uint32_t destination) const {
        const uint32_t slot = ar::SlotAddress(n);
        f.s.Put(slot + ar::kTicket, ticket);
        f.s.Put(slot + ar::kFlags, ar::kBaseFlags | ar::kHasCallback);
        f.s.Put(slot + ar::kUser, user);
        f.s.Put(slot + ar::kDestination, destination);
        f.s.Put(slot + ar::kCallback, fn::kOnLoaded);
    }
    std::vector<uint32_t> Cancelled() const {
        std::vector<uint32_t> tickets;
        for (const auto& call : f.s.log.CallsTo(kCancel)) tickets.push_back(call.r[0]);
        return tickets;
    }

    PoolsFixture f{GetParam()};
    std::set<uint32_t> started;
};

TEST_P(ShutdownReads, QueuedReadsAreWithdrawnAndTheStartedOneOrphanedBeforeTheFree) {
    f.Init({{64, 128, 2, 2}, {600, 0, 2, 2}});
    const uint32_t block = f.Block();
    Request(0, 0x301, f.Object(0, 0), f.Object(0, 0) + 64);  // queued, its data in the block
    Request(4, 0x302, f.Object(1, 1), kSharedBuffer);        // started, loading into the shared buffer
    Request(6, 0x303, kRecords, kSharedBuffer + 0x100);      // another owner's read
    started = {0x302};
    f.s.Run(fn::kShutdown, kPools);

    EXPECT_EQ(Cancelled(), (std::vector<uint32_t>{0x301, 0x302}));
    EXPECT_FALSE(orphans::IsOrphaned(0x301));
    EXPECT_TRUE(orphans::IsOrphaned(0x302));
    EXPECT_FALSE(orphans::IsOrphaned(0x303));
    // The started read's completion finds it orphaned: no callback runs
    // into the freed block, and no buffer of the block is handed back.
    const orphans::Claim claim = orphans::BeginCompletion(0x302);
    EXPECT_TRUE(claim.orphaned);
    EXPECT_EQ(claim.buffer, 0u);
    // The withdrawals came before the block was freed.
    const auto& calls = f.s.log.Calls();
    size_t last_cancel = 0, free_at = calls.size();
    for (size_t n = 0; n < calls.size(); ++n) {
        if (calls[n].callee == kCancel) last_cancel = n;
        if (calls[n].callee == fn::kXPhysicalFree) free_at = n;
    }
    ASSERT_LT(free_at, calls.size());
    EXPECT_LT(last_cancel, free_at);
    EXPECT_EQ(calls[free_at].r[0], block);
}

TEST_P(ShutdownReads, WithNoReadsOfTheBlockNothingIsWithdrawn) {
    f.Init({{64, 64, 1, 1}});
    Request(2, 0x311, kRecords + 0x20, kSharedBuffer);
    f.s.Run(fn::kShutdown, kPools);
    EXPECT_TRUE(Cancelled().empty());
    EXPECT_TRUE(f.s.LiveBlocks().empty());
}

INSTANTIATE_TEST_SUITE_P(BothSets, ShutdownReads, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace

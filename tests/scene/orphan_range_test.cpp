// Withdrawing or orphaning every archive read of a range an owner frees:
// requests whose context or destination lies in the range are withdrawn
// when queued and orphaned when started; requests outside it, free slots and
// requests without a callback are left alone; a ticket orphaned already
// keeps its owned buffer; the range is clipped at the top of the window.
// An owner's own reads are withdrawn or orphaned the same way, a started
// one taking its buffer to the archive when the owner asks.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "game_data/archive_layout.h"
#include "game_data/orphan_range.h"
#include "game_data/orphan_reads.h"
#include "qel_pch.h"
#include "support/scene_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::scene;
namespace ar = game_data::archive;
namespace orphans = game_data::orphan_reads;

constexpr uint32_t kSemaphoreAcquire = 0x82592670u;
constexpr uint32_t kSemaphoreRelease = 0x825926E8u;
constexpr uint32_t kSite = 0x820C3D40u;

orphans::BufferRelease Pages(uint32_t) { return {.archive_frees = true}; }
orphans::BufferRelease Keeps(uint32_t) { return {}; }
bool Pending(uint32_t) { return true; }

class OrphanRange : public ::testing::TestWithParam<ConstantSet> {
protected:
    OrphanRange() {
        orphans::Clear();
        for (uint32_t n = 0; n < ar::kSlotCount; ++n) s.Put(ar::SlotAddress(n) + ar::kTicket, ar::kFreeTicket);
        s.Fake(kSemaphoreAcquire);
        s.Fake(kSemaphoreRelease);
        s.Fake(0x8209DB20u, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = started.contains(static_cast<uint32_t>(ctx.r3)) ? 0u : 1u;
        });
    }
    ~OrphanRange() override { orphans::Clear(); }

    void Request(uint32_t n, uint32_t ticket, uint32_t user, uint32_t destination, bool callback = true) const {
        const uint32_t slot = ar::SlotAddress(n);
        s.Put(slot + ar::kTicket, ticket);
        s.Put(slot + ar::kFlags, ar::kBaseFlags | (callback ? ar::kHasCallback : 0u));
        s.Put(slot + ar::kUser, user);
        s.Put(slot + ar::kDestination, destination);
    }
    std::vector<uint32_t> Cancelled() const {
        std::vector<uint32_t> tickets;
        for (const auto& call : s.log.CallsTo(0x8209DB20u)) tickets.push_back(call.r[0]);
        return tickets;
    }

    SceneImage s{{.constants = GetParam()}};
    std::set<uint32_t> started;
};

TEST_P(OrphanRange, WithdrawsQueuedAndOrphansStartedReadsOfTheRange) {
    constexpr uint32_t kFirst = 0x49100000u, kSize = 0x3000u;
    Request(0, 0x201, kFirst + 0x10, 0x4B000000u);          // context inside, queued
    Request(3, 0x202, 0x4A000000u, kFirst + kSize - 4);      // destination inside, started
    Request(5, 0x203, kFirst + kSize, kFirst - 4);           // both just outside
    Request(7, 0x204, kFirst, kFirst, false);                // no callback
    Request(9, 0x205, kFirst + 0x20, 0x4B000000u);           // started, orphaned already
    s.Put(ar::SlotAddress(11) + ar::kUser, kFirst);          // a free slot
    started = {0x202, 0x205};
    orphans::Orphan(0x205, 0x50000000u, [] { return true; });

    PPCContext ctx = test_support::MakeContext();
    EXPECT_EQ(orphans::OrphanRange(ctx, s.image.base(), kFirst, kSize, kSite), 2u);
    EXPECT_EQ(Cancelled(), (std::vector<uint32_t>{0x201, 0x202}));
    EXPECT_FALSE(orphans::IsOrphaned(0x201));
    EXPECT_TRUE(orphans::IsOrphaned(0x202));
    // The orphaned reads give back what their owners said: none for the
    // range's, the block's pages for the one orphaned before.
    EXPECT_EQ(orphans::BeginCompletion(0x202).buffer, 0u);
    EXPECT_EQ(orphans::BeginCompletion(0x205).buffer, 0x50000000u);
    // The slots were read under the archive's lock, given back before Cancel.
    ASSERT_EQ(s.log.CallsTo(kSemaphoreAcquire).size(), 1u);
    ASSERT_EQ(s.log.CallsTo(kSemaphoreRelease).size(), 1u);
    EXPECT_EQ(s.log.CallsTo(kSemaphoreAcquire)[0].r[0], ar::kLock);
    EXPECT_EQ(s.log.Calls().back().callee, 0x8209DB20u);
}

TEST_P(OrphanRange, RangeEndingAtTheTopOfTheWindowDoesNotWrap) {
    constexpr uint32_t kFirst = 0xFFFFF000u;
    Request(0, 0x301, 0xFFFFFFFCu, 0x4B000000u);  // the last word of the window
    Request(1, 0x302, 0x00000010u, 0x00000020u);  // past the end: not wrapped round
    PPCContext ctx = test_support::MakeContext();
    EXPECT_EQ(orphans::OrphanRange(ctx, s.image.base(), kFirst, 0x1000u, kSite), 1u);
    EXPECT_EQ(Cancelled(), std::vector<uint32_t>{0x301});
}

TEST_P(OrphanRange, WithdrawsAnOwnersQueuedReadsAndHandsItsStartedReadsToTheArchive) {
    constexpr uint32_t kOwner = 0x49200044u;
    Request(0, 0x401, kOwner, 0x4B100000u);       // queued
    Request(2, 0x402, kOwner, 0x4B200000u);       // started
    Request(4, 0x403, kOwner + 4, 0x4B300000u);   // another owner
    Request(6, 0x404, kOwner, 0x4B400000u, false);  // no callback
    Request(8, 0x405, kOwner, 0x4B500000u);       // started, orphaned already
    started = {0x402, 0x405};
    orphans::Orphan(0x405, 0x50100000u, [] { return true; });

    PPCContext ctx = test_support::MakeContext();
    const orphans::Withdrawal taken = orphans::WithdrawReadsOf(ctx, s.image.base(), kOwner, Pages, Pending, kSite);
    EXPECT_EQ(taken.withdrawn, 1u);
    EXPECT_EQ(taken.orphaned, 1u);
    EXPECT_EQ(taken.handed_over, std::vector<uint32_t>{0x4B200000u});
    EXPECT_EQ(Cancelled(), (std::vector<uint32_t>{0x401, 0x402}));
    EXPECT_FALSE(orphans::IsOrphaned(0x401));
    EXPECT_FALSE(orphans::IsOrphaned(0x403));
    // The started read takes its destination with it; the earlier orphan
    // keeps what its owner gave.
    EXPECT_EQ(orphans::BeginCompletion(0x402).buffer, 0x4B200000u);
    EXPECT_EQ(orphans::BeginCompletion(0x405).buffer, 0x50100000u);
}

TEST_P(OrphanRange, StartedReadKeepsNoBufferWhenTheOwnerKeepsIt) {
    constexpr uint32_t kOwner = 0xFFFFFFF0u;  // the owner's word at the top of the window
    Request(1, 0x501, kOwner, 0x4B100000u);
    started = {0x501};
    PPCContext ctx = test_support::MakeContext();
    const orphans::Withdrawal taken = orphans::WithdrawReadsOf(ctx, s.image.base(), kOwner, Keeps, Pending, kSite);
    EXPECT_EQ(taken.withdrawn, 0u);
    EXPECT_EQ(taken.orphaned, 1u);
    const orphans::Claim claim = orphans::BeginCompletion(0x501);
    EXPECT_TRUE(claim.orphaned);
    EXPECT_EQ(claim.buffer, 0u);
}

TEST_P(OrphanRange, StartedReadTakesTheReleaseItsOwnerNames) {
    constexpr uint32_t kOwner = 0x49200100u, kFree = 0x825A9B58u;
    Request(2, 0x701, kOwner, 0x4B700000u);  // started, an operator-new block
    Request(4, 0x702, kOwner, 0x4B800000u);  // started, kept by its owner
    started = {0x701, 0x702};
    PPCContext ctx = test_support::MakeContext();
    const orphans::Withdrawal taken = orphans::WithdrawReadsOf(
        ctx, s.image.base(), kOwner,
        [](uint32_t destination) {
            return destination == 0x4B700000u ? orphans::BufferRelease{true, kFree} : orphans::BufferRelease{};
        },
        Pending, kSite);
    EXPECT_EQ(taken.orphaned, 2u);
    EXPECT_EQ(taken.handed_over, std::vector<uint32_t>{0x4B700000u});
    const orphans::Claim freed = orphans::BeginCompletion(0x701);
    EXPECT_EQ(freed.buffer, 0x4B700000u);
    EXPECT_EQ(freed.release, kFree);
    const orphans::Claim kept = orphans::BeginCompletion(0x702);
    EXPECT_TRUE(kept.orphaned);
    EXPECT_EQ(kept.buffer, 0u);
}

TEST_P(OrphanRange, LandedOrphanIsFreedWithTheReleaseItsOwnerNamed) {
    // The named release is reached through the lookup table, as an owner's
    // free is: a function of the test's at an unlisted address stands in.
    constexpr uint32_t kFree = 0x82100100u, kVirtualFree = 0x82295330u;
    std::vector<std::pair<uint32_t, uint32_t>> freed;  // (function, r3)
    s.FakeUnlisted(kFree, [&](PPCContext& ctx, uint8_t*) { freed.emplace_back(kFree, static_cast<uint32_t>(ctx.r3)); });
    s.Fake(kVirtualFree, [&](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r5), ar::kPageRelease);
        freed.emplace_back(kVirtualFree, static_cast<uint32_t>(ctx.r3));
    });
    PPCContext ctx = test_support::MakeContext();
    orphans::ReleaseOrphanedBuffer(ctx, s.image.base(), 0x4B700000u, kFree, kSite);
    orphans::ReleaseOrphanedBuffer(ctx, s.image.base(), 0x4B800000u, 0, kSite);
    orphans::ReleaseOrphanedBuffer(ctx, s.image.base(), 0, kFree, kSite);  // nothing handed over
    EXPECT_EQ(freed, (std::vector<std::pair<uint32_t, uint32_t>>{{kFree, 0x4B700000u}, {kVirtualFree, 0x4B800000u}}));
}

TEST_P(OrphanRange, ReadWhoseCallbackHasRunLeavesNoOrphanBehind) {
    // The slot still holds the ticket, but the owner's state says the read
    // has been delivered: nothing is orphaned, the buffer stays the owner's.
    constexpr uint32_t kOwner = 0x49200080u;
    Request(3, 0x601, kOwner, 0x4B600000u);
    started = {0x601};
    PPCContext ctx = test_support::MakeContext();
    const orphans::Withdrawal taken =
        orphans::WithdrawReadsOf(ctx, s.image.base(), kOwner, Pages, [](uint32_t) { return false; }, kSite);
    EXPECT_EQ(taken.withdrawn, 0u);
    EXPECT_EQ(taken.orphaned, 0u);
    EXPECT_FALSE(orphans::IsOrphaned(0x601));
}

INSTANTIATE_TEST_SUITE_P(BothSets, OrphanRange, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace

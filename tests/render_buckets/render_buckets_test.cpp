// The render buckets' recording side: Add with its submission numbers, the
// recording start, the queue slots and their swap at frame start (the
// recording and replay queues never the same), the target capture, and the
// frame parity.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <vector>

#include "qel_pch.h"
#include "queue_fixture.h"

namespace render_buckets_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rb = render_buckets;

class RenderBucketsTest : public testing::Test, public BucketsImage {
protected:
    // Queue slots answer with a guest address in r3; the cast keeps its low 32 bits, which compare
    // directly with kQueueA and kQueueB.
    uint32_t SlotQueue(PPCFunc* slot) { return static_cast<uint32_t>(RunGuest(slot, kSet).r3); }
    uint32_t Entry(uint32_t pool, uint32_t i) const { return pool + rb::kEntrySize * i; }
};

TEST_F(RenderBucketsTest, TwoAddsTakeStartAndStartPlusStepInTheRecordingQueue) {
    // Sets the upper depth bound well above 2.5, the larger of the two depths added here.
    image_.Write<uint32_t>(rb::kLargestDepth, std::bit_cast<uint32_t>(100.0f));
    Add(0x50000010u, 4, 2.5f);
    Add(0x50000020u, 4, -1.0f);
    EXPECT_EQ(U32(kQueueA + rb::kQueueUsed), 2u);
    EXPECT_EQ(U32(kQueueB + rb::kQueueUsed), 0u);
    EXPECT_EQ(U32(Entry(kPoolA, 0) + rb::kEntryNode), 0x50000010u);
    EXPECT_EQ(F32(Entry(kPoolA, 0) + rb::kEntryDepth), 2.5f);
    EXPECT_EQ(F32(Entry(kPoolA, 0) + rb::kEntryNumber), kStart);
    EXPECT_EQ(F32(Entry(kPoolA, 1) + rb::kEntryDepth), -1.0f);
    EXPECT_EQ(F32(Entry(kPoolA, 1) + rb::kEntryNumber), kStart + kStep);
    // The counter holds the next number to hand out, not the last one used: after 3.0 and 3.25 it
    // stands at 3.5.
    EXPECT_EQ(F32(kBlock + rb::kBlockCounter), kStart + 2 * kStep);
    // The bucket's first entry is still the first one added, although the second has the smaller
    // depth (-1.0 against 2.5). Adding does not sort; the order by depth is made at replay.
    EXPECT_EQ(U32(kBucketsA + 16 * 4 + rb::kBucketFirst), Entry(kPoolA, 0));
}

TEST_F(RenderBucketsTest, ANodeOfZeroChangesNothing) {
    Add(0, 4, 1.0f);
    EXPECT_EQ(U32(kQueueA + rb::kQueueUsed), 0u);
    // A zero node takes no number either, so the counter stays at 3.0.
    EXPECT_EQ(F32(kBlock + rb::kBlockCounter), kStart);
}

TEST_F(RenderBucketsTest, ARefusedNodeStillAdvancesTheCounter) {
    // Valid indices end at 99, so bucket 100 is the first one the queue refuses. The number is
    // spent all the same, which leaves a gap in the sequence: the counter moves to 3.25.
    Add(0x50000010u, kBucketCount, 1.0f);
    EXPECT_EQ(U32(kQueueA + rb::kQueueUsed), 0u);
    EXPECT_EQ(F32(kBlock + rb::kBlockCounter), kStart + kStep);
}

TEST_F(RenderBucketsTest, TheCounterAddsInSinglePrecision) {
    // 2^24 + 1 is not a float: an addition in double precision would keep it.
    image_.Write<uint32_t>(kBlock + rb::kBlockCounter, std::bit_cast<uint32_t>(16777216.0f));
    // Floats are 2 apart from 2^24 upwards, so adding 1 lands halfway and rounds to the even
    // neighbour, 16777216.
    image_.Write<uint32_t>(rb::kCounterStep, std::bit_cast<uint32_t>(1.0f));
    Add(0x50000010u, 0, 1.0f);
    EXPECT_EQ(F32(kBlock + rb::kBlockCounter), 16777216.0f);
}

TEST_F(RenderBucketsTest, BeginRecordingEmptiesOnlyTheRecordingQueueAndRestartsTheNumbers) {
    Add(0x50000010u, 1, 1.0f);
    // After this swap queue B records, so the next Add and the recording start both work on B
    // while A keeps its one entry.
    RunGuest(&sub_8258ECE0, kSet);  // the recorded queue goes to replay
    Add(0x50000020u, 1, 1.0f);
    // A start value unlike the 3.0 written at construction shows that the word is read again at
    // each recording start. Without a restart the counter would stand at 3.5.
    image_.Write<uint32_t>(rb::kCounterStart, std::bit_cast<uint32_t>(11.0f));
    RunGuest(&sub_8258ED78, kSet);
    EXPECT_EQ(U32(kQueueB + rb::kQueueUsed), 0u);
    // Clearing the used count alone would not do: bucket 1 must also lose its first entry, or it
    // would still lead to the old node.
    EXPECT_EQ(U32(kBucketsB + 16 + rb::kBucketFirst), 0u);
    EXPECT_EQ(U32(kQueueA + rb::kQueueUsed), 1u);
    EXPECT_EQ(U32(kBucketsA + 16 + rb::kBucketFirst), Entry(kPoolA, 0));
    EXPECT_EQ(F32(kBlock + rb::kBlockCounter), 11.0f);
}

// Both slots are read before each swap and compared after it, so every pass checks that the two
// queues exchange roles. Six passes take each queue through both roles three times.
TEST_F(RenderBucketsTest, TheRecordingAndReplayQueuesNeverCoincideOverFrames) {
    for (int frame = 0; frame < 6; ++frame) {
        const uint32_t recording = SlotQueue(&sub_8258ECF0);
        const uint32_t replay = SlotQueue(&sub_8258ECF8);
        EXPECT_NE(recording, replay) << "frame " << frame;
        EXPECT_TRUE(recording == kQueueA || recording == kQueueB);
        EXPECT_TRUE(replay == kQueueA || replay == kQueueB);
        RunGuest(&sub_8258ECE0, kSet);  // the next frame's start
        EXPECT_EQ(SlotQueue(&sub_8258ECF8), recording) << "the queue just recorded is replayed next";
        EXPECT_EQ(SlotQueue(&sub_8258ECF0), replay);
    }
}

TEST_F(RenderBucketsTest, CaptureTargetsAsksTheDrawerThenStoresFourTargetsAndTheDepthStencil) {
    // Each callee leaves its own mark: 0 for the drawer, 1 for a render target, 2 for the depth
    // stencil. The whole sequence is then compared at once, which checks the order and the number
    // of calls together.
    std::vector<uint32_t> order;
    fakes_.Bind(kDrawerSlot0, [&](PPCContext& ctx, uint8_t*) {
        order.push_back(0);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kBlock + rb::kBlockDrawer);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r4), kDevice);
    });
    fakes_.Bind(rb::kGetRenderTarget, [&](PPCContext& ctx, uint8_t*) {
        order.push_back(1);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kDevice);
        // The answer carries the index asked for, 0x7100 to 0x7103, so a target stored in the
        // wrong place shows up.
        ctx.r3 = 0x7100 + static_cast<uint32_t>(ctx.r4);
    });
    fakes_.Bind(rb::kGetDepthStencil, [&](PPCContext& ctx, uint8_t*) {
        order.push_back(2);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kDevice);
        ctx.r3 = 0x7200;
    });
    RunGuest(&sub_8258ED00, kSet, kDevice);
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 1, 1, 1, 2}));
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(kBlock + rb::kBlockTargets + 4 * i), 0x7100 + i);
    EXPECT_EQ(U32(kBlock + rb::kBlockDepthStencil), 0x7200u);
}

struct ParityCase {
    const char* name;
    uint32_t before, after;
};

class FrameParity : public RenderBucketsTest, public testing::WithParamInterface<ParityCase> {};

// The value 0x100 tells this flip from similar ones: toggling the low bit would give 0x101 and a
// logical not would give 0, but the expected result is 1. The function works on a global word, so
// r3 is just 0.
TEST_P(FrameParity, Flips) {
    image_.Write<uint32_t>(rb::kFrameParity, GetParam().before);
    RunGuest(&sub_82591838, 0);
    EXPECT_EQ(U32(rb::kFrameParity), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameParity,
                         testing::Values(ParityCase{"OneBecomesZero", 1, 0}, ParityCase{"ZeroBecomesOne", 0, 1},
                                         ParityCase{"AnyOtherValueBecomesOne", 0x100u, 1}),
                         [](const testing::TestParamInfo<ParityCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace render_buckets_test

namespace render_buckets_test {
namespace {
namespace QEL_TEST_UNIT {

// Add's diagnostic: a bucket above 2,056 or a depth outside the image's two
// bounds goes to the engine's print with the node, the bucket and the depth
// (as a double, the way a variadic call passes it); the node is queued all
// the same.
struct RangeCase {
    // Being printed and being queued are independent: depth 50.5 is printed and queued, while
    // bucket 2056 is neither.
    const char* name;
    uint32_t node, bucket;
    float depth;
    bool printed;
    bool queued;  // into bucket 3 of the recording queue (a refused bucket queues nothing)
};

class AddDiagnostic : public RenderBucketsTest, public testing::WithParamInterface<RangeCase> {
protected:
    // Narrows the accepted depths to -2.0 through 50.0 and captures the print's arguments. The
    // depth is taken from r6 as the raw bits of a double, not from a floating-point register.
    AddDiagnostic() {
        image_.Write<uint32_t>(rb::kSmallestDepth, std::bit_cast<uint32_t>(-2.0f));
        image_.Write<uint32_t>(rb::kLargestDepth, std::bit_cast<uint32_t>(50.0f));
        fakes_.BindBody(rb::kEnginePrint, [this](PPCContext& ctx, uint8_t*) {
            prints_.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                               static_cast<uint32_t>(ctx.r5), std::bit_cast<double>(ctx.r6)});
            // If Add took the depth from f1 again after the print, it would queue 1234 in place of
            // the depth it was given.
            ctx.f1 = 1234.0;  // the print may leave anything in the volatile registers
        });
    }
    struct Print {
        uint32_t format, node, bucket;
        double depth;
    };
    std::vector<Print> prints_;
};

TEST_P(AddDiagnostic, PrintsOutOfRangeBucketsAndDepthsAndAddsAllTheSame) {
    const RangeCase& c = GetParam();
    Add(c.node, c.bucket, c.depth);
    // This must stop the test on a mismatch, because the checks below index the first print.
    ASSERT_EQ(prints_.size(), c.printed ? 1u : 0u);
    if (c.printed) {
        EXPECT_EQ(prints_[0].format, rb::kAddRangeFormat);
        EXPECT_EQ(prints_[0].node, c.node);
        EXPECT_EQ(prints_[0].bucket, c.bucket);
        // Widening a float to a double is exact, so plain equality holds here.
        EXPECT_EQ(prints_[0].depth, static_cast<double>(c.depth));
    }
    EXPECT_EQ(U32(kQueueA + rb::kQueueUsed), c.queued ? 1u : 0u);
    if (c.queued) {
        EXPECT_EQ(U32(Entry(kPoolA, 0) + rb::kEntryNode), c.node);
        // Bits are compared because a NaN never equals itself, and the NaN case is queued too.
        EXPECT_EQ(U32(Entry(kPoolA, 0) + rb::kEntryDepth), std::bit_cast<uint32_t>(c.depth))
            << "the depth is the one given, after the print";
    }
    // The counter follows the node alone: a refused bucket still moves it to 3.25, while a zero
    // node leaves it at 3.0 even when it was reported.
    EXPECT_EQ(F32(kBlock + rb::kBlockCounter), c.node != 0 ? kStart + kStep : kStart);
}

// The caller's non-volatile registers and stack pointer come back as they
// went in, on the printing path and on the quiet one: a recorder keeps the
// head of its next sequence in r29 across the call.
TEST_P(AddDiagnostic, GivesTheCallerBackItsSavedRegisters) {
    const RangeCase& c = GetParam();
    // The context is built by hand because RunGuest has no way to set r29 to r31. Each register
    // gets a different value, so restoring one from another's saved slot would be noticed.
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kSet;
    ctx.r4 = c.node;
    ctx.r5 = c.bucket;
    ctx.f1 = static_cast<double>(c.depth);
    const uint64_t r1 = ctx.r1;
    ctx.r29 = 0x5A5A0029ull;
    ctx.r30 = 0x5A5A0030ull;
    ctx.r31 = 0x5A5A0031ull;
    sub_8258EDC8(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.r29, 0x5A5A0029ull);
    EXPECT_EQ(ctx.r30, 0x5A5A0030ull);
    EXPECT_EQ(ctx.r31, 0x5A5A0031ull);
}

// Both depth comparisons are strict, so 50.0 and -2.0 stay quiet, and a NaN fails both of them.
// The bucket is compared unsigned: 0xFFFFFFFF counts as far above 2,056, where a signed -1 would
// pass unreported. Buckets 100 to 2056 are refused by this 100-bucket queue without a print.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddDiagnostic,
    testing::Values(RangeCase{"InRange", 0x51, 3, 1.0f, false, true},
                    RangeCase{"TheBoundsThemselvesAreInRange", 0x51, 3, 50.0f, false, true},
                    RangeCase{"TheSmallestBoundIsInRange", 0x51, 3, -2.0f, false, true},
                    RangeCase{"ADepthAboveTheLargest", 0x51, 3, 50.5f, true, true},
                    RangeCase{"ADepthBelowTheSmallest", 0x51, 3, -2.5f, true, true},
                    RangeCase{"ANaNDepthIsNeitherAboveNorBelow", 0x51, 3, std::numeric_limits<float>::quiet_NaN(),
                              false, true},
                    RangeCase{"Bucket2056IsNotReportedThoughTheQueueRefusesIt", 0x51, 2056, 1.0f, false, false},
                    RangeCase{"Bucket2057IsReported", 0x51, 2057, 1.0f, true, false},
                    RangeCase{"ABucketOfMinusOneIsReported", 0x51, 0xFFFFFFFFu, 1.0f, true, false},
                    RangeCase{"ANodeOfZeroIsReportedButNotQueued", 0, 5000, 99.0f, true, false}),
    [](const testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace render_buckets_test

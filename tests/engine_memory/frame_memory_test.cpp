// Frame memory: the vertex and block allocators at their boundaries, the
// halves and their flip, the matrix products, and the refusals that must not
// lead to writes through 0 or over the half's live vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_memory/checked_vertices.h"
#include "frame_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_memory_test;

// Plants counters for one half of frame memory, runs an allocator, the frame flip or the matrix
// product, and reads the counters and the memory back. The frame index picks the half, and each
// half has its own vertex bytes, headers and blocks in use. The vertex allocator needs both bytes
// and a free header; the matrix product takes its output from the same blocks as the block
// allocator. A refusal must leave the counters as they were. This word receives the header address
// from the vertex allocator.
constexpr uint32_t kHeaderWord = kScratch + 0x40;
// A recognisable value, so that a refusal which still wrote the caller's header word would be
// seen.
constexpr uint32_t kUnsetHeaderWord = 0xDEADBEEFu;

// The two "before" values go straight into the counters of half 0, which reaches a boundary
// without thousands of earlier calls.
struct VertexCase {
    const char* name;
    uint32_t used_before;
    uint32_t headers_before;
    uint32_t n;
    bool granted;
};

class VertexBoundaries : public FrameWorld, public testing::WithParamInterface<VertexCase> {};

TEST_P(VertexBoundaries, GrantWhenTheBytesFitBelowTheCapacityAndAHeaderIsFree) {
    const VertexCase& c = GetParam();
    SetPair(fm::kVertexBytesUsed, 0, c.used_before);
    SetPair(fm::kHeadersUsed, 0, c.headers_before);
    image_.Write<uint32_t>(kHeaderWord, kUnsetHeaderWord);
    const uint32_t data = Run(&sub_8258A9E8, {kHeaderWord, c.n});
    if (c.granted) {
        // A grant starts at the old byte count, and the header has the index of the old header
        // count; both counters move on only afterwards.
        EXPECT_EQ(data, kVertexArea0 + c.used_before);
        EXPECT_EQ(image_.Read<uint32_t>(kHeaderWord), fm::HeaderAt(0, c.headers_before));
        EXPECT_EQ(Pair(fm::kHeadersUsed, 0), c.headers_before + 1);
    } else {
        EXPECT_EQ(data, kVertexArea0) << "a refusal answers the start of the half";
        EXPECT_EQ(image_.Read<uint32_t>(kHeaderWord), kUnsetHeaderWord);
        EXPECT_EQ(Pair(fm::kHeadersUsed, 0), c.headers_before);
        EXPECT_EQ(Pair(fm::kVertexBytesUsed, 0), c.used_before);
        EXPECT_EQ(fakes_.CallCount(fm::kSetUpVertexBuffer), 0u);
    }
}

// The end must lie strictly below the capacity: 0x100000 + 0x100000 = 0x200000 is refused. The
// size is compared before rounding, since 0x1FFFFF is granted although it would round up to
// 0x200000. Headers have their own limit, with 1279 as the last index of a half.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, VertexBoundaries,
    testing::Values(VertexCase{"OneByteBelowTheCapacityIsGranted", 0, 0, 0x1FFFFF, true},
                    VertexCase{"TheWholeCapacityIsRefused", 0, 0, 0x200000, false},
                    VertexCase{"EndingExactlyAtTheCapacityIsRefused", 0x100000, 0, 0x100000, false},
                    VertexCase{"TheLastHeaderIsGranted", 0x1000, 1279, 16, true},
                    VertexCase{"TheHeaderAfterTheLastIsRefusedWithBytesLeft", 0x1000, 1280, 16, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameWorld, TwoVertexBuffersOfAHundredBytesStartOneHundredTwentyEightBytesApart) {
    const uint32_t first = Run(&sub_8258A9E8, {kHeaderWord, 100});
    // Saved now because the second call writes its header address to the same word.
    const uint32_t first_header = image_.Read<uint32_t>(kHeaderWord);
    const uint32_t second = Run(&sub_8258A9E8, {kHeaderWord, 100});
    EXPECT_EQ(first, kVertexArea0);
    EXPECT_EQ(second, kVertexArea0 + 128);
    // Each 100 bytes take 128 of the half, so two buffers use 256.
    EXPECT_EQ(Pair(fm::kVertexBytesUsed, 0), 256u);
    EXPECT_EQ(first_header, fm::HeaderAt(0, 0));
    EXPECT_EQ(image_.Read<uint32_t>(kHeaderWord), fm::HeaderAt(0, 1));
    // The header is set up over the bytes at the old offset, then made a full address.
    const auto setups = fakes_.CallsTo(fm::kSetUpVertexBuffer);
    ASSERT_EQ(setups.size(), 2u);
    // The header gets the length asked for, 100, not the 128 bytes set aside for it.
    EXPECT_EQ(Word(setups[1].at_entry, 0), 100u);
    EXPECT_EQ(Word(setups[1].at_entry, 1), 0u);
    EXPECT_EQ(Word(setups[1].at_entry, 2), 1u);
    EXPECT_EQ(Word(setups[1].at_entry, 3), 128u);
    EXPECT_EQ(Word(setups[1].at_entry, 4), fm::HeaderAt(0, 1));
    // The set-up stored the offset 128 and the second step added the area's base. Without that
    // step the header would point near guest address 0.
    EXPECT_EQ(image_.Read<uint32_t>(fm::HeaderAt(0, 1) + kHeaderData), kVertexArea0 + 128);
}

TEST_F(FrameWorld, TheSecondHalfTakesItsOwnHeadersAndArea) {
    image_.Write<uint32_t>(fm::kFrameIndex, 1);
    SetPair(fm::kHeadersUsed, 1, 7);
    SetPair(fm::kVertexBytesUsed, 1, 0x300);
    // An unlikely count in the other half, to show that it is neither read nor changed.
    SetPair(fm::kHeadersUsed, 0, 99);
    const uint32_t data = Run(&sub_8258A9E8, {kHeaderWord, 1});
    EXPECT_EQ(data, kVertexArea1 + 0x300);
    EXPECT_EQ(image_.Read<uint32_t>(kHeaderWord), fm::HeaderAt(1, 7));
    // The headers of both halves form one array of 32-byte entries, the second half starting at
    // index 1280. Index 1287 gives 0x82957780 + 0xA0E0 = 0x82961860.
    EXPECT_EQ(fm::HeaderAt(1, 7), 0x82957780u + (1280u + 7u) * 32u);
    // One byte takes a whole 128-byte step: 0x300 + 0x80.
    EXPECT_EQ(Pair(fm::kVertexBytesUsed, 1), 0x380u);
    EXPECT_EQ(Pair(fm::kHeadersUsed, 0), 99u);
}

TEST_F(FrameWorld, ACheckedVertexReservationAnswersZeroForARefusalAndTheBufferOtherwise) {
    engine_memory::ResetVertexReportsForTest();
    PPCContext ctx = test_support::MakeContext();
    const auto granted = engine_memory::ReserveVertexBuffer(ctx, base(), kHeaderWord, 100, 0x82123456u);
    EXPECT_EQ(granted.data, kVertexArea0);
    EXPECT_EQ(granted.header, fm::HeaderAt(0, 0));
    // The headers run out while nearly the whole area is still free, so the refusal comes from the
    // header limit.
    SetPair(fm::kHeadersUsed, 0, fm::kHeadersPerHalf);
    // The guest allocator would answer kVertexArea0 here, the same address the first grant got, so
    // its answer alone cannot tell the two apart.
    const auto refused = engine_memory::ReserveVertexBuffer(ctx, base(), kHeaderWord, 100, 0x82123456u);
    EXPECT_EQ(refused.data, 0u) << "not the start of the half, where the first buffer's vertices are";
    EXPECT_EQ(refused.header, 0u);
}

struct BlockCase {
    const char* name;
    uint32_t used_before;
    uint32_t n;
    bool granted;
};

class BlockBoundaries : public FrameWorld, public testing::WithParamInterface<BlockCase> {};

TEST_P(BlockBoundaries, GrantWhenTheBlocksFitBelowTheCapacity) {
    const BlockCase& c = GetParam();
    SetPair(fm::kBlocksUsed, 0, c.used_before);
    const uint32_t first = Run(&sub_82589AB0, {c.n});
    if (c.granted) {
        // Blocks are 64 bytes: with five in use, the next starts at 5 * 64 = 320 bytes into the
        // area.
        EXPECT_EQ(first, kBlockArea0 + c.used_before * 64);
        EXPECT_EQ(Pair(fm::kBlocksUsed, 0), c.used_before + c.n);
    } else {
        EXPECT_EQ(first, 0u);
        EXPECT_EQ(Pair(fm::kBlocksUsed, 0), c.used_before);
    }
    // Checked for grants and refusals alike, because a path that left without unlocking would
    // block the next allocation.
    EXPECT_EQ(image_.Read<uint32_t>(fm::kBlockLock + engine_sync::critical_section::kLockCount), 0xFFFFFFFFu);
}

// As with the vertices, the new count must stay below the capacity: 16383 + 1 = 16384 is refused,
// so the last block of a half is not handed out.
INSTANTIATE_TEST_SUITE_P(Boundaries, BlockBoundaries,
                         testing::Values(BlockCase{"AllButOneBlockIsGranted", 0, 16383, true},
                                         BlockCase{"EveryBlockIsRefused", 0, 16384, false},
                                         BlockCase{"ThreeAfterFiveStartAtTheSixth", 5, 3, true},
                                         BlockCase{"OneAtTheLastFreeBlockIsRefused", 16383, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameWorld, BeginFrameFlipsTheHalfAndEmptiesOnlyTheNewOne) {
    for (uint32_t half : {0u, 1u}) {
        // The counts differ between the halves, so clearing or copying the wrong one is noticed.
        SetPair(fm::kVertexBytesUsed, half, 0x500 + half);
        SetPair(fm::kHeadersUsed, half, 10 + half);
        SetPair(fm::kBlocksUsed, half, 20 + half);
    }
    Run(&sub_82589A78);
    EXPECT_EQ(image_.Read<uint32_t>(fm::kFrameIndex), 1u);
    EXPECT_EQ(Pair(fm::kVertexBytesUsed, 1), 0u);
    EXPECT_EQ(Pair(fm::kHeadersUsed, 1), 0u);
    EXPECT_EQ(Pair(fm::kBlocksUsed, 1), 0u);
    EXPECT_EQ(Pair(fm::kVertexBytesUsed, 0), 0x500u) << "last frame's half may still be read";
    EXPECT_EQ(Pair(fm::kHeadersUsed, 0), 10u);
    EXPECT_EQ(Pair(fm::kBlocksUsed, 0), 20u);
    Run(&sub_82589A78);
    EXPECT_EQ(image_.Read<uint32_t>(fm::kFrameIndex), 0u);
    EXPECT_EQ(Pair(fm::kVertexBytesUsed, 0), 0u);
    EXPECT_EQ(Pair(fm::kHeadersUsed, 0), 0u);
    EXPECT_EQ(Pair(fm::kBlocksUsed, 0), 0u);
    // With the counters at 0 again, the half is reused from its start, over what was written there
    // two frames ago.
    EXPECT_EQ(Run(&sub_8258A9E8, {kHeaderWord, 64}), kVertexArea0);
}

constexpr uint32_t kMatricesA = kScratch + 0x3000;
constexpr uint32_t kMatricesB = kScratch + 0x4000;

TEST_F(FrameWorld, MultiplyingByTheIdentityGivesEachSecondMatrixTransposed) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float b0[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const float b1[16] = {-1.5f, 0.25f, 3, 0, 2, -8, 0.5f, 1, 7, 6, 5, 4, 0.125f, -3, 9, 2};
    WriteMatrix(kMatricesA, identity);
    WriteMatrix(kMatricesA + 64, identity);
    WriteMatrix(kMatricesB, b0);
    WriteMatrix(kMatricesB + 64, b1);
    // Two blocks in use put the output 128 bytes into the area, which shows that the products
    // follow earlier blocks instead of overwriting them.
    SetPair(fm::kBlocksUsed, 0, 2);
    const uint32_t out = Run(&sub_8258AB18, {kMatricesA, kMatricesB, 2});
    EXPECT_EQ(out, kBlockArea0 + 128);
    EXPECT_EQ(Pair(fm::kBlocksUsed, 0), 4u);
    const float* bs[2] = {b0, b1};
    for (int i = 0; i < 2; ++i) {
        const auto m = ReadMatrix(out + 64 * i);
        for (int r = 0; r < 4; ++r) {
            // The row and column swap on the right is the transposition: element 1 of the first
            // product is b0[4], which is 5. Exact comparison holds because multiplying by 0 and 1
            // rounds nothing.
            for (int c = 0; c < 4; ++c) EXPECT_EQ(m[r * 4 + c], bs[i][c * 4 + r]) << i << " " << r << " " << c;
        }
    }
}

TEST_F(FrameWorld, TheProductIsBTimesAWrittenTransposedWithFusedSteps) {
    const float a[16] = {1, 2, 0, 1, 0, 1, 3, 0, 2, 0, 1, 1, 1, 1, 0, 2};
    const float b[16] = {0.1f, 3, 1, 0, 2, 1e8f, 0, 1, 1, 1, 1, 1, 4, 0, 2, -3};
    WriteMatrix(kMatricesA, a);
    WriteMatrix(kMatricesB, b);
    const uint32_t out = Run(&sub_8258AB18, {kMatricesA, kMatricesB, 1});
    const auto m = ReadMatrix(out);
    for (int j = 0; j < 4; ++j) {
        for (int k = 0; k < 4; ++k) {
            float p = b[j * 4] * a[k];
            // The terms must be added in this order, since each step rounds. For j = 1, k = 1 the
            // sum starts at 4, and adding 1e8 rounds back to 1e8 because floats are 8 apart there;
            // the final 1 is lost too. Adding the small terms first would give 100000008.
            for (int s = 1; s < 4; ++s) p = std::fmaf(b[j * 4 + s], a[s * 4 + k], p);
            // Row j of b times column k of a lands at row k, column j.
            EXPECT_EQ(m[k * 4 + j], p) << j << " " << k;
        }
    }
}

TEST_F(FrameWorld, ANonPositiveCountComputesNothing) {
    // Asking for zero blocks is granted, so the answer is the next free address and not the 0 that
    // means a refusal.
    EXPECT_EQ(Run(&sub_8258AB18, {kMatricesA, kMatricesB, 0}), kBlockArea0);
    EXPECT_TRUE(Untouched(kBlockArea0, 64));
}

TEST_F(FrameWorld, MultiplyingWithTheBlocksTakenWritesNothingThroughZero) {
    const float b[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    WriteMatrix(kMatricesA, b);
    WriteMatrix(kMatricesB, b);
    // One more block would reach the capacity, so the product gets no output memory and has to
    // answer 0 before it writes.
    SetPair(fm::kBlocksUsed, 0, fm::kQueueBlocks - 1);
    EXPECT_EQ(Run(&sub_8258AB18, {kMatricesA, kMatricesB, 1}), 0u);
    EXPECT_TRUE(Untouched(0, 64)) << "the product went to guest address 0";
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// The bucket queue: appending into the per-bucket lists, refusals (with the
// full pool's line), the reset, the quicksort with its partition, and the
// backward copy of the pointer vectors.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "queue_fixture.h"
#include "support/log_file_capture.h"

namespace render_buckets_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rb = render_buckets;

// Runs the guest's queue, sort and copy routines on a prepared memory image and compares the words
// they leave there. Append packs one entry into the argument registers, and the checks read the
// pool and the bucket records back by address. SortTest lays out an array of pointers to depth
// triples, since sorting rearranges the pointers and a depth is reached through them. The backward
// copy borrows the same array as eight plain words.
class BucketQueueTest : public testing::Test, public BucketsImage {
protected:
    // The entry travels by value in two 64-bit registers, the earlier word in the high half: node
    // and depth share r4, the number sits in the top of r5. The junk in the low half of r5 is
    // padding that must not reach the pool. The result is 1 for a stored entry and 0 for a refused
    // one.
    uint32_t Append(uint32_t node, float depth, float number, uint32_t bucket, uint32_t queue = kQueueA) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = queue;
        ctx.r4 = (uint64_t{node} << 32) | std::bit_cast<uint32_t>(depth);
        ctx.r5 = (uint64_t{std::bit_cast<uint32_t>(number)} << 32) | 0xDEADBEEFu;
        ctx.r6 = bucket;
        sub_8258EB88(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    uint32_t Bucket(uint32_t j, uint32_t field) const { return U32(kBucketsA + 16 * j + field); }
    // Entries are taken from the pool in order of appending, whichever bucket they go to, so
    // Entry(i) is the i-th accepted append after a reset.
    uint32_t Entry(uint32_t i) const { return kPoolA + rb::kEntrySize * i; }
};

TEST_F(BucketQueueTest, FirstAppendIsFirstAndLastAndASecondIsLinkedFromIt) {
    image_.Write<uint32_t>(Entry(0) + 16, 0x11111111u);  // +16 is never written
    EXPECT_EQ(Append(0x50000010u, 1.5f, 7.0f, 3), 1u);
    EXPECT_EQ(Bucket(3, rb::kBucketFirst), Entry(0));
    EXPECT_EQ(Bucket(3, rb::kBucketLast), Entry(0));
    EXPECT_EQ(U32(Entry(0) + rb::kEntryNode), 0x50000010u);
    EXPECT_EQ(F32(Entry(0) + rb::kEntryDepth), 1.5f);
    EXPECT_EQ(F32(Entry(0) + rb::kEntryNumber), 7.0f);
    EXPECT_EQ(U32(Entry(0) + 16), 0x11111111u);

    // The second entry has the smaller depth and still goes behind the first: appending keeps
    // arrival order and does not sort.
    EXPECT_EQ(Append(0x50000020u, 0.5f, 8.0f, 3), 1u);
    EXPECT_EQ(Bucket(3, rb::kBucketFirst), Entry(0));
    EXPECT_EQ(Bucket(3, rb::kBucketLast), Entry(1));
    EXPECT_EQ(U32(Entry(0) + rb::kEntryNext), Entry(1));
    // A next word of 0 ends the list, so the new last entry must carry it.
    EXPECT_EQ(U32(Entry(1) + rb::kEntryNext), 0u);
    EXPECT_EQ(Bucket(3, rb::kBucketEntries), 2u);
    EXPECT_EQ(U32(kQueueA + rb::kQueueUsed), 2u);
    EXPECT_EQ(Bucket(2, rb::kBucketFirst), 0u);
}

// kBucketCount is the first index out of range. 0xFFFFFFFF would pass as -1 in a signed
// comparison, so the check has to be unsigned. A refusal must also leave the used count alone, or
// it would cost a pool entry.
TEST_F(BucketQueueTest, ABucketPastTheCountIsRefusedAndNothingIsWritten) {
    EXPECT_EQ(Append(0x50000010u, 1.0f, 1.0f, kBucketCount), 0u);
    EXPECT_EQ(Append(0x50000010u, 1.0f, 1.0f, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(U32(kQueueA + rb::kQueueUsed), 0u);
    EXPECT_EQ(U32(Entry(0) + rb::kEntryNode), 0u);
}

// The only test that fills a pool: the full pool's lines are rate-limited
// for the whole process.
TEST_F(BucketQueueTest, AFullPoolRefusesTheEntryAndSaysSoAFewTimes) {
    test_support::LogFileCapture log;
    // Spreading the entries over seven buckets shows that the limit belongs to the pool they share
    // and not to a single bucket.
    for (uint32_t i = 0; i < kCapacity; ++i) ASSERT_EQ(Append(0x50000000u + 16 * i, 1.0f, 1.0f, i % 7), 1u);
    EXPECT_EQ(Append(0x5FFFFFF0u, 1.0f, 1.0f, 0), 0u);
    EXPECT_EQ(U32(kQueueA + rb::kQueueUsed), kCapacity);
    // With the refusal above this makes 21 refused appends, of which 8 are reported. Bucket 0 is
    // in range, so the full pool is the reason for each.
    for (int i = 0; i < 20; ++i) Append(0x5FFFFFF0u, 1.0f, 1.0f, 0);

    const std::string text = log.Text();
    size_t lines = 0;
    for (size_t at = text.find("is full"); at != std::string::npos; at = text.find("is full", at + 1)) ++lines;
    EXPECT_EQ(lines, 8u) << text;
    EXPECT_NE(text.find("node 0x5FFFFFF0 is not drawn"), std::string::npos) << text;
    EXPECT_NE(text.find("further reports of full bucket queues are not logged"), std::string::npos) << text;
}

TEST_F(BucketQueueTest, ResetEmptiesEveryBucketButKeepsLinksAndCounts) {
    Append(0x50000010u, 1.0f, 1.0f, 0);
    Append(0x50000020u, 1.0f, 1.0f, kBucketCount - 1);
    // Nonzero values go in first, so that the zeros checked below can be put down to the reset.
    image_.Write<uint32_t>(kQueueA + rb::kQueueWalkCount, 5);
    image_.Write<uint32_t>(kQueueA + rb::kQueueWalkEntry, 6);
    RunGuest(&sub_8258EB38, kQueueA);
    for (uint32_t j : {0u, kBucketCount - 1}) {
        EXPECT_EQ(Bucket(j, rb::kBucketFirst), 0u);
        EXPECT_EQ(Bucket(j, rb::kBucketLast), 0u);
        // The entry count outlives the reset: each of these buckets took one append and still says
        // 1 with its list empty.
        EXPECT_EQ(Bucket(j, rb::kBucketEntries), 1u);
    }
    // The links from bucket to bucket must survive, since the reset does not build them again:
    // bucket 0 still points 16 bytes on and the last one at 0.
    EXPECT_EQ(Bucket(0, rb::kBucketNext), kBucketsA + 16);
    EXPECT_EQ(Bucket(kBucketCount - 1, rb::kBucketNext), 0u);
    EXPECT_EQ(U32(kQueueA + rb::kQueueUsed), 0u);
    EXPECT_EQ(U32(kQueueA + rb::kQueueWalkCount), 0u);
    EXPECT_EQ(U32(kQueueA + rb::kQueueWalkEntry), 0u);
}

// The sort over an array of triple addresses with the depth key.
class SortTest : public testing::Test, public BucketsImage {
protected:
    static constexpr uint32_t kArray = kScratch + 0x70000;
    static constexpr uint32_t kTriples = kScratch + 0x80000;

    // For three depths the triples lie at offsets 36, 24 and 12 from kTriples, so a sort that
    // compared addresses instead of depths would give a different order.
    void WriteDepths(const std::vector<float>& depths) {
        for (uint32_t i = 0; i < depths.size(); ++i) {
            // Triples in reverse address order, so that addresses tell nothing.
            const uint32_t triple = kTriples + 12 * (static_cast<uint32_t>(depths.size()) - i);
            image_.Write<uint32_t>(triple + rb::kTripleDepth, std::bit_cast<uint32_t>(depths[i]));
            image_.Write<uint32_t>(kArray + 4 * i, triple);
        }
    }
    // Reads through the pointers in array order, so the result shows where each pointer ended up.
    std::vector<float> Depths(uint32_t count) const {
        std::vector<float> out;
        for (uint32_t i = 0; i < count; ++i) out.push_back(F32(U32(kArray + 4 * i) + rb::kTripleDepth));
        return out;
    }
    // Both bounds are inclusive element indexes. A negative one arrives as a zero-extended 32-bit
    // word, -1 as 0xFFFFFFFF, and the callee has to read it as signed.
    PPCContext Call(PPCFunc* function, int32_t lo, int32_t hi) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kArray;
        ctx.r4 = static_cast<uint32_t>(lo);
        ctx.r5 = static_cast<uint32_t>(hi);
        ctx.r6 = rb::kDepthKey;
        function(ctx, image_.base());
        return ctx;
    }
};

struct SortCase {
    const char* name;
    std::vector<float> depths;
    // Inclusive and signed; hi below lo means an empty range.
    int32_t lo, hi;
    std::vector<float> expected;
};

class SortsARange : public SortTest, public testing::WithParamInterface<SortCase> {};

TEST_P(SortsARange, IntoAscendingDepth) {
    const SortCase& c = GetParam();
    WriteDepths(c.depths);
    const PPCContext ctx = Call(&sub_82590CB0, c.lo, c.hi);
    EXPECT_EQ(Depths(static_cast<uint32_t>(c.depths.size())), c.expected);
    // The guest stack pointer must be back at its starting value, or the caller's frame would be
    // lost.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100);
}

// A hi of -1 is what count - 1 gives for an empty array. In the partial range the 9 and the 0 stay
// at the ends although they are out of order, which shows that nothing outside lo..hi is moved.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortsARange,
    testing::Values(SortCase{"ThreeOneTwoBecomesOneTwoThree", {3, 1, 2}, 0, 2, {1, 2, 3}},
                    SortCase{"OneElementStays", {5}, 0, 0, {5}},
                    SortCase{"AnEmptyRangeTouchesNothing", {2, 1}, 1, 0, {2, 1}},
                    SortCase{"ANegativeHiTouchesNothing", {2, 1}, 0, -1, {2, 1}},
                    SortCase{"OnlyTheRangeIsSorted", {9, 4, 3, 2, 0}, 1, 3, {9, 2, 3, 4, 0}},
                    SortCase{"DescendingInputIsReversed", {6, 5, 4, 3, 2, 1}, 0, 5, {1, 2, 3, 4, 5, 6}},
                    SortCase{"EqualAndNegativeKeys", {0, -1, 2, -1, 0}, 0, 4, {-1, -1, 0, 0, 2}}),
    [](const testing::TestParamInfo<SortCase>& info) { return info.param.name; });

TEST_F(SortTest, PartitioningThreeEqualKeysAnswersTheMiddle) {
    WriteDepths({4, 4, 4});
    // The depths are all equal, so the triple addresses are the one thing that tells the elements
    // apart.
    const uint32_t a = U32(kArray), b = U32(kArray + 4), c = U32(kArray + 8);
    const PPCContext ctx = Call(&sub_8258EC38, 0, 2);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
    // Element 0 swapped with element 1, then element 1 with element 2.
    EXPECT_EQ(U32(kArray), b);
    // From a, b, c the first swap gives b, a, c and the second b, c, a. Equal keys do change
    // places, so the order among them is not kept.
    EXPECT_EQ(U32(kArray + 4), c);
    EXPECT_EQ(U32(kArray + 8), a);
}

// f31 and r31 are callee-saved in the PowerPC calling convention, so the partition has to restore
// them if it uses them. The context is built by hand because Call has no way to preset these
// registers.
TEST_F(SortTest, PartitionKeepsTheCallersFloatRegister) {
    WriteDepths({3, 1, 2});
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kArray;
    ctx.r4 = 0;
    ctx.r5 = 2;
    ctx.r6 = rb::kDepthKey;
    ctx.f31 = 123.5;
    ctx.r31 = 0x31313131u;
    sub_8258EC38(ctx, image_.base());
    EXPECT_EQ(ctx.f31, 123.5);
    EXPECT_EQ(ctx.r31, 0x31313131u);
}

TEST_F(SortTest, ANaNKeyEndsInTheArrayAndTheOthersStayInOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    WriteDepths({2, nan, 1});
    Call(&sub_82590CB0, 0, 2);
    // Both scans stop at the NaN, so it is placed but never compared: the
    // ordered elements around it keep ascending order.
    const std::vector<float> out = Depths(3);
    // A NaN is unequal to itself, which is how the loop drops it. Its position is left open, but
    // two ordered values out of three also prove that it is still in the array.
    std::vector<float> ordered;
    for (float d : out)
        if (d == d) ordered.push_back(d);
    EXPECT_EQ(ordered, (std::vector<float>{1, 2}));
}

struct CopyCase {
    const char* name;
    // Byte offsets from kArray: the source runs from first up to but not including last, and end
    // is one past the destination, which is filled from the top down.
    uint32_t first_offset, last_offset, end_offset;
    std::vector<uint32_t> expected;  // words 0..7 afterwards
    // Where the copied run begins: end less the whole words moved, and end itself when none were.
    uint32_t result_offset;
};

class CopyBackward : public SortTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(CopyBackward, MovesWholeWordsToEndAtTheDestination) {
    const CopyCase& c = GetParam();
    // Each word gets its own value, so a misplaced or overwritten one can be named.
    for (uint32_t i = 0; i < 8; ++i) image_.Write<uint32_t>(kArray + 4 * i, 0xA0 + i);
    const PPCContext ctx =
        RunGuest(&sub_82590D18, kArray + c.first_offset, kArray + c.last_offset, kArray + c.end_offset);
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 8; ++i) words.push_back(U32(kArray + 4 * i));
    EXPECT_EQ(words, c.expected);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kArray + c.result_offset);
}

// In the first case 12 bytes move up by 4. Copying from the front would overwrite 0xA1 before it
// was read; from the back, words 1 to 3 become 0xA0, 0xA1, 0xA2. In the uneven case 7 bytes hold
// one whole word, and it is the one at first that lands in word 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyBackward,
    testing::Values(
        CopyCase{"OverlappingMoveUpByOne", 0, 12, 16, {0xA0, 0xA0, 0xA1, 0xA2, 0xA4, 0xA5, 0xA6, 0xA7}, 4},
        CopyCase{"MoveUpByThree", 4, 16, 28, {0xA0, 0xA1, 0xA2, 0xA3, 0xA1, 0xA2, 0xA3, 0xA7}, 16},
        CopyCase{"AnUnevenTailIsLeftBehind", 0, 7, 32, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA0}, 28},
        CopyCase{"LessThanOneWordMovesNothing", 0, 3, 32, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}, 32}),
    [](const testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace render_buckets_test

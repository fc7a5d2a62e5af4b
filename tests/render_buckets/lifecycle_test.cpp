// The render buckets and bucket queues made and unmade: the words the
// constructors leave, the allocations they ask for in order, what a refused
// allocation leaves, the order in which the destructors give everything back,
// and the replay's vertex declaration.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "allocator_world.h"
#include "qel_pch.h"
#include "records/primitive_drawer.h"
#include "records/render_buckets.h"
#include "support/log_file_capture.h"

namespace render_buckets_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rb = render_buckets;
namespace pd = primitive_drawer;
using test_support::kScratch;

// Runs the guest constructors and destructors of the bucket set and its queues, then compares the
// arena's call log and the words left in guest memory. Block addresses can be worked out in
// advance because the arena deals them out in order. Tests of destruction build first, clear the
// log and then destroy, so that the log holds the destructor's calls alone. The set's destructor
// reaches each queue through its class table, which the fixture therefore has to fill in before a
// test runs.
constexpr uint32_t kSet = kScratch + 0x1000;
constexpr uint32_t kNew = rb::kOperatorNew;
constexpr uint32_t kNewArray = rb::kOperatorNewArray;
constexpr uint32_t kDelete = rb::kOperatorDelete;
constexpr uint32_t kDeleteArray = rb::kOperatorDeleteArray;
// Guest address of the queue's deleting destructor, as stored in its class table.
constexpr uint32_t kDestroyQueue = 0x82590C48u;
constexpr float kStart = 5.5f;  // the image's counter start, not a value a copy would guess

class Lifecycle : public testing::Test, public AllocatorWorld {
protected:
    Lifecycle() {
        // The constructor copies this word into the block's counter, so the image needs a
        // recognisable value there before any set is built.
        image_.Write<uint32_t>(rb::kCounterStart, std::bit_cast<uint32_t>(kStart));
        // The queue's class table holds its deleting destructor in slot 0.
        image_.Write<uint32_t>(rb::kQueueClass, kDestroyQueue);
        // A call through the class table carries a guest address; the lookup table turns it into
        // the function to run.
        image_.PlaceInLookupTable(kDestroyQueue, &sub_82590C48);
    }

    // Checks a queue as its constructor leaves it.
    void ExpectQueue(uint32_t queue, uint32_t capacity, uint32_t buckets, uint32_t pool, uint32_t array) {
        // One test checks two queues with this helper, so a failure has to say which queue it
        // belongs to.
        SCOPED_TRACE(testing::Message() << "queue 0x" << std::hex << queue);
        EXPECT_EQ(U32(queue + rb::kQueueVtable), rb::kQueueClass);
        // The done mark is a single byte and starts at 1: a new queue has no walk in progress.
        EXPECT_EQ(image_.Read<uint8_t>(queue + rb::kQueueWalkDone), 1u);
        EXPECT_EQ(U32(queue + rb::kQueueCapacity), capacity);
        EXPECT_EQ(U32(queue + rb::kQueueBucketCount), buckets);
        EXPECT_EQ(U32(queue + rb::kQueueUsed), 0u);
        EXPECT_EQ(U32(queue + rb::kQueuePool), pool);
        EXPECT_EQ(U32(queue + rb::kQueueBuckets), array);
        EXPECT_EQ(U32(queue + rb::kQueueWalkCount), 0u);
        EXPECT_EQ(U32(queue + rb::kQueueWalkEntry), 0u);
        // Runs zero times for a queue without buckets, so the array address may then be anything.
        // The assertions stop at the first bad bucket instead of reporting up to 1024 of them.
        for (uint32_t j = 0; j < buckets; ++j) {
            const uint32_t bucket = array + rb::kBucketSize * j;
            ASSERT_EQ(U32(bucket + rb::kBucketFirst), 0u) << j;
            ASSERT_EQ(U32(bucket + rb::kBucketLast), 0u) << j;
            // Each bucket links to its neighbour and the last one to 0; with three buckets, 0
            // leads to 1, 1 to 2, and 2 ends the chain.
            ASSERT_EQ(U32(bucket + rb::kBucketNext), j + 1 < buckets ? bucket + rb::kBucketSize : 0u) << j;
            ASSERT_EQ(U32(bucket + rb::kBucketEntries), 0u) << j;
        }
    }
};

TEST_F(Lifecycle, TheConstructorMakesTheBlockWithItsDrawerAndTwoQueuesOfTheSetsSize) {
    RunGuest(&sub_825915E0, kSet);
    // The arena hands out blocks in the order asked, each rounded to 16 bytes.
    const uint32_t block = kArena;
    // The block asks for 88 bytes and takes 96, the cell's 4 take 16 and a queue's 36 take 48. The
    // pools and bucket arrays are already multiples of 16. A change to one size moves every
    // address after it.
    const uint32_t cell = block + 96;
    const uint32_t queue_a = cell + 16;
    const uint32_t pool_a = queue_a + 48;
    const uint32_t buckets_a = pool_a + 4096 * 20;
    const uint32_t queue_b = buckets_a + 1024 * 16;
    const uint32_t pool_b = queue_b + 48;
    const uint32_t buckets_b = pool_b + 4096 * 20;
    // The order is part of the check: the block and its drawer's cell come first, then for each
    // queue the object, its pool and its bucket array. ARefusedAllocation counts on these
    // positions.
    EXPECT_EQ(arena_.calls, (std::vector<AllocatorCall>{{kNew, 88},
                                                  {kNew, 4},
                                                  {kNew, 36},
                                                  {kNewArray, 4096 * 20},
                                                  {kNewArray, 1024 * 16},
                                                  {kNew, 36},
                                                  {kNewArray, 4096 * 20},
                                                  {kNewArray, 1024 * 16}}));
    EXPECT_EQ(U32(kSet + rb::kBucketsVtable), rb::kBucketsClass);
    EXPECT_EQ(U32(kSet + rb::kBucketsBlock), block);
    EXPECT_EQ(U32(kSet + rb::kBucketsQueueA), queue_a);
    EXPECT_EQ(U32(kSet + rb::kBucketsQueueB), queue_b);

    EXPECT_EQ(U32(block + rb::kBlockHead), 0u);
    EXPECT_EQ(U32(block + rb::kBlockDrawer + pd::kVtable), pd::kTable);
    EXPECT_EQ(U32(block + rb::kBlockDrawer + pd::kCell), cell);
    for (uint32_t i = 0; i < rb::kCapturedSurfaces; ++i) EXPECT_EQ(U32(block + rb::kBlockTargets + 4 * i), 0u) << i;
    // The arena's fill pattern is still there, which proves that the word was left unwritten and
    // not merely set to some value.
    EXPECT_EQ(U32(block + rb::kBlockKept), 0xEEEEEEEEu) << "the vector's first word is not the constructor's";
    for (uint32_t field : {rb::kBodyFirst, rb::kBodyLast, rb::kBodyEnd})
        EXPECT_EQ(U32(block + rb::kBlockKept + field), 0u) << field;
    // Taken from the image's word that the fixture set, so a constant built into the constructor
    // would fail here.
    EXPECT_EQ(std::bit_cast<float>(U32(block + rb::kBlockCounter)), kStart);
    EXPECT_EQ(U32(block + rb::kBlockDrawRecord), 0xEEEEEEEEu) << "the draw record is the replay's to write";

    ExpectQueue(queue_a, 4096, 1024, pool_a, buckets_a);
    ExpectQueue(queue_b, 4096, 1024, pool_b, buckets_b);
}

// qel-fix: a refused allocation leaves its word 0 and nothing is written
// through it (the title would write the block's or the queue's words at the
// bottom of guest memory).
struct RefusalCase {
    const char* name;
    // Counted from 0 in the order of the calls: 0 is the block, 1 the drawer's cell, 2 the first
    // queue, 3 and 4 its arrays, 5 the second queue.
    uint32_t refused;  // which allocation of the constructor answers 0
    // Whether the set's word for each part is expected to be nonzero afterwards.
    bool block, queue_a, queue_b;
};

class ARefusedAllocation : public Lifecycle, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ARefusedAllocation, LeavesItsWordZeroAndWritesNothingLow) {
    // A write through a null block or queue would land at its field's offset from address 0. The
    // block is 88 bytes and a queue 36, so the first 0x100 bytes cover both.
    for (uint32_t a = 0; a < 0x100; a += 4) image_.Write<uint32_t>(a, 0xEEEEEEEEu);
    arena_.Refuse(GetParam().refused);
    RunGuest(&sub_825915E0, kSet);
    // Losing one part does not stop the others: with the block refused, both queues are still
    // made.
    EXPECT_EQ(U32(kSet + rb::kBucketsBlock) != 0, GetParam().block);
    EXPECT_EQ(U32(kSet + rb::kBucketsQueueA) != 0, GetParam().queue_a);
    EXPECT_EQ(U32(kSet + rb::kBucketsQueueB) != 0, GetParam().queue_b);
    for (uint32_t a = 0; a < 0x100; a += 4) ASSERT_EQ(U32(a), 0xEEEEEEEEu) << "guest word 0x" << std::hex << a;
    // What was made is still given back whole.
    arena_.calls.clear();
    RunGuest(&sub_82590DE0, kSet);
    // The destructor has to skip the part that is missing; a zero argument would mean that it
    // passed the empty word on.
    for (const AllocatorCall& call : arena_.calls) EXPECT_NE(call.argument, 0u) << std::hex << call.address;
}

INSTANTIATE_TEST_SUITE_P(Cases, ARefusedAllocation,
                         testing::Values(RefusalCase{"TheBlock", 0, false, true, true},
                                         RefusalCase{"TheFirstQueue", 2, true, false, true},
                                         RefusalCase{"TheSecondQueue", 5, true, true, false}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(Lifecycle, TheDestructorGivesBackBothQueuesThenTheKeptArrayTheDrawersCellAndTheBlock) {
    RunGuest(&sub_825915E0, kSet);
    const uint32_t block = U32(kSet + rb::kBucketsBlock);
    const uint32_t cell = U32(block + rb::kBlockDrawer + pd::kCell);
    const uint32_t queue_a = U32(kSet + rb::kBucketsQueueA);
    const uint32_t queue_b = U32(kSet + rb::kBucketsQueueB);
    // This address did not come from the arena. That works because the fake operator delete notes
    // its argument and does nothing else with it.
    constexpr uint32_t kKeptArray = kScratch + 0x9000;
    image_.Write<uint32_t>(block + rb::kBlockKept + rb::kBodyFirst, kKeptArray);
    image_.Write<uint32_t>(block + rb::kBlockKept + rb::kBodyLast, kKeptArray + 8);
    image_.Write<uint32_t>(block + rb::kBlockKept + rb::kBodyEnd, kKeptArray + 16);
    // The destructor must put its own class table back, as the check after the run shows.
    image_.Write<uint32_t>(kSet + rb::kBucketsVtable, 0x12345678u);  // a derived class's table
    arena_.calls.clear();

    RunGuest(&sub_82590DE0, kSet);
    // The pool and array addresses are read from the queues after they were deleted, which is
    // possible because the fakes leave the memory as it was. Within a queue the arrays go before
    // the object that holds their addresses, and the block goes last because the kept vector and
    // the drawer lie inside it. The cell goes to free, not to operator delete.
    EXPECT_EQ(arena_.calls, (std::vector<AllocatorCall>{{kDeleteArray, U32(queue_a + rb::kQueuePool)},
                                                  {kDeleteArray, U32(queue_a + rb::kQueueBuckets)},
                                                  {kDelete, queue_a},
                                                  {kDeleteArray, U32(queue_b + rb::kQueuePool)},
                                                  {kDeleteArray, U32(queue_b + rb::kQueueBuckets)},
                                                  {kDelete, queue_b},
                                                  {kDelete, kKeptArray},
                                                  {kFree, cell},
                                                  {kDelete, block}}));
    EXPECT_EQ(U32(kSet + rb::kBucketsVtable), rb::kBucketsClass);
    // The kept vector's three pointers are cleared once its array has been given back.
    for (uint32_t field : {rb::kBodyFirst, rb::kBodyLast, rb::kBodyEnd})
        EXPECT_EQ(U32(block + rb::kBlockKept + field), 0u) << field;
    // The set's own words stay as they were.
    EXPECT_EQ(U32(kSet + rb::kBucketsBlock), block);
    EXPECT_EQ(U32(kSet + rb::kBucketsQueueA), queue_a);
}

// No constructor runs here; the zeros stand for a set in which every allocation was refused.
TEST_F(Lifecycle, TheDestructorPassesOverZeroWords) {
    image_.Write<uint32_t>(kSet + rb::kBucketsBlock, 0);
    image_.Write<uint32_t>(kSet + rb::kBucketsQueueA, 0);
    image_.Write<uint32_t>(kSet + rb::kBucketsQueueB, 0);
    RunGuest(&sub_82590DE0, kSet);
    EXPECT_TRUE(arena_.calls.empty());
}

struct FlagsCase {
    const char* name;
    uint32_t flags;
    // Whether the object itself is expected to be given to operator delete.
    bool freed;
};

class DeletingDestructors : public Lifecycle, public testing::WithParamInterface<FlagsCase> {};

TEST_P(DeletingDestructors, TheSetIsFreedLastOnlyWithBitZero) {
    RunGuest(&sub_825915E0, kSet);
    arena_.calls.clear();
    const PPCContext ctx = RunGuest(&sub_82590EA0, kSet, GetParam().flags);
    // The object's address comes back in r3 whether or not it was freed.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kSet);
    // Each queue accounts for three calls, its pool, its array and itself, and the cell and the
    // block make eight. The kept vector is empty and adds none. The set is the ninth.
    ASSERT_EQ(arena_.calls.size(), GetParam().freed ? 9u : 8u);
    EXPECT_EQ(arena_.calls.back() == (AllocatorCall{kDelete, kSet}), GetParam().freed);
}

TEST_P(DeletingDestructors, TheQueueGivesBackPoolThenArrayAndItselfOnlyWithBitZero) {
    constexpr uint32_t kQueue = kScratch + 0x2000;
    // The queue is built in place at a scratch address, so the log of its construction holds two
    // arrays and no object.
    RunGuest(&sub_82590B38, kQueue, 8, 2);
    const uint32_t pool = U32(kQueue + rb::kQueuePool);
    const uint32_t array = U32(kQueue + rb::kQueueBuckets);
    // A foreign table, so that the last check can tell that the destructor wrote its own.
    image_.Write<uint32_t>(kQueue + rb::kQueueVtable, 0x12345678u);
    arena_.calls.clear();
    const PPCContext ctx = RunGuest(&sub_82590C48, kQueue, GetParam().flags);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kQueue);
    std::vector<AllocatorCall> expected = {{kDeleteArray, pool}, {kDeleteArray, array}};
    if (GetParam().freed) expected.push_back({kDelete, kQueue});
    EXPECT_EQ(arena_.calls, expected);
    EXPECT_EQ(U32(kQueue + rb::kQueueVtable), rb::kQueueClass);
}

// 0xFFFFFFFE sets every bit except bit 0, so code that tested the flags for nonzero would free the
// object and fail. The value 3 shows that other bits do not prevent the freeing.
INSTANTIATE_TEST_SUITE_P(Cases, DeletingDestructors,
                         testing::Values(FlagsCase{"NoFlags", 0, false}, FlagsCase{"BitZero", 1, true},
                                         FlagsCase{"OtherBitsOnly", 0xFFFFFFFEu, false},
                                         FlagsCase{"BitZeroAmongOthers", 3, true}),
                         [](const testing::TestParamInfo<FlagsCase>& info) { return info.param.name; });

// A queue's sizes: the byte counts asked of operator new[] and what the queue
// holds afterwards. Counts whose byte size overflows ask for 0xFFFFFFFF,
// which the heap refuses.
struct QueueCase {
    const char* name;
    uint32_t capacity, buckets;
    // Capacity times 20 and buckets times 16, unless the product does not fit in 32 bits.
    uint32_t pool_bytes, array_bytes;    // asked of operator new[]
    // A count drops to 0 when its array could not be had, so that later code does not index
    // through a null pointer.
    uint32_t held_capacity, held_buckets;  // the words afterwards
    const char* line;                      // an error line expected, or none
};

class QueueConstruction : public Lifecycle, public testing::WithParamInterface<QueueCase> {};

TEST_P(QueueConstruction, AsksForItsArraysAndHoldsWhatItGot) {
    const QueueCase& c = GetParam();
    constexpr uint32_t kQueue = kScratch + 0x2000;
    test_support::LogFileCapture log;
    // As in the refusal test, a queue that started filling in a null array would disturb this
    // pattern.
    for (uint32_t a = 0; a < 0x100; a += 4) image_.Write<uint32_t>(a, 0xEEEEEEEEu);
    const PPCContext ctx = RunGuest(&sub_82590B38, kQueue, c.capacity, c.buckets);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kQueue);
    // The bucket array is asked for even when the pool has been refused.
    ASSERT_EQ(arena_.calls.size(), 2u);
    EXPECT_EQ(arena_.calls[0], (AllocatorCall{kNewArray, c.pool_bytes}));
    EXPECT_EQ(arena_.calls[1], (AllocatorCall{kNewArray, c.array_bytes}));
    const uint32_t pool = U32(kQueue + rb::kQueuePool);
    const uint32_t array = U32(kQueue + rb::kQueueBuckets);
    // The held counts go in, not the requested ones, so the bucket loop does not run over an array
    // that was refused.
    ExpectQueue(kQueue, c.held_capacity, c.held_buckets, pool, array);
    for (uint32_t a = 0; a < 0x100; a += 4) ASSERT_EQ(U32(a), 0xEEEEEEEEu) << "guest word 0x" << std::hex << a;
    const std::string text = log.Text();
    if (c.line) {
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
    } else {
        // A queue that got both arrays must not log anything under its name.
        EXPECT_EQ(text.find("BucketQueue"), std::string::npos) << text;
    }
}

// 0x0CCCCCCC entries times 20 is 0xFFFFFFF0, the last product that fits; it is asked for as it
// stands and refused because the arena holds 1 MiB. One entry more would wrap round to 4 bytes,
// and 0x10000000 buckets times 16 to 0, so 0xFFFFFFFF is asked for instead. Zero buckets ask for 0
// bytes and are reported as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueueConstruction,
    testing::Values(
        QueueCase{"OneBucketIsTheLastAndLinksNowhere", 3, 1, 60, 16, 3, 1, nullptr},
        QueueCase{"ThreeBucketsChainInOrder", 5, 3, 100, 48, 5, 3, nullptr},
        QueueCase{"TheLargestEntryCountStillAsksItsSize", 0x0CCCCCCCu, 2, 0xFFFFFFF0u, 32, 0, 2,
                  "no pool for 214748364 entries"},
        QueueCase{"AnEntryCountPastTheLimitAsksForTheImpossible", 0x0CCCCCCDu, 2, 0xFFFFFFFFu, 32, 0, 2,
                  "no pool for 214748365 entries"},
        QueueCase{"ABucketCountPastTheLimitAsksForTheImpossible", 4, 0x10000000u, 80, 0xFFFFFFFFu, 4, 0,
                  "no array for 268435456 buckets"},
        QueueCase{"NoBucketsChainNothing", 4, 0, 80, 0, 4, 0, "no array for 0 buckets"}),
    [](const testing::TestParamInfo<QueueCase>& info) { return info.param.name; });

TEST_F(Lifecycle, TheReplayDeclarationIsMadeFromTheImagesElementsAndMarked) {
    constexpr uint32_t kDeclaration = 0x0DEC0BB0u;
    fakes_.BindBody(rb::kCreateVertexDeclaration, [&](PPCContext& ctx, uint8_t*) {
        arena_.calls.push_back({rb::kCreateVertexDeclaration, static_cast<uint32_t>(ctx.r3)});
        ctx.r3 = kDeclaration;
    });
    // The junk in r3 must not reach the callee: the function has to load the address of the
    // elements itself.
    const PPCContext ctx = RunGuest(&sub_82591858, 0x11111111u);
    EXPECT_EQ(arena_.calls, (std::vector<AllocatorCall>{{rb::kCreateVertexDeclaration, rb::kReplayElements}}));
    EXPECT_EQ(U32(rb::kReplayDeclaration), kDeclaration);
    // The mark is stored beside the handle as a word of its own and must read exactly 1.
    EXPECT_EQ(U32(rb::kReplayDeclarationMade), 1u);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace render_buckets_test

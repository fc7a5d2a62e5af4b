/*
 * Builds a bucket set, its replay block and two bucket queues in a guest memory image, then drives
 * translated functions over them. The two ways in reach different queues: Add runs the set's own
 * function, which numbers the node and starts out recording into queue A, while Queue appends
 * straight to queue B with a number the test picks. Replay runs over the same set, and Walked
 * reads the resulting order back from the calls the walk's fake recorded. State lives in the image
 * between calls, so a test's steps build on each other.
 */
#include "queue_fixture.h"

#include <gtest/gtest.h>

#include "qel_pch.h"

namespace render_buckets_test {

namespace rb = render_buckets;

BucketsImage::BucketsImage(const QueueLayout& layout, bool fake_walk) {
    constexpr uint32_t kTable = kScratch + 0x1400;
    image_.Write<uint32_t>(kSet + rb::kBucketsVtable, kTable);
    image_.Write<uint32_t>(kSet + rb::kBucketsBlock, kBlock);
    image_.Write<uint32_t>(kSet + rb::kBucketsQueueA, kQueueA);
    image_.Write<uint32_t>(kSet + rb::kBucketsQueueB, kQueueB);
    image_.Write<uint32_t>(kTable + 4 * rb::kSlotBeginRecording, kBeginRecording);
    image_.Write<uint32_t>(kTable + 4 * rb::kSlotAdd, kAdd);
    image_.Write<uint32_t>(kTable + 4 * rb::kSlotCaptureTargets, kCaptureTargets);
    image_.Write<uint32_t>(kTable + 4 * rb::kSlotSwapQueues, kSwapQueues);
    image_.Write<uint32_t>(kTable + 4 * rb::kSlotRecordingQueue, kRecordingQueue);
    image_.Write<uint32_t>(kTable + 4 * rb::kSlotReplayQueue, kReplayQueue);
    // The drawer at block +4, with a class table of its own.
    image_.Write<uint32_t>(kBlock + rb::kBlockDrawer, kDrawerTable);
    image_.Write<uint32_t>(kDrawerTable, kDrawerSlot0);
    // The counter and the start word get the same value, so a test can Add without a recording
    // start first: the first node takes 3.0 and the second 3.25.
    image_.Write<uint32_t>(kBlock + rb::kBlockCounter, std::bit_cast<uint32_t>(kStart));
    image_.Write<uint32_t>(rb::kCounterStart, std::bit_cast<uint32_t>(kStart));
    image_.Write<uint32_t>(rb::kCounterStep, std::bit_cast<uint32_t>(kStep));
    WriteQueue(kQueueA, kPoolA, kBucketsA, layout);
    WriteQueue(kQueueB, kPoolB, kBucketsB, layout);
    // What the replay and the class table reach by address.
    image_.PlaceInLookupTable(rb::kDepthKey, &sub_820B6708);
    image_.PlaceInLookupTable(rb::kNumberKey, &sub_8258E5C0);
    image_.PlaceInLookupTable(kBeginRecording, &sub_8258ED78);
    image_.PlaceInLookupTable(kAdd, &sub_8258EDC8);
    image_.PlaceInLookupTable(kCaptureTargets, &sub_8258ED00);
    image_.PlaceInLookupTable(kSwapQueues, &sub_8258ECE0);
    image_.PlaceInLookupTable(kRecordingQueue, &sub_8258ECF0);
    image_.PlaceInLookupTable(kReplayQueue, &sub_8258ECF8);
    image_.PlaceInLookupTable(0x82591798u, &sub_82591798);
    image_.PlaceInLookupTable(0x825916F0u, &sub_825916F0);
    image_.PlaceInLookupTable(rb::kWalk, &sub_8258EE98);
    // Bound after the real walk is placed, so that the fake is what calls to that address reach.
    if (fake_walk) fakes_.Bind(rb::kWalk);
}

// Leaves the queue empty: nothing used, every bucket without a first or last entry. Pool entries
// are not written, so they mean nothing until an append fills them.
void BucketsImage::WriteQueue(uint32_t queue, uint32_t pool, uint32_t buckets, const QueueLayout& layout) const {
    image_.Write<uint32_t>(queue + rb::kQueueVtable, rb::kQueueClass);
    image_.Write<uint8_t>(queue + rb::kQueueWalkDone, 1);
    image_.Write<uint32_t>(queue + rb::kQueueCapacity, layout.capacity);
    image_.Write<uint32_t>(queue + rb::kQueueBucketCount, layout.bucket_count);
    image_.Write<uint32_t>(queue + rb::kQueueUsed, 0);
    image_.Write<uint32_t>(queue + rb::kQueuePool, pool);
    image_.Write<uint32_t>(queue + rb::kQueueBuckets, buckets);
    for (uint32_t j = 0; j < layout.bucket_count; ++j) {
        const uint32_t bucket = buckets + j * rb::kBucketSize;
        image_.Write<uint32_t>(bucket + rb::kBucketFirst, 0);
        image_.Write<uint32_t>(bucket + rb::kBucketLast, 0);
        // Buckets are chained in index order and the last one ends the chain with 0. With 100
        // buckets, bucket 98 points at 99 and bucket 99 holds 0.
        image_.Write<uint32_t>(bucket + rb::kBucketNext, j + 1 < layout.bucket_count ? bucket + rb::kBucketSize : 0);
        image_.Write<uint32_t>(bucket + rb::kBucketEntries, 0);
    }
}

// The finished context is returned by value, so a caller can read the answer in r3 or check that
// r1 came back.
PPCContext BucketsImage::RunGuest(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5, double f1,
                             uint32_t stack_pointer) {
    PPCContext ctx = test_support::MakeContext(stack_pointer);
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.f1 = f1;
    function(ctx, image_.base());
    return ctx;
}

void BucketsImage::Add(uint32_t node, uint32_t bucket, float depth) {
    RunGuest(&sub_8258EDC8, kSet, node, bucket, static_cast<double>(depth));
}

void BucketsImage::Queue(uint32_t node, float depth, float number, uint32_t bucket) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kQueueB;
    // The entry travels by value in 64-bit registers, two words to each: node above depth in r4,
    // number in the upper half of r5. Node 0xA1 at depth 1.0 makes r4 0x000000A13F800000.
    ctx.r4 = (uint64_t{node} << 32) | std::bit_cast<uint32_t>(depth);
    ctx.r5 = uint64_t{std::bit_cast<uint32_t>(number)} << 32;
    ctx.r6 = bucket;
    sub_8258EB88(ctx, image_.base());
    // A refused append is reported here, or it would only show later as a node absent from the
    // walk.
    if (static_cast<uint32_t>(ctx.r3) != 1) ADD_FAILURE() << "node 0x" << std::hex << node << " refused";
}

PPCContext BucketsImage::Replay(uint32_t stack_pointer) {
    return RunGuest(&sub_82591238, kSet, kDevice, kReplayWord, 0.0, stack_pointer);
}

std::vector<uint32_t> BucketsImage::Walked() const {
    std::vector<uint32_t> nodes;
    // The registers as they were at entry are read, because a fake's body may change r4
    // afterwards.
    for (const auto& call : fakes_.CallsTo(rb::kWalk)) nodes.push_back(static_cast<uint32_t>(call.at_entry.r4));
    return nodes;
}

}  // namespace render_buckets_test

// A RenderBuckets in a guest image as its constructor leaves it: the class
// table (written by the test, slots 2 and 4 to 8 at the functions this program
// gives them), the replay block, and two bucket queues with their pools and
// bucket arrays. The image constants get values a hard-coded copy would miss.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "records/render_buckets.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace render_buckets_test {

using test_support::kScratch;

inline constexpr uint32_t kSet = kScratch + 0x1000;
inline constexpr uint32_t kBlock = kScratch + 0x1100;
inline constexpr uint32_t kQueueA = kScratch + 0x1200;
inline constexpr uint32_t kQueueB = kScratch + 0x1300;
inline constexpr uint32_t kPoolA = kScratch + 0x10000;
inline constexpr uint32_t kPoolB = kScratch + 0x30000;
inline constexpr uint32_t kBucketsA = kScratch + 0x50000;
inline constexpr uint32_t kBucketsB = kScratch + 0x58000;
inline constexpr uint32_t kKeptArray = kScratch + 0x60000;
inline constexpr uint32_t kDevice = kScratch + 0x2000;
inline constexpr uint32_t kDrawerTable = kScratch + 0x2100;
inline constexpr uint32_t kReplayWord = 0x4B4B4B4Bu;  // the replay's third argument

inline constexpr uint32_t kCapacity = 4096;
inline constexpr uint32_t kBucketCount = 100;

inline constexpr float kStart = 3.0f;
inline constexpr float kStep = 0.25f;

// The functions the RenderBuckets' class table holds.
inline constexpr uint32_t kBeginRecording = 0x8258ED78u;
inline constexpr uint32_t kAdd = 0x8258EDC8u;
inline constexpr uint32_t kCaptureTargets = 0x8258ED00u;
inline constexpr uint32_t kSwapQueues = 0x8258ECE0u;
inline constexpr uint32_t kRecordingQueue = 0x8258ECF0u;
inline constexpr uint32_t kReplayQueue = 0x8258ECF8u;
inline constexpr uint32_t kDrawerSlot0 = 0x82FE2000u;

struct QueueLayout {
    uint32_t capacity = kCapacity;
    uint32_t bucket_count = kBucketCount;
};

class BucketsImage {
public:
    // The walk is a recording fake unless `fake_walk` is false.
    explicit BucketsImage(const QueueLayout& layout = {}, bool fake_walk = true);

    // A queue as its constructor leaves it.
    void WriteQueue(uint32_t queue, uint32_t pool, uint32_t buckets, const QueueLayout& layout) const;

    // Runs a translated function with r3..r5 set; f1 as given.
    PPCContext RunGuest(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, double f1 = 0.0,
                   uint32_t stack_pointer = test_support::kStackTop - 0x100);

    // Appends to the queue that slot 8 answers (the replayed one).
    void Queue(uint32_t node, float depth, float number, uint32_t bucket);
    // RenderBuckets::Replay of the set with the device.
    PPCContext Replay(uint32_t stack_pointer = test_support::kStackTop - 0x100);

    // RenderBuckets::Add through its function.
    void Add(uint32_t node, uint32_t bucket, float depth);

    // The nodes walked, in the order the walk was called (fake walk).
    std::vector<uint32_t> Walked() const;

    uint32_t U32(uint32_t address) const { return image_.Read<uint32_t>(address); }
    float F32(uint32_t address) const { return std::bit_cast<float>(image_.Read<uint32_t>(address)); }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

}  // namespace render_buckets_test

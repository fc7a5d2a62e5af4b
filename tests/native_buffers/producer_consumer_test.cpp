// Guest threads copying into physical memory while the render thread takes
// the recorded writes: every write arrives once, each thread's in its order,
// numbered without gaps. (Run under ThreadSanitizer in CI.)
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "c_runtime/flags.h"
#include "c_runtime/mem_overrides.h"
#include "native/buffers/buffers.h"
#include "native/buffers/memcpy_recording.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

constexpr int kThreads = 4;
constexpr uint32_t kCopiesPerThread = 3000;
constexpr uint32_t kCopySize = 16;

// Thread t gets a window of 0x100000 bytes and fills the first 3000 * 16 = 48000 of them, so the
// threads' ranges can't overlap. Within a window the copies lie end to end: thread 2's copy 3 goes
// to 0xA0300030, right after copy 2.
uint32_t DestinationOf(int thread, uint32_t copy) { return 0xA0100000 + thread * 0x100000 + copy * kCopySize; }
uint32_t WriterOf(int thread) { return 0x82100000 + thread * 4; }

TEST(MemcpyProducersAndTheRenderThread, EveryWriteIsTakenOnceAndInEachThreadsOrder) {
    test_support::ScopedSwitch native_memcpy(FLAGS_native_memcpy_storage_(), true);
    native::buffers::InstallRecorder();
    test_support::GuestImage image;
    std::vector<native::WrittenRange> taken;
    native::Buffers_TakeNewWrites(taken);  // what earlier tests left
    taken.clear();
    // Read after the take above, so the final sequence check counts just this test's copies,
    // whatever ran before it.
    const uint64_t first_sequence = native::Buffers_Sequence();

    std::atomic<int> started{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&image, &started, t] {
            PPCContext ctx = test_support::MakeContext();
            started.fetch_add(1);
            for (uint32_t i = 0; i < kCopiesPerThread; ++i) {
                ctx.r3 = DestinationOf(t, i);
                // Destination, source and size go in as for memcpy. The link register is what the
                // recording reports as the writer, as the coverage checks at the end expect.
                ctx.r4 = 0x40000000 + t * 0x1000;
                ctx.r5 = kCopySize;
                ctx.lr = WriterOf(t);
                sub_825A7410(ctx, image.base());
            }
        });
    }
    // The render thread: takes while the copies run, and asks as draws would.
    const size_t expected = size_t{kThreads} * kCopiesPerThread;
    while (started.load() < kThreads) std::this_thread::yield();
    // Each take appends to the list, so its size adds up over the rounds until the expected count
    // is reached.
    while (taken.size() < expected) {
        native::Buffers_TakeNewWrites(taken);
        (void)native::Buffers_NewestWrite(0x100000, 0x400000);
    }
    for (auto& producer : producers) producer.join();
    // The loop above stops at the expected count. A write recorded twice could still be pending,
    // and this last take brings it in for the size check to catch.
    native::Buffers_TakeNewWrites(taken);

    ASSERT_EQ(taken.size(), expected);
    EXPECT_EQ(native::Buffers_Sequence(), first_sequence + expected);
    // Holds the number of the copy expected next from each thread. Threads may interleave freely,
    // but one thread's copies must come as 0, 1, 2 and so on.
    std::vector<uint32_t> next(kThreads, 0);
    for (const native::WrittenRange& range : taken) {
        // The physical start gives the thread: 0x300000 yields 2. A start below 0x100000 wraps in
        // unsigned arithmetic to a quotient of 4095, which the bounds check then rejects.
        const int t = static_cast<int>((range.start - 0x100000) / 0x100000);
        ASSERT_TRUE(t >= 0 && t < kThreads) << std::hex << range.start;
        ASSERT_EQ(range.start, native::PhysicalAddressOf(DestinationOf(t, next[t]))) << "thread " << t;
        ASSERT_EQ(range.end, range.start + kCopySize);
        ++next[t];
    }
    for (int t = 0; t < kThreads; ++t) {
        const native::Coverage coverage =
            native::Buffers_CoverageOf(native::PhysicalAddressOf(DestinationOf(t, 0)), kCopiesPerThread * kCopySize);
        EXPECT_EQ(coverage.covered_bytes, kCopiesPerThread * kCopySize) << "thread " << t;
        EXPECT_EQ(coverage.first_writer, WriterOf(t));
        EXPECT_EQ(coverage.newest_writer, WriterOf(t));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

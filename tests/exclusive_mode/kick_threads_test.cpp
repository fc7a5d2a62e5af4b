// Kicks from several host threads at once (the render thread and the
// library's tiling workers), and an interrupt callback that kicks again.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "exclusive_fixture.h"
#include "graphics/exclusive/pm4_packets.h"
#include "support/fake_callees.h"

namespace exclusive_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace native::exclusive::opcode;

// Checks that kicks keep their results whole when they overlap, either nested on one thread or
// made by four threads at once. The nested case kicks a second buffer from inside an interrupt
// callback. The threaded case gives each thread its own control block, stack, list and buffer but
// one shared device and one set of counters, then compares the totals after all threads have been
// joined.
constexpr uint32_t kBuffer = 0x00100000u;
constexpr uint32_t kInnerBuffer = 0x00110000u;
constexpr uint32_t kTarget = 0x00200000u;
constexpr uint32_t kCallback = 0x82400000u;

// A clock that never reaches the report, so that the counts stay whole.
std::chrono::steady_clock::time_point Frozen() { return {}; }

TEST_F(ExclusiveTest, AnInterruptCallbackMayKickAgainOnTheKickingThread) {
    test_support::FakeCallees fakes(image_);
    image_.Write<uint32_t>(kInterruptRecordAt + native::exclusive::kInterruptCallback, kCallback);
    PlaceBuffer(kInnerBuffer, {Type0(0xB0, 1), 0xB0B0});
    // Runs while the outer kick is halfway through its buffer. The one-buffer kick takes the
    // address in r5 and the size in words in r6.
    fakes.Bind(kCallback, [&](PPCContext& ctx, uint8_t* base) {
        ctx.r3 = kDevice;
        ctx.r5 = kInnerBuffer;
        ctx.r6 = 2;
        sub_8229E848(ctx, base);
    });
    KickBuffer(kBuffer, {Type3(kInterrupt, 1), 0b10, Type0(0xB1, 1), 0xB1B1});
    EXPECT_EQ(Mirror(0xB0), 0xB0B0u);
    // This register write follows the interrupt packet, so it shows that the outer walk went on
    // after the inner kick.
    EXPECT_EQ(Mirror(0xB1), 0xB1B1u);
    EXPECT_EQ(Counters().kicks, 2u);
}

TEST_F(ExclusiveTest, KicksFromSeveralThreadsAreEachAppliedWhole) {
    constexpr uint32_t kThreads = 4, kKicks = 2000;
    native::exclusive::SetReportClock(&Frozen);
    test_support::FakeCallees fakes(image_);
    image_.Write<uint32_t>(kInterruptRecordAt + native::exclusive::kInterruptCallback, kCallback);
    std::atomic<uint32_t> callbacks{0};
    fakes.Bind(kCallback, [&](PPCContext&, uint8_t*) { callbacks.fetch_add(1, std::memory_order_relaxed); });
    // Each thread's buffer sets its own register, copies it to memory,
    // interrupts processor 0 and meets an unhandled packet.
    for (uint32_t t = 0; t < kThreads; ++t)
        PlaceBuffer(kBuffer + 0x100 * t, {Type0(0xC0 + t, 1), t + 1, Type3(kRegToMem, 2), 0xC0 + t,
                                          (kTarget + 4 * t) | 2, Type3(kInterrupt, 1), 1, Type3(kImStore, 1), 0});
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x100 - 0x2000 * (t + 1));
            // The processor number lives in the control block and changes while a thread poses as
            // another processor, so threads sharing a block would disturb each other.
            const uint32_t block = kControlBlock + 0x1000 * (t + 1);
            const uint32_t list = kKickList + 0x100 * (t + 1);
            image_.Write<uint8_t>(block + native::exclusive::kProcessorNumber, static_cast<uint8_t>(2 + t));
            // The buffer's length in words, headers included: 2 + 3 + 2 + 2 = 9.
            image_.Write<uint32_t>(list, 9);
            image_.Write<uint32_t>(list + 4, kBuffer + 0x100 * t);
            ctx.r13 = block;
            for (uint32_t k = 0; k < kKicks; ++k) {
                ctx.r3 = kDevice;
                ctx.r4 = list;
                ctx.r5 = 1;
                sub_8229E3F0(ctx, image_.base());
            }
        });
    }
    // The counters, the mirror and the memory are read after the join, when no thread can still be
    // changing them.
    for (auto& thread : threads) thread.join();
    const auto counters = Counters();
    EXPECT_EQ(counters.kicks, uint64_t{kThreads} * kKicks);
    EXPECT_EQ(counters.words, uint64_t{kThreads} * kKicks * 9);
    EXPECT_EQ(counters.memory_writes, uint64_t{kThreads} * kKicks);
    EXPECT_EQ(counters.interrupts, uint64_t{kThreads} * kKicks);
    EXPECT_EQ(Unhandled(kImStore), uint64_t{kThreads} * kKicks);
    // All threads interrupt the same processor 0, and still no interrupt may be merged or lost: 4
    // * 2000 = 8000 callbacks.
    EXPECT_EQ(callbacks.load(), kThreads * kKicks);
    for (uint32_t t = 0; t < kThreads; ++t) {
        // Thread 2, for example, leaves 3 in register 0xC2 and at physical 0x200008.
        EXPECT_EQ(Mirror(0xC0 + t), t + 1) << "thread " << t;
        EXPECT_EQ(PhysicalWord(kTarget + 4 * t), t + 1) << "thread " << t;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace exclusive_test

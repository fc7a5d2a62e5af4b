// Waits and sleeps in milliseconds, and a guest thread's hardware-thread
// binding and base priority.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "guest/byte_order.h"
#include "kivo/memory.h"
#include "kivo/system/kernel_state.h"
#include "kivo/system/thread_waits.h"
#include "kivo/system/xthread.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using kivo::system::kInfiniteMilliseconds;
using kivo::system::kStatusWaitObject0;
using kivo::system::kStatusWaitTimeout;
using kivo::system::XThread;
using Clock = std::chrono::steady_clock;

// An object that is signalled when the test says so and stays signalled.
class Gate : public kivo::system::XObject {
public:
    // The base is given null, so a Gate can be made in tests that have no kernel state.
    Gate() : XObject(nullptr) {}
    void Open() {
        {
            // The flag changes under the mutex, so a waiter cannot test it, miss the notification
            // and then sleep on.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        // Wakes all waiters, since the gate stays open and none of them uses the signal up.
        changed_.notify_all();
    }
    // A null timeout waits without end. Otherwise the value is a relative time, negative and in
    // units of 100 ns; zero just tests the flag. The other three arguments are ignored.
    uint32_t Wait(uint32_t, uint32_t, uint32_t, int64_t* timeout) override {
        std::unique_lock lock(mutex_);
        if (!timeout) {
            changed_.wait(lock, [this] { return open_; });
            return kStatusWaitObject0;
        }
        // For example, -500,000 becomes 50,000,000 ns, which is 50 ms.
        const auto relative = std::chrono::nanoseconds(-*timeout * 100);
        // With a predicate, wait_for sleeps again after a spurious wake-up and returns the flag's
        // last value, so a gate opened right at the deadline still counts as signalled.
        return changed_.wait_for(lock, relative, [this] { return open_; }) ? kStatusWaitObject0 : kStatusWaitTimeout;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

TEST(WaitMillisecondsTest, ASignalledObjectAnswersZeroAtOnceWhateverTheTime) {
    Gate gate;
    gate.Open();
    for (uint32_t milliseconds : {0u, 10u, kInfiniteMilliseconds}) {
        EXPECT_EQ(kivo::system::WaitMilliseconds(gate, milliseconds), kStatusWaitObject0) << milliseconds;
    }
}

TEST(WaitMillisecondsTest, AnUnsignalledObjectTimesOutAfterTheTimeAndNotBefore) {
    Gate gate;
    EXPECT_EQ(kivo::system::WaitMilliseconds(gate, 0), kStatusWaitTimeout);
    // A steady clock is not moved by changes to the system time, so the measured span can be
    // trusted as a lower bound. No upper bound is checked, because a busy machine may wake the
    // thread late.
    const auto start = Clock::now();
    EXPECT_EQ(kivo::system::WaitMilliseconds(gate, 120), kStatusWaitTimeout);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(120)) << "a wait longer than one slice runs to its end";
}

TEST(WaitMillisecondsTest, AnEndlessWaitEndsWhenAnotherThreadSignals) {
    Gate gate;
    // The async policy forces a real thread; a deferred call would not start until get(). The gate
    // is declared first, so it outlives the future, whose destructor waits for that thread.
    auto waiter = std::async(std::launch::async, [&] { return kivo::system::WaitMilliseconds(gate, kInfiniteMilliseconds); });
    // Still waiting after 120 ms, which shows that the endless value is not taken as a short time.
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(120)), std::future_status::timeout);
    gate.Open();
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(waiter.get(), kStatusWaitObject0);
}

TEST(SleepMillisecondsTest, SleepsAtLeastTheTime) {
    const auto start = Clock::now();
    kivo::system::SleepMilliseconds(70);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(70));
    kivo::system::SleepMilliseconds(0);  // gives the processor up, returns
}

// Guest threads on a kernel over a test image.
class GuestThreadTest : public ::testing::Test {
protected:
    static constexpr uint32_t kEntry = 0x82588400u;

    void SetUp() override {
        // The kernel gets a plain pointer to this memory, so the memory must exist first and live
        // longer.
        memory_ = kivo::memory::Memory::CreateOver(image_.base());
        kernel_ = std::make_unique<kivo::system::KernelState>(nullptr, memory_.get());
    }
    // Puts the function at kEntry, replacing the one before, and makes a thread that starts there.
    // It stays suspended so a test can inspect or change it before any guest code runs. Callers
    // put the pointer into an object_ref at once.
    XThread* CreateSuspended(PPCFunc* entry) {
        image_.PlaceInLookupTable(kEntry, entry);
        return XThread::Create(kernel_.get(), {kEntry, 64 * 1024, 0, /*suspended=*/true});
    }

    // Members are destroyed in reverse order: the kernel, then the memory it points to, then the
    // image that memory lies over.
    test_support::GuestImage image_;
    std::unique_ptr<kivo::memory::Memory> memory_;
    std::unique_ptr<kivo::system::KernelState> kernel_;
};

void ReturnAtOnce(PPCContext&, uint8_t*) {}

// One row: the hardware thread asked for, the status expected, and the affinity mask left
// afterwards.
struct BindingCase {
    const char* name;
    uint32_t number;
    uint32_t status;
    uint32_t affinity;  // after a binding to hardware thread 2 and then this one
};

class HardwareThreadBinding : public GuestThreadTest, public ::testing::WithParamInterface<BindingCase> {};

TEST_P(HardwareThreadBinding, BindsToOneOfSixOrRefusesAndKeepsTheBinding) {
    const BindingCase& row = GetParam();
    kivo::system::object_ref<XThread> thread(CreateSuspended(&ReturnAtOnce));
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->affinity(), XThread::kAnyHardwareThread) << "unbound at first";
    // Binding to 2 first gives a mask of 0x04, so a refused second call can be seen to keep it
    // rather than fall back to unbound.
    EXPECT_EQ(thread->SetAffinityToHardwareThread(2), 0u);
    EXPECT_EQ(thread->SetAffinityToHardwareThread(row.number), row.status);
    EXPECT_EQ(thread->affinity(), row.affinity);
    // Runs the thread to its end before the fixture takes down the kernel and memory it uses.
    thread->Resume(nullptr);
    thread->Wait(0, 0, 0, nullptr);
}

// The mask has one bit per hardware thread, 1 << number: 0 gives 0x01 and 5 gives 0x20. Five is
// the highest accepted and 6 the first refused; 0xFFFFFFFF is what -1 becomes as an unsigned
// number.
INSTANTIATE_TEST_SUITE_P(Table, HardwareThreadBinding,
                         ::testing::Values(BindingCase{"Zero", 0, 0, 0x01}, BindingCase{"Two", 2, 0, 0x04},
                                           BindingCase{"Five", 5, 0, 0x20},
                                           BindingCase{"SixIsRefused", 6, kivo::system::kStatusInvalidParameter, 0x04},
                                           BindingCase{"MinusOneIsRefused", 0xFFFFFFFFu,
                                                       kivo::system::kStatusInvalidParameter, 0x04}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuestThreadTest, TheBasePriorityIsKeptAndTheOldOneAnswered) {
    kivo::system::object_ref<XThread> thread(CreateSuspended(&ReturnAtOnce));
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->base_priority(), 0);
    // Each call returns the priority it replaces: 0 here, then -2, which also shows that a
    // negative value keeps its sign.
    EXPECT_EQ(thread->SetBasePriority(-2), 0);
    EXPECT_EQ(thread->SetBasePriority(2), -2);
    EXPECT_EQ(thread->base_priority(), 2);
    thread->Resume(nullptr);
    thread->Wait(0, 0, 0, nullptr);
}

// r13 leads to the processor-control block, whose word at +256 is the thread
// block; the thread's id is at +0x14C of it.
std::atomic<uint32_t> id_in_block{0};
std::atomic<uint32_t> id_asked{0};
// Runs on the guest thread and finds its id in two ways: through guest memory, with two big-endian
// loads starting at r13, and by asking XThread. The test compares both after the thread has ended.
void ReadIdThroughR13(PPCContext& ctx, uint8_t* base) {
    const uint32_t block = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r13) + 256);
    id_in_block = guest::load_be<uint32_t>(base, block + 0x14C);
    id_asked = XThread::GetCurrentThreadId();
}

TEST_F(GuestThreadTest, TheThreadBlockBehindR13HoldsTheThreadsOwnId) {
    uint32_t ids[2] = {};
    // Two threads, one after the other, so their ids can be compared. If the second did not run,
    // id_in_block would still hold the first id and the comparison after the loop would fail.
    for (uint32_t& id : ids) {
        kivo::system::object_ref<XThread> thread(CreateSuspended(&ReadIdThroughR13));
        ASSERT_TRUE(thread);
        thread->Resume(nullptr);
        thread->Wait(0, 0, 0, nullptr);
        id = id_in_block.load();
        EXPECT_NE(id, 0u);
        EXPECT_EQ(id, id_asked.load());
        EXPECT_EQ(id, thread->thread_id());
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(XThread::GetCurrentThreadId(), ids[0]) << "a host thread has an id of its own";
}

void SleepForEver(PPCContext&, uint8_t*) { kivo::system::SleepMilliseconds(kInfiniteMilliseconds); }
void WaitForEver(PPCContext&, uint8_t*) {
    // No other code can reach this gate, so only the end of the title can break the wait.
    Gate never;
    kivo::system::WaitMilliseconds(never, kInfiniteMilliseconds);
}

// The parameter is the guest function that blocks, so a sleep and a wait go through the same
// steps.
class EndlessGuestThread : public GuestThreadTest, public ::testing::WithParamInterface<PPCFunc*> {};

TEST_P(EndlessGuestThread, EndsWhenTheKernelStopsTheTitle) {
    kivo::system::object_ref<XThread> thread(CreateSuspended(GetParam()));
    ASSERT_TRUE(thread);
    thread->Resume(nullptr);
    int64_t a_while = -1'000'000;  // 100 ms
    // The timeout proves that the thread is still blocked, so its end below is due to
    // TerminateTitle.
    EXPECT_EQ(thread->Wait(0, 0, 0, &a_while), kStatusWaitTimeout) << "still asleep";
    kernel_->TerminateTitle();
    int64_t prompt = -50'000'000;  // 5 s
    // The limit turns a thread that does not stop into a failure here instead of an endless wait.
    EXPECT_EQ(thread->Wait(0, 0, 0, &prompt), kStatusWaitObject0);
}

INSTANTIATE_TEST_SUITE_P(InASleepAndInAWait, EndlessGuestThread, ::testing::Values(&SleepForEver, &WaitForEver));

}  // namespace QEL_TEST_UNIT
}  // namespace

// Two threads waiting at once for different jobs of a pool with lists: the
// finished event is auto-reset, so a signal that one waiter takes for a job
// it does not want must still reach the other.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "engine_sync/primitives.h"
#include "game_core_jobs/pool_fixture.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8258DD90)  // Event::Wait

namespace {
namespace QEL_TEST_UNIT {

using namespace game_core_jobs_test;

constexpr uint32_t kListMode = 1;
constexpr uint32_t kEventWait = 0x8258DD90u;
constexpr uint32_t kFinishedEvent = kPool + 104;
constexpr std::chrono::milliseconds kPrompt = std::chrono::seconds(10);

enum Waiter { kNoWaiter = -1, kFirst = 0, kSecond = 1 };
thread_local Waiter this_waiter = kNoWaiter;

// What the waiters do at the finished event, as the test sees and steers it.
// A waiter's first wait can be held until the test lets it go, as if its
// thread had been descheduled between leaving the lock and waiting.
class FinishedEventWatch {
public:
    void HoldFirstWait(Waiter waiter) {
        std::lock_guard lock(mutex_);
        held_[waiter] = true;
    }
    void LetGo(Waiter waiter) {
        {
            std::lock_guard lock(mutex_);
            held_[waiter] = false;
        }
        changed_.notify_all();
    }
    void LetAllGo() {
        LetGo(kFirst);
        LetGo(kSecond);
    }

    void BeforeWait() {
        std::unique_lock lock(mutex_);
        ++begun_[this_waiter];
        changed_.notify_all();
        if (begun_[this_waiter] == 1) changed_.wait_for(lock, 2 * kPrompt, [this] { return !held_[this_waiter]; });
    }
    void AfterWait() {
        std::lock_guard lock(mutex_);
        ++ended_[this_waiter];
        changed_.notify_all();
    }

    // True once the waiter has reached its first wait (or is held before it).
    bool HasReachedAWait(Waiter waiter) { return Until([=, this] { return begun_[waiter] > 0; }); }
    bool HasWoken(Waiter waiter) { return Until([=, this] { return ended_[waiter] > 0; }); }

private:
    template <typename Predicate>
    bool Until(Predicate predicate) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPrompt, predicate);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_[2] = {};
    int begun_[2] = {};
    int ended_[2] = {};
};

class JobPoolWaitersTest : public JobPoolFixture, public ::testing::Test {
protected:
    void SetUp() override {
        SetUpPool(kListMode, 2);
        fakes_.BindBody(kEventWait, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t event = static_cast<uint32_t>(ctx.r3);
            const bool watched = event == kFinishedEvent && this_waiter != kNoWaiter;
            if (watched) watch_.BeforeWait();
            engine_sync::EventWait(base, event, static_cast<uint32_t>(ctx.r4));
            if (watched) watch_.AfterWait();
        });
    }
    void TearDown() override {
        Finish();
        TearDownPool();
    }

    // A waiter for the job, on a guest stack of its own.
    std::future<void>& WaitOn(Waiter waiter, uint32_t job) {
        const uint32_t stack_top = test_support::kStackTop - 0x100 - 0x4000 * static_cast<uint32_t>(waiter);
        return waiters_[waiter] = std::async(std::launch::async, [this, waiter, job, stack_top] {
            this_waiter = waiter;
            PPCContext ctx = test_support::MakeContext(stack_top);
            ctx.r3 = kPool + 4;
            ctx.r4 = job;
            sub_820956F0(ctx, image_.base());
        });
    }

    static bool Returns(std::future<void>& waiter, std::chrono::milliseconds within) {
        return waiter.wait_for(within) == std::future_status::ready;
    }

    // Whatever the outcome, the waiters end before the pool goes: every job
    // is let through and the finished event set until both have returned.
    void Finish() {
        watch_.LetAllGo();
        gate_.Open();
        const auto deadline = std::chrono::steady_clock::now() + kPrompt;
        for (std::future<void>& waiter : waiters_) {
            if (!waiter.valid()) continue;
            while (!Returns(waiter, std::chrono::milliseconds(1)) && std::chrono::steady_clock::now() < deadline) {
                engine_sync::EventSet(image_.base(), kFinishedEvent);
            }
            ASSERT_TRUE(Returns(waiter, kPrompt)) << "a waiter never returned";
        }
    }

    // Waits until the finished list holds the count of jobs, reading it
    // under the pool's finished lock.
    bool FinishedJobsReach(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + kPrompt;
        for (;;) {
            engine_sync::CriticalSectionEnter(image_.base(), kPool + 136);
            const size_t listed = GuestLists::Values(image_, kFinishedList).size();
            engine_sync::CriticalSectionLeave(image_.base(), kPool + 136);
            if (listed >= count) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Submits the jobs held at their start and answers once both are running.
    bool RunHeld(uint32_t a, uint32_t b) {
        gate_.Hold(a);
        gate_.Hold(b);
        Submit(a);
        Submit(b);
        return gate_.WaitUntilEntered(a) && gate_.WaitUntilEntered(b);
    }

    FinishedEventWatch watch_;
    std::future<void> waiters_[2];
};

TEST_F(JobPoolWaitersTest, AWaiterWokenForAnotherWaitersJobPassesTheSignalOn) {
    const uint32_t wanted_by_first = Job(0);
    const uint32_t wanted_by_second = Job(1);
    ASSERT_TRUE(RunHeld(wanted_by_first, wanted_by_second));

    // Both find the finished list empty; the second is held before its wait.
    watch_.HoldFirstWait(kSecond);
    std::future<void>& first = WaitOn(kFirst, wanted_by_first);
    std::future<void>& second = WaitOn(kSecond, wanted_by_second);
    ASSERT_TRUE(watch_.HasReachedAWait(kFirst));
    ASSERT_TRUE(watch_.HasReachedAWait(kSecond));

    // The second waiter's job finishes; its one signal wakes the first waiter.
    gate_.Release(wanted_by_second);
    ASSERT_TRUE(watch_.HasWoken(kFirst));
    watch_.LetGo(kSecond);

    // The second waiter must see its job while the first one's still runs.
    EXPECT_TRUE(Returns(second, kPrompt)) << "the second waiter missed its finished job: the first took the signal";
    EXPECT_FALSE(Returns(first, std::chrono::milliseconds(0))) << "the first waiter's job is still running";
    Finish();
    EXPECT_TRUE(GuestLists::Values(image_, kFinishedList).empty());
}

// Two jobs finishing before either waiter runs set the event twice, which
// counts as one signal: the waiter that takes it and its job leaves the other
// job listed, and must wake the other waiter.
TEST_F(JobPoolWaitersTest, AWaiterThatLeavesOtherFinishedJobsWakesTheNextWaiter) {
    const uint32_t wanted_by_first = Job(0);
    const uint32_t wanted_by_second = Job(1);
    ASSERT_TRUE(RunHeld(wanted_by_first, wanted_by_second));

    // Both waiters are held before their waits while both jobs finish.
    watch_.HoldFirstWait(kFirst);
    watch_.HoldFirstWait(kSecond);
    std::future<void>& first = WaitOn(kFirst, wanted_by_first);
    std::future<void>& second = WaitOn(kSecond, wanted_by_second);
    ASSERT_TRUE(watch_.HasReachedAWait(kFirst));
    ASSERT_TRUE(watch_.HasReachedAWait(kSecond));
    gate_.Release(wanted_by_first);
    gate_.Release(wanted_by_second);
    ASSERT_TRUE(FinishedJobsReach(2));

    // The first takes the one signal and its job, and leaves the other listed.
    watch_.LetGo(kFirst);
    ASSERT_TRUE(Returns(first, kPrompt));
    watch_.LetGo(kSecond);

    EXPECT_TRUE(Returns(second, kPrompt)) << "the second waiter missed its finished job: the first took the one signal";
    Finish();
    EXPECT_TRUE(GuestLists::Values(image_, kFinishedList).empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace

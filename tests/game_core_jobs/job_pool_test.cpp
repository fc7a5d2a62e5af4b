// The job pool's scenarios, each run in both of its modes: 0 hands jobs to
// the blocking queue, 1 keeps pending and finished lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "game_core_jobs/pool_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace game_core_jobs_test;
using ::testing::ElementsAre;

// Drives the translated pool through the fixture's guest calls and judges it by guest memory and
// by the calls the fakes recorded. Scenarios that need a busy pool hold jobs at the gate first, so
// that what runs and what waits is settled before anything is checked, then open the gate. In list
// mode a job's end is awaited with the pool's own wait; in the blocking-queue mode, where no
// attach is made, the tests poll the recorded calls instead. The later classes cover a mode word
// that is neither value and the creating function.
constexpr uint32_t kBlockingQueueMode = 0;
constexpr uint32_t kListMode = 1;
// How long a call must stay blocked to count as waiting. kPrompt is the opposite bound: the
// longest that a call which should return may take.
constexpr auto kBlockedFor = std::chrono::milliseconds(150);
constexpr auto kPrompt = std::chrono::seconds(10);

class JobPoolTest : public JobPoolFixture, public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override { SetUpPool(GetParam(), 2); }
    void TearDown() override { TearDownPool(); }
    bool ListMode() const { return GetParam() == kListMode; }

    // Runs jobs 0 .. count-1 on the workers and holds them at the gate.
    void HoldWorkersBusy(int count) {
        // Every job is held before the first is submitted, or a worker could run one straight
        // through. Each held job occupies a worker, so count may not exceed the two workers: a
        // third job would not reach the gate.
        for (int i = 0; i < count; ++i) gate_.Hold(Job(i));
        for (int i = 0; i < count; ++i) Submit(Job(i));
        for (int i = 0; i < count; ++i) ASSERT_TRUE(gate_.WaitUntilEntered(Job(i)));
    }
};

TEST_P(JobPoolTest, ConstructionBuildsTheRecordAndRegistersTheListener) {
    // Offsets 0, 4 and 8 hold three tables, one for each interface, which is why calls pass kPool,
    // kPool + 4 or kPool + 8 in r3. The three words after them are the record's words from +4, +8
    // and +12.
    EXPECT_EQ(image_.Read<uint32_t>(kPool + 0), 0x82000F0Cu);
    EXPECT_EQ(image_.Read<uint32_t>(kPool + 4), 0x82000F04u);
    EXPECT_EQ(image_.Read<uint32_t>(kPool + 8), 0x82000EE8u);
    EXPECT_EQ(image_.Read<uint32_t>(kPool + 12), 0x40123400u);
    EXPECT_EQ(image_.Read<uint32_t>(kPool + 16), 12u);
    EXPECT_EQ(image_.Read<uint32_t>(kPool + 20), 3u);
    EXPECT_EQ(image_.Read<uint32_t>(kPool + 244), 2u);
    // The barrier job and its delegate.
    EXPECT_EQ(image_.Read<uint32_t>(kBarrierJob + 0), 0x820066DCu);
    EXPECT_EQ(image_.Read<uint32_t>(kBarrierJob + 4), 0x82002908u);
    EXPECT_EQ(image_.Read<uint8_t>(kBarrierJob + 17), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(kBarrierJob + 24), 0x8200833Cu);
    // Receiver and function of the delegate: executing the barrier job calls 0x82094C80 with the
    // pool in r3.
    EXPECT_EQ(image_.Read<uint32_t>(kBarrierJob + 28), kPool);
    EXPECT_EQ(image_.Read<uint32_t>(kBarrierJob + 32), 0x82094C80u);
    // The listener: key word 3 and the delegate naming JobPool::OnMessage.
    const auto adds = fakes_.CallsTo(kAddListener);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].at_entry.r3, kScheduler);
    // The key word and the delegate were on the constructor's stack; their
    // values are checked through what the scheduler received.
    EXPECT_NE(adds[0].at_entry.r4, 0u);
    EXPECT_NE(adds[0].at_entry.r5, 0u);
    // Two workers started, two thread records left idle.
    for (uint32_t i = 0; i < 4; ++i) {
        // A thread record takes 20 bytes, with the handle at +4 and, at +12, the first word of the
        // worker's configuration entry: 3 for worker 0, 5 for worker 1.
        const uint32_t handle = image_.Read<uint32_t>(kThreads + 20 * i + 4);
        if (i < 2) {
            EXPECT_NE(handle, engine_sync::kNoHandle) << i;
            EXPECT_EQ(image_.Read<uint32_t>(kThreads + 20 * i + 12), 3 + 2 * i) << i;
        } else {
            EXPECT_EQ(handle, engine_sync::kNoHandle) << i;
        }
    }
}

TEST_P(JobPoolTest, ASubmittedJobIsBegunExecutedAndEnded) {
    // Flag 0 differs from the default of 1 in Submit, so the r5 check below shows that the flag
    // reaches attach.
    Submit(Job(1), 0);
    if (ListMode()) {
        WaitFor(Job(1));
        EXPECT_EQ(Ran(kAttach, Job(1)), 1u);
        const auto attach = fakes_.CallsTo(JobSlot(kAttach));
        EXPECT_EQ(attach.at(0).at_entry.r4, kPool + 4);
        EXPECT_EQ(attach.at(0).at_entry.r5, 0u);
        // WaitFor takes the job off the finished list as well as waiting for it.
        EXPECT_TRUE(GuestLists::Values(image_, kFinishedList).empty());
        EXPECT_EQ(image_.Read<uint32_t>(Job(1) + 8), 0u);  // begin got r4 = 0
    } else {
        // End is a job's last operation, so once it is recorded the counts below are settled.
        ASSERT_TRUE(WaitUntilRan(kEnd, Job(1)));
        EXPECT_EQ(Ran(kAttach, Job(1)), 0u);
        // Begin got the address of the worker's event, on the worker's stack.
        const auto begin = fakes_.CallsTo(JobSlot(kBegin));
        EXPECT_GE(static_cast<uint32_t>(begin.at(0).at_entry.r4), 0x7A000000u);
        EXPECT_LT(static_cast<uint32_t>(begin.at(0).at_entry.r4), 0x7F000000u);
    }
    EXPECT_EQ(Ran(kBegin, Job(1)), 1u);
    EXPECT_EQ(Ran(kExecute, Job(1)), 1u);
    EXPECT_EQ(Ran(kEnd, Job(1)), 1u);
}

TEST_P(JobPoolTest, IsBusyIsZeroWhenIdleAndOneWhileAJobRuns) {
    EXPECT_EQ(IsBusy(), 0u);
    // Returns once the job stands at the gate, so the pool is still busy when it is asked.
    HoldWorkersBusy(1);
    EXPECT_EQ(IsBusy(), 1u);
    gate_.Open();
    if (ListMode()) WaitFor(Job(0));
}

TEST_P(JobPoolTest, AJobCancelledBeforeAWorkerTakesItIsNotExecuted) {
    // With both workers at the gate, job 3 cannot be taken before it is cancelled.
    HoldWorkersBusy(2);
    Submit(Job(3));
    Cancel(Job(3));
    EXPECT_EQ(Ran(kCancel, Job(3)), 1u);
    if (ListMode()) {
        // It stays pending; a worker still takes it, begins and ends it.
        EXPECT_THAT(GuestLists::Values(image_, kPendingList), ElementsAre(Job(3)));
        gate_.Open();
        WaitFor(Job(3));
        EXPECT_EQ(Ran(kBegin, Job(3)), 1u);
        EXPECT_EQ(Ran(kEnd, Job(3)), 1u);
    } else {
        // It leaves the queue and is never begun.
        EXPECT_TRUE(GuestLists::Values(image_, kQueueList).empty());
        gate_.Open();
        ASSERT_TRUE(WaitUntilRan(kEnd, Job(0)));
        ASSERT_TRUE(WaitUntilRan(kEnd, Job(1)));
        EXPECT_EQ(Ran(kBegin, Job(3)), 0u);
    }
    // Holds in both modes: in list mode the worker begins the job but must heed the cancelled
    // byte, which the cancel fake sets and kIsCancelled reports.
    EXPECT_EQ(Ran(kExecute, Job(3)), 0u);
}

TEST_P(JobPoolTest, CancelAllCancelsEveryWaitingJobAndSparesTheRunningOnes) {
    HoldWorkersBusy(2);
    Submit(Job(3));
    Submit(Job(4));
    CancelAll();
    EXPECT_EQ(Ran(kCancel, Job(3)), 1u);
    EXPECT_EQ(Ran(kCancel, Job(4)), 1u);
    EXPECT_EQ(Ran(kCancel, Job(0)), 0u);
    if (ListMode()) {
        // Submission order is kept. Both workers stand at the gate, so the list does not change
        // while it is read without a lock.
        EXPECT_THAT(GuestLists::Values(image_, kPendingList), ElementsAre(Job(3), Job(4)));
    } else {
        EXPECT_TRUE(GuestLists::Values(image_, kQueueList).empty());
    }
    gate_.Open();
    if (ListMode()) {
        WaitFor(Job(3));
        WaitFor(Job(4));
        EXPECT_EQ(Ran(kBegin, Job(3)), 1u);
        EXPECT_EQ(Ran(kEnd, Job(4)), 1u);
    }
    ASSERT_TRUE(WaitUntilRan(kEnd, Job(0)));
    ASSERT_TRUE(WaitUntilRan(kEnd, Job(1)));
    EXPECT_EQ(Ran(kExecute, Job(3)), 0u);
    EXPECT_EQ(Ran(kExecute, Job(4)), 0u);
    EXPECT_EQ(Ran(kExecute, Job(0)), 1u);
}

TEST_P(JobPoolTest, ARestartMessageRunsSlotTwoThenTheBarrier) {
    // Occupies one of the two workers and leaves the other free to take the barrier job.
    HoldWorkersBusy(1);
    // Runs on its own thread, since in list mode the call returns only after the gate opens, and
    // this thread is the one that opens it.
    auto listener = std::async(std::launch::async, [this] { Message(0); });
    if (ListMode()) {
        // The barrier waits for the running job.
        EXPECT_EQ(listener.wait_for(kBlockedFor), std::future_status::timeout);
        gate_.Open();
        ASSERT_EQ(listener.wait_for(kPrompt), std::future_status::ready);
        // No polling is needed: the listener returns only after the running job and the barrier
        // have ended.
        EXPECT_EQ(Ran(kEnd, Job(0)), 1u);
        EXPECT_EQ(Ran(kEnd, kBarrierJob), 1u);
    } else {
        // Without the attach the barrier job is not pending: no wait.
        ASSERT_EQ(listener.wait_for(kPrompt), std::future_status::ready);
        // The listener has returned with job 0 still at the gate, which is what shows that it did
        // not wait.
        gate_.Open();
        // The destructor's barrier would otherwise begin the same job on the
        // other worker while this one still runs.
        ASSERT_TRUE(WaitUntilRan(kEnd, kBarrierJob));
    }
    EXPECT_EQ(fakes_.CallsTo(kJobQueueSlot2).size(), 1u);
    EXPECT_EQ(fakes_.CallsTo(kJobQueueSlot2).at(0).at_entry.r3, kPool + 8);
    EXPECT_TRUE(fakes_.CallsTo(kRemoveListener).empty());
}

TEST_P(JobPoolTest, AShutDownMessageAlsoRemovesTheListener) {
    // Called on this thread, because no job is held and the barrier can finish by itself.
    Message(1);
    if (!ListMode()) {
        ASSERT_TRUE(WaitUntilRan(kEnd, kBarrierJob)) << "the barrier runs before the destructor's";
    }
    const auto removals = fakes_.CallsTo(kRemoveListener);
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0].at_entry.r3, kScheduler);
    // r4 is the address of the pool's copy of the key word, not the key itself.
    EXPECT_EQ(removals[0].at_entry.r4, kPool + 20);
}

TEST_P(JobPoolTest, OtherMessagesDoNothing) {
    Message(2);
    EXPECT_TRUE(fakes_.CallsTo(kJobQueueSlot2).empty());
    EXPECT_EQ(Ran(kBegin, kBarrierJob), 0u);
}

TEST_P(JobPoolTest, DestructionWithIdleWorkersEndsEveryWorker) {
    // Destroy runs on another thread so that its time can be bounded. It also clears the fixture's
    // constructed mark, so TearDown does not destroy the pool again.
    auto destroyed = std::async(std::launch::async, [this] { Destroy(); });
    ASSERT_EQ(destroyed.wait_for(kPrompt), std::future_status::ready);
    EXPECT_EQ(image_.Read<uint32_t>(kThreads + 4), engine_sync::kNoHandle);
    EXPECT_EQ(image_.Read<uint32_t>(kThreads + 24), engine_sync::kNoHandle);
    // Read as signed, so that a count that fell below zero is reported as a negative number.
    EXPECT_EQ(static_cast<int32_t>(image_.Read<uint32_t>(kBusyCount)), 0);
    // Not the addresses the constructor stored: the destructor leaves different tables at +8 and
    // +0.
    EXPECT_EQ(image_.Read<uint32_t>(kPool + 8), 0x82000EB8u);
    EXPECT_EQ(image_.Read<uint32_t>(kPool + 0), 0x82000ED4u);
}

TEST_P(JobPoolTest, LoadIsTheBusyTimePerWorkerScaled) {
    // The workers add to the busy time under the lock +108: the test holds it
    // (the section is recursive, so ResetLoad enters it again).
    engine_sync::CriticalSectionEnter(image_.base(), kPool + 108);
    PPCContext ctx = Context();
    // A non-zero start, so that the zero read back can only come from the reset.
    image_.Write<float>(kBusyTime, 123.0f);
    ctx.r3 = kPool + 8;
    sub_82095188(ctx, image_.base());  // JobPool::ResetLoad
    EXPECT_EQ(image_.Read<float>(kBusyTime), 0.0f);
    image_.Write<float>(kBusyTime, 0.5f);
    ctx.r3 = kPool + 8;
    sub_820951D8(ctx, image_.base());  // JobPool::AverageLoad: 0.5 / 2 x 100
    // 0.5, 2, 100 and the result are exact in binary floating point, so an exact comparison holds.
    EXPECT_EQ(ctx.f1, 25.0);
    // Must be left before TearDown, as the workers take this lock too and the destructor ends
    // them. The checks above are EXPECTs, which do not return early and skip this line.
    engine_sync::CriticalSectionLeave(image_.base(), kPool + 108);
}

class UnknownModeTest : public JobPoolFixture, public ::testing::Test {
protected:
    void SetUp() override { SetUpPool(7, 2); }
    void TearDown() override { TearDownPool(); }
};

TEST_F(UnknownModeTest, NothingIsQueuedOrRunAndTheWorkersEndAtOnce) {
    Submit(Job(1));
    CancelAll();
    EXPECT_EQ(Ran(kAttach, Job(1)), 0u);
    EXPECT_TRUE(GuestLists::Values(image_, kQueueList).empty());
    EXPECT_TRUE(GuestLists::Values(image_, kPendingList).empty());
    auto destroyed = std::async(std::launch::async, [this] { Destroy(); });
    ASSERT_EQ(destroyed.wait_for(kPrompt), std::future_status::ready);
    // Counted after destruction, when no worker is left to begin a job late.
    EXPECT_EQ(Ran(kBegin, Job(1)), 0u);
    EXPECT_EQ(Ran(kBegin, kBarrierJob), 0u);
}

// JobPool::Create: operator new(296) and the constructor, answering the
// job-queue interface, or 0 with nothing constructed.
class JobPoolCreateTest : public JobPoolFixture, public ::testing::Test {
protected:
    // Prepares what the constructor reads but builds no pool, so TearDown destroys nothing unless
    // MarkConstructed has been called.
    void SetUp() override { PreparePool(kListMode, 1); }
    void TearDown() override { TearDownPool(); }

    uint32_t Create() {
        PPCContext ctx = Context();
        ctx.r3 = kRecord;
        sub_82095620(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
};

TEST_F(JobPoolCreateTest, ConstructsInTheNewBlockAndAnswersItsJobQueueInterface) {
    uint32_t asked = 0;
    std::atomic<uint32_t> next{test_support::kScratch + 0x3000000};
    fakes_.BindBody(kOperatorNew, [&](PPCContext& ctx, uint8_t*) {
        const uint32_t size = static_cast<uint32_t>(ctx.r3);
        // The first request is for the pool itself and is answered with kPool, so that the
        // fixture's field addresses fit. A stored size of 0 means that no request has come yet.
        if (asked == 0) {
            asked = size;
            ctx.r3 = kPool;  // the pool's own block
            return;
        }
        // Same stride as the arena's operator new: 20 bytes become 48, which is 32 after rounding
        // plus a gap of 16.
        ctx.r3 = next.fetch_add((size + 31) & ~15u);
    });
    EXPECT_EQ(Create(), kPool + 8);
    // The fixture did not run the constructor itself and must be told, or TearDown would drop the
    // kernel without ending the worker.
    MarkConstructed();
    EXPECT_EQ(asked, 296u);
    EXPECT_EQ(image_.Read<uint32_t>(kPool + 12), 0x40123400u) << "the record's owner word";
    EXPECT_EQ(fakes_.CallsTo(kAddListener).size(), 1u);
}

TEST_F(JobPoolCreateTest, AFailedAllocationAnswersZeroAndConstructsNothing) {
    fakes_.BindBody(kOperatorNew, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    // 0 and not 8: the step to the job-queue interface must not be added to a null block.
    EXPECT_EQ(Create(), 0u);
    EXPECT_TRUE(fakes_.CallsTo(kAddListener).empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, JobPoolTest, ::testing::Values(kBlockingQueueMode, kListMode),
                         [](const auto& info) { return info.param == 0 ? "BlockingQueueMode" : "ListMode"; });

}  // namespace QEL_TEST_UNIT
}  // namespace

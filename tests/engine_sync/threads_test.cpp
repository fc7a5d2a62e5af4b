// Engine threads: the 20-byte record, a guest thread that runs slot 1 of its
// runner, the join that closes it, the sleep.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine_sync/kernel_link.h"
#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "engine_sync/sync_fixture.h"
#include "guest/byte_order.h"
#include "kivo/memory.h"
#include "kivo/system/kernel_state.h"
#include "kivo/system/xthread.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_sync_test;
namespace rec = engine_sync::thread_record;
using engine_sync::kNoHandle;

// A start follows two links in guest memory: the word at kRunner holds kRunnerTable, and the word
// at kRunnerTable + 4, slot 1, holds kRunEntry. SetUp writes both.
constexpr uint32_t kRunner = test_support::kScratch + 0x800;
constexpr uint32_t kRunnerTable = test_support::kScratch + 0x900;
constexpr uint32_t kRunEntry = 0x82588000u;  // slot 1 of the runner's table
// ThreadStart is given the addresses of these two words, not their values. SetUp stores 3 and 7,
// which differ from the 0 and 2 of a newly constructed record, so a field that a start fails to
// fill shows.
constexpr uint32_t kProcessorWord = test_support::kScratch + 0xA00;
constexpr uint32_t kPriorityWord = test_support::kScratch + 0xA04;

// What the guest entry saw; it runs on the started thread.
std::atomic<uint32_t> seen_r3{0};
std::atomic<bool> ran_on_guest_thread{false};
// Gate that holds RunEntry open. A test that needs a running thread must clear it before Start, or
// the entry may already have ended.
std::atomic<bool> may_end{true};

// Both observations are stored before the wait, so they are set even while the thread is held at
// the gate.
void RunEntry(PPCContext& ctx, uint8_t*) {
    seen_r3 = static_cast<uint32_t>(ctx.r3);
    ran_on_guest_thread = kivo::system::XThread::GetCurrentThread() != nullptr;
    while (!may_end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A runner whose slot 1 enters the critical section kSection, notes the owner
// word the record shows and its own thread block, and leaves.
constexpr uint32_t kSectionRunner = test_support::kScratch + 0xB00;
constexpr uint32_t kSectionRunnerTable = test_support::kScratch + 0xC00;
constexpr uint32_t kSectionEntry = 0x82588100u;
// Zero here means that the entry has not got past CriticalSectionEnter. SetUp does not reset it,
// so each test that uses kSectionRunner clears it before Start.
std::atomic<uint32_t> seen_owner_word{0};
std::atomic<uint32_t> own_thread_block{0};

// The owner word is read between Enter and Leave, the only span in which this thread is sure to be
// the owner.
void EnterSectionEntry(PPCContext&, uint8_t* base) {
    engine_sync::CriticalSectionEnter(base, kSection);
    seen_owner_word = guest::load_be<uint32_t>(base, kSection + engine_sync::critical_section::kOwner);
    own_thread_block = kivo::system::XThread::GetCurrentThread()->thread_block_address();
    engine_sync::CriticalSectionLeave(base, kSection);
}

class ThreadTest : public SyncTest {
protected:
    // The kernel is built over the fixture's own guest image and registered before any test can
    // start a thread. The record is constructed last, so every test begins with a thread that has
    // no handle.
    void SetUp() override {
        // These are globals that outlive a test, so what an earlier thread left in them must be
        // wiped.
        seen_r3 = 0;
        ran_on_guest_thread = false;
        may_end = true;
        memory_ = kivo::memory::Memory::CreateOver(base());
        kernel_ = std::make_unique<kivo::system::KernelState>(nullptr, memory_.get());
        engine_sync::UseKernelForHostThreads(kernel_.get());
        image_.PlaceInLookupTable(kRunEntry, &RunEntry);
        image_.Write<uint32_t>(kRunner, kRunnerTable);
        image_.Write<uint32_t>(kRunnerTable + 4, kRunEntry);
        image_.Write<uint32_t>(kProcessorWord, 3);
        image_.Write<uint32_t>(kPriorityWord, 7);
        image_.PlaceInLookupTable(kSectionEntry, &EnterSectionEntry);
        image_.Write<uint32_t>(kSectionRunner, kSectionRunnerTable);
        image_.Write<uint32_t>(kSectionRunnerTable + 4, kSectionEntry);
        engine_sync::ThreadConstruct(base(), kThread);
    }
    void TearDown() override {
        // The gate opens before the join without a time limit; a test that failed with its entry
        // still held would otherwise hang here. Where the test has already joined, the handle is
        // kNoHandle and the join answers at once.
        may_end = true;
        Join(kNoTimeOut);
        engine_sync::ThreadDestroy(base(), kThread);
        // The pointer is withdrawn before the kernel it refers to is destroyed.
        engine_sync::UseKernelForHostThreads(nullptr);
        kernel_.reset();
    }
    void Start(uint32_t runner) {
        engine_sync::ThreadStart(base(), kThread, runner, kProcessorWord, kPriorityWord);
    }
    // The time goes in through a guest word whose address ThreadJoin receives, so it has to be
    // stored first. All joins of a test share that word.
    uint32_t Join(uint32_t milliseconds) {
        SetTimeout(milliseconds);
        return engine_sync::ThreadJoin(base(), kThread, kTimeoutWord);
    }
    uint32_t Field(uint32_t offset) const { return image_.Read<uint32_t>(kThread + offset); }

    // Declared before kernel_, which is given a raw pointer to it: members are destroyed in
    // reverse order, so the memory outlives the kernel.
    std::unique_ptr<kivo::memory::Memory> memory_;
    std::unique_ptr<kivo::system::KernelState> kernel_;
};

TEST_F(ThreadTest, ConstructionWritesTheRecord) {
    EXPECT_EQ(Field(rec::kTable), rec::kThreadTable);
    EXPECT_EQ(Field(rec::kHandle), kNoHandle);
    EXPECT_EQ(Field(rec::kRunner), 0u);
    EXPECT_EQ(Field(rec::kProcessor), 0u);
    EXPECT_EQ(Field(rec::kPriority), 2u);
}

TEST_F(ThreadTest, StartRunsSlotOneOfTheRunnerOnAGuestThreadAndJoinWaitsForItsEnd) {
    may_end = false;
    Start(kRunner);
    EXPECT_NE(Field(rec::kHandle), kNoHandle);
    EXPECT_EQ(Field(rec::kRunner), kRunner);
    EXPECT_EQ(Field(rec::kProcessor), 3u);
    EXPECT_EQ(Field(rec::kPriority), 7u);
    // The join waits on a second host thread, which leaves this one free to see it block and then
    // open the gate.
    auto joined = RunOnOtherThread([&] { Join(kNoTimeOut); });
    EXPECT_TRUE(Blocks(joined));
    may_end = true;
    EXPECT_TRUE(EndsPromptly(joined));
    EXPECT_EQ(seen_r3.load(), kRunner);
    EXPECT_TRUE(ran_on_guest_thread.load());
    EXPECT_EQ(Field(rec::kHandle), kNoHandle);
}

TEST_F(ThreadTest, ARunnerOfZeroIsTheThreadItself) {
    // With a runner of 0 the thread record takes the runner's place: its first word now leads to
    // kRunnerTable, slot 1 there is RunEntry, and r3 arrives as kThread.
    image_.Write<uint32_t>(kThread + rec::kTable, kRunnerTable);  // the thread's own table leads to the entry
    Start(0);
    Join(kNoTimeOut);
    EXPECT_EQ(seen_r3.load(), kThread);
}

TEST_F(ThreadTest, AJoinThatTimesOutAnswersZeroAndKeepsTheHandleForALaterJoin) {
    may_end = false;
    // Taken before the start and compared as a difference, so the test does not depend on how many
    // threads are open already.
    const uint32_t open = engine_sync::OpenThreadCount();
    Start(kRunner);
    const uint32_t handle = Field(rec::kHandle);
    EXPECT_EQ(engine_sync::OpenThreadCount(), open + 1);
    const auto start = Clock::now();
    EXPECT_EQ(Join(50), 0u);
    // The bound is far above the 50 ms asked for, to allow for a slow machine. The entry is still
    // held, so a join that ignored its time limit would not return at all.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(Field(rec::kHandle), handle);
    EXPECT_EQ(engine_sync::OpenThreadCount(), open + 1);
    may_end = true;
    EXPECT_EQ(Join(kNoTimeOut), 1u);
    EXPECT_EQ(Field(rec::kHandle), kNoHandle);
    EXPECT_EQ(engine_sync::OpenThreadCount(), open);
}

TEST_F(ThreadTest, AJoinOfAThreadNeverStartedAnswersOneAtOnce) {
    EXPECT_EQ(Join(kNoTimeOut), 1u);
    EXPECT_EQ(Field(rec::kHandle), kNoHandle);
}

TEST_F(ThreadTest, TheBaseDestructorStoresTheBaseTable) {
    engine_sync::ThreadBaseDestroy(base(), kThread);
    EXPECT_EQ(Field(rec::kTable), rec::kBaseTable);
}

// The destructor only changes the table word of the record. The handle survives, which is why the
// join afterwards can still wait for the thread and close it.
TEST_F(ThreadTest, TheDestructorLeavesTheHandleOfARunningThreadAlone) {
    may_end = false;
    Start(kRunner);
    const uint32_t handle = Field(rec::kHandle);
    EXPECT_EQ(engine_sync::ThreadDestroy(base(), kThread), kThread);
    EXPECT_EQ(Field(rec::kTable), rec::kBaseTable);
    EXPECT_EQ(Field(rec::kHandle), handle) << "neither waited for nor closed";
    may_end = true;
    EXPECT_EQ(Join(kNoTimeOut), 1u);
}

TEST_F(ThreadTest, TheGuestEntryTakesTheAddressesOfProcessorAndPriority) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kThread;
    ctx.r4 = kRunner;
    ctx.r5 = kProcessorWord;
    ctx.r6 = kPriorityWord;
    sub_8258DF18(ctx, base());  // Thread::Start
    // r3 is loaded again because the context is shared by both calls and the first may have
    // changed it.
    ctx.r3 = kThread;
    ctx.r4 = kTimeoutWord;
    SetTimeout(kNoTimeOut);
    sub_8258DDE0(ctx, base());  // Thread::Join
    EXPECT_EQ(seen_r3.load(), kRunner);
    EXPECT_EQ(Field(rec::kHandle), kNoHandle);
}

TEST_F(ThreadTest, AGuestThreadInACriticalSectionShowsItsThreadBlockAsOwner) {
    engine_sync::CriticalSectionInit(base(), kSection);
    engine_sync::CriticalSectionEnter(base(), kSection);
    // A host thread has no guest thread block, and the section shows 1 as its owner.
    EXPECT_EQ(image_.Read<uint32_t>(kSection + engine_sync::critical_section::kOwner), 1u) << "a host thread";
    engine_sync::CriticalSectionLeave(base(), kSection);
    seen_owner_word = 0;
    Start(kSectionRunner);
    Join(kNoTimeOut);
    // Checked first, since two zero words would also compare equal below.
    EXPECT_NE(own_thread_block.load(), 0u);
    EXPECT_EQ(seen_owner_word.load(), own_thread_block.load());
}

TEST_F(ThreadTest, AGuestThreadWaitingForACriticalSectionEndsWhenAskedToStop) {
    engine_sync::CriticalSectionInit(base(), kSection);
    // Held by the test's thread, so the guest thread started next cannot get past its Enter.
    engine_sync::CriticalSectionEnter(base(), kSection);
    seen_owner_word = 0;
    Start(kSectionRunner);
    auto joined = RunOnOtherThread([&] { Join(kNoTimeOut); });
    EXPECT_TRUE(Blocks(joined)) << "the guest thread waits for the held section";
    kernel_->TerminateTitle();
    EXPECT_TRUE(EndsPromptly(joined));
    EXPECT_EQ(seen_owner_word.load(), 0u) << "the stopped thread must not have entered";
    engine_sync::CriticalSectionLeave(base(), kSection);
    // A waiter that was stopped but still counted, or that took the section on its way out, would
    // leave this second thread stuck in Enter.
    auto other = RunOnOtherThread([&] {
        engine_sync::CriticalSectionEnter(base(), kSection);
        engine_sync::CriticalSectionLeave(base(), kSection);
    });
    EXPECT_TRUE(EndsPromptly(other)) << "the section works on after a waiter was stopped";
}

// Runs on the plain fixture, as a sleep needs no kernel. Only the lower bound is checked, because
// a sleep may last longer than asked.
TEST_F(SyncTest, SleepForSleepsTheWordsMilliseconds) {
    image_.Write<uint32_t>(kTimeoutWord, 30);
    const auto start = Clock::now();
    engine_sync::ThreadSleepFor(base(), kThread, kTimeoutWord);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
}

using ThreadDeathTest = SyncTest;

// googletest runs suites whose names end in DeathTest ahead of the others. The "threadsafe" style
// runs the test anew in a fresh process instead of going on from a fork, which matters in a
// program that has threads.
TEST_F(ThreadDeathTest, AThreadThatCannotBeStartedStopsTheStartWithAClearLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without a kernel there is nothing to make the guest thread with. The record and runner are
    // written here because ThreadTest's SetUp does not run for this suite.
    engine_sync::UseKernelForHostThreads(nullptr);
    engine_sync::ThreadConstruct(base(), kThread);
    image_.Write<uint32_t>(kRunner, kRunnerTable);
    image_.Write<uint32_t>(kRunnerTable + 4, kRunEntry);
    EXPECT_DEATH(engine_sync::ThreadStart(base(), kThread, kRunner, kProcessorWord, kPriorityWord),
                 "Start-up error: the engine thread at 0x40000400 .* cannot be started");
}

}  // namespace QEL_TEST_UNIT
}  // namespace

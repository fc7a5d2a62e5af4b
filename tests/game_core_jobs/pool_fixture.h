// A job pool over a guest image: the title's tables it reads, a scheduler
// and jobs whose operations are recording fakes, and a kernel whose guest
// threads run the pool's workers.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine_sync/kernel_link.h"
#include "game_core_jobs/guest_lists.h"
#include "kivo/memory.h"
#include "kivo/system/kernel_state.h"
#include "qel_pch.h"

namespace game_core_jobs_test {

// Builds a pool in guest memory and calls its translated functions as guest code would: each
// helper fills a fresh context with arguments from r3 on and runs one function. The pool reaches
// jobs and scheduler through guest tables whose slots lead to fakes, and a test job's work ends at
// the Gate, where a test can stop it. The order is fixed: prepare, construct, use, open the gate,
// destroy, and only then drop the kernel that the workers run on.
inline constexpr uint32_t kPool = test_support::kScratch + 0x1000;
inline constexpr uint32_t kRecord = test_support::kScratch + 0x2000;
inline constexpr uint32_t kWorkerConfig = test_support::kScratch + 0x2100;
inline constexpr uint32_t kScheduler = test_support::kScratch + 0x3000;
inline constexpr uint32_t kSchedulerTable = test_support::kScratch + 0x3100;
inline constexpr uint32_t kJobs = test_support::kScratch + 0x4000;  // 64 bytes each
inline constexpr uint32_t kMessageWord = test_support::kScratch + 0x5000;
inline constexpr uint32_t kArena = test_support::kScratch + 0x100000;

// The pool's fields the tests read.
inline constexpr uint32_t kQueueList = kPool + 28 + 36;
// A list record takes 12 bytes: the queue's at +64 is followed by this one at +76 and the finished
// list at +88.
inline constexpr uint32_t kPendingList = kPool + 76;
inline constexpr uint32_t kFinishedList = kPool + 88;
// Four records of 20 bytes fill +164 up to +244, where the worker count follows.
inline constexpr uint32_t kThreads = kPool + 164;
inline constexpr uint32_t kBusyCount = kPool + 248;
inline constexpr uint32_t kBusyTime = kPool + 252;
// A job of 40 bytes, which brings the pool to 256 + 40 = 296 bytes, the size that JobPool::Create
// asks for.
inline constexpr uint32_t kBarrierJob = kPool + 256;

// The title image's words the pool reads.
inline constexpr uint32_t kModeWord = 0x82600308u;
inline constexpr uint32_t kZeroConstant = 0x82000A34u;
inline constexpr uint32_t kLoadScale = 0x82000F14u;
inline constexpr uint32_t kPrimaryTable = 0x82000F0Cu;
inline constexpr uint32_t kCompletionTable = 0x82000F04u;
inline constexpr uint32_t kJobQueueTable = 0x82000EE8u;
inline constexpr uint32_t kQueueTable = 0x82000EDCu;
inline constexpr uint32_t kJobTable = 0x820066DCu;
inline constexpr uint32_t kTickCounter = 0x825BA0C8u;

// Fakes.
inline constexpr uint32_t kAddListener = 0x83000010u;
inline constexpr uint32_t kRemoveListener = 0x83000030u;
inline constexpr uint32_t kJobQueueSlot2 = 0x83000050u;
inline constexpr uint32_t kWork = 0x83000070u;
// Address of the fake for one slot of the job table: slot 5 gives 0x83000150. The JobOp values are
// the slot numbers, so recorded calls can be looked up by operation.
inline constexpr uint32_t JobSlot(uint32_t slot) { return 0x83000100u + 16 * slot; }
enum JobOp : uint32_t { kAttach = 1, kBegin = 2, kEnd = 3, kCancel = 4, kExecute = 5, kIsCancelled = 6 };

inline constexpr uint32_t Job(int i) { return kJobs + 64 * static_cast<uint32_t>(i); }

// A gate that the work of chosen jobs waits at until the test opens it.
class Gate {
public:
    // Call this before submitting the job. After an Open it closes the gate again, for jobs held
    // earlier too, because Open leaves them in held_.
    void Hold(uint32_t job) {
        std::lock_guard lock(mutex_);
        held_.insert(job);
        open_ = false;
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Lets one held job through while the others stay held.
    void Release(uint32_t job) {
        {
            std::lock_guard lock(mutex_);
            // open_ stays false, so this job's wait ends and the others go on.
            held_.erase(job);
        }
        changed_.notify_all();
    }
    void PassIfOpen(uint32_t job) {
        std::unique_lock lock(mutex_);
        // A job that is not held passes without being noted as entered, so WaitUntilEntered only
        // makes sense for held jobs.
        if (!held_.contains(job)) return;
        entered_.insert(job);
        changed_.notify_all();
        // Notes the arrival before waiting, so the test can learn that the job is running. The
        // limit keeps a worker from standing here for ever if nobody opens the gate.
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return open_ || !held_.contains(job); });
    }
    bool WaitUntilEntered(uint32_t job) {
        std::unique_lock lock(mutex_);
        // Entries are never erased, so for a job that runs a second time this answers true at
        // once.
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return entered_.contains(job); });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<uint32_t> held_, entered_;
    bool open_ = true;
};

// Has no gtest base of its own, so that a test class can add either plain Test or TestWithParam.
class JobPoolFixture {
protected:
    void SetUpPool(uint32_t mode, uint32_t workers) {
        PreparePool(mode, workers);
        PPCContext ctx = Context();
        ctx.r3 = kPool;
        ctx.r4 = kRecord;
        // The constructor starts the workers, so the kernel, the image words and the fakes have to
        // be in place before this call.
        sub_82094F30(ctx, image_.base());
        constructed_ = true;
    }

    // A pool built at kPool by other means (JobPool::Create): torn down as one.
    void MarkConstructed() { constructed_ = true; }

    // Everything the pool's constructor reads, at kRecord and in the image.
    void PreparePool(uint32_t mode, uint32_t workers) {
        // Laid over the image's own bytes, so that the kernel and the tests see the same guest
        // memory.
        memory_ = kivo::memory::Memory::CreateOver(image_.base());
        kernel_ = std::make_unique<kivo::system::KernelState>(nullptr, memory_.get());
        engine_sync::UseKernelForHostThreads(kernel_.get());
        WriteImageWords(mode);
        BindFakes();
        image_.Write<uint32_t>(kRecord + 0, kScheduler);
        image_.Write<uint32_t>(kRecord + 4, 0x40123400);
        image_.Write<uint32_t>(kRecord + 8, 12);
        image_.Write<uint32_t>(kRecord + 12, 3);
        image_.Write<uint32_t>(kRecord + 16, kWorkerConfig);
        image_.Write<uint32_t>(kRecord + 20, workers);
        // All four 8-byte entries are filled whatever the worker count; their first words are 3,
        // 5, 7 and 9.
        for (uint32_t i = 0; i < 4; ++i) {
            image_.Write<uint32_t>(kWorkerConfig + 8 * i, 3 + 2 * i);
            image_.Write<uint32_t>(kWorkerConfig + 8 * i + 4, 2);
        }
        // Jobs 0 to 7 are set up; a test that needs a higher number must extend this loop.
        for (int i = 0; i < 8; ++i) MakeJob(Job(i));
    }

    void TearDownPool() {
        // A worker still at the gate would keep the destructor waiting, so the gate opens first.
        // The kernel goes last, once the destructor has ended the worker threads.
        gate_.Open();
        if (constructed_) Destroy();
        engine_sync::UseKernelForHostThreads(nullptr);
        kernel_.reset();
    }

    // Contexts from here share one guest stack top, so calls that overlap in time on two threads
    // need contexts with tops of their own.
    PPCContext Context() const { return test_support::MakeContext(test_support::kStackTop - 0x100); }

    void Destroy() {
        // Cleared first, so that after a test destroys the pool itself TearDownPool does not do it
        // again.
        constructed_ = false;
        PPCContext ctx = Context();
        ctx.r3 = kPool;
        sub_82095DF8(ctx, image_.base());
    }
    void Submit(uint32_t job, uint32_t flag = 1) {
        PPCContext ctx = Context();
        ctx.r3 = kPool + 8;
        ctx.r4 = job;
        // In list mode the flag arrives in r5 of the job's attach.
        ctx.r5 = flag;
        sub_82095A28(ctx, image_.base());
    }
    // For list mode: goes through the completion interface at +4 and sets no time limit of its
    // own.
    void WaitFor(uint32_t job) {
        PPCContext ctx = Context();
        ctx.r3 = kPool + 4;
        ctx.r4 = job;
        sub_820956F0(ctx, image_.base());
    }
    void Cancel(uint32_t job) {
        PPCContext ctx = Context();
        ctx.r3 = kPool + 8;
        ctx.r4 = job;
        sub_82095468(ctx, image_.base());
    }
    void CancelAll() {
        PPCContext ctx = Context();
        ctx.r3 = kPool + 8;
        sub_820957F0(ctx, image_.base());
    }
    void Message(uint32_t message) {
        // The message is passed by address, so its word is stored in guest memory before the call.
        image_.Write<uint32_t>(kMessageWord, message);
        PPCContext ctx = Context();
        ctx.r3 = kPool;
        ctx.r4 = kScheduler;
        ctx.r5 = kMessageWord;
        sub_82094BE8(ctx, image_.base());
    }
    uint32_t IsBusy() {
        PPCContext ctx = Context();
        ctx.r3 = kPool + 8;
        sub_82095168(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }

    // How often an operation ran on a job (the fakes record every call).
    size_t Ran(JobOp op, uint32_t job) const {
        size_t count = 0;
        // Compares r3 as it was on entry, because the execute fake replaces r3 with the delegate's
        // receiver. The comparison adds 1 or 0.
        for (const auto& call : fakes_.CallsTo(JobSlot(op))) count += static_cast<uint32_t>(call.at_entry.r3) == job;
        return count;
    }
    // Waits until an operation has run on a job.
    bool WaitUntilRan(JobOp op, uint32_t job) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Ran(op, job) == 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Declaration order matters: the native forms are switched off before the other members are
    // built and restored after they are gone, and lists_ needs image_ and fakes_ ready.
    TranslatedListsAndHeap switches_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    GuestLists lists_{image_, fakes_, kArena};
    Gate gate_;

private:
    void WriteImageWords(uint32_t mode) {
        image_.Write<uint32_t>(kModeWord, mode);
        image_.Write<float>(kZeroConstant, 0.0f);
        image_.Write<float>(kLoadScale, 100.0f);
        // Slot i is written at table + 4 * i, so in the scheduler's table the add fake sits at +4
        // and the remove fake at +12.
        const std::pair<uint32_t, std::vector<uint32_t>> tables[] = {
            {kPrimaryTable, {0x82095FE0, 0x82095AF0}},
            {kCompletionTable, {0x82095208, 0x820956F0}},
            {kJobQueueTable, {0x82095210, 0x82095A28, kJobQueueSlot2}},
            {kQueueTable, {0x82094DE0, 0x820959D0, 0x82094E30}},
            {kJobTable, {0, JobSlot(1), JobSlot(2), JobSlot(3), JobSlot(4), JobSlot(5), JobSlot(6)}},
            {kSchedulerTable, {0, kAddListener, 0, kRemoveListener}},
        };
        for (const auto& [table, slots] : tables) {
            for (size_t i = 0; i < slots.size(); ++i) image_.Write<uint32_t>(table + 4 * static_cast<uint32_t>(i), slots[i]);
        }
        // An object's first word is the address of its table, which is how the pool finds the
        // scheduler's functions.
        image_.Write<uint32_t>(kScheduler, kSchedulerTable);
        // The functions the pool reaches through tables and delegates.
        const std::pair<uint32_t, PPCFunc*> functions[] = {
            {0x82095AF0, &sub_82095AF0}, {0x820959D0, &sub_820959D0}, {0x82094E30, &sub_82094E30},
            {0x82095A28, &sub_82095A28}, {0x820956F0, &sub_820956F0}, {0x82094C80, &sub_82094C80},
            {0x82094BB0, &sub_82094BB0}, {0x82094DE0, &sub_82094DE0}, {0x82095210, &sub_82095210},
        };
        // Guest code calls these by address, so each address needs its host function in the lookup
        // table.
        for (const auto& [address, host] : functions) image_.PlaceInLookupTable(address, host);
    }

    // The job's operations as the title's deferred call has them, enough for
    // the pool: attach marks it pending, execute runs its delegate.
    void BindFakes() {
        // Each call stores a 64-bit count 50,000 above the last, 1,000,000 first and 1,050,000
        // next, so the pool's time measurements do not depend on a real clock.
        fakes_.Bind(kTickCounter, [this](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint64_t>(base, static_cast<uint32_t>(ctx.r3), ticks_.fetch_add(50'000));
            ctx.r3 = 1;
        });
        // Bound without a body, as the tests look only at the recorded calls.
        fakes_.Bind(kAddListener);
        fakes_.Bind(kRemoveListener);
        fakes_.Bind(kJobQueueSlot2);
        // r4 is the pool's completion interface and r5 the submit flag. The byte at +18 is the
        // pending mark; the blocking-queue mode does not attach, so there it stays 0.
        fakes_.Bind(JobSlot(kAttach), [](PPCContext& ctx, uint8_t* base) {
            const uint32_t job = static_cast<uint32_t>(ctx.r3);
            guest::store_be<uint32_t>(base, job + 12, 1);
            guest::store_be<uint8_t>(base, job + 17, static_cast<uint8_t>(ctx.r5));
            guest::store_be<uint8_t>(base, job + 18, 1);
            guest::store_be<uint32_t>(base, job + 20, static_cast<uint32_t>(ctx.r4));
        });
        // r4 is 0 in list mode and the address of the worker's event in the blocking-queue mode.
        fakes_.Bind(JobSlot(kBegin), [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 8, static_cast<uint32_t>(ctx.r4));
        });
        fakes_.Bind(JobSlot(kEnd));
        // Sets the byte that kIsCancelled answers. The fakes never clear it, so a cancelled job
        // stays cancelled.
        fakes_.Bind(JobSlot(kCancel), [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint8_t>(base, static_cast<uint32_t>(ctx.r3) + 16, 1);
        });
        fakes_.Bind(JobSlot(kIsCancelled), [](PPCContext& ctx, uint8_t* base) {
            ctx.r3 = guest::load_be<uint8_t>(base, static_cast<uint32_t>(ctx.r3) + 16);
        });
        fakes_.Bind(JobSlot(kExecute), [](PPCContext& ctx, uint8_t* base) {
            const uint32_t job = static_cast<uint32_t>(ctx.r3);
            // Calls the function at +32 with the word at +28 in r3: kWork with the job itself for
            // a test's job, 0x82094C80 with the pool for the barrier job.
            const uint32_t function = guest::load_be<uint32_t>(base, job + 32);
            ctx.r3 = guest::load_be<uint32_t>(base, job + 28);
            // A PowerPC indirect call takes its target from the count register, so the fake leaves
            // it there as well.
            ctx.ctr = function;
            guest::CallIndirect(ctx, base, function);
        });
        fakes_.Bind(kWork, [this](PPCContext& ctx, uint8_t*) { gate_.PassIfOpen(static_cast<uint32_t>(ctx.r3)); });
    }

    void MakeJob(uint32_t job) {
        image_.Write<uint32_t>(job + 0, kJobTable);
        image_.Write<uint32_t>(job + 4, 0x82002908);
        image_.Write<uint32_t>(job + 8, 0);
        image_.Write<uint32_t>(job + 12, 0);
        image_.Write<uint8_t>(job + 16, 0);
        image_.Write<uint8_t>(job + 17, 1);
        image_.Write<uint8_t>(job + 18, 0);
        image_.Write<uint32_t>(job + 24, 0x8200833C);
        // The job is its own receiver, so kWork gets it in r3 and the gate can tell which job
        // arrived.
        image_.Write<uint32_t>(job + 28, job);
        image_.Write<uint32_t>(job + 32, kWork);
        image_.Write<uint32_t>(job + 36, 0);
    }

    // Declared before kernel_, which is given a pointer to it, and therefore destroyed after it.
    std::unique_ptr<kivo::memory::Memory> memory_;
    std::unique_ptr<kivo::system::KernelState> kernel_;
    std::atomic<uint64_t> ticks_{1'000'000};
    bool constructed_ = false;
};

}  // namespace game_core_jobs_test

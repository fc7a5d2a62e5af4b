// The title's main guest thread: prepared suspended at the entry, run on a
// host thread of its own with its own stack and control blocks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "guest/byte_order.h"
#include "kivo/kernel_imports.h"
#include "runtime_kernel/core_log_capture.h"
#include "runtime_kernel/kernel_fixture.h"
#include "runtime_kernel/xex_builder.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace runtime_kernel_test;
using kivo::system::XThread;
using ::testing::Contains;
using ::testing::HasSubstr;

// The processor-control block r13 points at, as the title reads it.
constexpr uint32_t kPcrThreadBlock = 256;     // u32: the thread block's address
constexpr uint32_t kPcrLastErrorLocked = 336;  // u32: 0 lets the last error be set
constexpr uint32_t kMainStackSize = 256 * 1024;
constexpr uint32_t kStatusTimeout = 0x102;

// What the entry function saw, written on the guest thread and read after Wait.
// Two threads may run the entry at once: the record is written under a lock.
struct EntrySight {
    std::mutex mutex;
    std::atomic<int> calls{0};
    uint64_t r1 = 0, r3 = 0, r13 = 0;
    uint32_t fp_control = 0;
    uint32_t pcr_thread_block = 0, pcr_last_error_locked = 1;
    XThread* current = nullptr;
    std::thread::id host_thread;
    bool after_terminate = false;

    void Reset() {
        calls = 0;
        r1 = r3 = r13 = 0;
        fp_control = pcr_thread_block = 0;
        pcr_last_error_locked = 1;
        current = nullptr;
        host_thread = {};
        after_terminate = false;
    }
};
EntrySight sight;

void RecordingEntry(PPCContext& ctx, uint8_t* base) {
    std::lock_guard lock(sight.mutex);
    sight.calls++;
    sight.r1 = ctx.r1;
    sight.r3 = ctx.r3;
    sight.r13 = ctx.r13;
    sight.fp_control = ctx.fp_control;
    sight.pcr_thread_block = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r13) + kPcrThreadBlock);
    sight.pcr_last_error_locked = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r13) + kPcrLastErrorLocked);
    sight.current = XThread::GetCurrentThread();
    sight.host_thread = std::this_thread::get_id();
    ctx.r3 = 7;  // the thread's exit code when the entry returns
}

// The title's entry ends as it does: with the loader's terminate import.
void TerminatingEntry(PPCContext& ctx, uint8_t* base) {
    sight.calls++;
    __imp__XamLoaderTerminateTitle(ctx, base);
    sight.after_terminate = true;
}

void ThrowingEntry(PPCContext&, uint8_t*) {
    sight.calls++;
    throw std::runtime_error("guest fault");
}

class ModuleLaunchTest : public RuntimeFixture {
protected:
    void SetUp() override { sight.Reset(); }

    kivo::system::object_ref<XThread> Launch(PPCFunc* entry) {
        SetUpWith({{kTitleEntry, entry}});
        folder_.Write("default.xex", XexBuilder().Build());
        EXPECT_EQ(runtime_->LoadXexImage("game:\\default.xex"), kivo::kStatusSuccess);
        return runtime_->PrepareModuleLaunch();
    }
};

TEST_F(ModuleLaunchTest, NoImageGivesNoThread) {
    SetUpWith({{kTitleEntry, &RecordingEntry}});
    EXPECT_FALSE(runtime_->PrepareModuleLaunch());
}

TEST_F(ModuleLaunchTest, TheThreadWaitsSuspendedUntilResumed) {
    auto thread = Launch(&RecordingEntry);
    ASSERT_TRUE(thread);

    int64_t timeout = -50 * 10'000;  // 50 ms, relative
    EXPECT_EQ(thread->Wait(0, 0, 0, &timeout), kStatusTimeout);
    EXPECT_EQ(sight.calls, 0);
    EXPECT_FALSE(thread->has_ended());

    uint32_t previous = 99;
    EXPECT_EQ(thread->Resume(&previous), 0u);
    EXPECT_EQ(previous, 1u);
    EXPECT_EQ(thread->Wait(0, 0, 0, nullptr), 0u);
    EXPECT_EQ(sight.calls, 1);
    EXPECT_TRUE(thread->has_ended());
    EXPECT_EQ(thread->exit_code(), 7u);
}

TEST_F(ModuleLaunchTest, TheEntryRunsOnItsOwnStackAndControlBlocks) {
    auto thread = Launch(&RecordingEntry);
    ASSERT_TRUE(thread);
    thread->Resume(nullptr);
    ASSERT_EQ(thread->Wait(0, 0, 0, nullptr), 0u);

    EXPECT_NE(sight.host_thread, std::this_thread::get_id());
    EXPECT_EQ(sight.current, thread.get());
    EXPECT_EQ(XThread::GetCurrentThread(), nullptr);

    EXPECT_EQ(thread->stack_base() - thread->stack_limit(), kMainStackSize);
    EXPECT_LT(sight.r1, thread->stack_base());  // at the top, below a small red zone
    EXPECT_GE(sight.r1, thread->stack_base() - 1024);
    EXPECT_EQ(sight.r1 % 16, 0u);
    EXPECT_EQ(sight.r3, 0u);
    EXPECT_EQ(sight.fp_control, 0x1F80u);

    EXPECT_EQ(sight.r13, thread->pcr_address());
    EXPECT_NE(thread->pcr_address(), 0u);
    EXPECT_EQ(sight.pcr_thread_block, thread->thread_block_address());
    EXPECT_NE(thread->thread_block_address(), 0u);
    EXPECT_EQ(sight.pcr_last_error_locked, 0u);
}

TEST_F(ModuleLaunchTest, TwoThreadsGetApartStacksAndBlocks) {
    auto first = Launch(&RecordingEntry);
    auto second = runtime_->PrepareModuleLaunch();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(second->stack_limit() >= first->stack_base() || second->stack_base() <= first->stack_limit());
    EXPECT_NE(first->pcr_address(), second->pcr_address());
    EXPECT_NE(first->thread_block_address(), second->thread_block_address());
    first->Resume(nullptr);
    second->Resume(nullptr);
    EXPECT_EQ(first->Wait(0, 0, 0, nullptr), 0u);
    EXPECT_EQ(second->Wait(0, 0, 0, nullptr), 0u);
    EXPECT_EQ(sight.calls, 2);
}

TEST_F(ModuleLaunchTest, TheTerminateImportEndsTheGuestThread) {
    CoreLogCapture log;
    auto thread = Launch(&TerminatingEntry);
    ASSERT_TRUE(thread);
    thread->Resume(nullptr);

    EXPECT_EQ(thread->Wait(0, 0, 0, nullptr), 0u);
    EXPECT_EQ(sight.calls, 1);
    EXPECT_FALSE(sight.after_terminate);
    EXPECT_EQ(thread->exit_code(), 0u);
    EXPECT_THAT(log.Lines(), Contains("info: Title terminated by the guest"));
}

TEST_F(ModuleLaunchTest, TheTerminateImportOffAGuestThreadReturns) {
    PPCContext ctx{};
    __imp__XamLoaderTerminateTitle(ctx, nullptr);
    SUCCEED();
}

TEST_F(ModuleLaunchTest, AHostExceptionInGuestCodeEndsTheThreadWithAnError) {
    CoreLogCapture log;
    auto thread = Launch(&ThrowingEntry);
    ASSERT_TRUE(thread);
    thread->Resume(nullptr);

    EXPECT_EQ(thread->Wait(0, 0, 0, nullptr), 0u);
    EXPECT_EQ(sight.calls, 1);
    EXPECT_THAT(log.Lines(), Contains(HasSubstr("guest fault")));
}

TEST_F(ModuleLaunchTest, TheLastReferenceMayGoWhileTheThreadRuns) {
    auto thread = Launch(&RecordingEntry);
    ASSERT_TRUE(thread);
    thread->Resume(nullptr);
    thread = {};  // the host thread keeps the object alive until it ends
    for (int i = 0; i < 2000 && sight.calls == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(sight.calls, 1);
    runtime_.reset();  // waits for the thread to have let go of the kernel state
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// Ending the title: the terminate hooks first, then every guest thread stopped
// at its next safe point.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kivo/kernel_imports.h"
#include "runtime_kernel/kernel_fixture.h"
#include "runtime_kernel/xex_builder.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace runtime_kernel_test;
using kivo::system::XThread;

// Runs TerminateTitle against guest threads that would otherwise loop without end, and checks the
// hooks, the stopped threads and repeated or simultaneous calls. SetUp maps the title's entry to
// LoopingEntry and loads an image, PrepareModuleLaunch makes the thread, and Resume lets it run.
// The threads count their passes in this variable, which the test thread polls, so it is atomic.
std::atomic<int> safe_point_calls{0};

// A guest thread that never ends by itself: it loops through a kernel call.
void LoopingEntry(PPCContext& ctx, uint8_t* base) {
    // The loop has no exit of its own, so the thread can end only from inside the kernel call.
    for (;;) {
        ctx.r3 = 0;  // no text to print
        __imp__DbgPrint(ctx, base);
        // Counted after the call returns, so a rise means that a whole pass went through the
        // kernel.
        safe_point_calls++;
    }
}

class TerminateTitleTest : public RuntimeFixture {
protected:
    void SetUp() override {
        // The counter outlives each test, and one test expects it to be still zero at its end.
        safe_point_calls = 0;
        // The built image has no entry-point header, so its entry is kTitleEntry, the address
        // mapped to the loop here.
        SetUpWith({{kTitleEntry, &LoopingEntry}});
        folder_.Write("default.xex", XexBuilder().Build());
        ASSERT_EQ(runtime_->LoadXexImage("game:\\default.xex"), kivo::kStatusSuccess);
    }

    kivo::system::KernelState& kernel() { return *runtime_->kernel_state(); }

    // A looping guest thread, resumed and seen running.
    kivo::system::object_ref<XThread> StartLoopingThread() {
        auto thread = runtime_->PrepareModuleLaunch();
        EXPECT_TRUE(thread);
        // ASSERT macros need a function returning void, so this returns the empty reference and
        // leaves the caller to assert on it.
        if (!thread) return thread;
        const int before = safe_point_calls;
        thread->Resume(nullptr);
        // Polls about once a millisecond and gives up after 2000 sleeps, so a thread that never
        // runs fails the test instead of hanging it.
        for (int i = 0; i < 2000 && safe_point_calls == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_GT(safe_point_calls, before);
        return thread;
    }
};

TEST_F(TerminateTitleTest, StopsALoopingGuestThreadAtItsSafePoint) {
    auto thread = StartLoopingThread();
    ASSERT_TRUE(thread);
    EXPECT_FALSE(kernel().title_terminating());

    kernel().TerminateTitle();

    EXPECT_TRUE(kernel().title_terminating());
    EXPECT_TRUE(thread->terminate_requested());
    // Nothing waits between the call and this check, so TerminateTitle must not return before the
    // thread has ended.
    EXPECT_TRUE(thread->has_ended());
    EXPECT_EQ(thread->Wait(0, 0, 0, nullptr), 0u);
}

TEST_F(TerminateTitleTest, TheHooksRunBeforeTheThreadsAreStopped) {
    auto thread = StartLoopingThread();
    ASSERT_TRUE(thread);
    std::vector<std::string> order;
    // The thread's state is read when the hook runs, not when it is added, so the text records
    // which came first.
    kernel().AddTerminateHook([&] { order.push_back(thread->has_ended() ? "hook after stop" : "hook while running"); });
    kernel().AddTerminateHook([&] { order.push_back("second hook"); });

    kernel().TerminateTitle();

    EXPECT_EQ(order, (std::vector<std::string>{"hook while running", "second hook"}));
}

TEST_F(TerminateTitleTest, ARemovedHookDoesNotRun) {
    int ran = 0;
    // The amounts tell the hooks apart: 1 means only the kept one ran, 10 only the removed one, 11
    // both.
    const uint64_t kept = kernel().AddTerminateHook([&] { ran += 1; });
    const uint64_t removed = kernel().AddTerminateHook([&] { ran += 10; });
    EXPECT_NE(kept, removed);
    kernel().RemoveTerminateHook(removed);

    kernel().TerminateTitle();
    EXPECT_EQ(ran, 1);
}

TEST_F(TerminateTitleTest, ASecondCallRunsNoHookAgainAndReturns) {
    int ran = 0;
    kernel().AddTerminateHook([&] { ++ran; });
    auto thread = StartLoopingThread();
    kernel().TerminateTitle();
    kernel().TerminateTitle();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(thread->has_ended());
}

TEST_F(TerminateTitleTest, ASecondCallerAtOnceWaitsForTheHooksToFinish) {
    auto first = StartLoopingThread();
    auto second = StartLoopingThread();
    std::atomic<int> hook_runs{0};
    std::atomic<bool> hook_done{false};
    // The sleep between the count and the flag leaves 50 ms in which a second caller that did not
    // wait would return and read false.
    kernel().AddTerminateHook([&] {
        hook_runs++;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a slow flush
        hook_done = true;
    });

    bool done_when_ui_returned = false;
    // Either thread may get in first; both results must be true whichever one runs the hook.
    std::thread ui([&] {
        kernel().TerminateTitle();
        done_when_ui_returned = hook_done;
    });
    kernel().TerminateTitle();
    const bool done_when_this_returned = hook_done;
    // The join comes before done_when_ui_returned is read, as that is a plain bool written by the
    // other thread.
    ui.join();

    EXPECT_EQ(hook_runs, 1);
    EXPECT_TRUE(done_when_ui_returned);
    EXPECT_TRUE(done_when_this_returned);
    EXPECT_TRUE(first->has_ended());
    EXPECT_TRUE(second->has_ended());
}

TEST_F(TerminateTitleTest, AThreadNotYetResumedEndsWithoutRunning) {
    auto thread = runtime_->PrepareModuleLaunch();
    ASSERT_TRUE(thread);
    kernel().TerminateTitle();
    EXPECT_TRUE(thread->has_ended());
    // The entry function was not entered even once: ending a suspended thread does not let it run
    // first.
    EXPECT_EQ(safe_point_calls, 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

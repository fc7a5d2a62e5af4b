// The runtime's parts the audio output stands on: the system heap, host
// guest threads with their wait handle and termination, the function
// dispatcher, and the runtime's calls of the audio system's Setup and
// Shutdown.
#include <gtest/gtest.h>

#include <thread>

#include "kivo/runtime.h"
#include "kivo/system/xthread.h"
#include "native_audio/audio_fixture.h"
#include "support/temp_folder.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace native_audio_test;

class RuntimePartsTest : public AudioFixture {};

// The snapshot taken once the first block is freed is the yardstick for the whole test: later
// blocks must come out of that one region, and freeing them must restore exactly the same list.
TEST_F(RuntimePartsTest, TheSystemHeapAlignsZeroesReusesAndJoinsFreeRanges) {
    EXPECT_TRUE(memory_->SystemHeapFreeRanges().empty());
    const uint32_t a = memory_->SystemHeapAlloc(4, 32, 1);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(a % 32, 0u);
    EXPECT_TRUE(memory_->LookupHeap(a) != nullptr && memory_->LookupHeap(a)->page_size() == 0x10000u);
    // Fills the block with ones, so that the zero read after it is handed out again can only come
    // from the heap clearing it.
    image_.Write<uint32_t>(a, 0xFFFFFFFFu);
    uint32_t size = 0;
    ASSERT_TRUE(memory_->SystemHeapFree(a, &size));
    // A request for 4 bytes is reported as 8 when freed, so the heap tells the size it set aside
    // and not the size asked for.
    EXPECT_EQ(size, 8u);
    const auto empty = memory_->SystemHeapFreeRanges();
    ASSERT_EQ(empty.size(), 1u);
    // With its only block freed, the heap is one range of 0x100000 bytes, although the list was
    // empty before the first allocation.
    EXPECT_EQ(empty[0].second, 0x100000u);
    // The same block again, zeroed.
    EXPECT_EQ(memory_->SystemHeapAlloc(4, 32, 1), a);
    EXPECT_EQ(image_.Read<uint32_t>(a), 0u);
    const uint32_t b = memory_->SystemHeapAlloc(100, 64);
    const uint32_t c = memory_->SystemHeapAlloc(8);
    EXPECT_EQ(b % 64, 0u);
    // An address inside a live block is refused. The block itself stays allocated, which is why
    // freeing it by its start still works next.
    EXPECT_FALSE(memory_->SystemHeapFree(b + 8));
    // Freed in any order, the ranges join back into one.
    EXPECT_TRUE(memory_->SystemHeapFree(b));
    EXPECT_TRUE(memory_->SystemHeapFree(a));
    EXPECT_TRUE(memory_->SystemHeapFree(c));
    EXPECT_EQ(memory_->SystemHeapFreeRanges(), empty);
    // A second free of the same block is refused and must not add its range to the list again.
    EXPECT_FALSE(memory_->SystemHeapFree(c));
    EXPECT_EQ(memory_->SystemHeapAlloc(0), 0u);
    // A size of 0 and an alignment of 3, which is no power of two, both give 0 as the failure
    // value.
    EXPECT_EQ(memory_->SystemHeapAlloc(4, 3), 0u);
}

TEST_F(RuntimePartsTest, AHostThreadRunsGuestCodeOnItsOwnStackAndEnds) {
    // Atomic because the host thread writes it and the test thread reads it.
    std::atomic<uint64_t> stack{0};
    kivo::system::object_ref<kivo::system::XHostThread> thread(new kivo::system::XHostThread(
        kernel_.get(), 0x20000, 0, [&] {
            auto* self = kivo::system::XThread::GetCurrentThread();
            stack = self->thread_state()->context()->r1;
            uint64_t argument = 0x12345678u;
            // The guest callback runs on the thread's context with r3 = argument.
            dispatcher_.Execute(self->thread_state(), kCallback, &argument, 1);
            return 7;
        }));
    thread->set_name("test host thread");
    EXPECT_EQ(thread->GetWaitHandle(), nullptr);
    // Written before Create, so the callback finds the client object at the address it is given as
    // soon as the thread runs.
    image_.Write<uint32_t>(0x12345678u, ClientObject(0));
    {
        std::lock_guard lock(TheScript().mutex);
        // With 0 frames per run the callback only records its call and submits nothing.
        TheScript().frames_per_run = 0;
    }
    ASSERT_EQ(thread->Create(), 0u);
    EXPECT_EQ(kivo::thread::Wait(thread->GetWaitHandle(), false, std::chrono::milliseconds(5000)),
              kivo::thread::WaitResult::kSuccess);
    // The body's return value becomes the thread's exit code.
    EXPECT_EQ(thread->exit_code(), 7u);
    EXPECT_EQ(thread->name(), "test host thread");
    // The stack pointer must lie from stack_limit up to, but not including, stack_base, which
    // shows that the guest code used this thread's own stack.
    EXPECT_GE(stack.load(), thread->stack_limit());
    EXPECT_LT(stack.load(), thread->stack_base());
    std::lock_guard lock(TheScript().mutex);
    EXPECT_EQ(TheScript().blocks_seen, std::vector<uint32_t>{0x12345678u});
}

TEST_F(RuntimePartsTest, ATerminatedThreadCountsAsEndedAndLeavesTheKernel) {
    // The body holds these flags by reference, so the test may not return while it still runs; the
    // wait for came_back near the end sees to that.
    std::atomic<bool> entered{false}, release{false}, came_back{false};
    kivo::system::object_ref<kivo::system::XHostThread> thread(
        new kivo::system::XHostThread(kernel_.get(), 0x10000, 0, [&] {
            entered = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            came_back = true;
            return 1;
        }));
    ASSERT_EQ(thread->Create(), 0u);
    // Terminated before its host thread reaches the body, a thread never
    // runs it: the body is running first.
    ASSERT_TRUE(Eventually([&] { return entered.load(); }));
    // The handle of a running thread is not signalled, so a short wait has to time out.
    EXPECT_EQ(kivo::thread::Wait(thread->GetWaitHandle(), false, std::chrono::milliseconds(20)),
              kivo::thread::WaitResult::kTimeout);
    // Terminate does not stop the host thread, which goes on looping until release is set. It
    // marks the thread as ended and signals the handle at once, so the wait of 0 ms below
    // succeeds.
    thread->Terminate(5);
    EXPECT_TRUE(thread->has_ended());
    EXPECT_TRUE(thread->was_terminated());
    EXPECT_EQ(thread->exit_code(), 5u);
    EXPECT_EQ(kivo::thread::Wait(thread->GetWaitHandle(), false, std::chrono::milliseconds(0)),
              kivo::thread::WaitResult::kSuccess);
    // The kernel may go before the thread comes back.
    kernel_.reset();
    release = true;
    ASSERT_TRUE(Eventually([&] { return came_back.load(); }));
    // came_back is set just before the body returns 1. The pause gives the thread time to finish
    // ending, so that the next check can show the late 1 does not replace the 5 from Terminate.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(thread->exit_code(), 5u);
    EXPECT_EQ(kivo::thread::Wait(nullptr, false, std::chrono::milliseconds(0)), kivo::thread::WaitResult::kFailed);
}

TEST_F(RuntimePartsTest, TheDispatcherRefusesMoreThanEightArguments) {
    kivo::runtime::ThreadState state(nullptr, image_.base());
    std::array<uint64_t, 9> arguments{};
    // A null thread state is refused even with a single argument.
    EXPECT_FALSE(dispatcher_.Execute(nullptr, kCallback, arguments.data(), 1));
    PPCContext ctx = test_support::MakeContext();
    kivo::runtime::ThreadState with_context(&ctx, image_.base());
    // The thread state has a context here, so the count of nine is what gets the call refused.
    EXPECT_FALSE(dispatcher_.Execute(&with_context, kCallback, arguments.data(), 9));
}

TEST(RuntimeAudioSystem, TheRuntimeSetsTheSystemUpAndShutsItDown) {
    struct Calls {
        int setups = 0, shutdowns = 0;
        kivo::system::KernelState* kernel = nullptr;
    };
    // Static because the member functions of a local class cannot use the automatic variables
    // around it. Being static, it keeps its values if the test is repeated, hence the reset below.
    static Calls calls;
    calls = {};
    class Recording final : public kivo::audio::AudioSystem {
    public:
        using AudioSystem::AudioSystem;
        uint32_t Setup(kivo::system::KernelState* kernel) override {
            ++calls.setups;
            calls.kernel = kernel;
            // Hands on to the base class, so the memory and dispatcher checks further down look at
            // a system that was really set up.
            return AudioSystem::Setup(kernel);
        }
        void Shutdown() override { ++calls.shutdowns; }
    };
    test_support::TempFolder folder("qel_audio_runtime");
    auto runtime = std::make_unique<kivo::Runtime>(folder.path(), folder.path(), folder.path(), folder.path(), folder.path());
    std::vector<PPCFuncMapping> functions{{0, nullptr}};
    const kivo::PPCImageInfo image{0x82090000u, 0x1000u, 0x82000000u, 0x9B0000u, functions.data(), 0, nullptr, 0};
    kivo::RuntimeConfig config;
    config.audio_system_factory = [](kivo::runtime::FunctionDispatcher* dispatcher) {
        return std::unique_ptr<kivo::system::IAudioSystem>(new Recording(dispatcher));
    };
    ASSERT_EQ(runtime->Setup(image, std::move(config)), kivo::kStatusSuccess);
    EXPECT_EQ(calls.setups, 1);
    EXPECT_EQ(calls.kernel, runtime->kernel_state());
    auto* audio = dynamic_cast<kivo::audio::AudioSystem*>(runtime->audio_system());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->memory(), runtime->memory());
    EXPECT_EQ(audio->dispatcher(), runtime->function_dispatcher());
    EXPECT_EQ(audio->CreateDriver(0, nullptr, nullptr), 0xC0000002u);
    // Still 0 here, so the one shutdown counted below comes from destroying the runtime.
    EXPECT_EQ(calls.shutdowns, 0);
    runtime.reset();
    EXPECT_EQ(calls.shutdowns, 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// Shutting down: every client released; a worker stuck in a guest callback
// terminated after 500 ms; and everything at once from several threads.
#include <gtest/gtest.h>

#include <thread>

#include "kivo/runtime_flags.h"
#include "native_audio/audio_fixture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace native_audio_test;

class ShutdownTest : public AudioFixture {};

TEST_F(ShutdownTest, ReleasesEverySlotInUse) {
    memory_->SystemHeapFree(memory_->SystemHeapAlloc(4));  // the heap's region is taken at its first block
    const auto heap_before = memory_->SystemHeapFreeRanges();
    Start();
    for (int i = 0; i < 8; ++i) ASSERT_EQ(Register(i), 0u);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(i), system_->max_queued()));
    system_->Shutdown();
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(system_->Counts(i).in_use) << i;
    EXPECT_EQ(Occurrences(Log(), "unregistered ("), 8u);
    EXPECT_EQ(Log().find("terminating"), std::string::npos);
    EXPECT_EQ(memory_->SystemHeapFreeRanges(), heap_before);
    std::lock_guard lock(device_->mutex);
    EXPECT_TRUE(device_->streams.empty());
    // A second shutdown does nothing.
    system_->Shutdown();
}

TEST_F(ShutdownTest, AWorkerStuckInACallbackIsTerminatedAfterHalfASecond) {
    struct Stuck {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, released = false, returned = false;
    };
    static Stuck stuck;
    stuck.entered = stuck.released = stuck.returned = false;
    {
        std::lock_guard lock(TheScript().mutex);
        TheScript().frames_per_run = 0;
        TheScript().on_run = [] {
            std::unique_lock lock(stuck.mutex);
            if (stuck.entered) return;
            stuck.entered = true;
            stuck.changed.notify_all();
            stuck.changed.wait_for(lock, std::chrono::seconds(2), [] { return stuck.released; });
            stuck.returned = true;
            stuck.changed.notify_all();
        };
    }
    Start();
    ASSERT_EQ(Register(0), 0u);
    ASSERT_EQ(Register(1), 0u);
    {
        std::unique_lock lock(stuck.mutex);
        ASSERT_TRUE(stuck.changed.wait_for(lock, std::chrono::seconds(5), [] { return stuck.entered; }));
    }
    // The runs counted so far; the stuck one is counted when its callback
    // comes back (no other run can start: the worker is inside it).
    const auto all_runs = [] {
        int total = 0;
        for (const auto& [object, count] : TheScript().runs) total += count;
        return total;
    };
    int runs_before;
    {
        std::lock_guard lock(TheScript().mutex);
        runs_before = all_runs();
    }
    const auto before = Clock::now();
    system_->Shutdown();
    const auto took = Clock::now() - before;
    EXPECT_GE(took, std::chrono::milliseconds(490));
    EXPECT_LT(took, std::chrono::milliseconds(700));
    EXPECT_EQ(Occurrences(Log(), "native audio: thread didn't exit within 500 ms; terminating"), 1u);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(system_->Counts(i).in_use) << i;
    // The callback comes back later and its worker ends without the system.
    system_.reset();
    std::unique_lock lock(stuck.mutex);
    stuck.released = true;
    stuck.changed.notify_all();
    ASSERT_TRUE(stuck.changed.wait_for(lock, std::chrono::seconds(5), [] { return stuck.returned; }));
    lock.unlock();
    // The callback's last touch of the script is its count, told under the
    // script's lock: after it the worker reaches only the records it shares.
    std::unique_lock script(TheScript().mutex);
    ASSERT_TRUE(TheScript().changed.wait_for(script, std::chrono::seconds(5),
                                             [&] { return all_runs() == runs_before + 1; }));
}

// A shutdown that comes while a registration is resuming the stream it has
// just handed to the client's record waits for the resume before it closes
// that stream (closing it first left the registration resuming a freed one).
TEST_F(ShutdownTest, AShutdownDuringARegistrationsResumeClosesTheStreamAfterIt) {
    struct Resuming {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool stream_open_after = false;
    };
    auto resuming = std::make_shared<Resuming>();
    Start();
    {
        std::lock_guard lock(device_->mutex);
        device_->on_resume = [resuming, device = device_.get()] {
            {
                std::lock_guard lock(resuming->mutex);
                resuming->entered = true;
            }
            resuming->changed.notify_all();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the shutdown runs meanwhile
            std::lock_guard lock(resuming->mutex);
            resuming->stream_open_after = device->Stream(0) != nullptr;
        };
    }
    std::thread registering([this] { EXPECT_EQ(Register(0), 0u); });
    {
        std::unique_lock lock(resuming->mutex);
        ASSERT_TRUE(resuming->changed.wait_for(lock, std::chrono::seconds(5), [&] { return resuming->entered; }));
    }
    system_->Shutdown();
    registering.join();
    EXPECT_TRUE(resuming->stream_open_after);
    EXPECT_EQ(device_->Stream(0), nullptr);
    EXPECT_FALSE(system_->Counts(0).in_use);
    EXPECT_EQ(Occurrences(Log(), "client 0 unregistered ("), 1u);
}

TEST_F(ShutdownTest, RegistrationSubmissionCallbacksAndShutdownAtOnce) {
    device_->fail_open = true;  // the silent output's threads pull on their own
    {
        std::lock_guard lock(TheScript().mutex);
        TheScript().frames_per_run = 0;  // the threads below submit
    }
    {
        test_support::ScopedNumber queue(FLAGS_audio_maxqframes_storage_(), 4);
        Start();
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([this, i, &stop] {
            for (int round = 0; round < 30 && !stop; ++round) {
                Register(i);
                for (int j = 0; j < 5; ++j) Submit(i);
                if (round % 3 == 2) Destroy(i);
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    system_->Shutdown();
    stop = true;
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(Log().find("terminating"), std::string::npos);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// A fixture with an initialised SDL context on the test's thread (the UI
// thread), and a loop runner that cannot hang a test.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "kivo/ui/windowed_app_context.h"

namespace kivo::ui::testing_support {

class UiLoopTest : public ::testing::Test {
protected:
    // The exit code of a loop the watchdog had to end.
    static constexpr int kTimedOut = -99;

    void SetUp() override {
        ASSERT_TRUE(context_.Initialize()) << "these tests need a display: run them under xvfb-run";
    }

    // Runs the message loop; a watchdog quits it with kTimedOut after the limit,
    // so that a fault fails the test instead of hanging it.
    int RunLoop(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!finished.wait_for(lock, limit, [&] { return done; })) {
                context_.CallInUIThread([this] { context_.QuitFromUIThread(kTimedOut); });
            }
        });
        const int code = context_.RunMainMessageLoop();
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_all();
        watchdog.join();
        return code;
    }

    SDLWindowedAppContext context_;
};

}  // namespace kivo::ui::testing_support

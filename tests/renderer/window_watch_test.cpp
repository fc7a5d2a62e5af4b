// The renderer's window watch marks the swapchain stale for a pixel-size
// change of its own window only, and lets every event through. The adapter
// runs jobs of other threads on the main thread while it waits for events
// (these need a display: run them under xvfb-run).
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "graphics/renderer/renderer.h"
#include "graphics/renderer/window_setup.h"
#include "kivo/sdl/sdl3_api.h"

namespace {
namespace QEL_TEST_UNIT {

// One event and whether it must raise the resize flag. The test makes 7 the renderer's own window,
// so a case with 8 belongs to another.
struct WatchCase {
    const char* name;
    Uint32 type;
    uint32_t window_id;
    bool resized;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WatchCase.
void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }
class WindowWatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(WindowWatchTest, MarksOnlyItsOwnWindowsPixelSizeChange) {
    native::renderer_window_id.store(7);
    // Cleared for each case, so a true afterwards can only come from this event.
    native::renderer_resized.store(false);
    SDL_Event event{};
    event.type = GetParam().type;
    // SDL_Event is a union whose members share the leading type field, so writing the window id
    // leaves the type set above intact.
    event.window.windowID = GetParam().window_id;
    EXPECT_TRUE(native::WatchWindowEvents(nullptr, &event));
    EXPECT_EQ(native::renderer_resized.load(), GetParam().resized);
    // The id is shared by the whole process. Zero is SDL's invalid window id, so no window matches
    // it afterwards.
    native::renderer_window_id.store(0);
}

INSTANTIATE_TEST_SUITE_P(
    Events, WindowWatchTest,
    ::testing::Values(WatchCase{"OurPixelSizeChange", SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED, 7, true},
                      WatchCase{"AnotherWindowsPixelSizeChange", SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED, 8, false},
                      WatchCase{"OurWindowMoving", SDL_EVENT_WINDOW_MOVED, 7, false}),
    [](const auto& info) { return std::string(info.param.name); });

void NoteThread(void* data) { *static_cast<std::thread::id*>(data) = std::this_thread::get_id(); }

TEST(MainThreadJobs, AJobFromAnotherThreadRunsOnTheMainThreadAsItWaitsForEvents) {
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) << "these tests need a display: run them under xvfb-run";
    // A default thread id stands for no thread, which serves as the mark that the job has not run
    // yet.
    std::thread::id ran_on{};
    std::atomic<bool> queued{false};
    std::thread other([&] {
        // The false means do not wait for the job. With true, this thread would block until the
        // main thread handled events, while the main thread sits in join.
        EXPECT_TRUE(SDL_RunOnMainThread(NoteThread, &ran_on, false));
        queued = true;
    });
    other.join();
    ASSERT_TRUE(queued);
    EXPECT_EQ(ran_on, std::thread::id{}) << "ran before the main thread waited for events";
    SDL_Event event;
    // The result is ignored: no event has to arrive, since the wait itself is what runs the queued
    // job.
    SDL_WaitEventTimeout(&event, 10);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    SDL_Quit();
}

TEST(MainThreadJobs, OnTheMainThreadAJobRunsAtOnce) {
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS));
    std::thread::id ran_on{};
    // Nothing waits for events between this call and the check, so the job must have run inside
    // the call.
    EXPECT_TRUE(SDL_RunOnMainThread(NoteThread, &ran_on, false));
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    SDL_Quit();
}

TEST(MainThreadJobs, AWaitingCallerReturnsAfterItsJobRan) {
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS));
    std::thread::id ran_on{};
    std::atomic<bool> returned{false};
    std::thread other([&] {
        EXPECT_TRUE(SDL_RunOnMainThread(NoteThread, &ran_on, true));
        returned = true;
    });
    // Gives the other thread time to queue its job and block. The main thread handles no events
    // meanwhile, so the job cannot have run.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned) << "returned before the main thread ran the job";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The loop has to come before the join, because this thread runs the job the other one is
    // waiting for. Short waits let it look at the flag often.
    while (!returned && std::chrono::steady_clock::now() < until) {
        SDL_Event event;
        SDL_WaitEventTimeout(&event, 5);
    }
    other.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    SDL_Quit();
}

}  // namespace QEL_TEST_UNIT
}  // namespace

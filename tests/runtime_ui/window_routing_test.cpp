// SDL's window events, as SDL3 names them, go through SDL's queue and the UI
// loop to the window they name, and become the listener call of the same name.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kivo/sdl/sdl3_api.h"
#include "kivo/ui/window.h"
#include "recording_listener.h"
#include "ui_loop_fixture.h"

namespace kivo::ui {
namespace {
namespace QEL_TEST_UNIT {

using testing_support::RecordingListener;
using testing_support::UiLoopTest;
using ::testing::ElementsAreArray;

// Pushes SDL window events into SDL's queue, runs the UI loop and compares the listener calls that
// come out with the expected ones. A RecordingListener journals each call, and its callback quits
// the loop with code 0 once the awaited call has arrived; if it never does, the fixture's watchdog
// ends the loop with another code and the test fails. The later tests cover a real resize and
// events that carry another window's id, sent through the loop and handed straight to the window.
struct RoutedEventCase {
    const char* name;
    Uint32 sdl_event_type;
    std::vector<std::string> heard;  // the listener's calls, in order; the last one ends the loop
};
void PrintTo(const RoutedEventCase& c, std::ostream* os) { *os << c.name; }

class WindowRoutingTest : public UiLoopTest, public ::testing::WithParamInterface<RoutedEventCase> {};

TEST_P(WindowRoutingTest, AQueuedEventReachesItsWindowsListener) {
    // Never shown, so that the display sends it nothing of its own.
    auto window = Window::Create(context_, "qel", 640, 480);
    ASSERT_TRUE(window);
    std::vector<std::string> journal;
    RecordingListener listener("app", journal);
    window->AddListener(&listener);
    // Waiting for the last call matters when one event causes several: a close request is heard as
    // CloseRequested and then Closing, and quitting at the first could miss the second.
    const std::string last = "app." + GetParam().heard.back();
    listener.then = [&](const std::string&) {
        // The listener adds its entry to the journal before it runs this callback, so the back of
        // the journal is the call being reported.
        if (journal.back() == last) context_.QuitFromUIThread(0);
    };

    SDL_Event event{};
    event.type = GetParam().sdl_event_type;
    // The loop picks the window by this id. The event's other fields stay zero, so the expected
    // calls depend on the type and id alone.
    event.window.windowID = SDL_GetWindowID(window->sdl_window());
    ASSERT_TRUE(SDL_PushEvent(&event)) << SDL_GetError();

    // A timeout returns kTimedOut, -99, so 0 means that the callback ended the loop.
    ASSERT_EQ(RunLoop(), 0) << "the event never reached the window";
    std::vector<std::string> expected;
    for (const auto& call : GetParam().heard) expected.push_back("app." + call);
    // The whole journal is compared, so an extra or repeated call fails the test as well as a
    // missing one.
    EXPECT_THAT(journal, ElementsAreArray(expected));
}

// Both Resized and PixelSizeChanged arrive as Resize. CloseRequested is the one row with two
// calls.
INSTANTIATE_TEST_SUITE_P(
    SdlEvent, WindowRoutingTest,
    ::testing::Values(
        RoutedEventCase{"CloseRequested_AsksThenCloses", SDL_EVENT_WINDOW_CLOSE_REQUESTED,
                        {"CloseRequested", "Closing"}},
        RoutedEventCase{"Resized_Resizes", SDL_EVENT_WINDOW_RESIZED, {"Resize"}},
        RoutedEventCase{"PixelSizeChanged_Resizes", SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED, {"Resize"}},
        RoutedEventCase{"DisplayScaleChanged_ChangesTheDpi", SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED, {"DpiChanged"}},
        RoutedEventCase{"FocusGained_GetsFocus", SDL_EVENT_WINDOW_FOCUS_GAINED, {"GotFocus"}},
        RoutedEventCase{"FocusLost_LosesFocus", SDL_EVENT_WINDOW_FOCUS_LOST, {"LostFocus"}},
        RoutedEventCase{"Minimized_Minimizes", SDL_EVENT_WINDOW_MINIMIZED, {"Minimized"}},
        RoutedEventCase{"Restored_Restores", SDL_EVENT_WINDOW_RESTORED, {"Restored"}}),
    [](const auto& info) { return std::string(info.param.name); });

using WindowRoutingOtherTest = UiLoopTest;

TEST_F(WindowRoutingOtherTest, AResizeByTheDisplayReachesOnResizeWithTheNewPixelSize) {
    auto window = Window::Create(context_, "qel", 640, 480);
    ASSERT_TRUE(window);
    // Opened before the listener is added, so the listener does not hear Opened.
    ASSERT_TRUE(window->Open());
    std::vector<std::string> journal;
    RecordingListener listener("app", journal);
    window->AddListener(&listener);
    listener.then = [&](const std::string& event) {
        // Waits for the new width rather than for the first Resize, since an earlier one may still
        // report 640. The listener stores the sizes before it calls back, so seen_height belongs
        // to the same event.
        if (event == "Resize" && listener.seen_width == 800) context_.QuitFromUIThread(0);
    };

    SDL_SetWindowSize(window->sdl_window(), 800, 600);

    ASSERT_EQ(RunLoop(), 0) << "the display's resize never reached the listener";
    EXPECT_EQ(listener.seen_height, 600u);
}

TEST_F(WindowRoutingOtherTest, AnEventForAnotherWindowIdReachesNoWindow) {
    auto window = Window::Create(context_, "qel", 640, 480);
    ASSERT_TRUE(window);
    std::vector<std::string> journal;
    RecordingListener listener("app", journal);
    window->AddListener(&listener);

    SDL_Event stray{};
    stray.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    // The offset gives an id that is not this window's, so a close request that ignored ids would
    // show up as a closed window.
    stray.window.windowID = SDL_GetWindowID(window->sdl_window()) + 1000;
    ASSERT_TRUE(SDL_PushEvent(&stray));
    // The queue keeps its order, so the loop meets the stray event before this one. Without the
    // quit event the loop would run until the watchdog's five seconds were up and return -99.
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    ASSERT_TRUE(SDL_PushEvent(&quit));

    EXPECT_EQ(RunLoop(), 0);
    EXPECT_TRUE(journal.empty());
    EXPECT_NE(window->sdl_window(), nullptr) << "the window was closed by another's request";
}

TEST_F(WindowRoutingOtherTest, HandleSdlEventIgnoresAnEventForAnotherWindow) {
    auto window = Window::Create(context_, "qel", 640, 480);
    ASSERT_TRUE(window);
    std::vector<std::string> journal;
    RecordingListener listener("app", journal);
    window->AddListener(&listener);

    SDL_Event stray{};
    stray.type = SDL_EVENT_WINDOW_RESIZED;
    stray.window.windowID = SDL_GetWindowID(window->sdl_window()) + 1000;
    // Called directly, without the loop's lookup by id, so the window itself has to compare the
    // event's id with its own.
    window->HandleSdlEvent(&stray);
    // A null event must be ignored too, without a crash or a listener call.
    window->HandleSdlEvent(nullptr);

    EXPECT_TRUE(journal.empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace kivo::ui

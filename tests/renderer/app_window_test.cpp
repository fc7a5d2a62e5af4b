// The hand-over of the application's window: it is hidden when it is the only
// SDL window, the renderer's window takes its title, and the renderer's
// window's focus and close events reach the application window's listeners
// until that window closes. These need a display: run them under xvfb-run.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kivo/sdl/sdl3_api.h"
#include "kivo/ui/window.h"
#include "native/app_window.h"
#include "runtime_ui/recording_listener.h"
#include "runtime_ui/ui_loop_fixture.h"
#include "support/log_file_capture.h"
#include "vk_fakes.h"

namespace {
namespace QEL_TEST_UNIT {

using kivo::ui::Window;
using kivo::ui::testing_support::RecordingListener;
using renderer_test::Occurrences;

class AppWindowTest : public kivo::ui::testing_support::UiLoopTest {
protected:
    // Our window goes first, then the application's window is closed. The hand-over is kept
    // outside the fixture, so whatever remained would reach the next test.
    void TearDown() override {
        if (ours_) SDL_DestroyWindow(ours_);
        // Closing the application's window undoes the hand-over for the next test.
        if (sdk_) sdk_->Close();
        // The Window dies with the fixture, so a pointer still held here would dangle.
        ASSERT_EQ(native::AppWindow_SdkWindow(), nullptr);
    }
    // The application's window; never shown, so that the display sends it nothing.
    Window& MakeSdkWindow(const char* title = "Application title") {
        // Create alone makes no promise of an SDL window here: the tests that look at sdl_window()
        // call Open first.
        sdk_ = Window::Create(context_, title, 640, 480);
        EXPECT_TRUE(sdk_);
        return *sdk_;
    }
    SDL_Window* MakeOurWindow() {
        // The last test expects this exact title to show that an adoption changed nothing, so the
        // two strings must stay equal. TearDown destroys the window.
        ours_ = SDL_CreateWindow("QEL native renderer", 320, 200, SDL_WINDOW_HIDDEN);
        EXPECT_NE(ours_, nullptr) << SDL_GetError();
        return ours_;
    }
    // Pushes a window event for our window and runs the loop until the
    // listener's journal ends with `last` (once a test: the loop ends for good).
    void Deliver(Uint32 type, std::vector<std::string>& journal, RecordingListener& listener, const std::string& last) {
        // The lambda refers to this call's parameters, so the listener must hear nothing more once
        // Deliver has returned. It also needs a journal entry to exist before it runs, because
        // back() on an empty vector is undefined.
        listener.then = [&](const std::string&) {
            if (journal.back() == last) context_.QuitFromUIThread(0);
        };
        SDL_Event event{};
        event.type = type;
        // The event is tied to our window by its id alone; whether the application's listener
        // hears it depends on the adoption made beforehand.
        event.window.windowID = SDL_GetWindowID(ours_);
        ASSERT_TRUE(SDL_PushEvent(&event)) << SDL_GetError();
        // The listener's quit passes 0, so another result means the loop ended without the
        // expected entry.
        ASSERT_EQ(RunLoop(), 0) << "the event never reached the application's window";
    }

    std::unique_ptr<Window> sdk_;
    SDL_Window* ours_ = nullptr;
    test_support::LogFileCapture log_{"qel_app_window"};
};

TEST_F(AppWindowTest, ANullWindowChangesNothing) {
    native::AppWindow_SetSdkWindow(nullptr);
    EXPECT_EQ(native::AppWindow_SdkWindow(), nullptr);
    EXPECT_EQ(log_.Text().find("native renderer"), std::string::npos);
}

// The window has to be opened first, so that there is one SDL window to count and hide.
TEST_F(AppWindowTest, TheOnlySdlWindowIsHidden) {
    Window& sdk = MakeSdkWindow();
    ASSERT_TRUE(sdk.Open());
    native::AppWindow_SetSdkWindow(&sdk);
    EXPECT_EQ(native::AppWindow_SdkWindow(), &sdk);
    EXPECT_TRUE(SDL_GetWindowFlags(sdk.sdl_window()) & SDL_WINDOW_HIDDEN);
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: the SDK's window is hidden (exclusive mode)"), 1);
}

TEST_F(AppWindowTest, WithAnotherSdlWindowTheApplicationsWindowStays) {
    Window& sdk = MakeSdkWindow();
    ASSERT_TRUE(sdk.Open());
    // Our window is created hidden and still counts, which gives the 2 in the expected line.
    MakeOurWindow();
    native::AppWindow_SetSdkWindow(&sdk);
    EXPECT_FALSE(SDL_GetWindowFlags(sdk.sdl_window()) & SDL_WINDOW_HIDDEN);
    EXPECT_EQ(Occurrences(log_.Text(),
                          "native renderer: 2 SDL windows at startup, expected 1; the SDK's window stays"),
              1)
        << log_.Text();
}

// The application's window is not opened here, so the title has to come from the Window object.
TEST_F(AppWindowTest, OurWindowTakesTheApplicationsTitle) {
    Window& sdk = MakeSdkWindow("Racing, in a window");
    native::AppWindow_SetSdkWindow(&sdk);
    native::AppWindow_AdoptOurWindow(MakeOurWindow());
    EXPECT_STREQ(SDL_GetWindowTitle(ours_), "Racing, in a window");
    EXPECT_EQ(native::AppWindow_AdoptedWindowId(), SDL_GetWindowID(ours_));
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: our window's events go to the SDK's window (focus, close)"),
              1);
}

// The heard string is the journal entry: the listener's name, "app", a dot and the event.
struct FocusCase {
    const char* name;
    Uint32 sdl_event_type;
    const char* heard;
};
// gtest would otherwise print the struct as raw bytes in its messages.
void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }
class OurWindowsFocusTest : public AppWindowTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(OurWindowsFocusTest, IsTheApplicationWindowsFocus) {
    Window& sdk = MakeSdkWindow();
    std::vector<std::string> journal;
    RecordingListener listener("app", journal);
    sdk.AddListener(&listener);
    native::AppWindow_SetSdkWindow(&sdk);
    native::AppWindow_AdoptOurWindow(MakeOurWindow());
    Deliver(GetParam().sdl_event_type, journal, listener, GetParam().heard);
    // An exact list of one entry also rules out a second delivery or a stray event before it.
    EXPECT_THAT(journal, ::testing::ElementsAre(GetParam().heard));
    // The listener is a local of this test, and TearDown closes the window afterwards; left
    // registered, it could be called after its end.
    sdk.RemoveListener(&listener);
}

// The name becomes the test's suffix, so it must be unique and hold only characters gtest allows
// in test names.
INSTANTIATE_TEST_SUITE_P(Events, OurWindowsFocusTest,
                         ::testing::Values(FocusCase{"Gained", SDL_EVENT_WINDOW_FOCUS_GAINED, "app.GotFocus"},
                                           FocusCase{"Lost", SDL_EVENT_WINDOW_FOCUS_LOST, "app.LostFocus"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppWindowTest, ClosingOurWindowClosesTheApplicationsWindowAndUndoesTheRoute) {
    Window& sdk = MakeSdkWindow();
    std::vector<std::string> journal;
    RecordingListener listener("app", journal);
    sdk.AddListener(&listener);
    native::AppWindow_SetSdkWindow(&sdk);
    native::AppWindow_AdoptOurWindow(MakeOurWindow());
    const SDL_WindowID id = SDL_GetWindowID(ours_);
    // Waits for the second of two notifications. Stopping at app.CloseRequested would end the loop
    // before the close itself was seen.
    Deliver(SDL_EVENT_WINDOW_CLOSE_REQUESTED, journal, listener, "app.Closing");
    EXPECT_THAT(journal, ::testing::ElementsAre("app.CloseRequested", "app.Closing"));
    EXPECT_FALSE(sdk.IsOpen());
    // Both ends of the route are checked: the id no longer leads to a Window, and the hand-over
    // holds neither window.
    EXPECT_EQ(kivo::ui::FindWindowBySdlId(id), nullptr);
    EXPECT_EQ(native::AppWindow_AdoptedWindowId(), 0u);
    EXPECT_EQ(native::AppWindow_SdkWindow(), nullptr);
    sdk.RemoveListener(&listener);
}

TEST_F(AppWindowTest, AfterTheApplicationsWindowClosedAnAdoptionDoesNothing) {
    Window& sdk = MakeSdkWindow("Application title");
    native::AppWindow_SetSdkWindow(&sdk);
    // Closing clears the handed-over window, so the adoption below has nothing to attach to: our
    // window keeps its title and its id stays unrouted.
    sdk.Close();
    native::AppWindow_AdoptOurWindow(MakeOurWindow());
    EXPECT_STREQ(SDL_GetWindowTitle(ours_), "QEL native renderer");
    EXPECT_EQ(kivo::ui::FindWindowBySdlId(SDL_GetWindowID(ours_)), nullptr);
    EXPECT_EQ(native::AppWindow_AdoptedWindowId(), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

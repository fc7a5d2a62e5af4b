// The window: what it reports open and not open, and its listeners' order.
#include <climits>
#include <memory>
#include <string>
#include <thread>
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

using testing_support::RecordingInputListener;
using testing_support::RecordingListener;
using testing_support::UiLoopTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives a Window through creation, opening, resizing, DPI change, key input and closing by
// calling its methods directly, without running the message loop. Recording listeners write to one
// shared journal, so the order of calls across several listeners can be checked as a single
// sequence. A window goes from created to open to closing to closed and does not open again; it
// reports a size while open and closing, and zero before and after. The remaining tests cover
// fullscreen, the lookup by SDL id, and the creations that must be refused.
class WindowTest : public UiLoopTest {
protected:
    std::unique_ptr<Window> Make(uint32_t width = 1280, uint32_t height = 720) {
        auto window = Window::Create(context_, "qel", width, height);
        // A function that returns a value cannot use ASSERT, so this only records the failure.
        // Callers assert on the pointer themselves before they use it.
        EXPECT_TRUE(window) << "SDL could not make a window";
        return window;
    }

    // The listeners hold a reference to this journal. As a fixture member it outlives the windows
    // and listeners local to a test body.
    std::vector<std::string> journal_;
};

TEST_F(WindowTest, CreateAndOpenGiveTheRequestedSizeWithTheTitleSet) {
    auto window = Make(1280, 720);
    ASSERT_TRUE(window);
    RecordingListener listener("app", journal_);
    window->AddListener(&listener);
    // Set before Open, so the checks below also show that opening keeps the title, both in SDL and
    // in the window's own copy.
    window->SetTitle("qel [kivoglue-v0.5.0-Release]");

    ASSERT_TRUE(window->Open());

    EXPECT_EQ(window->phase(), Window::Phase::kOpen);
    EXPECT_EQ(window->GetActualPhysicalWidth(), 1280u);
    EXPECT_EQ(window->GetActualPhysicalHeight(), 720u);
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdl_window()), "qel [kivoglue-v0.5.0-Release]");
    EXPECT_EQ(window->title(), "qel [kivoglue-v0.5.0-Release]");
    EXPECT_EQ(window->GetDpi(), 96u) << "the test display has no scaling";
    EXPECT_THAT(journal_, ElementsAre("app.Opened"));
}

TEST_F(WindowTest, TheDpiADisplayChangeReportsIsWhatTheWindowAnswers) {
    auto window = Make(1001, 720);
    ASSERT_TRUE(window);
    RecordingListener listener("app", journal_);
    window->AddListener(&listener);
    ASSERT_TRUE(window->Open());

    // 144 is 1.5 times the reference of 96. The reference must not move, and the width must stay
    // 1001 instead of being scaled to about 1501, since it is already in physical pixels.
    window->DeliverDpiChange(144);

    EXPECT_THAT(journal_, ElementsAre("app.Opened", "app.DpiChanged"));
    EXPECT_EQ(listener.seen_dpi, 144u);
    EXPECT_EQ(window->GetDpi(), 144u);
    EXPECT_EQ(window->GetReferenceDpi(), 96u);
    EXPECT_EQ(listener.seen_width, 1001u);
}

struct NotOpenCase {
    const char* name;
    // False leaves the window as created; true takes it through Open and Close first. Both must
    // look the same from outside.
    bool open_then_close;
};
void PrintTo(const NotOpenCase& c, std::ostream* os) { *os << c.name; }

class NotOpenWindowTest : public WindowTest, public ::testing::WithParamInterface<NotOpenCase> {};

TEST_P(NotOpenWindowTest, ReportsNoSizeAndAResizeSeesZeroByZero) {
    auto window = Make(1280, 720);
    ASSERT_TRUE(window);
    if (GetParam().open_then_close) {
        ASSERT_TRUE(window->Open());
        window->Close();
    }
    // Added after any Open and Close, so the journal holds the Resize alone.
    RecordingListener listener("app", journal_);
    // Starts the fields at a value the window would not report. The zeros checked below must then
    // have been written during the event and are not just the fields' initial zeros.
    listener.seen_width = listener.seen_height = 12345;
    window->AddListener(&listener);

    window->DeliverResize();

    EXPECT_EQ(window->GetActualPhysicalWidth(), 0u);
    EXPECT_EQ(window->GetActualPhysicalHeight(), 0u);
    EXPECT_THAT(journal_, ElementsAre("app.Resize"));
    EXPECT_EQ(listener.seen_width, 0u);
    EXPECT_EQ(listener.seen_height, 0u);
}

INSTANTIATE_TEST_SUITE_P(Window, NotOpenWindowTest,
                         ::testing::Values(NotOpenCase{"CreatedButNeverOpened", false},
                                           NotOpenCase{"ClosedAfterOpening", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ACloseRequestTellsEveryListenerThenClosesTheWindow) {
    auto window = Make();
    ASSERT_TRUE(window);
    RecordingListener first("first", journal_), second("second", journal_);
    window->AddListener(&first);
    window->AddListener(&second);
    ASSERT_TRUE(window->Open());
    // Drops the two Opened entries so that only the close sequence is compared.
    journal_.clear();
    const int windows_before = CountSdlWindows();

    window->DeliverCloseRequest();

    // The request goes to both listeners before either hears Closing: two full rounds, not one
    // listener at a time.
    EXPECT_THAT(journal_,
                ElementsAre("first.CloseRequested", "second.CloseRequested", "first.Closing", "second.Closing"));
    EXPECT_EQ(window->phase(), Window::Phase::kClosed);
    // Closing destroys the SDL window at once, though the Window object lives on. Code that keeps
    // the object must expect a null handle.
    EXPECT_EQ(window->sdl_window(), nullptr);
    EXPECT_EQ(CountSdlWindows(), windows_before - 1);
}

TEST_F(WindowTest, TheListenersHearTheWindowOpenWhileItCloses) {
    auto window = Make(1280, 720);
    ASSERT_TRUE(window);
    RecordingListener listener("app", journal_);
    window->AddListener(&listener);
    ASSERT_TRUE(window->Open());
    // Starts as kClosed, so the check fails if Closing is never heard as well as if it comes too
    // late.
    Window::Phase phase_while_closing = Window::Phase::kClosed;
    listener.then = [&](const std::string& event) {
        if (event == "Closing") phase_while_closing = window->phase();
    };

    window->Close();

    EXPECT_EQ(phase_while_closing, Window::Phase::kClosing);
    // The listener reads the size again at each event, so this is the width at Closing, not the
    // one left from Opened. Had the size been dropped first, it would be 0.
    EXPECT_EQ(listener.seen_width, 1280u) << "the size is still there for the last frame";
}

TEST_F(WindowTest, AClosedWindowDoesNotOpenAgainNorCloseTwice) {
    auto window = Make();
    ASSERT_TRUE(window);
    RecordingListener listener("app", journal_);
    window->AddListener(&listener);
    ASSERT_TRUE(window->Open());
    window->Close();
    journal_.clear();

    // A second Close must return quietly, without repeating Closing to the listeners.
    window->Close();
    EXPECT_FALSE(window->Open());
    EXPECT_THAT(journal_, IsEmpty());
}

TEST_F(WindowTest, ARemovedListenerHearsNothingMore) {
    auto window = Make();
    ASSERT_TRUE(window);
    RecordingListener first("first", journal_), second("second", journal_);
    window->AddListener(&first);
    window->AddListener(&second);
    window->AddListener(&first);  // a second add changes nothing
    // One removal is enough after two adds, because the listener is held only once.
    window->RemoveListener(&first);

    window->DeliverResize();

    EXPECT_THAT(journal_, ElementsAre("second.Resize"));
}

TEST_F(WindowTest, AListenerRemovedDuringAnEventIsNotCalledForIt) {
    auto window = Make();
    ASSERT_TRUE(window);
    RecordingListener first("first", journal_), second("second", journal_);
    window->AddListener(&first);
    window->AddListener(&second);
    // Changes the listener list while the window is going through it. Delivery has to cope with
    // that and check that a listener is still registered before calling it, since a removed one
    // may already be destroyed.
    first.then = [&](const std::string&) { window->RemoveListener(&second); };

    window->DeliverResize();

    EXPECT_THAT(journal_, ElementsAre("first.Resize"));
}

TEST_F(WindowTest, InputListenersHearKeysByOrderValueLowestFirst) {
    auto window = Make();
    ASSERT_TRUE(window);
    RecordingInputListener overlay("overlay", journal_), app("app", journal_), late("late", journal_);
    // Added first but with the highest order value, so the result shows that the order value
    // decides and the order of adding only breaks ties.
    window->AddInputListener(&overlay, 64);
    window->AddInputListener(&app, 0);
    window->AddInputListener(&late, 0);  // same order as app: after it

    window->DeliverKeyDown(VirtualKey::kF3);

    const std::string f3 = std::to_string(static_cast<int>(VirtualKey::kF3));
    EXPECT_THAT(journal_, ElementsAre("app.KeyDown(" + f3 + ")", "late.KeyDown(" + f3 + ")",
                                      "overlay.KeyDown(" + f3 + ")"));
}

TEST_F(WindowTest, AHandledKeyGoesNoFurtherAndARemovedInputListenerHearsNone) {
    auto window = Make();
    ASSERT_TRUE(window);
    RecordingInputListener removed("removed", journal_), app("app", journal_, /*handles=*/true),
        overlay("overlay", journal_);
    // Registered ahead of app at the same order, so it would hear the key first if the removal had
    // not worked. Its silence cannot come from app handling the key.
    window->AddInputListener(&removed, 0);
    window->AddInputListener(&app, 0);
    window->AddInputListener(&overlay, 64);
    window->RemoveInputListener(&removed);

    window->DeliverKeyDown(VirtualKey::kEscape);

    // The overlay at 64 hears nothing because app, at 0, marked the event handled.
    EXPECT_THAT(journal_, ElementsAre("app.KeyDown(" + std::to_string(static_cast<int>(VirtualKey::kEscape)) + ")"));
}

TEST_F(WindowTest, FullscreenFollowsTheRequest) {
    auto window = Make();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->Open());

    // Each step checks the window's own answer and SDL's flag, so the two cannot drift apart
    // unnoticed.
    window->SetFullscreen(true);
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_NE(SDL_GetWindowFlags(window->sdl_window()) & SDL_WINDOW_FULLSCREEN, 0u);

    window->SetFullscreen(false);
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_EQ(SDL_GetWindowFlags(window->sdl_window()) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(WindowTest, EachWindowIsFoundByItsSdlIdUntilItCloses) {
    // Counts are compared with this baseline, not with fixed numbers, so windows that already
    // exist do not matter.
    const int before = CountSdlWindows();
    auto one = Make();
    auto two = Make();
    ASSERT_TRUE(one && two);
    const uint32_t one_id = SDL_GetWindowID(one->sdl_window());
    const uint32_t two_id = SDL_GetWindowID(two->sdl_window());
    EXPECT_EQ(CountSdlWindows(), before + 2);
    EXPECT_EQ(FindWindowBySdlId(one_id), one.get());
    EXPECT_EQ(FindWindowBySdlId(two_id), two.get());

    // Close takes the window out of the lookup although the object still exists, and must leave
    // the other window's entry alone.
    one->Close();
    EXPECT_EQ(FindWindowBySdlId(one_id), nullptr);
    EXPECT_EQ(FindWindowBySdlId(two_id), two.get());
    EXPECT_EQ(CountSdlWindows(), before + 1);

    // Destroying a window that was never closed has to clean up just as Close does; otherwise the
    // lookup would return a dangling pointer.
    two.reset();
    EXPECT_EQ(FindWindowBySdlId(two_id), nullptr);
    EXPECT_EQ(CountSdlWindows(), before);
}

struct BadSizeCase {
    const char* name;
    uint32_t width, height;
};
void PrintTo(const BadSizeCase& c, std::ostream* os) { *os << c.name; }

class WindowBadSizeTest : public WindowTest, public ::testing::WithParamInterface<BadSizeCase> {};

// A refusal is a null result plus a line on stderr, so callers must check the pointer.
TEST_P(WindowBadSizeTest, IsRefusedWithAnErrorLine) {
    testing::internal::CaptureStderr();
    auto window = Window::Create(context_, "qel", GetParam().width, GetParam().height);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(window, nullptr);
    EXPECT_THAT(err, ::testing::HasSubstr("Cannot create a window of"));
}

// The last width is 2147483648, one more than a 32-bit int can hold. The sum is done in uint32_t
// because INT_MAX + 1 would overflow as an int, and SDL takes its sizes as int.
INSTANTIATE_TEST_SUITE_P(Window, WindowBadSizeTest,
                         ::testing::Values(BadSizeCase{"ZeroWidth", 0, 720}, BadSizeCase{"ZeroHeight", 1280, 0},
                                           BadSizeCase{"WidthBeyondSdlsInt", uint32_t{INT_MAX} + 1, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, IsNotCreatedOffTheUiThread) {
    std::unique_ptr<Window> window;
    testing::internal::CaptureStderr();
    std::thread stray([&] { window = Window::Create(context_, "qel", 1280, 720); });
    // The join comes before window and the captured text are read, so the thread has finished
    // writing both.
    stray.join();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), ::testing::HasSubstr("UI thread"));
    EXPECT_EQ(window, nullptr);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace kivo::ui

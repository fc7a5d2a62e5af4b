// Key binds: registered by key name, run by the key's press, gone once removed.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kivo/ui/key_binds.h"
#include "kivo/ui/window.h"
#include "ui_loop_fixture.h"

namespace kivo::ui {
namespace {
namespace QEL_TEST_UNIT {

using ::testing::HasSubstr;

// Registers binds by key name, feeds key presses to ProcessKeyEvent, and checks which actions ran
// and whether the event came back handled. Most tests call it directly with an event built by this
// helper; the last one sends keys through a real window, where a listener at order 0 passes them
// to the binds ahead of an overlay listener at order 64. The registry outlives each test, so the
// fixtures' TearDown removes binds by name, and a test that registers under a new name must add
// that name there.
KeyEvent Press(VirtualKey key, bool repeat = false) {
    KeyEvent event;
    event.key = key;
    event.repeat = repeat;
    return event;
}

// The registry is the process's: every test removes the binds it made.
class KeyBindsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Names a test never bound are harmless to remove, so one list serves every test. A bind
        // left behind would make the next registration of its name fail, and its action would
        // still refer to a counter on the finished test's stack.
        for (const char* name : {"bind_debug_overlay", "bind_console", "bind_other", "bind_key"}) UnregisterBind(name);
    }
};

TEST_F(KeyBindsTest, PressingTheBindsKeyRunsItsActionAndMarksTheEventHandled) {
    int runs = 0;
    ASSERT_TRUE(RegisterBind("bind_debug_overlay", "F3", "Toggle debug overlay", [&] { ++runs; }));

    KeyEvent f3 = Press(VirtualKey::kF3);
    EXPECT_TRUE(ProcessKeyEvent(f3));
    EXPECT_TRUE(f3.handled);
    EXPECT_EQ(runs, 1);

    // No bind has F4, so the event stays unhandled and a caller can offer it to someone else.
    KeyEvent f4 = Press(VirtualKey::kF4);
    EXPECT_FALSE(ProcessKeyEvent(f4));
    EXPECT_FALSE(f4.handled);
    EXPECT_EQ(runs, 1);
}

TEST_F(KeyBindsTest, AHeldKeysRepeatsRunNothing) {
    int runs = 0;
    ASSERT_TRUE(RegisterBind("bind_console", "Backtick", "Toggle console overlay", [&] { ++runs; }));
    // The key is the bound one and only the repeat flag differs, so the flag alone accounts for
    // the action not running.
    KeyEvent repeat = Press(VirtualKey::kBacktick, /*repeat=*/true);
    EXPECT_FALSE(ProcessKeyEvent(repeat));
    EXPECT_EQ(runs, 0);
}

TEST_F(KeyBindsTest, AnUnregisteredBindRunsNoMore) {
    int runs = 0;
    ASSERT_TRUE(RegisterBind("bind_debug_overlay", "F3", "Toggle debug overlay", [&] { ++runs; }));
    UnregisterBind("bind_debug_overlay");
    UnregisterBind("bind_never_registered");  // harmless

    KeyEvent f3 = Press(VirtualKey::kF3);
    EXPECT_FALSE(ProcessKeyEvent(f3));
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(IsBindRegistered("bind_debug_overlay"));
}

TEST_F(KeyBindsTest, ASecondBindOfTheSameNameIsRefusedAndTheFirstStays) {
    int first = 0, second = 0;
    ASSERT_TRUE(RegisterBind("bind_console", "Backtick", "Toggle console overlay", [&] { ++first; }));
    testing::internal::CaptureStderr();
    // F4 is free, so the refusal can only come from the name. Pressing F4 below then shows that
    // nothing of the second bind was kept.
    EXPECT_FALSE(RegisterBind("bind_console", "F4", "Something else", [&] { ++second; }));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("already registered"));

    KeyEvent backtick = Press(VirtualKey::kBacktick);
    KeyEvent f4 = Press(VirtualKey::kF4);
    ProcessKeyEvent(backtick);
    ProcessKeyEvent(f4);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(KeyBindsTest, AnActionMayRemoveItsOwnBind) {
    int runs = 0;
    // The action removes its bind while ProcessKeyEvent is still running it, so the callable has
    // to stay alive until it returns even though its registry entry is gone.
    ASSERT_TRUE(RegisterBind("bind_other", "F7", "Once", [&] {
        ++runs;
        UnregisterBind("bind_other");
    }));
    KeyEvent f7 = Press(VirtualKey::kF7);
    // The press that ran the action counts as handled although the bind no longer exists when the
    // call returns.
    EXPECT_TRUE(ProcessKeyEvent(f7));
    KeyEvent again = Press(VirtualKey::kF7);
    EXPECT_FALSE(ProcessKeyEvent(again));
    EXPECT_EQ(runs, 1);
}

struct KeyNameCase {
    const char* name;
    VirtualKey key;
};
// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// failures instead of its raw bytes.
void PrintTo(const KeyNameCase& c, std::ostream* os) { *os << c.name; }

class KnownKeyNameTest : public KeyBindsTest, public ::testing::WithParamInterface<KeyNameCase> {};

// Checks the name twice: by direct lookup, and by a bind that the looked-up key must trigger.
TEST_P(KnownKeyNameTest, BindsTheKeyOfThatName) {
    EXPECT_EQ(KeyFromName(GetParam().name), GetParam().key);
    int runs = 0;
    // Each case reuses this one bind name, which works because the inherited TearDown removes it
    // between cases.
    ASSERT_TRUE(RegisterBind("bind_key", GetParam().name, "label", [&] { ++runs; }));
    KeyEvent press = Press(GetParam().key);
    EXPECT_TRUE(ProcessKeyEvent(press));
    EXPECT_EQ(runs, 1);
}

INSTANTIATE_TEST_SUITE_P(
    KeyName, KnownKeyNameTest,
    ::testing::Values(KeyNameCase{"F1", VirtualKey::kF1}, KeyNameCase{"F2", VirtualKey::kF2},
                      KeyNameCase{"F3", VirtualKey::kF3}, KeyNameCase{"F4", VirtualKey::kF4},
                      KeyNameCase{"F5", VirtualKey::kF5}, KeyNameCase{"F6", VirtualKey::kF6},
                      KeyNameCase{"F7", VirtualKey::kF7}, KeyNameCase{"F8", VirtualKey::kF8},
                      KeyNameCase{"F9", VirtualKey::kF9}, KeyNameCase{"F10", VirtualKey::kF10},
                      KeyNameCase{"F11", VirtualKey::kF11}, KeyNameCase{"F12", VirtualKey::kF12},
                      KeyNameCase{"Backtick", VirtualKey::kBacktick}, KeyNameCase{"Escape", VirtualKey::kEscape},
                      KeyNameCase{"Return", VirtualKey::kReturn}),
    [](const auto& info) { return std::string(info.param.name); });

// The case name is kept apart from the key because a GoogleTest name may be neither empty nor
// contain a blank, as the keys "" and "F3 " would require.
struct UnknownKeyNameCase {
    const char* case_name;
    const char* key;
};
void PrintTo(const UnknownKeyNameCase& c, std::ostream* os) { *os << c.case_name; }

class UnknownKeyNameTest : public KeyBindsTest, public ::testing::WithParamInterface<UnknownKeyNameCase> {};

TEST_P(UnknownKeyNameTest, IsRefusedWithAnErrorLineAndRegistersNothing) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RegisterBind("bind_key", GetParam().key, "label", [] {}));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("unknown key"));
    EXPECT_FALSE(IsBindRegistered("bind_key"));
}

// These are near misses: "f3" shows that case matters, F0 and F13 lie just outside F1 to F12, and
// "F3 " shows that blanks are not trimmed.
INSTANTIATE_TEST_SUITE_P(KeyName, UnknownKeyNameTest,
                         ::testing::Values(UnknownKeyNameCase{"LowerCase", "f3"}, UnknownKeyNameCase{"F13", "F13"},
                                           UnknownKeyNameCase{"F0", "F0"}, UnknownKeyNameCase{"Empty", ""},
                                           UnknownKeyNameCase{"TrailingBlank", "F3 "},
                                           UnknownKeyNameCase{"Tilde", "Tilde"}),
                         [](const auto& info) { return std::string(info.param.case_name); });

// The application hands each key-down to the binds, as the frame does.
class BindingApp : public WindowInputListener {
public:
    // The result can be dropped because ProcessKeyEvent also sets the event's handled flag, and
    // that flag stops the window from passing the key on.
    void OnKeyDown(KeyEvent& event) override { ProcessKeyEvent(event); }
};

class OverlayInput : public WindowInputListener {
public:
    int keys = 0;
    // Leaves the event unhandled and only counts, so the count is the number of keys that got past
    // the binds.
    void OnKeyDown(KeyEvent&) override { ++keys; }
};

class KeyBindsThroughTheWindowTest : public testing_support::UiLoopTest {
protected:
    void TearDown() override { UnregisterBind("bind_debug_overlay"); }
};

TEST_F(KeyBindsThroughTheWindowTest, F3OnTheWindowRunsTheBindAndTheOverlayNeverSeesIt) {
    auto window = Window::Create(context_, "qel", 640, 480);
    ASSERT_TRUE(window);
    BindingApp app;
    OverlayInput overlay;
    window->AddInputListener(&app, 0);
    window->AddInputListener(&overlay, 64);
    int toggles = 0;
    ASSERT_TRUE(RegisterBind("bind_debug_overlay", "F3", "Toggle debug overlay", [&] { ++toggles; }));

    // Two F3 presses are consumed at order 0 and give two toggles; F5 has no bind, passes through
    // and gives the overlay its single key.
    window->DeliverKeyDown(VirtualKey::kF3);
    window->DeliverKeyDown(VirtualKey::kF3);
    window->DeliverKeyDown(VirtualKey::kF5);

    EXPECT_EQ(toggles, 2);
    EXPECT_EQ(overlay.keys, 1) << "only the unbound F5 goes on to the overlay";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace kivo::ui

// Message boxes: shown only when someone can answer one; otherwise the text is
// on stderr and the call has returned.
#include <cstdlib>
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kivo/ui/message_box.h"

namespace kivo {
namespace {
namespace QEL_TEST_UNIT {

using ::testing::HasSubstr;

// Sets DISPLAY, WAYLAND_DISPLAY and CI for a test and puts them back after it.
class MessageBoxEnvironmentTest : public ::testing::Test {
protected:
    // saved_ is indexed in step with this list. A test that sets another variable must add it
    // here, or the change leaks into later tests.
    static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "CI"};

    void SetUp() override {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            const char* value = std::getenv(kNames[i]);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // An empty optional records that the variable was unset, which is different from set
            // but empty.
            saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    void TearDown() override {
        // Runs after a failed assertion too, and a variable that was unset before the test is
        // unset again rather than left empty.
        for (size_t i = 0; i < std::size(kNames); ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    // A null value removes the variable, while "" leaves it set but empty; the table below relies
    // on that difference.
    static void Set(const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

private:
    std::optional<std::string> saved_[std::size(kNames)];
};

TEST_F(MessageBoxEnvironmentTest, UnderCiWithADisplayTheTextGoesToStderrAndTheCallReturns) {
    Set("DISPLAY", ":99");
    // With a display named, CI is the only reason left for the text to go to stderr instead of
    // into a box.
    Set("CI", "true");
    testing::internal::CaptureStderr();
    ShowSimpleMessageBox(SimpleMessageBoxType::kError, "Failed to load GPU plugin 'x'. See log for details.");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("Failed to load GPU plugin 'x'. See log for details."));
    EXPECT_THAT(err, HasSubstr("Error"));
}

TEST_F(MessageBoxEnvironmentTest, WithoutADisplayTheTextGoesToStderrEvenOutsideCi) {
    Set("DISPLAY", nullptr);
    Set("WAYLAND_DISPLAY", nullptr);
    // The suite's environment sets CI to "true" at start. Unless it is removed here, CI alone
    // would send the text to stderr and the missing display would go untested.
    Set("CI", nullptr);
    testing::internal::CaptureStderr();
    ShowSimpleMessageBox(SimpleMessageBoxType::kWarning, "no one is watching");
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Warning: no one is watching"));
}

TEST_F(MessageBoxEnvironmentTest, AnUnknownTypeIsWrittenAsAnError) {
    // Keeps the message on stderr whatever display the machine has, so that the label can be read
    // back.
    Set("CI", "1");
    testing::internal::CaptureStderr();
    // 7 is cast in to stand outside the named types; the text must still come out, under the Error
    // label.
    ShowSimpleMessageBox(static_cast<SimpleMessageBoxType>(7), "odd type");
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Error: odd type"));
}

struct CanShowCase {
    const char* name;
    // In the three variable fields a null pointer means unset and "" means set but empty.
    const char* display;
    const char* wayland_display;
    const char* ci;
    bool can_show;
};
void PrintTo(const CanShowCase& c, std::ostream* os) { *os << c.name; }

class CanShowMessageBoxTest : public MessageBoxEnvironmentTest, public ::testing::WithParamInterface<CanShowCase> {};

// All three variables are set or removed for every case, so the answer does not depend on the
// machine running the tests.
TEST_P(CanShowMessageBoxTest, AnswersWhetherSomeoneCanClick) {
    Set("DISPLAY", GetParam().display);
    Set("WAYLAND_DISPLAY", GetParam().wayland_display);
    Set("CI", GetParam().ci);
    EXPECT_EQ(CanShowMessageBox(), GetParam().can_show);
}

// An empty display counts as none. Of the CI values tried, "true" and "1" forbid a box, while
// "false", "TRUE" and "" do not, so ":0" with "TRUE" still shows one: the comparison is
// case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Environment, CanShowMessageBoxTest,
    ::testing::Values(CanShowCase{"X11Display_NoCi_Shows", ":0", nullptr, nullptr, true},
                      CanShowCase{"WaylandOnly_NoCi_Shows", nullptr, "wayland-0", nullptr, true},
                      CanShowCase{"NoDisplay_NoCi_DoesNot", nullptr, nullptr, nullptr, false},
                      CanShowCase{"EmptyDisplay_DoesNot", "", "", nullptr, false},
                      CanShowCase{"CiTrue_DoesNot", ":0", nullptr, "true", false},
                      CanShowCase{"CiOne_DoesNot", ":0", "wayland-0", "1", false},
                      CanShowCase{"CiFalse_Shows", ":0", nullptr, "false", true},
                      CanShowCase{"CiTrueInCapitals_Shows", ":0", nullptr, "TRUE", true},
                      CanShowCase{"CiEmpty_Shows", ":0", nullptr, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace kivo

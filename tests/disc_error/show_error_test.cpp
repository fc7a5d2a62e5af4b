// DirtyDisc::ShowError: the title's form starts the error screen's thread and
// hands over to the platform's damaged-disc screen and relaunch; the program
// replaces it, wherever it is reached from, with a line naming the disc read
// error and its caller, and exit code 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/log.h"
#include "guest/unresolved_call.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/disc_error.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/platform_call_log.h"
#include "support/temp_folder.h"

namespace disc_error_test {
namespace {
namespace QEL_TEST_UNIT {

namespace de = disc_error;
using test_support::PlatformCall;

constexpr uint32_t kThreadConstruct = 0x8258DE88u;
constexpr uint32_t kThreadStart = 0x8258DF18u;
constexpr uint32_t kCaller = 0x8209D41Cu;  // a failed archive close

class ShowError : public testing::Test {
protected:
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::PlatformCallLog log_;
    PPCContext ctx_ = test_support::MakeContext();
};

TEST_F(ShowError, TheTitlesFormStartsTheScreensThreadThenShowsThePlatformScreenAndRelaunches) {
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx_.r1);
    const uint32_t record = caller_r1 - de::kShowErrorFrame + de::kThreadRecord;
    fakes_.BindBody(kThreadConstruct, log_.Recording(kThreadConstruct, 1));
    // The two words Thread::Start is given, as they are when it runs.
    fakes_.BindBody(kThreadStart, log_.Recording(kThreadStart, 4, 0, [this](PPCContext& ctx, uint8_t*) {
        log_.Append(0, {image_.Read<uint32_t>(static_cast<uint32_t>(ctx.r5)),
                        image_.Read<uint32_t>(static_cast<uint32_t>(ctx.r6))});
    }));
    fakes_.Bind(de::kShowDirtyDiscErrorUi, log_.Recording(de::kShowDirtyDiscErrorUi, 1));
    fakes_.Bind(de::kLoaderLaunchTitle, log_.Recording(de::kLoaderLaunchTitle, 2));
    ctx_.r3 = ctx_.r4 = ctx_.r5 = ctx_.r6 = 0x77;
    ctx_.lr = kCaller;
    __imp__sub_8209AC78(ctx_, image_.base());

    const std::vector<PlatformCall> expected = {
        {kThreadConstruct, {record}},
        {kThreadStart,
         {record, de::kScreen, caller_r1 - de::kShowErrorFrame + de::kHardwareThreadWord,
          caller_r1 - de::kShowErrorFrame + de::kPriorityWord}},
        {0, {0, 0}},  // hardware thread 0, priority index 0
        {de::kShowDirtyDiscErrorUi, {0}},
        {de::kLoaderLaunchTitle, {0, 0}},
    };
    EXPECT_EQ(log_.Calls(), expected);
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r1), caller_r1);
    EXPECT_EQ(static_cast<uint32_t>(ctx_.lr), kCaller);
}

// The program's form, called directly and through the function table as the
// title's translated callers reach it: the line and exit code 1, and no
// thread, no platform screen.
enum class Reached { kDirectly, kThroughTheFunctionTable };

class ShowErrorEndsTheProgram : public ShowError, public testing::WithParamInterface<Reached> {};

TEST_P(ShowErrorEndsTheProgram, WithTheDiscReadErrorLineAndExitCode1) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs the test again from the start: the log's name comes to
    // it through the environment.
    constexpr const char* kVariable = "QEL_DISC_ERROR_TEST_LOG";
    if (std::getenv(kVariable) == nullptr) {
        const auto chosen =
            std::filesystem::temp_directory_path() / ("qel_disc_error-" + std::to_string(getpid()) + ".log");
        setenv(kVariable, chosen.c_str(), 1);
    }
    const std::filesystem::path path = std::getenv(kVariable);
    EXPECT_EXIT(
        {
            base::StartLogFile(path.string(), "error");
            fakes_.BindBody(kThreadStart, [](PPCContext&, uint8_t*) { std::exit(2); });
            fakes_.Bind(de::kShowDirtyDiscErrorUi, [](PPCContext&, uint8_t*) { std::exit(3); });
            ctx_.lr = kCaller;
            if (GetParam() == Reached::kDirectly) {
                sub_8209AC78(ctx_, image_.base());
            } else {
                kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);
                guest::CallUnbuilt(ctx_, image_.base(), kCaller - 4, 0x8209AC78u);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(1), "");
    const std::string log = test_support::ReadAll(path);
    std::filesystem::remove(path);
    unsetenv(kVariable);
    EXPECT_NE(log.find("disc error: the game data can't be read (from 8209D41C); ending the program"),
              std::string::npos)
        << log;
}

INSTANTIATE_TEST_SUITE_P(Callers, ShowErrorEndsTheProgram,
                         testing::Values(Reached::kDirectly, Reached::kThroughTheFunctionTable),
                         [](const testing::TestParamInfo<Reached>& info) {
                             return std::string(info.param == Reached::kDirectly ? "CalledDirectly"
                                                                                 : "ReachedThroughTheFunctionTable");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace disc_error_test

/*
 * Checks that a native's running line reaches the log at most once per process, however many
 * threads call it and whichever function holds the label. Each case starts the log in a child
 * process that EXPECT_EXIT creates, makes its calls there and exits with 0. The parent then reads
 * the file the child left and counts matches in its text.
 */
#include "guest/once_log.h"

#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {
namespace QEL_TEST_UNIT {

void NativeUnderTest() { QEL_LOG_ONCE("sub_820C0128 Vehicle::GetSpeedKmh"); }
void QuietNative() { QEL_LOG_ONCE("sub_82000010 Quiet::Native"); }

// Two natives that both carry out one guest function's work.
QEL_ONCE_LABEL(kSharedWorkLabel, "sub_82000020 Shared::Work")
void SharedWorkInline() { guest::LogRunning(kSharedWorkLabel); }
// Passes the same label object as SharedWorkInline, so the two are held to one line only if the
// state goes with the label and not with the calling function.
void SharedWorkAlone() { guest::LogRunning(kSharedWorkLabel); }

using test_support::ReadAll;

size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    // Moves on by one character, not by the needle's length, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// The log file starts once per process, so each case runs in a child process.
class OnceLogTest : public testing::Test {
protected:
    std::filesystem::path path_ =
        std::filesystem::temp_directory_path() / ("qel-once-log-" + std::to_string(getpid()) + ".log");
    void TearDown() override { std::filesystem::remove(path_); }
};

// Eight threads making their calls at once, thread i calling natives[i % 2]
// a thousand times: the one line of the label, and no other.
struct ThreadedCase {
    const char* name;
    void (*natives[2])();
    const char* line;
};
const ThreadedCase kThreadedCases[] = {
    {"OneNative", {NativeUnderTest, NativeUnderTest}, "native running (game): sub_820C0128 Vehicle::GetSpeedKmh"},
    {"TwoNativesSharingALabel", {SharedWorkInline, SharedWorkAlone}, "native running (game): sub_82000020 Shared::Work"},
};

TEST_F(OnceLogTest, EightThreadsMakingTheFirstCallLogOneLine) {
    for (const ThreadedCase& c : kThreadedCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                base::StartLogFile(path_.string(), "info");
                std::vector<std::thread> threads;
                for (int i = 0; i < 8; ++i) threads.emplace_back([&c, i] {
                    for (int j = 0; j < 1000; ++j) c.natives[i % 2]();
                });
                for (auto& t : threads) t.join();
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
        const std::string text = ReadAll(path_);
        EXPECT_EQ(Count(text, c.line), 1u) << text;
        // Counts the lines under this tag whatever their label, so a stray second line fails the
        // case even when the expected one is there once.
        EXPECT_EQ(Count(text, "[info] [qel]"), 1u) << text;
        // Both cases use the same path, so a file left here could add the first case's line to the
        // second case's count.
        std::filesystem::remove(path_);
    }
}

// The call made at the warning level writes nothing but still uses up the label, so the second
// call stays silent although info is enabled again by then.
TEST_F(OnceLogTest, AFirstCallUnderAHigherLevelNeverLogsLater) {
    EXPECT_EXIT(
        {
            base::StartLogFile(path_.string(), "info");
            base::g_minimum_level.store(base::LogLevel::kWarning);
            QuietNative();
            base::g_minimum_level.store(base::LogLevel::kInfo);
            QuietNative();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(Count(ReadAll(path_), "Quiet::Native"), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

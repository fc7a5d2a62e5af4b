// The process-wide log file: pending lines, the one start, level names, an
// unopenable path, and base::Log's level test ahead of formatting.
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "base/log_line.h"
#include "base/log_testing.h"
#include "log_test_files.h"

namespace {
namespace QEL_TEST_UNIT {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using base::LogLevel;

// The log's state belongs to the process and only the first StartLogFile counts, so without the
// resets a later test would be stuck with an earlier one's file and level.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { base::testing::ResetLogForTest(); }
    void TearDown() override { base::testing::ResetLogForTest(); }

    // A line of this thread, as it stands after the time stamp.
    static std::string Tail(const char* level, const char* category, const char* text) {
        // The id is the calling thread's, so this fits only lines written by that same thread.
        return fmt::format("[{}] [{}] [t{}] {}", level, category, base::CurrentThreadId(), text);
    }
    std::vector<std::string> FileTails() const { return log_test::WithoutTimeStamps(log_test::ReadLines(path_)); }

    log_test::TempFolder folder_;
    std::string path_ = folder_.File("qel.log");
};

TEST_F(LogFileTest, PendingLinesAtOrAboveTheLevelAreWrittenInOrder) {
    base::WriteLogLine(LogLevel::kError, "qel", "first");
    base::WriteLogLine(LogLevel::kDebug, "qel", "below");
    base::WriteLogLine(LogLevel::kWarning, "core", "second");
    base::WriteLogLine(LogLevel::kInfo, "qel", "also below");
    base::WriteLogLine(LogLevel::kError, "qel", "third");

    // No level was known until now, so all five lines were kept. The start sets warning, drops the
    // debug and info lines and writes the other three in the order they came, across categories.
    base::StartLogFile(path_, "warning");

    EXPECT_THAT(FileTails(), ElementsAre(Tail("error", "qel", "first"), Tail("warning", "core", "second"),
                                         Tail("error", "qel", "third")));
}

TEST_F(LogFileTest, LinesAfterTheStartGoStraightToTheFile) {
    base::StartLogFile(path_, "info");
    base::WriteLogLine(LogLevel::kInfo, "qel", "now");
    // Read while the file is still open: each line is flushed as it is written.
    EXPECT_THAT(FileTails(), ElementsAre(Tail("info", "qel", "now")));
}

TEST_F(LogFileTest, TheFileIsAppendedToNeverTruncated) {
    { std::ofstream(path_, std::ios::binary) << "runtime line\n"; }
    base::WriteLogLine(LogLevel::kInfo, "qel", "pending");
    base::StartLogFile(path_, "info");
    base::WriteLogLine(LogLevel::kInfo, "qel", "later");

    // The first line holds no "] ", so WithoutTimeStamp hands it back whole; the other two lose
    // their stamps.
    EXPECT_THAT(FileTails(), ElementsAre("runtime line", Tail("info", "qel", "pending"), Tail("info", "qel", "later")));
}

TEST_F(LogFileTest, EachThreadsLineCarriesItsOwnThreadId) {
    base::StartLogFile(path_, "debug");
    base::WriteLogLine(LogLevel::kInfo, "qel", "from main");
    int64_t worker_id = 0;
    std::thread worker([&] {
        // Taken from the kernel rather than from CurrentThreadId, so the check doesn't lean on the
        // cached id. The main thread reads it only after join().
        worker_id = gettid();
        base::WriteLogLine(LogLevel::kInfo, "qel", "from worker");
    });
    worker.join();

    EXPECT_THAT(FileTails(), ElementsAre(Tail("info", "qel", "from main"),
                                         fmt::format("[info] [qel] [t{}] from worker", worker_id)));
}

TEST_F(LogFileTest, ASecondStartChangesNothing) {
    const std::string second_path = folder_.File("second.log");
    base::StartLogFile(path_, "warning");
    // Had this start counted, the minimum would be debug and second.log would exist.
    base::StartLogFile(second_path, "debug");
    base::WriteLogLine(LogLevel::kError, "qel", "still the first file");

    EXPECT_EQ(base::MinimumLevel(), LogLevel::kWarning);
    EXPECT_FALSE(std::filesystem::exists(second_path));
    EXPECT_THAT(FileTails(), ElementsAre(Tail("error", "qel", "still the first file")));
}

TEST_F(LogFileTest, AStartWithoutAFileIsFinalToo) {
    base::WriteLogLine(LogLevel::kError, "qel", "pending");
    base::StartLogFile(path_, "off");
    // The start with off has used up the one start, and the pending line was thrown away rather
    // than kept. This call can neither open path_ nor lower the minimum.
    base::StartLogFile(path_, "debug");
    base::WriteLogLine(LogLevel::kError, "qel", "dropped");

    EXPECT_EQ(base::MinimumLevel(), LogLevel::kOff);
    EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(LogFileTest, AnUnopenablePathIsReportedOnceAndTheProgramRunsOnWithoutAFile) {
    // The start doesn't create missing parent folders, so this file can't be opened.
    const std::string unopenable = (folder_.path() / "missing" / "qel.log").string();
    base::WriteLogLine(LogLevel::kError, "qel", "pending");

    ::testing::internal::CaptureStderr();
    base::StartLogFile(unopenable, "info");
    base::WriteLogLine(LogLevel::kError, "qel", "dropped");
    base::StartLogFile(path_, "info");
    base::WriteLogLine(LogLevel::kError, "qel", "dropped too");
    const std::string error_output = ::testing::internal::GetCapturedStderr();

    // The comparison covers everything sent to stderr, so the dropped lines and the second start
    // must add nothing. The minimum is the info that was asked for, unlike after a start with off,
    // which leaves it at kOff.
    EXPECT_EQ(error_output, "Can't open the log file " + unopenable + "\n");
    EXPECT_EQ(base::MinimumLevel(), LogLevel::kInfo);
    EXPECT_FALSE(std::filesystem::exists(unopenable));
    EXPECT_FALSE(std::filesystem::exists(path_));
}

struct LevelNameCase {
    const char* case_name;
    const char* level_name;
    LogLevel minimum;
    bool opens_file;
};

class LevelNameTest : public LogFileTest, public ::testing::WithParamInterface<LevelNameCase> {};

TEST_P(LevelNameTest, SetsTheMinimumLevelAndChoosesTheFile) {
    const LevelNameCase& c = GetParam();
    base::StartLogFile(path_, c.level_name);
    EXPECT_EQ(base::MinimumLevel(), c.minimum);
    // No line has been written yet: a start that opens a file creates it at once.
    EXPECT_EQ(std::filesystem::exists(path_), c.opens_file);
}

// Names are matched exactly: case counts and blanks aren't trimmed, so "Warning", "OFF" and "error
// " fall back to info. As a level name, critical means no file, whereas a critical message
// forwarded from the runtime becomes an error line.
INSTANTIATE_TEST_SUITE_P(
    Names, LevelNameTest,
    ::testing::Values(LevelNameCase{"TraceIsDebug", "trace", LogLevel::kDebug, true},
                      LevelNameCase{"Debug", "debug", LogLevel::kDebug, true},
                      LevelNameCase{"Info", "info", LogLevel::kInfo, true},
                      LevelNameCase{"Warn", "warn", LogLevel::kWarning, true},
                      LevelNameCase{"Warning", "warning", LogLevel::kWarning, true},
                      LevelNameCase{"Err", "err", LogLevel::kError, true},
                      LevelNameCase{"Error", "error", LogLevel::kError, true},
                      LevelNameCase{"CriticalMeansNoFile", "critical", LogLevel::kOff, false},
                      LevelNameCase{"OffMeansNoFile", "off", LogLevel::kOff, false},
                      LevelNameCase{"OtherCapitalsAreInfo", "Warning", LogLevel::kInfo, true},
                      LevelNameCase{"UpperCaseOffIsInfo", "OFF", LogLevel::kInfo, true},
                      LevelNameCase{"EmptyNameIsInfo", "", LogLevel::kInfo, true},
                      LevelNameCase{"UnlistedNameIsInfo", "verbose", LogLevel::kInfo, true},
                      LevelNameCase{"TrailingBlankIsInfo", "error ", LogLevel::kInfo, true}),
    [](const auto& info) { return std::string(info.param.case_name); });

// Counts how often fmt formats it.
struct CountedArgument {
    // A pointer, since format() gets the argument as const and still has to count into the test's
    // own variable.
    int* formatted;
};

}  // namespace QEL_TEST_UNIT
}  // namespace

// A specialisation of fmt::formatter can't stand inside the unnamed namespace, so that namespace
// is closed before it and reopened after it. It has to precede the first base::Log call with a
// CountedArgument. parse() is inherited from the string_view formatter.
template <>
struct fmt::formatter<QEL_TEST_UNIT::CountedArgument> : fmt::formatter<std::string_view> {
    auto format(const QEL_TEST_UNIT::CountedArgument& argument, fmt::format_context& context) const {
        ++*argument.formatted;
        return fmt::formatter<std::string_view>::format("counted", context);
    }
};

namespace {
namespace QEL_TEST_UNIT {

TEST_F(LogFileTest, LogBelowTheMinimumFormatsNothing) {
    base::StartLogFile(path_, "warning");
    int formatted = 0;
    base::Log(LogLevel::kDebug, "{}", CountedArgument{&formatted});
    base::Log(LogLevel::kInfo, "{}", CountedArgument{&formatted});

    // A count of 0 shows that the level is tested before the text is built, not just before the
    // line is written.
    EXPECT_EQ(formatted, 0);
    EXPECT_THAT(FileTails(), IsEmpty());
}

TEST_F(LogFileTest, LogAtTheMinimumFormatsOnceUnderTheNativeCategory) {
    base::StartLogFile(path_, "warning");
    int formatted = 0;
    base::Log(LogLevel::kWarning, "value {} at {:08X}", CountedArgument{&formatted}, 0x8209ABCDu);

    // A message exactly at the minimum passes, and a count of 1 shows that its text is built once.
    // base::Log itself supplies the qel category.
    EXPECT_EQ(formatted, 1);
    EXPECT_THAT(FileTails(), ElementsAre(Tail("warning", "qel", "value counted at 8209ABCD")));
}

TEST_F(LogFileTest, BeforeTheStartEveryLevelPassesTheTest) {
    int formatted = 0;
    // SetUp has reset the log and nothing has started it, so the final level is still open: even a
    // debug line may be wanted later and is formatted.
    base::Log(LogLevel::kDebug, "{}", CountedArgument{&formatted});
    EXPECT_EQ(formatted, 1);
}

TEST_F(LogFileTest, OffFormatsNothingEvenAtError) {
    base::StartLogFile(path_, "off");
    int formatted = 0;
    // kOff ranks above kError, so even an error stays below the minimum.
    base::Log(LogLevel::kError, "{}", CountedArgument{&formatted});
    EXPECT_EQ(formatted, 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

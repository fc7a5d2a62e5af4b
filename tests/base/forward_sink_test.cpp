// Taking the runtime's log file over. The runtime's loggers live for the
// process, so each scenario runs in a forked child that ends at once; the
// parent reads the file it left.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "base/log_testing.h"
#include "kivo/cvar.h"
#include "kivo/logging.h"
#include "kivo/runtime_flags.h"
#include "log_test_files.h"


namespace {
namespace QEL_TEST_UNIT {

using ::testing::Contains;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using base::LogLevel;

// The child inherits path_ from the fixture the parent built, so both name the same file: the
// child writes it, and the parent reads it after the child has exited. The children leave through
// std::_Exit, which runs no destructors, so folder_ isn't torn down under the parent.
class TakeOverTest : public ::testing::Test {
protected:
    void SetUp() override { base::testing::ResetLogForTest(); }
    void TearDown() override { base::testing::ResetLogForTest(); }

    // The runtime's logging set up with a file, as the application frame does it.
    void InitRuntimeLogging(const char* runtime_level) {
        // runtime_level is the runtime's own level only. The native minimum comes from the
        // log_level flag at the take-over, so a test sets that flag beforehand and can give the
        // two different values.
        kivo::InitLogging(kivo::BuildLogConfig(path_.c_str(), runtime_level, {}));
    }
    static spdlog::logger& Category(const char* name) { return *kivo::GetLoggerRaw(kivo::RegisterLogCategory(name)); }

    std::vector<std::string> FileLines() const { return log_test::ReadLines(path_); }
    std::vector<std::string> FileTails() const { return log_test::WithoutTimeStamps(FileLines()); }

    log_test::TempFolder folder_;
    std::string path_ = folder_.File("runtime.log");
};

struct ForwardedLevelCase {
    const char* name;
    spdlog::level::level_enum runtime_level;
    const char* line_word;
};

class ForwardedLevelTest : public TakeOverTest, public ::testing::WithParamInterface<ForwardedLevelCase> {};

// The flag is at error, yet the cases from trace to warn expect their line as well: a forwarded
// message isn't held against the native minimum. std::_Exit doesn't flush stream buffers, so the
// line must already be in the file when log() returns.
TEST_P(ForwardedLevelTest, RuntimeMessageBecomesALineOfItsLoggersCategory) {
    EXPECT_EXIT(
        {
            FLAGS_log_level_storage_().set("error");
            InitRuntimeLogging("trace");
            base::TakeOverSdkLogFile();
            Category("gpu").log(GetParam().runtime_level, "runtime message {}", 7);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");

    // The word replaces {} in the pattern, so the trace case looks for [debug] [gpu], a thread id
    // and "runtime message 7". The id is the child's and unknown here, hence any digits will do.
    EXPECT_THAT(FileTails(), Contains(ContainsRegex(fmt::format("^\\[{}\\] \\[gpu\\] \\[t[0-9]+\\] runtime message 7$",
                                                                GetParam().line_word))));
}

// Six runtime levels fold into four words: trace joins debug, critical joins error. The names
// become test name suffixes, so they must stay unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Levels, ForwardedLevelTest,
    ::testing::Values(ForwardedLevelCase{"TraceIsDebug", spdlog::level::trace, "debug"},
                      ForwardedLevelCase{"Debug", spdlog::level::debug, "debug"},
                      ForwardedLevelCase{"Info", spdlog::level::info, "info"},
                      ForwardedLevelCase{"WarnIsWarning", spdlog::level::warn, "warning"},
                      ForwardedLevelCase{"ErrIsError", spdlog::level::err, "error"},
                      ForwardedLevelCase{"CriticalIsError", spdlog::level::critical, "error"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TakeOverTest, TheFileKeepsTheRuntimesEarlierLinesAndThenHoldsEachMessageOnce) {
    EXPECT_EXIT(
        {
            FLAGS_log_level_storage_().set("info");
            InitRuntimeLogging("info");
            Category("core").info("written by the runtime");
            base::WriteLogLine(LogLevel::kInfo, "qel", "pending native line");
            base::WriteLogLine(LogLevel::kDebug, "qel", "pending below the level");
            base::TakeOverSdkLogFile();
            Category("core").info("written after the take-over");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");

    // Four messages go in and three come out. The debug line falls below info, and the later core
    // message must count once, which fails if the runtime still wrote it to the file beside the
    // forwarded line. The ASSERT guards the indexing below.
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_THAT(lines[0], HasSubstr("written by the runtime"));
    EXPECT_THAT(log_test::WithoutTimeStamp(lines[1]), ContainsRegex("^\\[info\\] \\[qel\\] \\[t[0-9]+\\] pending native line$"));
    EXPECT_THAT(log_test::WithoutTimeStamp(lines[2]),
                ContainsRegex("^\\[info\\] \\[core\\] \\[t[0-9]+\\] written after the take-over$"));
}

TEST_F(TakeOverTest, VerboseRuntimeMessagesArriveWhileNativeDebugStaysSkipped) {
    // log_level info with log_verbose: the runtime runs at trace, the native layer at info.
    EXPECT_EXIT(
        {
            FLAGS_log_level_storage_().set("info");
            InitRuntimeLogging("trace");
            base::TakeOverSdkLogFile();
            Category("core").trace("runtime trace");
            base::Log(LogLevel::kDebug, "native debug");
            base::Log(LogLevel::kInfo, "native info");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");

    const auto tails = FileTails();
    EXPECT_THAT(tails, Contains(ContainsRegex("^\\[debug\\] \\[core\\] \\[t[0-9]+\\] runtime trace$")));
    EXPECT_THAT(tails, Contains(ContainsRegex("^\\[info\\] \\[qel\\] \\[t[0-9]+\\] native info$")));
    // The runtime's trace message stands in the file as debug too, so the search is for the native
    // message's text, not for the level word.
    EXPECT_THAT(tails, Not(Contains(HasSubstr("native debug"))));
}

TEST_F(TakeOverTest, TheLogLevelFlagSetsTheNativeMinimum) {
    // The runtime runs at info and the flag says warn, so an exit code of kWarning shows that the
    // flag decides, not the runtime's level.
    EXPECT_EXIT(
        {
            FLAGS_log_level_storage_().set("warn");
            InitRuntimeLogging("info");
            base::TakeOverSdkLogFile();
            std::_Exit(static_cast<int>(base::MinimumLevel()));
        },
        ::testing::ExitedWithCode(static_cast<int>(LogLevel::kWarning)), "");
}

TEST_F(TakeOverTest, WithoutARuntimeFileThereIsNoLogFileAtAll) {
    // The child's exit code is its minimum level afterwards.
    EXPECT_EXIT(
        {
            kivo::InitLoggingEarly();
            base::WriteLogLine(LogLevel::kError, "qel", "pending");
            base::TakeOverSdkLogFile();
            base::StartLogFile(path_, "debug");
            base::WriteLogLine(LogLevel::kError, "qel", "dropped");
            std::_Exit(static_cast<int>(base::MinimumLevel()));
        },
        ::testing::ExitedWithCode(static_cast<int>(LogLevel::kOff)), "");

    // The take-over found no runtime file and counted as the one start, so the later StartLogFile
    // opened nothing although its path was usable.
    EXPECT_FALSE(std::filesystem::exists(path_));
}

}  // namespace QEL_TEST_UNIT
}  // namespace

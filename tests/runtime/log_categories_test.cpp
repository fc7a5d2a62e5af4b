// The runtime's category loggers, their shared sinks, their levels and the
// per-category levels of the configuration file.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kivo/log_capture_sink.h"
#include "kivo/logging.h"

namespace {
namespace QEL_TEST_UNIT {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::Pair;

// Checks how categories are registered, how sinks are shared between their loggers, and how levels
// travel from a configuration file through LogConfig into InitLogging. Categories and loggers
// belong to the whole process, so each test registers names of its own and takes off the sinks it
// added. The file tests write into a TempFolder that is deleted with the test. InitLogging runs in
// child processes, whose results the parent judges by exit code, error output and log file.
class TempFolder {
public:
    TempFolder() {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // apart the folders within one process: the first ends in _0, the next in _1.
        static std::atomic<int> serial{0};
        path_ = std::filesystem::temp_directory_path() /
                fmt::format("kivo_log_test_{}_{}", getpid(), serial.fetch_add(1));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // With an error code remove_all reports failure instead of throwing; an exception leaving
        // a destructor would end the test process.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A file that can't be opened reads as an empty string, so a check that some text is absent proves
// something only beside one that other text is present.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Texts(const kivo::LogCaptureSink& sink) {
    std::vector<std::string> texts;
    // The loop keeps the temporary snapshot alive to its end, because its range is bound to a
    // member of it.
    for (const auto& entry : sink.Copy().entries) texts.push_back(entry.logger + ": " + entry.text);
    return texts;
}

TEST(LogCategoryTest, ANameIsRegisteredOnceAndItsLoggerCarriesIt) {
    const kivo::LogCategoryId id = kivo::RegisterLogCategory("categories_test_once");
    // Registering a known name again hands back the first id instead of making a second category.
    EXPECT_EQ(kivo::RegisterLogCategory("categories_test_once"), id);
    ASSERT_NE(kivo::GetLoggerRaw(id), nullptr);
    EXPECT_EQ(kivo::GetLoggerRaw(id)->name(), "categories_test_once");
    EXPECT_EQ(kivo::GetLogger(id).get(), kivo::GetLoggerRaw(id));
    EXPECT_EQ(kivo::GetLoggerRaw(kivo::log::core())->name(), "core");
}

TEST(LogCategoryTest, AnUnknownIdHasNoLogger) {
    EXPECT_EQ(kivo::GetLogger(kivo::kNoLogCategory), nullptr);
    EXPECT_EQ(kivo::GetLoggerRaw(kivo::kNoLogCategory), nullptr);
}

TEST(LogSinkTest, AnAddedSinkReachesPresentAndFutureCategoriesUntilRemoved) {
    auto sink = std::make_shared<kivo::LogCaptureSink>();
    sink->set_pattern("%v");
    // The logger is fetched before the sink is added, so AddSink has to reach loggers already
    // handed out, not just those made later.
    auto& present = *kivo::GetLoggerRaw(kivo::RegisterLogCategory("sink_test_present"));

    kivo::AddSink(sink);
    present.warn("to the present one");
    auto& future = *kivo::GetLoggerRaw(kivo::RegisterLogCategory("sink_test_future"));
    future.warn("to the future one");
    // Loggers outlive the test, so a sink left attached would go on collecting messages from later
    // tests.
    kivo::RemoveSink(sink);
    present.warn("after removal");

    EXPECT_THAT(Texts(*sink), ElementsAre("sink_test_present: to the present one", "sink_test_future: to the future one"));
}

TEST(LogSinkTest, AddingTheSameSinkTwiceDeliversEachMessageOnce) {
    auto sink = std::make_shared<kivo::LogCaptureSink>();
    sink->set_pattern("%v");
    kivo::AddSink(sink);
    kivo::AddSink(sink);
    kivo::GetLoggerRaw(kivo::RegisterLogCategory("sink_test_twice"))->warn("once");
    // One removal is enough after two additions, since the second addition had no effect.
    kivo::RemoveSink(sink);

    EXPECT_THAT(Texts(*sink), ElementsAre("sink_test_twice: once"));
}

class CategoryLevelsFileTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& text) {
        const auto path = folder_.path() / "qel.toml";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the path is returned. A further call replaces the file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    TempFolder folder_;
};

TEST_F(CategoryLevelsFileTest, ReadsTheTextKeysOfTheLogLevelsTable) {
    // Two entries must not come through: log_level stands outside the table, and audio has a
    // number where a text is expected.
    const auto path = Write("log_level = \"warning\"\n[log_levels]\ncpu = \"debug\"\ngpu = \"error\"\naudio = 3\n");
    EXPECT_THAT(kivo::ParseCategoryLevelsFromConfig(path), ElementsAre(Pair("cpu", "debug"), Pair("gpu", "error")));
}

TEST_F(CategoryLevelsFileTest, AFileWithoutTheTableGivesNone) {
    EXPECT_THAT(kivo::ParseCategoryLevelsFromConfig(Write("log_level = \"info\"\n")), IsEmpty());
}

TEST_F(CategoryLevelsFileTest, AMissingFileGivesNone) {
    EXPECT_THAT(kivo::ParseCategoryLevelsFromConfig(folder_.path() / "absent.toml"), IsEmpty());
}

TEST_F(CategoryLevelsFileTest, ABrokenFileGivesNone) {
    // The table header is never closed, so the parse fails; the caller gets an empty result, not
    // an exception.
    EXPECT_THAT(kivo::ParseCategoryLevelsFromConfig(Write("[log_levels\ncpu = \n")), IsEmpty());
}

TEST(LogConfigTest, ANullFileLeavesTheFileEmptyForTheDefaultLocation) {
    // A null file becomes an empty string, which InitLogging takes as the request to build the
    // path from log_folder and name.
    EXPECT_EQ(kivo::BuildLogConfig(nullptr, "info", {}).file, "");
    const kivo::LogConfig config = kivo::BuildLogConfig("/tmp/qel.log", "trace", {{"cpu", "debug"}});
    EXPECT_EQ(config.file, "/tmp/qel.log");
    EXPECT_EQ(config.level, "trace");
    EXPECT_THAT(config.category_levels, ElementsAre(Pair("cpu", "debug")));
}

// InitLogging changes the loggers for the process, so it runs in a forked child.
TEST(InitLoggingTest, CategoriesTakeTheirOwnLevelOrTheDefaultAndWriteTheDefaultFile) {
    TempFolder folder;
    // Only the outer folder exists at this point; InitLogging has to create "logs" and derive
    // "qel.log" from the configured name.
    const auto log_file = folder.path() / "logs" / "qel.log";
    // The last argument is matched against the child's error output. _Exit skips destructors, so
    // the child does not delete the folder the parent still has to read, and the log lines must
    // have been flushed by then.
    EXPECT_EXIT(
        {
            kivo::LogConfig config = kivo::BuildLogConfig(nullptr, "warning",
                                                          {{"cpu", "trace"}, {"late", "error"}, {"gpu", "bogus"}});
            config.name = "qel";
            config.log_folder = (folder.path() / "logs").string();
            kivo::InitLogging(config);
            auto& core = *kivo::GetLoggerRaw(kivo::log::core());
            auto& cpu = *kivo::GetLoggerRaw(kivo::RegisterLogCategory("cpu"));
            auto& gpu = *kivo::GetLoggerRaw(kivo::RegisterLogCategory("gpu"));
            auto& late = *kivo::GetLoggerRaw(kivo::RegisterLogCategory("late"));
            core.info("core info");
            core.warn("core warning");
            cpu.trace("cpu trace");
            gpu.info("gpu info");
            gpu.warn("gpu warning");
            late.warn("late warning");
            late.error("late error");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "Unknown log level \"bogus\" for category gpu; ignored");

    // The default level is warning. "cpu" lowers its own to trace, "late" raises its own to error
    // and so loses its warning, and "gpu" falls back to the default because "bogus" names no
    // level.
    const std::string text = ReadAll(log_file);
    EXPECT_THAT(text, HasSubstr("core warning"));
    EXPECT_THAT(text, HasSubstr("cpu trace"));
    EXPECT_THAT(text, HasSubstr("gpu warning"));
    EXPECT_THAT(text, HasSubstr("late error"));
    EXPECT_THAT(text, Not(HasSubstr("core info")));
    EXPECT_THAT(text, Not(HasSubstr("gpu info")));
    EXPECT_THAT(text, Not(HasSubstr("late warning")));
}

TEST(InitLoggingTest, AnUnopenableFileLeavesLoggingWithoutAFile) {
    TempFolder folder;
    const auto blocker = folder.path() / "not_a_folder";
    // A regular file takes the place of the parent folder, so neither creating that folder nor
    // opening the log below it can succeed, whatever rights the test runs with.
    std::ofstream(blocker) << "a file where the log folder should be";
    const auto log_file = blocker / "qel.log";
    // The pattern asks for both lines in this order: first the report that the file was not
    // opened, then the error logged afterwards, which shows that another sink is still at work.
    EXPECT_EXIT(
        {
            kivo::InitLogging(kivo::BuildLogConfig(log_file.c_str(), "info", {}));
            kivo::GetLoggerRaw(kivo::log::core())->error("still logging");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "Log file .*not_a_folder/qel.log not opened(.|\n)*still logging");
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// The layout of one log line: local time to the millisecond, level word,
// category, thread id, text.
#include "base/log_line.h"

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {
namespace QEL_TEST_UNIT {

constexpr int64_t kNsPerSecond = 1'000'000'000;
constexpr int64_t kNsPerMs = 1'000'000;
// 1767225600 is 2026-01-01 00:00:00 UTC; adding 97445 s, one day plus 3 h 4 min 5 s, gives this
// value. The constant below is one second before that midnight.
constexpr int64_t k2026Jan02At030405Utc = 1767323045;
constexpr int64_t k2025Dec31At235959Utc = 1767225599;

// Runs each case in a fixed time zone, so that "local time" is known.
class TimeZoneTest : public ::testing::Test {
protected:
    void UseTimeZone(const char* zone) {
        setenv("TZ", zone, 1);
        // setenv changes only the environment; tzset makes the C library take the new zone over.
        tzset();
    }
    void TearDown() override {
        // A TZ that was unset must be removed again, since an empty TZ would mean UTC rather than
        // the system's zone.
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Read when the fixture is built, before UseTimeZone can change TZ, and copied because setenv
    // may invalidate the pointer getenv returned.
    std::optional<std::string> saved_ = getenv("TZ") ? std::optional<std::string>(getenv("TZ")) : std::nullopt;
};

struct LineCase {
    const char* name;
    const char* time_zone;
    int64_t unix_ns;
    base::LogLevel level;
    const char* text;
    const char* expected;
};

class LineLayoutTest : public TimeZoneTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineLayoutTest, FormatsTheLine) {
    const LineCase& c = GetParam();
    UseTimeZone(c.time_zone);
    // Time and thread id are passed in, so the result doesn't depend on the clock or on the thread
    // that runs the test.
    EXPECT_EQ(base::FormatLogLine(c.level, "qel", c.text, c.unix_ns, 4242), c.expected);
}

// POSIX counts the offset westward, so JST-9 lies nine hours east of UTC and 03:04:05 becomes
// 12:04:05. Milliseconds are cut, not rounded: 999,999,999 ns print as .999, and one nanosecond
// more gives 03:04:06.000. The closing line feed is added whatever the text holds, so a text that
// ends in one yields two.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineLayoutTest,
    ::testing::Values(
        LineCase{"WarningAtSixMilliseconds", "UTC0", k2026Jan02At030405Utc * kNsPerSecond + 6 * kNsPerMs,
                 base::LogLevel::kWarning, "text", "[2026-01-02 03:04:05.006] [warning] [qel] [t4242] text\n"},
        LineCase{"LocalTimeNotUtc", "JST-9", k2026Jan02At030405Utc * kNsPerSecond + 6 * kNsPerMs,
                 base::LogLevel::kInfo, "text", "[2026-01-02 12:04:05.006] [info] [qel] [t4242] text\n"},
        LineCase{"LastNanosecondOfASecondPrints999", "UTC0", k2026Jan02At030405Utc * kNsPerSecond + kNsPerSecond - 1,
                 base::LogLevel::kDebug, "text", "[2026-01-02 03:04:05.999] [debug] [qel] [t4242] text\n"},
        LineCase{"NextMillisecondAdvancesTheSecond", "UTC0", (k2026Jan02At030405Utc + 1) * kNsPerSecond,
                 base::LogLevel::kDebug, "text", "[2026-01-02 03:04:06.000] [debug] [qel] [t4242] text\n"},
        LineCase{"NewYearRollsEveryField", "UTC0", (k2025Dec31At235959Utc + 1) * kNsPerSecond,
                 base::LogLevel::kError, "text", "[2026-01-01 00:00:00.000] [error] [qel] [t4242] text\n"},
        LineCase{"EpochYearHasFourDigits", "UTC0", 0, base::LogLevel::kInfo, "text",
                 "[1970-01-01 00:00:00.000] [info] [qel] [t4242] text\n"},
        LineCase{"TextLineFeedsStayUnescaped", "UTC0", 0, base::LogLevel::kInfo, "first\nsecond\n",
                 "[1970-01-01 00:00:00.000] [info] [qel] [t4242] first\nsecond\n\n"},
        LineCase{"EmptyTextKeepsTheBlank", "UTC0", 0, base::LogLevel::kInfo, "",
                 "[1970-01-01 00:00:00.000] [info] [qel] [t4242] \n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct WordCase {
    // A plain number, so that values outside the named levels can be tried as well.
    uint32_t value;
    const char* word;
};

class LevelWordTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(LevelWordTest, PrintsTheWord) {
    EXPECT_EQ(base::LevelWord(static_cast<base::LogLevel>(GetParam().value)), GetParam().word);
}

// The values tried above 3 all print off. Test names use the number because three cases share that
// word and names must be unique.
INSTANTIATE_TEST_SUITE_P(Levels, LevelWordTest,
                         ::testing::Values(WordCase{0, "debug"}, WordCase{1, "info"}, WordCase{2, "warning"},
                                           WordCase{3, "error"}, WordCase{4, "off"}, WordCase{5, "off"},
                                           WordCase{0xFFFFFFFF, "off"}),
                         [](const auto& info) { return "Value" + std::to_string(info.param.value); });

TEST(ThreadIdTest, IsTheKernelThreadIdOfEachThread) {
    const int64_t main_id = base::CurrentThreadId();
    int64_t other_id = 0;
    int64_t other_kernel_id = 0;
    // Both ids are taken inside the new thread, whose first call must yield its own id although
    // the main thread has already asked for one. join() comes before the reads.
    std::thread other([&] {
        other_id = base::CurrentThreadId();
        other_kernel_id = gettid();
    });
    other.join();

    EXPECT_EQ(main_id, gettid());
    EXPECT_EQ(other_id, other_kernel_id);
    EXPECT_NE(other_id, main_id);
    EXPECT_EQ(base::CurrentThreadId(), main_id);  // the cached id stays the thread's own
}

}  // namespace QEL_TEST_UNIT
}  // namespace

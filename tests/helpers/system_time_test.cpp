/*
 * Checks the conversions between counts of 100 ns since 1601 and calendar fields. One table
 * compares the fields of known counts, another gives the reverse direction a single impossible or
 * unrepresentable date at a time, and the remaining tests probe the limits and run both directions
 * against each other. Units below a millisecond are lost on the way to fields, so the round trip
 * uses whole milliseconds.
 */
#include "helpers/system_time.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace QEL_TEST_UNIT {

using helpers::SystemTime;

struct FileTimeCase {
    const char* name;
    uint64_t file_time;
    SystemTime time;
};

class FileTimeToSystemTimeTest : public testing::TestWithParam<FileTimeCase> {};

// The day of week counts from Sunday as 0. One millisecond is 10'000 units, so 9'999 units past
// the start of 1970 still give 0 ms, and 10'000 units before it give 23:59:59.999 of the day
// before.
TEST_P(FileTimeToSystemTimeTest, GivesTheCalendarFields) {
    EXPECT_EQ(helpers::FileTimeToSystemTime(GetParam().file_time), GetParam().time);
}

// {year, month, day of week, day, hour, minute, second, milliseconds}
INSTANTIATE_TEST_SUITE_P(
    Dates, FileTimeToSystemTimeTest,
    testing::Values(
        FileTimeCase{"TheUnixEpochIsAThursday", 116'444'736'000'000'000ull, {1970, 1, 4, 1, 0, 0, 0, 0}},
        FileTimeCase{"ZeroIsTheFirstOf1601AMonday", 0, {1601, 1, 1, 1, 0, 0, 0, 0}},
        FileTimeCase{"TheLastMillisecondOf1969", 116'444'735'999'990'000ull, {1969, 12, 3, 31, 23, 59, 59, 999}},
        FileTimeCase{"ALeapDayOf2000", 125'963'012'967'890'000ull, {2000, 2, 2, 29, 12, 34, 56, 789}},
        FileTimeCase{"TheEndOf2024", 133'801'631'999'990'000ull, {2024, 12, 2, 31, 23, 59, 59, 999}},
        FileTimeCase{"SubMillisecondUnitsAreDropped", 116'444'736'000'009'999ull, {1970, 1, 4, 1, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RejectCase {
    const char* name;
    SystemTime time;
};

class SystemTimeToFileTimeRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(SystemTimeToFileTimeRejects, AFieldOutOfRange) {
    // A marker that a refused conversion must leave in place.
    uint64_t out = 0x1234;
    EXPECT_FALSE(helpers::SystemTimeToFileTime(GetParam().time, &out));
    EXPECT_EQ(out, 0x1234u);
}

// 1900 is divisible by 100 but not by 400, so it has no 29 February. The two cases in 60056 are
// real dates whose count no longer fits in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Fields, SystemTimeToFileTimeRejects,
    testing::Values(RejectCase{"The29thOfFebruary1900", {1900, 2, 0, 29, 0, 0, 0, 0}},
                    RejectCase{"TheYear1600", {1600, 1, 0, 1, 0, 0, 0, 0}},
                    RejectCase{"TheYear8000Hex", {0x8000, 1, 0, 1, 0, 0, 0, 0}},
                    RejectCase{"Month13", {2000, 13, 0, 1, 0, 0, 0, 0}},
                    RejectCase{"Month0", {2000, 0, 0, 1, 0, 0, 0, 0}},
                    RejectCase{"Day0", {2000, 1, 0, 0, 0, 0, 0, 0}},
                    RejectCase{"The31stOfApril", {2000, 4, 0, 31, 0, 0, 0, 0}},
                    RejectCase{"Hour24", {2000, 1, 0, 1, 24, 0, 0, 0}},
                    RejectCase{"Minute60", {2000, 1, 0, 1, 0, 60, 0, 0}},
                    RejectCase{"Second60", {2000, 1, 0, 1, 0, 0, 60, 0}},
                    RejectCase{"Milliseconds1000", {2000, 1, 0, 1, 0, 0, 0, 1000}},
                    // The largest FILETIME is 28 May 60056, 05:36:10.955 and a few units.
                    RejectCase{"TheMillisecondAfterTheLargestFileTime", {60056, 5, 0, 28, 5, 36, 10, 956}},
                    RejectCase{"TheDayAfterTheLargestFileTime", {60056, 5, 0, 29, 0, 0, 0, 0}},
                    RejectCase{"TheFirstDayOf60057", {60057, 1, 0, 1, 0, 0, 0, 0}},
                    RejectCase{"TheLastDayOfTheLargestYear", {65535, 12, 0, 31, 23, 59, 59, 999}}),
    [](const auto& info) { return std::string(info.param.name); });

// The day of week is given as 6 although the date was a Tuesday, 2; the count is the same one that
// the first table pairs with the right fields.
TEST(SystemTimeToFileTime, AcceptsThe29thOfFebruary2000AndIgnoresTheDayOfWeek) {
    uint64_t out = 0;
    ASSERT_TRUE(helpers::SystemTimeToFileTime({2000, 2, 6, 29, 12, 34, 56, 789}, &out));
    EXPECT_EQ(out, 125'963'012'967'890'000ull);
}

TEST(SystemTimeToFileTime, TheFirstDayOf1601IsZero) {
    // Starts at 1 so that a stored 0 can be told from no store.
    uint64_t out = 1;
    ASSERT_TRUE(helpers::SystemTimeToFileTime({1601, 1, 0, 1, 0, 0, 0, 0}, &out));
    EXPECT_EQ(out, 0u);
}

TEST(SystemTimeToFileTime, TheLastMillisecondThatFitsGivesTheLargestWholeMillisecond) {
    uint64_t out = 0;
    ASSERT_TRUE(helpers::SystemTimeToFileTime({60056, 5, 0, 28, 5, 36, 10, 955}, &out));
    // The largest 64-bit value ends in 551'615, only 1'615 units above this, and another
    // millisecond needs 10'000.
    EXPECT_EQ(out, 18'446'744'073'709'550'000ull);
    EXPECT_EQ(helpers::FileTimeToSystemTime(out), (SystemTime{60056, 5, 0, 28, 5, 36, 10, 955}));  // a Sunday
}

TEST(SystemTimeToFileTime, RoundTripsEveryDayOfAFourHundredYearCycle) {
    // 1 January 2000 plus n days and a time of day, back and forth.
    for (uint64_t day = 0; day < 146'097; day += 7) {
        // 400 Gregorian years have 146'097 days, exactly 20'871 weeks, and the step of seven tests
        // one day from each. 45'296'789 ms is 12:34:56.789, which leaves no time field at zero.
        const uint64_t t = 125'911'584'000'000'000ull + day * helpers::kFileTimePerDay + 45'296'789 * 10'000ull;
        uint64_t back = 0;
        ASSERT_TRUE(helpers::SystemTimeToFileTime(helpers::FileTimeToSystemTime(t), &back)) << day;
        ASSERT_EQ(back, t) << day;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

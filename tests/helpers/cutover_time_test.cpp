/*
 * Checks how a rule held in a SystemTime becomes one moment in 100 ns units since 1601. A rule
 * with year 0 names a weekday within a month and is run from tables against chosen values of now;
 * a rule with a year names one date. The return value, the stored moment and the invalid flag are
 * separate answers: a past date is stored yet answers false, and a bad weekday rule is refused
 * without the flag that a bad date raises.
 */
#include <gtest/gtest.h>

#include <string>

#include "helpers/system_time.h"

namespace {
namespace QEL_TEST_UNIT {

using helpers::SystemTime;

// Moments in 100 ns units since 1601, at midnight where the name gives no hour. One hour is
// 36'000'000'000 units, the step between the three values of 12 March 2023.
constexpr uint64_t k2023Jan15 = 133'182'144'000'000'000ull;
constexpr uint64_t k2023Mar05 = 133'224'480'000'000'000ull;
constexpr uint64_t k2023Mar12At0100 = 133'230'564'000'000'000ull;
constexpr uint64_t k2023Mar12At0200 = 133'230'600'000'000'000ull;
constexpr uint64_t k2023Mar12At0300 = 133'230'636'000'000'000ull;
constexpr uint64_t k2023Mar20 = 133'237'440'000'000'000ull;
constexpr uint64_t k2023Nov01 = 133'432'704'000'000'000ull;
constexpr uint64_t k2023Feb26At0200 = 133'218'504'000'000'000ull;
constexpr uint64_t k2024Mar10At0200 = 133'545'096'000'000'000ull;
constexpr uint64_t k2024Mar31At0200 = 133'563'240'000'000'000ull;

// A day-in-month rule: the week-th such weekday of the month at 02:00.
SystemTime Rule(uint16_t month, uint16_t weekday, uint16_t week) { return {0, month, weekday, week, 2, 0, 0, 0}; }

// this_year keeps the answer in the year of now even when that moment has passed; false asks for
// the next one at or after now.
struct DayRuleCase {
    const char* name;
    SystemTime rule;
    uint64_t now;
    bool this_year;
    uint64_t cutover;
};

class DayInMonthRule : public testing::TestWithParam<DayRuleCase> {};

TEST_P(DayInMonthRule, FallsOnItsDay) {
    const auto& c = GetParam();
    uint64_t out = 0;
    bool invalid = false;
    EXPECT_TRUE(helpers::CutoverTime(c.rule, c.now, c.this_year, &out, &invalid));
    EXPECT_EQ(out, c.cutover);
    EXPECT_FALSE(invalid);
}

// The weekday is 0, Sunday, throughout. February 2023 has Sundays on 5, 12, 19 and 26, so week 5
// falls back to the 26th, while March 2024 has a fifth on the 31st. The last three cases put now
// one hour after, one hour before and exactly at the cutover; only the first of them moves on to
// 2024.
INSTANTIATE_TEST_SUITE_P(
    Rules, DayInMonthRule,
    testing::Values(
        DayRuleCase{"Week5InAMonthWithFourSuchWeekdaysIsTheFourth", Rule(2, 0, 5), k2023Jan15, true, k2023Feb26At0200},
        DayRuleCase{"Week5InAMonthWithFiveIsTheFifth", Rule(3, 0, 5), k2023Nov01, false, k2024Mar31At0200},
        DayRuleCase{"Week2OfMarch", Rule(3, 0, 2), k2023Mar05, false, k2023Mar12At0200},
        DayRuleCase{"APassedMonthMovesToTheNextYear", Rule(3, 0, 2), k2023Nov01, false, k2024Mar10At0200},
        DayRuleCase{"APassedMonthStaysWhenThisYearIsAsked", Rule(3, 0, 2), k2023Nov01, true, k2023Mar12At0200},
        DayRuleCase{"APassedDayOfTheMonthMovesToTheNextYear", Rule(3, 0, 2), k2023Mar20, false, k2024Mar10At0200},
        DayRuleCase{"AnEarlierHourOfTodayMovesToTheNextYear", Rule(3, 0, 2), k2023Mar12At0300, false,
                    k2024Mar10At0200},
        DayRuleCase{"ALaterHourOfTodayStays", Rule(3, 0, 2), k2023Mar12At0100, false, k2023Mar12At0200},
        DayRuleCase{"TheVeryMomentStays", Rule(3, 0, 2), k2023Mar12At0200, false, k2023Mar12At0200}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadRuleCase {
    const char* name;
    SystemTime rule;
};

class DayInMonthRuleRefused : public testing::TestWithParam<BadRuleCase> {};

TEST_P(DayInMonthRuleRefused, WithoutTheInvalidFlag) {
    // The start value 7 shows that a refused rule leaves the output alone.
    uint64_t out = 7;
    bool invalid = false;
    EXPECT_FALSE(helpers::CutoverTime(GetParam().rule, k2023Jan15, false, &out, &invalid));
    EXPECT_FALSE(invalid);
    EXPECT_EQ(out, 7u);
}

// Each case breaks one field and keeps the others in range. The fourth field, the day in a date,
// holds the week here.
INSTANTIATE_TEST_SUITE_P(Rules, DayInMonthRuleRefused,
                         testing::Values(BadRuleCase{"Week0", {0, 3, 0, 0, 2, 0, 0, 0}},
                                         BadRuleCase{"Week6", {0, 3, 0, 6, 2, 0, 0, 0}},
                                         BadRuleCase{"Month0", {0, 0, 0, 2, 2, 0, 0, 0}},
                                         BadRuleCase{"Month13", {0, 13, 0, 2, 2, 0, 0, 0}},
                                         BadRuleCase{"Hour24", {0, 3, 0, 2, 24, 0, 0, 0}},
                                         BadRuleCase{"Minute60", {0, 3, 0, 2, 2, 60, 0, 0}},
                                         BadRuleCase{"Second60", {0, 3, 0, 2, 2, 0, 60, 0}},
                                         BadRuleCase{"Milliseconds1000", {0, 3, 0, 2, 2, 0, 0, 1000}},
                                         BadRuleCase{"Weekday7", {0, 3, 7, 2, 2, 0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AbsoluteRule, AFutureDateIsStoredAndTrue) {
    uint64_t out = 0;
    bool invalid = false;
    EXPECT_TRUE(helpers::CutoverTime({2023, 3, 0, 12, 2, 0, 0, 0}, k2023Jan15, false, &out, &invalid));
    EXPECT_EQ(out, k2023Mar12At0200);
}

// A false answer alone does not mean that nothing was stored: a date that has passed still fills
// the output.
TEST(AbsoluteRule, APastDateIsStoredButFalse) {
    uint64_t out = 0;
    bool invalid = false;
    EXPECT_FALSE(helpers::CutoverTime({2023, 3, 0, 12, 2, 0, 0, 0}, k2023Nov01, false, &out, &invalid));
    EXPECT_EQ(out, k2023Mar12At0200);
    EXPECT_FALSE(invalid);
}

TEST(AbsoluteRule, AnInvalidDateSetsTheInvalidFlag) {
    uint64_t out = 7;
    bool invalid = false;
    EXPECT_FALSE(helpers::CutoverTime({2023, 2, 0, 30, 2, 0, 0, 0}, k2023Jan15, false, &out, &invalid));
    EXPECT_TRUE(invalid);
    EXPECT_EQ(out, 7u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// The time wrappers: the fixed UTC zone, the clock reads and the guest
// FILETIME and SYSTEMTIME records.
#include <gtest/gtest.h>

#include <string>

#include "helpers/clock.h"
#include "helpers/system_time.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "time_hooks/time_zone.h"
#include "../helpers/thread_blocks.h"

namespace {
namespace QEL_TEST_UNIT {

using helpers::SystemTime;
using test_support::GuestImage;
using test_support::kScratch;
using test_support::ThreadBlocks;

// Guest addresses for the input record, the output and the reference time, far enough apart that
// the 180 bytes filled at kRecord do not reach kOut.
constexpr uint32_t kRecord = kScratch + 0x100;
constexpr uint32_t kOut = kScratch + 0x400;
constexpr uint32_t kReference = kScratch + 0x500;

// Calls the wrappers as guest code would: arguments go into r3 and up, the answer comes back in
// r3, and records are read and written in guest memory.
class TimeOverridesTest : public testing::Test {
protected:
    GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();
    // Built from the image and the context, so it has to be declared after both.
    ThreadBlocks blocks_{image_, ctx_};

    void Fill(uint32_t address, uint32_t length, uint8_t value) {
        for (uint32_t i = 0; i < length; ++i) image_.Write<uint8_t>(address + i, value);
    }
    // The assertion stops this helper at the first wrong byte and prints its index; the test that
    // called it carries on.
    void ExpectBytes(uint32_t address, uint32_t length, uint8_t value) {
        for (uint32_t i = 0; i < length; ++i) ASSERT_EQ(image_.Read<uint8_t>(address + i), value) << i;
    }
    void WriteSystemTime(uint32_t address, const SystemTime& t) { helpers::StoreSystemTime(image_.base(), address, t); }
};

TEST_F(TimeOverridesTest, TheTimeZoneIsUtcWithoutRules) {
    // A time zone record takes 172 bytes. The 8 beyond it are a guard that must keep 0xAA, and the
    // fill also proves that the zeros were written and not just found there.
    Fill(kRecord, 180, 0xAA);
    ctx_.r3 = kRecord;
    sub_82297DC8(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, 0u) << "the unknown state";
    ExpectBytes(kRecord, 172, 0);
    ExpectBytes(kRecord + 172, 8, 0xAA);
}

TEST_F(TimeOverridesTest, TheZoneSettingsAreZerosAndTellTheirFlag) {
    Fill(kRecord, 180, 0xAA);
    ctx_.r3 = kRecord;
    // The second argument is where the flag goes, read back below as 1.
    ctx_.r4 = kOut;
    sub_8229B440(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, 0u);
    ExpectBytes(kRecord, 172, 0);
    ExpectBytes(kRecord + 172, 8, 0xAA);
    EXPECT_EQ(image_.Read<uint32_t>(kOut), 1u);

    ctx_.r3 = kRecord;
    // A null flag address is allowed: the call still answers 0.
    ctx_.r4 = 0;
    sub_8229B440(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, 0u);
}

TEST_F(TimeOverridesTest, LocalTimeIsUtcAndLeavesR3AndR1) {
    const uint32_t r1 = static_cast<uint32_t>(ctx_.r1);
    ctx_.r3 = kOut;
    // The clock counts units of 100 ns, 10,000 to a millisecond, while the record stores whole
    // milliseconds. The lower bound is cut down the same way, 12,345,678 becoming 12,340,000;
    // otherwise a reading within the same millisecond would seem to come before it. The upper
    // bound needs no rounding, since cutting only lowers the value.
    const uint64_t before = helpers::SystemTimeNow() / 10'000 * 10'000;
    sub_822968B8(ctx_, image_.base());
    const uint64_t after = helpers::SystemTimeNow();
    uint64_t local = 0;
    ASSERT_TRUE(helpers::SystemTimeToFileTime(helpers::LoadSystemTime(image_.base(), kOut), &local));
    EXPECT_GE(local, before);
    EXPECT_LE(local, after);
    // This wrapper gives no answer in r3, so the address passed in must still be there, and the
    // stack pointer in r1 must be unchanged.
    EXPECT_EQ(ctx_.r3, kOut);
    EXPECT_EQ(ctx_.r1, r1);
}

TEST_F(TimeOverridesTest, ThePerformanceFrequencyIsTheConsolesTimeBase) {
    ctx_.r3 = kOut;
    sub_825B9A70(ctx_, image_.base());
    // Ticks per second, stored as one 64-bit value; r3 just reports success.
    EXPECT_EQ(image_.Read<uint64_t>(kOut), 50'000'000u);
    EXPECT_EQ(ctx_.r3, 1u);
}

TEST_F(TimeOverridesTest, FileTimeToSystemTimeReadsTheHighWordFirst) {
    // 2000-02-29 12:34:56.789, a Tuesday
    image_.Write<uint32_t>(kRecord, static_cast<uint32_t>(125'963'012'967'890'000ull >> 32));
    // The low half goes at offset 4, after the high half. With the two swapped the date would come
    // out wrong.
    image_.Write<uint32_t>(kRecord + 4, static_cast<uint32_t>(125'963'012'967'890'000ull));
    ctx_.r3 = kRecord;
    ctx_.r4 = kOut;
    sub_8229B720(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, 1u);
    // In record order the weekday stands between month and day, counted from Sunday as 0, so the
    // third value is 2 for Tuesday.
    const uint16_t expected[] = {2000, 2, 2, 29, 12, 34, 56, 789};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(image_.Read<uint16_t>(kOut + 2 * i), expected[i]) << i;
}

TEST_F(TimeOverridesTest, SystemTimeToFileTimeWritesTheHighWordFirst) {
    // The weekday is given as 0 although the date is a Tuesday: it is ignored on the way in, and
    // the result is the same count as in the test above.
    WriteSystemTime(kRecord, {2000, 2, 0, 29, 12, 34, 56, 789});
    ctx_.r3 = kRecord;
    ctx_.r4 = kOut;
    sub_8229B680(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, 1u);
    EXPECT_EQ(image_.Read<uint32_t>(kOut), static_cast<uint32_t>(125'963'012'967'890'000ull >> 32));
    EXPECT_EQ(image_.Read<uint32_t>(kOut + 4), static_cast<uint32_t>(125'963'012'967'890'000ull));
    // Success leaves the thread's last error as it was instead of clearing it.
    EXPECT_EQ(blocks_.LastError(), ThreadBlocks::kStale);
}

// 1900 divides by 100 but not by 400, so it has no 29 February. The year 60057 lies beyond what 64
// bits of 100 ns units counted from 1601 can hold.
TEST_F(TimeOverridesTest, AnInvalidSystemTimeSetsError87AndWritesNothing) {
    // A date the calendar lacks, and one past the largest FILETIME.
    for (const SystemTime& time : {SystemTime{1900, 2, 0, 29, 0, 0, 0, 0}, SystemTime{60057, 1, 0, 1, 0, 0, 0, 0}}) {
        SCOPED_TRACE(time.year);
        WriteSystemTime(kRecord, time);
        Fill(kOut, 8, 0xAA);
        // Put back on each pass, because the first leaves 87 behind and the second would then pass
        // without setting anything.
        image_.Write<uint32_t>(ThreadBlocks::kThreadBlock + last_error::thread_block::kLastError, ThreadBlocks::kStale);
        ctx_.r3 = kRecord;
        ctx_.r4 = kOut;
        sub_8229B680(ctx_, image_.base());
        EXPECT_EQ(ctx_.r3, 0u);
        EXPECT_EQ(blocks_.LastError(), 87u);
        ExpectBytes(kOut, 8, 0xAA);
    }
}

// The cutover wrapper: r3 rule, r4 out, r5 reference, r6 this-year flag.
struct CutoverCase {
    const char* name;
    // A year of 0 makes this a day rule, in which the day field says which such weekday of the
    // month is meant, from 1 to 5. With a year given it is a plain date.
    SystemTime rule;
    uint64_t reference;
    uint32_t this_year;
    uint32_t result;
    // Kept apart from the result because the two can differ: an absolute date already past is
    // written while the answer is 0.
    bool written;
    // Compared only when written is true; otherwise the output must keep its fill.
    uint64_t cutover;
    uint32_t last_error;
};

// Adds the case parameter to the fixture, so each case runs as a test of its own with fresh guest
// memory.
class CutoverOverride : public TimeOverridesTest, public testing::WithParamInterface<CutoverCase> {};

TEST_P(CutoverOverride, WritesAndAnswers) {
    const auto& c = GetParam();
    WriteSystemTime(kRecord, c.rule);
    helpers::StoreFileTime(image_.base(), kReference, c.reference);
    Fill(kOut, 8, 0xAA);
    ctx_.r3 = kRecord;
    ctx_.r4 = kOut;
    ctx_.r5 = kReference;
    ctx_.r6 = c.this_year;
    sub_8229B1E8(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, c.result);
    if (c.written) {
        EXPECT_EQ(helpers::LoadFileTime(image_.base(), kOut), c.cutover);
    } else {
        ExpectBytes(kOut, 8, 0xAA);
    }
    // For cases that set no error the expected value is the stale one, which shows that the
    // wrapper left it alone.
    EXPECT_EQ(blocks_.LastError(), c.last_error);
}

// Midnight on 1 November 2023, later than that year's March cutover, so the this-year flag makes a
// difference.
constexpr uint64_t k2023Nov01 = 133'432'704'000'000'000ull;
constexpr uint64_t k2023Mar12At0200 = 133'230'600'000'000'000ull;
constexpr uint64_t k2024Mar10At0200 = 133'545'096'000'000'000ull;

// The rule {0, 3, 0, 2, 2} is the second Sunday of March at 02:00. From November 2023 the next one
// is 10 March 2024, while the this-year flag gives 12 March 2023, although it is past. A sixth
// Sunday is no valid rule and fails without an error, whereas 30 February, given with a year, sets
// 87.
INSTANTIATE_TEST_SUITE_P(
    Rules, CutoverOverride,
    testing::Values(
        CutoverCase{"ADayRuleForTheNextCutover", {0, 3, 0, 2, 2, 0, 0, 0}, k2023Nov01, 0, 1, true, k2024Mar10At0200,
                    ThreadBlocks::kStale},
        CutoverCase{"ADayRuleForThisYear", {0, 3, 0, 2, 2, 0, 0, 0}, k2023Nov01, 1, 1, true, k2023Mar12At0200,
                    ThreadBlocks::kStale},
        CutoverCase{"APastAbsoluteDateIsWrittenButFalse", {2023, 3, 0, 12, 2, 0, 0, 0}, k2023Nov01, 0, 0, true,
                    k2023Mar12At0200, ThreadBlocks::kStale},
        CutoverCase{"AnInvalidAbsoluteDateSetsError87", {2023, 2, 0, 30, 2, 0, 0, 0}, k2023Nov01, 0, 0, false, 0, 87},
        CutoverCase{"ABadDayRuleIsFalseWithoutAnError", {0, 3, 0, 6, 2, 0, 0, 0}, k2023Nov01, 0, 0, false, 0,
                    ThreadBlocks::kStale}),
    [](const auto& info) { return std::string(info.param.name); });

// A zone with rules, as a record that carries them would give.
helpers::TimeZoneInformation NorthernZone() {
    helpers::TimeZoneInformation zone;
    // Minutes to add to local time to get UTC, so 300 is a zone five hours behind it.
    zone.bias = 300;
    zone.standard_date = {0, 11, 0, 1, 2, 0, 0, 0};  // first Sunday of November
    zone.daylight_date = {0, 3, 0, 2, 2, 0, 0, 0};   // second Sunday of March
    zone.daylight_bias = -60;
    return zone;
}

TEST(ZoneState, RulesGiveDaylightBetweenTheirCutovers) {
    const uint64_t july = 133'330'000'000'000'000ull;     // July 2023
    const uint64_t january = 133'182'144'000'000'000ull;  // 15 January 2023
    // In 2023 these rules give daylight time from 12 March to 5 November, so July falls inside and
    // 15 January before it.
    EXPECT_EQ(time_hooks::StateOf(NorthernZone(), july), helpers::ZoneState::kDaylight);
    EXPECT_EQ(time_hooks::StateOf(NorthernZone(), january), helpers::ZoneState::kStandard);
    // A zone without rules has no cutovers to compare with, so even a July time gives the unknown
    // state.
    EXPECT_EQ(time_hooks::StateOf(helpers::TimeZoneInformation{}, july), helpers::ZoneState::kUnknown);
    // The daylight bias is added to the base: 300 - 60 = 240. Standard time adds nothing here and
    // stays at 300.
    EXPECT_EQ(time_hooks::BiasMinutes(NorthernZone(), helpers::ZoneState::kDaylight), 240);
    EXPECT_EQ(time_hooks::BiasMinutes(NorthernZone(), helpers::ZoneState::kStandard), 300);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

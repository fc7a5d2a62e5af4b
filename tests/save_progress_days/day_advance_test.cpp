// The day advance: the day number and the cars' day counts, the day's values
// folded into the running means under the fused rule, the ten-day history,
// the day and week clears, and the play time kept from the tick counter.
#include <bit>
#include <cmath>
#include <string>

#include "days_fixture.h"

namespace save_progress_days_test {
namespace {
namespace QEL_TEST_UNIT {

// Average::Add of one sample into {K0, 0} and then Average::Merge, as the
// owners define them: products rounded to float, the sum fused.
float FoldedMean(float mean, int32_t count, int32_t value) {
    // The sample is first averaged alone with weight 1. The zero count removes the kK0 start, so
    // local is the value rounded to float: 16777217 becomes 16777216.
    const float local = static_cast<float>(std::fma(0.0, static_cast<double>(kK0), static_cast<double>(1.0f * static_cast<float>(value)))) / 1.0f;
    const float product = 1.0f * local;
    // The old count times the mean enters the addition without a rounding to float of its own. A
    // separate float multiply and add could change the last bit, which the bitwise comparisons
    // would report.
    const float sum = static_cast<float>(std::fma(static_cast<double>(static_cast<float>(count)),
                                                  static_cast<double>(mean), static_cast<double>(product)));
    return sum / static_cast<float>(count + 1);
}

// Advance runs the whole day change on the save record; CloseDay and OpenDay call narrower
// routines that take the address 48 bytes into it. Field offsets stay relative to the start of the
// record in both cases.
class DayAdvance : public DaysTest {
protected:
    DayAdvance() {
        QuietStatistics();
        SetField<int16_t>(save::kLevelSource, 100);
        SetField<int32_t>(save::kDay, 6);
        SetField<int32_t>(save::kDayDenominator, 1);
        Write<uint32_t>(kGameTicks, 1000);
    }
    void Advance() { Call(&sub_82116AF0, kSave); }
    void CloseDay() { Call(&sub_82113898, kSave + 48); }
    void OpenDay(int32_t weekday) { Call(&sub_82112088, kSave + 48, static_cast<uint32_t>(weekday)); }
    // Marks every byte of the week block and its fields with a pattern.
    void FillWeek() const {
        // The pattern is nonzero, so a cleared word can be told from one left alone.
        for (uint32_t at = 4912; at < 4972; at += 4) SetField<uint32_t>(at, 0xA5A5A5A5u);
    }
};

TEST_F(DayAdvance, SeventhDayClearsTheWeekAndTheEighthDoesNot) {
    FillWeek();
    Advance();  // day 7
    EXPECT_EQ(Field<int32_t>(save::kDay), 7);
    for (uint32_t at = 4912; at < 4936; at += 4) EXPECT_EQ(Field<uint32_t>(at), 0u) << at;
    EXPECT_EQ(Field<float>(4936), kK0);
    EXPECT_EQ(Field<float>(4940), kK0);
    for (uint32_t at : {4944u, 4948u, 4956u, 4960u, 4964u, 4968u}) EXPECT_EQ(Field<uint32_t>(at), 0u) << at;
    EXPECT_EQ(Field<uint32_t>(4952), 0xA5A5A5A5u);  // not part of the clear
    // The first advance left zeros here, so the pattern has to be put back before an unwanted
    // clear on day 8 can show.
    FillWeek();
    Advance();  // day 8
    for (uint32_t at = 4912; at < 4972; at += 4) EXPECT_EQ(Field<uint32_t>(at), 0xA5A5A5A5u) << at;
}

TEST_F(DayAdvance, EveryCarCountsTheDayAndTheItemBitsClear) {
    SetCarList({8, 3, 20}, 0);
    // Slot 4 gets a count but no place in the list, so a routine that walked the slots instead of
    // the list would turn its 40 into 41.
    for (int32_t slot : {8, 3, 20, 4}) Write<int32_t>(GarageCar(slot) + 1896, slot * 10);
    SetField<uint32_t>(save::kItemBits, 0xFFFFFFFFu);
    Advance();
    EXPECT_EQ(Read<int32_t>(GarageCar(8) + 1896), 81);
    EXPECT_EQ(Read<int32_t>(GarageCar(3) + 1896), 31);
    EXPECT_EQ(Read<int32_t>(GarageCar(20) + 1896), 201);
    EXPECT_EQ(Read<int32_t>(GarageCar(4) + 1896), 40);  // not in the list
    EXPECT_EQ(Field<uint32_t>(save::kItemBits), 0u);
}

// The order inside the advance matters: the topics are picked while today's counter still holds
// 45, and only then is it cleared. With the clear first, the picker would read 0.
TEST_F(DayAdvance, TheTopicsSeeTheClosingDayAndTheNextDayIsOpenedAfter) {
    FullHistory();
    SetField<int16_t>(save::kCounter60, 400);
    SetField<int16_t>(save::kLevelSource, 400);
    SetField<int16_t>(save::kToday6018, 45);  // record test 2 reads today's counter
    SetField<int16_t>(save::kDaysPlayed, 4);
    Advance();
    EXPECT_EQ(TopicsAt(kSave + save::kTopics).kind_a, 5u);
    EXPECT_EQ(TopicsAt(kSave + save::kTopics).index_a, 2);
    EXPECT_EQ(TopicsAt(kSave + save::kTopics).level, 15);
    EXPECT_EQ(Field<int16_t>(save::kToday6018), 0);
    EXPECT_EQ(Field<int16_t>(save::kDaysPlayed), 5);
}

// The percent sample is 100 x 7 / 3, truncated to 233. The word after each mean is its sample
// count, which goes up by one with the fold.
TEST_F(DayAdvance, CloseDayFoldsTheDayValuesBitExactly) {
    SetField<float>(save::kMean6008, 3.3f);
    SetField<int32_t>(save::kMean6008 + 4, 7);
    SetField<int32_t>(save::kDayValue6008, 16777217);
    SetField<float>(save::kMean6012, -0.1f);
    SetField<int32_t>(save::kMean6012 + 4, 3);
    SetField<int32_t>(save::kDayValue6012, -9);
    SetField<float>(save::kPercentMean, 41.7f);
    SetField<int32_t>(save::kPercentMean + 4, 11);
    SetField<int32_t>(save::kDayNumerator, 7);
    SetField<int32_t>(save::kDayDenominator, 3);
    CloseDay();
    EXPECT_EQ(std::bit_cast<uint32_t>(Field<float>(save::kMean6008)), std::bit_cast<uint32_t>(FoldedMean(3.3f, 7, 16777217)));
    EXPECT_EQ(Field<int32_t>(save::kMean6008 + 4), 8);
    EXPECT_EQ(std::bit_cast<uint32_t>(Field<float>(save::kMean6012)), std::bit_cast<uint32_t>(FoldedMean(-0.1f, 3, -9)));
    EXPECT_EQ(std::bit_cast<uint32_t>(Field<float>(save::kPercentMean)), std::bit_cast<uint32_t>(FoldedMean(41.7f, 11, 233)));
    EXPECT_EQ(Field<int32_t>(save::kPercentMean + 4), 12);
}

// A zero denominator gives a percent of 0 instead of a division, and the sample still counts: a
// mean of 50 over one sample becomes 25.
TEST_F(DayAdvance, CloseDayWithAZeroDenominatorFoldsZero) {
    SetField<float>(save::kPercentMean, 50.0f);
    SetField<int32_t>(save::kPercentMean + 4, 1);
    SetField<int32_t>(save::kDayNumerator, 9);
    SetField<int32_t>(save::kDayDenominator, 0);
    CloseDay();
    EXPECT_EQ(Field<float>(save::kPercentMean), FoldedMean(50.0f, 1, 0));
}

// The limit holds from both sides: 9998 still counts up and 9999 stays. A negative count is not
// reset; -3 goes to -2.
TEST_F(DayAdvance, DaysPlayedStopsAt9999) {
    for (auto [before, after] : {std::pair<int16_t, int16_t>{9998, 9999}, {9999, 9999}, {-3, -2}}) {
        SetField<int16_t>(save::kDaysPlayed, before);
        CloseDay();
        EXPECT_EQ(Field<int16_t>(save::kDaysPlayed), after) << before;
    }
}

TEST_F(DayAdvance, OpenDayClearsTheDayAndPushesItsSummary) {
    for (uint32_t at = 72; at < 4912; at += 4) SetField<uint32_t>(at, 0x5A5A5A5Au);
    // The halfwords at 90 and 94 lie inside the range that is cleared, so the summary must reach
    // the history before the clear; the reverse order would store zeros.
    SetField<int16_t>(94, 321);
    SetField<int16_t>(90, -5);
    SetField<uint32_t>(save::kDayValue, 0x7FC12345u);  // a NaN: copied bit for bit
    for (uint32_t at : {6000u, 6008u, 6012u}) SetField<int32_t>(at, 77);
    SetField<int32_t>(save::kDayDenominator, 0);
    SetField<int16_t>(save::kToday6018, 3);
    SetField<int16_t>(save::kToday6020, 4);
    FillWeek();
    OpenDay(3);
    const uint32_t record0 = HistoryRecord(0);
    EXPECT_EQ(Read<int32_t>(record0), 321);
    // Compared as a word because a NaN is unequal to itself as a float.
    EXPECT_EQ(Read<uint32_t>(record0 + 4), 0x7FC12345u);
    EXPECT_EQ(Read<int32_t>(record0 + 8), -5);
    EXPECT_EQ(Field<int32_t>(save::kDayHistory), 1);
    for (uint32_t at = 72; at < 4908; at += 4) ASSERT_EQ(Field<uint32_t>(at), 0u) << at;
    EXPECT_EQ(Field<float>(save::kDayValue), kK0);
    EXPECT_EQ(Field<int32_t>(6000), 0);
    EXPECT_EQ(Field<int32_t>(6004), 1);
    EXPECT_EQ(Field<int32_t>(6008), 0);
    EXPECT_EQ(Field<int32_t>(6012), 0);
    EXPECT_EQ(Field<int16_t>(save::kToday6018), 0);
    EXPECT_EQ(Field<int16_t>(save::kToday6020), 0);
    // Opening a day leaves the week block alone; its clear is a separate step of the advance.
    for (uint32_t at = 4912; at < 4972; at += 4) EXPECT_EQ(Field<uint32_t>(at), 0xA5A5A5A5u) << at;
}

// The newest summary is record 0 and older ones move down. After days 1 to 11, record 0 holds 11,
// record 9 holds 2 and day 1 is gone.
TEST_F(DayAdvance, TheEleventhPushDropsTheOldest) {
    for (int16_t day = 1; day <= 11; ++day) {
        SetField<int16_t>(94, day);
        OpenDay(day % 7);
    }
    EXPECT_EQ(Field<int32_t>(save::kDayHistory), 10);
    for (uint32_t r = 0; r < 10; ++r) EXPECT_EQ(Read<int32_t>(HistoryRecord(r)), static_cast<int32_t>(11 - r)) << r;
    EXPECT_EQ(Field<int32_t>(save::kDayHistory + 4 + 120), 0);  // nothing written past record 9
}

// ---- the play time -------------------------------------------------------

struct PlayTimeCase {
    std::string name;
    uint32_t hours;
    uint8_t minutes, seconds, ticks;
    uint32_t reference, now;
    uint32_t out_hours;
    uint8_t out_minutes, out_seconds, out_ticks;
};

class PlayTime : public DaysTest, public testing::WithParamInterface<PlayTimeCase> {};

TEST_P(PlayTime, AddsTheTicksSinceTheReference) {
    const PlayTimeCase& c = GetParam();
    SetField<uint32_t>(save::kHours, c.hours);
    SetField<uint8_t>(save::kMinutes, c.minutes);
    SetField<uint8_t>(save::kSeconds, c.seconds);
    SetField<uint8_t>(save::kTicks, c.ticks);
    // A value of its own shows that the byte after the ticks is copied out with the rest and left
    // unchanged.
    SetField<uint8_t>(6087, 0xEE);
    SetField<uint32_t>(save::kReferenceTick, c.reference);
    Write<uint32_t>(kGameTicks, c.now);
    const uint32_t out = kWorking;
    Call(&sub_821109B8, out, kSave + 48);
    EXPECT_EQ(Field<uint32_t>(save::kHours), c.out_hours);
    EXPECT_EQ(Field<uint8_t>(save::kMinutes), c.out_minutes);
    EXPECT_EQ(Field<uint8_t>(save::kSeconds), c.out_seconds);
    EXPECT_EQ(Field<uint8_t>(save::kTicks), c.out_ticks);
    // The reference moves up to now, so the next call does not add the same ticks again.
    EXPECT_EQ(Field<uint32_t>(save::kReferenceTick), c.now);
    EXPECT_EQ(Read<uint32_t>(out), c.out_hours);
    EXPECT_EQ(Read<uint32_t>(out + 4), Field<uint32_t>(save::kMinutes));
    EXPECT_EQ(Read<uint8_t>(out + 7), 0xEE);
}

// There are 30 ticks to a second, 1800 to a minute and 108000 to an hour. CarriesThroughEveryUnit
// adds 1 minute, 59 seconds and 6 ticks to 5:58:59 and 25 ticks: 31 ticks leave 1, 119 seconds
// leave 59, 60 minutes leave 0 and the hour becomes 6. In the wrapped case 0x10 - 0xFFFFFFF0 is 32
// in unsigned arithmetic, which is 1 second and 2 ticks.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayTime,
    testing::Values(PlayTimeCase{"OneTickCarriesToTheHour", 1, 59, 59, 29, 500, 501, 2, 0, 0, 0},
                    PlayTimeCase{"NothingElapsed", 3, 4, 5, 6, 77, 77, 3, 4, 5, 6},
                    PlayTimeCase{"EveryUnitAtOnce", 0, 0, 0, 0, 10, 10 + 108000 * 3 + 1800 * 2 + 30 * 5 + 7, 3, 2, 5, 7},
                    PlayTimeCase{"CarriesThroughEveryUnit", 5, 58, 59, 25, 0, 1800 + 30 * 59 + 6, 6, 0, 59, 1},
                    PlayTimeCase{"ATickCounterThatWrapped", 0, 0, 0, 0, 0xFFFFFFF0u, 0x10u, 0, 0, 1, 2},
                    PlayTimeCase{"HoursHaveNoLimit", 0xFFFFFFFFu, 0, 0, 0, 0, 108000, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<PlayTimeCase>& info) { return info.param.name; });

TEST_F(DaysTest, UpdatePlayTimeAndStampTick) {
    SetField<uint32_t>(save::kReferenceTick, 100);
    Write<uint32_t>(kGameTicks, 100 + 30 * 61);
    Call(&sub_82112838, kSave);
    EXPECT_EQ(Field<uint8_t>(save::kMinutes), 1);
    EXPECT_EQ(Field<uint8_t>(save::kSeconds), 1);
    Write<uint32_t>(kGameTicks, 123456);
    // Stamping moves the reference without adding play time, so the ticks up to 123456 are dropped
    // and the seconds stay at 1.
    Call(&sub_82111628, kSave);
    EXPECT_EQ(Field<uint32_t>(save::kReferenceTick), 123456u);
    EXPECT_EQ(Field<uint8_t>(save::kSeconds), 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_days_test

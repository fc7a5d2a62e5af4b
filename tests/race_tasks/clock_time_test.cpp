// The race clock's times: route positions compared by Pair::NotAfter, race
// times subtracted by RaceTime::Subtract, a racer's tick counted by
// RaceRules::CountRacerTime and a time of passing corrected to the crossing
// by RaceRules::CrossingTime (truncating and saturating to 32 bits).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "clock_fixture.h"
#include "ppc_float_ops.h"

namespace clock_test {
namespace {
namespace QEL_TEST_UNIT {

// Two route positions, each a section and a slice. `not_after` is 1 when the first is before or
// equal to the second, so equal pairs answer 1.
struct NotAfterCase {
    const char* name;
    int16_t a_section, a_slice, b_section, b_slice;
    uint32_t not_after;
};
void PrintTo(const NotAfterCase& c, std::ostream* os) { *os << c.name; }

class PairNotAfter : public ::testing::TestWithParam<NotAfterCase> {};

// Signedness is what the last two rows of the table pin down: taken as unsigned halves, section -1
// would be 65535 and sort after section 0, and slice -2 would sort after slice 1.
TEST_P(PairNotAfter, ComparesSectionsThenSlicesAsSignedHalves) {
    const NotAfterCase& c = GetParam();
    GuestImage image;
    image.Write<uint32_t>(kArgs, Pack(c.a_section, c.a_slice));
    image.Write<uint32_t>(kArgs + 4, Pack(c.b_section, c.b_slice));
    PPCContext ctx = Context();
    ctx.r3 = kArgs;
    ctx.r4 = kArgs + 4;
    sub_821622A8(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.not_after);
}

// The section decides first, whatever the slices are: 4/0 is after 3/99, though its slice is
// smaller. Slices count only when the sections are equal, as in 3/11 against 3/10.
INSTANTIATE_TEST_SUITE_P(
    Table, PairNotAfter,
    ::testing::Values(NotAfterCase{"equal_pairs_are_not_after", 3, 10, 3, 10, 1},
                      NotAfterCase{"a_later_section_is_after_whatever_the_slice", 4, 0, 3, 99, 0},
                      NotAfterCase{"an_earlier_section_is_not_after", 3, 99, 4, 0, 1},
                      NotAfterCase{"a_later_slice_is_after", 3, 11, 3, 10, 0},
                      NotAfterCase{"an_earlier_slice_is_not_after", 3, 9, 3, 10, 1},
                      NotAfterCase{"minus_one_sections_come_first", -1, 5, 0, 0, 1},
                      NotAfterCase{"negative_slices_come_first", 3, -2, 3, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct SubtractCase {
    const char* name;
    int64_t a_ms, b_ms;
};
void PrintTo(const SubtractCase& c, std::ostream* os) { *os << c.name; }

class RaceTimeSubtract : public ::testing::TestWithParam<SubtractCase> {};

// The expected word comes from PackTime, the same helper that builds the operands, so this test
// checks the arithmetic. The bit layout is checked with literal values in
// EqualTimesGiveZeroAndAShorterTimeSetsBit31.
TEST_P(RaceTimeSubtract, PacksTheDifferenceOfTheMilliseconds) {
    const SubtractCase& c = GetParam();
    GuestImage image;
    image.Write<uint32_t>(kArgs, PackTime(c.a_ms));
    image.Write<uint32_t>(kArgs + 4, PackTime(c.b_ms));
    PPCContext ctx = Context();
    ctx.r3 = kArgs;
    ctx.r4 = kArgs + 4;
    sub_82162230(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), PackTime(c.a_ms - c.b_ms));
    EXPECT_EQ(image.Read<uint32_t>(kArgs), PackTime(c.a_ms)) << "the operands are left as they were";
}

// Worked differences: 1500 - 62750 = -61250, one minute and 1.250 s with the sign set; 120005 -
// 59999 = 60006, which is one minute, no seconds and 6 ms; 2000 - (-3250) = 5250.
INSTANTIATE_TEST_SUITE_P(
    Table, RaceTimeSubtract,
    ::testing::Values(SubtractCase{"equal_times_give_the_packed_zero", 83456, 83456},
                      SubtractCase{"a_shorter_time_gives_a_negative_time", 1500, 62750},
                      SubtractCase{"seconds_and_minutes_borrow", 120005, 59999},
                      SubtractCase{"a_negative_operand_counts_with_its_sign", 2000, -3250}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RaceTimeSubtract, EqualTimesGiveZeroAndAShorterTimeSetsBit31) {
    GuestImage image;
    image.Write<uint32_t>(kArgs, PackTime(1500));
    image.Write<uint32_t>(kArgs + 4, PackTime(1500));
    PPCContext ctx = Context();
    ctx.r3 = kArgs;
    ctx.r4 = kArgs + 4;
    sub_82162230(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    image.Write<uint32_t>(kArgs + 4, PackTime(2501));
    // The first call left its result in r3, so both argument registers are loaded again before the
    // context is used a second time.
    ctx.r3 = kArgs;
    ctx.r4 = kArgs + 4;
    sub_82162230(ctx, image.base());
    // 1500 - 2501 = -1001 ms is held as sign and magnitude, not two's complement: bit 31 for the
    // sign, one second at bit 10 and one millisecond in the low bits.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0x80000000u | (1u << 10) | 1u);  // -1.001 s
}

TEST(CountRacerTime, CountsOneTickAndPacksTheRaceTimeOfTheCount) {
    ClockWorld world;
    // The result words start as a non-zero pattern, so the two zeros expected at the end have to
    // be stored by the call.
    world.image.Write<uint32_t>(kResult, 0xAAAAAAAAu);
    world.image.Write<uint32_t>(kResult + 4, 0xAAAAAAAAu);
    // At 30 ticks a second, 1799 + 1 = 1800 ticks is 60 s, so the tick carries over both the
    // seconds and the minute and leaves a single bit, 1 << 16.
    world.image.Write<uint32_t>(world.Racer(2) + racer_progress::kTicks, 1799);  // one minute less a tick
    world.image.Write<uint32_t>(world.Racer(1) + racer_progress::kTicks, 7);
    PPCContext ctx = Context();
    ctx.r3 = kResult;
    ctx.r4 = kProgress;
    ctx.r5 = 2;
    // r31 belongs to the caller under the PowerPC calling convention. The pattern fills all 64
    // bits, so a restore of just the lower half would show up below.
    ctx.r31 = 0x3131313131313131ull;
    sub_82162E08(ctx, world.image.base());
    EXPECT_EQ(world.image.Read<uint32_t>(world.Racer(2) + racer_progress::kTicks), 1800u);
    EXPECT_EQ(world.image.Read<uint32_t>(world.Racer(2) + racer_progress::kRaceTime), 1u << 16) << "one minute";
    EXPECT_EQ(world.image.Read<uint32_t>(world.Racer(1) + racer_progress::kTicks), 7u) << "other racers keep theirs";
    EXPECT_EQ(world.image.Read<uint32_t>(kResult), 0u);
    EXPECT_EQ(world.image.Read<uint32_t>(kResult + 4), 0u);
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100);
}

// The correction c in milliseconds from the words of a set, as the title
// computes it in single precision.
double Correction(ConstantSet set, float speed, float past) {
    using test_support::physics::TitleK;
    // Each step is kept in a float on purpose. Wider intermediates would round differently, and
    // near a whole millisecond the truncated result could differ by one.
    const float d = speed * TitleK(test_support::physics::window_words::kDistancePerTick, set);
    const float f = past / d;
    const float x = (TitleK(test_support::physics::kOneWord, set) - f) * TitleK(test_support::physics::clock_words::kTickLength, set);
    return static_cast<double>(TitleK(test_support::physics::course_words::kHeightTolerance, set) * x);
}

struct CrossingCase {
    const char* name;
    ConstantSet set;
    float speed, past;
    int64_t time_ms;
    int64_t corrected_ms;  // INT64_MIN: from Correction(), truncated
};
void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.name; }

// A marker no row could mean as a real time. It sends the test to Correction() for rows whose
// result depends on the scrambled words and can't be written as a plain number.
constexpr int64_t kFromWords = std::numeric_limits<int64_t>::min();
// Given as the distance past the line, it carries through the division, the subtraction and both
// products, so the conversion to an integer sees a NaN.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class CrossingTime : public ::testing::TestWithParam<CrossingCase> {};

// A NaN converts to -2^31, and taking that away from 0 gives +2147483648. A still car on plausible
// words keeps its time, but with the zero word scrambled the speed 0 no longer counts as still: 0
// / 0 gives a NaN, and 5000 becomes 5000 + 2^31. These sums do not fit 32 bits, hence the int64_t
// times.
TEST_P(CrossingTime, MovesTheTimeBackToTheCrossing) {
    const CrossingCase& c = GetParam();
    ClockWorld world(c.set);
    world.Move(3, c.speed, c.past);
    world.image.Write<uint32_t>(kArgs, PackTime(c.time_ms));
    PPCContext ctx = Context();
    ctx.r3 = kProgress;
    ctx.r4 = 3;
    ctx.r5 = kArgs;
    sub_82163140(ctx, world.image.base());
    int64_t expected = c.corrected_ms;
    // The correction is cut toward zero before it is subtracted. Half a tick past at speed 30: d =
    // 1, c = 2 x 0.5 x 33.33 = 33.33, cut to 33, so 1000 becomes 967. At 3.0 past, c = -133.33 is
    // cut to -133 and the time grows to 1133.
    if (expected == kFromWords) expected = c.time_ms - static_cast<int64_t>(std::trunc(Correction(c.set, c.speed, c.past)));
    EXPECT_EQ(world.image.Read<uint32_t>(kArgs), PackTime(expected));
    const auto gets = world.fakes.CallsTo(kGetVehicle);
    // The size is asserted before gets[0] is read. The registers noted at entry are used, since r3
    // may hold something else once the call has returned.
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(gets[0].at_entry.r3), 3u) << "the race entry's vehicle index";
}

// Plausible words: d = speed / 30, c = 2 x (1 - past / d) x 1000 / 30.
INSTANTIATE_TEST_SUITE_P(
    Table, CrossingTime,
    ::testing::Values(
        CrossingCase{"a_car_half_a_tick_past_loses_33_ms", ConstantSet::kPlausible, 30.0f, 0.5f, 1000, 967},
        CrossingCase{"a_car_standing_still_keeps_its_time", ConstantSet::kPlausible, 0.0f, 0.25f, 61000, 61000},
        CrossingCase{"a_car_past_by_more_than_a_tick_gains_time", ConstantSet::kPlausible, 30.0f, 3.0f, 1000, 1133},
        CrossingCase{"a_negative_time_is_corrected_by_its_milliseconds", ConstantSet::kPlausible, 30.0f, 0.5f, -1000, -1033},
        CrossingCase{"the_title_words_give_the_correction", ConstantSet::kScrambled, 27.0f, 0.375f, 90000, kFromWords},
        CrossingCase{"a_scrambled_zero_word_still_lets_a_still_car_be_corrected", ConstantSet::kScrambled, 0.0f,
                     0.0f, 5000, 5000 + 2147483648LL},
        CrossingCase{"a_nan_correction_saturates_to_minus_2_to_the_31", ConstantSet::kPlausible, 30.0f, kNaN, 0,
                     2147483648LL},
        CrossingCase{"a_large_correction_saturates_to_2_to_the_31_less_1", ConstantSet::kPlausible, 30.0f, -1e30f,
                     0, -2147483647LL}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace clock_test

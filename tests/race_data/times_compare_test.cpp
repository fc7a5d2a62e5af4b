// The arithmetic and comparisons of race times: the sum of two times (which
// wraps in 32 bits as the guest's does), less and greater on the fields as
// stored, and the clamp to the title image's limit words, in both constant
// sets; tables of edge words, then seeded pairs against the references.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>

#include "support/title_constants.h"
#include "times_image.h"

namespace times_test {
namespace {
namespace QEL_TEST_UNIT {

// A minute and a half of milliseconds, negative: -1:30.000.
constexpr uint32_t kMinusNinetySeconds = Time(true, 1, 30, 0);
// The times whose milliseconds sum to exactly -2^31: -17,895 min 41.824 s
// each.
constexpr uint32_t kHalfOfTheLowest = Time(true, 17895, 41, 824);
// The largest word: 32,767 min 63 s 1,023 ms (1,966,084,023 ms).
constexpr uint32_t kLargest = 0x7FFFFFFFu;

struct Sum {
    const char* name;
    uint32_t a, b, sum;
};

class RaceTimeAdd : public testing::TestWithParam<Sum> {};

TEST_P(RaceTimeAdd, PacksTheSumOfTheMilliseconds) {
    const TimesImage times;
    EXPECT_EQ(times.OnTimes(&sub_820FF458, GetParam().a, GetParam().b), GetParam().sum);
    EXPECT_EQ(times.image.Read<uint32_t>(kTimeA), GetParam().a) << "the times are only read";
    EXPECT_EQ(times.image.Read<uint32_t>(kTimeB), GetParam().b);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaceTimeAdd,
    testing::Values(
        Sum{"MinusNineFiftyNineNineNineNinePlusTenMinutesIsOneMillisecond", 0x8009EFE7u, 0x000A0000u, 0x00000001u},
        Sum{"ZeroPlusZeroIsZero", 0, 0, 0},
        Sum{"NegativeZeroPlusZeroIsThePlainZero", 0x80000000u, 0, 0},
        Sum{"MinutesCarryFromTheSeconds", Time(false, 0, 45, 500), Time(false, 0, 30, 600), Time(false, 1, 16, 100)},
        Sum{"ANegativeSumKeepsTheSign", kMinusNinetySeconds, Time(false, 0, 20, 1), Time(true, 1, 9, 999)},
        // Fields read as stored: 63 s and 1,023 ms are 64.023 s.
        Sum{"FullFieldsAreRepackedWhole", Time(false, 0, 63, 1023), 0, Time(false, 1, 4, 23)},
        // 2 x 1,966,084,023 ms wraps to -362,799,250 ms: 6,046 min 39.250 s negative.
        Sum{"TheTwoLargestWordsWrapPastTwoToTheThirtyOne", kLargest, kLargest, 0x979E9CFAu},
        // The sum -2^31 packs its magnitude as 2^31.
        Sum{"ASumOfMinusTwoToTheThirtyOnePacksItsMagnitude", kHalfOfTheLowest, kHalfOfTheLowest, 0x8BCF5E88u}),
    [](const auto& info) { return std::string(info.param.name); });

struct Order {
    const char* name;
    uint32_t a, b;
    uint32_t less, greater;
};

class RaceTimeOrder : public testing::TestWithParam<Order> {};

TEST_P(RaceTimeOrder, LessAndGreaterCompareTheMilliseconds) {
    const TimesImage times;
    EXPECT_EQ(times.OnTimes(&sub_820FF708, GetParam().a, GetParam().b), GetParam().less);
    EXPECT_EQ(times.OnTimes(&sub_820FF680, GetParam().a, GetParam().b), GetParam().greater);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaceTimeOrder,
    testing::Values(Order{"MinusOneMillisecondIsLessThanZero", 0x80000001u, 0, 1, 0},
                    Order{"ZeroIsNeitherLessNorGreaterThanZero", 0, 0, 0, 0},
                    Order{"NegativeZeroEqualsZero", 0x80000000u, 0, 0, 0},
                    Order{"ZeroIsGreaterThanMinusOneMillisecond", 0, 0x80000001u, 0, 1},
                    Order{"AMinuteIsGreaterThanFiftyNineSeconds", 0x00010000u, 0x0000EFE7u, 0, 1},
                    // 1,023 ms read as stored is more than a second.
                    Order{"AFullMillisecondFieldIsMoreThanASecond", 0x000003FFu, 0x00000400u, 0, 1},
                    Order{"TwoWordsOfOneValueAreEqual", Time(false, 0, 63, 1023), Time(false, 1, 4, 23), 0, 0},
                    Order{"TheLowestWordIsLessThanTheLargest", 0xFFFFFFFFu, kLargest, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RaceTimeSweep, AddLessAndGreaterFollowTheMillisecondsOfSeededPairs) {
    const TimesImage times;
    std::mt19937 draw(0x3A17u);
    for (int k = 0; k < 20000; ++k) {
        const uint32_t a = static_cast<uint32_t>(draw()), b = static_cast<uint32_t>(draw());
        const uint32_t sum = PackedFromMs(static_cast<uint32_t>(Ms(a)) + static_cast<uint32_t>(Ms(b)));
        ASSERT_EQ(times.OnTimes(&sub_820FF458, a, b), sum) << std::hex << a << " + " << b;
        ASSERT_EQ(times.OnTimes(&sub_820FF708, a, b), Ms(a) < Ms(b) ? 1u : 0u) << std::hex << a << " < " << b;
        ASSERT_EQ(times.OnTimes(&sub_820FF680, a, b), Ms(a) > Ms(b) ? 1u : 0u) << std::hex << a << " > " << b;
    }
}

// RaceTime::Clamp in both sets: below the lower limit gives its word, above
// the upper gives its word, within (the limits included) the time itself.
class RaceTimeClamp : public testing::TestWithParam<ConstantSet> {
protected:
    TimesImage times_{GetParam()};
    uint32_t Clamp(uint32_t time) const { return times_.Word(&sub_820FF790, time); }
};

TEST_P(RaceTimeClamp, ReturnsTheLimitWordsAsTheImageHoldsThem) {
    const uint32_t lowest = times_.Lowest(), highest = times_.Highest();
    ASSERT_EQ(lowest, test_support::physics::TitleWordValue(race_data::kLowestTime, GetParam()));
    ASSERT_EQ(highest, test_support::physics::TitleWordValue(race_data::kHighestTime, GetParam()));
    EXPECT_EQ(Clamp(0xFFFFFFFFu), lowest) << "the lowest time";
    EXPECT_EQ(Clamp(PackedFromMs(static_cast<uint32_t>(Ms(lowest) - 1))), lowest) << "just below the lower limit";
    EXPECT_EQ(Clamp(lowest), lowest);
    EXPECT_EQ(Clamp(0), 0u);
    EXPECT_EQ(Clamp(highest), highest);
    EXPECT_EQ(Clamp(PackedFromMs(static_cast<uint32_t>(Ms(highest) + 1))), highest) << "just above the upper limit";
    EXPECT_EQ(Clamp(kLargest), highest) << "the largest time";
}

TEST_P(RaceTimeClamp, KeepsAWordWithinTheLimitsAsItCame) {
    // 0:63.1023 (64.023 s) is within both sets' limits; it is not repacked.
    EXPECT_EQ(Clamp(Time(false, 0, 63, 1023)), Time(false, 0, 63, 1023));
}

TEST_P(RaceTimeClamp, FollowsTheReferenceOverSeededTimes) {
    std::mt19937 draw(0x5C1Au);
    for (int k = 0; k < 20000; ++k) {
        // Times near the limits and across the range.
        const uint32_t near = PackedFromMs(static_cast<uint32_t>(
            Ms(k % 2 ? times_.Lowest() : times_.Highest()) + static_cast<int32_t>(draw() % 2001) - 1000));
        for (const uint32_t time : {near, static_cast<uint32_t>(draw())})
            ASSERT_EQ(Clamp(time), Clamped(time, times_.Lowest(), times_.Highest())) << std::hex << time;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, RaceTimeClamp,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return SetName(info.param); });

// Limits the test writes itself whose fields are full (0:63.1023, as no
// conversion builds them): the clamp returns those words, not a repacking.
TEST(RaceTimeClampWords, ReturnsLimitWordsWithFullFieldsUnrepacked) {
    const TimesImage times;
    const uint32_t lowest = Time(true, 0, 63, 1023), highest = Time(false, 2, 63, 1023);
    times.image.Write<uint32_t>(race_data::kLowestTime, lowest);
    times.image.Write<uint32_t>(race_data::kHighestTime, highest);
    EXPECT_EQ(times.Word(&sub_820FF790, Time(true, 5, 0, 0)), lowest);
    EXPECT_EQ(times.Word(&sub_820FF790, Time(false, 5, 0, 0)), highest);
    // 3:04.023 equals the upper limit's value: not above it, so kept.
    EXPECT_EQ(times.Word(&sub_820FF790, Time(false, 3, 4, 23)), Time(false, 3, 4, 23));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace times_test

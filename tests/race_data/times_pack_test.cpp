// Packing a race time from milliseconds and from 30 Hz ticks: the edge words,
// a seeded sweep of the whole 32-bit range (-2^31 included) against the
// algorithm's steps in unsigned arithmetic, and the translated FromTicks
// against the AI drivers' native twin.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ai_drivers/reading.h"
#include "times_image.h"

namespace times_test {
namespace {
namespace QEL_TEST_UNIT {

struct Packing {
    const char* name;
    int32_t in;
    uint32_t time;
};

class FromMs : public testing::TestWithParam<Packing> {};

TEST_P(FromMs, PacksTheMilliseconds) {
    const TimesImage times;
    EXPECT_EQ(times.Word(&sub_82101700, static_cast<uint32_t>(GetParam().in)), GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, FromMs,
    testing::Values(Packing{"ZeroIsTheZeroWord", 0, 0x00000000u},
                    Packing{"MinusOneHasTheSignAndOneMillisecond", -1, 0x80000001u},
                    Packing{"OneMillisecondBelowAMinute", 59999, 0x0000EFE7u},
                    Packing{"AMinuteIsTheFirstMinuteBit", 60000, 0x00010000u},
                    Packing{"MinusNineMinutesFiftyNinePointNineNineNine", -599999, 0x8009EFE7u},
                    Packing{"TenMinutes", 600000, 0x000A0000u},
                    // 32,767 minutes 59.999 s, the largest time the conversion keeps whole.
                    Packing{"TheLastWholeMinuteField", 1966079999, 0x7FFFEFE7u},
                    // 32,768 minutes: the minute field wraps to 0 and the rest is 0.
                    Packing{"ThirtyTwoThousandSevenHundredSixtyEightMinutesWrapToNone", 1966080000, 0x00000000u},
                    // 2^31 - 1 ms: 35,791 minutes, of which the field keeps 3,023;
                    // the rest, 1,966,103,647 ms, gives 1,966,103 s (23 in six bits).
                    Packing{"TheLargestWordKeepsTheLowBitsOfEachField", 2147483647, 0x0BCF5E87u},
                    // -2^31: the magnitude is 2^31 as an unsigned word.
                    Packing{"TheLowestWordHasTheMagnitudeTwoToTheThirtyOne", INT32_MIN, 0x8BCF5E88u}),
    [](const auto& info) { return std::string(info.param.name); });

class FromTicks : public testing::TestWithParam<Packing> {};

TEST_P(FromTicks, TranslatedPacksTheTicks) {
    const TimesImage times;
    EXPECT_EQ(static_cast<uint32_t>(times.Run(&__imp__sub_82101760, static_cast<uint32_t>(GetParam().in)).r3),
              GetParam().time);
}

TEST_P(FromTicks, NativePacksTheTicks) {
    EXPECT_EQ(ai_drivers::TimeFromTicks(static_cast<uint32_t>(GetParam().in)), GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, FromTicks,
    testing::Values(Packing{"ThirtyTicksAreOneSecond", 30, 0x00000400u},
                    Packing{"ThirtyOneTicksAreOnePointZeroThreeThree", 31, 0x00000421u},
                    Packing{"EighteenHundredTicksAreAMinute", 1800, 0x00010000u},
                    Packing{"TwentyNineTicksAreNineHundredSixtySix", 29, 966},
                    Packing{"MinusOneTickHasTheSignAndThirtyThree", -1, 0x80000021u},
                    Packing{"ZeroIsTheZeroWord", 0, 0x00000000u}),
    [](const auto& info) { return std::string(info.param.name); });

// The words around the edges of the fields and the range, then a seeded
// sample of the whole range.
std::vector<uint32_t> SweepWords() {
    std::vector<uint32_t> words;
    for (const int64_t centre : {int64_t{0}, int64_t{INT32_MIN}, int64_t{INT32_MAX}, int64_t{1966080000},
                                 int64_t{-1966080000}, int64_t{58982400}, int64_t{-58982400}, int64_t{60000},
                                 int64_t{-60000}})
        for (int64_t d = -2000; d <= 2000; ++d) words.push_back(static_cast<uint32_t>(centre + d));
    std::mt19937 draw(0x7143u);
    for (int k = 0; k < 1 << 21; ++k) words.push_back(static_cast<uint32_t>(draw()));
    return words;
}

TEST(FromMsSweep, EveryWordPacksAsTheStepsInUnsignedArithmetic) {
    const TimesImage times;
    PPCContext ctx = test_support::MakeContext();
    for (const uint32_t m : SweepWords()) {
        ctx.r3 = kHighGarbage | m;
        __imp__sub_82101700(ctx, times.image.base());
        if (ctx.r3 != PackedFromMs(m)) {
            ADD_FAILURE() << "ms " << static_cast<int32_t>(m) << ": translated " << std::hex << ctx.r3
                          << ", the steps " << PackedFromMs(m);
            return;
        }
    }
}

TEST(FromTicksSweep, TranslatedAndNativePackAsTheStepsInUnsignedArithmetic) {
    const TimesImage times;
    PPCContext ctx = test_support::MakeContext();
    for (const uint32_t t : SweepWords()) {
        ctx.r3 = kHighGarbage | t;
        __imp__sub_82101760(ctx, times.image.base());
        const uint32_t native = ai_drivers::TimeFromTicks(t);
        if (ctx.r3 != PackedFromTicks(t) || native != PackedFromTicks(t)) {
            ADD_FAILURE() << "ticks " << static_cast<int32_t>(t) << ": translated " << std::hex << ctx.r3
                          << ", native " << native << ", the steps " << PackedFromTicks(t);
            return;
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace times_test

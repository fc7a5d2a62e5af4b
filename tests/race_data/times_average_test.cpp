// The running weighted mean: the total weight summed in 32 bits (a zero sum
// changes nothing), each integer converted to single, the product rounded,
// the sum one fused multiply-add rounded once, the quotient single; a mean
// of the shared K34 value keeps its word; scalar code clears the flush bits
// and keeps denormals.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cstdint>
#include <string>

#include "guest/fp_mode.h"
#include "support/title_constants.h"
#include "times_image.h"

namespace times_test {
namespace {
namespace QEL_TEST_UNIT {

namespace average = race_data::average;

constexpr uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

struct Average {
    uint32_t mean;  // bits
    int32_t weight;
};

Average ReadAverage(const TimesImage& times) {
    return {times.image.Read<uint32_t>(kAverage + average::kMean), times.image.Read<int32_t>(kAverage + average::kWeight)};
}

void WriteAverage(const TimesImage& times, Average a) {
    times.image.Write<uint32_t>(kAverage + average::kMean, a.mean);
    times.image.Write<int32_t>(kAverage + average::kWeight, a.weight);
}

// Average::Add(r3 average, f1 value, r5 weight); r4 holds garbage.
Average AddTo(const TimesImage& times, Average a, uint32_t value, int32_t weight) {
    WriteAverage(times, a);
    times.Run(&sub_82101698, kAverage, 0x4444u, static_cast<uint32_t>(weight), std::bit_cast<float>(value));
    return ReadAverage(times);
}

struct AddCase {
    const char* name;
    Average before;
    uint32_t value;
    int32_t weight;
    Average after;
};

class AverageAdd : public testing::TestWithParam<AddCase> {};

TEST_P(AverageAdd, LeavesTheMeanAndTotalWeight) {
    const AddCase& c = GetParam();
    const TimesImage times;
    const Average after = AddTo(times, c.before, c.value, c.weight);
    EXPECT_EQ(after.mean, c.after.mean) << std::hex << "mean bits";
    EXPECT_EQ(after.weight, c.after.weight);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AverageAdd,
    testing::Values(
        AddCase{"WeightOneOnAnEmptyAverageGivesTheValue", {Bits(123.0f), 0}, Bits(2.5f), 1, {Bits(2.5f), 1}},
        AddCase{"AWeightBringingTheTotalToZeroChangesNothing", {Bits(7.0f), 3}, Bits(100.0f), -3, {Bits(7.0f), 3}},
        AddCase{"ANegativeWeightTakesValuesOut", {Bits(5.0f), 4}, Bits(8.0f), -1, {Bits(4.0f), 3}},
        AddCase{"WeightsAddUpToAWeightedMean", {Bits(2.0f), 2}, Bits(5.0f), 1, {Bits(3.0f), 3}},
        // 3 x (1 + 2^-23) - 3 = 3 x 2^-23 exactly, / 6 = 2^-24; rounding the
        // product first would leave 2^-21 / 6.
        AddCase{"TheSumIsOneFusedStep", {0x3F800001u, 3}, Bits(-1.0f), 3, {0x33800000u, 6}},
        // (2^23 + 1) x 0x27FFFFFE + (1 + 2^-23) = 1 + 2^-23 + 2^-24 - 2^-70, just
        // under a tie of two singles: rounded once it is 1 + 2^-23, and
        // divided by 2^23 + 2 the mean 0x33FFFFFE; its nearest double is the
        // tie itself, which rounded again would give 1 + 2^-22 and 0x34000000.
        AddCase{"TheSumIsRoundedOnceToSingle", {0x27FFFFFEu, 8388609}, 0x3F800001u, 1, {0x33FFFFFEu, 8388610}},
        // 2^24 + 1 is 2^24 as a single: 3 x 2^24 / 2^24. Unconverted, the
        // product would round to 3 x 2^24 + 4, and n would divide to
        // 0x403FFFFF.
        AddCase{"TheWeightsAreConvertedToSingle", {Bits(0.0f), 0}, Bits(3.0f), 16777217, {Bits(3.0f), 16777217}},
        // 2^31 - 1 + 1 wraps to -2^31: (2^31 x 2 + 4) as a single is 2^32,
        // divided by -2^31.
        AddCase{"TheTotalWeightWrapsInThirtyTwoBits", {Bits(2.0f), INT32_MAX}, Bits(4.0f), 1, {Bits(-2.0f), INT32_MIN}},
        AddCase{"AQuietNaNValueCarriesItsPayloadIntoTheMean", {Bits(1.0f), 1}, 0x7FC12345u, 1, {0x7FC12345u, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AverageAddFused, TheFusedCaseDiffersFromTwoRoundings) {
    // The case above, with the product rounded before the sum.
    volatile float product = 3.0f * std::bit_cast<float>(0x3F800001u);
    volatile float sum = product - 3.0f;
    EXPECT_NE(Bits(sum / 6.0f), 0x33800000u);
}

// K34 of each set averaged with itself keeps its word, whatever the weights
// (the scrambled K34, -2^-5, and all its sums and quotients here are exact).
class AverageOfK34 : public testing::TestWithParam<ConstantSet> {};

TEST_P(AverageOfK34, KeepsTheWordOfK34) {
    const TimesImage times{GetParam()};
    const uint32_t c = test_support::physics::TitleWordValue(test_support::physics::kZeroWord, GetParam());
    for (const auto& [total, weight] : {std::pair{0, 1}, {5, 1}, {5, 7}, {3, -1}, {1, 1000}, {-4, 6}}) {
        const Average after = AddTo(times, {c, total}, c, weight);
        EXPECT_EQ(after.mean, c) << std::hex << "total " << total << ", weight " << weight;
        EXPECT_EQ(after.weight, total + weight);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, AverageOfK34, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return SetName(info.param); });

// Entered from vector code (both flush bits set): the average runs as
// scalar code, keeps a denormal mean and leaves the flush bits cleared.
TEST(AverageAddFlush, ClearsTheFlushBitsAndKeepsDenormals) {
    const TimesImage times;
    WriteAverage(times, {Bits(0.0f), 0});
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kAverage;
    ctx.r5 = 1;
    ctx.f1 = std::bit_cast<float>(0x00000001u);  // 2^-149
    ctx.fp_control |= guest::kFlushBits;
    _mm_setcsr(ctx.fp_control);
    sub_82101698(ctx, times.image.base());
    const uint32_t csr = _mm_getcsr();
    _mm_setcsr(test_support::kDefaultFpControl);
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(csr & guest::kFlushBits, 0u);
    EXPECT_EQ(ReadAverage(times).mean, 0x00000001u);
    EXPECT_EQ(ReadAverage(times).weight, 1);
}

// An integer routine leaves the flush bits as it found them.
TEST(RaceTimeFlush, IntegerRoutinesLeaveTheFlushBits) {
    const TimesImage times;
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = static_cast<uint32_t>(-599999);
    ctx.fp_control |= guest::kFlushBits;
    _mm_setcsr(ctx.fp_control);
    sub_82101700(ctx, times.image.base());
    const uint32_t csr = _mm_getcsr();
    _mm_setcsr(test_support::kDefaultFpControl);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0x8009EFE7u);
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, guest::kFlushBits);
    EXPECT_EQ(csr & guest::kFlushBits, guest::kFlushBits);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace times_test

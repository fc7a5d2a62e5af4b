// The physics' conversion against the saturating results the guest gives,
// at the edges where a plain host conversion differs.
#include "guest/truncate_to_integer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
namespace QEL_TEST_UNIT {

// One more than the largest int64_t, yet exact as a double, so it is the first positive value that
// has to saturate.
constexpr double kTwoTo63 = 9223372036854775808.0;

struct TruncateCase {
    const char* name;
    double x;
    uint64_t bits;  // the 64-bit integer's bits
};

class Truncations : public ::testing::TestWithParam<TruncateCase> {};

TEST_P(Truncations, SaturateAsTheGuestDoes) {
    const TruncateCase& c = GetParam();
    EXPECT_EQ(static_cast<uint64_t>(guest::TruncateToInt64(c.x)), c.bits);
    // The low word is cut from the saturated 64-bit result, not converted to 32 bits by itself:
    // NaN gives 0 and plus infinity gives 0xFFFFFFFF.
    EXPECT_EQ(guest::TruncateToLowWord(c.x), static_cast<uint32_t>(c.bits));
}

// Just below 2^63 doubles lie 1024 apart, so the largest one that converts is 2^63 - 1024, or
// 0x7FFFFFFFFFFFFC00. The last case is 2^32 + 2.5, which truncates to 0x100000002 and keeps 2 as
// its low word. NaN, minus infinity and -2^63 share one result, so the bits alone do not tell them
// apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, Truncations,
    ::testing::Values(
        TruncateCase{"QuietNaNIsTheMostNegative", std::numeric_limits<double>::quiet_NaN(), 0x8000000000000000ull},
        TruncateCase{"NegativeNaNIsTheMostNegative", -std::numeric_limits<double>::quiet_NaN(),
                     0x8000000000000000ull},
        TruncateCase{"ExactlyTwoTo63IsTheLargest", kTwoTo63, 0x7FFFFFFFFFFFFFFFull},
        TruncateCase{"PlusInfinityIsTheLargest", std::numeric_limits<double>::infinity(), 0x7FFFFFFFFFFFFFFFull},
        TruncateCase{"JustBelowTwoTo63Converts", std::nextafter(kTwoTo63, 0.0), 0x7FFFFFFFFFFFFC00ull},
        TruncateCase{"MinusTwoTo63IsExact", -kTwoTo63, 0x8000000000000000ull},
        TruncateCase{"MinusInfinityIsTheMostNegative", -std::numeric_limits<double>::infinity(),
                     0x8000000000000000ull},
        TruncateCase{"NegativeFractionTruncatesTowardZero", -2.75, 0xFFFFFFFFFFFFFFFEull},
        TruncateCase{"PositiveFractionTruncatesTowardZero", 2.75, 2ull},
        TruncateCase{"LargeValueKeepsItsLowWord", 4294967298.5, 0x0000000100000002ull}),
    [](const testing::TestParamInfo<TruncateCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace

namespace {
namespace QEL_TEST_UNIT {

// The host's rule differs from the processor's at 2^63 itself only.
TEST(HostTruncation, GivesTheMostNegativeValueForTwoTo63AndSaturatesAbove) {
    // TruncateToInt64 gives 0x7FFFFFFFFFFFFFFF for this same input, so the two functions cannot
    // stand in for each other here.
    EXPECT_EQ(static_cast<uint64_t>(guest::HostTruncateToInt64(kTwoTo63)), 0x8000000000000000ull);
    // The next double above 2^63 is 2^63 + 2048, which already saturates to the largest value.
    EXPECT_EQ(static_cast<uint64_t>(guest::HostTruncateToInt64(std::nextafter(kTwoTo63, 1e300))),
              0x7FFFFFFFFFFFFFFFull);
    EXPECT_EQ(static_cast<uint64_t>(guest::HostTruncateToInt64(std::numeric_limits<double>::infinity())),
              0x7FFFFFFFFFFFFFFFull);
    EXPECT_EQ(static_cast<uint64_t>(guest::HostTruncateToInt64(-std::numeric_limits<double>::quiet_NaN())),
              0x8000000000000000ull);
    EXPECT_EQ(static_cast<uint64_t>(guest::HostTruncateToInt64(-1.0e30)), 0x8000000000000000ull);
    // Values inside the range must come out as they do from TruncateToInt64; these two repeat
    // inputs from the table above.
    EXPECT_EQ(guest::HostTruncateToInt64(std::nextafter(kTwoTo63, 0.0)), 0x7FFFFFFFFFFFFC00ll);
    EXPECT_EQ(guest::HostTruncateToInt64(-2.75), -2);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

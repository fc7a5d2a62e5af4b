// The 12-byte format's rounding to double and its widening from double.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "c_runtime/long_double12.h"

namespace {
namespace QEL_TEST_UNIT {

using c_runtime::LongDouble12;

// The initialiser of `value` gives sign and exponent, the high and low 32 bits of the significand,
// then the 16-bit extension. The table expects status 0 for a result in the normal range or a
// zero, 2 for a denormal or an underflow, and 1 for infinity.
struct ToDoubleCase {
    const char* name;
    LongDouble12 value;
    uint64_t bits;
    int status;
};

class Ld12ToDoubleTest : public testing::TestWithParam<ToDoubleCase> {};

TEST_P(Ld12ToDoubleTest, GivesTheTitlesBitsAndStatus) {
    const auto& c = GetParam();
    // No case expects -1, so a status that was never set shows up as a failure.
    int status = -1;
    EXPECT_EQ(c_runtime::Ld12ToDouble(c.value, c.value.extension, status), c.bits) << std::hex << c.bits;
    EXPECT_EQ(status, c.status);
}

// A double keeps 53 significant bits, all 32 of `high` and the top 21 of `low`, so 0x400 in `low`
// is exactly half a unit. Half alone is dropped even when the last kept bit is odd (0xC00), which
// differs from nearest even; one more bit in `low` or the extension rounds up. Exponent 0x3BCD is
// 2^-1074, the smallest denormal. Three quarters of it (0x3BCC, 0xC0000000) gives 0, and seven
// eighths (0xE0000000) gives 1.
INSTANTIATE_TEST_SUITE_P(
    Table, Ld12ToDoubleTest,
    testing::Values(
        ToDoubleCase{"One", {0x3FFF, 0x80000000u, 0, 0}, 0x3FF0000000000000ull, 0},
        ToDoubleCase{"MinusTen", {0xC002, 0xA0000000u, 0, 0}, 0xC024000000000000ull, 0},
        ToDoubleCase{"AnExactTieIsTruncated", {0x3FFF, 0x80000000u, 0x400u, 0}, 0x3FF0000000000000ull, 0},
        ToDoubleCase{"ATieOnAnOddLastBitIsTruncatedToo", {0x3FFF, 0x80000000u, 0xC00u, 0}, 0x3FF0000000000001ull, 0},
        ToDoubleCase{"TheExtensionBreaksTheTie", {0x3FFF, 0x80000000u, 0x400u, 1}, 0x3FF0000000000001ull, 0},
        ToDoubleCase{"LowBitsBreakTheTie", {0x3FFF, 0x80000000u, 0x401u, 0}, 0x3FF0000000000001ull, 0},
        ToDoubleCase{"RoundingCarriesIntoTheExponent", {0x3FFF, 0xFFFFFFFFu, 0xFFFFFC01u, 0}, 0x4000000000000000ull, 0},
        ToDoubleCase{"ZeroKeepsItsSign", {0x8000, 0, 0, 0}, 0x8000000000000000ull, 0},
        ToDoubleCase{"AnUnnormalisedTinyValueIsAnUnderflow", {0x0000, 0, 0, 5}, 0, 2},
        ToDoubleCase{"SmallestNormal", {0x3C01, 0x80000000u, 0, 0}, 0x0010000000000000ull, 0},
        ToDoubleCase{"HalfTheSmallestNormalIsADenormal", {0x3C00, 0x80000000u, 0, 0}, 0x0008000000000000ull, 2},
        ToDoubleCase{"SmallestDenormal", {0x3BCD, 0x80000000u, 0, 0}, 0x0000000000000001ull, 2},
        ToDoubleCase{"ThreeSmallestDenormals", {0x3BCE, 0xC0000000u, 0, 0}, 0x0000000000000003ull, 2},
        ToDoubleCase{"ADenormalRoundBitWithNothingBelowIsTruncated", {0x3BCC, 0xC0000000u, 0, 0}, 0, 2},
        ToDoubleCase{"ADenormalRoundBitWithABitBelowRoundsUp", {0x3BCC, 0xE0000000u, 0, 0}, 1, 2},
        ToDoubleCase{"BelowTheDenormalsIsZero", {0xBBCA, 0x80000000u, 0, 0}, 0x8000000000000000ull, 2},
        ToDoubleCase{"LargestDouble", {0x43FE, 0xFFFFFFFFu, 0xFFFFF800u, 0}, 0x7FEFFFFFFFFFFFFFull, 0},
        ToDoubleCase{"AboveTheLargestIsInfinity", {0x43FF, 0x80000000u, 0, 0}, 0x7FF0000000000000ull, 1},
        ToDoubleCase{"ANaNBecomesInfinity", {0xFFFF, 0xC0000000u, 0, 0}, 0xFFF0000000000000ull, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct WidenCase {
    const char* name;
    double value;
    LongDouble12 expected;
};

class WidenTest : public testing::TestWithParam<WidenCase> {};

TEST_P(WidenTest, IsExactAndRoundsBack) {
    const auto& c = GetParam();
    const LongDouble12 wide = c_runtime::DoubleToLongDouble12(std::bit_cast<uint64_t>(c.value));
    EXPECT_EQ(wide.exponent, c.expected.exponent);
    EXPECT_EQ(wide.high, c.expected.high);
    EXPECT_EQ(wide.low, c.expected.low);
    // The 53 bits of a double fit in the 64 bits of `high` and `low`, so nothing reaches the
    // extension.
    EXPECT_EQ(wide.extension, 0);
    // A NaN cannot make the round trip, since narrowing turns it into an infinity. Comparing bits
    // rather than values also checks the sign of -0.0.
    if (std::isfinite(c.value)) {
        int status;
        EXPECT_EQ(c_runtime::Ld12ToDouble(wide, 0, status), std::bit_cast<uint64_t>(c.value));
    }
}

// 10 is 1.25 * 2^3, so its exponent is 0x3FFF + 3 = 0x4002 and its significand, with the leading
// one stored, starts 0xA0000000. The lowest fraction bit of a double lands on 0x800 in `low`, as
// the NaN case shows.
INSTANTIATE_TEST_SUITE_P(
    Table, WidenTest,
    testing::Values(WidenCase{"Ten", 10.0, {0x4002, 0xA0000000u, 0, 0}},
                    WidenCase{"MinusZero", -0.0, {0x8000, 0, 0, 0}},
                    WidenCase{"SmallestDenormalIsNormalised", 0x1p-1074, {0x3BCD, 0x80000000u, 0, 0}},
                    WidenCase{"LargestDenormal", 0x0.fffffffffffffp-1022, {0x3C00, 0xFFFFFFFFu, 0xFFFFF000u, 0}},
                    WidenCase{"Infinity", INFINITY, {0x7FFF, 0x80000000u, 0, 0}},
                    WidenCase{"QuietNaN", std::bit_cast<double>(0xFFF8000000000001ull), {0xFFFF, 0xC0000000u, 0x800u, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace

// The 24-bit float depth format: chosen values both ways, rounding and its
// ties, the clamps, and every 24-bit value back and forth.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "kivo/rariv_depth.h"

namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::rariv::Float20e4To32;
using kivo::graphics::rariv::Float32To20e4;

// Converts between 32-bit floats and a 24-bit depth code with four exponent bits above twenty
// mantissa bits, using Float32To20e4 and Float20e4To32. An exponent field e from 1 to 15 means
// 2^(e - 15) * (1 + mantissa / 2^20), and field 0 holds denormals in steps of 2^-34. Chosen values
// pin each direction on its own first. The round trip then ties the two together, and the last
// test checks that codes compare like the depths they stand for.
struct ToFormatCase {
    const char* name;
    uint32_t float_bits;
    bool round;
    uint32_t expected;
};

class Float32To20e4Test : public testing::TestWithParam<ToFormatCase> {};

// Inputs are given as bit patterns so that NaN, negative zero and single mantissa bits reach the
// conversion exactly.
TEST_P(Float32To20e4Test, GivesThe24BitValue) {
    const auto& c = GetParam();
    EXPECT_EQ(Float32To20e4(std::bit_cast<float>(c.float_bits), c.round), c.expected);
}

// A float has 23 mantissa bits and the format 20, so the low three are dropped and 4 of 8 is a
// tie. 0x3F800004 lies between codes 0xF00000 and 0xF00001 and goes to the even 0xF00000;
// 0x3F80000C lies between 0xF00001 and 0xF00002 and goes to 0xF00002.
INSTANTIATE_TEST_SUITE_P(
    Values, Float32To20e4Test,
    testing::Values(ToFormatCase{"OneIsExponent15", 0x3F800000, true, 0xF00000},
                    ToFormatCase{"HalfIsExponent14", 0x3F000000, true, 0xE00000},
                    ToFormatCase{"ZeroIsZero", 0x00000000, true, 0},
                    ToFormatCase{"NegativeZeroIsZero", 0x80000000, true, 0},
                    ToFormatCase{"NegativeIsZero", 0xBF800000, true, 0},
                    ToFormatCase{"NaNIsZero", 0x7FC00000, true, 0},
                    ToFormatCase{"TwoIsTheLargestValue", 0x40000000, true, 0xFFFFFF},
                    ToFormatCase{"InfinityIsTheLargestValue", 0x7F800000, false, 0xFFFFFF},
                    ToFormatCase{"DroppedBitsBelowHalfRoundDown", 0x3E99999A, true, 0xD33333},
                    ToFormatCase{"DroppedBitsAboveHalfRoundUp", 0x3F800005, true, 0xF00001},
                    ToFormatCase{"ATieRoundsToEvenDown", 0x3F800004, true, 0xF00000},
                    ToFormatCase{"ATieRoundsToEvenUp", 0x3F80000C, true, 0xF00002},
                    ToFormatCase{"WithoutRoundingTheBitsAreCut", 0x3F800007, false, 0xF00000},
                    ToFormatCase{"RoundingCarriesIntoTheExponent", 0x3F7FFFFF, true, 0xF00000},
                    ToFormatCase{"SmallestNormalIsExponent1", 0x38800000, true, 0x100000},
                    ToFormatCase{"HalfTheSmallestNormalIsADenormal", 0x38000000, true, 0x080000},
                    ToFormatCase{"SmallestDenormal", 0x2E800000, true, 0x000001},
                    ToFormatCase{"AQuarterOfTheSmallestDenormalIsZero", 0x2D800000, true, 0},
                    ToFormatCase{"ADenormalRoundsUpToTheSmallestNormal", 0x387FFFFF, true, 0x100000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Float20e4To32Test, GivesTheFloatOfChosenValues) {
    EXPECT_EQ(Float20e4To32(0xF00000), 1.0f);
    EXPECT_EQ(Float20e4To32(0xE00000), 0.5f);
    EXPECT_EQ(Float20e4To32(0), 0.0f);
    // The lowest mantissa bit at the smallest exponent: 2^-14 / 2^20.
    EXPECT_EQ(Float20e4To32(0x000001), std::ldexp(1.0f, -34));
    EXPECT_EQ(Float20e4To32(0x080000), std::ldexp(1.0f, -15));
    // Just below 2: the twenty mantissa bits move up by three, so the low three bits of the float
    // are zero.
    EXPECT_EQ(std::bit_cast<uint32_t>(Float20e4To32(0xFFFFFF)), 0x3FFFFFF8u);
    EXPECT_EQ(Float20e4To32(0xFF000001), std::ldexp(1.0f, -34)) << "bits above 24 are not part of the value";
}

// Each code has an exact float, so no bits are left to drop and both rounding settings must agree.
TEST(DepthFormatRoundTripTest, EveryValueComesBackExactly) {
    for (uint32_t v = 0; v < (1u << 24); ++v) {
        const float f = Float20e4To32(v);
        ASSERT_EQ(Float32To20e4(f, true), v) << std::hex << v;
        ASSERT_EQ(Float32To20e4(f, false), v) << std::hex << v;
    }
}

TEST(DepthFormatRoundTripTest, ValuesAreOrderedLikeTheirCodes) {
    // Below the value of code 0, so the strict comparison holds on the first pass.
    float previous = -1.0f;
    // The step is odd and changes both low bytes, which samples 65,281 codes across all exponents.
    for (uint32_t v = 0; v < (1u << 24); v += 0x101) {
        const float f = Float20e4To32(v);
        ASSERT_GT(f, previous) << std::hex << v;
        previous = f;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// The native 32-bit conversion toward zero against the translated code's
// fctiwz, word for word, at the values where saturation and NaN decide.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "guest/truncate_to_integer.h"
#include "ppc_double_ops.h"

namespace {
namespace QEL_TEST_UNIT {

struct Conversion {
    const char* name;
    // Held as a pattern rather than a double so that a row can fix the sign and payload of a NaN,
    // or make it signalling.
    uint64_t bits;  // the double converted
    uint32_t word;  // the word fctiwz gives
};

// The literal is rounded to the nearest double first: near 2^31 the doubles lie 2^-21 apart above
// and 2^-22 below, so 2147483648.0000005 is the very next one up.
constexpr uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }

// The fraction goes before the range decides: 2147483647.5 becomes 2147483647 and fits, while
// 2147483648.0 saturates to the same 0x7FFFFFFF. A NaN of either sign gives 0x80000000, the word
// -2^31 also gives.
const Conversion kConversions[] = {
    {"QuietNaN", 0x7FF8000000000000ull, 0x80000000u},
    {"NegativeNaNWithPayload", 0xFFF8000012345678ull, 0x80000000u},
    {"SignallingNaN", 0x7FF0000000000001ull, 0x80000000u},
    {"PlusInfinity", 0x7FF0000000000000ull, 0x7FFFFFFFu},
    {"MinusInfinity", 0xFFF0000000000000ull, 0x80000000u},
    {"TwoTo31", Bits(2147483648.0), 0x7FFFFFFFu},
    {"JustAboveTwoTo31", Bits(2147483648.0000005), 0x7FFFFFFFu},
    {"TwoTo31MinusOne", Bits(2147483647.0), 0x7FFFFFFFu},
    {"JustBelowTwoTo31MinusOne", Bits(2147483646.9999998), 0x7FFFFFFEu},
    {"TwoTo31MinusAHalf", Bits(2147483647.5), 0x7FFFFFFFu},
    {"MinusTwoTo31", Bits(-2147483648.0), 0x80000000u},
    {"JustAboveMinusTwoTo31", Bits(-2147483647.9999998), 0x80000001u},
    {"JustBelowMinusTwoTo31", Bits(-2147483648.0000005), 0x80000000u},
    {"MinusTwoTo31MinusOne", Bits(-2147483649.0), 0x80000000u},
    {"LargestFloatBelowTwoTo31", Bits(2147483520.0), 0x7FFFFF80u},
    {"PlusZero", Bits(0.0), 0x00000000u},
    {"MinusZero", 0x8000000000000000ull, 0x00000000u},
    {"Denormal", 0x0000000000000001ull, 0x00000000u},
    {"JustBelowOne", Bits(0.9999999999999999), 0x00000000u},
    {"MinusJustBelowOne", Bits(-0.9999999999999999), 0x00000000u},
    {"FivePointNine", Bits(5.9000000953674316), 0x00000005u},
    {"MinusOnePointFive", Bits(-1.5), 0xFFFFFFFFu},
    {"JustAboveTwoTo16", Bits(65536.75), 0x00010000u},
};

class TruncateToInt32Conversion : public testing::TestWithParam<Conversion> {};

TEST_P(TruncateToInt32Conversion, GivesTheFctiwzWord) {
    const Conversion& c = GetParam();
    const double x = std::bit_cast<double>(c.bits);
    EXPECT_EQ(static_cast<uint32_t>(guest::TruncateToInt32(x)), c.word);
    // The result comes back in a double, as in a floating-point register, with the integer in its
    // low 32 bits; the casts below drop the high half, which is left unchecked.
    const uint64_t register_bits = std::bit_cast<uint64_t>(ppc_ops::Fctiwz(x));
    EXPECT_EQ(static_cast<uint32_t>(register_bits), c.word);
    EXPECT_EQ(static_cast<uint32_t>(guest::TruncateToInt32(x)), static_cast<uint32_t>(register_bits));
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Edges, TruncateToInt32Conversion, testing::ValuesIn(kConversions),
                         [](const testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace

// The integer rotate, mask, shift and count instructions against values
// worked out by hand from the instruction definitions.
#include <gtest/gtest.h>

#include "ppc_int_ops.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace ppc_ops;

struct RotateCase {
    // Becomes the test's suffix through the name generator, so within a suite it must be unique
    // and hold only letters, digits and underscores.
    const char* name;
    uint64_t rs;
    // Mask positions count from the word's most significant bit, so 0 is the top bit and 31 the
    // lowest. When mb is above me the mask wraps round.
    uint32_t sh, mb, me;
    uint64_t rlwinm;
};

class Rotates : public ::testing::TestWithParam<RotateCase> {};

TEST_P(Rotates, RlwinmGivesTheMaskedRotatedWord) {
    const RotateCase& c = GetParam();
    EXPECT_EQ(Rlwinm(c.rs, c.sh, c.mb, c.me), c.rlwinm);
}

// The right shift by four is a rotate left by 28: 0x87654321 becomes 0x18765432, and the mask 4 to
// 31 clears the top nibble. In the wrapping case, the mask 31 to 0 spans the whole upper half as
// well, where a second copy of the rotated word shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rotates,
    ::testing::Values(
        RotateCase{"KeepsTheLowHalfWord", 0xFFFFFFFF12345678ull, 0, 16, 31, 0x5678},
        RotateCase{"ShiftsLeftByFour", 0x0000000087654321ull, 4, 0, 27, 0x76543210},
        RotateCase{"ShiftsRightByFourAsRotateTwentyEight", 0x87654321ull, 28, 4, 31, 0x08765432},
        RotateCase{"ExtractsTheTopByte", 0xAB000000ull, 8, 24, 31, 0xAB},
        RotateCase{"IgnoresTheUpperHalfOfTheSource", 0xDEADBEEF00000001ull, 1, 0, 31, 2},
        RotateCase{"AWrappingMaskKeepsTheRotatedWordInTheUpperHalf", 0x0000000080000001ull, 0, 31, 0,
                   0x8000000180000001ull}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rlwimi, InsertsTheRotatedFieldAndKeepsTheRest) {
    // rlwimi r3,r4,8,16,23: byte 0 of r4 into bits 16-23 of r3.
    EXPECT_EQ(Rlwimi(0x11223344ull, 0x000000ABull, 8, 16, 23), 0x1122AB44ull);
    // A full mask replaces just the low word; the destination's upper half stays.
    EXPECT_EQ(Rlwimi(0xFFFFFFFF00000000ull, 0x12345678ull, 0, 0, 31), 0xFFFFFFFF12345678ull);
}

TEST(Rldicr, RotatesAndClearsTheLowBits) {
    EXPECT_EQ(Rldicr(0x0123456789ABCDEFull, 4, 59), 0x123456789ABCDEF0ull);
    // The rotate gives 3, with the old top bit now in the lowest place; the mask ending at bit 62
    // clears it and leaves 2.
    EXPECT_EQ(Rldicr(0x8000000000000001ull, 1, 62), 0x0000000000000002ull);
}

struct SradCase {
    const char* name;
    uint64_t rs, rb, result;
    uint8_t carry;
};

class ArithmeticShifts : public ::testing::TestWithParam<SradCase> {};

TEST_P(ArithmeticShifts, SradGivesTheValueAndTheCarry) {
    const SradCase& c = GetParam();
    // Neither valid carry is 7, so a shift that leaves the carry unwritten fails the check below.
    uint8_t carry = 7;
    EXPECT_EQ(Srad(c.rs, c.rb, carry), c.result);
    EXPECT_EQ(carry, c.carry);
}

// Carry needs both a negative source and a one bit shifted out: 0x...F1 by 4 loses a 1 and
// carries, 0x...00 loses zeros and does not. The count 0x84 keeps 0x04 after the cut to seven
// bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArithmeticShifts,
    ::testing::Values(SradCase{"APositiveValueHasNoCarry", 0x100ull, 4, 0x10ull, 0},
                      SradCase{"ANegativeValueShiftingOutOnesCarries", 0xFFFFFFFFFFFFFFF1ull, 4, ~0ull, 1},
                      SradCase{"ANegativeValueShiftingOutZerosDoesNotCarry", 0xFFFFFFFFFFFFFF00ull, 4,
                               0xFFFFFFFFFFFFFFF0ull, 0},
                      SradCase{"ShiftsOfSixtyFourAndMoreGiveTheSign", 0x8000000000000000ull, 64, ~0ull, 1},
                      SradCase{"OnlyTheLowSevenBitsOfTheCountCount", 0x100ull, 0x84, 0x10ull, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct WordShiftCase {
    const char* name;
    uint64_t rs, rb, left, right;
};

class WordShifts : public ::testing::TestWithParam<WordShiftCase> {};

TEST_P(WordShifts, SlwAndSrwTakeTheCountsLowSixBits) {
    const WordShiftCase& c = GetParam();
    EXPECT_EQ(Slw(c.rs, c.rb), c.left);
    EXPECT_EQ(Srw(c.rs, c.rb), c.right);
}

// The count is taken modulo 64, not 32: 63 clears the word, 64 leaves it alone, and 66 shifts by
// 2, turning 0x40 into 0x100 or 0x10.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordShifts,
    ::testing::Values(WordShiftCase{"TheUpperHalfIsNeitherShiftedInNorKept", 0xFFFFFFFF80000001ull, 1, 2, 0x40000000},
                      WordShiftCase{"ThirtyOneIsTheLastPlace", 0x80000001ull, 31, 0x80000000ull, 1},
                      WordShiftCase{"ThirtyTwoToSixtyThreeGiveZero", 0xFFFFFFFFull, 63, 0, 0},
                      WordShiftCase{"SixtyFourShiftsByNothing", 0x12345678ull, 64, 0x12345678ull, 0x12345678ull},
                      WordShiftCase{"SixtySixShiftsByTwo", 0x40ull, 66, 0x100ull, 0x10ull},
                      WordShiftCase{"TheCountsUpperBitsAreIgnored", 0x40ull, 0xFFFFFF01ull, 0x80ull, 0x20ull}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cntlzw, CountsTheLowWordsLeadingZeros) {
    EXPECT_EQ(Cntlzw(0), 32u);
    // Ones in the upper half must not count; the low word is 1, which has 31 zeros above its only
    // set bit.
    EXPECT_EQ(Cntlzw(0xFFFFFFFF00000001ull), 31u);
    EXPECT_EQ(Cntlzw(0x80000000ull), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

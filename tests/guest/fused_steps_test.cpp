// The single-precision fused steps, fmadds, fmsubs, fnmadds and fnmsubs, in
// both forms (ppc_ops on doubles for translated code, guest:: on floats for
// native code): a * c + b rounded once, to single. libm's fma rounded to
// double and that double rounded to single is a second rounding, which is
// wrong where the double lands on a tie between two singles the exact value
// was not on; those cases are recomputed, and every other word (NaNs,
// infinities, zero signs, overflow) stays as it was. The host's MXCSR leaves
// the call as it came in.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

#include "guest/fused_steps.h"
#include "ppc_float_ops.h"

namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kDefaultMxcsr = 0x1F80u;  // every exception masked, round to nearest
constexpr uint32_t kFlushBits = 0x8040u;     // flush-to-zero, denormals-are-zero
constexpr uint32_t kRoundUp = 0x4000u;
constexpr uint32_t kInexact = 0x0020u, kDivideByZero = 0x0004u, kDenormalOperand = 0x0002u, kInvalid = 0x0001u;

uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }
uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }
float Float(uint32_t bits) { return std::bit_cast<float>(bits); }
double Register(uint32_t bits) { return ppc_ops::SingleBitsToDouble(bits); }

// Operands in the guest's order frA, frC, frB (a * c + b) and the four words,
// all single.
struct SingleCase {
    const char* name;
    uint32_t a, c, b;
    uint32_t madds, msubs, nmadds, nmsubs;
};

std::string CaseName(const testing::TestParamInfo<SingleCase>& info) { return info.param.name; }
void PrintTo(const SingleCase& t, std::ostream* os) { *os << t.name; }

void ExpectBothFormsGive(const SingleCase& t) {
    const double a = Register(t.a), c = Register(t.c), b = Register(t.b);
    EXPECT_EQ(Bits(ppc_ops::Fmadds(a, c, b)), Bits(Register(t.madds))) << "fmadds";
    EXPECT_EQ(Bits(ppc_ops::Fmsubs(a, c, b)), Bits(Register(t.msubs))) << "fmsubs";
    EXPECT_EQ(Bits(ppc_ops::Fnmadds(a, c, b)), Bits(Register(t.nmadds))) << "fnmadds";
    EXPECT_EQ(Bits(ppc_ops::Fnmsubs(a, c, b)), Bits(Register(t.nmsubs))) << "fnmsubs";
    const float fa = Float(t.a), fc = Float(t.c), fb = Float(t.b);
    EXPECT_EQ(Bits(guest::Fmadds(fa, fc, fb)), t.madds) << "native fmadds";
    EXPECT_EQ(Bits(guest::Fmsubs(fa, fc, fb)), t.msubs) << "native fmsubs";
    EXPECT_EQ(Bits(guest::Fnmadds(fa, fc, fb)), t.nmadds) << "native fnmadds";
    EXPECT_EQ(Bits(guest::Fnmsubs(fa, fc, fb)), t.nmsubs) << "native fnmsubs";
}

// Where rounding to double first gives another single. The words were worked
// out in exact rational arithmetic (ulp: the single's unit in the last place
// at the result; a tail below half a double ulp is lost by the double).
//  - Average::Add's step: a = 2^23 + 1 (the old total weight), c = 0x27FFFFFE
//    = (2^24 - 2) x 2^-71 (the mean), b = 1 + 2^-23 (weight x value). The
//    product is (2^47 - 2) x 2^-71 = 2^-24 - 2^-70, the sum 1 + 2^-23 + 2^-24
//    - 2^-70: just under the tie between 1 + 2^-23 and 1 + 2^-22, so it rounds
//    down to 0x3F800001; its double is the tie, which goes to the even
//    0x3F800002. a * c - b = -(1 + 2^-23 - 2^-24 + 2^-70): just past the tie
//    between 1 and 1 + 2^-23, so 0xBF800001; the double's tie gives 0xBF800000.
//  - The same negated (a and b): every word negated.
//  - A product on a tie less a tiny addend: a = 1549 x 2^-10, c = 10831 x
//    2^-14, a * c = (2^24 + 3) x 2^-24 = 1 + 2^-23 + 2^-24, the tie between
//    1 + 2^-23 (odd) and 1 + 2^-22 (even); b = 2^-60, under half a double ulp
//    at 1 (2^-53). a * c - b is below the tie: 0x3F800001, where the double
//    (the tie) gives 0x3F800002. a * c + b is above it: 0x3F800002 either way.
//  - A product on a tie plus a tiny addend, the even neighbour below: a =
//    24929 x 2^-15, c = 673 x 2^-9, a * c = (2^24 + 1) x 2^-24 = 1 + 2^-24, the
//    tie between 1 (even) and 1 + 2^-23; b = 2^-60. a * c + b is above the tie:
//    0x3F800001, the double's tie gives 0x3F800000; a * c - b is below it:
//    0x3F800000 either way.
//  - Among the subnormal singles (ulp 2^-149): a = (2^23 + 1) x 2^-100, c =
//    (2^24 - 2) x 2^-97, a * c = 2^-150 - 2^-196, b = (2^22 + 1) x 2^-149
//    (0x00400001, a denormal). a * c + b = (2^22 + 1.5) x 2^-149 - 2^-196,
//    whose double (ulp 2^-179) is the tie: 0x00400001 once, 0x00400002 twice.
//    a * c - b = -((2^22 + 0.5) x 2^-149 + 2^-196), past the tie: 0x80400001
//    once, 0x80400000 twice.
//  - At the top of the singles: a = 2^23 + 1, c = (2^24 - 2) x 2^56, a * c =
//    2^103 - 2^57, b = the largest single (2^24 - 1) x 2^104. a * c + b is
//    2^57 under the tie between the largest single and 2^128, so it stays the
//    largest single, 0x7F7FFFFF, where the double's tie overflows to infinity.
//    a * c - b = -((2^24 - 1.5) x 2^104 + 2^57), past the tie between 0xFF7FFFFE
//    and 0xFF7FFFFF: 0xFF7FFFFF once, the even 0xFF7FFFFE twice.
class FusedStepsRoundOnce : public testing::TestWithParam<SingleCase> {};

TEST_P(FusedStepsRoundOnce, BothFormsGiveTheExactValueRoundedToSingle) { ExpectBothFormsGive(GetParam()); }

// The table holds what it says: rounding libm's double again gives another
// word for fmadds or fmsubs.
TEST_P(FusedStepsRoundOnce, RoundingTheDoubleAgainWouldGiveAnotherWord) {
    const SingleCase& t = GetParam();
    const double a = Register(t.a), c = Register(t.c), b = Register(t.b);
    const uint32_t madds = Bits(static_cast<float>(guest::FusedMultiplyAdd(a, c, b)));
    const uint32_t msubs = Bits(static_cast<float>(guest::FusedMultiplySub(a, c, b)));
    EXPECT_TRUE(madds != t.madds || msubs != t.msubs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FusedStepsRoundOnce,
    testing::Values(
        SingleCase{"AverageAddsSumJustUnderATie", 0x4B000001u, 0x27FFFFFEu, 0x3F800001u, 0x3F800001u, 0xBF800001u,
                   0xBF800001u, 0x3F800001u},
        SingleCase{"TheSameNegated", 0xCB000001u, 0x27FFFFFEu, 0xBF800001u, 0xBF800001u, 0x3F800001u, 0x3F800001u,
                   0xBF800001u},
        SingleCase{"AProductOnATieLessATinyAddendRoundsDown", 0x3FC1A000u, 0x3F293C00u, 0x21800000u, 0x3F800002u,
                   0x3F800001u, 0xBF800002u, 0xBF800001u},
        SingleCase{"AProductOnATiePlusATinyAddendRoundsUp", 0x3F42C200u, 0x3FA84000u, 0x21800000u, 0x3F800001u,
                   0x3F800000u, 0xBF800001u, 0xBF800000u},
        SingleCase{"ASumAmongTheSubnormalSingles", 0x19000001u, 0x1AFFFFFEu, 0x00400001u, 0x00400001u, 0x80400001u,
                   0x80400001u, 0x00400001u},
        SingleCase{"ASumJustUnderTheOverflowTieStaysFinite", 0x4B000001u, 0x677FFFFEu, 0x7F7FFFFFu, 0x7F7FFFFFu,
                   0xFF7FFFFFu, 0xFF7FFFFFu, 0x7F7FFFFFu}),
    CaseName);

// Words that one rounding and two share, which must not change.
class FusedStepsKeep : public testing::TestWithParam<SingleCase> {};

TEST_P(FusedStepsKeep, BothFormsGiveTheirWord) { ExpectBothFormsGive(GetParam()); }

#define SAME4(w) w, w, w, w
INSTANTIATE_TEST_SUITE_P(
    Cases, FusedStepsKeep,
    testing::Values(
        SingleCase{"TwoTimesThreeAndOne", 0x40000000u, 0x40400000u, 0x3F800000u, 0x40E00000u, 0x40A00000u,
                   0xC0E00000u, 0xC0A00000u},
        // 1 + 2^-24 and 1 - 2^-25 are exact ties: to the even neighbour.
        SingleCase{"AnExactTieGoesToTheEvenSingleBelow", 0x3F800000u, 0x3F800000u, 0x33800000u, 0x3F800000u,
                   0x3F7FFFFFu, 0xBF800000u, 0xBF7FFFFFu},
        // 1 + 2^-23 + 2^-24: up to 1 + 2^-22; 1 + 2^-23 - 2^-24: down to 1.
        SingleCase{"AnExactTieGoesToTheEvenSingleAbove", 0x3F800001u, 0x3F800000u, 0x33800000u, 0x3F800002u,
                   0x3F800000u, 0xBF800002u, 0xBF800000u},
        SingleCase{"AnExactZeroSumIsPositiveAndNegatedToMinusZero", 0x3F800000u, 0x3F800000u, 0xBF800000u,
                   0x00000000u, 0x40000000u, 0x80000000u, 0xC0000000u},
        // -0 x 1 + -0 = -0; -0 x 1 - -0 = +0.
        SingleCase{"MinusZeroProductAndAddend", 0x80000000u, 0x3F800000u, 0x80000000u, 0x80000000u, 0x00000000u,
                   0x00000000u, 0x80000000u},
        // 2^-100 x 2^-100 = 2^-200: too small for any single, a zero of its sign.
        SingleCase{"ATinyProductIsAZeroOfItsSign", 0x0D800000u, 0x0D800000u, 0x00000000u, 0x00000000u,
                   0x00000000u, 0x80000000u, 0x80000000u},
        SingleCase{"ATinyNegativeProductIsMinusZero", 0x0D800000u, 0x8D800000u, 0x00000000u, 0x80000000u,
                   0x80000000u, 0x00000000u, 0x00000000u},
        // 2^-149 - 2^-200 is nearest the smallest denormal.
        SingleCase{"TheSmallestDenormalLessATail", 0x0D800000u, 0x8D800000u, 0x00000001u, 0x00000001u,
                   0x80000001u, 0x80000001u, 0x00000001u},
        // (2 - 2^-23) x 2^128 is a double, past every single.
        SingleCase{"APastTheLargestSingleOverflowsToInfinity", 0x7F7FFFFFu, 0x40000000u, 0x00000000u,
                   0x7F800000u, 0x7F800000u, 0xFF800000u, 0xFF800000u},
        SingleCase{"AnInfiniteProduct", 0x7F800000u, 0x40000000u, 0x3F800000u, 0x7F800000u, 0x7F800000u,
                   0xFF800000u, 0xFF800000u},
        SingleCase{"InfinityMinusInfinityIsTheDefaultNaN", 0x7F800000u, 0x3F800000u, 0x7F800000u, 0x7F800000u,
                   0x7FC00000u, 0xFF800000u, 0x7FC00000u},
        SingleCase{"InfinityTimesZeroIsTheDefaultNaN", 0x00000000u, 0x7F800000u, 0x3F800000u, SAME4(0x7FC00000u)},
        SingleCase{"ANegativeQuietNaNAddendKeepsItsSign", 0x40000000u, 0x40400000u, 0xFFC0000Bu,
                   SAME4(0xFFC0000Bu)},
        SingleCase{"ASignallingNaNInAIsQuietedAndWins", 0x7F80000Au, 0xFFC0000Cu, 0x7FC0000Bu, SAME4(0x7FC0000Au)}),
    CaseName);

// Translated code holds doubles: operands off the single grid are rounded
// once too. a = c = 1 + 2^-30, b = 2^-24 - 2^-29: a * c + b = 1 + 2^-24 +
// 2^-60, above the tie between 1 and 1 + 2^-23 (0x3F800001), where its double
// is the tie (0x3F800000).
TEST(FusedStepsOnDoubles, AnExactSumOffTheSingleGridIsRoundedOnce) {
    const double a = std::bit_cast<double>(0x3FF0000000400000ull);
    const double b = std::bit_cast<double>(0x3E6F000000000000ull);
    EXPECT_EQ(Bits(ppc_ops::Fmadds(a, a, b)), Bits(Register(0x3F800001u)));
    EXPECT_EQ(Bits(ppc_ops::Fmsubs(a, a, -b)), Bits(Register(0x3F800001u)));
    EXPECT_EQ(Bits(ppc_ops::Fnmadds(a, a, b)), Bits(Register(0xBF800001u)));
}

// The MXCSR the call came in with, word for word, but for the inexact flag
// the rounding itself raises: the rounding field, the flags raised before and
// the flush bits.
class FusedStepsMxcsr : public testing::TestWithParam<uint32_t> {
protected:
    void TearDown() override { _mm_setcsr(host_); }
    unsigned host_ = _mm_getcsr();
};

TEST_P(FusedStepsMxcsr, IsLeftAsItCameInOnTheLongWay) {
    const uint32_t before = GetParam();
    // Average::Add's step and a product on a tie less a tiny addend: inexact,
    // neither overflowing nor underflowing, each taking the long way for at
    // least one of the two steps in every rounding mode.
    for (const auto& [a, c, b] : {std::tuple{0x4B000001u, 0x27FFFFFEu, 0x3F800001u},
                                  std::tuple{0x3FC1A000u, 0x3F293C00u, 0x21800000u}}) {
        uint32_t after[4];
        _mm_setcsr(before);
        volatile double translated_madds = ppc_ops::Fmadds(Register(a), Register(c), Register(b));
        after[0] = _mm_getcsr();
        _mm_setcsr(before);
        volatile double translated_msubs = ppc_ops::Fmsubs(Register(a), Register(c), Register(b));
        after[1] = _mm_getcsr();
        _mm_setcsr(before);
        volatile float native_madds = guest::Fmadds(Float(a), Float(c), Float(b));
        after[2] = _mm_getcsr();
        _mm_setcsr(before);
        volatile float native_msubs = guest::Fmsubs(Float(a), Float(c), Float(b));
        after[3] = _mm_getcsr();
        _mm_setcsr(host_);
        (void)translated_madds, (void)translated_msubs, (void)native_madds, (void)native_msubs;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(after[i], before | kInexact) << std::hex << a << " " << c << " " << b << ", step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FusedStepsMxcsr,
                         testing::Values(kDefaultMxcsr, kDefaultMxcsr | kFlushBits,
                                         kDefaultMxcsr | kDivideByZero | kInvalid, kDefaultMxcsr | kInexact,
                                         kDefaultMxcsr | kRoundUp | kFlushBits | kDivideByZero),
                         [](const auto& info) {
                             switch (info.index) {
                                 case 0: return std::string("ToNearest");
                                 case 1: return std::string("FlushBitsSet");
                                 case 2: return std::string("OtherFlagsRaised");
                                 case 3: return std::string("InexactAlreadyRaised");
                                 default: return std::string("RoundingUpFlushingWithAFlag");
                             }
                         });

// An exact denormal result also takes the long way (below 2^-126), and an
// exact step raises no rounding flag: the inexact flag the long way clears is
// set again only if it was set before.
TEST(FusedStepsMxcsrExact, AnExactDenormalResultRaisesNoFlag) {
    const unsigned host = _mm_getcsr();
    // 2^-100 x 2^-40 + 0 = 2^-140, the denormal 0x00000200.
    for (const uint32_t before : {kDefaultMxcsr, kDefaultMxcsr | kDivideByZero | kInvalid, kDefaultMxcsr | kRoundUp}) {
        _mm_setcsr(before);
        const uint64_t translated = Bits(ppc_ops::Fmadds(Register(0x0D800000u), Register(0x2B800000u), 0.0));
        const uint32_t after_translated = _mm_getcsr();
        _mm_setcsr(before);
        const uint32_t native = Bits(guest::Fmadds(Float(0x0D800000u), Float(0x2B800000u), 0.0f));
        const uint32_t after_native = _mm_getcsr();
        _mm_setcsr(host);
        EXPECT_EQ(translated, Bits(Register(0x00000200u)));
        EXPECT_EQ(native, 0x00000200u);
        // frsp's widening of the denormal single back to a double reads a
        // denormal operand, the one flag it raises.
        EXPECT_EQ(after_translated, before | kDenormalOperand) << std::hex << before;
        EXPECT_EQ(after_native, before) << std::hex << before;
    }
}

// With the flush bits set, normal operands and results round as before.
TEST(FusedStepsFlushMode, NormalValuesRoundOnceWithTheFlushBitsSet) {
    const unsigned host = _mm_getcsr();
    _mm_setcsr(kDefaultMxcsr | kFlushBits);
    const uint32_t madds = Bits(guest::Fmadds(Float(0x4B000001u), Float(0x27FFFFFEu), Float(0x3F800001u)));
    const uint64_t translated = Bits(ppc_ops::Fmadds(Register(0x4B000001u), Register(0x27FFFFFEu), Register(0x3F800001u)));
    _mm_setcsr(host);
    EXPECT_EQ(madds, 0x3F800001u);
    EXPECT_EQ(translated, Bits(Register(0x3F800001u)));
}

}  // namespace QEL_TEST_UNIT
}  // namespace

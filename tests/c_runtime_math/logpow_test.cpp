// log, log10, pow, ldexp and pow's helpers at the values where the title's
// method shows: special arguments in its order, the integer-power path, the
// large-exponent shortcut, no denormal results, and the exponent bookkeeping.
#include <cmath>

#include <gtest/gtest.h>

#include "c_runtime/logpow_functions.h"
#include "c_runtime/math_fp_control.h"
#include "math_cases.h"
#include "qel_pch.h"
#include "support/fake_callees.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace math_test;
using R = Rounding;

PPCFunc* const kLog = &sub_825A9C00;
PPCFunc* const kLog10 = &sub_825A9D80;
PPCFunc* const kPow = &sub_825A8ED0;

// Each row brings its own function, so log, log10 and pow share this fixture. Arguments and
// results are words, and the log rows pass 0 as the unused second argument.
class LogPowTable : public testing::TestWithParam<FloatCase> {};
TEST_P(LogPowTable, GivesTheTitlesBits) { ExpectCase(GetParam()); }

// log(1) is also checked rounding down, where an exact cancellation such as x - x would give -0
// instead of the +0 wanted here. A NaN argument yields the fixed quiet NaN, so its sign and
// payload are lost, unlike in pow.
INSTANTIATE_TEST_SUITE_P(
    Log, LogPowTable,
    testing::Values(FloatCase{"LogOfOneIsPlusZero", kLog, R::kNearest, B(1.0), 0, 0x0},
                    FloatCase{"LogOfOneIsPlusZero", kLog, R::kDown, B(1.0), 0, 0x0},
                    FloatCase{"LogOfInfinityIsInfinity", kLog, R::kNearest, kPlusInf, 0, kPlusInf},
                    FloatCase{"LogOfZeroIsMinusInfinity", kLog, R::kNearest, 0x0, 0, kMinusInf},
                    FloatCase{"LogOfMinusZeroIsMinusInfinity", kLog, R::kUp, kMinusZero, 0, kMinusInf},
                    FloatCase{"LogOfMinusOneIsTheQuietNaN", kLog, R::kNearest, B(-1.0), 0, kQuietNaN},
                    FloatCase{"LogOfMinusInfinityIsTheQuietNaN", kLog, R::kNearest, kMinusInf, 0, kQuietNaN},
                    FloatCase{"LogOfANaNIsTheQuietNaNNotTheArgument", kLog, R::kNearest, 0xFFF8000000000005, 0,
                              kQuietNaN},
                    FloatCase{"Log10OfOneIsPlusZero", kLog10, R::kNearest, B(1.0), 0, 0x0},
                    FloatCase{"Log10OfMinusZeroIsMinusInfinity", kLog10, R::kNearest, kMinusZero, 0, kMinusInf},
                    FloatCase{"Log10OfMinusOneIsTheQuietNaN", kLog10, R::kNearest, B(-1.0), 0, kQuietNaN}),
    CaseName);

// A zero exponent is decided before a NaN base, so NaN to 0 is 1, yet 1 to NaN stays that NaN
// where C's pow gives 1. One to +infinity is 1 but one to -infinity is the default NaN. A base of
// -0 or -infinity keeps its sign only for odd integer exponents: -0 to -1 is -infinity, to -2 it
// is +infinity.
INSTANTIATE_TEST_SUITE_P(
    PowSpecial, LogPowTable,
    testing::Values(
        FloatCase{"PowOfANaNToZeroIsOne", kPow, R::kNearest, kQuietNaN, 0x0, B(1.0)},
        FloatCase{"PowOfANaNToMinusZeroIsOne", kPow, R::kNearest, 0xFFF8000000000001, kMinusZero, B(1.0)},
        FloatCase{"PowOfANaNToOneIsThatNaN", kPow, R::kNearest, 0x7FF8000000000042, B(1.0), 0x7FF8000000000042},
        FloatCase{"PowOfOneToANaNIsThatNaN", kPow, R::kNearest, B(1.0), 0x7FF8000000000042, 0x7FF8000000000042},
        FloatCase{"PowOfZeroToMinusOneIsInfinity", kPow, R::kNearest, 0x0, B(-1.0), kPlusInf},
        FloatCase{"PowOfMinusZeroToMinusOneIsMinusInfinity", kPow, R::kNearest, kMinusZero, B(-1.0), kMinusInf},
        FloatCase{"PowOfMinusZeroToMinusTwoIsInfinity", kPow, R::kNearest, kMinusZero, B(-2.0), kPlusInf},
        FloatCase{"PowOfMinusZeroToThreeIsMinusZero", kPow, R::kNearest, kMinusZero, B(3.0), kMinusZero},
        FloatCase{"PowOfMinusZeroToTwoIsPlusZero", kPow, R::kNearest, kMinusZero, B(2.0), 0x0},
        FloatCase{"PowOfZeroToAHalfIsPlusZero", kPow, R::kNearest, 0x0, B(0.5), 0x0},
        FloatCase{"PowOfMinusZeroToMinusInfinityIsInfinity", kPow, R::kNearest, kMinusZero, kMinusInf, kPlusInf},
        FloatCase{"PowOfOneToInfinityIsOne", kPow, R::kNearest, B(1.0), kPlusInf, B(1.0)},
        FloatCase{"PowOfOneToMinusInfinityIsTheDefaultNaN", kPow, R::kNearest, B(1.0), kMinusInf, kDefaultNaN},
        FloatCase{"PowOfMinusOneToMinusInfinityIsTheDefaultNaN", kPow, R::kNearest, B(-1.0), kMinusInf,
                  kDefaultNaN},
        FloatCase{"PowOfAHalfToMinusInfinityIsInfinity", kPow, R::kNearest, B(0.5), kMinusInf, kPlusInf},
        FloatCase{"PowOfTwoToMinusInfinityIsPlusZero", kPow, R::kNearest, B(2.0), kMinusInf, 0x0},
        FloatCase{"PowOfMinusInfinityToMinusInfinityIsPlusZero", kPow, R::kNearest, kMinusInf, kMinusInf, 0x0},
        FloatCase{"PowOfMinusInfinityToThreeIsMinusInfinity", kPow, R::kNearest, kMinusInf, B(3.0), kMinusInf},
        FloatCase{"PowOfMinusInfinityToTwoIsInfinity", kPow, R::kNearest, kMinusInf, B(2.0), kPlusInf},
        FloatCase{"PowOfMinusInfinityToMinusThreeIsMinusZero", kPow, R::kNearest, kMinusInf, B(-3.0), kMinusZero},
        FloatCase{"PowOfMinusInfinityToAHalfIsInfinity", kPow, R::kNearest, kMinusInf, B(0.5), kPlusInf},
        FloatCase{"PowOfInfinityToMinusOneIsPlusZero", kPow, R::kNearest, kPlusInf, B(-1.0), 0x0},
        FloatCase{"PowOfInfinityToAHalfIsInfinity", kPow, R::kNearest, kPlusInf, B(0.5), kPlusInf}),
    CaseName);

// 3^20 = 3486784401 fits easily in 53 bits, so it must be exact in all four modes. 2^-1022
// survives as the smallest normal, while 2^-1023 would be denormal and becomes zero, with a minus
// sign for a negative base and an odd exponent. A negative base to 2^63 gives the default NaN, in
// line with IntType calling 2^63 no integer.
INSTANTIATE_TEST_SUITE_P(
    PowFinite, LogPowTable,
    testing::Values(
        FloatCase{"PowOfMinusEightToAThirdIsTheDefaultNaN", kPow, R::kNearest, B(-8.0), B(1.0 / 3.0), kDefaultNaN},
        FloatCase{"PowOfMinusTwoToThreeIsMinusEight", kPow, R::kNearest, B(-2.0), B(3.0), B(-8.0)},
        FloatCase{"PowOfMinusTwoToThreeIsMinusEight", kPow, R::kUp, B(-2.0), B(3.0), B(-8.0)},
        FloatCase{"PowOfThreeToTwentyIsExact", kPow, R::kNearest, B(3.0), B(20.0), B(3486784401.0)},
        FloatCase{"PowOfThreeToTwentyIsExact", kPow, R::kDown, B(3.0), B(20.0), B(3486784401.0)},
        FloatCase{"PowOfThreeToTwentyIsExact", kPow, R::kUp, B(3.0), B(20.0), B(3486784401.0)},
        FloatCase{"PowOfThreeToTwentyIsExact", kPow, R::kTowardZero, B(3.0), B(20.0), B(3486784401.0)},
        FloatCase{"PowOfTwoToOneHundredIsExact", kPow, R::kNearest, B(2.0), B(100.0), 0x4630000000000000},
        FloatCase{"PowOfTwoToMinus1022IsTheSmallestNormal", kPow, R::kNearest, B(2.0), B(-1022.0),
                  0x0010000000000000},
        FloatCase{"PowOfTwoToMinus1023IsPlusZeroNotADenormal", kPow, R::kNearest, B(2.0), B(-1023.0), 0x0},
        FloatCase{"PowOfMinusTwoToMinus1075IsMinusZero", kPow, R::kNearest, B(-2.0), B(-1075.0), kMinusZero},
        FloatCase{"PowOfTwoTo1024IsInfinity", kPow, R::kNearest, B(2.0), B(1024.0), kPlusInf},
        FloatCase{"PowOfMinusTwoTo1025IsMinusInfinity", kPow, R::kNearest, B(-2.0), B(1025.0), kMinusInf},
        FloatCase{"PowJustAboveOneToAHugePowerIsInfinity", kPow, R::kNearest, B(1.0000001), B(1.0e21), kPlusInf},
        FloatCase{"PowJustAboveOneToAHugeNegativePowerIsPlusZero", kPow, R::kNearest, B(1.0000001), B(-1.0e21),
                  0x0},
        FloatCase{"PowOfOneToAHugePowerIsOne", kPow, R::kNearest, B(1.0), B(1.0e21), B(1.0)},
        FloatCase{"PowOfMinusOneToAHugePowerIsTheDefaultNaN", kPow, R::kNearest, B(-1.0), B(1.0e21), kDefaultNaN},
        FloatCase{"PowOfMinusTwoToTwoTo63IsTheDefaultNaN", kPow, R::kNearest, B(-2.0), B(0x1p63), kDefaultNaN},
        FloatCase{"PowOfMinusTwoTo1e30IsTheDefaultNaN", kPow, R::kNearest, B(-2.0), B(1.0e30), kDefaultNaN},
        FloatCase{"PowOfTwoToOneIsTwo", kPow, R::kNearest, B(2.0), B(1.0), B(2.0)}),
    CaseName);

TEST(Log, OfTheSmallestDenormalScalesItUpFirst) {
    // The word 1 is 2^-1074, whose logarithm is about -744.44.
    const double l = CallFloat(kLog, R::kNearest, FromBits(1));
    // The host's log works by another method and need not round the same way, so a distance of two
    // units in the last place is allowed instead of equal words.
    EXPECT_LE(UlpDistance(l, std::log(FromBits(1))), 2u) << l;
}

struct IntTypeCase {
    const char* name;
    Rounding rounding;
    double y;
    int expected;
};

class IntTypeTable : public testing::TestWithParam<IntTypeCase> {};

TEST_P(IntTypeTable, TellsOddEvenAndNotInteger) {
    // The mode is set because classification must not depend on it: rounding up must not turn 0.5
    // or the smallest denormal into an integer.
    ScopedRounding mode(GetParam().rounding);
    EXPECT_EQ(c_runtime::IntType(GetParam().y), GetParam().expected);
}

// The limits are those of a signed 64-bit integer. 2^63 is one past the largest value and counts
// as no integer, whereas -2^63 fits exactly and is even; -2^64 is out of range again. At 2^52
// doubles are spaced 1 apart, so 2^52 + 1 is still exact and odd.
INSTANTIATE_TEST_SUITE_P(
    Table, IntTypeTable,
    testing::Values(IntTypeCase{"ThreeIsOdd", R::kNearest, 3.0, c_runtime::kOddInteger},
                    IntTypeCase{"ThreeIsOdd", R::kUp, 3.0, c_runtime::kOddInteger},
                    IntTypeCase{"MinusThreeIsOdd", R::kDown, -3.0, c_runtime::kOddInteger},
                    IntTypeCase{"FourIsEven", R::kNearest, 4.0, c_runtime::kEvenInteger},
                    IntTypeCase{"AHalfIsNoInteger", R::kNearest, 0.5, c_runtime::kNotInteger},
                    IntTypeCase{"AHalfIsNoInteger", R::kUp, 0.5, c_runtime::kNotInteger},
                    IntTypeCase{"MinusZeroIsEven", R::kNearest, -0.0, c_runtime::kEvenInteger},
                    IntTypeCase{"TheSmallestDenormalIsNoInteger", R::kUp, 0x1p-1074, c_runtime::kNotInteger},
                    IntTypeCase{"InfinityIsNoInteger", R::kNearest, HUGE_VAL, c_runtime::kNotInteger},
                    IntTypeCase{"ANaNIsNoInteger", R::kNearest, NAN, c_runtime::kNotInteger},
                    IntTypeCase{"TwoTo52PlusOneIsOdd", R::kNearest, 0x1p52 + 1.0, c_runtime::kOddInteger},
                    IntTypeCase{"TwoTo63SaturatesToNoInteger", R::kNearest, 0x1p63, c_runtime::kNotInteger},
                    IntTypeCase{"TwoTo64SaturatesToNoInteger", R::kNearest, 0x1p64, c_runtime::kNotInteger},
                    IntTypeCase{"MinusTwoTo63IsEven", R::kNearest, -0x1p63, c_runtime::kEvenInteger},
                    IntTypeCase{"MinusTwoTo64IsNoInteger", R::kNearest, -0x1p64, c_runtime::kNotInteger}),
    [](const testing::TestParamInfo<IntTypeCase>& info) {
        // Names must be unique within a suite, and rows such as ThreeIsOdd appear once per mode,
        // so the mode is part of the name.
        return std::string(info.param.name) + "_" + Name(info.param.rounding);
    });

struct DecompCase {
    const char* name;
    uint64_t x;
    // Expected mantissa as a word: x = m * 2^e with the size of m in [0.5, 1) for nonzero x, and
    // the sign carried by m.
    uint64_t m;
    int e;
};

class DecompTable : public testing::TestWithParam<DecompCase> {};

TEST_P(DecompTable, SplitsIntoAMantissaAndAnExponent) {
    // A value no row expects, so the exponent 0 wanted for -0 proves that Decomp wrote it.
    int e = 12345;
    const double m = c_runtime::Decomp(FromBits(GetParam().x), &e);
    EXPECT_EQ(Hex(Bits(m)), Hex(GetParam().m));
    EXPECT_EQ(e, GetParam().e);
}

// 3.0 splits into 0.75 * 2^2. Denormals are normalised first: 2^-1023 is 0.5 * 2^-1022, and the
// largest denormal becomes 1 - 2^-52, its fraction moved up one place. The smallest one has
// furthest to go and ends at 0.5 * 2^-1073.
INSTANTIATE_TEST_SUITE_P(
    Table, DecompTable,
    testing::Values(DecompCase{"Three", B(3.0), B(0.75), 2}, DecompCase{"One", B(1.0), B(0.5), 1},
                    DecompCase{"MinusZero", kMinusZero, kMinusZero, 0},
                    DecompCase{"TwoToMinus1023TakesOneShift", B(0x1p-1023), B(0.5), -1022},
                    DecompCase{"TheLargestDenormalTakesOneShift", 0x000FFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFE, -1022},
                    DecompCase{"MinusTheSmallestDenormal", 0x8000000000000001, B(-0.5), -1073},
                    DecompCase{"TheSmallestNormal", 0x0010000000000000, B(0.5), -1021}),
    [](const testing::TestParamInfo<DecompCase>& info) { return std::string(info.param.name); });

TEST(GetExp, ReadsTheFieldAloneWithoutTheSign) {
    // The result is the biased exponent field minus 1022, matching Decomp's mantissa range: 1.0
    // has field 1023 and gives 1, -0.75 has 1022 and gives 0.
    EXPECT_EQ(c_runtime::GetExp(1.0), 1);
    EXPECT_EQ(c_runtime::GetExp(-0.75), 0);
    EXPECT_EQ(c_runtime::GetExp(0x1p-1022), -1021);
    // Zero gets no special treatment: its field 0 gives -1022, where Decomp reports 0 for a zero.
    EXPECT_EQ(c_runtime::GetExp(0.0), -1022);
}

TEST(SetExp, MovesIntoTheBinadeKeepingSignAndFraction) {
    // The field becomes e + 1022, so 0.75 with 2 gets field 1024 and is 3.0, undoing Decomp(3.0).
    // The sizes of these inputs all lie in [0.5, 1), as Decomp's mantissas do.
    EXPECT_EQ(Hex(Bits(c_runtime::SetExp(0.75, 2))), Hex(B(3.0)));
    EXPECT_EQ(Hex(Bits(c_runtime::SetExp(-0.5, -1021))), Hex(0x8010000000000000));
    // Field 1024 + 1022 = 2046 is the last finite one; a larger exponent would run into the field
    // of infinities and NaNs.
    EXPECT_EQ(Hex(Bits(c_runtime::SetExp(0.5, 1024))), Hex(0x7FE0000000000000));
    EXPECT_EQ(Hex(Bits(c_runtime::SetExp(FromBits(0x3FEFFFFFFFFFFFFF), 0))), Hex(0x3FEFFFFFFFFFFFFF));
}

// ldexp through its override: a native result comes with the title's two
// _ctrlfp calls (r3 = 0xF8, r4 = their mask); a declined case runs the
// translated ldexp on the registers as they came.
struct LdexpCase {
    const char* name;
    Rounding rounding;
    uint64_t x;
    // The full register, although only its low word counts, as a signed exponent.
    uint64_t r4;
    // Selects which half of the test applies; when false, expected is not read and the rows leave
    // it at 0.
    bool native;
    uint64_t expected;
};

class LdexpTable : public testing::TestWithParam<LdexpCase> {};

constexpr uint32_t kLdexp = 0x825AAD20;
constexpr double kTranslatedMark = 4242.0;

TEST_P(LdexpTable, ScalesNativelyOrLeavesTheCaseToTheTitle) {
    const LdexpCase& c = GetParam();
    ScopedSwitch on(true);
    test_support::FakeCallees fakes(Image());
    fakes.BindBody(kLdexp, [](PPCContext& ctx, uint8_t*) { ctx.f1 = kTranslatedMark; });
    PPCContext ctx = ContextIn(c.rounding);
    ScopedRounding mode(ctx, c.rounding);
    ctx.f1 = FromBits(c.x);
    ctx.r4 = c.r4;
    sub_825AAD20(ctx, Image().base());
    const auto calls = fakes.CallsTo(kLdexp);
    // A declined case must reach the translated code exactly once. The early return skips the
    // checks on r3, r4 and the mode, which belong to a native result.
    if (!c.native) {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(Bits(calls[0].at_entry.f1), c.x) << "the translated ldexp sees the argument";
        EXPECT_EQ(calls[0].at_entry.r4, c.r4);
        EXPECT_EQ(ctx.f1, kTranslatedMark);
        return;
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Hex(Bits(ctx.f1)), Hex(c.expected));
    // 0xF8 is the control word of nearest mode, as in the _ctrlfp table. It is expected whatever
    // mode the caller had, for instance in the rows that run under kUp or kDown.
    EXPECT_EQ(Hex(ctx.r3), Hex(0xF8));
    EXPECT_EQ(Hex(ctx.r4), Hex(c_runtime::kTanLdexpMask));
    EXPECT_EQ(Name(HostRounding()), Name(c.rounding)) << "the caller's mode is back";
    EXPECT_EQ(ctx.fp_control & 0x6000u, static_cast<uint32_t>(c.rounding));
}

// 2^1023 and 2^-1022 are the last results scaled natively; one step further overflows or turns
// denormal and is declined. Infinity and -0 come back unchanged whatever the exponent. The low
// word of r4 is signed: 1.5 with 0xFFFFFFFF is 1.5 / 2 = 0.75, and with low word 3 it is 12. In
// the last two rows a 32-bit sum of exponents would wrap, 1000 + 0x7FFFFFFF into a negative
// number, and they must still be declined.
INSTANTIATE_TEST_SUITE_P(
    Table, LdexpTable,
    testing::Values(
        LdexpCase{"OneTo1023", R::kNearest, B(1.0), 1023, true, 0x7FE0000000000000},
        LdexpCase{"OneToMinus1022", R::kUp, B(1.0), static_cast<uint32_t>(-1022), true, 0x0010000000000000},
        LdexpCase{"OneTo1024Overflows", R::kNearest, B(1.0), 1024, false, 0},
        LdexpCase{"OneToMinus1023WouldBeDenormal", R::kNearest, B(1.0), static_cast<uint32_t>(-1023), false, 0},
        LdexpCase{"ANaNIsTheTitles", R::kNearest, kQuietNaN, 1, false, 0},
        LdexpCase{"InfinityStaysForAnyN", R::kDown, kMinusInf, static_cast<uint32_t>(-100000), true, kMinusInf},
        LdexpCase{"MinusZeroStays", R::kNearest, kMinusZero, 7, true, kMinusZero},
        LdexpCase{"ADenormalScalesUp", R::kTowardZero, 0x0000000000000001, 1074, true, B(1.0)},
        LdexpCase{"OnlyTheLowWordOfR4IsTheExponent", R::kNearest, B(1.5), 0xFFFFFFFF00000003, true, B(12.0)},
        LdexpCase{"TheLowWordIsSigned", R::kNearest, B(1.5), 0x00000000FFFFFFFF, true, B(0.75)},
        LdexpCase{"AnExponentSumOutsideThirtyTwoBits", R::kNearest, B(0x1p1000), 0x7FFFFFFF, false, 0},
        LdexpCase{"AnExponentSumBelowThirtyTwoBits", R::kNearest, B(0x1p-1000), 0x80000000, false, 0}),
    [](const testing::TestParamInfo<LdexpCase>& info) {
        return std::string(info.param.name) + "_" + Name(info.param.rounding);
    });

}  // namespace QEL_TEST_UNIT
}  // namespace

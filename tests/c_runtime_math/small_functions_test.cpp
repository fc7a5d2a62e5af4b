// floor, ceil, copysign, rint, abs, __ultod and _fpclass: the title's results
// for the values where its method shows, under explicit rounding modes.
#include <gtest/gtest.h>

#include "c_runtime/math_functions.h"
#include "c_runtime/math_numeric.h"
#include "math_cases.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace math_test;
using R = Rounding;

// 0x43D is the biased exponent of 2^62, where neighbouring doubles lie 2^(62-52) = 1024 apart, so
// the lowest fraction bit makes this 2^62 + 1024. It is above 1e18 and odd in its last place, so a
// result that lost that bit would not match.
constexpr uint64_t kTwoTo62Plus1024 = 0x43D0000000000001ull;
// 2^-1074. Its floor is +0, but the floor of its negative, 0x8000000000000001, is -1, so a step
// that flushed denormals to zero would lose that -1.
constexpr uint64_t kSmallestDenormal = 0x0000000000000001ull;

class FloorCeilCopysign : public testing::TestWithParam<FloatCase> {};
TEST_P(FloorCeilCopysign, GivesTheTitlesBits) { ExpectCase(GetParam()); }

// Each row gives the function, the mode, the two arguments as bits and the expected bits; floor
// and ceil rows pass 0 as the second argument. Zero signs are part of the result: ceil(-0.5) is +0
// here, where the C library gives -0, yet ceil(-0) stays -0. Floor of 0.5 is repeated under kDown
// because an exact x - x gives -0 in that mode, and +0 is still expected. 0x7FF4000000000000 has
// its quiet bit clear, so arithmetic on it would return 0x7FFC000000000000 instead. Rows may share
// a name if their modes differ, as googletest needs the generated names to be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, FloorCeilCopysign,
    testing::Values(
        FloatCase{"FloorOfMinusHalfIsMinusOne", &sub_825A8CA0, R::kNearest, B(-0.5), 0, 0xBFF0000000000000},
        FloatCase{"FloorOfHalfIsPlusZero", &sub_825A8CA0, R::kNearest, B(0.5), 0, 0x0},
        FloatCase{"FloorOfHalfIsPlusZero", &sub_825A8CA0, R::kDown, B(0.5), 0, 0x0},
        FloatCase{"FloorOfMinusZeroIsMinusZero", &sub_825A8CA0, R::kNearest, kMinusZero, 0, kMinusZero},
        FloatCase{"FloorOfThreeIsThree", &sub_825A8CA0, R::kUp, B(3.0), 0, 0x4008000000000000},
        FloatCase{"FloorOfMinusTwoAndAHalfIsMinusThree", &sub_825A8CA0, R::kUp, B(-2.5), 0, 0xC008000000000000},
        FloatCase{"FloorOfTwoPointSevenIsTwo", &sub_825A8CA0, R::kUp, B(2.7), 0, 0x4000000000000000},
        FloatCase{"FloorOfTheSmallestDenormalIsPlusZero", &sub_825A8CA0, R::kNearest, kSmallestDenormal, 0, 0x0},
        FloatCase{"FloorOfMinusTheSmallestDenormalIsMinusOne", &sub_825A8CA0, R::kNearest,
                  0x8000000000000001, 0, 0xBFF0000000000000},
        FloatCase{"FloorAbove1e18IsTheArgument", &sub_825A8CA0, R::kNearest, kTwoTo62Plus1024, 0,
                  kTwoTo62Plus1024},
        FloatCase{"FloorBelowMinus1e18IsTheArgument", &sub_825A8CA0, R::kDown, 0xC3D0000000000001, 0,
                  0xC3D0000000000001},
        FloatCase{"FloorOfANaNIsThatNaN", &sub_825A8CA0, R::kNearest, 0xFFF8000000001234, 0, 0xFFF8000000001234},
        FloatCase{"FloorOfInfinityIsInfinity", &sub_825A8CA0, R::kNearest, kMinusInf, 0, kMinusInf},
        FloatCase{"CeilOfMinusHalfIsPlusZero", &sub_825AA0B8, R::kNearest, B(-0.5), 0, 0x0},
        FloatCase{"CeilOfMinusHalfIsPlusZero", &sub_825AA0B8, R::kDown, B(-0.5), 0, 0x0},
        FloatCase{"CeilOfHalfIsOne", &sub_825AA0B8, R::kNearest, B(0.5), 0, 0x3FF0000000000000},
        FloatCase{"CeilOfMinusTwoPointSevenIsMinusTwo", &sub_825AA0B8, R::kTowardZero, B(-2.7), 0,
                  0xC000000000000000},
        FloatCase{"CeilOfMinusTheSmallestDenormalIsPlusZero", &sub_825AA0B8, R::kNearest, 0x8000000000000001, 0,
                  0x0},
        FloatCase{"CeilOfMinusZeroIsMinusZero", &sub_825AA0B8, R::kUp, kMinusZero, 0, kMinusZero},
        FloatCase{"CeilAbove1e18IsTheArgument", &sub_825AA0B8, R::kNearest, kTwoTo62Plus1024, 0,
                  kTwoTo62Plus1024},
        FloatCase{"CeilOfASignallingNaNIsThatNaN", &sub_825AA0B8, R::kNearest, 0x7FF4000000000000, 0,
                  0x7FF4000000000000},
        FloatCase{"CopysignOfOneAndMinusZeroIsMinusOne", &sub_825AB1C8, R::kNearest, B(1.0), kMinusZero,
                  0xBFF0000000000000},
        FloatCase{"CopysignOfMinusTwoAndInfinityIsTwo", &sub_825AB1C8, R::kNearest, B(-2.0), kPlusInf,
                  0x4000000000000000},
        FloatCase{"CopysignKeepsANaNsPayload", &sub_825AB1C8, R::kNearest, 0x7FF4000000000123, B(-1.0),
                  0xFFF4000000000123}),
    CaseName);

// rint has no override; native areas call it in their own rounding mode.
struct RintCase {
    const char* name;
    Rounding rounding;
    double x;
    uint64_t expected;
};

class RintTable : public testing::TestWithParam<RintCase> {};

TEST_P(RintTable, RoundsInTheCurrentMode) {
    const RintCase& c = GetParam();
    // Rint takes no mode argument, so the host's mode has to be set before the call and held until
    // it returns.
    ScopedRounding mode(c.rounding);
    // Bits are compared because -0.0 == 0.0 as doubles, which would hide the sign that the zero
    // rows are about.
    EXPECT_EQ(Hex(Bits(c_runtime::Rint(c.x))), Hex(c.expected));
}

// The same argument appears under several modes to tie the result to the mode: -1.2 gives -1 under
// kUp and -2 under kDown. The ties go to the even neighbour, 2.5 to 2. 2^52 + 1 is already an
// integer and must keep its last bit.
INSTANTIATE_TEST_SUITE_P(
    Table, RintTable,
    testing::Values(RintCase{"TwoAndAHalfTiesToTwo", R::kNearest, 2.5, 0x4000000000000000},
                    RintCase{"MinusTwoAndAHalfTiesToMinusTwo", R::kNearest, -2.5, 0xC000000000000000},
                    RintCase{"MinusPointThreeIsPlusZero", R::kNearest, -0.3, 0x0},
                    RintCase{"TwoTo52PlusOneIsUnchanged", R::kNearest, 0x1p52 + 1.0, 0x4330000000000001},
                    RintCase{"MinusZeroIsMinusZero", R::kNearest, -0.0, kMinusZero},
                    RintCase{"OnePointSevenIsOne", R::kTowardZero, 1.7, 0x3FF0000000000000},
                    RintCase{"MinusOnePointSevenIsMinusOne", R::kTowardZero, -1.7, 0xBFF0000000000000},
                    RintCase{"OnePointTwoIsTwo", R::kUp, 1.2, 0x4000000000000000},
                    RintCase{"MinusOnePointTwoIsMinusOne", R::kUp, -1.2, 0xBFF0000000000000},
                    RintCase{"MinusOnePointTwoIsMinusTwo", R::kDown, -1.2, 0xC000000000000000},
                    RintCase{"MinusPointThreeIsMinusOne", R::kDown, -0.3, 0xBFF0000000000000},
                    // 2^52 - 2^52 is -0 when rounding down.
                    RintCase{"PointThreeIsMinusZero", R::kDown, 0.3, kMinusZero}),
    [](const testing::TestParamInfo<RintCase>& info) {
        return std::string(info.param.name) + "_" + Name(info.param.rounding);
    });

// The argument is a signalling NaN, and an addition would set its quiet bit and give
// 0x7FFC000000000001. The comparison is on bits because a NaN is unequal to itself.
TEST(Rint, ANaNComesBackUnchanged) {
    EXPECT_EQ(Bits(c_runtime::Rint(FromBits(0x7FF4000000000001))), 0x7FF4000000000001u);
}

// abs works on the whole register; only the low word is the result.
struct AbsCase {
    const char* name;
    // The full register, upper word included, since the upper half of the result depends on it.
    uint64_t r3;
    uint64_t expected;
};

class AbsTable : public testing::TestWithParam<AbsCase> {};

TEST_P(AbsTable, NegatesAllSixtyFourBitsWhenTheLowWordIsNegative) {
    // With the switch on, the call goes through the native override rather than the translated
    // routine.
    ScopedSwitch on(true);
    PPCContext ctx = ContextIn(R::kNearest);
    ctx.r3 = GetParam().r3;
    sub_825AC870(ctx, Image().base());
    EXPECT_EQ(Hex(ctx.r3), Hex(GetParam().expected));
}

// The sign is taken from bit 31 alone. 0x1234567880000000 has a negative low word, so all 64 bits
// are negated to 0xEDCBA98780000000, whose low word is still -2^31. 0x00000000FFFFFFFF becomes
// 0xFFFFFFFF00000001, the borrow filling the upper word. In the last row the register is negative
// as 64 bits but its low word is 5, so nothing changes.
INSTANTIATE_TEST_SUITE_P(
    Table, AbsTable,
    testing::Values(AbsCase{"LowWordMinTwoTo31StaysMinTwoTo31", 0x1234567880000000, 0xEDCBA98780000000},
                    AbsCase{"LowWordMinusOneGivesOneInTheLowWord", 0x00000000FFFFFFFF, 0xFFFFFFFF00000001},
                    AbsCase{"APositiveLowWordLeavesTheRegister", 0xFFFFFFFF00000005, 0xFFFFFFFF00000005}),
    [](const testing::TestParamInfo<AbsCase>& info) { return std::string(info.param.name); });

struct U64Case {
    const char* name;
    Rounding rounding;
    uint64_t u;
    uint64_t expected;
};

class U64ToDoubleTable : public testing::TestWithParam<U64Case> {};

TEST_P(U64ToDoubleTable, TruncatesAndLeavesThePatternInR3) {
    const U64Case& c = GetParam();
    ScopedSwitch on(true);
    PPCContext ctx = ContextIn(c.rounding);
    // The mode is in force during the call so that a conversion which rounded by it would show up
    // in the kUp row.
    ScopedRounding mode(ctx, c.rounding);
    ctx.r3 = c.u;
    sub_825A9DB0(ctx, Image().base());
    EXPECT_EQ(Hex(Bits(ctx.f1)), Hex(c.expected));
    // r3 carries the integer in and must hold the double's bit pattern afterwards, not the
    // original integer.
    EXPECT_EQ(Hex(ctx.r3), Hex(c.expected));
}

// 2^53 + 1 needs 54 bits, so the last one is dropped even under kUp, where rounding would give
// 0x4340000000000001. All ones becomes 2^64 - 2048; rounding to nearest would carry it to 2^64,
// 0x43F0000000000000. The top bit alone must come out as +2^63, which shows that the argument is
// unsigned.
INSTANTIATE_TEST_SUITE_P(
    Table, U64ToDoubleTable,
    testing::Values(U64Case{"ZeroIsPlusZero", R::kNearest, 0, 0x0},
                    U64Case{"OneIsOne", R::kNearest, 1, 0x3FF0000000000000},
                    U64Case{"TwoTo53PlusOneLosesItsLowBit", R::kNearest, (1ull << 53) + 1, 0x4340000000000000},
                    U64Case{"TwoTo53PlusOneLosesItsLowBitRoundingUp", R::kUp, (1ull << 53) + 1,
                            0x4340000000000000},
                    U64Case{"AllOnesTruncates", R::kNearest, 0xFFFFFFFFFFFFFFFF, 0x43EFFFFFFFFFFFFF},
                    U64Case{"TopBitAloneIsTwoTo63", R::kDown, 0x8000000000000000, 0x43E0000000000000}),
    [](const testing::TestParamInfo<U64Case>& info) {
        return std::string(info.param.name) + "_" + Name(info.param.rounding);
    });

struct ClassCase {
    const char* name;
    uint64_t x;
    uint64_t expected;
};

class FpClassTable : public testing::TestWithParam<ClassCase> {};

TEST_P(FpClassTable, GivesTheClassInR3) {
    ScopedSwitch on(true);
    PPCContext ctx = ContextIn(R::kNearest);
    // A filler that matches no class, so a call that left r3 alone, or wrote just its low word,
    // fails the 64-bit comparison.
    ctx.r3 = 0xDEADBEEFDEADBEEF;
    ctx.f1 = FromBits(GetParam().x);
    sub_825AB268(ctx, Image().base());
    EXPECT_EQ(Hex(ctx.r3), Hex(GetParam().expected));
}

// The rows sit on the borders between classes. 0xFFF0000000000001 is one bit away from minus
// infinity, 0x800FFFFFFFFFFFFF is the negative denormal of largest magnitude, and
// 0x0010000000000000 is the smallest positive normal. The two signalling NaNs have opposite signs
// and share the class 0x001, while zeros, denormals, normals and infinities have one class for
// each sign.
INSTANTIATE_TEST_SUITE_P(
    Table, FpClassTable,
    testing::Values(ClassCase{"SignallingNaN", 0x7FF4000000000000, 0x001},
                    ClassCase{"SignallingNaNWithTheLowestBit", 0xFFF0000000000001, 0x001},
                    ClassCase{"QuietNaN", 0xFFF8000000000000, 0x002},
                    ClassCase{"MinusInfinity", kMinusInf, 0x004},
                    ClassCase{"NegativeNormal", B(-1.5), 0x008},
                    ClassCase{"NegativeDenormal", 0x800FFFFFFFFFFFFF, 0x010},
                    ClassCase{"MinusZero", kMinusZero, 0x020},
                    ClassCase{"PlusZero", 0x0, 0x040},
                    ClassCase{"PositiveDenormal", 0x0000000000000001, 0x080},
                    ClassCase{"PositiveNormal", 0x0010000000000000, 0x100},
                    ClassCase{"PlusInfinity", kPlusInf, 0x200}),
    [](const testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.name); });

// pow's sixteenths take the current-mode conversion as a double by one
// rounding instruction where that is exact; it must give the conversion's
// double for every argument: +0 for every zero result (the round trip through
// an integer has no -0), the saturated values at and beyond 2^63, and -2^63
// for NaNs.
TEST(ConversionAsDouble, GivesTheConversionsDoubleInEveryRoundingMode) {
    // 2^52 - 0.5 is the last double below 2^52 and still has a fraction, so it rounds to 2^52 - 1
    // or 2^52 depending on the mode. The halves test ties: 1.5 and 2.5 both go to 2 under
    // kNearest.
    const uint64_t arguments[] = {B(-0.3),         B(0.3),          kMinusZero,      0x0,
                                  B(-0.5),         B(0.5),          B(1.5),          B(2.5),
                                  B(-2.5),         B(-1.5),         B(0x1p52 - 0.5), B(-0x1p52 + 0.5),
                                  B(0x1p53),       B(0x1p62),       B(0x1p63),       B(-0x1p63),
                                  B(0x1.8p63),     B(-0x1.8p63),    0x7FF8000000000000, 0xFFF8000000001234,
                                  kPlusInf,        kMinusInf,       kSmallestDenormal, 0x8000000000000001};
    for (Rounding r : kAllRoundings) {
        // Declared inside the loop so that each mode ends before the next one is set.
        ScopedRounding mode(r);
        for (const uint64_t bits : arguments) {
            const double x = std::bit_cast<double>(bits);
            // Both sides are evaluated under the mode being tested, and for the cast that matters
            // too: an integer just below 2^63 lies between the doubles 2^63 - 1024 and 2^63, and
            // the mode picks one. Comparing bits catches a -0: for -0.3 under kNearest the integer
            // is 0 and the cast gives +0.
            EXPECT_EQ(Bits(c_runtime::ConvertCurrentModeToDouble(x)),
                      Bits(static_cast<double>(c_runtime::ConvertCurrentMode(x))))
                << std::hex << bits << " under " << Name(r);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

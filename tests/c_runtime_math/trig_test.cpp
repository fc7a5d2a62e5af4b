// sin, cos, tan, asin, acos, atan and atan2 at the values where the title's
// method shows: signed zeros, domain edges, the reduction limits, the NaNs the
// processor makes, and the two-part reduction of sin(pi).
#include <cmath>

#include <gtest/gtest.h>

#include "c_runtime/trig_functions.h"
#include "math_cases.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace math_test;
using R = Rounding;

// Pi with the sign bit set: 0x400921FB54442D18 becomes 0xC00921FB54442D18. Expected results are
// given as bits because a comparison of doubles takes minus zero for plus zero and finds no NaN
// equal to another.
constexpr uint64_t kMinusPi = 0xC00921FB54442D18;
constexpr uint64_t kMinusPiOver2 = 0xBFF921FB54442D18;
constexpr uint64_t kOne = 0x3FF0000000000000;

// A FloatCase carries its function as a value, so one test body serves all of these. Rows for the
// functions of one argument pass 0 as the second operand.
PPCFunc* const kSin = &sub_825A88A0;
PPCFunc* const kCos = &sub_825A8978;
PPCFunc* const kAsin = &sub_825A80A8;
PPCFunc* const kAcos = &sub_825A8170;
PPCFunc* const kAtan = &sub_825A8688;
PPCFunc* const kAtan2 = &sub_825A8770;  // f1 = y, f2 = x
PPCFunc* const kTan = &sub_825A8A50;

// A row holds a name, the function, the caller's rounding mode, the bits of f1 and f2, and the
// expected bits. Rows that share a name differ in the rounding mode.
class TrigTable : public testing::TestWithParam<FloatCase> {};
TEST_P(TrigTable, GivesTheTitlesBits) { ExpectCase(GetParam()); }

// The limit itself is already out of range: 220000000.0 gives the NaN, while 219999999.0 in a test
// below stays finite. For pi the result is about 1.22461e-16 where the true sine is about
// 1.22465e-16, because C1 + C2 holds pi to more bits than a double does, but to too few for a full
// remainder.
INSTANTIATE_TEST_SUITE_P(
    Sin, TrigTable,
    testing::Values(FloatCase{"SinOfMinusZeroIsMinusZero", kSin, R::kNearest, kMinusZero, 0, kMinusZero},
                    FloatCase{"SinOfMinusZeroIsMinusZero", kSin, R::kDown, kMinusZero, 0, kMinusZero},
                    FloatCase{"SinOfPlusZeroIsPlusZero", kSin, R::kUp, 0x0, 0, 0x0},
                    // n = 1 and pi - (C1 + C2): not the correctly rounded 0x3CA1A62633145C07.
                    FloatCase{"SinOfPiShowsTheTwoPartReduction", kSin, R::kNearest, kPi, 0, 0x3CA1A60000000000},
                    FloatCase{"SinAtTheLimitIsTheDefaultNaN", kSin, R::kNearest, B(220000000.0), 0, kDefaultNaN},
                    FloatCase{"SinOfMinusTheLimitIsTheDefaultNaN", kSin, R::kNearest, B(-220000000.0), 0,
                              kDefaultNaN},
                    FloatCase{"SinOfInfinityIsTheDefaultNaN", kSin, R::kNearest, kPlusInf, 0, kDefaultNaN},
                    FloatCase{"SinOfInfinityIsTheDefaultNaN", kSin, R::kTowardZero, kPlusInf, 0, kDefaultNaN}),
    CaseName);

// The range is tested after pi/2 is added, so the limit lies about 1.57 lower than for sin:
// 219999998.5 becomes about 220000000.07. At a zero of either sign the result must be exactly one,
// even when rounding down, where the slightest shortfall would give the double below one.
INSTANTIATE_TEST_SUITE_P(
    Cos, TrigTable,
    testing::Values(FloatCase{"CosOfPlusZeroIsOne", kCos, R::kNearest, 0x0, 0, kOne},
                    FloatCase{"CosOfMinusZeroIsOne", kCos, R::kDown, kMinusZero, 0, kOne},
                    // 219999998.5 + pi/2 already reaches 2.2e8.
                    FloatCase{"CosJustBelowTheLimitIsTheDefaultNaN", kCos, R::kNearest, B(219999998.5), 0,
                              kDefaultNaN},
                    FloatCase{"CosOfMinusInfinityIsTheDefaultNaN", kCos, R::kNearest, kMinusInf, 0, kDefaultNaN}),
    CaseName);

// Outside -1 to 1 asin meets the square root of a negative number, which makes kDefaultNaN. For a
// negative argument the result is negated afterwards, and that flips the sign bit of the NaN too,
// so -1.5 expects kQuietNaN. acos expects kDefaultNaN on both sides.
INSTANTIATE_TEST_SUITE_P(
    AsinAcos, TrigTable,
    testing::Values(FloatCase{"AsinOfMinusZeroIsMinusZero", kAsin, R::kNearest, kMinusZero, 0, kMinusZero},
                    FloatCase{"AsinOfOneIsPiOver2", kAsin, R::kNearest, B(1.0), 0, kPiOver2},
                    FloatCase{"AsinOfOneIsPiOver2", kAsin, R::kUp, B(1.0), 0, kPiOver2},
                    FloatCase{"AsinOfMinusOneIsMinusPiOver2", kAsin, R::kDown, B(-1.0), 0, kMinusPiOver2},
                    FloatCase{"AsinOfOneAndAHalfIsTheSqrtNaN", kAsin, R::kNearest, B(1.5), 0, kDefaultNaN},
                    FloatCase{"AsinOfMinusOneAndAHalfIsTheSqrtNaNFlipped", kAsin, R::kNearest, B(-1.5), 0,
                              kQuietNaN},
                    FloatCase{"AcosOfZeroIsPiOver2", kAcos, R::kNearest, 0x0, 0, kPiOver2},
                    FloatCase{"AcosOfZeroIsPiOver2", kAcos, R::kTowardZero, 0x0, 0, kPiOver2},
                    FloatCase{"AcosOfOneIsPlusZero", kAcos, R::kDown, B(1.0), 0, 0x0},
                    FloatCase{"AcosOfMinusOneIsPi", kAcos, R::kNearest, B(-1.0), 0, kPi},
                    FloatCase{"AcosOfOneAndAHalfIsTheDefaultNaN", kAcos, R::kNearest, B(1.5), 0, kDefaultNaN},
                    FloatCase{"AcosOfMinusOneAndAHalfIsTheDefaultNaN", kAcos, R::kNearest, B(-1.5), 0,
                              kDefaultNaN}),
    CaseName);

// A finite argument as large as 2^1023 must already give the same bits as infinity.
INSTANTIATE_TEST_SUITE_P(
    Atan, TrigTable,
    testing::Values(FloatCase{"AtanOfMinusZeroIsMinusZero", kAtan, R::kNearest, kMinusZero, 0, kMinusZero},
                    FloatCase{"AtanOfTwoTo1023IsPiOver2", kAtan, R::kNearest, B(0x1p1023), 0, kPiOver2},
                    FloatCase{"AtanOfMinusTwoTo1023IsMinusPiOver2", kAtan, R::kUp, B(-0x1p1023), 0,
                              kMinusPiOver2},
                    FloatCase{"AtanOfInfinityIsPiOver2", kAtan, R::kNearest, kPlusInf, 0, kPiOver2},
                    // The range step (k = 1) lands on the correctly rounded pi/4.
                    FloatCase{"AtanOfOneIsPiOver4", kAtan, R::kNearest, B(1.0), 0, 0x3FE921FB54442D18}),
    CaseName);

// With y = 0 the sign bit of x chooses the result: x = -0 gives pi and x = +0 gives 0, each with
// the sign of y. With any other y, a zero x gives pi/2 with the sign of y. That covers a NaN y as
// well, so a zero x has to be settled before a NaN is passed on.
INSTANTIATE_TEST_SUITE_P(
    Atan2, TrigTable,
    testing::Values(FloatCase{"Atan2OfZeroAndMinusZeroIsPi", kAtan2, R::kNearest, 0x0, kMinusZero, kPi},
                    FloatCase{"Atan2OfMinusZeroAndMinusZeroIsMinusPi", kAtan2, R::kNearest, kMinusZero,
                              kMinusZero, kMinusPi},
                    FloatCase{"Atan2OfZeroAndZeroIsZero", kAtan2, R::kNearest, 0x0, 0x0, 0x0},
                    FloatCase{"Atan2OfMinusZeroAndZeroIsMinusZero", kAtan2, R::kDown, kMinusZero, 0x0,
                              kMinusZero},
                    FloatCase{"Atan2OfMinusZeroAndMinusOneIsMinusPi", kAtan2, R::kNearest, kMinusZero, B(-1.0),
                              kMinusPi},
                    FloatCase{"Atan2OfMinusZeroAndMinusOneIsMinusPi", kAtan2, R::kDown, kMinusZero, B(-1.0),
                              kMinusPi},
                    FloatCase{"Atan2OfOneAndZeroIsPiOver2", kAtan2, R::kNearest, B(1.0), 0x0, kPiOver2},
                    FloatCase{"Atan2OfOneAndMinusZeroIsPiOver2", kAtan2, R::kNearest, B(1.0),
                              kMinusZero, 0x3FF921FB54442D18},
                    FloatCase{"Atan2OfANegativeNaNAndZeroIsMinusPiOver2", kAtan2, R::kNearest, 0xFFF8000000000000,
                              0x0, kMinusPiOver2},
                    FloatCase{"Atan2OfOneAndOneIsPiOver4", kAtan2, R::kNearest, B(1.0), B(1.0),
                              0x3FE921FB54442D18}),
    CaseName);

// tan runs under round-to-nearest whatever the caller's mode.
INSTANTIATE_TEST_SUITE_P(
    Tan, TrigTable,
    testing::Values(FloatCase{"TanOfMinusZeroIsMinusZero", kTan, R::kNearest, kMinusZero, 0, kMinusZero},
                    FloatCase{"TanOfATinyArgumentIsTheArgument", kTan, R::kNearest, B(1.0e-10), 0, B(1.0e-10)},
                    FloatCase{"TanOfATinyArgumentIsTheArgument", kTan, R::kUp, B(-1.0e-10), 0, B(-1.0e-10)}),
    CaseName);

// The argument is about 70 million times pi. Only finiteness and magnitude are checked here, not
// exact bits.
TEST(Sin, IsFiniteJustBelowItsLimit) {
    const double s = CallFloat(kSin, R::kNearest, 219999999.0);
    EXPECT_TRUE(std::isfinite(s)) << s;
    EXPECT_LE(std::fabs(s), 1.0);
}

TEST(Sin, ANaNArgumentGivesANaN) {
    // The NaN has a payload of 1, but the result need only be some NaN.
    EXPECT_TRUE(std::isnan(CallFloat(kSin, R::kNearest, FromBits(0x7FF8000000000001))));
    EXPECT_TRUE(std::isnan(CallFloat(kCos, R::kNearest, FromBits(0x7FF8000000000001))));
}

TEST(Tan, TheSameBitsUnderEveryCallerMode) {
    // The values lie on both sides of zero, just under pi/4 (0.785398) and just under pi/2
    // (1.5707, where tan is about 10000), and far out at -3.0e7.
    for (double x : {0.3, -1.2, 0.785398, 2.0, 1.5707, 100.25, -3.0e7}) {
        // The result under round-to-nearest is the reference, so the modes are held equal to one
        // another.
        const uint64_t nearest = Bits(CallFloat(kTan, R::kNearest, x));
        for (Rounding r : kAllRoundings)
            EXPECT_EQ(Hex(Bits(CallFloat(kTan, r, x))), Hex(nearest)) << "x = " << x << ", " << Name(r);
    }
}

TEST(Tan, NativeDeclinesWhatTheTitlesRoutineHandles) {
    double out = 0;
    EXPECT_FALSE(c_runtime::Tan(1.0e9, &out));
    // The limit has a fraction: 298156826.87 is declined, 298156826.0 below is accepted.
    EXPECT_FALSE(c_runtime::Tan(298156826.87, &out));
    EXPECT_FALSE(c_runtime::Tan(HUGE_VAL, &out));
    EXPECT_FALSE(c_runtime::Tan(std::nan(""), &out));
    // n = 0 leaves the argument itself as the reduced argument.
    EXPECT_FALSE(c_runtime::Tan(FromBits(0x0000000000000001), &out));
    // The largest subnormal, negated: the magnitude counts, not the sign.
    EXPECT_FALSE(c_runtime::Tan(FromBits(0x800FFFFFFFFFFFFF), &out));
    EXPECT_TRUE(c_runtime::Tan(298156826.0, &out));
    // The smallest normal number is the first one accepted next to zero, and its tangent rounds to
    // the argument itself.
    EXPECT_TRUE(c_runtime::Tan(FromBits(0x0010000000000000), &out));
    EXPECT_EQ(Bits(out), 0x0010000000000000u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

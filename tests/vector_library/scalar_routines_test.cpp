// sqrtf, Scalar::Lerp and rand: the edge values their callers rely on.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "support/guest_image.h"
#include "vehicle_accessors/flags.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::MakeContext;

// The input is a double and the result a float's bits. A NaN in expected stands for any NaN.
struct SqrtCase {
    const char* name;
    double x;
    uint32_t expected;  // the float's bits
};

class Sqrtf : public testing::TestWithParam<SqrtCase> {};

TEST_P(Sqrtf, GivesTheFloatOfTheDoubleRootOnBothForms) {
    GuestImage image;
    for (const bool native : {false, true}) {
        FLAGS_native_vector_library_storage_().set(native);
        PPCContext ctx = MakeContext();
        ctx.f1 = GetParam().x;
        sub_82293590(ctx, image.base());
        const uint32_t bits = std::bit_cast<uint32_t>(static_cast<float>(ctx.f1));
        // NaNs may differ in sign and payload, so for the root of -1 the test asks just for a NaN.
        // The other rows are compared bit by bit, which tells -0 from +0.
        if (std::isnan(std::bit_cast<float>(GetParam().expected))) {
            EXPECT_TRUE(std::isnan(ctx.f1)) << (native ? "native" : "translated");
        } else {
            EXPECT_EQ(bits, GetParam().expected) << (native ? "native" : "translated");
        }
        // Narrowing f1 to float and widening it again must change nothing: the root has to be
        // rounded to single precision before it is returned, not left as a double.
        EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), std::bit_cast<uint64_t>(static_cast<double>(static_cast<float>(ctx.f1))))
            << "f1 holds a float";
    }
    FLAGS_native_vector_library_storage_().set(true);
}

// 1 + 2^-23 + 2^-25 lies between two floats: its root rounds up to
// 1 + 2^-23, while the root of its float (1 + 2^-23) rounds down to 1.
constexpr double kBetweenFloats = 1.0 + 0x1p-23 + 0x1p-25 + 0x1p-27;

// By the IEEE rules the root of -0 is -0, hence 0x80000000, and that of infinity is infinity.
INSTANTIATE_TEST_SUITE_P(
    Values, Sqrtf,
    testing::Values(SqrtCase{"Four", 4.0, 0x40000000u}, SqrtCase{"MinusZero", -0.0, 0x80000000u},
                    SqrtCase{"MinusOne", -1.0, 0x7FC00000u}, SqrtCase{"PlusInfinity", INFINITY, 0x7F800000u},
                    SqrtCase{"ADoubleBetweenTwoFloats", kBetweenFloats, 0x3F800001u}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sqrtf, TakesTheRootOfTheDoubleNotOfItsFloat) {
    // In float steps of 2^-23 above 1, the input is 1.3125 steps and its root about 0.656, which
    // rounds to one step. The input's float is one step and its root just under half, which rounds
    // to 1. If the two were equal, the table row would prove nothing.
    EXPECT_NE(static_cast<float>(std::sqrt(kBetweenFloats)),
              static_cast<float>(std::sqrt(static_cast<double>(static_cast<float>(kBetweenFloats)))))
        << "the case above must tell the two apart";
}

// The result is kept as the 64 bits of a double, because a comparison of values would let +0 pass
// for -0.
struct LerpCase {
    const char* name;
    double t, a, b;
    uint64_t expected;  // f1's bits
};

class ScalarLerp : public testing::TestWithParam<LerpCase> {};

TEST_P(ScalarLerp, GivesAPlusTTimesBMinusAWithTheSignFlippedLast) {
    GuestImage image;
    PPCContext ctx = MakeContext();
    // The weight comes first: t in f1, then a in f2 and b in f3.
    ctx.f1 = GetParam().t, ctx.f2 = GetParam().a, ctx.f3 = GetParam().b;
    // Entering with the flush bits set gives the check on fp_control its meaning: the routine must
    // have cleared them itself.
    guest::SetFlushMode(ctx);
    sub_822945F8(ctx, image.base());
    EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), GetParam().expected);
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    // The flush mode lives in the host's own control register, so the default goes back for the
    // tests after this one.
    _mm_setcsr(test_support::kDefaultFpControl);
}

// The routine's order is -(t * (a - b) - a). From 1 to 0 at t = 1 that is -(1 - 1) = -0, where a +
// t * (b - a) would give +0. Half way from 2 to 4 it is -(0.5 * -2 - 2) = 3.
INSTANTIATE_TEST_SUITE_P(
    Values, ScalarLerp,
    testing::Values(LerpCase{"TZeroGivesA", 0.0, -2.5, 100.0, std::bit_cast<uint64_t>(-2.5)},
                    LerpCase{"OneToZeroAtTOneIsMinusZero", 1.0, 1.0, 0.0, std::bit_cast<uint64_t>(-0.0)},
                    LerpCase{"ZeroToOneAtTOneIsOne", 1.0, 0.0, 1.0, std::bit_cast<uint64_t>(1.0)},
                    LerpCase{"HalfWay", 0.5, 2.0, 4.0, std::bit_cast<uint64_t>(3.0)}),
    [](const auto& info) { return std::string(info.param.name); });

// Guest address of the one word in which rand keeps its state between calls.
constexpr uint32_t kRandState = 0x82638188u;

TEST(Rand, FromStateZeroGivesTheTitlesSequence) {
    GuestImage image;
    PPCContext ctx = MakeContext();
    uint64_t values[4];
    // The state word is not written before the first call, so the sequence starts from the zero of
    // a new image. Each later value depends on the word the call before it stored, so the order
    // matters.
    for (auto& value : values) {
        __imp__sub_82293568(ctx, image.base());
        value = ctx.r3;
        // Just the first pass looks at the state: from zero, one step leaves 12345 while the value
        // returned is 0.
        if (&value == &values[0]) {
            EXPECT_EQ(image.Read<uint32_t>(kRandState), 12345u);
        }
    }
    EXPECT_EQ(values[0], 0u);
    EXPECT_EQ(values[1], 21468u);
    EXPECT_EQ(values[2], 9988u);
    EXPECT_EQ(values[3], 22117u);
}

TEST(Rand, RestoringTheStateWordReplaysTheSequence) {
    GuestImage image;
    // Starts from the largest state, so the step has to wrap at 32 bits.
    image.Write<uint32_t>(kRandState, 0xFFFFFFFFu);
    PPCContext ctx = MakeContext();
    uint64_t first[3], again[3];
    for (auto& v : first) __imp__sub_82293568(ctx, image.base()), v = ctx.r3;
    // Writing this word back is enough to replay the values, though ctx still carries the
    // registers of the first three calls.
    image.Write<uint32_t>(kRandState, 0xFFFFFFFFu);
    for (auto& v : again) __imp__sub_82293568(ctx, image.base()), v = ctx.r3;
    EXPECT_EQ(std::vector<uint64_t>(first, first + 3), std::vector<uint64_t>(again, again + 3));
    // The whole 64-bit r3 is checked, so stray upper bits would fail as well as a value above 15
    // bits.
    for (uint64_t v : first) EXPECT_LE(v, 0x7FFFu);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

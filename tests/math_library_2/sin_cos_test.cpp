// SinCos: translated (through the standard library's sin and cos) against
// native over special and boundary angles, and the out-of-range rows.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "c_runtime/flags.h"
#include "guest/libm_fma.h"
#include "matrix_math/flags.h"
#include "matrix_math/sin_cos.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "vector_library/batch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

// Tests the guest routine that stores a sine and a cosine as floats and leaves a double in f1.
// Angles supplies the shared list: edge doubles, multiples of half pi with their nearest
// neighbours on both sides, and values around the limit of 2.2e8. Two tests queue that list and
// compare the forms, one with the fused instruction switched off. The remaining tests pin exact
// words at zeros, limits and infinities, or call SineOf and CosineOf directly. The native math
// flag is set first, since the translated form reaches sin and cos through it.
std::vector<std::pair<std::string, double>> Angles() {
    std::vector<std::pair<std::string, double>> angles;
    for (const auto& edge : kEdgeDoubles) angles.emplace_back(edge.name, edge.value());
    for (int k = -8; k <= 8; ++k) {
        const double half_pi_multiple = k * (M_PI / 2);
        angles.emplace_back(fmt::format("HalfPiTimes{}", k + 8), half_pi_multiple);
        angles.emplace_back(fmt::format("JustAboveHalfPiTimes{}", k + 8), std::nextafter(half_pi_multiple, 1e9));
        angles.emplace_back(fmt::format("JustBelowHalfPiTimes{}", k + 8), std::nextafter(half_pi_multiple, -1e9));
    }
    angles.emplace_back("Limit", 2.2e8);
    angles.emplace_back("MinusLimit", -2.2e8);
    angles.emplace_back("CosineOnlyPastLimit", 2.2e8 - 1.0);
    angles.emplace_back("BelowCosineLimit", 2.2e8 - 2.0);
    angles.emplace_back("FloatDenormalAngle", static_cast<double>(std::bit_cast<float>(0x00000001u)));
    angles.emplace_back("Thousand", 1000.0);
    return angles;
}

TEST(SinCos, LeavesTheSameWordsAndF1OverTheSpecialAngles) {
    FLAGS_native_math_storage_().set(true);  // the translated form calls sin and cos's natives
    GuestImage image;
    Batch batch{&sub_820B0E10};
    // r3 is passed as 0 because the two output addresses travel in r4 and r5 and the angle in f1.
    // The batch's f1 recording is left alone here, as f1 is part of the result.
    for (const auto& [name, angle] : Angles()) {
        const uint32_t block = BlockOf(batch.calls.size());
        // The sine at an odd address inside the block; the cosine right after it.
        batch.calls.push_back({name, 0, block + 3, block + 7, 0, angle, 0.0, 0.0, batch.calls.size() % 2 == 0});
    }
    ExpectSameForms(image, batch, FLAGS_native_matrix_math_storage_(), BelowStackPointer(112));
}

// On a processor with the fused instruction both forms run it; here both
// take libm's fma instead, and still agree word for word.
TEST(SinCos, LeavesTheSameWordsAndF1OverTheSpecialAnglesThroughLibmsFma) {
    const bool saved = guest::g_fma_instruction;
    // The choice is global and both forms follow it, so it is changed before the batch runs and
    // put back at the end for later tests.
    guest::g_fma_instruction = false;
    FLAGS_native_math_storage_().set(true);
    GuestImage image;
    Batch batch{&sub_820B0E10};
    for (const auto& [name, angle] : Angles())
        batch.calls.push_back({name, 0, BlockOf(batch.calls.size()) + 3, BlockOf(batch.calls.size()) + 7, 0, angle, 0.0,
                               0.0, batch.calls.size() % 2 == 0});
    ExpectSameForms(image, batch, FLAGS_native_matrix_math_storage_(), BelowStackPointer(112));
    guest::g_fma_instruction = saved;
}

// The sine and cosine are the bits of stored floats, while f1 holds the bits of a double.
struct Row {
    const char* name;
    double angle;
    uint32_t sine, cosine;
    uint64_t f1;
};

class SinCosRows : public testing::TestWithParam<Row> {};

TEST_P(SinCosRows, StoreTheseWordsAndLeaveThisF1) {
    for (bool native : {false, true}) {
        FLAGS_native_math_storage_().set(true);
        GuestImage image;
        PPCContext ctx = MakeContext();
        // f1 carries the angle in and a result out, so the context is built anew for each form.
        ctx.f1 = GetParam().angle;
        ctx.r4 = kScratch, ctx.r5 = kScratch + 4;
        FLAGS_native_matrix_math_storage_().set(native);
        sub_820B0E10(ctx, image.base());
        FLAGS_native_matrix_math_storage_().set(true);
        EXPECT_EQ(image.Read<uint32_t>(kScratch), GetParam().sine) << (native ? "native" : "translated");
        EXPECT_EQ(image.Read<uint32_t>(kScratch + 4), GetParam().cosine) << (native ? "native" : "translated");
        // Compared as bits, because the NaN rows would fail any comparison as doubles and the sign
        // of the NaN matters too.
        EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), GetParam().f1) << (native ? "native" : "translated");
    }
}

// A zero angle keeps its sign in the sine, and f1 ends as 1.0, the cosine in double precision. The
// limit itself is already out of range: plus and minus 2.2e8 give the same negative quiet NaN as
// the infinities, 0xFFC00000 as a float and 0xFFF8000000000000 as a double.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, SinCosRows,
    testing::Values(Row{"PlusZero", 0.0, 0x00000000u, 0x3F800000u, 0x3FF0000000000000ull},
                    Row{"MinusZero", -0.0, 0x80000000u, 0x3F800000u, 0x3FF0000000000000ull},
                    Row{"AtLimit", 2.2e8, 0xFFC00000u, 0xFFC00000u, 0xFFF8000000000000ull},
                    Row{"AtMinusLimit", -2.2e8, 0xFFC00000u, 0xFFC00000u, 0xFFF8000000000000ull},
                    Row{"PlusInfinity", INFINITY, 0xFFC00000u, 0xFFC00000u, 0xFFF8000000000000ull},
                    Row{"MinusInfinity", -INFINITY, 0xFFC00000u, 0xFFC00000u, 0xFFF8000000000000ull}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SinCos, JustBelowTheLimitTheSineIsComputedAndTheCosineInvalid) {
    const double angle = 2.2e8 - 1.0;  // + pi/2 reaches the limit
    // The sine tests the angle itself, 219999999, which is in range. The cosine's shifted angle is
    // about 220000000.57, which is not, so one call can give a number and a NaN together.
    EXPECT_FALSE(std::isnan(matrix_math::SineOf(angle)));
    EXPECT_EQ(std::bit_cast<uint64_t>(matrix_math::CosineOf(angle)), 0xFFF8000000000000ull);
}

TEST(SinCos, RoundsToTheHostsFloatForOrdinaryAngles) {
    for (double x : {0.1, 1.0, -2.5, 3.0, 100.0, -1234.5}) {
        // Both sides are rounded to float first, so differences in the last bits of the doubles
        // don't count unless they change the float that would be stored.
        EXPECT_EQ(static_cast<float>(matrix_math::SineOf(x)), static_cast<float>(std::sin(x))) << x;
        EXPECT_EQ(static_cast<float>(matrix_math::CosineOf(x)), static_cast<float>(std::cos(x))) << x;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

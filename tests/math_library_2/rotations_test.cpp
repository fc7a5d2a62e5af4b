// Matrix::RotateX, Y and Z: translated against native over special angles and
// matrices, with the rotation matrix in the caller's scratch compared too,
// the draw-state report with each rotation's tag, and the series' symmetry.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "matrix_math/flags.h"
#include "matrix_math/matrix_fixture.h"
#include "matrix_math/transforms.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "support/matrix_hook_calls.h"
#include "vector_library/batch.h"
#include "vector_library/vector_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

// Series data close to the title's kind: the Taylor coefficients of sine and
// cosine, a reduction scale of 1/(2 pi) and a step of 2 pi.
void WriteSeriesData(const GuestImage& image) {
    // Tests that want other one and zero words must write them after this call, which would
    // otherwise overwrite them.
    WriteConstants(image, kTitleConstants);
    double sine = 1.0, cosine = 1.0;
    // Each pass stores the current coefficients and then derives the next from them. Sine goes 1,
    // -1/6, 1/120 (divided by -2*3, then -4*5) and cosine 1, -1/2, 1/24. Twelve floats take 0x30
    // bytes, so the sine table ends exactly where the cosine table begins.
    for (int k = 0; k < 12; ++k) {
        image.Write<float>(0x820009C0u + 4 * k, static_cast<float>(sine));
        image.Write<float>(0x820009F0u + 4 * k, static_cast<float>(cosine));
        sine /= -(2.0 * k + 2) * (2.0 * k + 3);
        cosine /= -(2.0 * k + 1) * (2.0 * k + 2);
    }
    image.Write<float>(0x82001FA4u, static_cast<float>(1.0 / (2 * M_PI)));
    image.Write<float>(0x82001FA8u, static_cast<float>(2 * M_PI));
}

// One axis: the routine to call and the caller value that the multiply report must carry for it.
struct RotationCase {
    const char* name;
    PPCFunc* fn;
    uint32_t tag;
};

class Rotations : public testing::TestWithParam<RotationCase> {};

constexpr float kAngles[] = {0.5f, -0.5f, 1.5707964f, -3.1415927f, 3.1415927f, 100.0f, -7.25f, 1.0e10f};

TEST_P(Rotations, LeaveTheSameWordsAndRotationScratchOverTheSpecialValues) {
    GuestImage image;
    WriteSeriesData(image);
    Batch batch{GetParam().fn};
    batch.record_f1 = false;
    // Queues one call with the output in r3, the matrix in r4 and the angle's address in r5. An
    // index of 16 for at leaves the matrix ordinary, which the angle cases use.
    auto add = [&](std::string name, float angle, size_t at, float value, bool in_place) {
        const uint32_t block = BlockOf(batch.calls.size());
        Matrix m;
        // Ones on the diagonal and distinct values elsewhere, such as 0.375 at element 6, so that
        // swapped rows or columns change the result.
        for (size_t k = 0; k < 16; ++k) m[k] = k % 5 == 0 ? 1.0f : 0.0625f * static_cast<float>(k);
        if (at < 16) m[at] = value;
        WriteMatrix(image, block + 64, m);
        image.Write<float>(block + 16, angle);
        batch.calls.push_back({std::move(name), in_place ? block + 64 : block + 192, block + 64, block + 16, 0, 0.0,
                               0.0, 0.0, batch.calls.size() % 2 == 0});
    };
    for (const auto& edge : kEdgeFloats) add(fmt::format("Angle{}", edge.name), edge.value(), 16, 0, false);
    // The element to replace moves with the angle: (a * 5) % 16 gives 0, 5, 10, 15, 4, 9, 14, 3
    // for the eight angles, the diagonal first.
    for (size_t a = 0; a < std::size(kAngles); ++a)
        for (const auto& edge : kEdgeFloats)
            for (bool in_place : {false, true})
                add(fmt::format("Angle{}/{}/{}", a, edge.name, in_place ? "InPlace" : "Separate"), kAngles[a],
                    (a * 5) % 16, edge.value(), in_place);
    // R at r1 - 80 is compared; the rest of the frame and the product's staging are not.
    const uint32_t r1 = static_cast<uint32_t>(MakeContext().r1);
    // The first range covers r1 - 512 up to r1 - 80 and the second the last 16 bytes below r1.
    // What stays compared between them is 64 bytes, exactly one matrix.
    ExpectSameForms(image, batch, FLAGS_native_matrix_math_storage_(),
                    ScratchMask{{{r1 - 512, 512 - 80}, {r1 - 16, 16}}});
}

TEST_P(Rotations, ReportTheProductWithTheRotationsTagOnBothForms) {
    GuestImage image;
    WriteSeriesData(image);
    WriteMatrix(image, kScratch + 64, kIdentityMatrix);
    image.Write<float>(kScratch, 0.75f);
    // One recorder serves both passes, and both expect exactly one product, so the first pass's
    // report must not be counted in the second.
    MatrixHookCalls hooks;
    for (bool native : {false, true}) {
        PPCContext ctx = MakeContext();
        // The link register holds a value that differs from the three tags, so a report that
        // passed on the routine's own caller would fail the tag check.
        ctx.r3 = kScratch + 0x100, ctx.r4 = kScratch + 64, ctx.r5 = kScratch, ctx.lr = 0x82111110u;
        FLAGS_native_matrix_math_storage_().set(native);
        GetParam().fn(ctx, image.base());
        // Switched back before the assertion, because a failing ASSERT returns from the test at
        // once and would leave the flag changed.
        FLAGS_native_matrix_math_storage_().set(true);
        const auto products = hooks.Multiplies();
        ASSERT_EQ(products.size(), 1u) << (native ? "native" : "translated");
        EXPECT_EQ(products[0].caller, GetParam().tag);
        EXPECT_EQ(products[0].a, kScratch + 64);
        // The second operand must be the rotation matrix in the scratch below the caller's r1, at
        // the address that the mask in the test above leaves compared.
        EXPECT_EQ(products[0].b, static_cast<uint32_t>(MakeContext().r1) - 80);
        EXPECT_EQ(ctx.fp_control & guest::kFlushBits, guest::kFlushBits);
    }
}

// Each tag lies 0x1F8 bytes past the start of its own routine, so a tag taken from another axis is
// caught.
INSTANTIATE_TEST_SUITE_P(Axes, Rotations,
                         testing::Values(RotationCase{"RotateX", &sub_820A65F0, 0x820A67E8u},
                                         RotationCase{"RotateY", &sub_820A67F8, 0x820A69F0u},
                                         RotationCase{"RotateZ", &sub_820A2D30, 0x820A2F28u}),
                         [](const auto& info) { return std::string(info.param.name); });

// Needs the series data and the matrix at kScratch + 64 in place already. It returns a copy of the
// rotation matrix, not of the product at kScratch + 0x100, so a second call may reuse the same
// addresses.
std::array<uint32_t, 16> RotationOf(float angle, const GuestImage& image) {
    image.Write<float>(kScratch, angle);
    matrix_math::RotateZ(image.base(), kScratch + 0x100, kScratch + 64, kScratch, kScratch + 0x200);
    return ReadMatrixWords(image, kScratch + 0x200);
}

TEST(RotateZ, TheNegatedAngleGivesTheTransposeAndBothZerosOneMatrix) {
    GuestImage image;
    WriteSeriesData(image);
    WriteMatrix(image, kScratch + 64, kIdentityMatrix);
    const auto plus = RotationOf(0.3f, image), minus = RotationOf(-0.3f, image);
    // Compared as raw words: the two sine elements must trade places with no rounding difference
    // at all. The sine of 0.3, about 0.2955, belongs in element 1 with a plus sign.
    EXPECT_EQ(plus[1], minus[4]);
    EXPECT_EQ(plus[4], minus[1]);
    EXPECT_EQ(plus[0], minus[0]);
    EXPECT_NEAR(std::bit_cast<float>(plus[1]), std::sin(0.3f), 1e-6);
    // All sixteen words must agree, so the sign of a zero angle may not show in the sine elements.
    EXPECT_EQ(RotationOf(0.0f, image), RotationOf(-0.0f, image));
}

TEST(RotateX, TakesTheZElementsFromTheZeroWordAndTheOthersFromLiterals) {
    GuestImage image;
    WriteSeriesData(image);
    // Written after the series data, which sets the usual constants. The odd pattern tells an
    // element loaded from the zero word apart from a literal 0, as in row 0 below.
    WriteConstants(image, {0x3F800000u, 0x80000001u});  // a zero word that is a negative denormal
    WriteMatrix(image, kScratch + 64, kIdentityMatrix);
    image.Write<float>(kScratch, 0.25f);
    matrix_math::RotateX(image.base(), kScratch + 0x100, kScratch + 64, kScratch, kScratch + 0x200);
    const auto r = ReadMatrixWords(image, kScratch + 0x200);
    EXPECT_EQ((std::array<uint32_t, 4>{r[0], r[1], r[2], r[3]}), (std::array<uint32_t, 4>{0x3F800000u, 0, 0, 0}));
    EXPECT_EQ(r[4], 0x80000001u);
    EXPECT_EQ(r[7], 0x80000001u);
    EXPECT_EQ(r[8], 0x80000001u);
    // The two sines differ in the sign bit alone, so one is the exact negation of the other.
    EXPECT_EQ(r[9], r[6] ^ 0x80000000u);
    EXPECT_EQ(r[15], 0x3F800000u);
}

TEST(RotateX, ADenormalReducedAngleGivesASignedZeroSine) {
    GuestImage image;
    WriteSeriesData(image);
    WriteMatrix(image, kScratch + 64, kIdentityMatrix);
    image.Write<uint32_t>(kScratch, 0x00000010u);  // a denormal angle: n = 0, r = the angle
    matrix_math::RotateX(image.base(), kScratch + 0x100, kScratch + 64, kScratch, kScratch + 0x200);
    // Byte 24 is element 6. The mask drops the sign bit, so both zeros pass but a surviving
    // denormal does not.
    EXPECT_EQ(image.Read<uint32_t>(kScratch + 0x200 + 24) & 0x7FFFFFFFu, 0u);  // the sine
    EXPECT_EQ(image.Read<float>(kScratch + 0x200 + 20), 1.0f);                  // the first cosine coefficient
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// Matrix::Inverse and ObjectInverse: translated against native over the
// special values and overlaps, and the inverse's signs of zero and its
// singular and infinite determinants.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "matrix_math/flags.h"
#include "matrix_math/inverse.h"
#include "matrix_math/matrix_fixture.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "vector_library/batch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

// Where the output matrix lies relative to the source: apart from it, on top of it, or apart but 4
// bytes further on than the separate place. kPlaces and kPlaceNames are indexed together, so a new
// place needs an entry in both, at the same position.
enum class Place { kSeparate, kInPlace, kOutFourPastAlignment };
constexpr Place kPlaces[] = {Place::kSeparate, Place::kInPlace, Place::kOutFourPastAlignment};
constexpr const char* kPlaceNames[] = {"Separate", "InPlace", "OutFourPastAlignment"};

// A well-conditioned matrix with one element replaced by an edge value.
Matrix Invertible(size_t at, float value) {
    // Sixteen floats row by row, so element `at` is row at / 4, column at % 4, and `at` must stay
    // below 16. Only the base matrix is certain to be invertible; a zero, infinite or NaN edge
    // value may spoil that, which the comparisons of the two forms tolerate.
    Matrix m = {2, 0.5f, 0.25f, 0, -1, 3, 0.125f, 0, 0.75f, -0.5f, 4, 0, 1.5f, 2.5f, -3.5f, 1};
    m[at] = value;
    return m;
}

TEST(MatrixInverse, LeavesTheSameWordsOverTheSpecialValues) {
    GuestImage image;
    Batch batch{&sub_820A9988};
    for (const auto& edge : kEdgeFloats)
        for (size_t at : {0u, 5u, 7u, 9u, 14u})
            for (size_t p = 0; p < std::size(kPlaces); ++p) {
                // The number of calls so far picks the block, so it must be read before the
                // push_back below; that gives each call operands of its own.
                const uint32_t block = BlockOf(batch.calls.size());
                const uint32_t src = block + 16;
                WriteMatrix(image, src, Invertible(at, edge.value()));
                // The source fills bytes 16 to 79 of the block, so an output at 128 or 132 doesn't
                // overlap it.
                uint32_t out = block + 128;
                if (kPlaces[p] == Place::kInPlace) out = src;
                if (kPlaces[p] == Place::kOutFourPastAlignment) out = block + 132;
                batch.calls.push_back({fmt::format("{}At{}/{}", edge.name, at, kPlaceNames[p]), out, src});
            }
    // The translated inverse stages src at r1 - 128 and keeps r3 at r1 + 20.
    const uint32_t r1 = static_cast<uint32_t>(MakeContext().r1);
    // The masked ranges are the translated form's own stack words, which the native form need not
    // reproduce.
    ExpectSameForms(image, batch, FLAGS_native_matrix_math_storage_(), ScratchMask{{{r1 - 128, 64}, {r1 + 20, 4}}});
}

TEST(ObjectInverse, LeavesTheSameWordsAndRegistersOnBothForms) {
    GuestImage image;
    Batch batch{&sub_820A9BC8};
    // An object spans 624 bytes: two operand blocks each.
    for (size_t i = 0; i < std::size(kEdgeFloats); ++i) {
        const uint32_t object = BlockOf(2 * i);
        // The step of 3 shares no factor with 16, so sixteen consecutive edge values land on
        // sixteen different elements: i = 5 gives element 15, i = 6 wraps to 2.
        WriteMatrix(image, object + 208, Invertible((3 * i) % 16, kEdgeFloats[i].value()));
        batch.calls.push_back({std::string(kEdgeFloats[i].name), object});
    }
    const uint32_t r1 = static_cast<uint32_t>(MakeContext().r1);
    ExpectSameForms(image, batch, FLAGS_native_matrix_math_storage_(), ScratchMask{{{r1 - 128, 64}, {r1 + 20, 4}}});
}

TEST(ObjectInverse, WritesOnlyTheResultMatrixAndReturnsItsAddress) {
    for (bool native : {false, true}) {
        GuestImage image;
        constexpr uint32_t kObject = kScratch + 0x1000;
        // The pattern covers 256 bytes before the object and 144 past its 624. It has to be laid
        // down before the source matrix, which it would otherwise overwrite.
        for (uint32_t k = 0; k < 0x400; k += 4) image.Write<uint32_t>(kObject - 0x100 + k, 0xA5A5A5A5u);
        Matrix diag = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
        WriteMatrix(image, kObject + 208, diag);
        PPCContext ctx = MakeContext();
        ctx.r3 = kObject;
        FLAGS_native_matrix_math_storage_().set(native);
        sub_820A9BC8(ctx, image.base());
        // Switched back on before the checks, so that later tests find the native form selected.
        FLAGS_native_matrix_math_storage_().set(true);
        EXPECT_EQ(ctx.r3, kObject + 560u);
        EXPECT_EQ(ctx.r4, kObject + 208u);
        for (uint32_t k = 0; k < 0x400; k += 4) {
            const uint32_t at = kObject - 0x100 + k;
            const bool result = at >= kObject + 560 && at < kObject + 624;
            // The source range holds the matrix instead of the pattern, so it is left out of the
            // check.
            const bool source = at >= kObject + 208 && at < kObject + 272;
            if (!result && !source) {
                EXPECT_EQ(image.Read<uint32_t>(at), 0xA5A5A5A5u) << std::hex << at;
            }
        }
        // The determinant is 8 and the first cofactor 4, hence 4 / 8 = 0.5; byte 620 is the
        // result's last element, 8 / 8 = 1.
        EXPECT_EQ(image.Read<float>(kObject + 560), 0.5f);
        EXPECT_EQ(image.Read<float>(kObject + 620), 1.0f);
    }
}

struct InverseCase {
    const char* name;
    Matrix source;
    // Kept as words because a float comparison would take -0 for +0 and would never find a NaN
    // equal to itself.
    std::array<uint32_t, 16> expected;
};

constexpr uint32_t kP0 = 0x00000000u, kM0 = 0x80000000u, kOneW = 0x3F800000u, kHalfW = 0x3F000000u;
// The sign bit is clear here, whereas x86 SSE arithmetic generates 0xFFC00000, so comparing words
// tells the two apart.
constexpr uint32_t kNaN = 0x7FC00000u;  // the processor's default NaN

class InverseRows : public testing::TestWithParam<InverseCase> {};

TEST_P(InverseRows, GiveTheseWordsNatively) {
    GuestImage image;
    WriteMatrix(image, kScratch, GetParam().source);
    // Called directly, so the native switch plays no part.
    matrix_math::Inverse(image.base(), kScratch + 0x100, kScratch);
    const auto words = ReadMatrixWords(image, kScratch + 0x100);
    for (size_t k = 0; k < 16; ++k) EXPECT_EQ(words[k], GetParam().expected[k]) << "element " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Inverse, InverseRows,
    testing::Values(
        // Minus zero at (0,1), (0,2), (1,0), (1,3), (2,0), (3,1).
        InverseCase{"IdentitySignsOfZero", kIdentityMatrix,
                    {kOneW, kM0, kM0, kP0, kM0, kOneW, kP0, kM0, kM0, kP0, kOneW, kP0, kP0, kM0, kP0, kOneW}},
        InverseCase{"DiagonalTwoTwoTwoOne", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1},
                    {kHalfW, kM0, kM0, kP0, kM0, kHalfW, kP0, kM0, kM0, kP0, kHalfW, kP0, kP0, kM0, kP0, kOneW}},
        InverseCase{"ZeroMatrixIsAllNaN", Matrix{},
                    {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatrixInverse, OfATranslationNegatesTheTranslationRow) {
    GuestImage image;
    WriteMatrix(image, kScratch, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1});
    // With output and source at one address, the result is right only if no element is overwritten
    // while it is still needed.
    matrix_math::Inverse(image.base(), kScratch, kScratch);  // in place
    EXPECT_EQ(image.Read<float>(kScratch + 48), -2.0f);
    EXPECT_EQ(image.Read<float>(kScratch + 52), -3.0f);
    EXPECT_EQ(image.Read<float>(kScratch + 56), -4.0f);
    EXPECT_EQ(image.Read<float>(kScratch + 60), 1.0f);
    EXPECT_EQ(image.Read<float>(kScratch + 0), 1.0f);
}

TEST(MatrixInverse, AnInfiniteDeterminantGivesSignedZerosAndNaNs) {
    GuestImage image;
    const float inf = INFINITY;
    WriteMatrix(image, kScratch, {inf, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    matrix_math::Inverse(image.base(), kScratch + 0x100, kScratch);
    const auto words = ReadMatrixWords(image, kScratch + 0x100);
    // det = inf, R = +0: element (0,0) is 1 * 0, the infinite adjugate elements NaN.
    EXPECT_EQ(words[0], kP0);
    // Byte 20 is element (1,1): its cofactor is infinite, and infinity * 0 is NaN.
    EXPECT_TRUE(std::isnan(image.Read<float>(kScratch + 0x100 + 20)));
}

}  // namespace QEL_TEST_UNIT
}  // namespace

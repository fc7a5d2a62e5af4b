// Quaternion::FromAxisAngle, FromMatrix and XAxis: translated against native
// over the special values, the scratch the natives share with the title's
// frames, and the branches of the construction from a matrix.
#include <cmath>

#include <gtest/gtest.h>

#include "c_runtime/flags.h"
#include "matrix_math/flags.h"
#include "matrix_math/matrix_fixture.h"
#include "matrix_math/quaternions.h"
#include "matrix_math/setup.h"
#include "matrix_math/sin_cos.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "vector_library/batch.h"
#include "vector_library/vector_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

void WriteQuaternionData(const GuestImage& image) {
    WriteConstants(image, kTitleConstants);
    image.Write<float>(matrix_math::kHalfConstant, 0.5f);
    image.Write<float>(matrix_math::kTwoConstant, 2.0f);
    for (uint32_t k = 0; k < 16; ++k)
        image.Write<float>(matrix_math::kIdentityMatrix + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    for (uint32_t k = 0; k < 4; ++k) image.Write<float>(matrix_math::kFourthRow + 4 * k, k == 3 ? 1.0f : 0.0f);
}

// The stack range [r1 - from, r1 - to) of a MakeContext() call.
ScratchMask::Range Below(uint32_t from, uint32_t to) {
    const uint32_t r1 = static_cast<uint32_t>(MakeContext().r1);
    return {r1 - from, from - to};
}

TEST(QuaternionFromAxisAngle, LeavesTheSameWordsScratchAndF1OverTheSpecialValues) {
    FLAGS_native_math_storage_().set(true);
    GuestImage image;
    WriteQuaternionData(image);
    Batch batch{&sub_82293E68};
    for (const auto& angle : kEdgeDoubles)
        for (const auto& edge : kEdgeFloats) {
            const uint32_t block = BlockOf(batch.calls.size());
            WriteSlot(image, block + 16, {0.0f, edge.value(), 1.0f, 5.0f});
            batch.calls.push_back({fmt::format("{}About{}", angle.name, edge.name), block + 64, block + 16, 0, 0,
                                   angle.value(), 0.0, 0.0, edge.bits % 2 == 0});
        }
    for (double angle : {0.5, -1.25, M_PI, 3.0e8})
        batch.calls.push_back({fmt::format("Angle{}", batch.calls.size()), BlockOf(batch.calls.size()) + 64,
                               BlockOf(0) + 16, 0, 0, angle});
    // The sine and cosine at r1 - 32 are compared; the frame around them is not.
    ExpectSameForms(image, batch, FLAGS_native_matrix_math_storage_(), ScratchMask{{Below(512, 32), Below(24, 0)}});
}

TEST(QuaternionFromAxisAngle, AZeroAngleWritesTheIdentityAndLeavesF1) {
    for (bool native : {false, true}) {
        for (double angle : {0.0, -0.0}) {
            GuestImage image;
            WriteConstants(image, {0x3F800001u, 0x00000000u});  // a one word that is not a literal 1
            PPCContext ctx = MakeContext();
            ctx.r3 = kScratch, ctx.r4 = kScratch + 16, ctx.f1 = angle;
            FLAGS_native_matrix_math_storage_().set(native);
            sub_82293E68(ctx, image.base());
            FLAGS_native_matrix_math_storage_().set(true);
            EXPECT_EQ(ReadWords(image, kScratch), (std::array<uint32_t, 4>{0, 0, 0, 0x3F800001u}));
            EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), std::bit_cast<uint64_t>(angle));
        }
    }
}

TEST(QuaternionFromAxisAngle, AboutZTurnsXTowardY) {
    GuestImage image;
    WriteQuaternionData(image);
    WriteSlot(image, kScratch + 16, {0, 0, 1, 0});
    const double f1 = matrix_math::QuaternionFromAxisAngle(image.base(), kScratch, kScratch + 16, 1.0, kScratch + 0x100);
    EXPECT_NEAR(image.Read<float>(kScratch + 8), std::sin(0.5), 1e-7);
    EXPECT_NEAR(image.Read<float>(kScratch + 12), std::cos(0.5), 1e-7);
    EXPECT_EQ(f1, matrix_math::CosineOf(0.5));  // the unrounded double
    // The x axis it rotates to: (cos 1, sin 1, 0).
    matrix_math::QuaternionXAxis(image.base(), kScratch + 32, kScratch, kScratch + 0x200);
    EXPECT_NEAR(image.Read<float>(kScratch + 32), std::cos(1.0), 1e-6);
    EXPECT_NEAR(image.Read<float>(kScratch + 36), std::sin(1.0), 1e-6);
}

Matrix Rotation(std::array<float, 3> diagonal, float off) {
    return {diagonal[0], off, -off, 0, -off, diagonal[1], off, 0, off, -off, diagonal[2], 0, 7, 8, 9, 1};
}

TEST(QuaternionFromMatrix, LeavesTheSameWordsOverTheSpecialValuesAndBranches) {
    GuestImage image;
    WriteQuaternionData(image);
    Batch batch{&sub_82293AD8};
    batch.record_f1 = false;
    const std::array<float, 3> diagonals[] = {
        {0.5f, 0.25f, 0.125f},  // positive trace
        {0.0f, 0.0f, 0.0f},     // trace exactly zero: diagonal branch, i = 0
        {-1, 0.5f, -1},         // i = 1
        {-1, -1, 0.5f},         // i = 2
        {-1, 1, 1},             // tie of m11 and m22 keeps i = 1
        {1, -1, -1},            // a square root of exactly zero
    };
    for (size_t d = 0; d < std::size(diagonals); ++d)
        for (const auto& edge : kEdgeFloats)
            for (uint32_t at : {0u, 1u, 5u, 6u, 10u}) {
                const uint32_t block = BlockOf(batch.calls.size());
                Matrix m = Rotation(diagonals[d], 0.25f);
                m[at] = edge.value();
                WriteMatrix(image, block + 16, m);
                batch.calls.push_back({fmt::format("Diagonal{}/{}At{}", d, edge.name, at), block + 96, block + 16});
            }
    // The translated index table and vector part below r1 are its own.
    ExpectSameForms(image, batch, FLAGS_native_matrix_math_storage_(), BelowStackPointer(512));
}

struct FromMatrixRow {
    const char* name;
    Matrix m;
    std::array<float, 4> expected;
};

class FromMatrixRows : public testing::TestWithParam<FromMatrixRow> {};

TEST_P(FromMatrixRows, GiveThisQuaternion) {
    GuestImage image;
    WriteQuaternionData(image);
    WriteMatrix(image, kScratch, GetParam().m);
    matrix_math::QuaternionFromMatrix(image.base(), kScratch + 0x100, kScratch);
    EXPECT_EQ(ReadWords(image, kScratch + 0x100), Words(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Branches, FromMatrixRows,
    testing::Values(FromMatrixRow{"IdentityByTheTrace", kIdentityMatrix, {0, 0, 0, 1}},
                    // Half turn about x: trace -1, i = 0, s = 2.
                    FromMatrixRow{"HalfTurnAboutX", {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, {1, 0, 0, 0}},
                    FromMatrixRow{"HalfTurnAboutZ", {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 0}},
                    // The zero rotation part: trace 0, s = sqrt(1) = 1.
                    FromMatrixRow{"ZeroTraceTakesTheDiagonalBranch", Matrix{}, {0.5f, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuaternionFromMatrix, MultipliesByAZeroRootInsteadOfDividing) {
    for (bool native : {false, true}) {
        GuestImage image;
        WriteQuaternionData(image);
        WriteConstants(image, {0x00000000u, 0x00000000u});  // a one word of +0 makes the root exactly 0
        WriteMatrix(image, kScratch, {0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 1});
        PPCContext ctx = MakeContext();
        ctx.r3 = kScratch + 0x100, ctx.r4 = kScratch;
        FLAGS_native_matrix_math_storage_().set(native);
        sub_82293AD8(ctx, image.base());
        FLAGS_native_matrix_math_storage_().set(true);
        // w = (m12 - m21) * 0 = -0; dividing the half by the root would give -infinity.
        EXPECT_EQ(image.Read<uint32_t>(kScratch + 0x10C), 0x80000000u) << (native ? "native" : "translated");
        EXPECT_EQ(image.Read<uint32_t>(kScratch + 0x100), 0x00000000u);
    }
}

TEST(QuaternionXAxis, LeavesTheSameWordsAndScratchOverTheSpecialValues) {
    GuestImage image;
    WriteQuaternionData(image);
    // Title data that is not the identity: the three steps must run.
    image.Write<float>(matrix_math::kIdentityMatrix + 12, 0.5f);
    image.Write<float>(matrix_math::kFourthRow + 12, 2.0f);
    Batch batch{&sub_82293DF0};
    batch.record_f1 = false;
    for (const auto& edge : kEdgeFloats)
        for (uint32_t lane = 0; lane < 4; ++lane) {
            const uint32_t block = BlockOf(batch.calls.size());
            std::array<float, 4> q = {0.25f, -0.5f, 0.125f, 0.75f};
            q[lane] = edge.value();
            WriteSlot(image, block + 16, q);
            batch.calls.push_back({fmt::format("{}InLane{}", edge.name, lane), block + 64, block + 16});
        }
    // The matrix at r1 - 96 is compared; the frames around it are not.
    ExpectSameForms(image, batch, FLAGS_native_matrix_math_storage_(), ScratchMask{{Below(1024, 96), Below(32, 0)}});
}

}  // namespace QEL_TEST_UNIT
}  // namespace

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

TEST(QuaternionRotate, TurnsXTowardYAboutZAndWritesTheZeroWordAsW) {
    GuestImage image;
    WriteQuaternionData(image);
    WriteConstants(image, {0x3F800000u, 0x80000001u});  // a zero word with bits of its own
    const float half = 0.6f;
    WriteSlot(image, kScratch, {0, 0, std::sin(half), std::cos(half)});
    WriteSlot(image, kScratch + 16, {1, 0, 0, std::bit_cast<float>(0x7FC00001u)});
    PPCContext ctx = MakeContext();
    ctx.r3 = kScratch + 16, ctx.r4 = kScratch, ctx.r5 = kScratch + 16;  // in place
    sub_82293CD8(ctx, image.base());
    EXPECT_NEAR(image.Read<float>(kScratch + 16), std::cos(2 * half), 1e-6);
    EXPECT_NEAR(image.Read<float>(kScratch + 20), std::sin(2 * half), 1e-6);
    EXPECT_EQ(image.Read<float>(kScratch + 24), 0.0f);
    EXPECT_EQ(image.Read<uint32_t>(kScratch + 28), 0x80000001u);
}

TEST(QuaternionRotate, MatchesTheMatrixOfTheSameQuaternion) {
    GuestImage image;
    WriteQuaternionData(image);
    WriteSlot(image, kScratch, {0.18257418f, 0.36514837f, 0.5477226f, 0.73029673f});  // unit length
    WriteSlot(image, kScratch + 16, {1.5f, -2.0f, 0.25f, 0});
    PPCContext ctx = MakeContext();
    ctx.r3 = kScratch + 32, ctx.r4 = kScratch, ctx.r5 = kScratch + 16;
    sub_82293CD8(ctx, image.base());
    matrix_math::FromQuaternion(image.base(), kScratch + 64, kScratch);
    const float v[3] = {1.5f, -2.0f, 0.25f};
    for (uint32_t c = 0; c < 3; ++c) {
        float expected = 0;
        for (uint32_t r = 0; r < 3; ++r) expected += v[r] * image.Read<float>(kScratch + 64 + 16 * r + 4 * c);
        EXPECT_NEAR(image.Read<float>(kScratch + 32 + 4 * c), expected, 1e-5) << c;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// Matrix set-up, projection, the reversed product, the inverse rotation and
// the Hermite step: translated against native over the special values, with
// the register results and the words each routine may not touch.
#include <gtest/gtest.h>

#include "guest/override.h"
#include "matrix_math/flags.h"
#include "matrix_math/matrix_fixture.h"
#include "matrix_math/setup.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "vector_library/batch.h"
#include "vector_library/vector_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

// Checks matrix set-up, point projection, the reversed product, the inverse rotation and a Hermite
// curve step on guest memory. Batched tests fill operands with edge values, often with output and
// input overlapping, and ExpectSameForms compares the two forms. The remaining tests call a
// routine directly and check fixed words, returned registers or flush bits. WriteSetupData must
// come before calls that read the title's tables. The marker is a signalling NaN pattern put where
// a routine may not write, and it is checked as a raw word because a NaN never equals itself as a
// float.
constexpr uint32_t kMarker = 0x7FA5A5A5u;

// Title data the set-up reads, with values that differ from the obvious ones.
void WriteSetupData(const GuestImage& image) {
    WriteConstants(image, kTitleConstants);
    image.Write<float>(0x820021E8u, 2.0f);
    image.Write<float>(0x820021E4u, 3.0f);
    // The sixteen words are all different and none is 1.0 or 0.0, so a routine that built the
    // identity from literals, or copied a word to the wrong place, would not match.
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(matrix_math::kIdentityMatrix + 4 * k, 0x3F000000u + k);
    for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(matrix_math::kFourthRow + 4 * k, 0x40100000u + k);
}

TEST(SetIdentity, CopiesTheTitlesIdentityAndLeavesR3AtTheLastRow) {
    GuestImage image;
    WriteSetupData(image);
    Batch batch{&sub_822936E0};
    batch.record_f1 = false;
    // The shift serves as block number and byte offset at once, giving three separate targets at
    // offsets 0, 4 and 8.
    for (uint32_t shift : {0u, 4u, 8u}) batch.calls.push_back({fmt::format("Shift{}", shift), BlockOf(shift) + shift});
    ExpectSameForms(image, batch, FLAGS_native_matrix_math_storage_(), BelowStackPointer(112));
    PPCContext ctx = MakeContext();
    ctx.r3 = kScratch;
    sub_822936E0(ctx, image.base());
    // r3 comes back at the start of the last row, 48 bytes in, not at the matrix. Word 15 of the
    // table, 0x3F000000 + 15, must stand at byte 60.
    EXPECT_EQ(ctx.r3, kScratch + 48u);
    EXPECT_EQ(image.Read<uint32_t>(kScratch + 60), 0x3F00000Fu);
}

enum class QuaternionPlace { kSeparate, kInsideFirstRow };

TEST(FromQuaternion, LeavesTheSameWordsOverTheSpecialValues) {
    GuestImage image;
    WriteSetupData(image);
    Batch batch{&sub_822936F0};
    batch.record_f1 = false;
    for (const auto& edge : kEdgeFloats)
        for (uint32_t lane = 0; lane < 4; ++lane)
            for (bool overlap : {false, true}) {
                const uint32_t block = BlockOf(batch.calls.size());
                const uint32_t m = block + 64;
                // The markers go in before the quaternion, because in the overlapping case the
                // quaternion lies inside the matrix and would be wiped out.
                for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(m + 4 * k, kMarker);
                // Overlapping, the quaternion takes words 1 to 4 of the output: the rest of row 0
                // and the start of row 1. A form that stored element 1 before loading the whole
                // quaternion would read its own result.
                const uint32_t q = overlap ? m + 4 : block + 16;
                std::array<float, 4> value = {0.25f, -0.5f, 0.75f, 0.375f};
                value[lane] = edge.value();
                WriteSlot(image, q, value);
                batch.calls.push_back(
                    {fmt::format("{}InLane{}/{}", edge.name, lane, overlap ? "QInsideRow0" : "Separate"), m, q});
            }
    ExpectSameForms(image, batch, FLAGS_native_matrix_math_storage_(), BelowStackPointer(112));
}

TEST(FromQuaternion, WritesOnlyTheNineRotationElementsAndReturnsQ) {
    for (bool native : {false, true}) {
        GuestImage image;
        WriteSetupData(image);
        for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(kScratch + 4 * k, kMarker);
        // The quaternion without rotation gives easy numbers: 1 on the diagonal and 0 beside it.
        WriteSlot(image, kScratch + 0x100, {0, 0, 0, 1});
        PPCContext ctx = MakeContext();
        ctx.r3 = kScratch, ctx.r4 = kScratch + 0x100;
        FLAGS_native_matrix_math_storage_().set(native);
        sub_822936F0(ctx, image.base());
        FLAGS_native_matrix_math_storage_().set(true);
        // The routine hands back the quaternion's address in r3, not the matrix's, and callers may
        // go on from that register.
        EXPECT_EQ(ctx.r3, kScratch + 0x100u);
        const auto words = ReadMatrixWords(image, kScratch);
        // The fourth column and the fourth row must keep their markers: the caller owns these
        // seven words.
        for (int k : {3, 7, 11, 12, 13, 14, 15}) EXPECT_EQ(words[k], kMarker) << k;
        EXPECT_EQ(image.Read<float>(kScratch + 0), 1.0f);
        EXPECT_EQ(image.Read<float>(kScratch + 4), 0.0f);
    }
}

TEST(FromQuaternionAndRow, CopiesTheFourthRowAfterTheRotation) {
    GuestImage image;
    WriteSetupData(image);
    WriteSlot(image, kScratch + 0x100, {0, 0, 0, 1});
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(kScratch + 4 * k, kMarker);
    matrix_math::FromQuaternionAndRow(image.base(), kScratch, kScratch + 0x100);
    // Row 3 comes word for word from the guest table. The marker left in word 12 / 4 = 3 shows
    // that the fourth column of the rotation rows is still not written.
    EXPECT_EQ(ReadWords(image, kScratch + 48), (std::array<uint32_t, 4>{0x40100000u, 0x40100001u, 0x40100002u, 0x40100003u}));
    EXPECT_EQ(image.Read<uint32_t>(kScratch + 12), kMarker);
}

// The three-operand routines of this group over one table of edge operands.
struct ThreeOperandCase {
    const char* name;
    PPCFunc* fn;
    uint32_t mask_bytes;  // the translated form's frame below r1
};

class ThreeOperandRoutines : public testing::TestWithParam<ThreeOperandCase> {};

// The stride of 3 visits 0, 3, 6, 9, 12, 15 and 18: six matrix elements and, for 18, the vector's
// z.
TEST_P(ThreeOperandRoutines, LeaveTheSameWordsOverTheSpecialValues) {
    GuestImage image;
    WriteSetupData(image);
    Batch batch{GetParam().fn};
    batch.record_f1 = false;
    for (const auto& edge : kEdgeFloats)
        for (uint32_t at = 0; at < 20; at += 3)
            for (bool in_place : {false, true}) {
                const uint32_t block = BlockOf(batch.calls.size());
                // For the reversed product the operand at v is read as 64 bytes, up to block + 80,
                // so it runs into the first 12 bytes of m at block + 68. Both forms see the same
                // overlap.
                const uint32_t v = block + 16, m = block + 64 + 4;  // m at no alignment of 16
                Matrix matrix;
                // The off-diagonal values run from -0.4375 at element 1 to 0.375 at element 14, so
                // sums mix signs.
                for (size_t k = 0; k < 16; ++k) matrix[k] = k % 5 == 0 ? 1.5f : 0.0625f * static_cast<float>(k) - 0.5f;
                std::array<float, 4> vector = {2.0f, -3.0f, 0.5f, 1.0f};
                if (at < 16) matrix[at] = edge.value();
                else vector[at - 16] = edge.value();
                WriteMatrix(image, m, matrix);
                WriteSlot(image, v, vector);
                // In place, the result replaces the vector. The separate output at block + 160
                // lies beyond the matrix, which ends at block + 132.
                const uint32_t out = in_place ? v : block + 160;
                batch.calls.push_back({fmt::format("{}At{}/{}", edge.name, at, in_place ? "InPlace" : "Separate"),
                                       out, m, v, 0, 0.0, 0.0, 0.0, at % 2 == 0});
            }
    // The mask width comes with the case: 112 bytes of frame for the inverse rotation, and 0 for
    // the reversed product, where nothing below r1 is left out.
    ExpectSameForms(image, batch, FLAGS_native_matrix_math_storage_(), BelowStackPointer(GetParam().mask_bytes));
}

// Gives the native function the register calling form that Dispatch needs. Flush mode is cleared
// first so that denormal operands count with their own value, and the registers are cut to their
// low 32 bits, which hold the guest addresses.
void NativeProjectPoint(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    matrix_math::ProjectPoint(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                              static_cast<uint32_t>(ctx.r5));
}
// A switch of this test's own chooses the form for SwitchedProjectPoint, so the same flag must be
// handed to ExpectSameForms below. With the matrix flag both runs would take one form.
KIVO_DEFINE_BOOL_FLAG(test_project_point_native, true, "Test switch.", "Test")
void SwitchedProjectPoint(PPCContext& ctx, uint8_t* base) {
    guest::Dispatch<&FLAGS_test_project_point_native_storage_, &__imp__sub_82293600, &NativeProjectPoint>(ctx, base);
}

INSTANTIATE_TEST_SUITE_P(
    SetUp, ThreeOperandRoutines,
    testing::Values(ThreeOperandCase{"InverseRotate", &sub_82293998, 112},
                    // b x a: the matrix and the vector's slot both read as matrices.
                    ThreeOperandCase{"MultiplyReversed", &sub_82293988, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectPoint, LeavesTheSameWordsOverTheSpecialValues) {
    GuestImage image;
    WriteSetupData(image);
    Batch batch{&SwitchedProjectPoint};
    batch.record_f1 = false;
    for (const auto& edge : kEdgeFloats)
        for (uint32_t at = 0; at < 19; ++at)
            for (bool in_place : {false, true}) {
                const uint32_t block = BlockOf(batch.calls.size());
                const uint32_t p = block + 16, m = block + 64;
                Matrix matrix;
                for (size_t k = 0; k < 16; ++k) matrix[k] = k % 5 == 0 ? 2.0f : 0.125f * static_cast<float>(k) - 1.0f;
                // Set before the edge value is stored, so index 15 still replaces it.
                matrix[15] = -1.0f;  // a negative w for most points
                std::array<float, 4> point = {1.0f, -2.0f, 0.5f, 0.0f};
                if (at < 16) matrix[at] = edge.value();
                else point[at - 16] = edge.value();
                WriteMatrix(image, m, matrix);
                WriteSlot(image, p, point);
                batch.calls.push_back({fmt::format("{}At{}/{}", edge.name, at, in_place ? "InPlace" : "Separate"),
                                       in_place ? p : block + 160, m, p});
            }
    ExpectSameForms(image, batch, FLAGS_test_project_point_native_storage_());
}

TEST(MultiplyReversed, ReturnsWithBothFlushBitsSet) {
    for (bool native : {false, true}) {
        GuestImage image;
        WriteMatrix(image, kScratch, kIdentityMatrix);
        PPCContext ctx = MakeContext();
        // Both operands are the same identity matrix, since the numbers don't matter here, just
        // the state of the control register on return.
        ctx.r3 = kScratch + 0x100, ctx.r4 = kScratch, ctx.r5 = kScratch;
        FLAGS_native_matrix_math_storage_().set(native);
        sub_82293988(ctx, image.base());
        FLAGS_native_matrix_math_storage_().set(true);
        EXPECT_EQ(ctx.fp_control & guest::kFlushBits, guest::kFlushBits);
    }
}

TEST(InverseRotate, WritesTheZeroWordAsWWhateverVsWHolds) {
    GuestImage image;
    WriteConstants(image, kOddConstants);
    WriteMatrix(image, kScratch, kIdentityMatrix);
    // The output is the vector itself and its w starts as a NaN, so a w that was kept or computed
    // from the input would differ from the zero word. The identity leaves 1, 2 and 3 as they are.
    WriteSlot(image, kScratch + 0x100, {1, 2, 3, std::bit_cast<float>(0x7FC00001u)});
    matrix_math::InverseRotate(image.base(), kScratch + 0x100, kScratch, kScratch + 0x100);
    EXPECT_EQ(ReadWords(image, kScratch + 0x100), (std::array<uint32_t, 4>{0x3F800000u, 0x40000000u, 0x40400000u,
                                                                          kOddConstants.zero}));
}

// A curve parameter and the exact point expected for the two fixed keys in the test.
struct HermiteRow {
    const char* name;
    double t;
    float x, y;
};

class HermiteRows : public testing::TestWithParam<HermiteRow> {};

TEST_P(HermiteRows, GiveThePointAndLeaveTheLastEightBytes) {
    GuestImage image;
    WriteSetupData(image);
    WriteSlot(image, kScratch, {1, 2, 0.5f, -1});      // key0: position (1, 2), tangent (0.5, -1)
    WriteSlot(image, kScratch + 16, {5, -4, 2, 3});    // key1: position (5, -4), tangent (2, 3)
    // The result is two floats, so the markers in the next 8 bytes must survive.
    image.Write<uint32_t>(kScratch + 0x108, kMarker);
    image.Write<uint32_t>(kScratch + 0x10C, kMarker);
    PPCContext ctx = MakeContext();
    ctx.r3 = kScratch + 0x100, ctx.r4 = kScratch, ctx.r5 = kScratch + 16, ctx.f1 = GetParam().t;
    sub_82293A48(ctx, image.base());
    // Exact equality works because these inputs and weights are sums of small powers of two. At
    // one half, x is 0.5*1 + 0.5*5 + 0.125*0.5 - 0.125*2 = 2.8125.
    EXPECT_EQ(image.Read<float>(kScratch + 0x100), GetParam().x);
    EXPECT_EQ(image.Read<float>(kScratch + 0x104), GetParam().y);
    EXPECT_EQ(image.Read<uint32_t>(kScratch + 0x108), kMarker);
    EXPECT_EQ(image.Read<uint32_t>(kScratch + 0x10C), kMarker);
}

// At t = 1/2: h00 = h01 = 1/2, h10 = 1/8, h11 = -1/8.
INSTANTIATE_TEST_SUITE_P(Curve, HermiteRows,
                         testing::Values(HermiteRow{"AtZeroKey0", 0.0, 1.0f, 2.0f},
                                         HermiteRow{"AtOneKey1", 1.0, 5.0f, -4.0f},
                                         HermiteRow{"AtHalf", 0.5, 3.0f - 0.1875f, -1.0f - 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace

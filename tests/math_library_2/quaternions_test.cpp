// Quaternion::Multiply and Quaternion::NormalizeSelf: translated against
// native over the special values and overlaps, and the zero quaternion.
#include <gtest/gtest.h>

#include "guest/libm_fma.h"
#include "matrix_math/flags.h"
#include "matrix_math/quaternions.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "vector_library/batch.h"
#include "vector_library/vector_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

// Runs the guest quaternion product and in-place normalise in their translated and native forms
// and compares the words they leave. ProductBatch writes operands into a guest image and queues
// one call per combination of edge value, lane and placement, and ExpectSameForms then runs the
// queue under the native flag. The image must hold the operands before that comparison starts. Two
// smaller tests pin fixed answers: the NaN from a zero quaternion and the operand order of the
// product.
enum class Place { kSeparate, kOutIsA, kOutIsB, kMisaligned };
constexpr const char* kPlaceNames[] = {"Separate", "OutIsA", "OutIsB", "Misaligned"};

Batch ProductBatch(const GuestImage& image) {
    Batch batch{&sub_82293D78};
    batch.record_f1 = false;  // the translated product leaves scratch in f1
    // Lanes 0 to 3 put the edge value in a and lanes 4 to 7 in b. Lane 6 for example replaces
    // qb[2], and qa keeps its ordinary numbers.
    for (const auto& edge : kEdgeFloats)
        for (uint32_t lane = 0; lane < 8; ++lane)
            for (int p = 0; p < 4; ++p) {
                // The block number is the count of calls queued so far, so it must be taken before
                // push_back. That gives each call its own operands, which in-place results of
                // other calls don't overwrite.
                const uint32_t block = BlockOf(batch.calls.size());
                const uint32_t shift = p == 3 ? 4 : 0;
                const uint32_t a = block + 16 + shift, b = block + 48 + shift;
                std::array<float, 4> qa = {0.5f, -0.25f, 0.75f, 0.5f}, qb = {-0.125f, 1.0f, 0.375f, -2.0f};
                (lane < 4 ? qa : qb)[lane % 4] = edge.value();
                WriteSlot(image, a, qa);
                WriteSlot(image, b, qb);
                // Placements 1 and 2 write the result over an operand, which shows up a form that
                // stores a lane before it has read that operand in full. Placement 3 moves the
                // three addresses by 4 bytes, off 16-byte alignment.
                uint32_t out = block + 96 + shift;
                if (p == 1) out = a;
                if (p == 2) out = b;
                batch.calls.push_back({fmt::format("{}InLane{}/{}", edge.name, lane, kPlaceNames[p]), out, a, b,
                                       0, 0.0, 0.0, 0.0, lane % 2 == 0});
            }
    return batch;
}

// On a processor with the fused instruction the native product runs it; the
// other build calls libm's fma. Both give the translated form's words.
class QuaternionMultiplyBuilds : public testing::TestWithParam<bool> {};

TEST_P(QuaternionMultiplyBuilds, LeaveTheSameWordsOverTheSpecialValues) {
    if (GetParam() && __builtin_cpu_supports("fma") == 0) GTEST_SKIP() << "no fused instruction here";
    // The switch is global, so the old value is kept and put back for later tests. The skip above
    // returns before the switch is changed.
    const bool saved = guest::g_fma_instruction;
    guest::g_fma_instruction = GetParam();
    GuestImage image;
    ExpectSameForms(image, ProductBatch(image), FLAGS_native_matrix_math_storage_());
    guest::g_fma_instruction = saved;
}

INSTANTIATE_TEST_SUITE_P(Quaternions, QuaternionMultiplyBuilds, testing::Bool(),
                         [](const auto& info) { return info.param ? "ByInstruction" : "ThroughLibm"; });

TEST(QuaternionNormalizeSelf, LeavesTheSameWordsOverTheSpecialValues) {
    GuestImage image;
    WriteConstants(image, kTitleConstants);
    Batch batch{&sub_82293F10};
    batch.record_f1 = false;
    for (const auto& edge : kEdgeFloats)
        for (uint32_t lane = 0; lane < 4; ++lane) {
                // The lane also sets the alignment: lane 2 puts the quaternion at block + 8 and
                // the edge value in its third float.
                const uint32_t q = BlockOf(batch.calls.size()) + 4 * lane;
                std::array<float, 4> value = {0.5f, -1.5f, 2.0f, 0.25f};
                value[lane] = edge.value();
                WriteSlot(image, q, value);
                batch.calls.push_back({fmt::format("{}InLane{}", edge.name, lane), q});
            }
    ExpectSameForms(image, batch, FLAGS_native_matrix_math_storage_());
}

TEST(QuaternionNormalizeSelf, OfZeroIsTheHostDefaultNaNOnBothForms) {
    for (bool native : {false, true}) {
        // A new image per form is needed because normalising overwrites its input, and the second
        // pass must start from zeros again.
        GuestImage image;
        WriteConstants(image, kTitleConstants);
        WriteSlot(image, kScratch, {0, 0, 0, 0});
        PPCContext ctx = MakeContext();
        ctx.r3 = kScratch;
        FLAGS_native_matrix_math_storage_().set(native);
        sub_82293F10(ctx, image.base());
        FLAGS_native_matrix_math_storage_().set(true);
        EXPECT_EQ(ReadWords(image, kScratch), (std::array<uint32_t, 4>{0xFFC00000u, 0xFFC00000u, 0xFFC00000u,
                                                                       0xFFC00000u}));
    }
}

TEST(QuaternionMultiply, IsTheHamiltonProductWithAOnTheLeft) {
    GuestImage image;
    // i x j = k: (1,0,0,0) x (0,1,0,0) = (0,0,1,0).
    WriteSlot(image, kScratch, {1, 0, 0, 0});
    WriteSlot(image, kScratch + 16, {0, 1, 0, 0});
    matrix_math::QuaternionMultiply(image.base(), kScratch + 32, kScratch, kScratch + 16);
    // 0x3F800000 is 1.0f in z. With the operands swapped the product would be -k, and this word
    // would be 0xBF800000.
    EXPECT_EQ(ReadWords(image, kScratch + 32)[2], 0x3F800000u);
    // Compared as a float, so a w of either zero sign passes.
    EXPECT_EQ(image.Read<float>(kScratch + 32 + 12), 0.0f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

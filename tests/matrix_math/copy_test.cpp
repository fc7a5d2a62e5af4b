// Matrix::Copy: raw words, and overlapping ranges composed pass by pass the
// same way on both forms.
#include <gtest/gtest.h>

#include "matrix_math/flags.h"
#include "matrix_math/matrix_fixture.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "vector_library/batch.h"

namespace {

using namespace test_support;

constexpr uint32_t kSrc = kScratch + 0x100;

// Source word k: an edge value's bits, so signalling NaNs must move raw.
void WriteSource(const GuestImage& image, uint32_t src) {
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(src + 4 * k, kEdgeFloats[k].bits);
}

TEST(MatrixCopy, LeavesTheSameWordsForEveryOverlap) {
    GuestImage image;
    Batch batch{&sub_820A0AC0};
    for (int offset = -68; offset <= 68; ++offset) {  // bytes: misaligned overlaps show each pass's width
        const uint32_t src = BlockOf(batch.calls.size()) + 128;
        WriteSource(image, src);
        batch.calls.push_back({fmt::format("DstAt{}{}", offset < 0 ? "Minus" : "Plus", std::abs(offset)),
                               src + static_cast<uint32_t>(offset), src});
    }
    ExpectSameForms(image, batch, FLAGS_native_matrix_math_storage_());
}

struct OverlapCase {
    const char* name;
    int offset;                       // dst - src
    std::array<uint32_t, 16> source;  // the source word each dst word ends as
};

class CopyOverlap : public testing::TestWithParam<OverlapCase> {};

TEST_P(CopyOverlap, EndsWithTheseSourceWordsOnBothForms) {
    GuestImage image;
    WriteSource(image, kSrc);
    const uint32_t dst = kSrc + static_cast<uint32_t>(GetParam().offset);
    for (const bool native : {false, true}) {
        FLAGS_native_matrix_math_storage_().set(native);
        GuestImage copy = image.Clone();
        PPCContext ctx = MakeContext();
        ctx.r3 = dst, ctx.r4 = kSrc;
        sub_820A0AC0(ctx, copy.base());
        for (uint32_t k = 0; k < 16; ++k)
            EXPECT_EQ(copy.Read<uint32_t>(dst + 4 * k), kEdgeFloats[GetParam().source[k]].bits)
                << (native ? "native" : "translated") << ", word " << k;
    }
    FLAGS_native_matrix_math_storage_().set(true);
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, CopyOverlap,
    testing::Values(OverlapCase{"DstIsSrc", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
                    OverlapCase{"DstOneWordBelow", -4, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 15, 15, 15}},
                    OverlapCase{"DstOneWordAbove", 4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                    OverlapCase{"Separate", 64, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

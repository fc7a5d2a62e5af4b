// Matrix::Copy: raw words, and overlapping ranges composed pass by pass the
// same way on both forms.
#include <gtest/gtest.h>

#include "matrix_math/flags.h"
#include "matrix_math/matrix_fixture.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "vector_library/batch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

// Runs the matrix copy through its override with the native flag off and on, and compares what is
// left in guest memory. A sweep of byte offsets checks that the forms agree, and two tables then
// fix the expected words for chosen overlaps and for records that wrap past the top of the address
// space. The source holds distinct edge values, so a final word can be traced to the source word
// it came from. Tests that set the flag themselves leave it on.
constexpr uint32_t kSrc = kScratch + 0x100;

// Source word k: an edge value's bits, so signalling NaNs must move raw.
void WriteSource(const GuestImage& image, uint32_t src) {
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(src + 4 * k, kEdgeFloats[k].bits);
}

TEST(MatrixCopy, LeavesTheSameWordsForEveryOverlap) {
    GuestImage image;
    Batch batch{&sub_820A0AC0};
    // The sweep goes four bytes beyond the 64-byte record on both sides, so it crosses from
    // overlapping to touching at 64 and on to separate ranges.
    for (int offset = -68; offset <= 68; ++offset) {  // bytes: misaligned overlaps show each pass's width
        // The call's index picks its block, so it must be read before the push; calls then work in
        // blocks of their own.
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
    // Entry k is an index into the source as it stood before the call, not an address or a value.
    std::array<uint32_t, 16> source;  // the source word each dst word ends as
};

class CopyOverlap : public testing::TestWithParam<OverlapCase> {};

TEST_P(CopyOverlap, EndsWithTheseSourceWordsOnBothForms) {
    GuestImage image;
    WriteSource(image, kSrc);
    const uint32_t dst = kSrc + static_cast<uint32_t>(GetParam().offset);
    for (const bool native : {false, true}) {
        FLAGS_native_matrix_math_storage_().set(native);
        // An overlapping copy destroys its source, so both forms start from their own clone.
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

// One word below, a single ascending pass would leave source word 0 in word 0; the 4 there shows
// later passes moving words that were already moved, until word 15 fills the end. One word above,
// the word just written is the next one read, so word 0 spreads over the whole record.
INSTANTIATE_TEST_SUITE_P(
    Matrices, CopyOverlap,
    testing::Values(OverlapCase{"DstIsSrc", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
                    OverlapCase{"DstOneWordBelow", -4, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 15, 15, 15}},
                    OverlapCase{"DstOneWordAbove", 4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                    OverlapCase{"Separate", 64, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}),
    [](const auto& info) { return std::string(info.param.name); });

// Separate ranges take one plain copy, overlapping ones the passes; either
// way a record running past the top of guest memory wraps to its bottom.
struct WrapCase {
    const char* name;
    uint32_t dst, src;
    bool separate;  // then dst ends as the source's sixteen words
};

class CopyAcrossTheTop : public testing::TestWithParam<WrapCase> {};

TEST_P(CopyAcrossTheTop, LeavesTheSameWordsOnBothForms) {
    GuestImage image;
    WriteSource(image, GetParam().src);
    Batch batch{&sub_820A0AC0};
    batch.calls.push_back({GetParam().name, GetParam().dst, GetParam().src});
    ExpectSameForms(image, batch, FLAGS_native_matrix_math_storage_());
    // Overlapping cases are held to agreement between the forms; the sixteen source words are
    // expected just for separate ranges.
    if (!GetParam().separate) return;
    FLAGS_native_matrix_math_storage_().set(true);
    PPCContext ctx = MakeContext();
    ctx.r3 = GetParam().dst, ctx.r4 = GetParam().src;
    sub_820A0AC0(ctx, image.base());
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(image.Read<uint32_t>(GetParam().dst + 4 * k), kEdgeFloats[k].bits) << "word " << k;
}

// Overlap has to be judged modulo 2^32. A source at 0xFFFFFFF0 runs on to 0x0000002F and so covers
// part of a destination at 0x10, though the two addresses look far apart. A source at 0xFFFFFFC0
// ends exactly at the top and merely touches a destination at 0.
INSTANTIATE_TEST_SUITE_P(Matrices, CopyAcrossTheTop,
                         testing::Values(WrapCase{"SourceRunsPastTheTop", kSrc, 0xFFFFFFE0u, true},
                                         WrapCase{"DestinationRunsPastTheTop", 0xFFFFFFF8u, kSrc, true},
                                         WrapCase{"DestinationIsTheLastWholeRecord", 0xFFFFFFC0u, kSrc, true},
                                         WrapCase{"SourceIsTheLastWholeRecord", kSrc, 0xFFFFFFC0u, true},
                                         WrapCase{"RangesTouchAcrossTheTop", 0x00000000u, 0xFFFFFFC0u, true},
                                         WrapCase{"RangesOverlapOnlyAcrossTheTop", 0x00000010u, 0xFFFFFFF0u, false},
                                         WrapCase{"RangesOverlapBelowTheTop", 0xFFFFFFE8u, 0x00000008u, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace

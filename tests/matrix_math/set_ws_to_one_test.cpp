// SetWsToOne, the matrix element constructor: translated against native over
// the shared values, every word alignment, flush bits on entry and elements
// that wrap past the top of guest memory, and what it writes.
#include <bit>

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "guest/fp_mode.h"
#include "matrix_math/flags.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "vector_library/batch.h"
#include "vector_library/vector_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

constexpr uint32_t kElementBytes = 64;
constexpr uint32_t kTopOfMemory = 0xFFFFFFE0u;  // rows 2 and 3 wrap to guest 0x00000000

// Fills the element and the 16 bytes on either side with edge values, so that
// a stray write or a converted word shows.
void Surround(const GuestImage& image, uint32_t element) {
    for (uint32_t k = 0; k < (kElementBytes + 32) / 4; ++k)
        image.Write<uint32_t>(element - 16 + 4 * k, kEdgeFloats[k % std::size(kEdgeFloats)].bits);
}

// One call per alignment, flush bits on entry or not, garbage in r3's upper
// half and an edge double in f1, plus the element at the top of memory.
Batch ConstructorBatch(const GuestImage& image) {
    Batch batch{&sub_8209B038};
    for (const uint32_t shift : kAlignmentEdges)
        for (const bool flush : {false, true})
            for (const uint64_t high : {0ull, 0xFFFFFFFF00000000ull}) {
                const uint32_t element = BlockOf(batch.calls.size()) + 64 + shift;
                Surround(image, element);
                const EdgeDouble& f1 = kEdgeDoubles[batch.calls.size() % std::size(kEdgeDoubles)];
                batch.calls.push_back({fmt::format("At{}{}{}", shift, flush ? "FlushOn" : "FlushOff",
                                                   high ? "HighGarbage" : ""),
                                       high | element, 0, 0, 0, f1.value(), 0.0, 0.0, flush});
            }
    Surround(image, kTopOfMemory);
    batch.calls.push_back({"AtTheTopOfMemory", kTopOfMemory, 0, 0, 0, 0.0, 0.0, 0.0, true});
    return batch;
}

class SetWsToOneForms : public testing::TestWithParam<EdgeFloat> {};

TEST_P(SetWsToOneForms, LeaveTheSameWordsWhateverTheOneWordHolds) {
    GuestImage image;
    image.Write<uint32_t>(vector_library::kOneWord, GetParam().bits);
    ExpectSameForms(image, ConstructorBatch(image), FLAGS_native_matrix_math_storage_());
}

TEST_P(SetWsToOneForms, AgreeWhenTheSwitchFlipsBetweenCalls) {
    GuestImage image;
    image.Write<uint32_t>(vector_library::kOneWord, GetParam().bits);
    Batch batch = ConstructorBatch(image);
    batch.alternate = true;
    ExpectSameForms(image, std::move(batch), FLAGS_native_matrix_math_storage_());
}

INSTANTIATE_TEST_SUITE_P(OneWords, SetWsToOneForms, testing::ValuesIn(kEdgeFloats),
                         [](const auto& info) { return std::string(info.param.name); });

// What each form writes: the one word, unconverted, in the four ws and
// nowhere else; r3 and f1 as they came; the flush bits cleared.
class SetWsToOneEffect : public testing::TestWithParam<bool> {};

TEST_P(SetWsToOneEffect, CopiesTheRawOneWordIntoTheFourWsOnly) {
    GuestImage image;
    WriteConstants(image, kOddConstants);  // one is a signalling NaN: a float move would quiet it
    const uint32_t element = kScratch + 0x104;
    Surround(image, element);
    GuestImage before = image.Clone();

    FLAGS_native_matrix_math_storage_().set(GetParam());
    PPCContext ctx = MakeContext();
    ctx.r3 = 0xABCD000000000000ull | element;
    ctx.f1 = kEdgeDoubles[4].value();
    guest::SetFlushMode(ctx);
    sub_8209B038(ctx, image.base());
    FLAGS_native_matrix_math_storage_().set(true);
    _mm_setcsr(kDefaultFpControl);

    for (uint32_t at = element - 16; at < element + kElementBytes + 16; at += 4) {
        const bool w = at >= element && at < element + kElementBytes && (at - element) % 16 == 12;
        EXPECT_EQ(image.Read<uint32_t>(at), w ? kOddConstants.one : before.Read<uint32_t>(at))
            << "element + " << static_cast<int32_t>(at - element);
    }
    EXPECT_EQ(ctx.r3, 0xABCD000000000000ull | element);
    EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), kEdgeDoubles[4].bits);
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u) << "it enters as scalar code";
}

TEST_P(SetWsToOneEffect, WrapsPastTheTopOfGuestMemory) {
    GuestImage image;
    WriteConstants(image, kTitleConstants);
    FLAGS_native_matrix_math_storage_().set(GetParam());
    PPCContext ctx = MakeContext();
    ctx.r3 = kTopOfMemory;
    sub_8209B038(ctx, image.base());
    FLAGS_native_matrix_math_storage_().set(true);
    for (const uint32_t at : {0xFFFFFFECu, 0xFFFFFFFCu, 0x0000000Cu, 0x0000001Cu})
        EXPECT_EQ(image.Read<uint32_t>(at), kTitleConstants.one) << std::hex << at;
}

INSTANTIATE_TEST_SUITE_P(Forms, SetWsToOneEffect, testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace

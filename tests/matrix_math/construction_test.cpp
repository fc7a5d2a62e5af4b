// The matrix routines without a native form of their own: FromRows,
// SetRows3, TransposeUnaligned, CopyRows and MultiplyTranslation.
#include <gtest/gtest.h>

#include "matrix_math/flags.h"
#include "matrix_math/matrix_fixture.h"
#include "qel_pch.h"
#include "support/matrix_hook_calls.h"
#include "vector_library/batch.h"
#include "vector_library/vector_fixture.h"
#include "vehicle_accessors/flags.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

// Calls guest routines directly on a context and a fresh guest memory image, then compares the
// words they leave. Arguments go in registers from r3 up, with kOut as the usual destination and
// kElements as a source area clear of the 64-byte result. Copies are compared as raw words,
// several of them signalling NaN patterns, because a float move could change such bits.
// MultiplyTranslation runs under both settings of its native flag, so it puts the flag and the
// floating-point control back at the end. The last suite covers small accessors that answer in r3.
constexpr uint32_t kOut = kScratch, kElements = kScratch + 0x100;

// FromRows' sixteen pointers: r4 to r10, then the low words of the stack
// argument slots at r1 + 84, 92, ... 148.
PPCContext FromRowsCall(const GuestImage& image, const std::array<uint32_t, 16>& pointers) {
    PPCContext ctx = MakeContext();
    ctx.r3 = kOut;
    for (unsigned k = 0; k < 7; ++k) ctx.gpr(4 + k) = pointers[k];
    for (unsigned k = 7; k < 16; ++k) {
        // A slot is eight bytes with its low word last, so the pointer sits four bytes in. The
        // poisoned high word exposes a routine that reads the slot from its start.
        image.Write<uint32_t>(static_cast<uint32_t>(ctx.r1) + 80 + 8 * (k - 7), 0xBADBAD00u);  // high word
        image.Write<uint32_t>(static_cast<uint32_t>(ctx.r1) + 84 + 8 * (k - 7), pointers[k]);
    }
    return ctx;
}

// Pointer k leads to the word 0x41000000 + k, but the addresses run backwards: pointer 0 is
// kElements + 60 and pointer 15 is kElements. Following the first pointer and reading on from
// there would give wrong words, so the sixteen pointers must each be used.
TEST(FromRows, TakesEachElementFromItsPointerIncludingTheWs) {
    GuestImage image;
    WriteConstants(image, kTitleConstants);
    std::array<uint32_t, 16> pointers;
    for (uint32_t k = 0; k < 16; ++k) {
        pointers[k] = kElements + 4 * (15 - k);  // distinct floats, in reverse
        image.Write<uint32_t>(pointers[k], 0x41000000u + k);
    }
    PPCContext ctx = FromRowsCall(image, pointers);
    sub_82090000(ctx, image.base());
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(image.Read<uint32_t>(kOut + 4 * k), 0x41000000u + k) << k;
}

// Pointer 0 names word 3 of the result, the first row's w. Word 0 must come out as the one
// constant, so that constant has to be stored before the first element is fetched; loading the
// elements first would pick up the old memory word instead.
TEST(FromRows, AnElementPointingAtOutsWReadsTheOneWordWrittenFirst) {
    GuestImage image;
    WriteConstants(image, kOddConstants);
    std::array<uint32_t, 16> pointers;
    for (uint32_t k = 0; k < 16; ++k) pointers[k] = kElements + 4 * k;
    pointers[0] = kOut + 12;
    PPCContext ctx = FromRowsCall(image, pointers);
    sub_82090000(ctx, image.base());
    EXPECT_EQ(image.Read<uint32_t>(kOut), kOddConstants.one);
}

// SetRows3's four rows: r4 to r7, each copied word by word, NaNs' bits kept.
TEST(SetRows3, CopiesTheFourRowsWordByWordInArgumentOrder) {
    GuestImage image;
    // The gaps between rows differ, and row 1 starts 0x44 bytes after row 0, so it is word-aligned
    // but not on row 0's 16-byte alignment. No fixed stride reaches all four.
    constexpr uint32_t kRows[4] = {kElements, kElements + 0x44, kElements + 0x100, kElements + 0x1F0};
    for (uint32_t row = 0; row < 4; ++row) {
        // The value names its place: row 2, word 3 holds 0x7F800001 + 0x200 + 3 = 0x7F800204, so a
        // swapped row or word shows up in the comparison.
        for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(kRows[row] + 4 * k, 0x7F800001u + 0x100 * row + k);
    }
    PPCContext ctx = MakeContext();
    ctx.r3 = kOut;
    // Guest addresses are 32 bits wide, so the junk in the upper half of the register must not
    // reach the address.
    for (uint32_t row = 0; row < 4; ++row) ctx.gpr(4 + row) = 0xBADBAD0000000000ull | kRows[row];
    sub_820BFBB8(ctx, image.base());
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(image.Read<uint32_t>(kOut + 16 * row + 4 * k), 0x7F800001u + 0x100 * row + k) << row << k;
        }
    }
    EXPECT_EQ(image.Read<uint32_t>(kOut + 64), 0u) << "nothing past the 64 bytes";
}

// A later row read from the matrix itself sees the words already copied.
TEST(SetRows3, ALaterRowInsideTheMatrixReadsTheEarlierRowsCopy) {
    // Row 0 of the matrix starts as 0xDEAD0000 + k and is overwritten from kElements before r7's
    // row is read. Row 3 therefore ends as 0x3F800000 + k; gathering all four rows before storing
    // would leave the 0xDEAD words there.
    GuestImage image;
    for (uint32_t k = 0; k < 4; ++k) {
        image.Write<uint32_t>(kElements + 4 * k, 0x3F800000u + k);
        image.Write<uint32_t>(kOut + 4 * k, 0xDEAD0000u + k);
    }
    PPCContext ctx = MakeContext();
    ctx.r3 = kOut;
    ctx.r4 = kElements;
    ctx.r5 = ctx.r6 = kElements;
    ctx.r7 = kOut;  // the last row is the matrix's first
    sub_820BFBB8(ctx, image.base());
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(image.Read<uint32_t>(kOut + 48 + 4 * k), 0x3F800000u + k) << k;
}

// Source and destination are the same matrix, so a word must be read before its mirror image
// overwrites it. Word 1 (row 0, column 1) ends as source word 4, 0x7F800005, and word 4 as source
// word 1, 0x7F800002.
TEST(TransposeUnaligned, TransposesInPlaceAtAnOddMultipleOfFour) {
    GuestImage image;
    const uint32_t m = kScratch + 0x204;
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(m + 4 * k, 0x7F800001u + k);
    PPCContext ctx = MakeContext();
    ctx.r3 = m, ctx.r4 = m;
    sub_822B9158(ctx, image.base());
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(image.Read<uint32_t>(m + 16 * i + 4 * j), 0x7F800001u + 4 * j + i);
    EXPECT_EQ(ctx.r3, m);
}

TEST(CopyRows, CopiesTheFourRowsThroughVec4CopyOnBothForms) {
    GuestImage image;
    WriteConstants(image, kTitleConstants);
    Batch batch{&sub_820AFB78};
    // Destination minus source in bytes: clear of the source, on top of it, one row below, one row
    // above, and one word above. The overlapping ones depend on the order in which rows are loaded
    // and stored.
    for (const int offset : {64, 0, -16, 16, 4}) {
        const uint32_t src = BlockOf(batch.calls.size()) + 128;
        for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(src + 4 * k, 0x7F800001u + k);
        // Adding 100 keeps a minus sign out of the case name: -16 becomes DstAt84.
        batch.calls.push_back({fmt::format("DstAt{}", offset + 100), src + static_cast<uint32_t>(offset), src});
    }
    // The 112-byte frame is the translated body's; the rows go through the
    // overrides of Vec4::Copy, so native_vector_library switches them.
    ExpectSameForms(image, batch, FLAGS_native_vector_library_storage_(), BelowStackPointer(112));
    // The comparison above shows that the forms agree, not that they are right, so one more call
    // is checked against its source and for r3 coming back unchanged.
    PPCContext ctx = MakeContext();
    ctx.r3 = kOut + 0x400, ctx.r4 = BlockOf(0) + 128;
    sub_820AFB78(ctx, image.base());
    EXPECT_EQ(ctx.r3, kOut + 0x400);
    EXPECT_EQ(ReadMatrixWords(image, kOut + 0x400), ReadMatrixWords(image, BlockOf(0) + 128));
}

TEST(MultiplyTranslation, MultipliesByTOfVBuiltInItsFrameAndTagsTheProduct) {
    GuestImage image;
    WriteConstants(image, kOddConstants);  // T(v)'s w is the one word; its 1s and 0s are literals
    const uint32_t m = kScratch, v = kScratch + 0x40, out = kScratch + 0x80;
    const Matrix mm = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
    WriteMatrix(image, m, mm);
    image.Write<float>(v, 10), image.Write<float>(v + 4, 20), image.Write<float>(v + 8, 30);
    // The vector's own w is junk and must not enter T(v), whose last word is checked below against
    // the one constant.
    image.Write<uint32_t>(v + 12, 0xDEADBEEFu);
    MatrixHookCalls hooks;
    for (const bool native : {false, true}) {
        FLAGS_native_matrix_math_storage_().set(native);
        GuestImage run = image.Clone();
        PPCContext ctx = MakeContext();
        ctx.r3 = out, ctx.r4 = m, ctx.r5 = v;
        sub_820B0D68(ctx, run.base());
        // The routine's frame starts 192 bytes below the r1 it was entered with. The checks that
        // follow pin scratch words in that frame, which the native form must leave as the
        // translated one does.
        const uint32_t frame = static_cast<uint32_t>(MakeContext().r1) - 192;
        EXPECT_EQ(run.Read<uint32_t>(frame + 80), run.Read<uint32_t>(v + 8));
        EXPECT_EQ(run.Read<uint32_t>(frame + 88), run.Read<uint32_t>(v + 0));
        EXPECT_EQ(run.Read<uint32_t>(frame + 92), kOddConstants.one);
        // M's w column is (0, 0, 0, 1), so v is added to the translation row.
        EXPECT_EQ(run.Read<float>(out + 0), 2.0f);
        // Row 3 of M is (1, 2, 3, 1), so x is 1 * 1 + 1 * 10 = 11. The w column is left out, since
        // the odd one word is a NaN and spreads through it.
        EXPECT_EQ(run.Read<float>(out + 48), 11.0f);
        EXPECT_EQ(run.Read<float>(out + 52), 22.0f);
        EXPECT_EQ(run.Read<float>(out + 56), 33.0f);
        // One product is expected in each pass although the recorder outlives both, so a read must
        // return just the calls made since the previous read.
        const auto products = hooks.Multiplies();
        ASSERT_EQ(products.size(), 1u);
        // The inner multiply must report the return address inside this routine, also when native
        // code makes the call.
        EXPECT_EQ(products[0].caller, 0x820B0E00u);
        EXPECT_EQ(products[0].b, frame + 112);
        EXPECT_EQ(std::bit_cast<uint32_t>(products[0].bWords[0]), 0x3F800000u);
        EXPECT_EQ(products[0].bWords[12], 10.0f);
        EXPECT_EQ(std::bit_cast<uint32_t>(products[0].bWords[15]), kOddConstants.one);
    }
    // The product leaves flush mode on in the host's control register, so both it and the flag are
    // reset for later tests in the process.
    FLAGS_native_matrix_math_storage_().set(true);
    _mm_setcsr(kDefaultFpControl);
}

// One accessor call: r3 on entry, an optional word placed in memory, and the full 64-bit r3
// expected back.
struct AccessorCase {
    const char* name;
    PPCFunc* fn;
    uint64_t r3;
    uint32_t word_at;  // where a word is placed (0: none)
    uint32_t word;
    uint64_t expected;
};

class FoldedAccessors : public testing::TestWithParam<AccessorCase> {};

TEST_P(FoldedAccessors, AnswerInR3AndWriteNothing) {
    GuestImage image;
    if (GetParam().word_at != 0) image.Write<uint32_t>(GetParam().word_at, GetParam().word);
    PPCContext ctx = MakeContext();
    ctx.r3 = GetParam().r3;
    const PPCContext before = ctx;
    GetParam().fn(ctx, image.base());
    EXPECT_EQ(ctx.r3, GetParam().expected);
    // With r3 put back, the whole context must match its earlier copy byte for byte.
    ctx.r3 = before.r3;
    EXPECT_EQ(std::memcmp(&ctx, &before, sizeof(ctx)), 0) << "no other register changes";
}

// Words with the top bit set must come back zero-extended, not sign-extended: 0x80000000 stays
// 0x80000000 in 64 bits. The address cases load nothing; 0x4000FFC0 + 128 = 0x40010040 needs a
// carry out of the low 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Accessors, FoldedAccessors,
    testing::Values(
        AccessorCase{"WordAt8IsZeroExtended", &sub_822BE2C8, kScratch, kScratch + 8, 0x80000000u, 0x80000000ull},
        AccessorCase{"WordAt12", &sub_822B80D8, kScratch, kScratch + 12, 0x12345678u, 0x12345678ull},
        AccessorCase{"LoopLengthIsTheWordAt32", &sub_82379D50, kScratch, kScratch + 32, 0xFFFFFFFFu,
                     0xFFFFFFFFull},
        AccessorCase{"TorqueIs128On", &sub_82379328, kScratch, 0, 0, kScratch + 128ull},
        AccessorCase{"TorqueCrossesA64KiBBoundary", &sub_82379328, 0x4000FFC0ull, 0, 0, 0x40010040ull}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace

// Matrix::Multiply and Matrix::MultiplyUnaligned: translated against native
// over the shared values, overlapping and misaligned operands, and the
// products' pairing, flushing and aligned stores.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "guest/override.h"
#include "matrix_math/flags.h"
#include "matrix_math/products.h"
#include "matrix_math/matrix_fixture.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "vector_library/batch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

// Checks two matrix products, one that stores its result at a 16-byte aligned address and one that
// stores at the exact address, in translated and native form. Large batches compare the forms on
// edge values, with the result placed apart from or on top of the operands. Smaller tests send one
// call through all four variants with OnEveryForm and compare against worked results. The products
// leave flush mode on, so the floating-point control is put back after such a round.
KIVO_DEFINE_BOOL_FLAG(test_unaligned_product_native, true, "Test switch.", "Test")

// The unaligned product has no override; this one stands in, leaving the
// flush bits as the translated product leaves them.
void NativeUnaligned(PPCContext& ctx, uint8_t* base) {
    matrix_math::MultiplyUnaligned(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                   static_cast<uint32_t>(ctx.r5));
    guest::SetFlushMode(ctx);
}
// Wraps the choice between the two bodies in one function with the guest signature, so the batch
// and form helpers can drive it by flag like an overridden routine.
void SwitchedUnaligned(PPCContext& ctx, uint8_t* base) {
    guest::Dispatch<&FLAGS_test_unaligned_product_native_storage_, &__imp__sub_822B8F78, &NativeUnaligned>(ctx, base);
}

// Where the result goes relative to A and B. The last two are off 16-byte alignment when A is
// aligned, which separates the storing rules of the two products.
enum class Place { kSeparate, kOutIsA, kOutIsB, kAllThree, kOutEightIn, kOutFourIntoA };
constexpr Place kPlaces[] = {Place::kSeparate, Place::kOutIsA,     Place::kOutIsB,
                             Place::kAllThree, Place::kOutEightIn, Place::kOutFourIntoA};
// Indexed in step with kPlaces, so the two arrays must keep the same order.
constexpr const char* kPlaceNames[] = {"Separate", "OutIsA", "OutIsB", "OutIsAIsB", "OutEightIn", "OutFourIntoA"};

// Call i multiplies A and B whose elements mix two edge values with ordinary
// ones; `shift` misaligns A and B (the aligned product takes aligned ones).
Batch ProductBatch(const GuestImage& image, PPCFunc* fn, uint32_t shift) {
    Batch batch{fn};
    for (size_t i = 0; i < std::size(kEdgeFloats); ++i)
        for (size_t j = 0; j < std::size(kEdgeFloats); ++j)
            for (size_t p = 0; p < std::size(kPlaces); ++p) {
                const size_t call = batch.calls.size();
                const uint32_t block = BlockOf(call);
                // A takes bytes 16 to 79 of the block, B 96 to 159, and the separate result starts
                // at 192. Shifting A and B together keeps them apart, and the 32 bytes after B
                // leave room before the result.
                const uint32_t a = block + 16 + shift, b = block + 96 + shift;
                Matrix ma, mb;
                for (size_t k = 0; k < 16; ++k) {
                    // Element i of A holds edge value j and element j of B holds edge value i. For
                    // i = 2, j = 5, A[2] is edge 5 and B[5] is edge 2; the rest of A rises from -1
                    // in steps of 0.25, and B has ones on its diagonal and 0.125 elsewhere.
                    ma[k] = k == i ? kEdgeFloats[j].value() : 0.25f * static_cast<float>(k) - 1.0f;
                    mb[k] = k == j ? kEdgeFloats[i].value() : (k % 5 == 0 ? 1.0f : 0.125f);
                }
                WriteMatrix(image, a, ma);
                WriteMatrix(image, b, mb);
                uint32_t out = block + 192;
                uint64_t r5 = b;
                switch (kPlaces[p]) {
                    case Place::kSeparate: break;
                    case Place::kOutIsA: out = a; break;
                    case Place::kOutIsB: out = b; break;
                    // Here B's address changes as well, making the call A = A * A.
                    case Place::kAllThree: out = a, r5 = a; break;
                    case Place::kOutEightIn: out = block + 200; break;
                    // With A aligned, the aligned product rounds this address down and stores onto
                    // A itself, while the unaligned one stores one word into it.
                    case Place::kOutFourIntoA: out = a + 4; break;
                }
                batch.calls.push_back({fmt::format("{}With{}/{}", kEdgeFloats[i].name, kEdgeFloats[j].name,
                                                   kPlaceNames[p]),
                                       out, a, r5});
            }
    return batch;
}

TEST(MatrixMultiply, LeavesTheSameWordsOverTheSpecialValues) {
    GuestImage image;
    // The translated product stages A and B in the 128 bytes below r1.
    ExpectSameForms(image, ProductBatch(image, &sub_8209BD50, 0), FLAGS_native_matrix_math_storage_(),
                    BelowStackPointer(128));
}

TEST(MatrixMultiply, AgreesWhenTheSwitchFlipsBetweenCalls) {
    GuestImage image;
    Batch batch = ProductBatch(image, &sub_8209BD50, 0);
    // Mixing the forms within one run shows whether either leaves behind state, such as the flush
    // mode, that the other handles differently.
    batch.alternate = true;
    ExpectSameForms(image, std::move(batch), FLAGS_native_matrix_math_storage_(), BelowStackPointer(128));
}

// The parameter is the number of bytes by which A and B are shifted.
class UnalignedProduct : public testing::TestWithParam<uint32_t> {};

TEST_P(UnalignedProduct, LeavesTheSameWordsOverTheSpecialValues) {
    GuestImage image;
    ExpectSameForms(image, ProductBatch(image, &SwitchedUnaligned, GetParam()),
                    FLAGS_test_unaligned_product_native_storage_());
}

INSTANTIATE_TEST_SUITE_P(Shifted, UnalignedProduct, testing::ValuesIn(kAlignmentEdges),
                         [](const auto& info) { return "By" + std::to_string(info.param); });

// Both forms of the aligned product (through its override) and of the
// unaligned one, each on its own copy of the image.
template <class Check>
void OnEveryForm(const GuestImage& image, uint32_t out, uint32_t a, uint32_t b, Check check) {
    // One variant to run: the flag that selects its body, the value to give that flag, and whether
    // its store rounds the address down to 16 bytes.
    struct Form {
        const char* name;
        PPCFunc* fn;
        kivo::cvar::BoolValue* flag;
        bool native;
        bool aligned;
    };
    const Form forms[] = {
        {"translated Multiply", &sub_8209BD50, &FLAGS_native_matrix_math_storage_(), false, true},
        {"native Multiply", &sub_8209BD50, &FLAGS_native_matrix_math_storage_(), true, true},
        {"translated MultiplyUnaligned", &SwitchedUnaligned, &FLAGS_test_unaligned_product_native_storage_(), false,
         false},
        {"native MultiplyUnaligned", &SwitchedUnaligned, &FLAGS_test_unaligned_product_native_storage_(), true,
         false},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        form.flag->set(form.native);
        // A result laid over an operand changes the input, so the next form needs a fresh clone.
        GuestImage copy = image.Clone();
        PPCContext ctx = MakeContext();
        ctx.r3 = out, ctx.r4 = a, ctx.r5 = b;
        form.fn(ctx, copy.base());
        EXPECT_EQ(ctx.fp_control & guest::kFlushBits, guest::kFlushBits) << "the products leave flush mode on";
        EXPECT_EQ(ctx.r3, out);
        // The check learns which product ran because a misaligned result address lands in
        // different places.
        check(copy, form.aligned);
        form.flag->set(true);
    }
    _mm_setcsr(kDefaultFpControl);
}

constexpr uint32_t kA = kScratch, kB = kScratch + 0x40, kOut = kScratch + 0x80;

TEST(MatrixProducts, PairTheTermsThreeWithTwoAndOneWithZero) {
    GuestImage image;
    Matrix a = kIdentityMatrix;
    // Row 0 gives the terms 1, 0, 2^-24 and 2^-24. Adding the last two first makes 2^-23, and 1 +
    // 2^-23 is 0x3F800001. Summed from left to right, 1 + 2^-24 is a tie that rounds back to 1,
    // twice, leaving 0x3F800000.
    a[0] = 1, a[1] = 0, a[2] = std::ldexp(1.0f, -24), a[3] = std::ldexp(1.0f, -24);
    Matrix ones;
    ones.fill(1.0f);
    WriteMatrix(image, kA, a);
    WriteMatrix(image, kB, ones);
    OnEveryForm(image, kOut, kA, kB, [](const GuestImage& run, bool) {
        for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(run.Read<uint32_t>(kOut + 4 * j), 0x3F800001u) << j;
    });
}

TEST(MatrixProducts, ReadDenormalOperandsAsZeroAndFlushDenormalResults) {
    GuestImage image;
    Matrix a = kIdentityMatrix, b = kIdentityMatrix;
    a[0] = 1e-39f;                          // an operand denormal counts as zero
    a[5] = std::ldexp(1.0f, -100);          // times 2^-30 is a denormal product: zero
    b[5] = std::ldexp(1.0f, -30);
    WriteMatrix(image, kA, a);
    WriteMatrix(image, kB, b);
    OnEveryForm(image, kOut, kA, kB, [](const GuestImage& run, bool) {
        // Compared as words: a float comparison made while denormals read as zero would accept a
        // leftover denormal. Word 5, at offset 20, would be 2^-130, below the smallest normal
        // 2^-126.
        EXPECT_EQ(run.Read<uint32_t>(kOut + 0), 0u);
        EXPECT_EQ(run.Read<uint32_t>(kOut + 20), 0u);
        // An untouched diagonal element shows that ordinary values still come through.
        EXPECT_EQ(run.Read<float>(kOut + 40), 1.0f);
    });
}

TEST(MatrixProducts, WithOutAsAnOperandGiveTheProductOfTheOperandsBeforeTheCall) {
    GuestImage image;
    const Matrix a = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const Matrix b = {0.5f, -1, 0, 2, 1, 0.25f, -2, 0, 0, 3, 1, -1, 4, 0, 0.5f, 1};
    WriteMatrix(image, kA, a);
    WriteMatrix(image, kB, b);
    std::array<uint32_t, 16> ab, aa;
    // Each form overwrites ab, so the last one's words remain. The aliased runs below then hold
    // all four forms to that single result, which fails if a row is stored before the operand
    // words it covers have been read.
    OnEveryForm(image, kOut, kA, kB, [&](const GuestImage& run, bool) { ab = ReadMatrixWords(run, kOut); });
    OnEveryForm(image, kOut, kA, kA, [&](const GuestImage& run, bool) { aa = ReadMatrixWords(run, kOut); });
    OnEveryForm(image, kA, kA, kB, [&](const GuestImage& run, bool) { EXPECT_EQ(ReadMatrixWords(run, kA), ab); });
    OnEveryForm(image, kB, kA, kB, [&](const GuestImage& run, bool) { EXPECT_EQ(ReadMatrixWords(run, kB), ab); });
    OnEveryForm(image, kA, kA, kA, [&](const GuestImage& run, bool) { EXPECT_EQ(ReadMatrixWords(run, kA), aa); });
}

TEST(MatrixProducts, AnOutEightBytesPastAlignmentIsStoredThereOnlyByTheUnalignedProduct) {
    GuestImage image;
    WriteMatrix(image, kA, kIdentityMatrix);
    const Matrix b = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    WriteMatrix(image, kB, b);
    // Twenty words cover both landing places. The aligned product fills kOut to kOut + 63 and must
    // leave the two words after it; the unaligned one fills kOut + 8 to kOut + 71 and must leave
    // the two before it.
    for (uint32_t k = 0; k < 20; ++k) image.Write<uint32_t>(kOut + 4 * k, 0xEEEEEEEEu);
    OnEveryForm(image, kOut + 8, kA, kB, [&](const GuestImage& run, bool aligned) {
        EXPECT_EQ(ReadMatrixWords(run, aligned ? kOut : kOut + 8), WordsOf(b));
        const uint32_t untouched = aligned ? kOut + 64 : kOut;
        EXPECT_EQ(run.Read<uint32_t>(untouched), 0xEEEEEEEEu);
        EXPECT_EQ(run.Read<uint32_t>(untouched + 4), 0xEEEEEEEEu);
    });
}

// Records that run past the top of guest memory wrap to its bottom, word by
// word. A permutes B's rows, so a lane read from the wrong word shows.
struct TopCase {
    const char* name;
    uint32_t out, a, b;
};

class ProductsAcrossTheTop : public testing::TestWithParam<TopCase> {};

TEST_P(ProductsAcrossTheTop, WrapEveryWordOfTheOperandsAndTheResult) {
    const TopCase& c = GetParam();
    GuestImage image;
    const Matrix a = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0};  // rows 2, 0, 3, 1 of B
    const Matrix b = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    WriteMatrix(image, c.a, a);
    WriteMatrix(image, c.b, b);
    // Row 0 of A has its 1 in column 2, so row 0 of the product is B's row 2: 9, 10, 11, 12.
    const Matrix expected = {9, 10, 11, 12, 1, 2, 3, 4, 13, 14, 15, 16, 5, 6, 7, 8};
    OnEveryForm(image, c.out, c.a, c.b, [&](const GuestImage& run, bool aligned) {
        // For a result at 0xFFFFFFF4 the aligned product starts at 0xFFFFFFF0, with row 0 below
        // the top and the other rows from address 0. The unaligned one puts three words below the
        // top and thirteen at the bottom.
        EXPECT_EQ(ReadMatrixWords(run, aligned ? c.out & ~15u : c.out), WordsOf(expected));
    });
}

// B at 0xFFFFFFE4 has seven words below the top, so its row 1 is split by the wrap. In the last
// case the result and B also overlap across the top, so B must be read in full before its words
// are overwritten.
INSTANTIATE_TEST_SUITE_P(
    Matrices, ProductsAcrossTheTop,
    testing::Values(TopCase{"AStartsEightBelowTheTop", kOut, 0xFFFFFFF8u, kB},
                    TopCase{"BStartsTwentyEightBelowTheTop", kOut, kA, 0xFFFFFFE4u},
                    TopCase{"OutStartsTwelveBelowTheTop", 0xFFFFFFF4u, kA, kB},
                    TopCase{"OutIsTheLastWholeRecord", 0xFFFFFFC0u, kA, kB},
                    TopCase{"OutAndBAcrossTheTop", 0xFFFFFFECu, kA, 0xFFFFFFFCu}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace

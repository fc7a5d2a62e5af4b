// The vector library's matrix routines: the transforms' signed zeros and
// infinities, the translation row, column 3 never read, and the two routines
// without an override compared through a switch of this test's own.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "guest/override.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "vector_library/batch.h"
#include "vector_library/vector_fixture.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/flags.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

// Rotate and SetTranslation have no switch in the library, so this flag stands in for one. Its
// storage function is both the template argument of Dispatch and the handle the tests use to pick
// a form.
KIVO_DEFINE_BOOL_FLAG(test_vector_matrix_natives, true, "Test switch.", "Test")

void NativeSetTranslation(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    // Guest addresses are 32 bits wide while the registers hold 64, so the casts drop the upper
    // halves.
    vector_library::MatrixSetTranslation(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
}
void NativeRotate(PPCContext& ctx, uint8_t* base) {
    // Comes before the float work: with the flush bits still set, denormal lanes would count as
    // zero and the words could differ from the translated form's.
    guest::ClearFlushMode(ctx);
    vector_library::MatrixRotate(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                 static_cast<uint32_t>(ctx.r5));
}
void SwitchedSetTranslation(PPCContext& ctx, uint8_t* base) {
    // Dispatch reads the flag on each call and runs the first function when it is false, the
    // second when it is true, so both forms share one entry point with the signature of a guest
    // function.
    guest::Dispatch<&FLAGS_test_vector_matrix_natives_storage_, &__imp__sub_82293818, &NativeSetTranslation>(ctx,
                                                                                                          base);
}
void SwitchedRotate(PPCContext& ctx, uint8_t* base) {
    guest::Dispatch<&FLAGS_test_vector_matrix_natives_storage_, &__imp__sub_82293880, &NativeRotate>(ctx, base);
}

// The matrix takes 64 bytes from kM and each vector 16, so the three areas do not overlap unless a
// test passes the same address twice.
constexpr uint32_t kM = kScratch, kV = kScratch + 0x80, kOut = kScratch + 0xC0;

// Elements are stored row by row: row r, column c sits at m + 16 * r + 4 * c, which puts the
// translation in e[12] to e[14].
void WriteMatrix(const GuestImage& image, uint32_t m, const float (&e)[16]) {
    for (uint32_t k = 0; k < 16; ++k) image.Write<float>(m + 4 * k, e[k]);
}
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// One input vector and the words both routines must give for it. The expected w is 0 in each row,
// even for an input w of 9, because w comes from the zero word and not from v.
struct TransformCase {
    const char* name;
    std::array<float, 4> v;
    std::array<float, 4> rotated;      // Matrix::Rotate's out
    std::array<float, 4> transformed;  // Matrix::TransformPoint's out
    bool translate;                    // row 3 = (10, 20, 30, one)
};

class Transforms : public testing::TestWithParam<TransformCase> {};

TEST_P(Transforms, OfTheIdentityGiveTheseWordsOnBothForms) {
    const TransformCase& p = GetParam();
    GuestImage image;
    WriteConstants(image, kTitleConstants);
    float m[16];
    std::copy(std::begin(kIdentity), std::end(kIdentity), m);
    if (p.translate) m[12] = 10, m[13] = 20, m[14] = 30;
    // Any arithmetic on one of these elements would turn a lane into NaN and fail the word
    // comparison.
    m[3] = m[7] = m[11] = NAN;  // column 3 is never read
    m[15] = NAN;
    WriteMatrix(image, kM, m);
    WriteSlot(image, kV, p.v);
    // Runs one routine in both forms, each on its own clone, so the second form cannot pass on
    // words the first one left in kOut.
    auto run = [&](PPCFunc* fn, kivo::cvar::BoolValue& flag, std::array<float, 4> expected) {
        for (const bool native : {false, true}) {
            flag.set(native);
            GuestImage copy = image.Clone();
            PPCContext ctx = MakeContext();
            ctx.r3 = kOut, ctx.r4 = kM, ctx.r5 = kV;
            fn(ctx, copy.base());
            EXPECT_EQ(ReadWords(copy, kOut), Words(expected)) << (native ? "native" : "translated");
        }
        // The flag outlives the test, so it goes back to true for the tests that run later in the
        // same process.
        flag.set(true);
    };
    // The two routines hang on different flags: Rotate on this test's own, sub_822938F0 on the
    // vector library's. Passing the wrong one would run the same form twice.
    run(&SwitchedRotate, FLAGS_test_vector_matrix_natives_storage_(), p.rotated);
    run(&sub_822938F0, FLAGS_native_vector_library_storage_(), p.transformed);
}

// The words follow from float rules. For -0 the x sum is -0 * 1 plus products of +0, which is +0.
// For infinity, y and z contain infinity * 0, and x86 gives its default NaN with the sign bit set,
// hence -NAN. With a translation, x is 1 + 10 = 11 in TransformPoint and stays 1 in Rotate.
INSTANTIATE_TEST_SUITE_P(
    Identity, Transforms,
    testing::Values(
        TransformCase{"KeepsAnOrdinaryPoint", {1.5f, -2, 3, 9}, {1.5f, -2, 3, 0}, {1.5f, -2, 3, 0}, false},
        TransformCase{"TurnsMinusZeroIntoPlusZero", {-0.0f, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
        TransformCase{"SpreadsAnInfinityAsNaN", {INFINITY, 0, 0, 0}, {INFINITY, -NAN, -NAN, 0}, {INFINITY, -NAN, -NAN, 0},
                      false},
        TransformCase{"AddsTheTranslationRowOnlyInTransformPoint", {1, 2, 3, 0}, {1, 2, 3, 0}, {11, 22, 33, 0},
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Transforms, WithOutAsVGiveTheWordsOfASeparateOut) {
    GuestImage image;
    WriteConstants(image, kTitleConstants);
    // Columns 0 to 2 hold no zeros, so each out lane depends on the three input lanes; a routine
    // that stored x before reading it for y and z would give other words in place.
    const float m[16] = {0.5f, -1, 2, NAN, 3, 0.25f, -4, NAN, 1e-3f, 7, 0.1f, NAN, 10, 20, 30, NAN};
    WriteMatrix(image, kM, m);
    WriteSlot(image, kV, {0.3f, -0.7f, 1.9f, 0});
    for (PPCFunc* fn : {&SwitchedRotate, &sub_822938F0}) {
        // Each call needs its own clone, since the in-place one overwrites the vector that the
        // other reads.
        GuestImage separate = image.Clone(), in_place = image.Clone();
        PPCContext a = MakeContext(), b = MakeContext();
        a.r3 = kOut, a.r4 = kM, a.r5 = kV;
        b.r3 = kV, b.r4 = kM, b.r5 = kV;
        fn(a, separate.base());
        fn(b, in_place.base());
        EXPECT_EQ(ReadWords(separate, kOut), ReadWords(in_place, kV));
    }
}

TEST(SetTranslation, WritesTheOneWordAtThreeThreeAndLeavesRowsZeroToTwo) {
    GuestImage image;
    WriteConstants(image, kOddConstants);
    // Each word gets its own number, so a word that was overwritten, swapped or moved can be told
    // apart.
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(kM + 4 * k, 0xA0000000u + k);
    image.Write<uint32_t>(kV + 0, 0x7F800001u);  // a signalling NaN moves as it is
    image.Write<uint32_t>(kV + 4, 0x80000000u);
    image.Write<uint32_t>(kV + 8, 0x00000001u);
    // v's w must not reach the matrix: the check below wants the one word in its place.
    image.Write<uint32_t>(kV + 12, 0x12345678u);
    for (const bool native : {false, true}) {
        FLAGS_test_vector_matrix_natives_storage_().set(native);
        GuestImage copy = image.Clone();
        PPCContext ctx = MakeContext();
        ctx.r3 = kM, ctx.r4 = kV;
        SwitchedSetTranslation(ctx, copy.base());
        // Twelve words are rows 0 to 2; row 3 starts at byte 48.
        for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(copy.Read<uint32_t>(kM + 4 * k), 0xA0000000u + k);
        EXPECT_EQ(ReadWords(copy, kM + 48),
                  (std::array<uint32_t, 4>{0x7F800001u, 0x80000000u, 0x00000001u, kOddConstants.one}));
        // r3 still holds the matrix address on return, in both forms.
        EXPECT_EQ(ctx.r3, kM);
    }
    FLAGS_test_vector_matrix_natives_storage_().set(true);
}

// The two routines without an override, translated against native over the
// shared values; the translated SetTranslation's 112-byte frame is its own.
TEST(NoOverride, RotateAndSetTranslationLeaveTheSameWords) {
    GuestImage image;
    WriteConstants(image, kOddConstants);
    // Both batches get one call per pass of the loop, so a single index names the same block in
    // each.
    Batch rotate{&SwitchedRotate}, set{&SwitchedSetTranslation};
    for (size_t i = 0; i < std::size(kEdgeFloats); ++i)
        for (size_t j = 0; j < std::size(kEdgeFloats); ++j) {
            const size_t call = rotate.calls.size();
            const uint32_t block = BlockOf(call);
            // k % 5 == 0 picks the diagonal, 0, 5, 10 and 15. The edge value j replaces element i,
            // so i = 6 puts it in row 1, column 2; an i of 16 or more changes no element.
            for (uint32_t k = 0; k < 16; ++k)
                image.Write<float>(block + 4 * k, k == i ? kEdgeFloats[j].value() : (k % 5 == 0 ? 1.0f : 0.5f));
            WriteSlot(image, block + 64, {kEdgeFloats[i].value(), kEdgeFloats[j].value(), -1.0f, NAN});
            const std::string name = fmt::format("{}With{}", kEdgeFloats[i].name, kEdgeFloats[j].name);
            // Odd calls write the result over the input vector, even calls into a slot of their
            // own, so both layouts are covered without doubling the batch.
            rotate.calls.push_back({name, call % 2 ? block + 64 : block + 128, block, block + 64});
            // The translation goes to a second matrix at block + 256, away from the one Rotate
            // reads at the start of the block.
            set.calls.push_back({name, block + 256, block + 64});
        }
    ExpectSameForms(image, rotate, FLAGS_test_vector_matrix_natives_storage_());
    ExpectSameForms(image, set, FLAGS_test_vector_matrix_natives_storage_(), BelowStackPointer(112));
}

}  // namespace QEL_TEST_UNIT
}  // namespace

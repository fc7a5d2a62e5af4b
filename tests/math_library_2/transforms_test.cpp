// Vec4::Transform and Vec3::SwapXZ: translated against native over the
// special values, with the transform's aligned loads and stores.
#include <gtest/gtest.h>

#include "guest/override.h"
#include "matrix_math/flags.h"
#include "matrix_math/matrix_fixture.h"
#include "matrix_math/transforms.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "vector_library/batch.h"
#include "vector_library/vector_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

KIVO_DEFINE_BOOL_FLAG(test_vec4_transform_native, true, "Test switch.", "Test")

// Vec4::Transform's own override lives with its wrapping frame check; this
// one stands in for it.
void SwitchedTransform(PPCContext& ctx, uint8_t* base) {
    guest::Dispatch<&FLAGS_test_vec4_transform_native_storage_, &__imp__sub_820AB560,
                    &matrix_math::AdaptVec4Transform>(ctx, base);
}

TEST(Vec4Transform, LeavesTheSameWordsOverTheSpecialValues) {
    GuestImage image;
    Batch batch{&SwitchedTransform};
    batch.record_f1 = false;
    for (const auto& edge : kEdgeFloats)
        for (uint32_t lane = 0; lane < 4; ++lane)
            for (uint32_t shift : {0u, 4u, 8u}) {
                const uint32_t block = BlockOf(batch.calls.size());
                const uint32_t v = block + 16, m = block + 64 + shift;
                std::array<float, 4> vector = {1.5f, -2.0f, 0.25f, 1.0f};
                vector[lane] = edge.value();
                WriteSlot(image, v, vector);
                Matrix matrix;
                for (size_t k = 0; k < 16; ++k) matrix[k] = k % 5 == 0 ? 1.0f : 0.125f * static_cast<float>(k);
                matrix[4 * lane + (lane + 1) % 4] = edge.value();
                WriteMatrix(image, m, matrix);
                // Shifted calls read v 8 bytes past its slot and write out 4 past its slot; the
                // unshifted ones transform in place.
                const uint32_t out = shift == 0 ? v : block + 160 + shift;
                batch.calls.push_back(
                    {fmt::format("{}InLane{}/Shift{}", edge.name, lane, shift), out, m, shift ? v + shift : v});
            }
    ExpectSameForms(image, batch, FLAGS_test_vec4_transform_native_storage_(), BelowStackPointer(64));
}

TEST(Vec4Transform, ReadsTheAlignedSlotAndStoresAligned) {
    GuestImage image;
    WriteSlot(image, kScratch, {1, 2, 3, 4});
    WriteMatrix(image, kScratch + 0x44, kIdentityMatrix);  // M at a misaligned address is read exactly
    matrix_math::Vec4Transform(image.base(), kScratch + 0x104, kScratch + 0x44, kScratch + 8);
    EXPECT_EQ(ReadWords(image, kScratch + 0x100), Words({1, 2, 3, 4}));
}

TEST(Vec3SwapXZ, ExchangesXAndZRawAndKeepsYAndW) {
    for (bool native : {false, true}) {
        GuestImage image;
        image.Write<uint32_t>(kScratch + 0, 0x7F800001u);  // signalling NaN
        image.Write<uint32_t>(kScratch + 4, 0x40000000u);
        image.Write<uint32_t>(kScratch + 8, 0xFFC12345u);
        image.Write<uint32_t>(kScratch + 12, 0x7FC00000u);
        PPCContext ctx = MakeContext();
        ctx.r3 = 0xFFFFFFFF00000000ull | kScratch;  // only the low word is the address
        ctx.fp_control |= guest::kFlushBits;
        FLAGS_native_matrix_math_storage_().set(native);
        sub_820AB688(ctx, image.base());
        FLAGS_native_matrix_math_storage_().set(true);
        EXPECT_EQ(ReadWords(image, kScratch), (std::array<uint32_t, 4>{0xFFC12345u, 0x40000000u, 0x7F800001u, 0x7FC00000u}))
            << (native ? "native" : "translated");
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// Transform::Apply and ApplyDirection: the scaled and rotated vectors held
// below the caller's r1, the translation added, and the w words they end with.
#include <xmmintrin.h>

#include <cmath>

#include <gtest/gtest.h>

#include "matrix_math/quaternions.h"
#include "matrix_math/setup.h"
#include "qel_pch.h"
#include "vector_library/vector_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

constexpr uint32_t kTransform = kScratch + 0x100;  // rotation, translation, scale
constexpr uint32_t kVector = kScratch + 0x200;
constexpr uint32_t kOut = kScratch + 0x300;
constexpr float kHalfAngle = 0.4f;

class TransformApply : public testing::Test {
protected:
    void SetUp() override {
        // One and zero words with bits no literal would have, to see which lands in w.
        WriteConstants(image_, {0x3F800001u, 0x80000000u});
        image_.Write<float>(matrix_math::kTwoConstant, 2.0f);
        WriteSlot(image_, kTransform, {0, 0, std::sin(kHalfAngle), std::cos(kHalfAngle)});
        WriteSlot(image_, kTransform + 16, {10, 20, 30, 99});
        image_.Write<float>(kTransform + 32, 3.0f);
        WriteSlot(image_, kVector, {1, 0, 0, 7});
        ctx_.r3 = kOut, ctx_.r4 = kTransform, ctx_.r5 = kVector;
        ctx_.lr = 0x82100004;
    }

    GuestImage image_;
    PPCContext ctx_ = MakeContext();
    const uint32_t r1_ = static_cast<uint32_t>(ctx_.r1);
};

TEST_F(TransformApply, ScalesRotatesAndTranslates) {
    sub_82293F68(ctx_, image_.base());
    const float turned = 2 * kHalfAngle;
    EXPECT_NEAR(image_.Read<float>(kOut + 0), 3 * std::cos(turned) + 10, 1e-5);
    EXPECT_NEAR(image_.Read<float>(kOut + 4), 3 * std::sin(turned) + 20, 1e-5);
    EXPECT_NEAR(image_.Read<float>(kOut + 8), 30, 1e-5);
    EXPECT_EQ(image_.Read<uint32_t>(kOut + 12), 0x3F800001u) << "it ends with the one word in w";
    EXPECT_EQ(ctx_.r3, kOut);
    EXPECT_EQ(ctx_.r1, r1_);
    EXPECT_EQ(ctx_.lr, 0x82100004u);
    // The scaled vector at r1 - 64 and the rotated one at r1 - 48.
    EXPECT_EQ(image_.Read<float>(r1_ - 64), 3.0f);
    EXPECT_NEAR(image_.Read<float>(r1_ - 48), 3 * std::cos(turned), 1e-5);
}

TEST_F(TransformApply, TheDirectionIsOnlyScaledAndRotated) {
    sub_82293FD0(ctx_, image_.base());
    const float turned = 2 * kHalfAngle;
    EXPECT_NEAR(image_.Read<float>(kOut + 0), 3 * std::cos(turned), 1e-5);
    EXPECT_NEAR(image_.Read<float>(kOut + 4), 3 * std::sin(turned), 1e-5);
    EXPECT_NEAR(image_.Read<float>(kOut + 8), 0, 1e-6);
    EXPECT_EQ(image_.Read<uint32_t>(kOut + 12), 0x80000000u) << "the rotation writes the zero word into w";
    EXPECT_EQ(ctx_.r3, kOut);
    EXPECT_EQ(image_.Read<float>(r1_ - 48), 3.0f) << "the scaled vector below r1";
}

// Entered with both flush bits set, as vector code leaves them: a denormal
// scale is loaded as itself and scales the vector to that denormal.
TEST_F(TransformApply, ADenormalScaleIsKeptWhenTheFlushBitsAreSet) {
    image_.Write<uint32_t>(kTransform + 32, 0x00000003u);
    guest::SetFlushMode(ctx_);
    sub_82293F68(ctx_, image_.base());
    _mm_setcsr(kDefaultFpControl);
    EXPECT_EQ(image_.Read<uint32_t>(r1_ - 64), 0x00000003u) << "the scaled x below r1";
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// The title's random range, run translated against the host model on both
// title-word sets, the random state compared after every call: one rand,
// scaled into [lo, hi]; lo = hi gives lo exactly.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "sprite_fixture.h"

namespace race_overlays_sprites_test {
namespace {
namespace QEL_TEST_UNIT {

namespace os = ::overlay_sprites;

using RandomRangeTest = SpriteTest;

struct RangeCase {
    float lo, hi;
    uint32_t state;
};

float RunRange(const SpriteTest& t, float lo, float hi, PPCFunc* f, const GuestImage& image) {
    PPCContext ctx = test_support::MakeContext();
    ctx.f1 = lo;
    ctx.f2 = hi;
    f(ctx, image.base());
    (void)t;
    return static_cast<float>(ctx.f1);
}

TEST_P(RandomRangeTest, OneDrawScaledIntoTheRange) {
    const RangeCase kCases[] = {
        {0.0f, 1.0f, 0u},          {-2.5f, 7.75f, 1u},          {10.0f, -10.0f, 0x89ABCDEFu},
        {-0.001f, 0.001f, 0xFFFFFFFFu}, {3.0e7f, 3.0e7f + 4.0f, 0x13579BDFu}, {-1e30f, 1e30f, 0x7FFF0000u},
    };
    for (const RangeCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.lo << " .. " << c.hi << " from 0x" << std::hex << c.state);
        for (const GuestImage* image : {&image_, &model_image_}) image->Write<uint32_t>(os::random::kState, c.state);
        for (int call = 0; call < 4; ++call) {
            const float got = RunRange(*this, c.lo, c.hi, sub_8211F118, image_);
            const float want = model_.RandomRange(c.lo, c.hi);
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << "call " << call;
            ExpectSame(os::random::kState, 4, "random state");
        }
    }
}

TEST_P(RandomRangeTest, LoEqualToHiGivesLo) {
    const float kValues[] = {0.0f, 1.5f, -123456.75f, 1e-40f};
    for (float v : kValues) {
        for (int call = 0; call < 8; ++call) {
            const float got = RunRange(*this, v, v, sub_8211F118, image_);
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(v)) << v;
        }
    }
    // But for -0: the scaled draw is +0, and +0 + -0 is +0.
    EXPECT_EQ(std::bit_cast<uint32_t>(RunRange(*this, -0.0f, -0.0f, sub_8211F118, image_)), 0u);
}

TEST_P(RandomRangeTest, DrawsFromTheTitlesGenerator) {
    // From the state 0 the draws are 0, 21468 and 9988: lo, then lo plus the
    // scaled draws, each leaving the state the generator leaves.
    image_.Write<uint32_t>(os::random::kState, 0);
    const float scale = image_.Read<float>(os::random::kScale);
    const uint32_t kStates[] = {12345u, 3554416254u, 2802067423u};
    const float kDraws[] = {0.0f, 21468.0f, 9988.0f};
    for (int i = 0; i < 3; ++i) {
        const float got = RunRange(*this, 1.0f, 3.0f, sub_8211F118, image_);
        EXPECT_EQ(image_.Read<uint32_t>(os::random::kState), kStates[i]);
        EXPECT_EQ(got, std::fma(2.0f * kDraws[i], scale, 1.0f)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, RandomRangeTest,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_sprites_test

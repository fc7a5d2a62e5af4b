// The gamma ramp through the 10-bit curve, and the fixed display answers.
#include <gtest/gtest.h>

#include "display/gamma.h"
#include "qel_pch.h"
#include "support/guest_image.h"

namespace {

using test_support::GuestImage;
using test_support::kScratch;

constexpr uint32_t kIn = kScratch + 0x1000;
constexpr uint32_t kOut = kScratch + 0x2000;

TEST(GammaCurve, IsATenBitPowerCurveWithFixedEnds) {
    for (bool inverse : {false, true}) {
        const auto curve = display::MakeGammaCurve(display::kDisplayGamma, inverse);
        EXPECT_EQ(curve[0], 0u);
        EXPECT_EQ(curve[1023], 1023u);
        for (uint32_t i = 1; i < 1024; ++i) ASSERT_LE(curve[i - 1], curve[i]) << i;
    }
    const auto forward = display::MakeGammaCurve(display::kDisplayGamma, false);
    const auto inverse = display::MakeGammaCurve(display::kDisplayGamma, true);
    EXPECT_GT(forward[512], 512u) << "1 / 2.22 lifts the middle";
    EXPECT_LT(inverse[512], 512u) << "2.22 lowers it";
}

TEST(GammaCurve, AnotherKindIsTheIdentity) {
    const auto curve = display::MakeGammaCurve({1, 2.2222223f}, false);
    for (uint32_t i = 0; i < 1024; ++i) ASSERT_EQ(curve[i], i);
}

class GammaRampTest : public testing::TestWithParam<PPCFunc*> {
protected:
    GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();
};

TEST_P(GammaRampTest, EachEntryGoesThroughTheCurve) {
    // Three channels of 256 entries, each channel with its own pattern.
    for (uint32_t i = 0; i < 768; ++i) image_.Write<uint16_t>(kIn + 2 * i, static_cast<uint16_t>(i * 85 + i / 256 * 7));
    image_.Write<uint16_t>(kIn + 2 * 767, 0xFFFF);
    image_.Write<uint16_t>(kOut + 2 * 768, 0xEEEE);
    for (uint32_t flag : {0u, 1u}) {
        ctx_.r3 = kOut;
        ctx_.r4 = kIn;
        ctx_.r5 = flag;
        GetParam()(ctx_, image_.base());
        const auto curve = display::MakeGammaCurve(display::kDisplayGamma, flag != 0);
        for (uint32_t i = 0; i < 768; ++i) {
            const uint16_t in = image_.Read<uint16_t>(kIn + 2 * i);
            ASSERT_EQ(image_.Read<uint16_t>(kOut + 2 * i), static_cast<uint16_t>(curve[in >> 6] << 6)) << i;
        }
        EXPECT_EQ(image_.Read<uint16_t>(kOut + 2 * 767), static_cast<uint16_t>(curve[1023] << 6)) << "0xFFFF";
        EXPECT_EQ(image_.Read<uint16_t>(kOut + 2 * 768), 0xEEEEu) << "nothing past the third channel";
    }
}

TEST_P(GammaRampTest, TheRampMayBeChangedInPlace) {
    for (uint32_t i = 0; i < 768; ++i) image_.Write<uint16_t>(kIn + 2 * i, static_cast<uint16_t>(i << 6));
    ctx_.r3 = kIn;
    ctx_.r4 = kIn;
    ctx_.r5 = 0;
    GetParam()(ctx_, image_.base());
    const auto curve = display::MakeGammaCurve(display::kDisplayGamma, false);
    for (uint32_t i = 0; i < 768; ++i)
        ASSERT_EQ(image_.Read<uint16_t>(kIn + 2 * i), static_cast<uint16_t>(curve[(i << 6 & 0xFFFF) >> 6] << 6)) << i;
}

INSTANTIATE_TEST_SUITE_P(BothCopies, GammaRampTest, testing::Values(&sub_822B0910, &sub_822B0AB0),
                         [](const auto& info) { return info.index == 0 ? "First" : "Second"; });

TEST(DisplayCalls, TheFixedAnswers) {
    PPCContext ctx{};
    ctx.r3 = 7;
    sub_822B2388(ctx, nullptr);
    EXPECT_EQ(ctx.r3, 1u) << "EDRAM retraining succeeds";
    ctx.r3 = 7;
    sub_822B2610(ctx, nullptr);
    EXPECT_EQ(ctx.r3, 0u) << "no graphics notifications";
    ctx.r3 = 7;
    sub_822B3FE0(ctx, nullptr);
    EXPECT_EQ(ctx.r3, 7u) << "the scaler set-up does nothing";
}

}  // namespace

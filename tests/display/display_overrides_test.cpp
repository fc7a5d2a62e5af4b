// The gamma ramp conversions (256-entry and piecewise-linear) through the
// display's curve, and the fixed display answers.
#include <gtest/gtest.h>

#include <string>

#include "display/gamma.h"
#include "qel_pch.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::kScratch;

constexpr uint32_t kIn = kScratch + 0x1000;
constexpr uint32_t kOut = kScratch + 0x2000;

class GammaRampTest : public testing::Test {
protected:
    // r3 the output, r4 the input, r5 the direction, each with garbage in
    // the upper half that the overrides must ignore.
    void Convert(PPCFunc* convert, uint32_t out, uint32_t in, uint32_t to_srgb) {
        ctx_.r3 = 0xABCD000000000000ull | out;
        ctx_.r4 = 0x1234000000000000ull | in;
        ctx_.r5 = 0xFFFF000000000000ull | to_srgb;
        convert(ctx_, image_.base());
    }
    uint16_t Out(uint32_t index) const { return image_.Read<uint16_t>(kOut + 2 * index); }

    GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();
};

// The 256-entry form: red, green and blue, 256 u16 each, one after the other.
struct RampCase {
    const char* name;
    uint32_t to_srgb;
    uint32_t index;  // of the 768 words
    uint16_t in;
    uint16_t out;
};

class GammaRampEntryTest : public GammaRampTest, public testing::WithParamInterface<RampCase> {};

TEST_P(GammaRampEntryTest, GoesThroughTheDisplayCurve) {
    const RampCase& c = GetParam();
    for (uint32_t i = 0; i < 768; ++i) image_.Write<uint16_t>(kIn + 2 * i, 0);
    image_.Write<uint16_t>(kIn + 2 * c.index, c.in);
    for (uint32_t i = 0; i < 769; ++i) image_.Write<uint16_t>(kOut + 2 * i, 0xEEEE);
    Convert(&sub_822B0910, kOut, kIn, c.to_srgb);
    EXPECT_EQ(Out(c.index), c.out);
    for (uint32_t i = 0; i < 768; ++i)
        if (i != c.index) {
            ASSERT_EQ(Out(i), 0u) << i;
        }
    EXPECT_EQ(Out(768), 0xEEEEu) << "nothing past the blue channel";
}

// Code 512 is 461 from sRGB and 559 to sRGB on the display's BT.709 curve.
INSTANTIATE_TEST_SUITE_P(Entries, GammaRampEntryTest,
                         testing::Values(RampCase{"RedFromSrgb", 0, 3, 0x8000, 461 << 6},
                                         RampCase{"GreenToSrgb", 1, 256 + 9, 0x8000, 559 << 6},
                                         RampCase{"AnyNonZeroDirectionIsToSrgb", 0x100, 2, 0x8000, 559 << 6},
                                         RampCase{"TheLowSixBitsAreDropped", 0, 512 + 200, 0x803F, 461 << 6},
                                         RampCase{"TheTopOfBlueIsTheTopOfTheCurve", 0, 767, 0xFFFF, 0xFFC0},
                                         RampCase{"NearBlack", 0, 0, 0x00BF, 1 << 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// In place, the result is the one written elsewhere: the whole input is read
// before the output is written.
struct InPlaceCase {
    const char* name;
    PPCFunc* convert;
};

class InPlaceTest : public GammaRampTest, public testing::WithParamInterface<InPlaceCase> {};

TEST_P(InPlaceTest, GivesTheSameRamp) {
    for (uint32_t i = 0; i < 768; ++i) image_.Write<uint16_t>(kIn + 2 * i, static_cast<uint16_t>(i * 85 + 3));
    Convert(GetParam().convert, kOut, kIn, 1);
    Convert(GetParam().convert, kIn, kIn, 1);
    for (uint32_t i = 0; i < 768; ++i) ASSERT_EQ(image_.Read<uint16_t>(kIn + 2 * i), Out(i)) << i;
}

INSTANTIATE_TEST_SUITE_P(Forms, InPlaceTest,
                         testing::Values(InPlaceCase{"TheRamp", &sub_822B0910},
                                         InPlaceCase{"ThePwlRamp", &sub_822B0AB0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The piecewise-linear form: per channel 128 segments of {start, rise}.
uint32_t Segment(uint32_t at, uint32_t channel, uint32_t segment) { return at + 4 * (128 * channel + segment); }

struct PwlCase {
    const char* name;
    uint32_t to_srgb;
    uint32_t channel, segment;
    display::PwlEntry in;
    display::PwlEntry out;
};

class PwlGammaRampTest : public GammaRampTest, public testing::WithParamInterface<PwlCase> {};

TEST_P(PwlGammaRampTest, MapsBothEndsOfTheSegment) {
    const PwlCase& c = GetParam();
    for (uint32_t i = 0; i < 768; ++i) image_.Write<uint16_t>(kIn + 2 * i, 0);
    image_.Write<uint16_t>(Segment(kIn, c.channel, c.segment), c.in.start);
    image_.Write<uint16_t>(Segment(kIn, c.channel, c.segment) + 2, c.in.rise);
    for (uint32_t i = 0; i < 769; ++i) image_.Write<uint16_t>(kOut + 2 * i, 0xEEEE);
    Convert(&sub_822B0AB0, kOut, kIn, c.to_srgb);
    const uint32_t at = Segment(kOut, c.channel, c.segment);
    EXPECT_EQ(image_.Read<uint16_t>(at), c.out.start);
    EXPECT_EQ(image_.Read<uint16_t>(at + 2), c.out.rise);
    for (uint32_t i = 0; i < 768; ++i)
        if (kOut + 2 * i != at && kOut + 2 * i != at + 2) {
            ASSERT_EQ(Out(i), 0u) << i;
        }
    EXPECT_EQ(Out(768), 0xEEEEu) << "nothing past the blue channel";
}

INSTANTIATE_TEST_SUITE_P(
    Segments, PwlGammaRampTest,
    testing::Values(
        // From code 512 to 1023: 461 rising to 1023. Read as two levels the
        // rise would have come out as that of code 511.
        PwlCase{"TheRiseIsTheCurvesRiseOverTheSegment", 0, 0, 7, {0x8000, 0x7FC0}, {461 << 6, (1023 - 461) << 6}},
        PwlCase{"ARiseReachingPastTheTopEndsThere", 0, 2, 127, {0x8000, 0xFFFF}, {461 << 6, (1023 - 461) << 6}},
        PwlCase{"ToSrgbAndNoRise", 1, 1, 64, {0x8000, 0x0000}, {559 << 6, 0}},
        PwlCase{"FromBlackToTheMiddle", 0, 1, 0, {0x0000, 0x8000}, {0, 461 << 6}}),
    [](const auto& info) { return std::string(info.param.name); });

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

}  // namespace QEL_TEST_UNIT
}  // namespace

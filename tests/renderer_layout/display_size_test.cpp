// The window, drawing and pass sizes the width and height flags, the
// swapchain and the pixel density give.
#include "graphics/renderer_layout/display_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "renderer_layout/case_name.h"

namespace {
namespace QEL_TEST_UNIT {

using native::Extent;

// A width or height of zero or less counts as not given. The expected sides go past the int32_t
// range, since a side derived from the largest height does.
struct FlagSizeCase {
    // The last argument of the INSTANTIATE macro hands this to gtest as part of the test's name,
    // so it must be unique within its suite and free of spaces and punctuation.
    const char* name;
    int32_t width, height;
    Extent size;
};

class SizeFromFlagsTest : public testing::TestWithParam<FlagSizeCase> {};

TEST_P(SizeFromFlagsTest, GivesTheWindowSize) {
    const auto& c = GetParam();
    EXPECT_EQ(native::SizeFromFlags(c.width, c.height), c.size);
}

// A missing side is derived at 16:9 and rounded to nearest: 1366 * 9 / 16 = 768.375 gives 768, and
// 1000 * 16 / 9 = 1777.8 gives 1778, where truncation would give 1777. For the largest height the
// product 2147483647 * 16 needs 35 bits, so 32-bit arithmetic would wrap before the division,
// although the result still fits in uint32_t. When both sides are given, no ratio is imposed on
// them.
INSTANTIATE_TEST_SUITE_P(Flags, SizeFromFlagsTest,
                         testing::Values(FlagSizeCase{"BothZeroGive1280By720", 0, 0, {1280, 720}},
                                         FlagSizeCase{"BothNegativeGive1280By720", -5, -1, {1280, 720}},
                                         FlagSizeCase{"Width1920AloneGives1080", 1920, 0, {1920, 1080}},
                                         FlagSizeCase{"Width1366AloneRoundsTheHeightDown", 1366, 0, {1366, 768}},
                                         FlagSizeCase{"Height1000AloneGives1778", 0, 1000, {1778, 1000}},
                                         FlagSizeCase{"HeightWithANegativeWidthGivesTheWidth", -1, 1080, {1920, 1080}},
                                         FlagSizeCase{"BothStandAsGiven", 1000, 1000, {1000, 1000}},
                                         FlagSizeCase{"TheLargestHeightDoesNotOverflow",
                                                      0,
                                                      std::numeric_limits<int32_t>::max(),
                                                      {3817748706u, 2147483647u}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DrawingCase {
    const char* name;
    bool fullscreen;
    int32_t width, height;
    // A zero on either side means that the swapchain has no usable size.
    Extent swapchain;
    Extent drawing;
    float scale;
};

class DrawingSizeTest : public testing::TestWithParam<DrawingCase> {};

TEST_P(DrawingSizeTest, GivesTheSizeAndScale) {
    const auto& c = GetParam();
    const Extent drawing = native::DrawingSize(c.fullscreen, c.width, c.height, c.swapchain);
    EXPECT_EQ(drawing, c.drawing);
    // The scale is computed from the size just returned, so the two functions are tested as a
    // chain.
    EXPECT_FLOAT_EQ(native::ResolutionScale(drawing), c.scale);
}

// A window follows the swapchain and ignores its flags until a swapchain side is zero. Full screen
// goes the other way: flags first, then the swapchain, then 1280x720. The scale is the smaller of
// width / 1280 and height / 720, so 2560x1080 gives min(2.0, 1.5) = 1.5, and 1778x1000 gives 1000
// / 720 because 1778 / 1280 is slightly larger.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DrawingSizeTest,
    testing::Values(
        DrawingCase{"AWindowDrawsAtTheSwapchainsSize", false, 1280, 720, {1920, 1080}, {1920, 1080}, 1.5f},
        DrawingCase{"AWideWindowTakesTheSmallerScale", false, 0, 0, {2560, 1080}, {2560, 1080}, 1.5f},
        DrawingCase{"A1280By1024WindowDrawsAtScale1", false, 0, 0, {1280, 1024}, {1280, 1024}, 1.0f},
        DrawingCase{
            "AWindowWithoutASwapchainSizeTakesTheFlags", false, 0, 1000, {0, 1080}, {1778, 1000}, 1000.0f / 720.0f},
        DrawingCase{"FullScreenWithFlagsDrawsAtTheFlagsSize", true, 1280, 720, {3840, 2160}, {1280, 720}, 1.0f},
        DrawingCase{"FullScreenWithOneFlagDrawsAtItsSixteenByNine", true, 0, 1080, {3840, 2160}, {1920, 1080}, 1.5f},
        DrawingCase{"FullScreenWithoutFlagsDrawsAtTheScreen", true, 0, 0, {3840, 2160}, {3840, 2160}, 3.0f},
        DrawingCase{"FullScreenWithNothingDrawsAt1280By720", true, 0, 0, {3840, 0}, {1280, 720}, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct PassCase {
    const char* name;
    float scale;
    // Compared with extents.scale and extents.view_scale.
    float s, v;
    Extent frame, view;
};

class PassExtentsTest : public testing::TestWithParam<PassCase> {};

TEST_P(PassExtentsTest, GivesTheFrameAndTheView) {
    const auto& c = GetParam();
    const native::PassExtents extents = native::MakePassExtents(c.scale);
    EXPECT_FLOAT_EQ(extents.scale, c.s);
    EXPECT_FLOAT_EQ(extents.view_scale, c.v);
    EXPECT_EQ(extents.frame, c.frame);
    EXPECT_EQ(extents.view, c.view);
}

// The frame is 1280x720 times the scale and the view is 1024x576 times the view scale. Away from
// scale 1 the view scale is 1.25 times the scale, which makes both extents equal: 1.5 * 1.25 =
// 1.875 and 1024 * 1.875 = 1920. At exactly 1 it stays 1, so the view is smaller. NaN fails every
// ordered comparison, so a check written as scale <= 0 would let it through. At 0.0001 a side of
// 0.128 would round to 0 and is held at 1.
INSTANTIATE_TEST_SUITE_P(
    Scales, PassExtentsTest,
    testing::Values(PassCase{"Scale1HasASmaller3DView", 1.0f, 1.0f, 1.0f, {1280, 720}, {1024, 576}},
                    PassCase{"Scale1Point5HasTheViewEqualToTheFrame", 1.5f, 1.5f, 1.875f, {1920, 1080}, {1920, 1080}},
                    PassCase{"Scale2", 2.0f, 2.0f, 2.5f, {2560, 1440}, {2560, 1440}},
                    PassCase{"ScaleZeroCountsAs1", 0.0f, 1.0f, 1.0f, {1280, 720}, {1024, 576}},
                    PassCase{"ANegativeScaleCountsAs1", -2.0f, 1.0f, 1.0f, {1280, 720}, {1024, 576}},
                    PassCase{"NotANumberCountsAs1", std::nanf(""), 1.0f, 1.0f, {1280, 720}, {1024, 576}},
                    PassCase{"ATinyScaleKeepsOnePixel", 0.0001f, 0.0001f, 0.000125f, {1, 1}, {1, 1}},
                    PassCase{"AScaleRoundsEachSideToNearest", 0.75f, 0.75f, 0.9375f, {960, 540}, {960, 540}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DensityCase {
    const char* name;
    Extent requested;
    float density;
    bool fullscreen;
    Extent window;
};

class WindowDensityTest : public testing::TestWithParam<DensityCase> {};

TEST_P(WindowDensityTest, GivesTheWindowsScreenUnits) {
    const auto& c = GetParam();
    EXPECT_EQ(native::WindowSizeForDensity(c.requested, c.density, c.fullscreen), c.window);
}

// The size is divided by the density, so 1280 / 1.5 = 853.3 gives 853. A density of zero leaves
// the size alone instead of dividing by it, and full screen skips the division even at density 2.
INSTANTIATE_TEST_SUITE_P(Densities, WindowDensityTest,
                         testing::Values(DensityCase{"Density2HalvesAWindow", {1280, 720}, 2.0f, false, {640, 360}},
                                         DensityCase{
                                             "Density1Point5RoundsEachSide", {1280, 720}, 1.5f, false, {853, 480}},
                                         DensityCase{"Density1LeavesIt", {1280, 720}, 1.0f, false, {1280, 720}},
                                         DensityCase{"DensityZeroLeavesIt", {1280, 720}, 0.0f, false, {1280, 720}},
                                         DensityCase{"FullScreenLeavesIt", {1280, 720}, 2.0f, true, {1280, 720}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenPixels, AreTheModeTimesTheDensityRounded) {
    EXPECT_EQ(native::ScreenPixels(1920, 1080, 2.0f), (Extent{3840, 2160}));
    EXPECT_EQ(native::ScreenPixels(1536, 864, 1.25f), (Extent{1920, 1080}));
    // 1366 * 1.3 = 1775.8 goes up to 1776 and 768 * 1.3 = 998.4 goes down to 998, so neither
    // truncation nor rounding up would pass.
    EXPECT_EQ(native::ScreenPixels(1366, 768, 1.3f), (Extent{1776, 998})) << "each side rounded to nearest";
    EXPECT_EQ(native::ScreenPixels(-1, 768, 1.0f), (Extent{0, 768})) << "no negative side";
}

}  // namespace QEL_TEST_UNIT
}  // namespace

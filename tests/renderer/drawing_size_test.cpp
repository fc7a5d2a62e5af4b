// The window size the flags ask for, and the drawing size and resolution
// scale the passes are set up with.
#include <string>

#include <gtest/gtest.h>

#include "graphics/renderer/device_setup.h"
#include "graphics/renderer/window_setup.h"

namespace {
namespace QEL_TEST_UNIT {

// Checks the arithmetic that turns the size flags and a window's extent into a drawing size, and
// the resolution scale worked out from that size. Every table row becomes one test, whose inputs
// go through the function under test and whose last fields are the expected results. The first
// table covers the flags alone; the second combines them with the extent and the full-screen
// state, and passes the resulting size on to the scale.
struct FlagSizeCase {
    const char* name;
    int width_flag, height_flag;
    int width, height;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// message instead of the raw bytes of the struct.
void PrintTo(const FlagSizeCase& c, std::ostream* os) { *os << c.name; }
class FlagWindowSizeTest : public ::testing::TestWithParam<FlagSizeCase> {};

TEST_P(FlagWindowSizeTest, FillsAMissingSideAtSixteenByNine) {
    const native::WindowSize size = native::FlagWindowSize(GetParam().width_flag, GetParam().height_flag);
    EXPECT_EQ(size.width, GetParam().width);
    EXPECT_EQ(size.height, GetParam().height);
}

// 1000 high gives 1000 * 16 / 9 = 1777.8, so 1778; 1000 wide gives 562.5, and the half goes up to
// 563. The names become test name suffixes, so they must be unique and hold just letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Flags, FlagWindowSizeTest,
                         ::testing::Values(FlagSizeCase{"NeitherSet", 0, 0, 1280, 720},
                                           FlagSizeCase{"NegativeCountsAsUnset", -5, -1, 1280, 720},
                                           FlagSizeCase{"Width1920Alone", 1920, 0, 1920, 1080},
                                           FlagSizeCase{"Height1000AloneRoundsToNearest", 0, 1000, 1778, 1000},
                                           FlagSizeCase{"Width1000AloneRoundsToNearest", 1000, 0, 1000, 563},
                                           FlagSizeCase{"BothTakenAsTheyAre", 1024, 1024, 1024, 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DrawingCase {
    const char* name;
    bool fullscreen;
    int width_flag, height_flag;
    VkExtent2D extent;
    int width, height;
    float scale;
};
void PrintTo(const DrawingCase& c, std::ostream* os) { *os << c.name; }
class DrawingSizeTest : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(DrawingSizeTest, GivesTheSizeAndScaleThePassesDrawAt) {
    const auto& c = GetParam();
    const native::WindowSize size = native::DrawingSize(c.fullscreen, c.width_flag, c.height_flag, c.extent);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    EXPECT_FLOAT_EQ(native::ResolutionScale(size), c.scale);
}

// The scale is the smaller of width / 1280 and height / 720: 2560 by 1080 gives 2.0 and 1.5, so
// 1.5, and 1280 by 1024 gives 1.0 and 1.42, so 1.0. A window goes by its extent first and full
// screen by the flags first; each falls back to the other source.
INSTANTIATE_TEST_SUITE_P(
    Windows, DrawingSizeTest,
    ::testing::Values(DrawingCase{"AWindowOf1920By1080", false, 0, 0, {1920, 1080}, 1920, 1080, 1.5f},
                      DrawingCase{"AWideWindowScalesByItsHeight", false, 0, 0, {2560, 1080}, 2560, 1080, 1.5f},
                      DrawingCase{"A1280By1024WindowScalesByItsWidth", false, 0, 0, {1280, 1024}, 1280, 1024, 1.0f},
                      DrawingCase{"AWindowWithoutExtentFallsBackToTheFlags", false, 1920, 0, {0, 0}, 1920, 1080, 1.5f},
                      DrawingCase{"FullScreenAtTheFlagsSizeOnAScreenOf3840By2160", true, 1280, 720, {3840, 2160},
                                  1280, 720, 1.0f},
                      DrawingCase{"FullScreenWithoutFlagsTakesTheScreen", true, 0, 0, {3840, 2160}, 3840, 2160, 3.0f},
                      DrawingCase{"FullScreenWithNeitherFallsBackTo1280By720", true, 0, 0, {0, 0}, 1280, 720, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace

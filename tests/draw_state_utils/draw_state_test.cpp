// The depth control in each EDRAM mode, the polygon offset a draw takes, the
// colour write mask corrected for the targets' formats, and the clearing of
// a register file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "draw_state_utils/register_values.h"
#include "graphics/draw_state/color_mask.h"
#include "graphics/draw_state/depth_state.h"

namespace draw_state_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ds = native::draw_state;

// Runs the functions that turn raw register words into the state a draw uses, plus the one that
// clears a register file. Each table case writes the registers it depends on through FileWith,
// calls one function and compares the result, so the cases share no state. The EDRAM mode gates
// two of the results: depth control survives in modes 4 and 5, the colour mask in mode 4 alone
// among the modes tried.
struct DepthControlCase {
    const char* name;
    uint32_t edram_mode;
    uint32_t depth_control;
    uint32_t expected;
};

class DepthControlTest : public testing::TestWithParam<DepthControlCase> {};

TEST_P(DepthControlTest, GivesTheDepthControlThatApplies) {
    const auto& c = GetParam();
    const auto file = FileWith({{ds::kEdramMode, c.edram_mode}, {ds::kDepthControl, c.depth_control}});
    EXPECT_EQ(ds::DepthControlForEdramMode(file), c.expected);
}

// In these words bit 1 turns the depth test on, bit 2 the depth write, and bits 4 to 6 hold the
// comparison, 7 being always. A test that always passes and writes nothing has no effect on depth,
// so bit 1 is cleared: 0x72 becomes 0x70. With the write bit set, 0x76 must stay, or the write
// would be lost. The mode is the low three bits: 0xFC & 7 = 4.
INSTANTIATE_TEST_SUITE_P(
    Modes, DepthControlTest,
    testing::Values(DepthControlCase{"ColourAndDepthKeepsTheControl", 4, 0x00700076, 0x00700076},
                    DepthControlCase{"DepthOnlyKeepsTheControl", 5, 0x46, 0x46},
                    DepthControlCase{"Mode6GivesNoDepthTesting", 6, 0x46, 0},
                    DepthControlCase{"Mode0GivesNoDepthTesting", 0, 0x46, 0},
                    DepthControlCase{"HighModeBitsDoNotCount", 0xFC, 0x46, 0x46},
                    DepthControlCase{"AlwaysWithoutWriteDropsTestAndWrite", 4, 0x72, 0x70},
                    DepthControlCase{"AlwaysWithoutWriteKeepsTheOtherBits", 4, 0xFFFF0073, 0xFFFF0071},
                    DepthControlCase{"AlwaysWithWriteStays", 4, 0x76, 0x76},
                    DepthControlCase{"LessWithoutWriteStays", 4, 0x12, 0x12}),
    [](const auto& info) { return std::string(info.param.name); });

// Bits 11 to 13 enable the offset separately for front faces, back faces and primitives that are
// not polygons.
constexpr uint32_t kFrontOffsetOn = 1u << 11;
constexpr uint32_t kBackOffsetOn = 1u << 12;
constexpr uint32_t kPointOffsetOn = 1u << 13;
// A culled face is not drawn, so its offset must not be chosen for the faces that are.
constexpr uint32_t kFrontCulled = 1u << 0;
constexpr uint32_t kBackCulled = 1u << 1;

struct PolygonOffsetCase {
    const char* name;
    uint32_t polygon_mode;
    bool polygonal;
    float front_scale, front_offset;
    float scale, offset;
};

class PolygonOffsetTest : public testing::TestWithParam<PolygonOffsetCase> {};

TEST_P(PolygonOffsetTest, TakesTheOffsetThatApplies) {
    const auto& c = GetParam();
    // The back values are the same in all cases and differ from the front ones, so the result
    // shows which pair of registers was read.
    const auto file = FileWith({{ds::kPolygonMode, c.polygon_mode},
                                {ds::kFrontOffsetScale, Bits(c.front_scale)},
                                {ds::kFrontOffset, Bits(c.front_offset)},
                                {ds::kBackOffsetScale, Bits(3.5f)},
                                {ds::kBackOffset, Bits(-7.25f)}});
    // Neither value is expected anywhere, so a zero result proves that the function wrote both
    // outputs instead of leaving them alone.
    float scale = 99.0f;
    float offset = 99.0f;
    ds::PolygonOffsetFromRegisters(file, c.polygonal, scale, offset);
    EXPECT_EQ(scale, c.scale);
    EXPECT_EQ(offset, c.offset);
}

// The front pair comes first when it is enabled, not culled and not zero; otherwise the back pair
// is tried under its own bits, and zeros are the last resort. The -0.0 has a nonzero bit pattern,
// so the zero check has to compare floats, not words. When polygonal is false the face and cull
// bits do not matter: the point case has its front culled and still gets 1.5 and 2.5.
INSTANTIATE_TEST_SUITE_P(
    Modes, PolygonOffsetTest,
    testing::Values(
        PolygonOffsetCase{"NothingEnabledGivesZero", 0, true, 1.5f, 2.5f, 0.0f, 0.0f},
        PolygonOffsetCase{"FrontOffsetTakesTheFrontValues", kFrontOffsetOn | kBackOffsetOn, true, 1.5f, 2.5f, 1.5f, 2.5f},
        PolygonOffsetCase{"CulledFrontFallsBackToTheBackValues", kFrontOffsetOn | kBackOffsetOn | kFrontCulled, true,
                          1.5f, 2.5f, 3.5f, -7.25f},
        PolygonOffsetCase{"ZeroFrontValuesFallBackToTheBackValues", kFrontOffsetOn | kBackOffsetOn, true, 0.0f, -0.0f,
                          3.5f, -7.25f},
        PolygonOffsetCase{"CulledFrontAndBackGiveZero", kFrontOffsetOn | kBackOffsetOn | kFrontCulled | kBackCulled,
                          true, 1.5f, 2.5f, 0.0f, 0.0f},
        PolygonOffsetCase{"BackAloneTakesTheBackValues", kBackOffsetOn, true, 1.5f, 2.5f, 3.5f, -7.25f},
        PolygonOffsetCase{"PointsTakeTheFrontValuesWithTheirBit", kPointOffsetOn | kFrontCulled, false, 1.5f, 2.5f,
                          1.5f, 2.5f},
        PolygonOffsetCase{"PointsIgnoreTheFaceBits", kFrontOffsetOn | kBackOffsetOn, false, 1.5f, 2.5f, 0.0f, 0.0f},
        PolygonOffsetCase{"TrianglesIgnoreThePointBit", kPointOffsetOn, true, 1.5f, 2.5f, 0.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct ColorMaskCase {
    const char* name;
    uint32_t edram_mode;
    uint32_t formats[4];
    uint32_t write_mask;
    uint32_t targets;
    uint32_t expected;
};

class ColorMaskTest : public testing::TestWithParam<ColorMaskCase> {};

TEST_P(ColorMaskTest, GivesTheMaskForTheWrittenTargets) {
    const auto& c = GetParam();
    std::vector<RegisterValue> values = {{ds::kEdramMode, c.edram_mode}, {ds::kColorWriteMask, c.write_mask}};
    // The format sits from bit 16 up. The low bits are filled with 0x0ABC to show that the
    // neighbouring fields do not leak into it.
    for (uint32_t i = 0; i < 4; ++i) values.push_back({ds::kColorInfo[i], (c.formats[i] << 16) | 0x0ABC});
    EXPECT_EQ(ds::ColorMaskForTargets(FileWith(values), c.targets), c.expected);
}

// Each target has four mask bits, target 0 lowest. Components a format lacks count as written when
// one it has is written, so a full write is seen as full: format 4 on target 1 turns 0x2 into 0x2
// | 0xC = 0xE, which is 0xE0 in place. The fill must not create a write by itself, so 0xE on the
// one-component format 14 gives 0. The targets argument is a bit set: 0x5 keeps targets 0 and 2,
// hence 0x0F0F.
INSTANTIATE_TEST_SUITE_P(
    Formats, ColorMaskTest,
    testing::Values(ColorMaskCase{"FourComponentTargetsKeepTheirMasks", 4, {0, 1, 2, 3}, 0x8421, 0xF, 0x8421},
                    ColorMaskCase{"OneComponentFormatFillsTheMissingBits", 4, {14, 0, 0, 0}, 0x1, 0x1, 0xF},
                    ColorMaskCase{"OneComponentFormatWithItsComponentMaskedGivesNothing", 4, {14, 0, 0, 0}, 0xE, 0x1,
                                  0},
                    ColorMaskCase{"TwoComponentFormatFillsBlueAndAlpha", 4, {0, 4, 0, 0}, 0x20, 0x2, 0xE0},
                    ColorMaskCase{"NoComponentFormatGivesNothing", 4, {8, 9, 11, 13}, 0xFFFF, 0xF, 0},
                    ColorMaskCase{"UnwrittenTargetsGiveNothing", 4, {0, 0, 0, 0}, 0xFFFF, 0x5, 0x0F0F},
                    ColorMaskCase{"Target3ReadsItsOwnFormat", 4, {0, 0, 0, 15}, 0x3000, 0x8, 0xF000},
                    ColorMaskCase{"DepthOnlyModeGivesNothing", 5, {0, 0, 0, 0}, 0xFFFF, 0xF, 0},
                    ColorMaskCase{"Mode6GivesNothing", 6, {0, 0, 0, 0}, 0xFFFF, 0xF, 0},
                    ColorMaskCase{"BitsAboveTheModeDoNotCount", 12, {0, 0, 0, 0}, 0xFFFF, 0xF, 0xFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClearRegisterFileTest, SetsEveryWordToZero) {
    auto file = std::make_unique<kivo::graphics::RegisterFile>();
    // The final | 1 makes each word odd and therefore nonzero, so a register the clear skips
    // cannot pass by chance.
    for (uint32_t r = 0; r < kivo::graphics::RegisterFile::kRegisterCount; ++r) (*file)[r] = r * 2654435761u | 1;
    ds::ClearRegisterFile(*file);
    for (uint32_t r = 0; r < kivo::graphics::RegisterFile::kRegisterCount; ++r) ASSERT_EQ((*file)[r], 0u) << r;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace draw_state_test

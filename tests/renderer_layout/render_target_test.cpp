// Render targets from the guest's surface words: the key, the Vulkan format,
// the sample count a device gives, and the size in guest pixels and texels.
#include "graphics/renderer_layout/render_target.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "graphics/renderer_layout/bound_surfaces.h"
#include "renderer_layout/case_name.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using native::Extent;
using native::TargetKey;
using test_support::GuestImage;
using test_support::kScratch;

constexpr uint32_t kSurface = kScratch + 0x100;

// The surface info and format words of a surface object.
constexpr uint32_t Info(uint32_t pitch, uint32_t msaa) { return pitch | msaa << 16; }
// The base takes the low 12 bits and the format index the four bits from 16 up. A depth surface
// uses the same word, but its index does not choose a format.
constexpr uint32_t Format(uint32_t edram_base, uint32_t format_index) { return edram_base | format_index << 16; }

// What lavapipe offers: one and four samples.
constexpr VkSampleCountFlags kOneAndFour = VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_4_BIT;
constexpr VkSampleCountFlags kOneTwoFour = kOneAndFour | VK_SAMPLE_COUNT_2_BIT;
// The resolution scale and the view scale. They differ so that a test can tell which of the two a
// target was given.
constexpr native::TargetScales kScales = {1.5f, 1.875f};

// The layout of the surface object a test wrote at `surface`, read back from
// guest memory by its offsets.
std::optional<native::TargetLayout> Layout(const GuestImage& image, uint32_t info, uint32_t format, bool depth,
                                           std::optional<Extent> tiling = std::nullopt,
                                           VkSampleCountFlags offered = kOneTwoFour, uint32_t surface = kSurface) {
    // The info word is at offset 24 of the surface object and the format word at 28.
    image.Write<uint32_t>(surface + 24, info);
    image.Write<uint32_t>(surface + 28, format);
    image.Write<uint32_t>(surface + 20, 0xDEADBEEF);  // the words around are not read
    image.Write<uint32_t>(surface + 32, 0xDEADBEEF);
    return native::LayoutTarget(native::ReadSurfaceWords(image.base(), surface), depth, tiling, kScales, offered);
}

struct FormatCase {
    uint32_t index;
    // The VkFormat's number, as 37 for VK_FORMAT_R8G8B8A8_UNORM. Zero is VK_FORMAT_UNDEFINED, so
    // it is free to mean that no format is expected.
    uint32_t vk_format;  // 0: unsupported
};

// Several guest indices share one Vulkan format, such as 0 with 1, and 3, 5, 7 and 12. The last
// two cases lie outside the four-bit field and must give no format.
TEST(ColorTargetFormat, FollowsTheFormatIndex) {
    const FormatCase cases[] = {{0, 37},  {1, 37}, {2, 64},   {3, 97},   {4, 83},  {5, 97},
                                {6, 83},  {7, 97}, {8, 0},    {9, 0},    {10, 64}, {11, 0},
                                {12, 97}, {13, 0}, {14, 100}, {15, 103}, {16, 0},  {0xFFFFFFFF, 0}};
    for (const auto& c : cases) {
        const auto format = native::ColorTargetFormat(c.index);
        if (c.vk_format == 0) {
            EXPECT_FALSE(format) << c.index;
        } else {
            // ASSERT ends the test here, because the next line dereferences the optional.
            ASSERT_TRUE(format) << c.index;
            EXPECT_EQ(static_cast<uint32_t>(*format), c.vk_format) << c.index;
        }
    }
}

struct SizeCase {
    const char* name;
    uint32_t info, format;
    bool depth;
    std::optional<Extent> tiling;
    // In order: depth, EDRAM base, pitch, MSAA mode, VkFormat number and tiled. The base is the
    // one from the guest's word, even where the size calculation limits it.
    TargetKey key;
    VkSampleCountFlagBits samples;
    Extent size;
    float scale;
    Extent host;
};

class TargetLayoutTest : public testing::TestWithParam<SizeCase> {
protected:
    // gtest builds a new fixture for each case, so no case sees surface words written by another.
    GuestImage image_;
};

TEST_P(TargetLayoutTest, GivesTheKeySamplesAndSize) {
    const auto& c = GetParam();
    const auto target = Layout(image_, c.info, c.format, c.depth, c.tiling);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->key, c.key);
    EXPECT_EQ(target->samples, c.samples);
    EXPECT_EQ(target->size, c.size);
    EXPECT_FLOAT_EQ(target->scale, c.scale);
    EXPECT_EQ(target->host, c.host);
    EXPECT_EQ(target->depth, c.depth);
    // The layout repeats the key's fields, and the two must agree.
    EXPECT_EQ(target->pitch, c.key.pitch);
    EXPECT_EQ(target->msaa, c.key.msaa);
    EXPECT_EQ(target->edram_base, c.key.edram_base);
    // The guest's own index is kept beside the Vulkan format, even for a depth target, where it
    // has no effect on the format.
    EXPECT_EQ(target->guest_format, c.format >> 16 & 0xF);
    EXPECT_EQ(static_cast<uint32_t>(target->format), c.key.format);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Surfaces, TargetLayoutTest,
    testing::Values(
        SizeCase{"A1280PitchColourTargetIsAsTallAsTheEdram", Info(1280, 0), Format(0, 0), false, std::nullopt,
                 {0, 0, 1280, 0, 37, 0}, VK_SAMPLE_COUNT_1_BIT, {1280, 2048}, 1.5f, {1920, 3072}},
        SizeCase{"TheTwoSample1040ViewUsesTheViewScale", Info(1040, 1), Format(0, 3), false, std::nullopt,
                 {0, 0, 1040, 1, 97, 0}, VK_SAMPLE_COUNT_2_BIT, {1040, 1256}, 1.875f, {1950, 2355}},
        SizeCase{"SixtyFourBitPixelsTakeTwiceTheTiles", Info(1040, 1), Format(0, 7), false, std::nullopt,
                 {0, 0, 1040, 1, 97, 0}, VK_SAMPLE_COUNT_2_BIT, {1040, 624}, 1.875f, {1950, 1170}},
        SizeCase{"AOneSample1040TargetUsesTheResolutionScale", Info(1040, 0), Format(0, 0), false, std::nullopt,
                 {0, 0, 1040, 0, 37, 0}, VK_SAMPLE_COUNT_1_BIT, {1040, 2512}, 1.5f, {1560, 3768}},
        SizeCase{"AFourSample1040TargetUsesTheResolutionScale", Info(1040, 2), Format(0, 0), false, std::nullopt,
                 {0, 0, 1040, 2, 37, 0}, VK_SAMPLE_COUNT_4_BIT, {1040, 624}, 1.5f, {1560, 936}},
        SizeCase{"FourSamplesDoubleTheWidthInTiles", Info(640, 2), Format(0, 0), false, std::nullopt,
                 {0, 0, 640, 2, 37, 0}, VK_SAMPLE_COUNT_4_BIT, {640, 1024}, 1.5f, {960, 1536}},
        SizeCase{"ModeThreeIsOneSampleKeyedByThree", Info(1280, 3), Format(0, 0), false, std::nullopt,
                 {0, 0, 1280, 3, 37, 0}, VK_SAMPLE_COUNT_1_BIT, {1280, 1024}, 1.5f, {1920, 1536}},
        SizeCase{"ABaseOf2047LeavesSixteenRows", Info(1280, 0), Format(2047, 0), false, std::nullopt,
                 {0, 2047, 1280, 0, 37, 0}, VK_SAMPLE_COUNT_1_BIT, {1280, 16}, 1.5f, {1920, 24}},
        SizeCase{"ABasePastTheEdramCountsAs2047", Info(1280, 0), Format(4095, 0), false, std::nullopt,
                 {0, 4095, 1280, 0, 37, 0}, VK_SAMPLE_COUNT_1_BIT, {1280, 16}, 1.5f, {1920, 24}},
        SizeCase{"ABaseHalfwayHalvesTheHeight", Info(1280, 0), Format(1024, 0), false, std::nullopt,
                 {0, 1024, 1280, 0, 37, 0}, VK_SAMPLE_COUNT_1_BIT, {1280, 1024}, 1.5f, {1920, 1536}},
        SizeCase{"ANarrowTargetIsAtMost4096High", Info(80, 0), Format(0, 0), false, std::nullopt,
                 {0, 0, 80, 0, 37, 0}, VK_SAMPLE_COUNT_1_BIT, {80, 4096}, 1.5f, {120, 6144}},
        SizeCase{"ADepthTargetIgnoresItsFormatIndex", Info(1280, 0), Format(300, 5), true, std::nullopt,
                 {1, 300, 1280, 0, 130, 0}, VK_SAMPLE_COUNT_1_BIT, {1280, 1744}, 1.5f, {1920, 2616}},
        SizeCase{"ATiledTargetCoversTheTilesExtent", Info(1280, 0), Format(0, 0), false, Extent{3000, 2000},
                 {0, 0, 1280, 0, 37, 1}, VK_SAMPLE_COUNT_1_BIT, {3000, 2048}, 1.5f, {4500, 3072}},
        SizeCase{"ATiledTargetTallerThanTheEdram", Info(1280, 0), Format(0, 0), false, Extent{100, 5000},
                 {0, 0, 1280, 0, 37, 1}, VK_SAMPLE_COUNT_1_BIT, {1280, 5000}, 1.5f, {1920, 7500}},
        SizeCase{"WordsAboveTheFieldsAreIgnored", 0xFFFCC000u | Info(1280, 0), 0xFFF0F000u | Format(0, 0), false,
                 std::nullopt, {0, 0, 1280, 0, 37, 0}, VK_SAMPLE_COUNT_1_BIT, {1280, 2048}, 1.5f, {1920, 3072}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(TargetLayout, UnsupportedSurfacesHaveNone) {
    GuestImage image;
    for (uint32_t index : {8u, 9u, 11u, 13u})
        EXPECT_FALSE(Layout(image, Info(1280, 0), Format(0, index), false)) << "colour format " << index;
    // Index 8 has no colour format, so success here shows that a depth target skips the colour
    // table.
    EXPECT_TRUE(Layout(image, Info(1280, 0), Format(0, 8), true)) << "a depth target of any index";
    EXPECT_FALSE(Layout(image, Info(0, 0), Format(0, 0), false)) << "pitch 0";
    // Bit 14 lies just above the pitch field, so the pitch is still 0. Using a depth target rules
    // out the colour format as the reason for the failure.
    EXPECT_FALSE(Layout(image, 0x4000u | Info(0, 1), Format(0, 0), true)) << "pitch 0 above its 14 bits";
}

// The view scale and the main view test must go by the guest's MSAA mode, not by the samples the
// device gave. Here modes 1 and 2 both end up with four samples, and only the mode tells them
// apart.
TEST(TargetLayout, OnLavapipeTheMainViewGetsFourSamplesAndStaysTheMainView) {
    GuestImage image;
    const auto view = Layout(image, Info(1040, 1), Format(0, 7), false, std::nullopt, kOneAndFour);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->samples, VK_SAMPLE_COUNT_4_BIT);
    EXPECT_EQ(view->key.msaa, 1u) << "keyed by its mode";
    EXPECT_TRUE(native::IsMainView(*view));
    EXPECT_FLOAT_EQ(view->scale, kScales.view_scale);

    const auto four = Layout(image, Info(1040, 2), Format(0, 7), false, std::nullopt, kOneAndFour);
    ASSERT_TRUE(four);
    EXPECT_EQ(four->samples, VK_SAMPLE_COUNT_4_BIT);
    EXPECT_FALSE(native::IsMainView(*four)) << "four samples asked for: not the view";
}

// The first surface has EDRAM base 12 and format index 3, so neither the base nor one particular
// index matters as long as the colour format is the float one. Each later line changes one
// property and must fail.
TEST(TargetLayout, TheMainViewIsTheTwoSample1040FloatColourTarget) {
    GuestImage image;
    EXPECT_TRUE(native::IsMainView(*Layout(image, Info(1040, 1), Format(12, 3), false)));
    EXPECT_FALSE(native::IsMainView(*Layout(image, Info(1040, 1), Format(0, 0), false))) << "8-bit colour";
    EXPECT_FALSE(native::IsMainView(*Layout(image, Info(1280, 1), Format(0, 7), false))) << "pitch 1280";
    EXPECT_FALSE(native::IsMainView(*Layout(image, Info(1040, 0), Format(0, 7), false))) << "one sample";
    EXPECT_FALSE(native::IsMainView(*Layout(image, Info(1040, 1), Format(0, 7), true))) << "depth";
}

struct SampleCase {
    const char* name;
    uint32_t msaa;
    VkSampleCountFlags offered;
    VkSampleCountFlagBits samples;
};

class OfferedSamplesTest : public testing::TestWithParam<SampleCase> {};

TEST_P(OfferedSamplesTest, FallsBackToWhatTheDeviceOffers) {
    const auto& c = GetParam();
    EXPECT_EQ(native::OfferedSamples(native::WantedSamples(c.msaa), c.offered), c.samples);
}

// The wanted count is used when it is offered. Otherwise a higher count stands in for it, as 2
// becomes 4 when only 1 and 4 are offered, and failing that a lower one, as 4 becomes 2 when only
// 1 and 2 are. One sample is the result even if the device reports no counts. Modes 0 and 3 both
// want one sample.
INSTANTIATE_TEST_SUITE_P(
    Devices, OfferedSamplesTest,
    testing::Values(SampleCase{"TwoOfferedStaysTwo", 1, kOneTwoFour, VK_SAMPLE_COUNT_2_BIT},
                    SampleCase{"TwoWithoutTwoTakesFour", 1, kOneAndFour, VK_SAMPLE_COUNT_4_BIT},
                    SampleCase{"TwoWithOnlyEightTakesEight", 1, VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_8_BIT,
                               VK_SAMPLE_COUNT_8_BIT},
                    SampleCase{"FourWithoutFourTakesTwo", 2, VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_2_BIT,
                               VK_SAMPLE_COUNT_2_BIT},
                    SampleCase{"TwoWithOnlyOneTakesOne", 1, VK_SAMPLE_COUNT_1_BIT, VK_SAMPLE_COUNT_1_BIT},
                    SampleCase{"NothingOfferedTakesOne", 2, 0, VK_SAMPLE_COUNT_1_BIT},
                    SampleCase{"ModeZeroIsOne", 0, kOneAndFour, VK_SAMPLE_COUNT_1_BIT},
                    SampleCase{"ModeThreeIsOne", 3, kOneAndFour, VK_SAMPLE_COUNT_1_BIT}),
    [](const auto& info) { return std::string(info.param.name); });

// Targets are kept in a map ordered by key, so two surfaces with equal keys share one entry. The
// fourth insert overwrites the first, because the key holds the Vulkan format and not the guest
// index; that leaves three entries.
TEST(TargetKey, SeparatesTiledColourAndDepthTargetsOfOneSurface) {
    GuestImage image;
    std::map<TargetKey, int> targets;
    targets[Layout(image, Info(1280, 0), Format(0, 0), false)->key] = 1;
    targets[Layout(image, Info(1280, 0), Format(0, 0), false, Extent{1280, 720})->key] = 2;
    targets[Layout(image, Info(1280, 0), Format(0, 0), true)->key] = 3;
    targets[Layout(image, Info(1280, 0), Format(0, 1), false)->key] = 4;  // the same VkFormat as index 0
    EXPECT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets.begin()->second, 4) << "colour first, untiled first; index 1 shares index 0's key";
    EXPECT_EQ(targets.rbegin()->second, 3) << "depth last";
    // The left key is larger in every field after the base, so only a comparison that settles the
    // base first puts it ahead.
    EXPECT_LT((TargetKey{0, 5, 9999, 3, 200, 1}), (TargetKey{0, 6, 0, 0, 0, 0})) << "base before pitch";
}

TEST(SurfaceWords, AnObjectAtTheTopOfGuestMemoryContinuesAtZero) {
    // Guest addresses wrap at 32 bits, so the format word at 0xFFFFFFE8 + 28 is found at address
    // 4. Adding the offset to a 64-bit host pointer without wrapping first would read past the end
    // of guest memory.
    GuestImage image;
    image.Write<uint32_t>(0, Info(640, 0));  // 0xFFFFFFE8 + 24
    image.Write<uint32_t>(4, Format(7, 0));
    const auto words = native::ReadSurfaceWords(image.base(), 0xFFFFFFE8u);
    EXPECT_EQ(words.info, Info(640, 0));
    EXPECT_EQ(words.format, Format(7, 0));
}

// The format in the line is the guest's index, so 6 is printed and not its VkFormat number, 83.
// The second surface is a depth target and still takes the view scale, since pitch 1040 with mode
// 1 is enough for that: 2000 * 1.875 = 3750. Its base of 160 leaves 1888 tiles, or 145 rows of 13,
// which makes 1160 lines with two samples.
TEST(TargetCreatedLine, NamesTheSurfaceAndBothSizes) {
    GuestImage image;
    EXPECT_EQ(native::TargetCreatedLine(*Layout(image, Info(1280, 0), Format(0, 6), false)),
              "native renderer: color target: EDRAM base 0, pitch 1280, MSAA 0, format 6; 1280x2048 (1920x3072 drawn)");
    EXPECT_EQ(native::TargetCreatedLine(*Layout(image, Info(1040, 1), Format(160, 0), true, Extent{2000, 100})),
              "native renderer: depth target: EDRAM base 160, pitch 1040, MSAA 1, format 0; 2000x1160 (tiled) "
              "(3750x2175 drawn)");
}

TEST(BoundSurfaces, AreRenderTarget0AndTheDepthStencilSurfaceOfTheTitlesDevice) {
    GuestImage image;
    constexpr uint32_t kDevice = kScratch + 0x10000;
    // The device is found through a pointer stored at this fixed guest address, and the surfaces
    // are read at offsets from it.
    image.Write<uint32_t>(0x8296BD90u, kDevice);
    image.Write<uint32_t>(kDevice + 0x2F98, 0x41000100);  // render target 0
    image.Write<uint32_t>(kDevice + 0x2F9C, 0x41000200);  // render target 1: not read
    image.Write<uint32_t>(kDevice + 0x2FA8, 0x41000300);
    const native::BoundSurfaces bound = native::ReadBoundSurfaces(image.base());
    EXPECT_EQ(bound.device, kDevice);
    EXPECT_EQ(bound.color0, 0x41000100u);
    EXPECT_EQ(bound.depth_stencil, 0x41000300u);

    // Only the pointer is cleared; the old device still holds its surfaces. Zeros therefore show
    // that the pointer is read again on each call.
    image.Write<uint32_t>(0x8296BD90u, 0);
    const native::BoundSurfaces none = native::ReadBoundSurfaces(image.base());
    EXPECT_EQ(none.color0, 0u) << "no device, no surfaces";
    EXPECT_EQ(none.depth_stencil, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

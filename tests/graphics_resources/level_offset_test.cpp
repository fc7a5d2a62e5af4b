// Where a texture's level and face lie, through Texture::LevelOffset's
// override in both forms: the eight results go to the words r6 to r10 and
// the three stack words name.
#include "graphics_resources/resources_fixture.h"

namespace resources_test {
namespace {
namespace QEL_TEST_UNIT {

// The eight output words: row pitch, slice size, level size, tail offset,
// width (r6 to r10), then height, depth and address (the stack words).
constexpr uint32_t kOut = kOutputs;
constexpr uint32_t kRowPitch = kOut + 0, kSlice = kOut + 4, kLevelSize = kOut + 8, kTail = kOut + 12,
                   kWidth = kOut + 16, kHeight = kOut + 20, kDepth = kOut + 24, kAddress = kOut + 28;

PPCContext LevelOffsetCall(const GuestImage& image, uint32_t texture, uint32_t face, uint32_t level) {
    PPCContext ctx = MakeContext();
    ctx.r3 = texture;
    ctx.r4 = face;
    ctx.r5 = level;
    ctx.r6 = kRowPitch;
    ctx.r7 = kSlice;
    ctx.r8 = kLevelSize;
    ctx.r9 = kTail;
    ctx.r10 = kWidth;
    WriteStackArgument(image, ctx, 0x54, kHeight);
    WriteStackArgument(image, ctx, 0x5C, kDepth);
    WriteStackArgument(image, ctx, 0x64, kAddress);
    return ctx;
}

struct Expected {
    uint32_t address, row_pitch, slice, level_size, width, height, depth, tail;
};

struct OffsetCase {
    const char* name;
    TextureFields texture;
    uint32_t face, level;
    Expected expected;
};
void PrintTo(const OffsetCase& c, std::ostream* out) { *out << c.name; }

constexpr uint32_t kNotChecked = 0xFFFFFFFFu;

const OffsetCase kOffsets[] = {
    // 64 x 64, 32 bits, one level, linear: exact rows, pitch field 2 = 256 bytes.
    {"TheBaseOfALinearTextureHasExactRows", {.width = 64, .height = 40}, 0, 0,
     {kBaseData, 256, 12288, 12288, 64, 40, 1, 0}},
    {"ALinearTextureWithMipsAlignsItsRows", {.width = 64, .height = 40, .highest_level = 1}, 0, 0,
     {kBaseData, 256, 16384, 16384, 64, 40, 1, 0}},
    {"AFaceOfTheBaseStepsByAPagedSlice", {.width = 64, .height = 40, .faces = 4}, 3, 0,
     {kBaseData + 3 * 12288, 256, 12288, 12288, 64, 40, 1, 0}},
    // 1 x 1: pow2(1) = 1, clz(0) = 32; one exact row, or its own tail.
    {"AOneByOneTextureIsOneExactRow", {.width = 1, .height = 1}, 0, 0, {kBaseData, 256, 4096, 4096, 1, 1, 1, 0}},
    {"APackedOneByOneTextureIsItsOwnTail", {.width = 1, .height = 1, .packed = true}, 0, 0,
     {kBaseData + 64, 256, 8192, 8192, 1, 1, 1, 64}},
    // Level 1 of a tiled 64 x 64: 32 x 32 aligned to 32 x 32, at the mip address.
    {"LevelOneStartsAtTheMipAddress", {.width = 64, .height = 64, .tiled = true}, 0, 1,
     {kMipData, 128, 4096, 4096, 32, 32, 1, 0}},
    {"LevelTwoFollowsLevelOne", {.width = 64, .height = 64, .tiled = true}, 0, 2,
     {kMipData + 4096, 128, 4096, 4096, 16, 16, 1, 0}},
    {"ACubeSkipsEveryFaceOfTheLevelsBefore", {.dimension = 3, .width = 64, .height = 64, .tiled = true, .faces = 6},
     2, 2, {kMipData + 6 * 4096 + 2 * 4096, 128, 4096, 4096, 16, 16, 1, 0}},
    {"AStackRoundsItsSlicesToFour", {.width = 64, .height = 64, .tiled = true, .stacked = true, .faces = 5}, 0, 2,
     {kMipData + 8 * 4096, 128, 4096, 4096, 16, 16, 1, 0}},
    {"AVolumeLevelHalvesItsDepth", {.dimension = 2, .width = 64, .height = 64, .depth = 16, .tiled = true}, 1, 1,
     {kMipData + 4096, 128, 4096, 32768, 32, 32, 8, 0}},
    // Packed 16 x 64: the base is the tail; level 0 at the base address plus
    // its place in the tail (x = 16 texels of 4 bytes).
    {"APackedSixteenBySixtyFourIsInTheTailFromLevelZero", {.width = 16, .height = 64, .packed = true}, 0, 0,
     {kBaseData + 64, 256, 16384, 16384, 16, 64, 1, 64}},
    {"ThePackedTailsLevelTwoIsLowerInTheTail", {.width = 16, .height = 64, .packed = true}, 0, 2,
     {kBaseData + 16, 256, 16384, 16384, 4, 16, 1, 16}},
    {"APackedChainReachesItsTailAtSixteen", {.width = 64, .height = 64, .tiled = true, .packed = true}, 0, 3,
     {kMipData + 4096 + 32, 128, 4096, 4096, 8, 8, 1, 32}},
    // Far below a packed tail the shift of the tail's extent takes the low
    // six bits of n - 2, as srw does: 63 shifts everything out, 64 nothing
    // (y = 64 rows of 256 bytes), 65 one place.
    {"SixtyFiveBelowThePackedTailShiftsEverythingOut", {.width = 16, .height = 64, .packed = true}, 0, 65,
     {kNotChecked, 256, 16384, 16384, 1, 1, 1, kNotChecked}},
    {"SixtySixBelowThePackedTailShiftsByNothing", {.width = 16, .height = 64, .packed = true}, 0, 66,
     {kBaseData + 64 * 256, 256, 16384, 16384, 1, 1, 1, 64 * 256}},
    {"SixtySevenBelowThePackedTailShiftsByOne", {.width = 16, .height = 64, .packed = true}, 0, 67,
     {kBaseData + 32 * 256, 256, 16384, 16384, 1, 1, 1, 32 * 256}},
    // A 4 x 4 x 64 volume is its own tail; six levels down the x and y
    // offsets run out and the level steps four slices of 32 rows instead.
    {"ADeepLevelOfAVolumeTailStepsFourSlices", {.dimension = 2, .width = 4, .height = 4, .depth = 64, .packed = true},
     0, 6, {kBaseData + 4 * 32 * 256, 256, 8192, 524288, 1, 1, 1, 4 * 32 * 256}},
    {"AVolumeDeeperThan512KeepsItsTenDepthBits", {.dimension = 2, .width = 8, .height = 8, .depth = 600, .tiled = true},
     0, 0, {kBaseData, kNotChecked, kNotChecked, kNotChecked, 8, 8, 600, 0}},
    {"FromLevel32OnlyTheBorderRemains", {.width = 34, .height = 34, .border = 1, .tiled = true}, 0, 33,
     {kNotChecked, kNotChecked, kNotChecked, kNotChecked, 3, 3, 1, 0}},
    {"ALineTextureTakesItsPitchFromItsWidth", {.format = 2, .dimension = 0, .width = 300, .height = 1}, 0, 0,
     {kBaseData, 512, 16384, 16384, 300, 1, 1, 0}},
    {"ACompressedTextureCountsRowsOfTexels", {.format = 18, .width = 64, .height = 64, .tiled = true, .pitch_field = 4},
     0, 0, {kBaseData, 64, 8192, 8192, 64, 64, 1, 0}},
};

class LevelOffsetTest : public ResourcesTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(LevelOffsetTest, PlacesTheLevelInBothForms) {
    const OffsetCase& c = GetParam();
    WriteTexture(image_, kTexture, c.texture);
    const PPCContext ctx = LevelOffsetCall(image_, kTexture, c.face, c.level);
    const auto outcome = BothForms<&sub_822A4FF0>(ctx);

    const graphics::TextureLevelInfo info = graphics::TextureLevelOffset(image_.base(), kTexture, c.face, c.level);
    EXPECT_EQ(outcome.native.r3, info[0]);
    const std::array<std::pair<const char*, uint32_t>, 8> checks = {{{"address", c.expected.address},
                                                                     {"row pitch", c.expected.row_pitch},
                                                                     {"slice", c.expected.slice},
                                                                     {"level size", c.expected.level_size},
                                                                     {"width", c.expected.width},
                                                                     {"height", c.expected.height},
                                                                     {"depth", c.expected.depth},
                                                                     {"tail", c.expected.tail}}};
    for (size_t n = 0; n < 8; ++n) {
        if (checks[n].second != kNotChecked) {
            EXPECT_EQ(info[n], checks[n].second) << checks[n].first;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelOffsetTest, ::testing::ValuesIn(kOffsets),
                         [](const auto& info) { return info.param.name; });

TEST_F(ResourcesTest, ANegativeLevelRunsTheTranslatedBody) {
    // Packed, so the title's walk ends at the tail at once.
    WriteTexture(image_, kTexture, {.width = 16, .height = 64, .packed = true});
    PPCContext translated = LevelOffsetCall(image_, kTexture, 0, 0xFFFFFFFE);
    const uint32_t sp = static_cast<uint32_t>(translated.r1);
    image_.Write<uint32_t>(sp - 8, 0x5A5A5A5A);
    GuestImage copy = image_.Clone();
    PPCContext direct = translated;
    {
        ScopedSwitch on(FLAGS_native_graphics_resources_storage_(), true);
        graphics::testing::ForgetResourcesSwitch();
        sub_822A4FF0(translated, image_.base());
    }
    __imp__sub_822A4FF0(direct, copy.base());
    EXPECT_NE(image_.Read<uint32_t>(sp - 8), 0x5A5A5A5Au) << "no frame: the native ran";
    EXPECT_EQ(translated.r3, direct.r3);
    for (uint32_t at = 0; at < 32; at += 4) EXPECT_EQ(image_.Read<uint32_t>(kOut + at), copy.Read<uint32_t>(kOut + at));
}

TEST_F(ResourcesTest, AHugeLevelOfAnUnpackedChainEndsAtOnce) {
    // Every level past the chain is one texel: the native sums them in one
    // product, the same wrapped sum the walk would reach.
    WriteTexture(image_, kTexture, {.width = 4, .height = 4, .tiled = true});
    const graphics::TextureLevelInfo huge = graphics::TextureLevelOffset(image_.base(), kTexture, 0, 0x7FFFFFFF);
    const graphics::TextureLevelInfo small = graphics::TextureLevelOffset(image_.base(), kTexture, 0, 40);
    // Levels 1 and up are all 32 x 32 after alignment: 4096 bytes each.
    EXPECT_EQ(small[0], kMipData + 39u * 4096u);
    EXPECT_EQ(huge[0], kMipData + static_cast<uint32_t>(0x7FFFFFFEull * 4096u));
    // The walk itself agrees at a level past the chain.
    const PPCContext ctx = LevelOffsetCall(image_, kTexture, 0, 40);
    BothForms<&sub_822A4FF0>(ctx);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace resources_test

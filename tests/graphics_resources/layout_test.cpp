// The texture layout's small rules in both forms: one level's alignment and
// size, the resource types, the block sizes, the EDRAM tiles, the level
// count, a new texture's sizes and the level and surface descriptors.
#include "graphics_resources/resources_fixture.h"

namespace resources_test {
namespace {
namespace QEL_TEST_UNIT {

using graphics::Extent;

// --- One level's alignment (the translated form over guest words, the
// native over host words).

struct LevelSizeCase {
    const char* name;
    uint32_t format, tiled, dimension;
    // Width, height and depth before and after rounding up.
    Extent in, aligned;
    uint32_t size;
};
void PrintTo(const LevelSizeCase& c, std::ostream* out) { *out << c.name; }

// A linear row is rounded up to 256 bytes and to at least 32 blocks, a tiled one to 32 blocks, and
// the height to 32 blocks. The size is then rounded up to 4,096. At 24 bits, 256 / 3 gives 85
// texels, and 85 * 32 * 3 = 8,160 becomes 8,192. A volume's depth goes up to a multiple of 4, so 5
// becomes 8 and 64 * 32 * 8 * 4 = 65,536.
constexpr LevelSizeCase kLevelSizes[] = {
    {"ThirtyTwoBitLinearRowsSpanSixtyFourTexels", 6, 0, 1, {1, 1, 1}, {64, 32, 1}, 8192},
    {"EightBitLinearRowsSpanTwoHundredFiftySixTexels", 2, 0, 1, {1, 1, 1}, {256, 32, 1}, 8192},
    {"SixtyFourBitLinearRowsSpanThirtyTwoTexels", 21, 0, 1, {33, 1, 1}, {64, 32, 1}, 16384},
    {"OneTwentyEightBitLinearRowsSpanFiveHundredTwelveBytes", 33, 0, 1, {1, 1, 1}, {32, 32, 1}, 16384},
    {"TiledRowsSpanThirtyTwoBlocksWhateverTheFormat", 2, 1, 1, {1, 1, 1}, {32, 32, 1}, 4096},
    {"FourByFourBlocksAlignToThirtyTwoBlocks", 18, 0, 1, {5, 5, 1}, {128, 128, 1}, 8192},
    {"TwoByOneBlocksOfSixteenBitsAlignToSixtyFourBlocks", 11, 0, 1, {1, 1, 1}, {128, 32, 1}, 8192},
    {"TwentyFourBitRowsSpanEightyFiveTexels", 24, 0, 1, {1, 1, 1}, {85, 32, 1}, 8192},
    {"OneBitLinearFallsBackToThirtyTwoBlocks", 1, 0, 1, {1, 1, 1}, {32, 32, 1}, 4096},
    {"VolumeDepthRoundsUpToFourAndPagesTheWhole", 6, 0, 2, {64, 32, 5}, {64, 32, 8}, 65536},
    {"CubeDepthStaysAndEachFacePages", 6, 0, 3, {64, 64, 6}, {64, 64, 6}, 98304},
    {"ExtentsAlreadyAlignedStay", 6, 1, 1, {96, 64, 1}, {96, 64, 1}, 24576},
};

class LevelSizeTest : public ResourcesTest, public ::testing::WithParamInterface<LevelSizeCase> {};

TEST_P(LevelSizeTest, AlignsTheExtentsAndSizesTheLevelInBothForms) {
    const LevelSizeCase& c = GetParam();
    const uint32_t bpp = kBitsPerTexel[c.format & 0x3F];
    // The native function rounds the extents in place, so it works on a copy and leaves the row's
    // input for the translated run.
    Extent host = c.in;
    const uint32_t size = graphics::TextureLevelSize(&host.width, &host.height, &host.depth, bpp, c.format,
                                                     c.dimension, c.tiled);
    EXPECT_EQ(host.width, c.aligned.width);
    EXPECT_EQ(host.height, c.aligned.height);
    EXPECT_EQ(host.depth, c.aligned.depth);
    EXPECT_EQ(size, c.size);

    // The same unrounded extents as guest words; r3 to r5 carry their addresses, and the results
    // come back in the same three words.
    image_.Write<uint32_t>(kOutputs + 0, c.in.width);
    image_.Write<uint32_t>(kOutputs + 4, c.in.height);
    image_.Write<uint32_t>(kOutputs + 8, c.in.depth);
    PPCContext ctx = MakeContext();
    ctx.r3 = kOutputs;
    ctx.r4 = kOutputs + 4;
    ctx.r5 = kOutputs + 8;
    ctx.r6 = bpp;
    ctx.r7 = c.format;
    ctx.r8 = c.dimension;
    ctx.r9 = c.tiled;
    __imp__sub_822A45B8(ctx, image_.base());
    // The translated results are held to the native ones, which were checked against the row
    // above, so both end up tied to the table.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), size);
    EXPECT_EQ(image_.Read<uint32_t>(kOutputs + 0), host.width);
    EXPECT_EQ(image_.Read<uint32_t>(kOutputs + 4), host.height);
    EXPECT_EQ(image_.Read<uint32_t>(kOutputs + 8), host.depth);
    // The stack pointer must come back as it went in.
    EXPECT_EQ(ctx.r1, MakeContext().r1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelSizeTest, ::testing::ValuesIn(kLevelSizes),
                         [](const auto& info) { return info.param.name; });

// --- Resource types.

struct TypeCase {
    const char* name;
    uint32_t common;
    // Written at +32 and +48 of the header.
    uint32_t fetch1, fetch5;  // of the header itself
    uint32_t parent_fetch5;   // of the texture a surface is a level of
    uint32_t type;
};
void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.name; }

// This bit has the same value as Dim(2), but it belongs to the word at +32 and the dimension to
// the one at +48, so the two never meet.
constexpr uint32_t kStackedBit = 1u << 10;
constexpr uint32_t Dim(uint32_t d) { return d << 9; }

// The low four bits give the kind, which is the answer unless it is 3 or 4. Kind 3 goes by its
// dimension: 0 gives 20, 1 gives 3, or 19 with the stacked bit, 2 gives 17 and 3 gives 18; the
// stacked bit changes nothing for the last two. Kind 4 becomes 16 only with bit 30 set and a
// parent of dimension 2. The EDRAM row has Dim(2) in its own word and must stay 4.
constexpr TypeCase kTypes[] = {
    {"AVertexBufferIsItsKind", 0x00100001, 0, 0, 0, 1},
    {"AnIndexBufferKeepsItsKindUnderTheFormatBits", 0x60100002, 0, 0, 0, 2},
    {"KindFifteenIsReturnedAsItIs", 0xFFFFFF0F, 0, 0, 0, 15},
    {"AOneDimensionalTextureIs20", 0x00100003, 0, Dim(0), 0, 20},
    {"ATwoDimensionalTextureIs3", 0x00100003, 0, Dim(1), 0, 3},
    {"ATwoDimensionalTextureWithTheStackedBitIs19", 0x00100003, kStackedBit, Dim(1), 0, 19},
    {"AVolumeTextureIs17", 0x00100003, kStackedBit, Dim(2), 0, 17},
    {"ACubeWithTheStackedBitIsStill18", 0x00100003, kStackedBit, Dim(3), 0, 18},
    {"ASurfaceInEdramIs4", 0x80100004, 0, Dim(2), 0, 4},
    {"ALevelOfAVolumeTextureIs16", 0x40100004, 0, 0, Dim(2), 16},
    {"ALevelOfATwoDimensionalTextureIs4", 0x40100004, 0, 0, Dim(1), 4},
    {"ALevelOfACubeIs4", 0x40100004, 0, 0, Dim(3), 4},
};

class ResourceTypeTest : public ResourcesTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ResourceTypeTest, AnswersTheTableTypeInBothForms) {
    const TypeCase& c = GetParam();
    image_.Write<uint32_t>(kSurface + 0, c.common);
    // The parent's address is written for every row; whether it is followed must depend on the
    // common word alone.
    image_.Write<uint32_t>(kSurface + 24, kParent);
    image_.Write<uint32_t>(kSurface + 32, c.fetch1);
    image_.Write<uint32_t>(kSurface + 48, c.fetch5);
    image_.Write<uint32_t>(kParent + 48, c.parent_fetch5);
    PPCContext ctx = MakeContext();
    ctx.r3 = kSurface;
    const auto outcome = BothForms<&sub_822A6180>(ctx);
    EXPECT_EQ(outcome.native.r3, c.type);
    EXPECT_EQ(graphics::ResourceType(image_.base(), kSurface), c.type);
}

INSTANTIATE_TEST_SUITE_P(Headers, ResourceTypeTest, ::testing::ValuesIn(kTypes),
                         [](const auto& info) { return info.param.name; });

TEST(TextureTypeKnown, IsTrueForTheFiveTextureTypesOnly) {
    // The range runs past the largest known type, and takes in 4 and 16, which are answers for
    // surfaces and not for textures.
    for (uint32_t type = 0; type < 40; ++type) {
        const bool known = type == 3 || type == 17 || type == 18 || type == 19 || type == 20;
        EXPECT_EQ(graphics::TextureTypeKnown(type), known) << type;
    }
}

// --- Block sizes.

struct BlockCase {
    const char* name;
    uint32_t format, width, height;
};
void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.name; }

// The format is looked up without a mask: 82 is 64 + 18, so a lookup by the low six bits would
// wrongly give the 4 by 4 of format 18. Values above the table, up to all ones, must fall back to
// 1 by 1.
constexpr BlockCase kBlocks[] = {
    {"Format18IsFourByFour", 18, 4, 4},      {"Format20IsFourByFour", 20, 4, 4},
    {"Format49IsFourByFour", 49, 4, 4},      {"Format50IsOneByOne", 50, 1, 1},
    {"Format53IsFourByFour", 53, 4, 4},      {"Format57IsOneByOne", 57, 1, 1},
    {"Format61IsFourByFour", 61, 4, 4},      {"Format62AboveTheTableIsOneByOne", 62, 1, 1},
    {"Format63IsOneByOne", 63, 1, 1},        {"Format11IsTwoByOne", 11, 2, 1},
    {"Format40IsTwoByOne", 40, 2, 1},        {"Format39IsFourByOne", 39, 4, 1},
    {"Format44IsFourByOne", 44, 4, 1},       {"Format0IsOneByOne", 0, 1, 1},
    {"AnUnmaskedFormat82IsOneByOne", 82, 1, 1}, {"AllOnesIsOneByOne", 0xFFFFFFFF, 1, 1},
};

class BlockSizeTest : public ResourcesTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockSizeTest, StoresWidthAndHeightAndKeepsR3InBothForms) {
    const BlockCase& c = GetParam();
    image_.Write<uint32_t>(kOutputs, 0xDEADBEEF);
    image_.Write<uint32_t>(kOutputs + 4, 0xDEADBEEF);
    PPCContext ctx = MakeContext();
    // The high bits are set so that a call which rewrote r3, or cut it to 32 bits, would show; the
    // comparison below covers all 64.
    ctx.r3 = 0xABCD000000000000ull | c.format;
    ctx.r4 = kOutputs;
    ctx.r5 = kOutputs + 12;
    const auto outcome = BothForms<&sub_822A4410>(ctx);
    EXPECT_EQ(outcome.native.r3, ctx.r3);
    // The host function returns both sides packed into one 64-bit value, which the two helpers
    // take apart.
    const uint64_t block = graphics::GpuBlockSize(c.format);
    EXPECT_EQ(graphics::BlockWidth(block), c.width);
    EXPECT_EQ(graphics::BlockHeight(block), c.height);
}

INSTANTIATE_TEST_SUITE_P(Formats, BlockSizeTest, ::testing::ValuesIn(kBlocks),
                         [](const auto& info) { return info.param.name; });

// --- EDRAM tiles.

struct TilesCase {
    const char* name;
    // multisample is 0 for one sample, 1 for two and 2 for four.
    uint32_t width, height, format, multisample, tiles;
};
void PrintTo(const TilesCase& c, std::ostream* out) { *out << c.name; }

// A tile covers 80 by 16 samples and each side rounds up by itself: 1280 / 80 = 16 and 720 / 16 =
// 45 make 720. With two samples, 1024 by 576 becomes 1024 by 1152, which is 13 * 72 = 936. The low
// six bits of the format decide the doubling: 0x1A220025 ends in 37 and doubles, 0x1A2201BF ends
// in 63 and does not.
constexpr TilesCase kTiles[] = {
    {"A720pSurfaceTakes720Tiles", 1280, 720, 6, 0, 720},
    {"FourSamplesDoubleBothSides", 1280, 720, 6, 2, 2880},
    {"TwoSamplesDoubleTheHeightOnly", 1280, 720, 6, 1, 1440},
    {"Format21DoublesTheCount", 1280, 720, 21, 0, 1440},
    {"Format32DoublesTheCount", 1280, 720, 32, 0, 1440},
    {"Format37DoublesTheCountWhateverTheHighBits", 1280, 720, 0x1A220025, 0, 1440},
    {"OneColumnPastEightyTakesAWholeTile", 81, 1, 6, 0, 2},
    {"TheSixteenRowsRoundUp", 80, 17, 6, 0, 2},
    {"TheBufferOfThePostEffects", 1024, 576, 0x1A2201BF, 1, 936},
    {"NothingTakesNothing", 0, 0, 6, 0, 0},
};

class EdramTilesTest : public ResourcesTest, public ::testing::WithParamInterface<TilesCase> {};

TEST_P(EdramTilesTest, CountsTheTilesInBothForms) {
    const TilesCase& c = GetParam();
    PPCContext ctx = MakeContext();
    ctx.r3 = c.width;
    ctx.r4 = c.height;
    ctx.r5 = c.format;
    ctx.r6 = c.multisample;
    const auto outcome = BothForms<&sub_8209AD68>(ctx);
    EXPECT_EQ(outcome.native.r3, c.tiles);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, EdramTilesTest, ::testing::ValuesIn(kTiles),
                         [](const auto& info) { return info.param.name; });

// --- Level count.

struct CountCase {
    const char* name;
    // levels is the requested count, where 0 asks for the whole chain; count is the expected
    // answer.
    uint32_t type, width, height, depth, levels, border, count;
};
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

// The chain is as long as the highest bit of the largest side, plus one: 100 has bit 6 as its
// highest, so 7 levels. Depth joins in only for a volume. A border takes 2 off each side first, so
// 3 by 3 counts as 1 by 1, and a width of 0 wraps to 0xFFFFFFFE, whose highest bit is 31, giving
// 32 levels.
constexpr CountCase kCounts[] = {
    {"AOneByOneTextureHasOneLevel", 3, 1, 1, 1, 0, 0, 1},
    {"ALineOf1024Has11Levels", 20, 1024, 1, 1, 0, 0, 11},
    {"ANonPowerOfTwoCountsItsHighestBit", 3, 100, 7, 1, 0, 0, 7},
    {"AVolumeCountsItsDepth", 17, 4, 4, 16, 0, 0, 5},
    {"TheDepthOfATwoDimensionalTextureDoesNotCount", 3, 4, 4, 16, 0, 0, 3},
    {"ABorderedThreeByThreeHasOneLevel", 3, 3, 3, 1, 0, 1, 1},
    {"ARequestedCountReplacesTheChain", 3, 1024, 1024, 1, 3, 0, 3},
    {"AZeroWidthHasOneLevel", 3, 0, 0, 1, 0, 0, 1},
    {"AZeroWidthWithABorderWrapsToThirtyTwoLevels", 3, 0, 0, 1, 0, 1, 32},
};

class LevelCountTest : public ResourcesTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(LevelCountTest, CountsTheChainInBothForms) {
    const CountCase& c = GetParam();
    // Both forms are held to the same row, the native one here and the translated body below, so
    // they need no comparison with each other.
    EXPECT_EQ(graphics::TextureLevelCount(c.type, c.width, c.height, c.depth, c.levels, c.border), c.count);
    PPCContext ctx = MakeContext();
    ctx.r3 = c.type;
    ctx.r4 = c.width;
    ctx.r5 = c.height;
    ctx.r6 = c.depth;
    ctx.r7 = c.levels;
    ctx.r8 = c.border;
    __imp__sub_822A4530(ctx, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.count);
}

INSTANTIATE_TEST_SUITE_P(Chains, LevelCountTest, ::testing::ValuesIn(kCounts),
                         [](const auto& info) { return info.param.name; });

// --- A new texture's sizes.

struct SizesCase {
    const char* name;
    // format also carries the tiled bit, and pitch is in bytes, with 0 for none given.
    uint32_t type, width, height, depth, levels, format, packed_mode, border, pitch;
    uint32_t base_size, mip_size;  // 0xFFFFFFFF: only both forms compared
    bool packed;
};
void PrintTo(const SizesCase& c, std::ostream* out) { *out << c.name; }

constexpr uint32_t kAny = 0xFFFFFFFFu;
constexpr uint32_t kTiledBit = 1u << 8;

// A single linear level is not rounded: 64 * 4 * 3 = 768 bytes. With a second level the base takes
// 32 rows, 64 * 4 * 32 = 8,192. A given pitch replaces the row size: 2048 * 4 rows = 8,192. The
// stack of 4 has two mip levels of 4,096 a slice, so 4 * 8,192. A stack of 5 keeps 5 slices in its
// base, 5 * 4,096 = 20,480, and rounds only its mips. Mode 2 packs the chain of 7 levels but not
// the single level.
constexpr SizesCase kSizes[] = {
    {"ASingleLevelLinearTextureIsNotPageAligned", 3, 64, 3, 1, 1, 6, 0, 0, 0, 768, 0, false},
    {"ALinearTextureOfTwoLevelsIsAlignedRowsTimesHeight", 3, 64, 3, 1, 2, 6, 0, 0, 0, 8192, 8192, false},
    {"ATiledTexturePagesItsBase", 3, 64, 3, 1, 1, 6 | kTiledBit, 0, 0, 0, 8192, 0, false},
    {"APitchGivesTheRowPitchAndTheWidth", 3, 100, 4, 1, 1, 6, 0, 0, 2048, 8192, 0, false},
    {"APitchForAFormatWithoutBitsGivesWidthZero", 3, 100, 4, 1, 1, 63, 0, 0, 2048, 8192, 0, false},
    {"ModeTwoPacksFromTwoLevels", 3, 64, 64, 1, 7, 6 | kTiledBit, 2, 0, 0, 16384, 8192, true},
    {"ModeTwoDoesNotPackASingleLevel", 3, 64, 64, 1, 1, 6 | kTiledBit, 2, 0, 0, 16384, 0, false},
    {"APackedBaseOfSixteenIsTheTail", 3, 16, 64, 1, 7, 6, 1, 0, 0, 16384, 0, true},
    {"ACubeTimesItsFaces", 18, 32, 32, 6, 6, 6 | kTiledBit, 0, 0, 0, 24576, kAny, false},
    {"AStackRoundsItsMipSlicesToFour", 3, 32, 32, 5, 3, 6 | kTiledBit, 0, 0, 0, 20480, kAny, false},
    {"AStackOfFourKeepsFourMipSlices", 3, 32, 32, 4, 3, 6 | kTiledBit, 0, 0, 0, 16384, 4 * 8192, false},
    {"AVolumeHalvesItsDepth", 17, 32, 32, 8, 4, 6 | kTiledBit, 0, 0, 0, 32768, kAny, false},
    {"ABorderedTexturePadsItsChain", 3, 34, 34, 1, 6, 6 | kTiledBit, 0, 1, 0, kAny, kAny, false},
    {"ALineTexture", 20, 200, 1, 1, 8, 2, 0, 0, 0, kAny, kAny, false},
    {"ACompressedPackedChain", 3, 256, 128, 1, 9, 18 | kTiledBit, 2, 0, 0, kAny, kAny, true},
};

class TextureSizesTest : public ResourcesTest, public ::testing::WithParamInterface<SizesCase> {};

TEST_P(TextureSizesTest, GiveTheBaseAndMipSizesInBothForms) {
    const SizesCase& c = GetParam();
    // The mask drops the tiled bit before the lookup: 6 | 0x100 would otherwise index far past the
    // 64 formats it allows.
    const uint32_t bpp = kBitsPerTexel[c.format & 0x3F];
    const graphics::TextureSizing native = graphics::TextureSizes(c.type, c.width, c.height, c.depth, c.levels, bpp,
                                                                  c.format, c.packed_mode, c.border, c.pitch);
    if (c.base_size != kAny) {
        EXPECT_EQ(native.base_size, c.base_size);
    }
    if (c.mip_size != kAny) {
        EXPECT_EQ(native.mip_size, c.mip_size);
    }
    EXPECT_EQ(native.packed, c.packed);

    PPCContext ctx = MakeContext();
    ctx.r3 = c.type;
    ctx.r4 = c.width;
    ctx.r5 = c.height;
    ctx.r6 = c.depth;
    ctx.r7 = c.levels;
    ctx.r8 = bpp;
    ctx.r9 = c.format;
    ctx.r10 = c.packed_mode;
    // r3 to r10 are used up by the first eight arguments, so the last three go on the stack, 8
    // bytes apart.
    WriteStackArgument(image_, ctx, 0x54, c.border);
    WriteStackArgument(image_, ctx, 0x5C, c.pitch);
    WriteStackArgument(image_, ctx, 0x64, kOutputs);
    __imp__sub_822A46C8(ctx, image_.base());
    // The base size comes back twice, in r3 and as the first output word.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), native.base_size);
    EXPECT_EQ(image_.Read<uint32_t>(kOutputs + 0), native.base_size);
    EXPECT_EQ(image_.Read<uint32_t>(kOutputs + 4), native.mip_size);
    EXPECT_EQ(image_.Read<uint32_t>(kOutputs + 8), native.packed ? 1u : 0u);
    // No row gives an aligned width, so this checks only that the two forms agree.
    EXPECT_EQ(image_.Read<uint32_t>(kOutputs + 12), native.aligned_width);
}

INSTANTIATE_TEST_SUITE_P(Textures, TextureSizesTest, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return info.param.name; });

// --- Descriptors.

struct LevelDescCase {
    const char* name;
    TextureFields texture;
    uint32_t level;
    uint32_t width, height, type;
};
void PrintTo(const LevelDescCase& c, std::ostream* out) { *out << c.name; }

// Each side is shifted down by the level and kept at 1 or more: 100 >> 2 = 25, and 100 >> 7 = 0
// becomes 1. A border of 1 is taken off both edges first and put back after: (34 - 2) >> 1 = 16,
// plus 2 is 18. Level 40 is there because C++ leaves a 32-bit shift by 32 or more undefined, so
// the native form has to handle it apart; 1 + 2 = 3 remains.
const LevelDescCase kLevelDescs[] = {
    {"TheBaseLevelIsTheBaseSize", {.width = 100, .height = 60}, 0, 100, 60, 3},
    {"LevelTwoQuartersTheSize", {.width = 100, .height = 60}, 2, 25, 15, 3},
    {"SmallLevelsStayOneTexel", {.width = 100, .height = 60}, 7, 1, 1, 3},
    {"FromLevel32OnlyTheBorderAndOneTexelRemain", {.width = 34, .height = 34, .border = 1}, 40, 3, 3, 3},
    {"ABorderStaysOnEveryLevel", {.width = 34, .height = 18, .border = 1}, 1, 18, 10, 3},
    {"AStackedTextureReportsType19", {.width = 32, .height = 32, .stacked = true, .faces = 4}, 1, 16, 16, 19},
    {"ACubeReportsType18", {.dimension = 3, .width = 32, .height = 32, .faces = 6}, 0, 32, 32, 18},
};

class LevelDescTest : public ResourcesTest, public ::testing::WithParamInterface<LevelDescCase> {};

TEST_P(LevelDescTest, WritesTheDescriptorInBothForms) {
    const LevelDescCase& c = GetParam();
    TextureFields t = c.texture;
    t.format = 6 | (2u << 6);  // an endian field that passes through
    t.tiled = true;
    WriteTexture(image_, kTexture, t);
    // Marker bits in two more header words, added with OR so that the fields WriteTexture stored
    // stay. They must turn up in the descriptor's first word, at bits 9 and 17.
    image_.Write<uint32_t>(kTexture + 28, image_.Read<uint32_t>(kTexture + 28) | (0xA5u << 2));
    image_.Write<uint32_t>(kTexture + 40, image_.Read<uint32_t>(kTexture + 40) | 0x1234);
    // Fills all eight words first, so that one left unwritten cannot pass for a zero.
    for (uint32_t at = 0; at < 32; at += 4) image_.Write<uint32_t>(kDesc + at, 0xEEEEEEEE);
    PPCContext ctx = MakeContext();
    ctx.r3 = kTexture;
    ctx.r4 = c.level;
    ctx.r5 = kDesc;
    const auto outcome = BothForms<&sub_822A5B78>(ctx);
    EXPECT_EQ(outcome.native.r3, c.type);

    // Writes the descriptor into image_ itself, which the reads below look at.
    graphics::TextureLevelDesc(image_.base(), kTexture, c.level, kDesc);
    // 0x86 for the format and endian bits, 0x100 for tiled, 0x14A00 and 0x24680000 for the two
    // markers: 0x24694B86 in all, with no field overlapping another.
    EXPECT_EQ(image_.Read<uint32_t>(kDesc + 0), (6u | (2u << 6)) | (1u << 8) | (0xA5u << 9) | (0x1234u << 17));
    EXPECT_EQ(image_.Read<uint32_t>(kDesc + 4), c.type);
    for (uint32_t at = 8; at < 24; at += 4) EXPECT_EQ(image_.Read<uint32_t>(kDesc + at), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kDesc + 24), c.width);
    EXPECT_EQ(image_.Read<uint32_t>(kDesc + 28), c.height);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelDescTest, ::testing::ValuesIn(kLevelDescs),
                         [](const auto& info) { return info.param.name; });

TEST_F(ResourcesTest, AnEdramSurfaceDescribesItsFormatSamplesAndSize) {
    image_.Write<uint32_t>(kSurface + 0, 0x80100004);
    // The sample field is bits 16 and 17, which hold 2 here; every bit above is set, so a read
    // without a mask would not give 2.
    image_.Write<uint32_t>(kSurface + 24, 0xFFFE0000 | (2u << 16));  // four samples among other bits
    // Width and height are stored less one, from bits 18 and 3; the three low bits are set to show
    // that they stay out of the height.
    image_.Write<uint32_t>(kSurface + 36, (1279u << 18) | (719u << 3) | 0x7);
    image_.Write<uint32_t>(kSurface + 40, 0x1A220186);
    for (uint32_t at = 0; at < 32; at += 4) image_.Write<uint32_t>(kDesc + at, 0xEEEEEEEE);
    PPCContext ctx = MakeContext();
    ctx.r3 = kSurface;
    ctx.r4 = kDesc;
    const auto outcome = BothForms<&sub_822A5F50>(ctx);
    // For an EDRAM surface r3 comes back as the surface's own address, while a level of a texture,
    // in the next test, leaves a type there.
    EXPECT_EQ(outcome.native.r3, kSurface);
    graphics::SurfaceDesc(image_.base(), kSurface, kDesc);
    const std::array<uint32_t, 8> expected = {0x1A220186, 4, 0, 0, 2, 0, 1280, 720};
    for (uint32_t n = 0; n < 8; ++n) EXPECT_EQ(image_.Read<uint32_t>(kDesc + 4 * n), expected[n]) << n;
}

TEST_F(ResourcesTest, ALevelOfAVolumeTextureDescribesTheParentsLevelAsASurface) {
    WriteTexture(image_, kParent, {.format = 6, .dimension = 2, .width = 32, .height = 16, .depth = 8});
    image_.Write<uint32_t>(kSurface + 0, 0x40100004);
    // The same word held the sample count in the EDRAM test; with bit 30 set in the common word it
    // is the parent's address.
    image_.Write<uint32_t>(kSurface + 24, kParent);
    // The level, 2, starts at bit 28. The 5 lower down lies in another field and must not leak
    // into it.
    image_.Write<uint32_t>(kSurface + 28, (2u << 28) | (5u << 22));
    PPCContext ctx = MakeContext();
    ctx.r3 = kSurface;
    ctx.r4 = kDesc;
    const auto outcome = BothForms<&sub_822A5F50>(ctx);
    EXPECT_EQ(outcome.native.r3, 17u);  // the parent's type, as the level's descriptor left it
    graphics::SurfaceDesc(image_.base(), kSurface, kDesc);
    EXPECT_EQ(image_.Read<uint32_t>(kDesc + 4), 4u);  // written last, over the parent's type
    // Level 2 of the 32 by 16 parent: 32 >> 2 = 8 wide and 16 >> 2 = 4 high.
    EXPECT_EQ(image_.Read<uint32_t>(kDesc + 24), 8u);
    EXPECT_EQ(image_.Read<uint32_t>(kDesc + 28), 4u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace resources_test

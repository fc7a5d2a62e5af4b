// What a fetch constant says of a texture's size, levels and pages, where
// each level lies (the packed mip tail included), where its data ends and
// how many staging bytes its upload takes.
#include "graphics/texture_cache/texture_layout.h"

#include <gtest/gtest.h>

#include "texture_cache/fetch_builder.h"

namespace {
namespace QEL_TEST_UNIT {

using native::Format;
using native::Layout;
using texture_test::FetchPlan;
using texture_test::MakeFetch;

// A FetchPlan describes a texture in plain fields, MakeFetch packs it into a fetch constant, and
// GetLayout decodes that into the Layout on which the other functions work. Place finds one level,
// LevelEnd and MemoryRanges say how much guest memory is involved, and UploadSize gives the
// staging bytes. FormatOf and LayoutOf do the first steps for the tests, so a fault in decoding
// shows up in the later tests too. The expected numbers are mostly written as products so that
// rows, padding and layers can be told apart.
Format FormatOf(uint32_t guest) {
    Format f;
    EXPECT_TRUE(native::GetFormat(guest, f));
    return f;
}

// The check is not fatal, because a function that returns a value cannot use ASSERT. A refused
// plan is reported here and the caller still goes on with the layout, so the first failure printed
// is the one to read.
Layout LayoutOf(const FetchPlan& plan) {
    Layout layout;
    EXPECT_TRUE(native::GetLayout(MakeFetch(plan), layout));
    return layout;
}

// The fields after the plan are the expected results, in the order the rows below list them. Width
// and height are absent because the test compares them with the plan itself.
struct LayoutCase {
    const char* name;
    FetchPlan plan;
    uint32_t layers, base, mip, first, last, tail;
    bool cube;
};

class GetLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(GetLayoutTest, DecodesTheFetchConstant) {
    const auto& c = GetParam();
    const Layout l = LayoutOf(c.plan);
    EXPECT_EQ(l.width, c.plan.width);
    EXPECT_EQ(l.height, c.plan.height);
    EXPECT_EQ(l.layers, c.layers);
    EXPECT_EQ(l.base_address, c.base);
    EXPECT_EQ(l.mip_address, c.mip);
    EXPECT_EQ(l.first_level, c.first);
    EXPECT_EQ(l.last_level, c.last);
    EXPECT_EQ(l.packed_tail_level, c.tail);
    EXPECT_EQ(l.cube, c.cube);
}

// Level 0 is a real answer for where the tail starts, as for a 16x16 texture, so having no tail
// needs a value of its own.
constexpr uint32_t kNone = native::kNoPackedTail;

// The last level is the smaller of the one asked for and the one where the longer side reaches 1:
// 256x128 asked for 12 gets 8. Page addresses come out as 0 when their levels are not used, and
// first_level moves up when the base is missing. The packed tail starts at the first level whose
// shorter side is 16 or less: 256x64 shrinks to 128x32 and then 64x16, giving level 2.
INSTANTIATE_TEST_SUITE_P(
    Layouts, GetLayoutTest,
    testing::Values(
        LayoutCase{"APlain2DTextureHasOneLevelAndLayer",
                   {.width = 100, .height = 50, .base = 0x123000},
                   1,
                   0x123000,
                   0,
                   0,
                   0,
                   kNone,
                   false},
        LayoutCase{"ACubeHasSixLayers",
                   {.width = 64, .height = 64, .base = 0x10000, .dimension = 3},
                   6,
                   0x10000,
                   0,
                   0,
                   0,
                   kNone,
                   true},
        LayoutCase{"AStackedTextureHasItsDepthInLayers",
                   {.width = 32, .height = 32, .base = 0x10000, .layers = 5},
                   5,
                   0x10000,
                   0,
                   0,
                   0,
                   kNone,
                   false},
        LayoutCase{"MipsRunToTheHighestLevelBelowTheSize",
                   {.width = 256, .height = 128, .base = 0x10000, .mip = 0x40000, .highest = 12},
                   1,
                   0x10000,
                   0x40000,
                   0,
                   8,
                   kNone,
                   false},
        LayoutCase{"AHighestLevelOf0DropsTheMipPage",
                   {.width = 256, .height = 256, .base = 0x10000, .mip = 0x40000},
                   1,
                   0x10000,
                   0,
                   0,
                   0,
                   kNone,
                   false},
        LayoutCase{"ABasePageOf0StartsAtLevel1",
                   {.width = 256, .height = 256, .mip = 0x40000, .highest = 3},
                   1,
                   0,
                   0x40000,
                   1,
                   3,
                   kNone,
                   false},
        LayoutCase{"ALowestLevelOf2DropsTheBasePage",
                   {.width = 256, .height = 256, .base = 0x10000, .mip = 0x40000, .lowest = 2, .highest = 4},
                   1,
                   0,
                   0x40000,
                   2,
                   4,
                   kNone,
                   false},
        LayoutCase{"PackedMipsOf256x64StartTheTailAtLevel2",
                   {.width = 256, .height = 64, .base = 0x10000, .mip = 0x40000, .packed = true, .highest = 8},
                   1,
                   0x10000,
                   0x40000,
                   0,
                   8,
                   2,
                   false},
        LayoutCase{"PackedMipsOf16x16StartTheTailAtLevel0",
                   {.width = 16, .height = 16, .base = 0x10000, .packed = true},
                   1,
                   0x10000,
                   0,
                   0,
                   0,
                   0,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// A base page is given, so the refusal comes from the dimension and not from missing memory.
// Dimension 3, the cube, is accepted in the cases above.
TEST(GetLayout, RefusesOneDimensionalAndVolumeTextures) {
    Layout layout;
    for (uint32_t dimension : {0u, 2u}) {
        EXPECT_FALSE(
            native::GetLayout(MakeFetch({.width = 8, .height = 8, .base = 0x10000, .dimension = dimension}), layout))
            << dimension;
    }
}

TEST(GetLayout, RefusesATextureWithNoMemory) {
    Layout layout;
    EXPECT_FALSE(native::GetLayout(MakeFetch({.width = 8, .height = 8}), layout));
    // A mip page whose chain has no level above 0 is dropped too.
    EXPECT_FALSE(native::GetLayout(MakeFetch({.width = 8, .height = 8, .mip = 0x40000}), layout));
}

// 160 is five units. It differs from 128, which is 100 rounded up to the next unit, so the pitch
// must have been read and not worked out from the width.
TEST(GetLayout, ReadsThePitchInUnitsOf32Texels) {
    EXPECT_EQ(LayoutOf({.width = 100, .height = 4, .base = 0x10000, .pitch = 160}).pitch, 160u);
}

// In 4x4 blocks of 8 bytes, level 0 is 64 x 64 blocks: 512 bytes a row and 32768 a layer. Level 1
// is 32 x 32 blocks, 8192 bytes. Level 2 has just 16 x 16 blocks but is padded to a full 32 x 32
// tile, so it takes 8192 as well, and level 3 starts after two levels of three layers each.
TEST(Place, PutsTheMipsOfATiledBc1ArrayOneAfterTheOtherTimesTheLayers) {
    const Layout l = LayoutOf({.format = 18,
                               .width = 256,
                               .height = 256,
                               .base = 0x100000,
                               .mip = 0x200000,
                               .tiled = true,
                               .layers = 3,
                               .highest = 8});
    const Format bc1 = FormatOf(18);
    const auto level0 = native::Place(l, bc1, 0);
    EXPECT_EQ(level0.address, 0x100000u);
    EXPECT_EQ(level0.row_pitch, 64u);
    EXPECT_EQ(level0.row_bytes, 512u);
    EXPECT_EQ(level0.level_size, 32768u);
    const auto level1 = native::Place(l, bc1, 1);
    EXPECT_EQ(level1.address, 0x200000u);
    EXPECT_EQ(level1.row_pitch, 32u);
    EXPECT_EQ(level1.level_size, 8192u);
    EXPECT_EQ(native::Place(l, bc1, 2).address, 0x200000u + 8192u * 3);
    EXPECT_EQ(native::Place(l, bc1, 3).address, 0x200000u + 8192u * 3 * 2);
}

// Level 1 has 32 rows of 32 x 4 = 128 bytes, rounded up to 256, which makes the 8192 bytes that
// come before level 2. Level 2 is 16 texels wide and is first padded to 32 blocks.
TEST(Place, RoundsTheRowsOfAnUntiledMipTo256Bytes) {
    const Layout l = LayoutOf({.width = 64, .height = 64, .base = 0x100000, .mip = 0x200000, .highest = 2});
    const auto level2 = native::Place(l, FormatOf(6), 2);
    EXPECT_EQ(level2.row_bytes, 256u);  // 32 blocks of 4 bytes would be 128
    EXPECT_EQ(level2.address, 0x200000u + 8192u);
}

// tail_x and tail_y are the expected offsets of the level from the start of the tail's storage,
// counted in blocks.
struct TailCase {
    const char* name;
    uint32_t width, height, level, tail_x, tail_y;
};

class PackedTailTest : public testing::TestWithParam<TailCase> {};

TEST_P(PackedTailTest, PlacesTheLevelInsideTheTail) {
    const auto& c = GetParam();
    // One plan serves every case: asking for level 6 is harmless for 16x16, whose chain is cut at
    // level 4. Format 6 has one texel to a block, so the offsets read as texels.
    const Layout l = LayoutOf({.width = c.width,
                               .height = c.height,
                               .base = 0x100000,
                               .mip = 0x200000,
                               .tiled = true,
                               .packed = true,
                               .highest = 6});
    const auto p = native::Place(l, FormatOf(6), c.level);
    EXPECT_EQ(p.tail_x, c.tail_x);
    EXPECT_EQ(p.tail_y, c.tail_y);
}

// Counting from the level where the tail starts, level n of the first three is offset by 16 >> n,
// along X for the square texture and along Y for the wide ones. From the fourth on the axis turns
// and the offset follows the longer side: 16 / 2 = 8 for 16x16, and 64 / 2 = 32, then 64 / 4 = 16
// for 64x16.
INSTANTIATE_TEST_SUITE_P(Tails, PackedTailTest,
                         testing::Values(TailCase{"Level0Of16x16Sits16TexelsAlongX", 16, 16, 0, 16, 0},
                                         TailCase{"Level2Of16x16Sits4TexelsAlongX", 16, 16, 2, 4, 0},
                                         TailCase{"Level3Of16x16TurnsToY", 16, 16, 3, 0, 8},
                                         TailCase{"Level0Of64x16IsOffsetAlongY", 64, 16, 0, 0, 16},
                                         TailCase{"Level2Of64x16IsOffsetAlongY", 64, 16, 2, 0, 4},
                                         TailCase{"Level3Of64x16TurnsToX", 64, 16, 3, 32, 0},
                                         TailCase{"Level4Of64x16Is16AlongX", 64, 16, 4, 16, 0},
                                         TailCase{"ALevelAboveTheTailHasNoOffset", 256, 64, 1, 0, 0},
                                         TailCase{"TheTailLevelOf256x64Sits16AlongY", 256, 64, 2, 0, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Place, KeepsTheTailOfA16x16TextureInTheBaseStorage) {
    const Layout l = LayoutOf(
        {.width = 16, .height = 16, .base = 0x100000, .mip = 0x200000, .tiled = true, .packed = true, .highest = 4});
    // The tail starts at level 0 here, so level 3 shares the base level's storage and the mip page
    // is left unused even though it is set.
    EXPECT_EQ(native::Place(l, FormatOf(6), 3).address, 0x100000u);
}

TEST(Place, GivesTheTailOffsetOfABlockFormatInBlocks) {
    const Layout l =
        LayoutOf({.format = 18, .width = 16, .height = 16, .base = 0x100000, .tiled = true, .packed = true});
    // The offset is 16 texels, as for an uncompressed 16x16 texture, divided by the block width of
    // 4.
    EXPECT_EQ(native::Place(l, FormatOf(18), 0).tail_x, 4u);
}

TEST(LevelEnd, EndsAnUntiledTextureAfterItsLastRowsLastBlock) {
    // 100 texels of 4 bytes in rows of 128 texels: 9 full rows and 100 texels.
    const Layout l = LayoutOf({.width = 100, .height = 10, .base = 0x100000, .pitch = 128});
    // The last row counts just its 100 x 4 = 400 bytes, not the full 512 of the pitch, so the end
    // does not reach into memory past the texture.
    EXPECT_EQ(native::LevelEnd(l, FormatOf(6)), 0x100000u + 9 * 512 + 400);
}

TEST(LevelEnd, EndsATiledTextureAfterItsPaddedLayers) {
    const Layout l = LayoutOf({.width = 100, .height = 10, .base = 0x100000, .pitch = 128, .tiled = true, .layers = 2});
    // Tiled storage comes in whole tiles of 32 rows, so 10 rows count as 32: 32 x 512 = 16384
    // bytes for each of the two layers.
    EXPECT_EQ(native::LevelEnd(l, FormatOf(6)), 0x100000u + 2 * 16384);
}

TEST(MemoryRanges, CoverTheBaseLevelAndTheMipChainsLastTexel) {
    const Layout l = LayoutOf({.width = 64, .height = 64, .base = 0x100000, .mip = 0x300000, .highest = 2});
    const auto r = native::MemoryRanges(l, FormatOf(6));
    EXPECT_EQ(r.base.start, 0x100000u);
    // Rows of 64 texels are exactly 256 bytes, so the base has no padding at its end. In the mip
    // range, level 1 takes 32 rows of 256 bytes, and level 2 adds 15 full rows and a last one of
    // 16 x 4 = 64.
    EXPECT_EQ(r.base.length, 63u * 256 + 256);
    EXPECT_EQ(r.mip.start, 0x300000u);
    EXPECT_EQ(r.mip.length, 8192u + 15 * 256 + 64);  // level 2's last row ends the chain
}

// The texture takes 64 x 64 x 4 = 0x4000 bytes and would end at 0x20003000. The range is cut at
// 0x20000000, which leaves 0x1000.
TEST(MemoryRanges, EndAt512MiB) {
    const Layout l = LayoutOf({.width = 64, .height = 64, .base = 0x1FFFF000, .tiled = true});
    EXPECT_EQ(native::MemoryRanges(l, FormatOf(6)).base.length, 0x1000u);
}

TEST(MemoryRanges, LeaveTheMipRangeEmptyWhenTheTailKeepsEveryLevelInTheBase) {
    const Layout l = LayoutOf(
        {.width = 16, .height = 16, .base = 0x100000, .mip = 0x200000, .tiled = true, .packed = true, .highest = 4});
    const auto r = native::MemoryRanges(l, FormatOf(6));
    // The start is still the mip page's address, so an empty range has to be recognised by its
    // length and not by its start.
    EXPECT_EQ(r.mip.start, 0x200000u);
    EXPECT_EQ(r.mip.length, 0u);
}

TEST(UploadSize, SumsEachLevelRoundedTo16BytesTimesTheLayers) {
    // Levels 0-2 of an 8x4 texture of 2-byte texels widened to 4: 128, 32 and 16 (8 rounded up).
    const Layout l =
        LayoutOf({.format = 15, .width = 8, .height = 4, .base = 0x100000, .mip = 0x200000, .layers = 3, .highest = 2});
    // The sizes are those after widening, and rounding is done per level before the layers are
    // multiplied in: 176 x 3 = 528 bytes.
    EXPECT_EQ(native::UploadSize(l, FormatOf(15)), 3u * (128 + 32 + 16));
}

// Without a base page the chain starts at level 1, which is 4 x 4 texels of 4 bytes, or 64 bytes.
// Counting level 0 would add another 256.
TEST(UploadSize, SkipsTheDroppedBaseLevel) {
    const Layout l = LayoutOf({.width = 8, .height = 8, .mip = 0x200000, .highest = 1});
    EXPECT_EQ(native::UploadSize(l, FormatOf(6)), 4u * 4 * 4);
}

TEST(UploadSize, OfTheLargestArrayDoesNotWrap) {
    const Layout l =
        LayoutOf({.format = 38, .width = 8192, .height = 8192, .base = 0x100000, .tiled = true, .layers = 64});
    // 2^13 x 2^13 x 2^4 x 2^6 is 2^36, which would come out as 0 in 32 bits; the uint64_t factor
    // comes first so that the expected product is 64 bits wide too. LevelEnd gives the full end,
    // while MemoryRanges is cut at 512 MiB.
    EXPECT_EQ(native::UploadSize(l, FormatOf(38)), uint64_t{8192} * 8192 * 16 * 64);
    EXPECT_EQ(native::LevelEnd(l, FormatOf(38)), 0x100000u + (uint64_t{1} << 36));
    EXPECT_EQ(native::MemoryRanges(l, FormatOf(38)).base.length, 0x20000000u - 0x100000u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// The clear command's records and the tiling start's records, read from guest
// memory: what a clear clears with which values, and the tiled targets'
// extent, description and clear value of a tiling start.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "graphics/renderer_layout/clear_record.h"
#include "graphics/renderer_layout/tiling_record.h"
#include "renderer_layout/case_name.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using native::Extent;
using test_support::GuestImage;
using test_support::kScratch;

// The three clear records take 840 bytes from here, well short of the tile array at kScratch +
// 0x4000.
constexpr uint32_t kRecords = kScratch + 0x1000;

// The fields a clear is read from, in record order: they lie at offsets 4, 8, 268, 272 and 276.
struct ClearFields {
    uint32_t rectangles, flags, argb;
    float depth;
    uint32_t stencil;
};

// Lays out one record of 280 bytes: the stencil at 276 is the last word, hence the steps of 280 in
// the test below. Words that must not affect the plan get junk, so that reading one by mistake
// would show up.
void WriteClear(const GuestImage& image, uint32_t record, const ClearFields& f) {
    image.Write<uint32_t>(record + 0, 0xDEADBEEF);  // not read
    image.Write<uint32_t>(record + 4, f.rectangles);
    image.Write<uint32_t>(record + 8, f.flags);
    // 64 words fill offsets 12 to 267, right up to the colour at 268.
    for (uint32_t i = 0; i < 256; i += 4) image.Write<uint32_t>(record + 12 + i, 0xBAD0BAD0);  // not honoured
    image.Write<uint32_t>(record + 268, f.argb);
    image.Write<float>(record + 272, f.depth);
    image.Write<uint32_t>(record + 276, f.stencil);
}

// A record and the plan it must give. The expected colour is in RGBA order, while the record's
// word holds alpha in its top byte.
struct ClearCase {
    const char* name;
    ClearFields fields;
    bool rectangles, targets_1_to_3, target_0;
    float color[4];
    VkImageAspectFlags aspects;
    float depth;
    uint32_t stencil;
};

class ClearRecordTest : public testing::TestWithParam<ClearCase> {};

TEST_P(ClearRecordTest, SaysWhatIsClearedWithWhichValues) {
    const auto& c = GetParam();
    GuestImage image;
    // The case is the second record; the first and third differ in every field.
    WriteClear(image, kRecords, {7, 0x3F, 0x11223344, 0.75f, 0x99});
    WriteClear(image, kRecords + 280, c.fields);
    WriteClear(image, kRecords + 560, {9, 0x3F, 0x55667788, 0.125f, 0x77});
    // Index 1 selects the record at kRecords + 280. A wrong stride or an ignored index would pick
    // up a neighbour's values or junk.
    const native::ClearPlan plan = native::ReadClear(image.base(), kRecords, 1);
    EXPECT_EQ(plan.has_rectangles, c.rectangles);
    EXPECT_EQ(plan.names_targets_1_to_3, c.targets_1_to_3);
    EXPECT_EQ(plan.clear_target_0, c.target_0);
    // For example 0x80FF4000 splits into alpha 0x80, red 0xFF, green 0x40 and blue 0, giving {1,
    // 64/255, 0, 128/255}. The colour is filled in even when only target 1 is named, but stays
    // zero when no colour target is, as in the depth-only case with 0xFFFFFFFF.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(plan.color.float32[i], c.color[i]) << "channel " << i;
    // Flag 0x10 gives the depth aspect and 0x20 the stencil aspect; 0x3F gives both besides the
    // colour targets.
    EXPECT_EQ(plan.depth_aspects, c.aspects);
    // Depth and stencil values are carried over even when their aspects are not cleared: the first
    // case expects 0.5 with no aspects.
    EXPECT_FLOAT_EQ(plan.depth_stencil.depth, c.depth);
    // Only the low byte of the stencil word counts: 0x1234 gives 0x34 and 0xFF80 gives 0x80.
    EXPECT_EQ(plan.depth_stencil.stencil, c.stencil);
}

constexpr VkImageAspectFlags kDepthAndStencil = VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Records, ClearRecordTest,
    testing::Values(
        ClearCase{"TargetZeroTakesTheColourAsRgba", {0, 0x1, 0x80FF4000, 0.5f, 0}, false, false, true,
                  {1.0f, 64 / 255.0f, 0.0f, 128 / 255.0f}, 0, 0.5f, 0},
        ClearCase{"TargetOneAloneClearsNothingButIsCounted", {0, 0x2, 0xFF000000, 1.0f, 0}, false, true, false,
                  {0.0f, 0.0f, 0.0f, 1.0f}, 0, 1.0f, 0},
        ClearCase{"RectanglesAreCountedAndTheWholeTargetCleared", {3, 0x1, 0x00000000, 1.0f, 0}, true, false, true,
                  {0.0f, 0.0f, 0.0f, 0.0f}, 0, 1.0f, 0},
        ClearCase{"DepthAloneClearsTheDepthAspect", {0, 0x10, 0xFFFFFFFF, 0.25f, 0x1234}, false, false, false,
                  {0.0f, 0.0f, 0.0f, 0.0f}, VK_IMAGE_ASPECT_DEPTH_BIT, 0.25f, 0x34},
        ClearCase{"StencilAloneClearsTheStencilAspect", {0, 0x20, 0, 1.0f, 0xFF80}, false, false, false,
                  {0.0f, 0.0f, 0.0f, 0.0f}, VK_IMAGE_ASPECT_STENCIL_BIT, 1.0f, 0x80},
        ClearCase{"EverythingAtOnce", {1, 0x3F, 0x20406080, 0.0f, 5}, true, true, true,
                  {64 / 255.0f, 96 / 255.0f, 128 / 255.0f, 32 / 255.0f}, kDepthAndStencil, 0.0f, 5},
        ClearCase{"HigherFlagBitsClearNothing", {0, 0xFFFFFFC0, 0x12345678, 1.0f, 0}, false, false, false,
                  {0.0f, 0.0f, 0.0f, 0.0f}, 0, 1.0f, 0}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ClearRecord, AnArrayAtTheTopOfGuestMemoryContinuesAtZero) {
    GuestImage image;
    // Record 1 of an array at 0xFFFFFF00 starts at 0x18 past the wrap.
    WriteClear(image, 0x18, {0, 0x1, 0xFF0000FF, 0.5f, 0});
    // 0xFFFFFF00 + 280 is 0x100000018, which 32-bit guest addressing cuts to 0x18.
    const native::ClearPlan plan = native::ReadClear(image.base(), 0xFFFFFF00u, 1);
    EXPECT_TRUE(plan.clear_target_0);
    EXPECT_FLOAT_EQ(plan.color.float32[2], 1.0f);
    EXPECT_FLOAT_EQ(plan.color.float32[3], 1.0f);
}

// Two corners of a tile, 16 bytes in guest memory in this order. They are signed, since a corner
// may be negative.
struct Tile {
    int32_t x1, y1, x2, y2;
};

constexpr uint32_t kTiles = kScratch + 0x4000;
// 0.5, not the title's 0.0: a copied constant would not pass.
constexpr uint32_t kClearBits = 0x3F000000;

// A tiling start and what must be measured from it. Without with_array the tiles are still
// written, but the record's array address is zero, so they must not be found.
struct TilingCase {
    const char* name;
    uint32_t flags, count;
    bool with_array;
    std::vector<Tile> tiles;
    Extent extent;
    std::string description;
};

class TilingStartTest : public testing::TestWithParam<TilingCase> {};

TEST_P(TilingStartTest, MeasuresTheTiles) {
    const auto& c = GetParam();
    GuestImage image;
    for (size_t i = 0; i < c.tiles.size(); ++i) {
        const uint32_t tile = kTiles + 16 * static_cast<uint32_t>(i);
        image.Write<int32_t>(tile + 0, c.tiles[i].x1);
        image.Write<int32_t>(tile + 4, c.tiles[i].y1);
        image.Write<int32_t>(tile + 8, c.tiles[i].x2);
        image.Write<int32_t>(tile + 12, c.tiles[i].y2);
    }
    // The clear value is not part of the record: it is read from this fixed guest address.
    image.Write<uint32_t>(0x82000A34u, kClearBits);
    // Records are 16 bytes apart, so index 2 lies at kRecords + 32, and a reader that ignored the
    // index would find no record there.
    const uint32_t record = native::TilingRecordAt(kRecords, 2);
    image.Write<uint32_t>(record + 0, c.flags);
    image.Write<uint32_t>(record + 4, c.count);
    image.Write<uint32_t>(record + 8, c.with_array ? kTiles : 0);
    image.Write<uint32_t>(record + 12, 0xDEADBEEF);
    const native::TilingStart start = native::ReadTilingStart(image.base(), record);
    EXPECT_EQ(start.flags, c.flags);
    // The count is reported as stored, even when fewer tiles are measured: 20 stays 20 although
    // only sixteen are read, and 3 stays 3 without an array.
    EXPECT_EQ(start.tile_count, c.count);
    // Each side is the largest x2 or y2 found, held between 0 and 8192. Width and height may come
    // from different tiles: 1280 from the first and 600 from the third in the three-tile case.
    EXPECT_EQ(start.extent, c.extent);
    // The text keeps the corners as stored, without the extent's limits: 10000 stays 10000, and a
    // corner of -1 after the dash reads as two dashes.
    EXPECT_EQ(start.description, c.description);
    EXPECT_EQ(start.clear_bits, kClearBits);
    EXPECT_FLOAT_EQ(start.clear_value, 0.5f);
}

// A column of tiles, each 64 high. The first sixteen end at 16 * 64 = 1024, giving 1280 x 1024;
// measuring all twenty would give 5000 x 1280.
std::vector<Tile> TwentyTiles() {
    std::vector<Tile> tiles;
    for (int32_t i = 0; i < 20; ++i) tiles.push_back({0, 64 * i, 1280, 64 * i + 64});
    tiles[17].x2 = 5000;  // past the sixteenth: not measured
    return tiles;
}

// Each tile's text starts with a space, the first one included, as in the descriptions expected
// below.
std::string SixteenTilesText() {
    std::string text;
    for (int32_t i = 0; i < 16; ++i) text += " 0," + std::to_string(64 * i) + "-1280," + std::to_string(64 * i + 64);
    return text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Starts, TilingStartTest,
    testing::Values(
        TilingCase{"TwoTilesSideBySide", 0x1A, 2, true, {{0, 0, 640, 720}, {640, 0, 1280, 720}}, {1280, 720},
                   " 0,0-640,720 640,0-1280,720"},
        TilingCase{"TheExtentIsTheLargestCorner", 0, 3, true,
                   {{0, 0, 1280, 256}, {0, 256, 900, 512}, {0, 512, 1100, 600}}, {1280, 600},
                   " 0,0-1280,256 0,256-900,512 0,512-1100,600"},
        TilingCase{"OnlyTheFirstSixteenOfTwentyAreMeasured", 0, 20, true, TwentyTiles(), {1280, 1024},
                   SixteenTilesText()},
        TilingCase{"ANegativeCornerGivesZero", 0, 1, true, {{-64, -32, -1, -2}}, {0, 0}, " -64,-32--1,-2"},
        TilingCase{"TheExtentIsAtMost8192", 0, 1, true, {{0, 0, 10000, 9000}}, {8192, 8192}, " 0,0-10000,9000"},
        TilingCase{"NoArrayMeasuresNothing", 0, 3, false, {{0, 0, 640, 720}}, {0, 0}, ""},
        TilingCase{"NoTilesMeasureNothing", 0, 0, true, {{0, 0, 640, 720}}, {0, 0}, ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(TilingStart, IsLoggedWithItsFlagsTilesAndClearValue) {
    GuestImage image;
    image.Write<uint32_t>(0x82000A34u, kClearBits);
    image.Write<int32_t>(kTiles + 0, 0);
    image.Write<int32_t>(kTiles + 4, 0);
    image.Write<int32_t>(kTiles + 8, 1280);
    image.Write<int32_t>(kTiles + 12, 360);
    image.Write<uint32_t>(kRecords + 0, 0x2C);
    image.Write<uint32_t>(kRecords + 4, 1);
    image.Write<uint32_t>(kRecords + 8, kTiles);
    // Flags are printed in hexadecimal, but the clear value is printed as the decimal number of
    // its raw bits: 0x3F000000 is 1056964608, not 0.5.
    EXPECT_EQ(native::BeginTilingLine(native::ReadTilingStart(image.base(), kRecords)),
              "native renderer: begin tiling: flags 2C, 1 tiles: 0,0-1280,360; clear color and Z 1056964608");
}

TEST(TilingStart, ATileArrayAtTheTopOfGuestMemoryContinuesAtZero) {
    GuestImage image;
    // Tile 0 fills the last 16 bytes of the address space, so the next tile's address wraps to 0.
    image.Write<int32_t>(0xFFFFFFF0u + 8, 300);  // tile 0's x2, below the top
    image.Write<int32_t>(0xFFFFFFF0u + 12, 200);
    image.Write<int32_t>(8, 700);  // tile 1 at guest 0
    image.Write<int32_t>(12, 100);
    image.Write<uint32_t>(kRecords + 4, 2);
    image.Write<uint32_t>(kRecords + 8, 0xFFFFFFF0u);
    // The width comes from tile 1 and the height from tile 0, so the result is right only if both
    // sides of the wrap were read.
    EXPECT_EQ(native::ReadTilingStart(image.base(), kRecords).extent, (Extent{700, 200}));
    // Record addresses wrap the same way: 0xFFFFFFF0 + 2 * 16 becomes 0x10.
    EXPECT_EQ(native::TilingRecordAt(0xFFFFFFF0u, 2), 0x10u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

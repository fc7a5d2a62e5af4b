// Tiled rows staged in one pass against the same rows read run by run,
// swapped and widened in turn: every byte equal, for each block size and
// endian, rows that start and end inside a run or a macro tile, runs of rows
// that cross a macro row, rows that cannot be swapped run by run, and rows
// at and past the top of the 512 MiB.
#include "graphics/texture_cache/tiled_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/physical_memory.h"
#include "graphics/texture_cache/texel_conversion.h"
#include "graphics/texture_cache/texture_staging.h"
#include "support/guest_image.h"
#include "texture_cache/fetch_builder.h"

namespace {
namespace QEL_TEST_UNIT {

struct RowCase {
    const char* name;
    uint32_t bytes_per_block, endian;
    bool widen;
    uint32_t x, y, blocks, row_pitch;
    uint32_t level_address = 0x00100000;
    uint32_t rows = 1;
};

class TiledRowStagingTest : public testing::TestWithParam<RowCase> {
protected:
    test_support::GuestImage image;
};

// The guest bytes from the level's start to the end of its third macro row
// (or to 512 MiB), each different from its neighbours.
void FillLevel(uint8_t* base, const RowCase& c) {
    const uint64_t want = uint64_t{c.row_pitch} * 96 * c.bytes_per_block + 8192;
    const uint64_t end = std::min<uint64_t>(uint64_t{c.level_address} + want, native::kPhysicalSize);
    if (c.level_address >= end) return;
    const std::vector<uint8_t> bytes = texture_test::Pattern(end - c.level_address, c.bytes_per_block + c.x);
    std::memcpy(native::PhysicalByte(base, c.level_address), bytes.data(), bytes.size());
}

TEST_P(TiledRowStagingTest, GivesTheBytesOfEachRowReadSwappedAndWidenedInTurn) {
    const RowCase& c = GetParam();
    FillLevel(image.base(), c);
    const size_t guest_bytes = size_t{c.blocks} * c.bytes_per_block;
    const size_t out_bytes = c.widen ? 2 * guest_bytes : guest_bytes;
    // Rows 8 bytes apart more than their length: the gaps stay.
    const size_t stride = out_bytes + 8;

    std::vector<uint8_t> expected(stride * c.rows, 0xCC);
    for (uint32_t r = 0; r < c.rows; ++r) {
        std::vector<uint8_t> read(guest_bytes);
        native::ReadTiledRow(image.base(), c.level_address, c.row_pitch, c.bytes_per_block, c.x, c.y + r, c.blocks,
                             read.data());
        native::SwapEndian(read.data(), read.size(), c.endian);
        if (c.widen) {
            native::Expand4444(read.data(), c.blocks, expected.data() + r * stride);
        } else {
            std::memcpy(expected.data() + r * stride, read.data(), read.size());
        }
    }

    std::vector<uint8_t> scratch(guest_bytes, 0x55);
    std::vector<uint8_t> out(stride * c.rows, 0xCC);
    native::StageTiledRows(image.base(), c.level_address, c.row_pitch, c.bytes_per_block, c.x, c.y, c.rows, c.blocks,
                           c.endian, c.widen, scratch.data(), out.data(), stride);
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TiledRowStagingTest,
    testing::Values(
        RowCase{"WholeTilesOf4ByteBlocks", 4, 0, false, 0, 0, 96, 128},
        RowCase{"FourByteBlocksFromInsideARunToInsideATile", 4, 2, false, 5, 13, 100, 160},
        RowCase{"EightByteBlocksInTheSecondMacroRow", 8, 1, false, 3, 33, 61, 96},
        RowCase{"EightByteBlocksAcrossOneTileEdge", 8, 2, false, 30, 63, 3, 64},
        RowCase{"SixteenByteBlocksHalvesSwapped", 16, 3, false, 7, 17, 41, 64},
        RowCase{"SixteenByteBlocksOver4Tiles", 16, 2, false, 0, 30, 128, 128},
        RowCase{"TwoByteTexelsWidened", 2, 1, true, 0, 7, 70, 96},
        RowCase{"TwoByteTexelsWidenedFromInsideARun", 2, 1, true, 9, 2, 50, 64},
        RowCase{"TwoByteTexelsWidenedUnswapped", 2, 0, true, 0, 40, 64, 64},
        RowCase{"TwoByteTexelsWidenedWithUnitsAcrossRuns", 2, 2, true, 1, 3, 45, 64},
        RowCase{"TwoByteTexelsReversedInUnitsAcrossRuns", 2, 3, false, 3, 5, 77, 96},
        RowCase{"OneByteBlocksOfAWholePitch", 1, 0, false, 0, 0, 256, 256},
        RowCase{"OneByteBlocksSwappedInUnitsAcrossRuns", 1, 1, false, 1, 9, 99, 128},
        RowCase{"OneByteBlocksWithAPartialUnitLast", 1, 2, false, 0, 31, 70, 96},
        RowCase{"OneBlock", 4, 2, false, 0, 1, 1, 32},
        RowCase{"FourByteBlocksWithTheLastTilesPast512MiB", 4, 2, false, 0, 0, 256, 256, 0x1FFFC000},
        RowCase{"OneByteBlocksWithTheLastTilesPast512MiB", 1, 1, false, 0, 5, 200, 256, 0x1FFFF000},
        RowCase{"WidenedTexelsWithTheLastTilesPast512MiB", 2, 1, true, 4, 20, 180, 192, 0x1FFFE000},
        RowCase{"ALevelWhollyPast512MiB", 8, 1, false, 0, 3, 64, 64, 0x20001000},
        RowCase{"FourByteBlocksOfRowsFromAnOddOne", 4, 2, false, 3, 1, 90, 128, 0x00100000, 6},
        RowCase{"WidenedTexelsOfRowsAcrossAMacroRow", 2, 1, true, 0, 26, 100, 128, 0x00100000, 9},
        RowCase{"OneByteBlocksOfRowsAcrossAMacroRow", 1, 0, false, 5, 27, 150, 160, 0x00100000, 13},
        RowCase{"OneByteBlocksOfRowsSwappedInUnitsAcrossRuns", 1, 1, false, 1, 0, 40, 64, 0x00100000, 8},
        RowCase{"NarrowRowsInsideOneTile", 8, 2, false, 9, 4, 7, 32, 0x00100000, 5},
        RowCase{"RowsOfWhichTheLaterMacroRowIsPast512MiB", 4, 2, false, 0, 28, 32, 32, 0x1FFFF000, 8},
        RowCase{"WidenedRowsOfWhichTheLaterMacroRowIsPast512MiB", 2, 1, true, 0, 30, 64, 64, 0x1FFFE000, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TiledRowStaging, ReadsTheTilesInsideTheTopOfMemoryAndZerosPastIt) {
    // 256 blocks of 4 bytes: 8 macro tiles of 4 KiB along the row, 4 of
    // them inside the last 16 KiB.
    test_support::GuestImage image;
    const uint32_t level = native::kPhysicalSize - 0x4000;
    const std::vector<uint8_t> bytes = texture_test::Pattern(0x4000, 21);
    std::memcpy(native::PhysicalByte(image.base(), level), bytes.data(), bytes.size());
    std::vector<uint8_t> scratch(1024), out(1024, 0xCC);
    native::StageTiledRows(image.base(), level, 256, 4, 0, 0, 1, 256, 0, false, scratch.data(), out.data(), 0);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 16), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 512, out.end()), std::vector<uint8_t>(512, 0));
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// The tiled 2D layout: where blocks land, that every block of a macro tile
// row has a place of its own, that the runs the upload copies at once are
// contiguous, and that a block's place is its macro tile's base plus its
// place inside the tile.
#include "graphics/texture_cache/tiled_address.h"

#include <gtest/gtest.h>

#include <set>

namespace {
namespace QEL_TEST_UNIT {

using native::TiledOffset;

// Positions are in blocks and offsets in bytes, with the block size given as a power of two. A
// table of known offsets fixes the layout itself, and TiledRowTest then checks, for blocks of 1 to
// 16 bytes, the properties that code copying from tiled memory can build on: distinct places,
// contiguous runs, and a tile base that can be added separately. TiledRunBlocks, tested by itself
// at the end, gives the run length that the contiguity test uses.
struct OffsetCase {
    const char* name;
    uint32_t x, y, row_pitch, log2_bpb, offset;
};

class TiledOffsetTest : public testing::TestWithParam<OffsetCase> {};

TEST_P(TiledOffsetTest, PlacesTheBlock) {
    const auto& c = GetParam();
    EXPECT_EQ(TiledOffset(c.x, c.y, c.row_pitch, c.log2_bpb), c.offset);
}

// With 4-byte blocks a macro tile of 32 x 32 blocks takes 4096 bytes, so x = 32 lands at 4096, and
// y = 32 lands after the two tiles of a 64-block pitch, at 8192. Inside a tile, bytes 16 to 31
// belong to row 1, which is why x = 4 jumps to 32.
INSTANTIATE_TEST_SUITE_P(Blocks, TiledOffsetTest,
                         testing::Values(OffsetCase{"TheFirstBlockIsAtTheStart", 0, 0, 64, 2, 0},
                                         OffsetCase{"TheNextBlockOfFourBytesFollows", 1, 0, 64, 2, 4},
                                         OffsetCase{"TheOddRowIsInterleaved16BytesOn", 0, 1, 64, 2, 16},
                                         OffsetCase{"TheNinthBlockStartsTheNextGroup", 8, 0, 64, 2, 64},
                                         OffsetCase{"Row2Is256BytesOn", 0, 2, 64, 2, 256},
                                         OffsetCase{"Row8MovesBothTheLineAndTheGroup", 0, 8, 64, 2, 1152},
                                         OffsetCase{"TheFifthBlockLeavesRoomForTheOddRow", 4, 0, 64, 2, 32},
                                         OffsetCase{"Row16IsInTheSecondHalfOfTheTile", 0, 16, 64, 2, 2048},
                                         OffsetCase{"TheSecondMacroTileOfARowIs4KiBOn", 32, 0, 64, 2, 4096},
                                         OffsetCase{"TheSecondMacroRowFollowsTheWholePitch", 0, 32, 64, 2, 8192},
                                         OffsetCase{"BlocksOf8BytesRunTwoAtATime", 1, 0, 64, 3, 8},
                                         OffsetCase{"BlocksOf16BytesFillAGroupEach", 1, 0, 64, 4, 32},
                                         OffsetCase{"AnOneByteBlockPastTheRunJumps", 8, 0, 32, 0, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

class TiledRowTest : public testing::TestWithParam<uint32_t> {};

TEST_P(TiledRowTest, GivesEveryBlockOfTwoMacroRowsItsOwnPlace) {
    const uint32_t log2 = GetParam();
    const uint32_t pitch = 64;
    std::set<uint32_t> seen;
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < pitch; ++x) {
            const uint32_t at = TiledOffset(x, y, pitch, log2);
            // Offsets that are multiples of the block size and all different also mean that no two
            // blocks overlap.
            EXPECT_EQ(at % (1u << log2), 0u);
            EXPECT_TRUE(seen.insert(at).second) << x << "," << y;
        }
    }
}

TEST_P(TiledRowTest, KeepsEachRunContiguous) {
    const uint32_t log2 = GetParam();
    const uint32_t bpb = 1u << log2;
    const uint32_t run = native::TiledRunBlocks(bpb);
    // A step of 3 takes even and odd rows in turn without visiting every row.
    for (uint32_t y = 0; y < 64; y += 3) {
        for (uint32_t x = 0; x < 128; ++x) {
            // The first block of a run may lie anywhere, as x = 4 does for 4-byte blocks (12 is
            // followed by 32). For 16-byte blocks a run is one block, so nothing is compared.
            if (x % run == 0) continue;
            EXPECT_EQ(TiledOffset(x, y, 128, log2), TiledOffset(x - 1, y, 128, log2) + bpb) << x << "," << y;
        }
    }
}

TEST_P(TiledRowTest, SplitsIntoTheTileBaseAndThePlaceInsideTheTile) {
    const uint32_t log2 = GetParam();
    // Five tiles, so that the tile base is also tested with a pitch that is not a power of two.
    const uint32_t pitch = 160;
    for (uint32_t y = 0; y < 96; ++y) {
        for (uint32_t x = 0; x < pitch; ++x) {
            // The tile base takes the tile's column but the full y, while the place inside uses
            // the low five bits of both.
            const uint32_t tile = native::TiledTileBase(x >> 5, y, pitch, log2);
            const uint32_t inside = TiledOffset(x & 31, y & 31, pitch, log2);
            // With no bits in common, adding the two parts never carries, so one set of places
            // inside a tile serves for every tile.
            EXPECT_EQ(tile & inside, 0u) << x << "," << y;
            EXPECT_EQ(tile + inside, TiledOffset(x, y, pitch, log2)) << x << "," << y;
            // The span is measured from the 4 KiB page that holds the tile base, not from the base
            // itself.
            const uint32_t page = tile & ~0xFFFu;
            EXPECT_GE(TiledOffset(x, y, pitch, log2), page) << x << "," << y;
            EXPECT_LT(TiledOffset(x, y, pitch, log2), page + native::TiledTileSpan(log2)) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, TiledRowTest, testing::Values(0u, 1u, 2u, 3u, 4u),
                         [](const auto& info) { return std::to_string(1u << info.param) + "Bytes"; });

// The run is the smaller of 8 blocks and 16 bytes: single bytes stop at 8 blocks though 16 would
// fit, and 4-byte blocks stop at 16 / 4 = 4.
TEST(TiledRunBlocks, IsAtMost8BlocksAnd16Bytes) {
    EXPECT_EQ(native::TiledRunBlocks(1), 8u);
    EXPECT_EQ(native::TiledRunBlocks(2), 8u);
    EXPECT_EQ(native::TiledRunBlocks(4), 4u);
    EXPECT_EQ(native::TiledRunBlocks(8), 2u);
    EXPECT_EQ(native::TiledRunBlocks(16), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// Staging a texture: guest memory untiled, swapped and converted into the
// staging area, one copy region per level and layer; a texture that does not
// fit is refused whole, and one that can never fit is said so once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/physical_memory.h"
#include "graphics/texture_cache/texel_conversion.h"
#include "graphics/texture_cache/texture_cache.h"
#include "graphics/texture_cache/texture_cache_state.h"
#include "graphics/texture_cache/texture_staging.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "texture_cache/fetch_builder.h"

namespace {
namespace QEL_TEST_UNIT {

using native::Format;
using native::Layout;
using texture_test::FetchPlan;
using texture_test::MakeFetch;
using texture_test::Pattern;

// The two halves that staging needs together: where the levels lie in guest memory, and how their
// blocks are built.
struct Texture {
    Layout layout;
    Format format;
};

Texture Describe(const FetchPlan& plan) {
    Texture t;
    // These are EXPECT and not ASSERT because GoogleTest's fatal checks return from the function
    // without a value, which a function returning a Texture cannot do. A plan that cannot be read
    // therefore marks the test failed but lets it run on.
    EXPECT_TRUE(native::GetLayout(MakeFetch(plan), t.layout));
    EXPECT_TRUE(native::GetFormat(plan.format, t.format));
    return t;
}

// The bytes an image of the texture's base level holds, from the linear
// source of its blocks as the host reads them.
std::vector<uint8_t> HostBytes(const Format& format, std::vector<uint8_t> linear) {
    // Other formats reach the host with the bytes of the source. A 4444 texel grows from two bytes
    // to four, so the output is twice as long, and the count handed to Expand4444 is in texels,
    // half the number of bytes.
    if (format.conversion != native::Conversion::kExpand4444) return linear;
    std::vector<uint8_t> out(linear.size() * 2);
    native::Expand4444(linear.data(), linear.size() / 2, out.data());
    return out;
}

// One texture to stage. The plan's fields are named in the order FetchPlan declares them, as C++
// requires of designated initializers.
struct UntileCase {
    const char* name;
    FetchPlan plan;
};

class UntileTest : public testing::TestWithParam<UntileCase> {
protected:
    test_support::GuestImage image;
};

TEST_P(UntileTest, StagesTheLinearSource) {
    // The test runs the staging backwards: it starts from the linear bytes it wants to see, swaps
    // and tiles them into guest memory, then expects StageTexture to recover them.
    const FetchPlan& plan = GetParam().plan;
    const Texture t = Describe(plan);
    const uint32_t bpb = t.format.bytes_per_block;
    // Sizes are counted in blocks and rounded up, so a partial block still takes a whole one. A
    // compressed texture of 204 x 76 with blocks of 4 x 4 is 51 x 19 blocks.
    const uint32_t wide = (plan.width + t.format.block_width - 1) / t.format.block_width;
    const uint32_t high = (plan.height + t.format.block_height - 1) / t.format.block_height;
    const std::vector<uint8_t> linear = Pattern(size_t{wide} * high * bpb, plan.format + plan.width);
    // The guest holds the blocks in its byte order: each row swapped (each
    // swap undoes itself, a row's trailing partial unit left).
    std::vector<uint8_t> guest = linear;
    // Swapping by row matters when a row is not a whole number of units. A row of 99 one-byte
    // texels swapped in pairs leaves its last byte alone; one swap over the whole buffer would
    // pair that byte with the first of the next row.
    for (uint32_t r = 0; r < high; ++r) native::SwapEndian(guest.data() + size_t{r} * wide * bpb, wide * bpb, plan.endian);
    const auto level = native::Place(t.layout, t.format, 0);
    if (plan.tiled) {
        texture_test::WriteTiled(image.base(), plan.base, level.row_pitch, bpb, wide, high, guest);
    } else {
        // An untiled row holds wide * bpb bytes, but the next one starts row_bytes further on. The
        // gap between them is not part of the linear source and must not reach the staging area.
        texture_test::WriteRows(image.base(), plan.base, level.row_bytes, wide * bpb, high, guest);
    }

    // The extra 64 bytes leave room for the 32 bytes the area counts as already used and 32 more
    // behind the texture. Starting at 32 instead of 0 shows that both the writes and the region's
    // offset take the used bytes into account.
    std::vector<uint8_t> staging(native::UploadSize(t.layout, t.format) + 64, 0xCC);
    native::StagingArea area{staging.data(), staging.size(), 32};
    native::StagingScratch scratch;
    // Fatal on failure, since the checks below read the staged bytes and the first region.
    ASSERT_TRUE(native::StageTexture(image.base(), t.layout, t.format, plan.endian, area, scratch));

    const std::vector<uint8_t> expected = HostBytes(t.format, linear);
    // Tiling, byte order and row gaps are all gone at this point, so the staged bytes equal the
    // source, widened for 4444.
    EXPECT_EQ(std::vector<uint8_t>(staging.begin() + 32, staging.begin() + 32 + expected.size()), expected);
    ASSERT_EQ(scratch.regions.size(), 1u);
    EXPECT_EQ(scratch.regions[0].bufferOffset, 32u);
    // Vulkan counts bufferRowLength in texels, not in blocks or bytes. The rows are packed
    // tightly: a texture 70 wide in a pitch of 128 gives 70, because the pitch belongs to guest
    // memory alone.
    EXPECT_EQ(scratch.regions[0].bufferRowLength, wide * t.format.block_width);
    // The extent is the texture's true size in texels, without rounding up to whole blocks.
    EXPECT_EQ(scratch.regions[0].imageExtent.width, plan.width);
    EXPECT_EQ(scratch.regions[0].imageExtent.height, plan.height);
}

// The sizes are picked around the tiles of 32 x 32 blocks and the swap units. 200 x 70 is six
// whole tiles and 8 columns across, two tiles and 6 rows down; 136 x 132 in blocks of 4 x 4 is 34
// x 33, just past one tile each way. A width of 45 two-byte texels makes rows of 90 bytes, which
// leaves 2 bytes over when swapping in units of 4. A pitch above the width checks that the tiles
// are found by the pitch and the copy stops at the width.
INSTANTIATE_TEST_SUITE_P(
    Textures, UntileTest,
    testing::Values(UntileCase{"TiledRgba8", {.format = 6, .width = 64, .height = 64, .base = 0x100000, .tiled = true}},
                    UntileCase{"TiledRgba8OfOddSizeInAWiderPitch",
                               {.format = 6, .width = 70, .height = 37, .base = 0x100000, .pitch = 128, .tiled = true}},
                    UntileCase{"TiledBc1SwappedIn16BitUnits",
                               {.format = 18, .width = 64, .height = 32, .base = 0x100000, .tiled = true, .endian = 1}},
                    UntileCase{"Tiled4444WidenedTo8888",
                               {.format = 15, .width = 32, .height = 48, .base = 0x100000, .tiled = true, .endian = 1}},
                    UntileCase{"TiledOneByteTexels",
                               {.format = 2, .width = 100, .height = 9, .base = 0x100000, .tiled = true}},
                    UntileCase{"TiledSixteenByteTexels",
                               {.format = 38, .width = 40, .height = 40, .base = 0x100000, .tiled = true, .endian = 2}},
                    UntileCase{"TiledRgba8SwappedOverSeveralTilesWithPartialOnesRightAndBelow",
                               {.format = 6, .width = 200, .height = 70, .base = 0x100000, .tiled = true, .endian = 2}},
                    UntileCase{"TiledBc1EndingInsideARunInAWiderPitch",
                               {.format = 18, .width = 204, .height = 76, .base = 0x100000, .pitch = 256, .tiled = true,
                                .endian = 1}},
                    UntileCase{"TiledBc3OfPartialTiles",
                               {.format = 20, .width = 136, .height = 132, .base = 0x100000, .tiled = true, .endian = 1}},
                    UntileCase{"Tiled4444EndingInsideARunInAWiderPitch",
                               {.format = 15, .width = 70, .height = 33, .base = 0x100000, .pitch = 128, .tiled = true,
                                .endian = 1}},
                    UntileCase{"Tiled4444OfAnOddWidthSwappedIn32BitUnits",
                               {.format = 15, .width = 45, .height = 19, .base = 0x100000, .tiled = true, .endian = 2}},
                    UntileCase{"TiledOneByteTexelsOfAnOddWidthSwappedIn16BitUnits",
                               {.format = 2, .width = 99, .height = 40, .base = 0x100000, .tiled = true, .endian = 1}},
                    UntileCase{"TiledEightByteTexelsWithPartialTiles",
                               {.format = 26, .width = 33, .height = 31, .base = 0x100000, .tiled = true, .endian = 2}},
                    UntileCase{"TiledSixteenByteTexelsHalvesSwappedInAWiderPitch",
                               {.format = 38, .width = 45, .height = 35, .base = 0x100000, .pitch = 64, .tiled = true,
                                .endian = 3}},
                    UntileCase{"TiledRgba8OfOneTexel", {.format = 6, .width = 1, .height = 1, .base = 0x100000, .tiled = true}},
                    UntileCase{"UntiledRgba8SwappedIn32BitUnits",
                               {.format = 6, .width = 50, .height = 20, .base = 0x100000, .pitch = 64, .endian = 2}},
                    UntileCase{"UntiledBc3", {.format = 20, .width = 24, .height = 16, .base = 0x100000}}),
    [](const auto& info) { return std::string(info.param.name); });

class StagingTest : public testing::Test {
protected:
    test_support::GuestImage image;
    // Holds the regions of the latest StageTexture call, so a test must read them before it stages
    // again.
    native::StagingScratch scratch;
};

TEST_F(StagingTest, GivesEachLevelAndLayerARegion) {
    const Texture t = Describe({.format = 6,
                                .width = 32,
                                .height = 8,
                                .base = 0x100000,
                                .mip = 0x200000,
                                .tiled = true,
                                .layers = 2,
                                .highest = 2});
    // Exactly UploadSize bytes, with nothing to spare, so the staging succeeds only if the size
    // counted beforehand covers what is written.
    std::vector<uint8_t> staging(native::UploadSize(t.layout, t.format));
    native::StagingArea area{staging.data(), staging.size(), 0};
    ASSERT_TRUE(native::StageTexture(image.base(), t.layout, t.format, 0, area, scratch));
    struct Expected {
        uint32_t offset, level, layer, width, height;
    };
    // Levels are the outer order and layers the inner one. Level 0 takes 32 * 8 * 4 = 1024 bytes a
    // layer, level 1 takes 256 and level 2 takes 64, so the offsets run 0, 1024, 2048, 2304, 2560,
    // 2624 and end at 2688.
    const Expected expected[] = {{0, 0, 0, 32, 8},    {1024, 0, 1, 32, 8}, {2048, 1, 0, 16, 4},
                                 {2304, 1, 1, 16, 4}, {2560, 2, 0, 8, 2},  {2624, 2, 1, 8, 2}};
    // Fatal, because the loop below indexes the regions by the expected count.
    ASSERT_EQ(scratch.regions.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& r = scratch.regions[i];
        EXPECT_EQ(r.bufferOffset, expected[i].offset) << i;
        EXPECT_EQ(r.imageSubresource.mipLevel, expected[i].level) << i;
        EXPECT_EQ(r.imageSubresource.baseArrayLayer, expected[i].layer) << i;
        EXPECT_EQ(r.imageExtent.width, expected[i].width) << i;
        EXPECT_EQ(r.imageExtent.height, expected[i].height) << i;
        // The row length equals the level's own width, so smaller levels are packed as tightly as
        // the first.
        EXPECT_EQ(r.bufferRowLength, expected[i].width) << i;
    }
    EXPECT_EQ(area.used, 2688u);
}

TEST_F(StagingTest, StagesEveryLevelOfAPackedTiledMipChain) {
    // 64 x 64 with levels 1 to 6: levels 2 to 6 share the packed tail, each
    // at its own place in it, the smallest a single texel.
    const FetchPlan plan{.format = 6,
                         .width = 64,
                         .height = 64,
                         .base = 0x100000,
                         .mip = 0x200000,
                         .tiled = true,
                         .packed = true,
                         .highest = 6,
                         .endian = 2};
    const Texture t = Describe(plan);
    // The chain must really reach level 6: 64 >> 6 is 1, the single texel. A layout that ended
    // sooner would leave later levels of this test without a region.
    ASSERT_EQ(t.layout.last_level, 6u);
    std::vector<std::vector<uint8_t>> linear;
    for (uint32_t level = 0; level <= 6; ++level) {
        const uint32_t size = std::max(64u >> level, 1u);
        // Each level gets its own pattern, from 40 + level, so a level read from a neighbour's
        // place in the tail does not match.
        linear.push_back(Pattern(size_t{size} * size * 4, 40 + level));
        std::vector<uint8_t> guest = linear.back();
        // One swap over the whole level is enough here, unlike in the test above, because rows of
        // four-byte texels are whole 32-bit units.
        native::SwapEndian(guest.data(), guest.size(), 2);
        // Place gives the address of the level and its offset inside the tail. Levels that share
        // the tail differ by tail_x and tail_y, so leaving those out would write them over one
        // another.
        const auto p = native::Place(t.layout, t.format, level);
        texture_test::WriteTiled(image.base(), static_cast<uint32_t>(p.address), p.row_pitch, 4, size, size, guest,
                                 p.tail_x, p.tail_y);
    }
    std::vector<uint8_t> staging(native::UploadSize(t.layout, t.format), 0xCC);
    native::StagingArea area{staging.data(), staging.size(), 0};
    ASSERT_TRUE(native::StageTexture(image.base(), t.layout, t.format, 2, area, scratch));
    // With a single layer there is one region for each level, and the region's index below is the
    // level.
    ASSERT_EQ(scratch.regions.size(), 7u);
    for (uint32_t level = 0; level <= 6; ++level) {
        const auto& r = scratch.regions[level];
        const auto at = staging.begin() + static_cast<std::ptrdiff_t>(r.bufferOffset);
        EXPECT_EQ(std::vector<uint8_t>(at, at + static_cast<std::ptrdiff_t>(linear[level].size())), linear[level])
            << "level " << level;
    }
}

TEST_F(StagingTest, ReadsLevel1AtTheMipAddressAndStartsThereWithoutABase) {
    const Texture t = Describe({.format = 6, .width = 64, .height = 64, .mip = 0x200000, .highest = 1});
    // Level 1 is 32 x 32 texels in untiled rows of 256 bytes.
    const std::vector<uint8_t> linear = Pattern(32 * 32 * 4, 3);
    // Each row carries 32 * 4 = 128 bytes of the 256 between row starts.
    texture_test::WriteRows(image.base(), 0x200000, 256, 128, 32, linear);
    std::vector<uint8_t> staging(native::UploadSize(t.layout, t.format));
    native::StagingArea area{staging.data(), staging.size(), 0};
    ASSERT_TRUE(native::StageTexture(image.base(), t.layout, t.format, 0, area, scratch));
    // Comparing whole vectors also checks the length: UploadSize must be 4096 for level 1 alone,
    // with nothing set aside for the level 0 that has no memory.
    EXPECT_EQ(staging, linear);
    ASSERT_EQ(scratch.regions.size(), 1u);
    // The region keeps the guest's level number 1; it is not counted again from 0 because level 0
    // is left out.
    EXPECT_EQ(scratch.regions[0].imageSubresource.mipLevel, 1u);
}

TEST_F(StagingTest, FillsTheAreaExactlyAndRefusesOneByteMore) {
    const Texture t = Describe({.format = 18, .width = 64, .height = 64, .base = 0x100000, .tiled = true});
    const uint64_t size = native::UploadSize(t.layout, t.format);
    std::vector<uint8_t> staging(size + 16, 0xCC);
    // 16 bytes are used and exactly the texture's size remains, so the end of the texture meets
    // the end of the area. That must still count as a fit.
    native::StagingArea exact{staging.data(), size + 16, 16};
    EXPECT_TRUE(native::StageTexture(image.base(), t.layout, t.format, 0, exact, scratch));
    EXPECT_EQ(exact.used, size + 16);

    std::fill(staging.begin(), staging.end(), 0xCC);
    // The same buffer with one more byte used, so the texture would end one byte past the area.
    native::StagingArea almost{staging.data(), size + 16, 17};
    EXPECT_FALSE(native::StageTexture(image.base(), t.layout, t.format, 0, almost, scratch));
    // A refusal leaves the area as it was, so that the caller can go on staging other textures at
    // the same offset. The regions of the successful call above must be gone as well, or they
    // would be taken for copies of this texture.
    EXPECT_EQ(almost.used, 17u);
    EXPECT_TRUE(scratch.regions.empty());
    EXPECT_EQ(staging, std::vector<uint8_t>(size + 16, 0xCC));
}

TEST_F(StagingTest, RefusesTheLargestArrayWithNothingWritten) {
    // 8192 x 8192 x 64 layers of 16-byte texels: 2^36 bytes, 0 in 32 bits.
    const Texture t =
        Describe({.format = 38, .width = 8192, .height = 8192, .base = 0x100000, .tiled = true, .layers = 64});
    // A megabyte is far too small, but a size that had wrapped to 0 would seem to fit. The refusal
    // therefore depends on 64-bit arithmetic, and it has to come before the first write.
    std::vector<uint8_t> staging(1 << 20, 0xCC);
    native::StagingArea area{staging.data(), staging.size(), 0};
    EXPECT_FALSE(native::StageTexture(image.base(), t.layout, t.format, 0, area, scratch));
    EXPECT_EQ(area.used, 0u);
    EXPECT_EQ(staging, std::vector<uint8_t>(1 << 20, 0xCC));
}

TEST_F(StagingTest, ReadsRowsPast512MiBAsZeros) {
    // 64 texels of 4 bytes a row from the last page: rows 0-15 are there.
    const Texture t = Describe({.format = 6, .width = 64, .height = 20, .base = 0x1FFFF000});
    const std::vector<uint8_t> page = Pattern(4096, 9);
    // The page starts at 0x1FFFF000, 4096 bytes below the end at 0x20000000, so the copy fills
    // guest memory to its last byte.
    std::memcpy(native::PhysicalByte(image.base(), 0x1FFFF000), page.data(), page.size());
    // Filling with 0xCC shows that the missing rows are written as zeros and not merely skipped; a
    // skipped row would keep the fill.
    std::vector<uint8_t> staging(native::UploadSize(t.layout, t.format), 0xCC);
    native::StagingArea area{staging.data(), staging.size(), 0};
    ASSERT_TRUE(native::StageTexture(image.base(), t.layout, t.format, 0, area, scratch));
    EXPECT_EQ(std::vector<uint8_t>(staging.begin(), staging.begin() + 4096), page);
    // Rows of 256 bytes put 16 of the 20 rows in the page, and the last 4 rows must be zeros.
    EXPECT_EQ(std::vector<uint8_t>(staging.begin() + 4096, staging.end()), std::vector<uint8_t>(4 * 256, 0));
}

TEST_F(StagingTest, ReadsTiledRunsPast512MiBAsZeros) {
    // A tiled level whose second macro row lies past the end.
    const Texture t = Describe({.format = 6, .width = 32, .height = 64, .base = 0x1FFFF000, .tiled = true});
    const std::vector<uint8_t> page = Pattern(4096, 11);
    std::memcpy(native::PhysicalByte(image.base(), 0x1FFFF000), page.data(), page.size());
    std::vector<uint8_t> staging(native::UploadSize(t.layout, t.format), 0xCC);
    native::StagingArea area{staging.data(), staging.size(), 0};
    ASSERT_TRUE(native::StageTexture(image.base(), t.layout, t.format, 0, area, scratch));
    // Untiling changes the order of the page's bytes, so the first half is only checked for
    // holding data at all. The exact order is the business of the untile tests.
    EXPECT_NE(std::vector<uint8_t>(staging.begin(), staging.begin() + 4096), std::vector<uint8_t>(4096, 0));
    // The level is 32 * 64 * 4 = 8192 bytes. Its upper 32 rows fill the one page that exists, and
    // the lower 32 are the zeros.
    EXPECT_EQ(std::vector<uint8_t>(staging.begin() + 4096, staging.end()), std::vector<uint8_t>(4096, 0));
}

// The cache's upload with a staging slot of host memory: the refusals need no device.
class DeferredUploadTest : public testing::Test {
protected:
    void SetUp() override {
        // The slot is 65536 bytes, the figure the log message below is expected to name as a
        // frame's room.
        memory.assign(1 << 16, 0xCC);
        auto& slot = cache.state().upload_slots.emplace_back();
        // The slot points into the vector's own storage, so memory must not grow or be reassigned
        // once this is set.
        slot.mapped = memory.data();
        slot.size = memory.size();
    }
    // The cache's own texture type, not the Texture of the top of the file. Only the layout and
    // format are filled in, and the rest keeps its defaults, which is all an upload that is
    // refused needs.
    native::TextureCache::State::Texture Make(const FetchPlan& plan) {
        native::TextureCache::State::Texture t;
        const Texture d = Describe(plan);
        t.layout = d.layout;
        t.format = d.format;
        return t;
    }
    test_support::GuestImage image;
    std::vector<uint8_t> memory;
    // Declared after memory, so it is destroyed first and its slot's pointer stays valid for as
    // long as the cache exists.
    native::TextureCache cache;
};

TEST_F(DeferredUploadTest, DefersATextureLargerThanTheStagingBufferAndSaysSoOnce) {
    // The capture has to be in place before the first upload, since the message is expected once
    // and the first refusal is the one that can write it.
    test_support::LogFileCapture log;
    auto t = Make({.format = 38, .width = 8192, .height = 8192, .base = 0x100000, .tiled = true, .layers = 64});
    EXPECT_FALSE(cache.state().Upload(image.base(), t));
    // The second refusal counts as deferred again but adds no line to the log. Without that, a
    // texture drawn every frame would fill the log.
    EXPECT_FALSE(cache.state().Upload(image.base(), t));
    EXPECT_EQ(cache.state().stats.deferred, 2u);
    EXPECT_EQ(cache.state().staging_used, 0u);
    EXPECT_FALSE(t.loaded);
    // The message names the texture by its address in eight hexadecimal digits and gives both
    // sizes in full: 68719476736 is 2^36, and 65536 is the slot made in SetUp.
    EXPECT_EQ(test_support::Occurrences(log.Text(),
                                        "native renderer: texture at 00100000: 8192x8192x64 format 109 "
                                        "needs 68719476736 staging bytes, more than the 65536 of a frame; "
                                        "it is never uploaded"),
              1u);
    // Nothing was staged before either refusal: the slot still holds its fill.
    EXPECT_EQ(memory, std::vector<uint8_t>(1 << 16, 0xCC));
}

TEST_F(DeferredUploadTest, DefersATextureThatOnlyMissesTheRestOfThisFrameInSilence) {
    test_support::LogFileCapture log;
    // Leaves 256 bytes of the frame. The texture needs 64 * 64 * 4 = 16384, which would fit an
    // empty slot of 65536 but not what remains now.
    cache.state().staging_used = (1 << 16) - 0x100;
    auto t = Make({.format = 6, .width = 64, .height = 64, .base = 0x100000, .tiled = true});
    EXPECT_FALSE(cache.state().Upload(image.base(), t));
    EXPECT_EQ(cache.state().stats.deferred, 1u);
    // Deferring is no lasting verdict here, as the texture fits a frame with more room left, so
    // the message about never uploading would be untrue.
    EXPECT_EQ(test_support::Occurrences(log.Text(), "never uploaded"), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

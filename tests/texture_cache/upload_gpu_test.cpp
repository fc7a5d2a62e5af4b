// Textures in guest memory uploaded on the software device: each image,
// read back, holds the linear source its guest texture was made from, for
// tiled and untiled layouts, block formats, the 4-4-4-4 widening, mip levels
// and layers; reloads replace the contents; an upload that does not fit this
// frame's staging waits for a later frame; samplers are made once per key.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/texture_cache/samplers.h"
#include "graphics/texture_cache/texel_conversion.h"
#include "graphics/texture_cache/texture_cache.h"
#include "graphics/texture_cache/texture_cache_state.h"
#include "passes/headless_device.h"
#include "support/guest_image.h"
#include "texture_cache/fetch_builder.h"

namespace {
namespace QEL_TEST_UNIT {

namespace vk = native::vk;
using native::TextureCache;
using Texture = native::TextureCache::State::Texture;
using texture_test::FetchPlan;
using texture_test::MakeFetch;
using texture_test::Pattern;

// One cache and one guest image for the process: each cache holds two 64 MiB staging buffers.
TextureCache* Cache() {
    // The lambda runs once, at the first call, so a device or Init failure is kept as null and
    // each later test gets the same null at SetUp instead of trying again.
    static TextureCache* const cache = [] {
        const auto& h = passes_test::HeadlessDevice();
        if (!h.error.empty()) return static_cast<TextureCache*>(nullptr);
        auto* made = new TextureCache;
        // Set before a texture can be made: Vulkan lets vkCmdCopyImageToBuffer read only from an
        // image created with this usage, and ReadBack copies from these images.
        made->state().extra_texture_usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT;  // for the read-backs
        return made->Init(h.context, 2) ? made : nullptr;
    }();
    return cache;
}

uint8_t* Guest() {
    // The tests share this memory and nothing clears it between them, so each test that writes
    // guest texels uses base and mip addresses of its own.
    static auto* const image = new test_support::GuestImage;
    return image->base();
}

// Waits for the queue to go idle instead of using a fence, so when it returns true the commands
// have finished, the image can be read back and the staging can be filled again.
bool Submit(VkCommandBuffer commands) {
    const auto& h = passes_test::HeadlessDevice();
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commands;
    return vk::vkQueueSubmit(h.context.queue, 1, &submit, VK_NULL_HANDLE) == VK_SUCCESS &&
           vk::vkQueueWaitIdle(h.context.queue) == VK_SUCCESS;
}

// The bytes of one level and layer of a texture, as tightly packed rows of blocks.
std::vector<uint8_t> ReadBack(const Texture& t, uint32_t level, uint32_t layer) {
    // Each level halves the sides but stops at one texel: level 5 of a 32 x 32 cube is 1 x 1.
    const uint32_t width = std::max(t.layout.width >> level, 1u), height = std::max(t.layout.height >> level, 1u);
    const uint32_t bw = t.format.block_width;
    // Sides round up to whole blocks, which are taken as square: 36 x 20 texels in 4 x 4 blocks
    // are 9 by 5 blocks. The host's block size is used because widened 4-4-4-4 texels take twice
    // their guest bytes.
    const VkDeviceSize size =
        VkDeviceSize{(width + bw - 1) / bw} * ((height + bw - 1) / bw) * native::HostBytesPerBlock(t.format);
    passes_test::HostBuffer buffer;
    if (!passes_test::MakeHostBuffer(size, VK_BUFFER_USAGE_TRANSFER_DST_BIT, buffer)) return {};
    const bool ok = passes_test::RunCommands([&](VkCommandBuffer cmd) {
        // The barrier covers all levels and layers although one is copied, so the whole image
        // keeps a single layout. The old layout has to be the one the upload left the image in.
        VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
        barrier.srcAccessMask = VK_ACCESS_SHADER_READ_BIT;
        barrier.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
        barrier.oldLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
        barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = t.image;
        barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, t.level_count, 0, t.layout.layers};
        vk::vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                                 nullptr, 0, nullptr, 1, &barrier);
        // Row length and image height stay zero, which in Vulkan means the buffer is packed
        // tightly to the extent. That is why the result compares directly with a linear source.
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, layer, 1};
        region.imageExtent = {width, height, 1};
        vk::vkCmdCopyImageToBuffer(cmd, t.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer.buffer, 1, &region);
        // Turns the same barrier round, so the image is back in the shader-read layout and can be
        // read again, as the tests with several levels and layers do.
        std::swap(barrier.oldLayout, barrier.newLayout);
        barrier.srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
        barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
        vk::vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 0,
                                 nullptr, 0, nullptr, 1, &barrier);
    });
    // Stays empty if the commands failed, as with the early return above. No expected level is
    // empty, so the caller's comparison then fails.
    std::vector<uint8_t> bytes;
    if (ok) bytes.assign(static_cast<uint8_t*>(buffer.mapped), static_cast<uint8_t*>(buffer.mapped) + size);
    passes_test::FreeHostBuffer(buffer);
    return bytes;
}

// A test makes a texture with Make, puts its texels in guest memory with WriteLevel, runs
// UploadNow and compares ReadBack with the source. The cache outlives each test, so its counters
// are compared as differences from a value read earlier.
class UploadGpuTest : public testing::Test {
protected:
    void SetUp() override {
        cache_ = Cache();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies use cache_
        // without checking it.
        ASSERT_NE(cache_, nullptr) << passes_test::HeadlessDevice().error;
    }
    // Fills in by hand what CreateTexture works from, in order: key, layout, format, endian. False
    // means that the layout or format is not supported or that the image could not be made.
    bool Make(const FetchPlan& plan, Texture& t) {
        t = Texture{};
        t.key = MakeFetch(plan);
        if (!native::GetLayout(t.key, t.layout) || !native::GetFormat(plan.format, t.format)) return false;
        t.endian = plan.endian;
        return cache_->state().CreateTexture(t);
    }
    // Uploads in a frame of its own and runs the frame's upload commands.
    bool UploadNow(Texture& t, uint32_t frame = 0) {
        // Upload only records between BeginUploads and EndUploads; the copies run at Submit. A
        // null command buffer means nothing was recorded, which counts as a failure here.
        cache_->BeginUploads(frame);
        if (!cache_->state().Upload(Guest(), t)) return false;
        const VkCommandBuffer commands = cache_->EndUploads();
        return commands != VK_NULL_HANDLE && Submit(commands);
    }
    // Writes the level and layer's blocks in the texture's guest layout and byte order.
    void WriteLevel(const Texture& t, uint32_t level, uint32_t layer, std::vector<uint8_t> linear) {
        // The vector is taken by value, so the swap leaves the caller's source in host order for
        // the later comparison. It relies on the upload's own swap undoing this one.
        native::SwapEndian(linear.data(), linear.size(), t.endian);
        const auto p = native::Place(t.layout, t.format, level);
        const uint32_t wb = native::LevelBlocksWide(t.layout, t.format, level);
        const uint32_t hb = native::LevelBlocksHigh(t.layout, t.format, level);
        // Layers of a level lie level_size bytes apart: layer 2 starts two level sizes past the
        // level's address.
        const uint32_t at = static_cast<uint32_t>(p.address + layer * p.level_size);
        if (t.layout.tiled) {
            texture_test::WriteTiled(Guest(), at, p.row_pitch, t.format.bytes_per_block, wb, hb, linear, p.tail_x,
                                     p.tail_y);
        } else {
            // For untiled rows the level's place in a packed tail becomes a byte offset: tail_y
            // whole rows plus tail_x blocks. Rows start row_bytes apart, which can be more than
            // the bytes written: 50 texels of 4 bytes fill 200 bytes of a row with a pitch of 64
            // texels.
            texture_test::WriteRows(Guest(), at + p.tail_y * p.row_bytes + p.tail_x * t.format.bytes_per_block,
                                    p.row_bytes, wb * t.format.bytes_per_block, hb, linear);
        }
    }
    // Counts guest bytes, before any widening: 32 x 32 texels of format 15 are 2048 bytes, and
    // Widened makes 4096 of them.
    static size_t LevelBytes(const Texture& t, uint32_t level) {
        return size_t{native::LevelBlocksWide(t.layout, t.format, level)} *
               native::LevelBlocksHigh(t.layout, t.format, level) * t.format.bytes_per_block;
    }
    // What the image should hold for a linear source in host byte order. Formats with another
    // conversion, or none, are expected back unchanged.
    static std::vector<uint8_t> Widened(const Texture& t, const std::vector<uint8_t>& linear) {
        if (t.format.conversion != native::Conversion::kExpand4444) return linear;
        std::vector<uint8_t> out(linear.size() * 2);
        native::Expand4444(linear.data(), linear.size() / 2, out.data());
        return out;
    }
    TextureCache* cache_ = nullptr;
};

// The name becomes the end of the test's name, so it may hold only letters, digits and
// underscores.
struct UploadCase {
    const char* name;
    FetchPlan plan;
};

class UploadReadBackTest : public UploadGpuTest, public testing::WithParamInterface<UploadCase> {};

TEST_P(UploadReadBackTest, ReadsBackTheLinearSource) {
    Texture t;
    ASSERT_TRUE(Make(GetParam().plan, t));
    // The seed follows the format, so cases of different formats get different patterns: 43 for
    // format 6, 127 for format 18.
    const std::vector<uint8_t> linear = Pattern(LevelBytes(t, 0), GetParam().plan.format * 7 + 1);
    WriteLevel(t, 0, 0, linear);
    ASSERT_TRUE(UploadNow(t));
    EXPECT_EQ(ReadBack(t, 0, 0), Widened(t, linear));
    EXPECT_TRUE(t.loaded);
}

// The bases are 1 MiB apart, far more than the 16 KiB of the largest case, so no case overwrites
// another. Width 50 with pitch 64 leaves a gap after each untiled row, and 36 x 20 gives odd block
// counts, 9 by 5.
INSTANTIATE_TEST_SUITE_P(
    Textures, UploadReadBackTest,
    testing::Values(
        UploadCase{"TiledRgba8", {.format = 6, .width = 64, .height = 64, .base = 0x1000000, .tiled = true}},
        UploadCase{"TiledBc1",
                   {.format = 18, .width = 64, .height = 64, .base = 0x1100000, .tiled = true, .endian = 1}},
        UploadCase{"Tiled4444",
                   {.format = 15, .width = 32, .height = 32, .base = 0x1200000, .tiled = true, .endian = 1}},
        UploadCase{"UntiledRgba8InEndianMode2",
                   {.format = 6, .width = 50, .height = 20, .base = 0x1300000, .pitch = 64, .endian = 2}},
        UploadCase{"TiledFourFloats", {.format = 38, .width = 24, .height = 24, .base = 0x1400000, .tiled = true}},
        UploadCase{"TiledBc3OfOddBlocks", {.format = 20, .width = 36, .height = 20, .base = 0x1500000, .tiled = true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UploadGpuTest, UploadsEveryLevelAndLayerOfATiledArray) {
    Texture t;
    ASSERT_TRUE(Make({.format = 6,
                      .width = 64,
                      .height = 32,
                      .base = 0x2000000,
                      .mip = 0x2100000,
                      .tiled = true,
                      .layers = 3,
                      .highest = 3},
                     t));
    // The highest level is 3 and level 0 counts too, which makes four.
    ASSERT_EQ(t.level_count, 4u);
    std::vector<std::vector<uint8_t>> sources;
    for (uint32_t level = 0; level < 4; ++level) {
        for (uint32_t layer = 0; layer < 3; ++layer) {
            // Seeds run from 100 to 111, one for each pair of level and layer, so a layer copied
            // to the wrong place shows up as a mismatch. The source of a pair is at level * 3 +
            // layer.
            sources.push_back(Pattern(LevelBytes(t, level), 100 + level * 3 + layer));
            WriteLevel(t, level, layer, sources.back());
        }
    }
    ASSERT_TRUE(UploadNow(t));
    for (uint32_t level = 0; level < 4; ++level) {
        for (uint32_t layer = 0; layer < 3; ++layer) {
            EXPECT_EQ(ReadBack(t, level, layer), sources[level * 3 + layer]) << "level " << level << " layer " << layer;
        }
    }
}

TEST_F(UploadGpuTest, UploadsThePackedTailOfABc1Cube) {
    Texture t;
    ASSERT_TRUE(Make({.format = 18,
                      .width = 32,
                      .height = 32,
                      .base = 0x2200000,
                      .mip = 0x2300000,
                      .tiled = true,
                      .dimension = 3,
                      .packed = true,
                      .highest = 5},
                     t));
    // Level 0 has storage of its own; the 16 x 16 level and the smaller ones lie together in the
    // tail.
    ASSERT_EQ(t.layout.packed_tail_level, 1u);
    std::vector<std::vector<uint8_t>> sources;
    for (uint32_t level = 0; level <= 5; ++level) {
        for (uint32_t face = 0; face < 6; ++face) {
            // All sources are made first, in ascending order, because the writes below go the
            // other way and look them up at level * 6 + face.
            sources.push_back(Pattern(LevelBytes(t, level), 300 + level * 6 + face));
        }
    }
    // Tail levels share storage: write the deepest first, so each level's blocks stand.
    for (uint32_t level = 6; level-- > 0;) {
        for (uint32_t face = 0; face < 6; ++face) WriteLevel(t, level, face, sources[level * 6 + face]);
    }
    ASSERT_TRUE(UploadNow(t));
    // One face each of the level before the tail and the first two levels in it. Levels 3 to 5 are
    // not compared, since the shallower levels written after them may have taken their blocks.
    EXPECT_EQ(ReadBack(t, 0, 4), sources[0 * 6 + 4]);
    EXPECT_EQ(ReadBack(t, 1, 5), sources[1 * 6 + 5]);
    EXPECT_EQ(ReadBack(t, 2, 0), sources[2 * 6 + 0]);
}

TEST_F(UploadGpuTest, AReloadReplacesTheContents) {
    Texture t;
    ASSERT_TRUE(Make({.format = 6, .width = 32, .height = 32, .base = 0x2400000, .tiled = true}, t));
    WriteLevel(t, 0, 0, Pattern(LevelBytes(t, 0), 1));
    // Read before the first upload: that one must count as a load, and the second, of the same
    // Texture, as a reload and not as another load.
    const uint64_t loaded = cache_->state().stats.loaded, reloaded = cache_->state().stats.reloaded;
    ASSERT_TRUE(UploadNow(t, 0));
    const std::vector<uint8_t> second = Pattern(LevelBytes(t, 0), 2);
    WriteLevel(t, 0, 0, second);
    ASSERT_TRUE(UploadNow(t, 1));
    EXPECT_EQ(ReadBack(t, 0, 0), second);
    EXPECT_EQ(cache_->state().stats.loaded, loaded + 1);
    EXPECT_EQ(cache_->state().stats.reloaded, reloaded + 1);
}

TEST_F(UploadGpuTest, AnUploadThatFillsTheStagingExactlyFitsAndTheNextWaitsForAnotherFrame) {
    Texture first, second;
    ASSERT_TRUE(Make({.format = 6, .width = 64, .height = 64, .base = 0x2500000, .tiled = true}, first));
    ASSERT_TRUE(Make({.format = 6, .width = 64, .height = 64, .base = 0x2600000, .tiled = true}, second));
    const std::vector<uint8_t> source = Pattern(LevelBytes(second, 0), 5);
    WriteLevel(second, 0, 0, source);
    auto& s = cache_->state();
    cache_->BeginUploads(0);
    // Leaves exactly the 16384 bytes that one 64 x 64 texture of 4-byte texels needs. It is set
    // after BeginUploads because a new frame starts with room again, which the last upload of this
    // test depends on.
    s.staging_used = native::kStagingBytes - 64 * 64 * 4;
    const uint64_t deferred = s.stats.deferred;
    EXPECT_TRUE(s.Upload(Guest(), first));
    EXPECT_EQ(s.staging_used, native::kStagingBytes);
    // Not a byte is left, so the upload is refused and counted as deferred.
    EXPECT_FALSE(s.Upload(Guest(), second));
    EXPECT_EQ(s.stats.deferred, deferred + 1);
    // The refused upload must not cost the frame the one already recorded: the commands for the
    // first texture are still handed over.
    const VkCommandBuffer commands = cache_->EndUploads();
    ASSERT_NE(commands, VK_NULL_HANDLE);
    ASSERT_TRUE(Submit(commands));
    EXPECT_FALSE(second.loaded);

    ASSERT_TRUE(UploadNow(second, 1));
    EXPECT_EQ(ReadBack(second, 0, 0), source);
}

TEST_F(UploadGpuTest, AFrameWithoutUploadsHandsNoCommandsOver) {
    // Callers have to check for null before they submit, as UploadNow does.
    cache_->BeginUploads(1);
    EXPECT_EQ(cache_->EndUploads(), VK_NULL_HANDLE);
}

TEST_F(UploadGpuTest, CreateTextureCountsTheImageAndSetsItsRanges) {
    // Index 0 counts the memory of plain textures; index 1, used in the next test, that of resolve
    // destinations.
    const uint64_t textures = native::GpuMemory().bytes[0].load();
    const uint32_t made = cache_->state().stats.textures_made;
    Texture t;
    ASSERT_TRUE(Make({.format = 6, .width = 64, .height = 64, .base = 0x2700000, .mip = 0x2800000, .highest = 2}, t));
    EXPECT_NE(t.image, VK_NULL_HANDLE);
    EXPECT_GT(t.memory_size, 0u);
    EXPECT_EQ(native::GpuMemory().bytes[0].load(), textures + t.memory_size);
    EXPECT_EQ(cache_->state().stats.textures_made, made + 1);
    EXPECT_EQ(t.level_count, 3u);
    EXPECT_EQ(t.base_range.start, 0x2700000u);
    // 64 rows of 64 texels at 4 bytes each: 16384 bytes.
    EXPECT_EQ(t.base_range.length, 64u * 256);
    EXPECT_EQ(t.mip_range.start, 0x2800000u);
    // Level 1 takes 32 rows of 256 bytes, 8192 in all. Level 2 takes 15 full rows and then only
    // the 16 texels, 64 bytes, of its last row, so the range ends at 12096 and not at the end of
    // that row.
    EXPECT_EQ(t.mip_range.length, 8192u + 15 * 256 + 64);
}

TEST_F(UploadGpuTest, AResolveDestinationGetsItsOwnViewAndOneLevel) {
    Texture t;
    // Make is not used, because it resets the texture and creates it at once, while the resolve
    // fields must be set before CreateTexture.
    t.key = MakeFetch({.format = 6, .width = 64, .height = 64, .base = 0x2900000, .highest = 3});
    ASSERT_TRUE(native::GetLayout(t.key, t.layout));
    ASSERT_TRUE(native::GetFormat(6, t.format));
    t.resolve_destination = true;
    // The host size is given separately from the guest's 64 x 64, here twice as large each way.
    t.host_width = 128;
    t.host_height = 128;
    const uint64_t resolved = native::GpuMemory().bytes[1].load();
    ASSERT_TRUE(cache_->state().CreateTexture(t));
    // The fetch constant asks for levels up to 3, but a resolve destination gets its base level
    // only.
    EXPECT_EQ(t.level_count, 1u);
    EXPECT_NE(t.own_view, VK_NULL_HANDLE);
    EXPECT_EQ(native::GpuMemory().bytes[1].load(), resolved + t.memory_size);
    EXPECT_EQ(t.base_range.length, 0u);  // its memory is tracked by the resolves
}

TEST_F(UploadGpuTest, MakesOneSamplerPerKey) {
    const native::TextureFetch fetch = MakeFetch({.width = 64, .height = 64, .base = 0x100000});
    const uint32_t made = cache_->state().stats.samplers_made;
    const uint64_t counted = native::GpuMemory().samplers.load();
    const VkSampler point = cache_->LookUpSampler(fetch, {0, 0, 0, 0, 0});
    ASSERT_NE(point, VK_NULL_HANDLE);
    EXPECT_EQ(cache_->LookUpSampler(fetch, {5, 0, 0, 0, 0}), point);  // the slot is not part of the sampler
    const VkSampler linear = cache_->LookUpSampler(fetch, {0, 1, 1, 1, 0});
    ASSERT_NE(linear, VK_NULL_HANDLE);
    EXPECT_NE(linear, point);
    const VkSampler anisotropic = cache_->LookUpSampler(fetch, {0, 0, 0, 0, 3});
    ASSERT_NE(anisotropic, VK_NULL_HANDLE);
    // Four lookups with three different keys: the one that differed only in its slot made nothing.
    EXPECT_EQ(cache_->state().stats.samplers_made, made + 3);
    EXPECT_EQ(native::GpuMemory().samplers.load(), counted + 3);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// Resolves on the software device: a cleared target resolved into a
// texture's resolve destination, which the next lookup of that texture
// answers; the exponent bias and the red-blue exchange in the copy; tiled
// resolves copying each its own tile's rectangle out of the tiled target,
// with the clears after the last tile; and a copy skipped when the frame's
// composition pool gives no set.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/device_state/register_shadow.h"
#include "graphics/passes/resolve_record.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "graphics/renderer_layout/tiling_record.h"
#include "graphics/texture_cache/texture_cache_state.h"
#include "guest/byte_order.h"
#include "passes/headless_device.h"
#include "renderer/vk_fakes.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

namespace vk = native::vk;
using passes_test::PassesGuestBase;
using passes_test::RunCommands;
using Texel = std::array<uint8_t, 4>;

constexpr uint32_t kArea = 0x4C200000u;  // this file's records in the shared guest image
constexpr uint32_t kDevice = kArea;
constexpr uint32_t kSurfaces = kArea + 0x10000u;
constexpr uint32_t kTextures = kArea + 0x20000u;
// The resolve record under test lies at the start of this area; the clear commands are written
// 0x1000 further on, so that neither overwrites the other.
constexpr uint32_t kRecords = kArea + 0x30000u;
constexpr uint32_t kTiling = kArea + 0x40000u;

// Surfaces of a pitch and EDRAM bases no other test of the process uses.
constexpr uint32_t kPlain = kSurfaces;         // pitch 96, 8:8:8:8
constexpr uint32_t kTiled = kSurfaces + 0x40;  // pitch 64, 8:8:8:8, at the last EDRAM tile

// The guest's words are big-endian, so each guest structure these tests build is stored through
// here rather than by plain host writes.
void Write(uint32_t address, uint32_t value) { guest::store_be<uint32_t>(PassesGuestBase(), address, value); }

// The pitch word goes in with its upper bits clear, which leaves the surface at one sample; the
// four-sample test below writes its own word with a sample field at bit 16.
void WriteSurface(uint32_t at, uint32_t pitch, uint32_t edram_base) {
    Write(at + 24, pitch);
    Write(at + 28, edram_base);  // format 0: 8:8:8:8
}

// Writes the depth surface as 0 as well, because the guest image is shared and a depth surface
// bound by another test would otherwise stay bound. Only render target 0 is set; the other slots
// are left as they are.
void Bind(uint32_t color0) {
    Write(native::kTitleDevice, kDevice);
    Write(kDevice + graphics::device_state::kRenderTargets, color0);
    Write(kDevice + graphics::device_state::kDepthStencilSurface, 0);
}

// A texture object of format 8:8:8:8 at a guest address in the 0xA0000000
// view, with the fetch constant the draws' register file would hold for it.
native::TextureFetch WriteTexture(uint32_t object, uint32_t physical, uint32_t width, uint32_t height,
                                  uint32_t word3 = 0) {
    // Word 1 joins the address and the format number 6 in its low bits. Word 2 holds each size
    // less one, the height from bit 13 up: 64 x 32 gives 63 | 31 << 13 = 0x3E03F. A width or
    // height of 0 would wrap, so both must be at least 1.
    const native::TextureFetch words = {
        2, (0xA0000000u | physical) | 6, (width - 1) | (height - 1) << 13, word3, 0, 1u << 9};
    for (uint32_t i = 0; i < 6; ++i) Write(object + native::kTextureObjectFetch + 4 * i, words[i]);
    // The object in memory keeps the 0xA0000000 view while the returned words carry the bare
    // physical address: for 0x0A100000 memory holds 0xAA100006 and the caller gets 0x0A100006. A
    // lookup with the returned words therefore finds the destination only if the resolve has
    // reduced the object's address to the physical one.
    native::TextureFetch registers = words;
    registers[1] = physical | 6;
    return registers;
}

// Zeroes the whole record first, since successive tests write theirs at the same address and an
// old rectangle, point or colour would remain. The presence bits are stored as given, so a test
// that names no rectangle or point gets a copy of the whole destination at its origin.
void WriteResolve(uint32_t at, uint32_t presence, uint32_t flags, uint32_t texture) {
    for (uint32_t offset = 0; offset < native::kResolveRecordSize; offset += 4) Write(at + offset, 0);
    Write(at + native::kResolvePresence, presence);
    Write(at + native::kResolveFlags, flags);
    Write(at + native::kResolveDestination, texture);
}

// The passes object is borrowed from the test support and is not freed here. Its state may carry
// counts from earlier tests, so the tests compare a counter with its value beforehand instead of
// with a fixed number.
class ResolvesGpuTest : public testing::Test {
protected:
    void SetUp() override {
        passes_ = passes_test::InitializedPasses();
        ASSERT_NE(passes_, nullptr) << passes_test::LogText();
        // The tests assert the exact length of this list, so each must start with it empty.
        state().frame_resolves.clear();
        WriteSurface(kPlain, 96, 1000);
        WriteSurface(kTiled, 64, 2047);
    }
    native::Passes::State& state() { return passes_->state(); }

    // Looks the surface's target up inside a command buffer, which GetTarget needs for what it
    // records. The last argument asks for a colour target. A failure is only an EXPECT because the
    // method has to return a value, so callers test the pointer for null themselves.
    native::Target* Get(uint32_t surface) {
        native::Target* target = nullptr;
        EXPECT_TRUE(RunCommands(
            [&](VkCommandBuffer cmd) { target = state().GetTarget(cmd, PassesGuestBase(), surface, false); }));
        return target;
    }
    // Render target 0 bound and cleared by a clear command to 0xAARRGGBB.
    void ClearTarget0(uint32_t surface, uint32_t argb) {
        Bind(surface);
        const uint32_t clear = kRecords + 0x1000;
        // Bit 0x1 at offset 8 asks for the colour clear, and the colour is read at offset 268. It
        // is packed as ARGB, so 0xFF336699 ends up in the RGBA image as the bytes 0x33, 0x66,
        // 0x99, 0xFF.
        Write(clear + 8, 0x1);
        Write(clear + 268, argb);
        ASSERT_TRUE(RunCommands([&](VkCommandBuffer cmd) { passes_->AfterClear(cmd, PassesGuestBase(), clear, 1); }));
    }
    // The caller names the layout the image is in at that moment: shader-read for a resolve's
    // destination, the tracked layout for a target. A wrong layout here would make the copy out of
    // the image invalid.
    std::vector<Texel> ReadBack(VkImage image, VkImageLayout layout, uint32_t width, uint32_t height) {
        return passes_test::ReadBackRgba8(image, layout, {width, height});
    }

    native::Passes* passes_ = nullptr;
};

TEST_F(ResolvesGpuTest, AResolveOfAClearedTargetIsAnsweredByItsDestinationOnTheNextLookup) {
    ClearTarget0(kPlain, 0xFF336699u);
    const uint32_t texture = kTextures;
    const native::TextureFetch fetch = WriteTexture(texture, 0x0A100000u, 64, 32);
    // With only the destination's presence bit set there is no source rectangle, so the copy takes
    // the destination's size, 64 x 32, out of the larger target.
    WriteResolve(kRecords, native::kResolveHasDestination, 0, texture);
    const uint64_t done = state().stats.resolves.done;
    ASSERT_TRUE(RunCommands([&](VkCommandBuffer cmd) { passes_->AfterResolve(cmd, PassesGuestBase(), kRecords, 1); }));
    EXPECT_EQ(state().stats.resolves.done, done + 1);

    ASSERT_EQ(state().frame_resolves.size(), 1u);
    // Held by value, because the second resolve below works on the same list and the image is
    // compared again after it.
    const native::FrameResolve resolve = state().frame_resolves.back();
    EXPECT_EQ(resolve.base, 0x0A100000u);
    EXPECT_EQ(resolve.format, 6u);
    EXPECT_EQ(resolve.host_width, 64u);
    EXPECT_EQ(resolve.host_height, 32u);
    EXPECT_EQ(resolve.vk_format, VK_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(resolve.fetch[1], 0x0A100006u);

    const std::vector<Texel> texels =
        ReadBack(resolve.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, resolve.host_width, resolve.host_height);
    ASSERT_EQ(texels.size(), 64u * 32u);
    for (size_t i = 0; i < texels.size(); ++i) ASSERT_EQ(texels[i], (Texel{0x33, 0x66, 0x99, 0xFF})) << "texel " << i;

    // A second resolve of the same source to the same page: one line.
    ASSERT_TRUE(RunCommands([&](VkCommandBuffer cmd) { passes_->AfterResolve(cmd, PassesGuestBase(), kRecords, 1); }));
    EXPECT_EQ(
        test_support::Occurrences(passes_test::LogText(),
                                  "native renderer: resolve from color target (EDRAM base 1000, pitch 96, MSAA 0, "
                                  "format 0) rect 0,0-64,32 to 0A100000 at 0,0, flags 00000000\n"),
        1u);

    // The draws' lookup of the texture: its view is the destination's.
    native::TextureCache& cache = state().texture_cache;
    bool cacheable = false;
    EXPECT_NE(cache.LookUpView(PassesGuestBase(), fetch, VK_IMAGE_VIEW_TYPE_2D_ARRAY, cacheable), VK_NULL_HANDLE);
    const auto& pages = cache.state().resolve_pages;
    // Pages are keyed by the physical address without its low 12 bits: 0x0A100000 >> 12 = 0x0A100.
    ASSERT_TRUE(pages.contains(0x0A100u));
    EXPECT_EQ(pages.at(0x0A100u)->image, resolve.image);
    EXPECT_TRUE(pages.at(0x0A100u)->loaded);
}

struct CopyCase {
    const char* name;
    // Slot 3, for example, puts its object at kTextures + 0x400 and its texels at 0x0A230000.
    // Slots start one object further than kTextures, which the test above uses, so no case finds a
    // destination left by another.
    uint32_t slot;  // which texture object and page the case resolves into
    uint32_t flags;
    uint32_t word3;  // the destination's swizzle
    Texel want;
};

class ResolveCopyGpuTest : public ResolvesGpuTest, public testing::WithParamInterface<CopyCase> {};

// Runs the same clear and resolve for each case, so that a difference in the texels can come only
// from the flags or from the destination's word 3.
TEST_P(ResolveCopyGpuTest, ScalesAndExchangesAsTheFlagsAndTheDestinationAsk) {
    const CopyCase& c = GetParam();
    ClearTarget0(kPlain, 0xFF336699u);
    const uint32_t texture = kTextures + 0x100 * (1 + c.slot);
    WriteTexture(texture, 0x0A200000u + 0x10000u * c.slot, 8, 8, c.word3);
    WriteResolve(kRecords, native::kResolveHasDestination, c.flags, texture);
    ASSERT_TRUE(RunCommands([&](VkCommandBuffer cmd) { passes_->AfterResolve(cmd, PassesGuestBase(), kRecords, 1); }));
    ASSERT_EQ(state().frame_resolves.size(), 1u);
    const std::vector<Texel> texels =
        ReadBack(state().frame_resolves.back().image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 8, 8);
    ASSERT_EQ(texels.size(), 64u);
    for (const Texel& t : texels) {
        // One step of tolerance covers the rounding of halves: 0x33 is 51, and half of it, 25.5,
        // may be stored as 25 or 26.
        for (int i = 0; i < 4; ++i) ASSERT_LE(std::abs(t[i] - c.want[i]), 1) << "channel " << i;
    }
}

// The bias is the signed number in the top six flag bits. 0xFC000000 gives 0x3F, that is -1, and a
// scale of 0.5, which takes alpha from 0xFF to 0x80 too. 0x04000000 gives 1 and a scale of 2: 0x66
// becomes 0xCC, while 0x99 would be 306 and stops at 0xFF. The last case leaves the scale at 1 and
// changes only the swizzle.
INSTANTIATE_TEST_SUITE_P(
    Copies, ResolveCopyGpuTest,
    testing::Values(CopyCase{"NoBiasCopiesAsItIs", 0, 0, 0, {0x33, 0x66, 0x99, 0xFF}},
                    CopyCase{"ABiasOfAllOnesHalvesTheColour", 1, 0xFC000000u, 0, {0x1A, 0x33, 0x4C, 0x80}},
                    CopyCase{"ABiasOf1DoublesItWithinTheFormat", 2, 0x04000000u, 0, {0x66, 0xCC, 0xFF, 0xFF}},
                    CopyCase{"RedReadFromBlueExchangesRedAndBlue", 3, 0, 2u << 1, {0x99, 0x66, 0x33, 0xFF}}),
    [](const testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

TEST_F(ResolvesGpuTest, AFourSampleSourceIsAveragedIntoAOneSampleDestination) {
    constexpr uint32_t kFourSample = kSurfaces + 0x80;
    Write(kFourSample + 24, 48 | 2u << 16);  // pitch 48, four samples
    Write(kFourSample + 28, 1100);
    // Every sample gets the same colour, so their average is that colour exactly and the
    // comparison below needs no tolerance. As ARGB, 0x80FF4000 reads back as 0xFF, 0x40, 0x00,
    // 0x80.
    ClearTarget0(kFourSample, 0x80FF4000u);
    native::Target* source = Get(kFourSample);
    ASSERT_NE(source, nullptr);
    // Without this check the test could pass on a one-sample target, which would give the same
    // texels without any averaging.
    ASSERT_EQ(source->samples, VK_SAMPLE_COUNT_4_BIT);
    const uint32_t texture = kTextures + 0xA000;
    WriteTexture(texture, 0x0A500000u, 16, 8);
    WriteResolve(kRecords, native::kResolveHasDestination, 0, texture);
    ASSERT_TRUE(RunCommands([&](VkCommandBuffer cmd) { passes_->AfterResolve(cmd, PassesGuestBase(), kRecords, 1); }));
    ASSERT_EQ(state().frame_resolves.size(), 1u);
    // The pipelines are keyed by the destination's format and a flag, expected true here for the
    // multisampled source; finding the entry shows that this path was taken.
    EXPECT_TRUE(state().resolve_pipelines.contains({VK_FORMAT_R8G8B8A8_UNORM, true}));
    const std::vector<Texel> texels =
        ReadBack(state().frame_resolves.back().image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 16, 8);
    ASSERT_EQ(texels.size(), 128u);
    for (const Texel& t : texels) ASSERT_EQ(t, (Texel{0xFF, 0x40, 0x00, 0x80}));
}

TEST_F(ResolvesGpuTest, ADepthSourceResolvesIntoAOneChannelFloatDestination) {
    constexpr uint32_t kDepth = kSurfaces + 0xC0;
    Write(kDepth + 24, 32);  // pitch 32
    Write(kDepth + 28, 1200);
    // Bind is not used here, since it sets a colour surface and clears the depth one; this test
    // needs the reverse.
    Write(native::kTitleDevice, kDevice);
    Write(kDevice + graphics::device_state::kRenderTargets, 0);
    Write(kDevice + graphics::device_state::kDepthStencilSurface, kDepth);
    const uint32_t clear = kRecords + 0x1000;
    // Bit 0x10 asks for the depth clear, whose value is read as float bits at offset 272.
    Write(clear + 8, 0x10);
    Write(clear + 272, std::bit_cast<uint32_t>(0.375f));
    ASSERT_TRUE(RunCommands([&](VkCommandBuffer cmd) { passes_->AfterClear(cmd, PassesGuestBase(), clear, 1); }));

    // A 24-bit depth texture of 8 x 4 texels.
    const uint32_t texture = kTextures + 0xB000;
    // Written out because WriteTexture fixes the format at 6, and this texture needs 22. The size
    // word is 7 | 3 << 13 for 8 x 4.
    const native::TextureFetch words = {2, 0xAA600000u | 22, 7 | 3 << 13, 0, 0, 1u << 9};
    for (uint32_t i = 0; i < 6; ++i) Write(texture + native::kTextureObjectFetch + 4 * i, words[i]);
    WriteResolve(kRecords, native::kResolveHasDestination, native::kResolveFromDepth, texture);
    ASSERT_TRUE(RunCommands([&](VkCommandBuffer cmd) { passes_->AfterResolve(cmd, PassesGuestBase(), kRecords, 1); }));
    ASSERT_EQ(state().frame_resolves.size(), 1u);
    const native::FrameResolve resolve = state().frame_resolves.back();
    // Asserted before the copy to the buffer, which is sized for four bytes a texel and is later
    // read as floats.
    ASSERT_EQ(resolve.vk_format, VK_FORMAT_R32_SFLOAT);

    passes_test::HostBuffer staging;
    ASSERT_TRUE(passes_test::MakeHostBuffer(8 * 4 * 4, VK_BUFFER_USAGE_TRANSFER_DST_BIT, staging));
    ASSERT_TRUE(RunCommands([&](VkCommandBuffer cmd) {
        // The copy needs the image in the transfer-source layout. It is put back afterwards, so
        // that the layout in which the passes left it still holds for later use.
        native::TransitionImage(cmd, resolve.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {8, 4, 1};
        vk::vkCmdCopyImageToBuffer(cmd, resolve.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging.buffer, 1,
                                   &region);
        native::TransitionImage(cmd, resolve.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    }));
    std::array<float, 32> depths{};
    // The texels are taken out before the buffer is freed, as the mapped pointer is of no use
    // after that.
    std::memcpy(depths.data(), staging.mapped, sizeof depths);
    passes_test::FreeHostBuffer(staging);
    // 0.375 is 3/8 and exact in a binary float, so a copy that changes nothing gives an equal
    // value.
    for (float depth : depths) ASSERT_EQ(depth, 0.375f);
}

TEST_F(ResolvesGpuTest, TiledResolvesCopyEachTheirOwnTileAndClearAfterTheLast) {
    Bind(kTiled);
    // Two tiles side by side, 32 x 64 each; the tiling clears to 0.0.
    const std::array<int32_t, 8> tiles = {0, 0, 32, 64, 32, 0, 64, 64};
    const uint32_t array = kTiling + 0x100, points = kTiling + 0x200, colour = kTiling + 0x300;
    for (uint32_t i = 0; i < tiles.size(); ++i) Write(array + 4 * i, static_cast<uint32_t>(tiles[i]));
    const std::array<int32_t, 4> at = {0, 0, 32, 0};
    for (uint32_t i = 0; i < at.size(); ++i) Write(points + 4 * i, static_cast<uint32_t>(at[i]));
    const std::array<float, 4> blue = {0.0f, 0.0f, 1.0f, 1.0f};
    for (uint32_t i = 0; i < 4; ++i) Write(colour + 4 * i, std::bit_cast<uint32_t>(blue[i]));
    Write(native::kTilingClearValue, 0);
    Write(kTiling, 0);
    Write(kTiling + 4, 2);
    Write(kTiling + 8, array);
    // The tiling has to begin before the target is fetched and filled; the size checks below then
    // make sure that the target holds both tiles.
    ASSERT_TRUE(RunCommands([&](VkCommandBuffer cmd) { passes_->BeginTiling(cmd, PassesGuestBase(), kTiling); }));
    native::Target* target = Get(kTiled);
    ASSERT_NE(target, nullptr);
    ASSERT_GE(target->width, 64u);
    ASSERT_GE(target->height, 64u);
    const uint32_t w = target->host_width, h = target->host_height;

    // A pattern no two texels share in the first 64 x 64.
    const auto pattern = [](uint32_t x, uint32_t y) {
        // Within 64 x 64 the largest product is 63 * 3 = 189, so neither coordinate wraps in its
        // byte. Further out they do wrap, which does no harm, as only the first 64 x 64 are
        // compared with the pattern.
        return Texel{static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 3), static_cast<uint8_t>(x ^ y), 0xFF};
    };
    passes_test::HostBuffer staging;
    ASSERT_TRUE(passes_test::MakeHostBuffer(VkDeviceSize{w} * h * 4, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, staging));
    auto* bytes = static_cast<Texel*>(staging.mapped);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) bytes[y * w + x] = pattern(x, y);
    ASSERT_TRUE(RunCommands([&](VkCommandBuffer cmd) {
        // Goes through the target's own method, so that the layout it tracks stays right for the
        // resolve and for the readbacks that use it.
        target->Transition(cmd, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {w, h, 1};
        vk::vkCmdCopyBufferToImage(cmd, staging.buffer, target->image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                                   &region);
    }));
    // Freed only once RunCommands has returned, since the recorded copy reads from this buffer.
    passes_test::FreeHostBuffer(staging);

    const uint32_t texture = kTextures + 0x8000;
    WriteTexture(texture, 0x0A300000u, 64, 64);
    // Both tiles ask for the colour clear with the same flags; only the tile's index against the
    // count of 2 tells the last one apart.
    const auto resolve_tile = [&](uint32_t tile) {
        return RunCommands([&](VkCommandBuffer cmd) {
            passes_->TiledResolve(cmd, PassesGuestBase(), kDevice, native::kResolveClearColor, array + 16 * tile,
                                  texture, points + 8 * tile, colour, 1.0f, tile, 2);
        });
    };

    ASSERT_TRUE(resolve_tile(0));
    ASSERT_EQ(state().frame_resolves.size(), 1u);
    const VkImage destination = state().frame_resolves.back().image;
    std::vector<Texel> copied = ReadBack(destination, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 64, 64);
    ASSERT_EQ(copied.size(), 64u * 64u);
    // Only the left 32 columns are compared, because the second tile has not been resolved yet.
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 32; ++x) ASSERT_EQ(copied[y * 64 + x], pattern(x, y)) << x << "," << y;
    std::vector<Texel> source = ReadBack(target->image.image, target->layout, w, h);
    // Column 40 belongs to the second tile. Had the first resolve cleared the target, the second
    // would copy blue instead of the pattern.
    ASSERT_EQ(source[5 * w + 40], pattern(40, 5)) << "the first tile cleared the tiled target";

    ASSERT_TRUE(resolve_tile(1));
    ASSERT_EQ(state().frame_resolves.size(), 2u);
    EXPECT_EQ(state().frame_resolves.back().image, destination);  // the same destination, not fresh
    copied = ReadBack(destination, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 64, 64);
    // The left half is compared again, to show that the second copy left the first tile's texels
    // alone.
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) ASSERT_EQ(copied[y * 64 + x], pattern(x, y)) << x << "," << y;
    source = ReadBack(target->image.image, target->layout, w, h);
    // Takes every 37th texel of the whole target, including any outside the two tiles, as the
    // clear is not limited to the last tile's rectangle.
    for (size_t i = 0; i < source.size(); i += 37) ASSERT_EQ(source[i], (Texel{0, 0, 0xFF, 0xFF})) << "texel " << i;
    // Ends the tiling, so that tests which use the same passes later do not run inside it.
    passes_->EndTiling();
}

TEST_F(ResolvesGpuTest, WhenTheFramesPoolGivesNoSetTheCopyIsSkippedAndTheClearStillComes) {
    ClearTarget0(kPlain, 0xFF336699u);
    native::Passes::State& s = state();
    const uint32_t texture = kTextures + 0x9000;
    WriteTexture(texture, 0x0A400000u, 16, 16);
    WriteResolve(kRecords, native::kResolveHasDestination | native::kResolveHasColor, native::kResolveClearColor,
                 texture);
    // In record order the bytes are 0x00, 0xFF, 0x00, 0xFF, an opaque green that cannot be
    // mistaken for the earlier clear colour.
    Write(kRecords + native::kResolveColor, 0x00FF00FFu);
    const uint64_t skipped = s.stats.resolves.skipped;
    {
        // The software driver does not hold a pool to its set count: the
        // pool's refusal of a 257th set is stood in for.
        renderer_test::ScopedVkTable table;
        // Fails without writing a set, so the copy has nothing it could bind and must be given up.
        // The replacement lasts only to the end of this block; the lookup and readback below run
        // outside it.
        vk::vkAllocateDescriptorSets = [](VkDevice, const VkDescriptorSetAllocateInfo*, VkDescriptorSet*) {
            return VK_ERROR_OUT_OF_POOL_MEMORY;
        };
        ASSERT_TRUE(
            RunCommands([&](VkCommandBuffer cmd) { passes_->AfterResolve(cmd, PassesGuestBase(), kRecords, 1); }));
    }
    EXPECT_EQ(s.stats.resolves.skipped, skipped + 1);
    // A skipped copy must not be listed, or a later lookup could be answered by an image that was
    // never filled.
    EXPECT_TRUE(s.frame_resolves.empty());
    native::Target* target = Get(kPlain);
    ASSERT_NE(target, nullptr);
    const std::vector<Texel> texels = ReadBack(target->image.image, target->layout, target->host_width, 4);
    ASSERT_FALSE(texels.empty());
    EXPECT_EQ(texels.front(), (Texel{0, 0xFF, 0, 0xFF}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace

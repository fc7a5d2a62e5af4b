// Render targets and clears on the software device: a new target holds
// transparent black, a clear of render target 0 holds the clear colour, and a
// depth target is a 32-bit float depth with 8-bit stencil that clears to the
// asked depth. Each test uses surface descriptions of its own, since the
// process's one set of passes keeps every target it made.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/device_state/register_shadow.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "guest/byte_order.h"
#include "passes/headless_device.h"

namespace {
namespace QEL_TEST_UNIT {

namespace vk = native::vk;
using passes_test::InitializedPasses;
using passes_test::PassesGuestBase;
using passes_test::RunCommands;

constexpr uint32_t kArea = 0x4A000000u;  // this file's records in the shared guest image
constexpr uint32_t kDevice = kArea;
// The tests take surface objects 0x100 apart from here, well short of the clear records.
constexpr uint32_t kSurfaces = kArea + 0x10000u;
constexpr uint32_t kClearRecords = kArea + 0x20000u;

// Guest memory is big-endian, so each word is stored in that order whatever the host's is.
void Write(uint32_t address, uint32_t value) { guest::store_be<uint32_t>(PassesGuestBase(), address, value); }

// The MSAA bits above the pitch stay 0, which gives one-sample targets. The read-backs depend on
// it, since Vulkan cannot copy a multisampled image to a buffer.
void WriteSurface(uint32_t at, uint32_t pitch, uint32_t edram_base, uint32_t format) {
    Write(at + 24, pitch);
    Write(at + 28, edram_base | format << 16);
}

// Writes both slots each time, because the guest image is shared and an earlier test's surface
// could still be bound; 0 unbinds one.
void Bind(uint32_t color0, uint32_t depth_stencil) {
    Write(native::kTitleDevice, kDevice);
    Write(kDevice + graphics::device_state::kRenderTargets, color0);
    Write(kDevice + graphics::device_state::kDepthStencilSurface, depth_stencil);
}

class TargetsGpuTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests use passes_ without
    // a check of their own.
    void SetUp() override {
        passes_ = InitializedPasses();
        ASSERT_NE(passes_, nullptr) << passes_test::LogText();
    }
    // GetTarget records a new target's first clear, so it needs a command buffer that is really
    // run before the image is read. For a description already known it is a plain lookup.
    native::Target* Get(uint32_t surface, bool depth) {
        native::Target* target = nullptr;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method must
        // return a pointer.
        EXPECT_TRUE(RunCommands(
            [&](VkCommandBuffer cmd) { target = passes_->state().GetTarget(cmd, PassesGuestBase(), surface, depth); }));
        return target;
    }
    native::Passes* passes_ = nullptr;
};

TEST_F(TargetsGpuTest, ANewTargetReadsBackTransparentBlack) {
    // 16:16:16:16 float, pitch 320 at tile 1600: 320 x 896.
    constexpr uint32_t kSurface = kSurfaces;
    // 320 pixels are 4 tiles, doubled to 8 by the 64-bit format. The 448 tiles from 1600 up to
    // 2048 make 56 rows of 16 lines, which is 896.
    WriteSurface(kSurface, 320, 1600, 7);
    native::Target* target = Get(kSurface, false);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->host_width, 320u);
    ASSERT_EQ(target->host_height, 896u);
    const auto texels = passes_test::ReadBackRgba16f(target->image.image, target->layout, {320, 896});
    ASSERT_EQ(texels.size(), 320u * 896u);
    for (size_t i = 0; i < texels.size(); ++i)
        ASSERT_EQ(texels[i], (std::array<float, 4>{0, 0, 0, 0})) << "texel " << i;
}

TEST_F(TargetsGpuTest, AClearOfRenderTarget0ReadsBackTheClearColour) {
    constexpr uint32_t kSurface = kSurfaces + 0x100;
    WriteSurface(kSurface, 160, 1700, 7);
    Bind(kSurface, 0);
    Write(kClearRecords + 8, 0x1);            // render target 0
    Write(kClearRecords + 268, 0x80FF4020u);  // A 0x80, R 0xFF, G 0x40, B 0x20
    // The target does not exist yet, so AfterClear has to make it as well as clear it.
    ASSERT_TRUE(
        RunCommands([&](VkCommandBuffer cmd) { passes_->AfterClear(cmd, PassesGuestBase(), kClearRecords, 1); }));
    // Finds the target AfterClear made. Had none been made, this would create a transparent black
    // one and the colour check would fail.
    native::Target* target = Get(kSurface, false);
    ASSERT_NE(target, nullptr);
    const VkExtent2D extent{target->host_width, target->host_height};
    const auto texels = passes_test::ReadBackRgba16f(target->image.image, target->layout, extent);
    ASSERT_EQ(texels.size(), size_t{extent.width} * extent.height);
    // The clear word is ordered A, R, G, B from its top byte, while texels read back as R, G, B,
    // A: 0x80FF4020 becomes about 1, 0.251, 0.125, 0.502.
    const std::array<float, 4> want = {1.0f, 0x40 / 255.0f, 0x20 / 255.0f, 0x80 / 255.0f};
    // 97 shares no factor with the 160-texel row, so the samples move across the columns instead
    // of staying in one. The tolerance covers half-float rounding, whose steps just below 1 are
    // about 0.0005.
    for (size_t i = 0; i < texels.size(); i += 97) {
        for (int c = 0; c < 4; ++c) ASSERT_NEAR(texels[i][c], want[c], 1e-3) << "texel " << i << " channel " << c;
    }
}

// The depth aspect of a one-sample depth target, as floats.
std::vector<float> ReadBackDepth(const native::Target& target) {
    // Four bytes a texel: Vulkan copies the depth aspect of this format as packed 32-bit floats,
    // without the stencil.
    const VkDeviceSize bytes = VkDeviceSize{target.host_width} * target.host_height * 4;
    passes_test::HostBuffer staging;
    // An empty result stands for failure, here and when the commands do not run.
    if (!passes_test::MakeHostBuffer(bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, staging)) return {};
    const bool ran = RunCommands([&](VkCommandBuffer cmd) {
        // The barrier names both aspects, as a combined format's layout normally changes as a
        // whole, whereas the copy region below may name just one.
        native::TransitionImage(cmd, target.image.image, target.aspect(), target.layout,
                                VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 0, 1};
        region.imageExtent = {target.host_width, target.host_height, 1};
        vk::vkCmdCopyImageToBuffer(cmd, target.image.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging.buffer, 1,
                                   &region);
        // Puts the image back in the layout the target still records. The target is const here, so
        // its field could not follow a change, and the next transition would start from a wrong
        // layout.
        native::TransitionImage(cmd, target.image.image, target.aspect(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                target.layout);
    });
    std::vector<float> depths;
    if (ran) {
        depths.resize(bytes / 4);
        std::memcpy(depths.data(), staging.mapped, bytes);
    }
    // Reached whether or not the commands ran, and after the copy out of the mapped memory.
    passes_test::FreeHostBuffer(staging);
    return depths;
}

TEST_F(TargetsGpuTest, ADepthTargetIsThirtyTwoBitFloatDepthWithStencilAndClearsToTheAskedDepth) {
    constexpr uint32_t kSurface = kSurfaces + 0x200;
    WriteSurface(kSurface, 240, 1800, 0);
    native::Target* target = Get(kSurface, true);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->format, VK_FORMAT_D32_SFLOAT_S8_UINT);
    EXPECT_NE(target->sampled_view, VK_NULL_HANDLE);
    EXPECT_NE(target->sampled_view, target->image.view);
    // Shows that the target starts at 1, so the 0.25 found later must come from the guest's clear.
    for (float depth : ReadBackDepth(*target)) ASSERT_EQ(depth, 1.0f);  // the first clear

    Bind(0, kSurface);
    Write(kClearRecords + 8, 0x30);  // depth and stencil
    // The record holds the float's bits as a word: 0.25 is 0x3E800000.
    Write(kClearRecords + 272, std::bit_cast<uint32_t>(0.25f));
    Write(kClearRecords + 276, 0x7F);
    ASSERT_TRUE(
        RunCommands([&](VkCommandBuffer cmd) { passes_->AfterClear(cmd, PassesGuestBase(), kClearRecords, 1); }));
    const std::vector<float> depths = ReadBackDepth(*target);
    // The size check comes first because the loop below would pass on an empty read-back. Exact
    // comparison is right, as 0.25 has an exact 32-bit float form.
    ASSERT_EQ(depths.size(), size_t{target->host_width} * target->host_height);
    for (float depth : depths) ASSERT_EQ(depth, 0.25f);
}

TEST_F(TargetsGpuTest, AClearDepthAboveOneClearsToOne) {
    // The device takes depths in [0, 1] only; the guest's 2.0 is brought in.
    constexpr uint32_t kSurface = kSurfaces + 0x300;
    WriteSurface(kSurface, 80, 1900, 0);
    Bind(0, kSurface);
    // 0x10 alone asks for depth; the stencil test above uses 0x30.
    Write(kClearRecords + 8, 0x10);
    Write(kClearRecords + 272, std::bit_cast<uint32_t>(2.0f));
    ASSERT_TRUE(
        RunCommands([&](VkCommandBuffer cmd) { passes_->AfterClear(cmd, PassesGuestBase(), kClearRecords, 1); }));
    native::Target* target = Get(kSurface, true);
    ASSERT_NE(target, nullptr);
    const std::vector<float> depths = ReadBackDepth(*target);
    ASSERT_FALSE(depths.empty());
    for (float depth : depths) ASSERT_EQ(depth, 1.0f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

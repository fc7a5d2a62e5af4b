// The frame end on the software device: what the output image holds after
// a frame with nothing to show, with a front buffer of one or four samples,
// with only the main view, and through the power gamma table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/frame_gamma.h"
#include "guest/byte_order.h"
#include "passes/headless_device.h"

namespace {
namespace QEL_TEST_UNIT {

namespace vk = native::vk;
using Texel = std::array<float, 4>;

// Surface objects the tests write into guest memory. Their EDRAM bases are
// high and distinct, so that no other test of the process shares a target.
constexpr uint32_t kSurfaces = 0x40100000;
constexpr uint32_t kOneSampleBytes = kSurfaces;              // pitch 1200, 8:8:8:8
constexpr uint32_t kFourSampleHalfFloat = kSurfaces + 0x40;  // pitch 640, 4 samples, 16:16:16:16 float
constexpr uint32_t kMainView = kSurfaces + 0x80;             // pitch 1040, 2 samples, 16:16:16:16 float
constexpr uint32_t kRamp = kSurfaces + 0xC0;                 // pitch 256, 8:8:8:8

void WriteSurface(uint32_t address, uint32_t pitch, uint32_t msaa, uint32_t format, uint32_t edram_base) {
    uint8_t* base = passes_test::PassesGuestBase();
    guest::store_be<uint32_t>(base, address + 24, pitch | (msaa << 16));
    guest::store_be<uint32_t>(base, address + 28, edram_base | (format << 16));
}

// Each test starts from a frame with nothing recorded and no gamma, and gives
// the shared passes back so.
class CompositionGpuTest : public testing::Test {
protected:
    void SetUp() override {
        passes_ = passes_test::InitializedPasses();
        ASSERT_NE(passes_, nullptr) << passes_test::LogText();
        native::Passes::State& s = state();
        saved_table_ = s.gamma_table;
        s.gamma_table = nullptr;
        s.front_buffer_target = nullptr;
        s.main_view_target = nullptr;
        s.frame_resolves.clear();
        // Tall enough for the regions below: 1200 x 1968, 640 x 496,
        // 1040 x 624 and 256 x 992 guest pixels.
        WriteSurface(kOneSampleBytes, 1200, 0, 0, 200);
        WriteSurface(kFourSampleHalfFloat, 640, 2, 7, 64);
        WriteSurface(kMainView, 1040, 1, 7, 8);
        WriteSurface(kRamp, 256, 0, 0, 1760);
    }
    void TearDown() override {
        if (!passes_) return;
        native::Passes::State& s = state();
        s.gamma_table = saved_table_;
        s.front_buffer_target = nullptr;
        s.main_view_target = nullptr;
    }

    native::Passes::State& state() { return passes_->state(); }

    // The target of a surface, cleared to `color` (a new target is left as a
    // transfer destination).
    native::Target* ClearedTarget(uint32_t surface, VkClearColorValue color) {
        native::Target* target = nullptr;
        EXPECT_TRUE(passes_test::RunCommands([&](VkCommandBuffer cmd) {
            target = state().GetTarget(cmd, passes_test::PassesGuestBase(), surface, false);
            if (!target) return;
            target->ReadyForClear(cmd);
            const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            vk::vkCmdClearColorImage(cmd, target->image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &color, 1, &range);
        }));
        return target;
    }

    // One frame end; the output's texels over the region it returns.
    std::vector<Texel> EndFrame(VkExtent2D& region) {
        EXPECT_TRUE(passes_test::RunCommands(
            [&](VkCommandBuffer cmd) { region = passes_->EndFrame(cmd, -1, false, "", false); }));
        return passes_test::ReadBackRgba16f(passes_->shown(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, region);
    }

    // How many texels differ from `expected` by more than `tolerance` in a
    // channel; the first one is described.
    static size_t Mismatches(const std::vector<Texel>& texels, const Texel& expected, float tolerance,
                             std::string& first) {
        size_t count = 0;
        for (size_t i = 0; i < texels.size(); ++i) {
            for (int c = 0; c < 4; ++c) {
                if (std::abs(texels[i][c] - expected[c]) <= tolerance) continue;
                if (count++ == 0) {
                    first = "texel " + std::to_string(i) + " channel " + std::to_string(c) + " is " +
                            std::to_string(texels[i][c]) + ", not " + std::to_string(expected[c]);
                }
                break;
            }
        }
        return count;
    }

    native::Passes* passes_ = nullptr;
    const native::FrameGammaTable* saved_table_ = nullptr;
};

TEST_F(CompositionGpuTest, AFrameWithNothingToShowIsDarkBlueOverTheView) {
    VkExtent2D region{};
    const std::vector<Texel> texels = EndFrame(region);
    EXPECT_EQ(region.width, state().view_extent.width);
    EXPECT_EQ(region.height, state().view_extent.height);
    ASSERT_EQ(texels.size(), size_t{region.width} * region.height);
    std::string first;
    EXPECT_EQ(Mismatches(texels, {0.0f, 0.05f, 0.15f, 1.0f}, 1e-3f, first), 0u) << first;
}

TEST_F(CompositionGpuTest, AOneSampleFrontBufferComposesToItsColour) {
    native::Target* front = ClearedTarget(kOneSampleBytes, {{0.25f, 0.5f, 0.75f, 1.0f}});
    ASSERT_NE(front, nullptr);
    state().front_buffer_target = front;
    state().front_buffer_size = {1280, 720};

    VkExtent2D region{};
    const std::vector<Texel> texels = EndFrame(region);
    // The target is narrower than the front buffer.
    EXPECT_EQ(region.width, 1200u);
    EXPECT_EQ(region.height, 720u);
    std::string first;
    // 8-bit channels: 64, 128 and 191 of 255.
    EXPECT_EQ(Mismatches(texels, {64 / 255.0f, 128 / 255.0f, 191 / 255.0f, 1.0f}, 2e-3f, first), 0u) << first;
}

TEST_F(CompositionGpuTest, AFourSampleHalfFloatFrontBufferIsResolvedToItsColour) {
    native::Target* front = ClearedTarget(kFourSampleHalfFloat, {{0.125f, 0.375f, 0.625f, 0.875f}});
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(front->samples, VK_SAMPLE_COUNT_4_BIT);
    state().front_buffer_target = front;
    state().front_buffer_size = {640, 360};

    VkExtent2D region{};
    const std::vector<Texel> texels = EndFrame(region);
    EXPECT_EQ(region.width, 640u);
    EXPECT_EQ(region.height, 360u);
    std::string first;
    EXPECT_EQ(Mismatches(texels, {0.125f, 0.375f, 0.625f, 0.875f}, 1e-3f, first), 0u) << first;
}

TEST_F(CompositionGpuTest, WithoutAFrontBufferTheMainViewIsShownOverTheView) {
    native::Target* main_view = ClearedTarget(kMainView, {{0.5f, 0.25f, 0.125f, 1.0f}});
    ASSERT_NE(main_view, nullptr);
    state().main_view_target = main_view;

    VkExtent2D region{};
    const std::vector<Texel> texels = EndFrame(region);
    EXPECT_EQ(region.width, 1024u);
    EXPECT_EQ(region.height, 576u);
    std::string first;
    EXPECT_EQ(Mismatches(texels, {0.5f, 0.25f, 0.125f, 1.0f}, 1e-3f, first), 0u) << first;
}

TEST_F(CompositionGpuTest, ThePowerTableTurnsEveryLevelIntoItsOutput) {
    ASSERT_EQ(saved_table_, &native::PowerGammaTable()) << "the fixture's passes were set up with xbox_gamma=power";
    ASSERT_NE(state().gamma_pipeline, VK_NULL_HANDLE);
    native::Target* front = ClearedTarget(kRamp, {{0.0f, 0.0f, 0.0f, 0.0f}});
    ASSERT_NE(front, nullptr);

    // One row of the 256 levels: red rises, green falls, blue steps by 3 and
    // alpha, which the table leaves alone, rises.
    passes_test::HostBuffer ramp;
    ASSERT_TRUE(passes_test::MakeHostBuffer(256 * 4, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, ramp));
    auto* bytes = static_cast<uint8_t*>(ramp.mapped);
    for (uint32_t k = 0; k < 256; ++k) {
        bytes[4 * k + 0] = static_cast<uint8_t>(k);
        bytes[4 * k + 1] = static_cast<uint8_t>(255 - k);
        bytes[4 * k + 2] = static_cast<uint8_t>((3 * k) % 256);
        bytes[4 * k + 3] = static_cast<uint8_t>(k);
    }
    ASSERT_TRUE(passes_test::RunCommands([&](VkCommandBuffer cmd) {
        VkBufferImageCopy copy{};
        copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        copy.imageExtent = {256, 1, 1};
        vk::vkCmdCopyBufferToImage(cmd, ramp.buffer, front->image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                                   &copy);
    }));
    passes_test::FreeHostBuffer(ramp);
    state().front_buffer_target = front;
    state().front_buffer_size = {256, 1};
    state().gamma_table = saved_table_;

    VkExtent2D region{};
    const std::vector<Texel> texels = EndFrame(region);
    ASSERT_EQ(region.width, 256u);
    ASSERT_EQ(region.height, 1u);
    ASSERT_EQ(texels.size(), 256u);
    const native::FrameGammaTable& table = native::PowerGammaTable();
    int wrong = 0;
    for (uint32_t k = 0; k < 256 && wrong < 5; ++k) {
        const Texel expected{native::FrameGammaOutput(table, k / 255.0f),
                             native::FrameGammaOutput(table, (255 - k) / 255.0f),
                             native::FrameGammaOutput(table, ((3 * k) % 256) / 255.0f), k / 255.0f};
        for (int c = 0; c < 4; ++c) {
            if (std::abs(texels[k][c] - expected[c]) > 2e-3f) {
                ADD_FAILURE() << "level " << k << " channel " << c << ": " << texels[k][c] << ", not " << expected[c];
                ++wrong;
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

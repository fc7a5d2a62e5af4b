// A captured frame on the software device: a movie picture shown through the
// front buffer, kept by the frame end and written as shown.pfm, whose rows
// (from the bottom up) hold the picture's RGB.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/device_state/register_shadow.h"
#include "graphics/passes/state.h"
#include "graphics/physical_memory.h"
#include "graphics/renderer/vulkan_table.h"
#include "guest/byte_order.h"
#include "passes/headless_device.h"
#include "support/temp_folder.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::PassesGuestBase;

constexpr uint32_t kArea = 0x4C100000u;  // this file's records in the shared guest image
constexpr uint32_t kDevice = kArea;
constexpr uint32_t kSurface = kArea + 0x1000;  // pitch 320, 16:16:16:16 float, at tile 400

// Guest memory is big-endian, so a plain host store would leave the bytes of each word reversed
// for the code that reads these records.
void Write(uint32_t address, uint32_t value) { guest::store_be<uint32_t>(PassesGuestBase(), address, value); }

// The passes are shared with other tests, so SetUp takes away whatever would alter a capture and
// TearDown puts the gamma table back and drops the front buffer, which points at a target of this
// fixture's surface.
class FrameDumpGpuTest : public testing::Test {
protected:
    void SetUp() override {
        passes_ = passes_test::InitializedPasses();
        ASSERT_NE(passes_, nullptr) << passes_test::LogText();
        native::Passes::State& s = passes_->state();
        saved_table_ = s.gamma_table;
        // Without a table the picture should reach the file as converted, and the expected values
        // below contain no gamma step.
        s.gamma_table = nullptr;
        // Resolves left by another test would add files of their own to the dump, and one test
        // here counts the files.
        s.frame_resolves.clear();
        s.main_view_target = nullptr;
        // Word 24 of the surface holds the pitch; word 28 holds the base tile in its low bits and
        // the format, 7, from bit 16 up.
        Write(kSurface + 24, 320);
        Write(kSurface + 28, 400 | 7u << 16);
        Write(kDevice + graphics::device_state::kRenderTargets, kSurface);
    }
    void TearDown() override {
        // gtest runs TearDown even after a fatal failure in SetUp, when passes_ may still be null.
        if (!passes_) return;
        native::Passes::State& s = passes_->state();
        s.gamma_table = saved_table_;
        s.front_buffer_target = nullptr;
    }
    native::Passes* passes_ = nullptr;
    const native::FrameGammaTable* saved_table_ = nullptr;
};

TEST_F(FrameDumpGpuTest, ACapturedFrameIsWrittenAsShownPfmWithThePicturesPixels) {
    // Y 200 over the left half and 60 over the right; Cb and Cr neutral.
    constexpr uint32_t kWidth = 32, kHeight = 18;
    // Each chroma plane has half the width and half the height, 16 x 9 or 144 bytes. Both are the
    // same neutral plane, so one vector serves for Cb and Cr.
    std::vector<uint8_t> y(kWidth * kHeight), chroma(kWidth / 2 * (kHeight / 2), 128);
    for (uint32_t i = 0; i < y.size(); ++i) y[i] = i % kWidth < kWidth / 2 ? 200 : 60;
    const native::Passes::MoviePlanes planes{kWidth, kHeight, y.data(), chroma.data(), chroma.data()};
    native::Target* target = nullptr;
    ASSERT_TRUE(passes_test::RunCommands([&](VkCommandBuffer cmd) {
        passes_->DrawMovie(cmd, PassesGuestBase(), kDevice, planes);
        // Looks up the target of the surface the movie was just drawn to, recorded after the draw
        // in the same command buffer, so that the test can present it as the front buffer.
        target = passes_->state().GetTarget(cmd, PassesGuestBase(), kSurface, false);
    }));
    ASSERT_NE(target, nullptr);
    passes_->state().front_buffer_target = target;
    passes_->state().front_buffer_size = {1280, 720};

    VkExtent2D region{};
    ASSERT_TRUE(passes_test::RunCommands(
        [&](VkCommandBuffer cmd) { region = passes_->EndFrame(cmd, -1, true, "shown", true); }));
    // The front buffer claims 1280 columns but the surface's pitch is 320, so the region kept is
    // expected to be 320 x 720.
    ASSERT_EQ(region.width, 320u);
    ASSERT_EQ(region.height, 720u);
    ASSERT_EQ(passes_->state().dumped.size(), 1u);
    test_support::TempFolder folder{"qel_frame_dump_gpu"};
    // Must follow the commands of EndFrame: those fill the dump buffer on the device, and this
    // turns its contents into files.
    passes_->WriteDump(folder.path().string());

    const std::string file = test_support::ReadAll(folder.path() / "shown.pfm");
    const std::string header = "PF\n320 720\n-1.0\n";
    // Each pixel is three 32-bit floats, 12 bytes, so 2,764,800 bytes follow the 16 of the header.
    // The negative scale in the header marks little-endian floats, which is why `pixel` can copy
    // them straight out on a little-endian host.
    ASSERT_EQ(file.size(), header.size() + size_t{320} * 720 * 12);
    ASSERT_EQ(file.compare(0, header.size(), header), 0);
    auto pixel = [&](uint32_t x, uint32_t y_from_top) {
        std::array<float, 3> rgb;
        const size_t row = 720 - 1 - y_from_top;  // the file's rows run from the bottom up
        std::memcpy(rgb.data(), file.data() + header.size() + (row * 320 + x) * 12, 12);
        return rgb;
    };
    // Y 200 comes to about 0.840 and Y 60 to about 0.201, far enough apart that swapped halves
    // would fail.
    const float bright = 1.164383f * (200 / 255.0f - 0.0625f);
    const float dark = 1.164383f * (60 / 255.0f - 0.0625f);
    // Neutral chroma (128 of 255) leaves a little of each conversion term.
    const float cb = 128 / 255.0f - 0.5f, cr = cb;
    // The 32 picture columns stretch over 320, which puts the edge between the halves at x = 160.
    // Columns 60 and 260 lie well clear of it, so filtering across the edge cannot disturb them.
    for (uint32_t row : {10u, 360u, 700u}) {
        const std::array<float, 3> left = pixel(60, row), right = pixel(260, row);
        EXPECT_NEAR(left[0], bright + 1.792652f * cr, 4e-3) << "row " << row;
        EXPECT_NEAR(left[1], bright - 0.213238f * cb - 0.533004f * cr, 4e-3) << "row " << row;
        EXPECT_NEAR(left[2], bright + 2.112418f * cb, 4e-3) << "row " << row;
        EXPECT_NEAR(right[0], dark + 1.792652f * cr, 4e-3) << "row " << row;
        EXPECT_NEAR(right[2], dark + 2.112418f * cb, 4e-3) << "row " << row;
    }
    // Writing the dump also has to empty the list and let go of the buffer, so that the next
    // capture starts afresh.
    EXPECT_TRUE(passes_->state().dumped.empty());
    EXPECT_EQ(passes_->state().dump_buffer, VK_NULL_HANDLE);
}

// A resolve destination as the resolves leave it: shader-readable, cleared
// to one colour.
VkImage ResolveDestination(native::Passes::State& s, VkClearColorValue colour) {
    native::ImageDescription description;
    description.format = VK_FORMAT_R8G8B8A8_UNORM;
    description.extent = {4, 2, 1};
    // The source bit lets the image be copied out for the dump, the destination bit is for the
    // clear below, and the sampled bit is required by the shader-readable layout it ends in.
    description.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    native::Image image;
    if (!s.CreateImage(description, image)) return VK_NULL_HANDLE;
    passes_test::RunCommands([&](VkCommandBuffer cmd) {
        native::TransitionImage(cmd, image.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                                VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        native::vk::vkCmdClearColorImage(cmd, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &colour, 1, &range);
        native::TransitionImage(cmd, image.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    });
    return image.image;
}

TEST_F(FrameDumpGpuTest, TwoResolvesToOneAddressGiveTwoResolveFilesAndOneGuestFileFromTheLater) {
    native::Passes::State& s = passes_->state();
    // The guest's copy: 4 x 2 texels of 8:8:8:8, linear, a row pitch of 32
    // texels, at physical 0x01000000; texel (x, y) is (60 x, 100 y, 7, 255).
    constexpr uint32_t kPhysical = 0x01000000;
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            // The row step of 128 bytes is 32 texels of four bytes. Texel (3, 1) lies 140 bytes in
            // and holds (180, 100, 7, 255), the one checked at the end.
            uint8_t* texel = native::PhysicalByte(PassesGuestBase(), kPhysical + y * 128 + x * 4);
            texel[0] = static_cast<uint8_t>(60 * x);
            texel[1] = static_cast<uint8_t>(100 * y);
            texel[2] = 7;
            texel[3] = 255;
        }
    }
    // Describes the same guest texture: the pitch from bit 22 counts units of 32 texels, the
    // second word joins the address and format 6, and the third holds width and height less one, 3
    // and 1.
    const std::array<uint32_t, 6> fetch = {2u | 1u << 22, kPhysical | 6u, 3u | 1u << 13, 0, 0, 1u << 9};
    // Red is the earlier resolve and green the later. Each has its own host image while sharing
    // one guest address, so only the host files can differ by colour.
    for (const VkClearColorValue colour : {VkClearColorValue{{1, 0, 0, 1}}, VkClearColorValue{{0, 1, 0, 1}}}) {
        native::FrameResolve r;
        r.image = ResolveDestination(s, colour);
        ASSERT_NE(r.image, VK_NULL_HANDLE);
        r.host_width = 4;
        r.host_height = 2;
        r.base = kPhysical;
        r.format = 6;
        r.vk_format = VK_FORMAT_R8G8B8A8_UNORM;
        r.fetch = fetch;
        s.frame_resolves.push_back(r);
    }

    ASSERT_TRUE(passes_test::RunCommands([&](VkCommandBuffer cmd) { passes_->EndFrame(cmd, -1, true, "shown", true); }));
    test_support::TempFolder folder{"qel_frame_dump_resolves"};
    passes_->WriteDump(folder.path().string());
    // The entries name images made for this test, so they are taken off the shared state before
    // any check.
    s.frame_resolves.clear();

    auto rgb_at = [&](const char* name, uint32_t x, uint32_t y) {
        const std::string file = test_support::ReadAll(folder.path() / name);
        const std::string header = "PF\n4 2\n-1.0\n";
        // No expected colour is negative, so a file of the wrong size or header yields -9 and
        // fails the comparison without being read out of bounds.
        std::array<float, 3> rgb{-9, -9, -9};
        if (file.size() != header.size() + 4 * 2 * 12 || file.compare(0, header.size(), header) != 0) return rgb;
        std::memcpy(rgb.data(), file.data() + header.size() + ((1 - y) * 4 + x) * 12, 12);
        return rgb;
    };
    EXPECT_EQ(rgb_at("resolve_00_01000000_format6.pfm", 2, 1), (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(rgb_at("resolve_01_01000000_format6.pfm", 2, 1), (std::array<float, 3>{0, 1, 0}));
    // These are the bytes stored in guest memory, neither red nor green, which shows that this
    // file was read from the guest's copy and not from a resolve's image.
    EXPECT_EQ(rgb_at("guest_resolve_01_01000000_format6.pfm", 3, 1),
              (std::array<float, 3>{180 / 255.0f, 100 / 255.0f, 7 / 255.0f}));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "guest_resolve_00_01000000_format6.pfm"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "shown.pfm"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
    // The shown frame, two resolves and one guest copy; anything more would mean a second guest
    // file under some other name.
    EXPECT_EQ(files, 4u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// A generated movie of four colour bars played through the movie slots and
// drawn by RenderFrame with the native passes on the software device: a
// pixel in the middle of each bar reads back as the bar's colour.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game_data/root.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "guest/byte_order.h"
#include "movies/player.h"
#include "movies/slots.h"
#include "passes/headless_device.h"
#include "records/movies.h"
#include "support/movie_writer.h"
#include "support/temp_folder.h"

namespace {
namespace QEL_TEST_UNIT {

namespace gm = movies::guest_movie;
namespace tm = test_support::movies;
using Texel = std::array<float, 4>;

// Guest addresses, not host pointers: code adds them to PassesGuestBase() to reach memory. The
// four blocks start 0x1000 bytes apart, and the device block shares its address with the start of
// the area.
constexpr uint32_t kArea = 0x4C000000u;
constexpr uint32_t kDevice = kArea;
constexpr uint32_t kTarget = kArea + 0x1000;  // pitch 320, 16:16:16:16 float, tile 1200: 320 x 1696
constexpr uint32_t kMovie = kArea + 0x2000;
constexpr uint32_t kName = kArea + 0x3000;

// Guest words are big-endian, so every 32-bit word of the setup is stored through here. The name's
// bytes need no swap and are written directly.
void Write(uint32_t address, uint32_t value) { guest::store_be<uint32_t>(passes_test::PassesGuestBase(), address, value); }

// The limited-range conversion the movie pass makes, on the plane bytes.
Texel Rgb(uint8_t y8, uint8_t cb8, uint8_t cr8) {
    // Nothing is clamped, because the float target keeps values outside 0 to 1. The red bar (81,
    // 90, 240) gives y = 0.297, then red 1.088, green 0.093 and blue -0.014.
    const float y = 1.164383f * (y8 / 255.0f - 0.0625f);
    const float cb = cb8 / 255.0f - 0.5f;
    const float cr = cr8 / 255.0f - 0.5f;
    return {y + 1.792652f * cr, y - 0.213238f * cb - 0.533004f * cr, y + 2.112418f * cb, 1.0f};
}

// The draw hook is a plain function with no argument for the passes, so it finds them here. The
// test sets both variables before it installs the hook.
native::Passes* drawing_passes = nullptr;
int draws = 0;

// RenderFrame's draw call, on the software device.
void DrawOnTheDevice(uint8_t* base, uint32_t device, uint32_t width, uint32_t height, const uint8_t* y,
                     const uint8_t* u, const uint8_t* v) {
    const native::Passes::MoviePlanes planes{width, height, y, u, v};
    // A draw counts once its commands ran successfully, so one count at the end stands for both
    // the call and its success on the device.
    if (passes_test::RunCommands([&](VkCommandBuffer cmd) { drawing_passes->DrawMovie(cmd, base, device, planes); })) {
        ++draws;
    }
}

TEST(MovieGpuTest, RenderFrameDrawsEachColourBarOfAGeneratedMovie) {
    native::Passes* passes = passes_test::InitializedPasses();
    ASSERT_NE(passes, nullptr) << passes_test::LogText();
    constexpr uint32_t kWidth = 160, kHeight = 96, kTargetHeight = 1696;
    VkPhysicalDeviceProperties properties{};
    native::vk::vkGetPhysicalDeviceProperties(passes_test::HeadlessDevice().context.physical_device, &properties);
    // This skip comes before the data root and the slot options are changed, so it leaves nothing
    // to restore.
    if (properties.limits.maxImageDimension2D < kTargetHeight) {
        GTEST_SKIP() << "the device's images reach only " << properties.limits.maxImageDimension2D;
    }

    test_support::TempFolder folder;
    const std::filesystem::path old_root = game_data::Root();
    game_data::SetRoot(folder.path() / "data");
    std::filesystem::create_directories(folder.path() / "data" / "movies");
    tm::MovieRecipe recipe;
    recipe.video = tm::VideoCodec::kFfv1;  // lossless: the planes arrive as written
    recipe.width = kWidth;
    recipe.height = kHeight;
    recipe.pictures = 3;
    recipe.sound = false;
    recipe.colour_bars = true;
    ASSERT_EQ(tm::WriteMovie(folder.path() / "data" / "movies" / "bars.wmv", recipe), "");
    movies::PlayerOptions options;
    options.video = movies::PlayerCodec::kFfv1;
    // Play opens its player with the options in force at that moment, so the codec must be set
    // before the call.
    movies::SetSlotPlayerOptions(options);

    uint8_t* base = passes_test::PassesGuestBase();
    Write(kTarget + 24, 320);
    // The shift binds before the or: the word is 0x000704B0, with 1200 (0x4B0) in the low half and
    // 7 in the high half.
    Write(kTarget + 28, 1200 | 7u << 16);
    Write(kDevice + graphics::device_state::kRenderTargets, kTarget);
    // The two links RenderFrame depends on: the global word leads to the device, and the device's
    // render target word leads to the descriptor.
    Write(gm::kDeviceWord, kDevice);
    const std::string name = "game:\\movies\\bars.wmv";
    // Runs one step past the text to store the ending zero: 21 characters at offsets 0 to 20, the
    // zero at 21.
    for (size_t i = 0; i <= name.size(); ++i) base[kName + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 0;

    movies::movie::Play(base, kMovie, kName);
    const std::shared_ptr<movies::Player> player = movies::PlayerOf(kMovie);
    ASSERT_NE(player, nullptr);
    // Up to 10 s for the decode thread. The movie isn't started, so the first picture stays
    // current however long this takes.
    for (int i = 0; i < 2000 && player->CurrentFrame() == nullptr; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(player->CurrentFrame(), nullptr);

    drawing_passes = passes;
    draws = 0;
    movies::SetDrawMovieCall(&DrawOnTheDevice);
    movies::movie::RenderFrame(base, kMovie);
    movies::SetDrawMovieCall(nullptr);
    EXPECT_EQ(draws, 1);

    native::Target* target = nullptr;
    ASSERT_TRUE(passes_test::RunCommands(
        [&](VkCommandBuffer cmd) { target = passes->state().GetTarget(cmd, base, kTarget, false); }));
    ASSERT_NE(target, nullptr);
    const VkExtent2D extent{target->host_width, target->host_height};
    // With the width fixed at 320, each bar is 80 texels wide, and the row stride used for the
    // lookup below is known.
    ASSERT_EQ(extent.width, 320u);
    const std::vector<Texel> texels = passes_test::ReadBackRgba16f(target->image.image, target->layout, extent);
    // Red, green, blue and white, left to right, each a quarter of the width.
    const std::array<uint8_t, 3> bars[4] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {235, 128, 128}};
    for (uint32_t bar = 0; bar < 4; ++bar) {
        // Bar centres: 40, 120, 200 and 280. Each is 40 texels from the bar's edges, away from any
        // blending with the neighbouring colour.
        const uint32_t x = extent.width / 8 + bar * extent.width / 4, y = 360;
        const Texel want = Rgb(bars[bar][0], bars[bar][1], bars[bar][2]);
        const Texel& got = texels[size_t{y} * extent.width + x];
        for (int c = 0; c < 4; ++c) {
            // The tolerance is about one step of an 8-bit channel, 1/255 = 0.0039.
            EXPECT_NEAR(got[c], want[c], 4e-3) << "bar " << bar << " channel " << c;
        }
    }

    // Drops the slot's hold on the player. The local pointer keeps it until the test returns, and
    // goes before the folder because it was declared later.
    movies::ForgetPlayers();
    movies::SetSlotPlayerOptions({});
    game_data::SetRoot(old_root);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// The screen the boot's frames are drawn for: the size the video output's
// device creation leaves in the video output, which the camera passes'
// whole view takes as its viewport, and the formats the title's format table
// gives the targets the frames draw into, as the host renderer makes them;
// the whole view's near plane and projection, and what the screen copy's
// quad shows.
// Beside them the two guards of the pictures' reading: a dump that cannot be
// read ends as a fault of its picture, never as an exception on the render
// thread, and the renderer's disk caches are the run's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "boot_render_world.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/renderer.h"
#include "guest/byte_order.h"
#include "helpers/executable_folder.h"
#include "records/camera_pass.h"
#include "support/renderer_pictures.h"
#include "support/temp_folder.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace game_boot_test;
namespace rp = test_support::renderer_pictures;
namespace cp = camera_pass;

// The suite's renderer is the one environment boot_pictures_test.cpp adds.

constexpr uint32_t kScreenWidth = 1280, kScreenHeight = 720;
constexpr uint32_t kRaceTicks = 40;  // the race's scene is built some 20 frames in

// What a frame's start found: the whole view's (pass 0's) viewport words
// (x, y, width, height), its near and far planes and projection matrix, and
// the host format of the target the frame before showed (0 when it showed
// none).
struct FrameStart {
    uint32_t viewport[4] = {};
    float x_scale = 0.0f, y_scale = 0.0f;
    float near = 0.0f, far = 0.0f;
    float projection[16] = {};
    uint32_t shown_format = 0;
};

struct ScreenBoot {
    BootRenderRun run;
    std::vector<FrameStart> frames;  // every frame that replays a list, in order
    std::vector<rp::Picture> pictures;  // the frames' from kFirstPictured on
    std::vector<std::string> faults;
};

// The frames whose pictures the boot keeps: the race's, once its scene is
// built.
constexpr size_t kFirstPictured = 30;

const ScreenBoot& TheBoot() {
    static const ScreenBoot boot = [] {
        ScreenBoot b;
        rp::FrameDumps dumps;
        BootRenderSettings settings{.race_ticks = kRaceTicks, .quads_on_the_render_list = true, .drawer_shaders = true};
        settings.on_frame_begun = [&b, &dumps](uint8_t* base) {
            FrameStart at;
            const uint32_t pass = cp::Pass(0);
            for (uint32_t i = 0; i < 4; ++i)
                at.viewport[i] = guest::load_be<uint32_t>(base, pass + cp::kViewportX + 4 * i);
            at.x_scale = guest::load_be<float>(base, pass + cp::kProjection);
            at.y_scale = guest::load_be<float>(base, pass + cp::kProjection + 4 * 5);
            at.near = guest::load_be<float>(base, pass + cp::kNear);
            at.far = guest::load_be<float>(base, pass + cp::kFar);
            for (uint32_t e = 0; e < 16; ++e) at.projection[e] = guest::load_be<float>(base, pass + cp::kProjection + 4 * e);
            // The renderer's frame has not begun yet: the target is the one
            // the frame before resolved to the front buffer.
            if (const native::Target* shown = rp::TheRenderer()->passes->state().front_buffer_target)
                at.shown_format = static_cast<uint32_t>(shown->format);
            b.frames.push_back(at);
            dumps.OnFrameBegun(b.frames.size() > kFirstPictured, {.colours = true});
        };
        b.run = RunBootRenderRace(settings);
        b.pictures = std::move(dumps.pictures);
        b.faults = std::move(dumps.faults);
        return b;
    }();
    return boot;
}

// The camera passes' set-up takes the whole view's size from the video
// output's +296 and +300, which its device creation fills: at every frame
// the view is the screen's 1280 x 720, and the projection its size builds
// has finite scales in the screen's aspect (y over x is 1280 / 720). With
// the size words left 0 the view was 0 x 0, every Viewport command of it
// set a 0 x 0 viewport, and the projection's scales were not numbers.
TEST(BootScreen, TheWholeViewIsTheScreensSizeInEveryFrame) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    const ScreenBoot& boot = TheBoot();
    ASSERT_EQ(boot.run.main_result, 0u);
    ASSERT_GT(boot.frames.size(), size_t{kRaceTicks / 2});
    for (size_t j = 0; j < boot.frames.size(); ++j) {
        SCOPED_TRACE(testing::Message() << "frame " << j);
        const FrameStart& at = boot.frames[j];
        EXPECT_EQ(at.viewport[0], 0u);
        EXPECT_EQ(at.viewport[1], 0u);
        EXPECT_EQ(at.viewport[2], kScreenWidth);
        EXPECT_EQ(at.viewport[3], kScreenHeight);
        ASSERT_TRUE(std::isfinite(at.x_scale) && std::isfinite(at.y_scale) && at.x_scale != 0.0f)
            << at.x_scale << ", " << at.y_scale;
        EXPECT_NEAR(at.y_scale / at.x_scale, float(kScreenWidth) / float(kScreenHeight), 1e-4);
    }
}

// The race cameras set the whole view's near plane to (+1868 / +1864) x
// zoom of viewport 0, the words the viewports' set-up left: the near plane
// it found and the first zoom, the back buffer's width times the tangent of
// the title's angle (a double) times a half. With that angle's word left 0
// the first zoom was 0, the near plane infinite from the race's first frame
// on and the projection's depth row not numbers. Every frame's whole view has
// a near plane above 0 and below its far plane, and every entry of its
// projection is finite.
TEST(BootScreen, TheWholeViewsNearPlaneAndProjectionAreFiniteInEveryFrame) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    const ScreenBoot& boot = TheBoot();
    ASSERT_EQ(boot.run.main_result, 0u);
    for (size_t j = 0; j < boot.frames.size(); ++j) {
        SCOPED_TRACE(testing::Message() << "frame " << j);
        const FrameStart& at = boot.frames[j];
        EXPECT_TRUE(std::isfinite(at.near) && at.near > 0.0f && at.near < at.far) << at.near << ", " << at.far;
        for (uint32_t e = 0; e < 16; ++e) EXPECT_TRUE(std::isfinite(at.projection[e])) << "entry " << e << ": " << at.projection[e];
    }
}

// The targets' host formats follow the title's EDRAM colour codes: the back
// buffer (8:8:8:8, code 0), which every frame that ends on it shows, is a
// four-channel 8-bit target, not the 16:16 float one (code 6) the resources
// fixture's table made it.
TEST(BootScreen, TheShownBackBufferIsAFourChannelEightBitTarget) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    const ScreenBoot& boot = TheBoot();
    ASSERT_EQ(boot.run.main_result, 0u);
    size_t shown = 0;
    for (size_t j = 0; j < boot.frames.size(); ++j) {
        if (boot.frames[j].shown_format == 0) continue;
        ++shown;
        EXPECT_EQ(boot.frames[j].shown_format, uint32_t{VK_FORMAT_R8G8B8A8_UNORM}) << "frame " << j;
    }
    EXPECT_GT(shown, size_t{kRaceTicks / 2});
}

// The pairs that draw a texture over the whole target sample it: the
// screen copy's quad over the back buffer shows its copy of the frame, not
// its vertex colour, the white that covered every race picture whole. (The
// frames still show one colour: the fade's opaque black quad is the back
// buffer's first draw, the copy shows it back, and the sprites drawn after
// it have alpha 0.)
TEST(BootScreen, TheScreenCopysQuadShowsItsTextureNotItsVertexColour) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    const ScreenBoot& boot = TheBoot();
    ASSERT_EQ(boot.run.main_result, 0u);
    EXPECT_TRUE(boot.faults.empty()) << boot.faults.front();
    ASSERT_GT(boot.pictures.size(), size_t{0});
    const rp::Colour white{1.0f, 1.0f, 1.0f};
    for (size_t j = 0; j < boot.pictures.size(); ++j) {
        const rp::Picture& picture = boot.pictures[j];
        EXPECT_EQ(picture.width, kScreenWidth) << "picture " << j;
        EXPECT_EQ(picture.colours.count(white), 0u) << "picture " << j;
    }
}

// A 1 x 1 picture file as the renderer writes shown.pfm (rows from the
// bottom, three floats a pixel, a negative scale for little-endian).
void WritePicture(const std::filesystem::path& path) {
    std::ofstream file(path, std::ios::binary);
    file << "PF\n1 1\n-1.0\n";
    const float pixel[3] = {0.25f, 0.5f, 0.75f};
    file.write(reinterpret_cast<const char*>(pixel), sizeof pixel);
}

// A dump whose draws.txt holds a colour mask that is no number makes the
// reading throw: the frame's look at it (on the render thread in a boot)
// returns, the picture is kept in its place and the fault names it, so the
// boot goes on and its test fails with that line.
TEST(BootScreen, ADumpThatCannotBeReadIsAFaultOfItsPictureNotAThrow) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    native::Renderer& renderer = *rp::TheRenderer();
    const uint32_t count = renderer.dump_count;
    const std::string dir = renderer.dump_dir;
    const test_support::TempFolder folder("qel_bad_dump");
    const std::filesystem::path dump = folder.path() / "1";
    std::filesystem::create_directories(dump);
    WritePicture(dump / "shown.pfm");
    std::ofstream(dump / "draws.txt")
        << "draw 0: main view target; color mask ZZZZZZZZ blendcontrol 00010001, color true, depth true;"
           " primitive 4 x6\n";
    {
        rp::FrameDumps dumps;
        dumps.OnFrameBegun(true);
        renderer.dump_dir = dump.string();
        renderer.dump_count = count + 1;  // the dump the frame asked for was written
        EXPECT_NO_THROW(dumps.OnFrameBegun(false));
        renderer.dump_count = count;
        renderer.dump_dir = dir;
        ASSERT_EQ(dumps.faults.size(), 1u);
        EXPECT_EQ(dumps.faults[0].rfind("picture 0: reading its dump failed: ", 0), 0u) << dumps.faults[0];
        EXPECT_EQ(dumps.pictures.size(), 1u);
    }
}

// The renderer's shader and pipeline disk caches are a folder of this run's
// own, not the cache folder beside the executable that earlier runs fill;
// after a boot it holds the shaders the boot translated.
TEST(BootScreen, TheRenderersDiskCachesAreAFolderOfTheRunsOwn) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    ASSERT_EQ(TheBoot().run.main_result, 0u);
    const std::filesystem::path folder = rp::RendererEnvironment::CacheFolder();
    ASSERT_FALSE(folder.empty());
    std::error_code error;
    const std::filesystem::path beside = helpers::ExecutableFolder(error) / "cache";
    ASSERT_FALSE(error);
    EXPECT_FALSE(std::filesystem::equivalent(folder, beside, error));
    EXPECT_EQ(rp::TheRenderer()->passes->state().pipeline_cache_path, folder / "pipelines.bin");
    EXPECT_GT(std::filesystem::file_size(folder / "shaders.bin", error), 0u) << error.message();
}

}  // namespace QEL_TEST_UNIT
}  // namespace

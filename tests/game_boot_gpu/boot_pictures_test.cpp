// The boot into a race of seven cars (game_boot/boot_render_world.h) with
// its frames replayed on the host renderer (the software Vulkan driver,
// headless) and the shown picture of every frame that replays a list read
// back through the renderer's frame dumps (support/renderer_pictures.h),
// with what the renderer counted for each frame (whole_race_gpu's
// race_frame_end.h). With QEL_TEST_VULKAN_VALIDATION set the renderer runs
// under the validation layer and the run fails on any message it reports.
//
// The boot runs with the handler component's ticks and its tick 3's state
// chunks (the screen pass), so that every race frame ends on the back
// buffer, and with the screen quads recorded into the render list.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "boot_render_world.h"
#include "race_frame_end.h"
#include "records/render_targets.h"
#include "pictured_boot.h"
#include "support/renderer_pictures.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace game_boot_test;
namespace rp = test_support::renderer_pictures;
namespace rth = test_support::render_thread;
using whole_race_gpu_test::GpuFrame;
using game_boot_gpu_test::PicturedBoot;
using game_boot_gpu_test::RunPicturedBoot;
using game_boot_gpu_test::ExpectAWholeBoot;

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new rp::RendererEnvironment("qel_game_boot_gpu"));

// The front buffer's size (the device's creation makes it the back buffer's).
constexpr uint32_t kFrontBufferWidth = 1280, kFrontBufferHeight = 720;
// The race's logic passes: the race's scene is built some 20 frames in and
// its overlays draw from then on; each dumped frame costs a queue wait and a
// file of 11 MB, written and read.
constexpr uint32_t kRaceTicks = 80;
// The camera pass the race's overlay sprites draw into.
constexpr size_t kOverlayPass = 19;
// The primitive drawer's vertices: x, y, z, colour, u, v.
constexpr size_t kDrawerVertexWords = 6;
// Where physical memory's first view lies in the guest window, and its size.
constexpr uint32_t kPhysicalView = 0xA0000000u, kPhysicalBytes = 0x20000000u;

// The boot render world's settings these pictures need are named here alone.
PicturedBoot Boot(bool quads_on_the_render_list = true) {
    return RunPicturedBoot({.race_ticks = kRaceTicks,
                            .quads_on_the_render_list = quads_on_the_render_list,
                            .drawer_shaders = true},
                           {.colours = true});
}

// The boot, run once for the suite.
const PicturedBoot& FirstBoot() {
    static const PicturedBoot boot = Boot();
    return boot;
}

size_t InRace(const PicturedBoot& boot) {
    return static_cast<size_t>(std::count_if(boot.pass_of.begin(), boot.pass_of.end(),
                                             [&](size_t k) { return boot.run.passes[k].in_race; }));
}

// Every race frame shows a picture of the front buffer's size: the frame
// ends on the back buffer (the screen pass's targets), which the front
// buffer's resolve shows. (Without the screen pass's chunks the frames end
// on a camera pass's surface and show 280 x 720.)
TEST(BootPictures, EveryRaceFrameShowsAPictureOfTheFrontBuffersSize) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    ASSERT_GE(rp::MaxImageSide(), kFrontBufferWidth);
    const PicturedBoot& boot = FirstBoot();
    ASSERT_NO_FATAL_FAILURE(ExpectAWholeBoot(boot));
    EXPECT_GT(InRace(boot), kRaceTicks / 2);
    for (size_t j = 0; j < boot.pictures.size(); ++j) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << boot.pass_of[j]);
        EXPECT_TRUE(boot.gpu[j].off_main);
        EXPECT_TRUE(boot.gpu[j].same_guest_base);
        EXPECT_EQ(boot.gpu[j].presented, 1u);
        EXPECT_EQ(boot.pictures[j].width, kFrontBufferWidth);
        EXPECT_EQ(boot.pictures[j].height, kFrontBufferHeight);
    }
}

// The primitive drawer's resources, made once by the real
// PrimitiveDrawer::CreateResources: each of its seven sources compiled by the
// world's answer, in the table's order (vertex entries first), and each
// shader word an object of its own whose microcode lies in physical memory,
// where the renderer reads it, with the microcode's size.
TEST(BootPictures, TheDrawersSevenShadersAreMadeWithMicrocodeTheRendererReads) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    const PicturedBoot& boot = FirstBoot();
    ASSERT_NO_FATAL_FAILURE(ExpectAWholeBoot(boot));
    EXPECT_EQ(boot.run.drawer_compiles, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(boot.run.drawer_shaders.size(), 7u);
    EXPECT_EQ(std::set<uint32_t>(boot.run.drawer_shaders.begin(), boot.run.drawer_shaders.end()).size(), 7u);
    EXPECT_EQ(std::count(boot.run.drawer_shaders.begin(), boot.run.drawer_shaders.end(), 0u), 0);
    ASSERT_EQ(boot.run.drawer_microcode.size(), 7u);
    for (const auto& [microcode, size] : boot.run.drawer_microcode) {
        EXPECT_GE(microcode, kPhysicalView) << std::hex << microcode;
        EXPECT_LT(microcode, kPhysicalView + kPhysicalBytes) << std::hex << microcode;
        EXPECT_GT(size, 0u);
        EXPECT_EQ(size % 12, 0u) << "whole instruction triples";
    }
    // The transforming vertex shader is two instructions longer than the
    // screen one (the row products), the sampling pixel shader one
    // longer than the colour ones.
    EXPECT_EQ(boot.run.drawer_microcode[0].second, boot.run.drawer_microcode[1].second + 24);
    EXPECT_EQ(boot.run.drawer_microcode[4].second, boot.run.drawer_microcode[2].second + 12);
}

// Every inline draw a race frame's replay begins reaches the renderer's
// passes with a vertex and a pixel shader bound, none dropped, none failed
// and none left out as covering nothing: with the handler component's
// set-up made for real the device's viewport is set before the world
// sprites' quads (four-vertex strips drawn with the viewport transform on),
// so every one is drawn. The renderer's record of the frame's draws holds
// every one of them, those with a colour target writing all four channels.
// Among them the primitive drawer's (24-byte vertices): the overlay sprites
// into their pass's surface, and the sprites and the screen quad that follow
// the screen pass onto the back buffer.
TEST(BootPictures, EveryInlineDrawIsBegunWithShadersAndDrawn) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    constexpr uint32_t kDrawerStride = 4 * kDrawerVertexWords;
    const PicturedBoot& boot = FirstBoot();
    ASSERT_NO_FATAL_FAILURE(ExpectAWholeBoot(boot));
    const BootTargets& t = boot.run.targets_in_race;
    const uint32_t back_buffer = t.pass_surfaces.at(0).first, overlays = t.pass_surfaces.at(kOverlayPass).first;
    ASSERT_NE(back_buffer, 0u);
    ASSERT_NE(overlays, 0u);
    size_t drawn = 0, left_out = 0, sprites = 0, onto_the_back_buffer = 0;
    for (size_t j = 0; j < boot.pictures.size(); ++j) {
        const size_t k = boot.pass_of[j];
        if (!boot.run.passes[k].in_race) continue;
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        const rth::ReplayedFrame& frame = boot.run.frames[k];
        std::vector<const rth::DeviceCall*> begun;
        for (const rth::DeviceCall& call : frame.calls)
            if (call.name == "Device::BeginVertices") begun.push_back(&call);
        ASSERT_EQ(begun.size(), frame.inline_draws.size());
        for (size_t d = 0; d < begun.size(); ++d) {
            const rth::ReplayedFrame::InlineDraw& draw = frame.inline_draws[d];
            EXPECT_EQ(begun[d]->e & rth::kDrawsWithEverything, rth::kDrawsWithEverything) << "draw " << d;
            if (begun[d]->d != kDrawerStride) continue;
            sprites += draw.render_target == overlays;
            onto_the_back_buffer += draw.render_target == back_buffer;
        }
        const GpuFrame& gpu = boot.gpu[j];
        EXPECT_EQ(gpu.failed, 0u);
        EXPECT_EQ(gpu.drawn + gpu.invisible, begun.size());
        EXPECT_EQ(gpu.inline_space_full + gpu.unsupported + gpu.failed_without_reason, 0u);
        const std::vector<rp::DrawnWith>& recorded = boot.pictures[j].draws;
        ASSERT_EQ(recorded.size(), begun.size()) << "the record holds the draws left out too";
        for (const rp::DrawnWith& draw : recorded) {
            if (draw.colour_target) {
                EXPECT_EQ(draw.colour_mask, 0xFu);
            }
        }
        drawn += gpu.drawn;
        left_out += gpu.invisible;
    }
    EXPECT_GT(drawn, 0u);
    EXPECT_EQ(left_out, 0u);
    EXPECT_GT(sprites, 0u);
    EXPECT_GT(onto_the_back_buffer, 0u);
}

// The full-screen pass's screen quad: with the quads' targets on the render
// list, each race frame that resolves draws, after its last resolve (the
// view into the screen texture), one inline quad with the back buffer bound,
// covering the front buffer whole (0, 0) to (1280, 720) in white, through
// the primitive drawer. Without them (the boot world's render list made
// without the render queue's constructor) no frame draws after its last
// resolve: the quads' list and buckets words stay 0, and the quad reaches
// no list a frame replays.
TEST(BootPictures, TheScreenPassDrawsItsQuadOnTheBackBufferAfterTheViewsResolve) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    const auto after_the_last_resolve = [](const PicturedBoot& boot, size_t k) {
        const rth::ReplayedFrame& frame = boot.run.frames[k];
        const auto last = std::find_if(frame.calls.rbegin(), frame.calls.rend(),
                                       [](const rth::DeviceCall& c) { return c.name == "Device::Resolve"; });
        if (last == frame.calls.rend()) return -1;
        return static_cast<int>(std::count_if(frame.calls.rbegin(), last, [](const rth::DeviceCall& c) {
            return c.name == "Device::BeginVertices";
        }));
    };
    const PicturedBoot& boot = FirstBoot();
    ASSERT_NO_FATAL_FAILURE(ExpectAWholeBoot(boot));
    const uint32_t back_buffer = boot.run.targets_in_race.pass_surfaces.at(0).first;
    ASSERT_NE(back_buffer, 0u);
    size_t frames = 0;
    for (const size_t k : boot.pass_of) {
        if (!boot.run.passes[k].in_race || after_the_last_resolve(boot, k) < 0) continue;
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        ++frames;
        EXPECT_EQ(after_the_last_resolve(boot, k), 1);
        const rth::ReplayedFrame::InlineDraw& quad = boot.run.frames[k].inline_draws.back();
        EXPECT_EQ(quad.render_target, back_buffer);
        ASSERT_EQ(quad.vertices.size(), 4 * kDrawerVertexWords);
        std::set<std::pair<float, float>> corners;
        for (size_t v = 0; v < quad.vertices.size(); v += kDrawerVertexWords) {
            corners.insert({std::bit_cast<float>(quad.vertices[v]), std::bit_cast<float>(quad.vertices[v + 1])});
            EXPECT_EQ(quad.vertices[v + 3], 0xFFFFFFFFu);
        }
        const std::set<std::pair<float, float>> whole = {
            {0.0f, 0.0f}, {float(kFrontBufferWidth), 0.0f}, {0.0f, float(kFrontBufferHeight)},
            {float(kFrontBufferWidth), float(kFrontBufferHeight)}};
        EXPECT_EQ(corners, whole);
    }
    EXPECT_GT(frames, kRaceTicks / 2);

    const PicturedBoot without = Boot(false);
    ASSERT_NO_FATAL_FAILURE(ExpectAWholeBoot(without));
    size_t resolving = 0;
    for (const size_t k : without.pass_of) {
        if (!without.run.passes[k].in_race || after_the_last_resolve(without, k) < 0) continue;
        ++resolving;
        EXPECT_EQ(after_the_last_resolve(without, k), 0) << "the frame of pass " << k;
    }
    EXPECT_GT(resolving, kRaceTicks / 2);
}

// The same boot again shows the same pictures, byte for byte, frame by
// frame (lavapipe draws the same commands the same way), with the same
// draws drawn with the same state and the same counts.
TEST(BootPictures, TwoBootsShowTheSamePictures) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    const PicturedBoot& first = FirstBoot();
    const PicturedBoot again = Boot();
    ASSERT_NO_FATAL_FAILURE(ExpectAWholeBoot(first));
    ASSERT_NO_FATAL_FAILURE(ExpectAWholeBoot(again));
    ASSERT_EQ(again.pictures.size(), first.pictures.size());
    for (size_t j = 0; j < first.pictures.size(); ++j) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << first.pass_of[j]);
        EXPECT_EQ(again.pass_of[j], first.pass_of[j]);
        EXPECT_TRUE(again.pictures[j] == first.pictures[j]);
        GpuFrame first_frame = first.gpu[j], again_frame = again.gpu[j];
        // The first boot filled the caches the second one hits.
        first_frame.shaders_made = first_frame.pipelines_made = 0;
        EXPECT_EQ(again_frame.shaders_made, 0u);
        EXPECT_EQ(again_frame.pipelines_made, 0u);
        again_frame.shaders_made = again_frame.pipelines_made = 0;
        EXPECT_TRUE(again_frame == first_frame);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

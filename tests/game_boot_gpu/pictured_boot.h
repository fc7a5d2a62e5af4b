// One boot of the boot render world (game_boot/boot_render_world.h) with
// every frame that replays a list read back through the renderer's frame
// dumps (support/renderer_pictures.h), beside what the renderer counted for
// each frame (whole_race_gpu's race_frame_end.h); and the checks every such
// boot must pass before its frames are looked at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "boot_render_world.h"
#include "graphics/renderer/validation.h"
#include "race_frame_end.h"
#include "support/renderer_pictures.h"

namespace game_boot_gpu_test {

// One boot's frames: the run, and for every frame that replayed a list, its
// pass, its shown picture and the renderer's counts.
struct PicturedBoot {
    game_boot_test::BootRenderRun run;
    std::vector<size_t> pass_of;  // pass_of[j]: the pass whose frame pictures[j] and gpu[j] are
    std::vector<test_support::renderer_pictures::Picture> pictures;
    std::vector<whole_race_gpu_test::GpuFrame> gpu;
    std::vector<std::string> faults;
    uint64_t validation_messages = 0;
};

// Runs the boot with `settings`, every frame's picture asked for and read
// as `keep` says (the settings' own frame hook is replaced).
inline PicturedBoot RunPicturedBoot(game_boot_test::BootRenderSettings settings,
                                    test_support::renderer_pictures::Keep keep = {}) {
    PicturedBoot boot;
    test_support::renderer_pictures::FrameDumps dumps;
    whole_race_gpu_test::StartKeepingFrames();
    const uint64_t messages = native::ValidationMessageCount();
    settings.on_frame_begun = [&dumps, keep](uint8_t* base) {
        whole_race_gpu_test::OnFrameBegun(base);
        dumps.OnFrameBegun(true, keep);
    };
    boot.run = game_boot_test::RunBootRenderRace(settings);
    boot.validation_messages = native::ValidationMessageCount() - messages;
    boot.gpu = whole_race_gpu_test::KeptFrames();
    boot.pictures = std::move(dumps.pictures);
    boot.faults = std::move(dumps.faults);
    for (size_t k = 0; k < boot.run.passes.size() && boot.pass_of.size() < boot.pictures.size(); ++k)
        if (boot.run.passes[k].replays) boot.pass_of.push_back(k);
    return boot;
}

// Every picture read has its frame and the renderer's counts; the boot
// ended as the program does.
inline void ExpectAWholeBoot(const PicturedBoot& boot) {
    EXPECT_EQ(boot.run.main_result, 0u);
    EXPECT_TRUE(boot.run.component_released);
    EXPECT_TRUE(boot.run.page_zero_untouched);
    EXPECT_TRUE(boot.faults.empty()) << boot.faults.front();
    ASSERT_EQ(boot.pass_of.size(), boot.pictures.size());
    ASSERT_EQ(boot.gpu.size(), boot.pictures.size());
    EXPECT_EQ(boot.validation_messages, 0u) << test_support::renderer_pictures::RendererEnvironment::LogText();
}

}  // namespace game_boot_gpu_test

// Each native of the render targets, default state, GPR split and gamma ramp
// writes its first-call line once, with its exact label; the tiling rule
// writes none. Run in a fresh process, so that no earlier test has used the
// once-flags up.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/log.h"
#include "device_state_targets/target_fixture.h"
#include "graphics/device_state/default_state.h"
#include "graphics/device_state/gamma.h"
#include "graphics/device_state/gpr.h"
#include "graphics/device_state/targets.h"
#include "support/device_forms.h"

namespace device_state_targets {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace ds = graphics::device_state;

// Checks the first-call log lines by running the natives twice in a child process and counting
// each label in the log file it wrote. The parent picks a file name and hands it over in an
// environment variable, because the child starts the test body from the top and must arrive at the
// same path. The parent reads the file after the child has ended, then removes it and clears the
// variable. Counting steps one character past each match, so overlapping matches count too.
size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// Several of these are never called directly below: SetRenderTarget, SetSurfaceInfo, SetFVF,
// FromFvf, SetShaderGprAllocation and the two bare addresses must log when the other natives reach
// them. A native that stops going through one of them fails this test.
const char* const kLabels[] = {
    "sub_822A4340 Device::SetRenderTarget_External",
    "sub_822A3D30 Device::SetRenderTarget",
    "sub_822A4060 Device::SetDepthStencilSurface",
    "sub_822A3C88 Device::SetSurfaceInfo",
    "sub_8229B7D8",
    "sub_822ACB90 Device::SetDefaultState",
    "sub_822AA0E8 Device::SetFVF",
    "sub_822A6A88 VertexDeclaration::FromFvf",
    "sub_822A3B90 Device::DirtyAllState",
    "sub_822A8A60 Device::SetShaderGprAllocation",
    "sub_8229F680",
    "sub_822A3A20 Device::SetGammaRamp",
};

void CallEveryNativeTwice(const std::string& path) {
    // The log has to be open before the first native runs, since a first-call line is written once
    // and would otherwise miss the file.
    base::StartLogFile(path, "info");
    GuestImage image;
    PrepareDevice(image, 99);
    WriteSurface(image, kSurfaceA, 0x10u, 0x00050000u);
    // Fills the word at offset 4 of each 12-byte table entry, 96 for render states and then 20 for
    // sampler states, before SetDefaultState runs.
    for (uint32_t i = 0; i < 96; ++i) image.Write<uint32_t>(ds::kDefaultRenderStates + 12 * i + 4, 0x82106540u);
    for (uint32_t j = 0; j < 20; ++j) image.Write<uint32_t>(ds::kDefaultSamplerStates + 12 * j + 4, 0x82106540u);
    for (uint32_t s = 0; s < 26; ++s) image.Write<uint32_t>(kDevice + ds::kSamplerTextures + 4 * s, 0);
    WriteDirtyWords(image, {});
    // The native's outward calls go to stubs that do nothing, so no guest code is needed. The
    // 0x2203 stub returns 0 and so adds no dirty bits.
    ds::DeviceCalls calls;
    calls.write_register_2203 = [](uint64_t, uint32_t) -> uint64_t { return 0; };
    calls.write_register_block = [](uint64_t, uint32_t, uint32_t) {};
    calls.call_guest_setter = [](uint32_t, uint32_t, uint32_t) {};
    calls.guest_set_texture = [](uint32_t, uint32_t, uint64_t) {};
    uint8_t* base = image.base();
    // The second round is the real check: a line written on each call would then be counted twice.
    for (int round = 0; round < 2; ++round) {
        ds::SetRenderTargetExternal(base, kDevice, 0, kSurfaceA);
        ds::SetDepthStencilSurface(base, kDevice, kSurfaceA);
        ds::UpdatePredicatedTiling(base, kDevice);
        ds::DirtyAllState(base, kDevice, 0);
        ds::SetDefaultState(base, kDevice, calls);
        ds::SetGammaRamp(base, kDevice, kDeviceResources + 0x2000);
    }
}

// The child runs this body again and takes the parent's file name from the
// environment.
TEST(OnceLog, EveryNativeLogsItsLabelOnce) {
    // This style executes the test binary afresh for the child, which gives it unused once-flags;
    // a plain fork would inherit those the parent had already used. It must be set before
    // EXPECT_EXIT.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr const char* kVariable = "QEL_DEVICE_TARGETS_ONCE_LOG_FILE";
    // Unset in the parent, which chooses a name holding its process id to keep parallel runs
    // apart. Set in the child, which inherits the parent's choice and must not build a name from
    // its own id.
    if (std::getenv(kVariable) == nullptr) {
        const auto chosen =
            std::filesystem::temp_directory_path() / ("qel-device-targets-once-" + std::to_string(getpid()) + ".log");
        setenv(kVariable, chosen.c_str(), 1);
    }
    const std::filesystem::path path = std::getenv(kVariable);
    EXPECT_EXIT(
        {
            CallEveryNativeTwice(path.string());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    // EXPECT_EXIT returns in the parent once the child has ended, so the file is no longer being
    // written. The child never gets this far.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(path);
    unsetenv(kVariable);
    for (const char* label : kLabels) {
        // The newline closes the match, so a label followed by further text on its line does not
        // count.
        EXPECT_EQ(Count(text.str(), fmt::format("native running (game): {}\n", label)), 1u) << label << "\n" << text.str();
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_targets

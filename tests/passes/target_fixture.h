// A set of passes over the recording Vulkan fakes and a guest image with the
// title's device in it: the fixture the render-target, clear, tiling and
// front-buffer tests build their surfaces on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "graphics/device_state/register_shadow.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "passes/vk_recorder.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace passes_test {

inline constexpr uint32_t kDevice = test_support::kScratch + 0x10000u;
inline constexpr uint32_t kColorSurface = test_support::kScratch + 0x20000u;
inline constexpr uint32_t kDepthSurface = test_support::kScratch + 0x20100u;

// The two words of a surface object.
inline void WriteSurface(const test_support::GuestImage& image, uint32_t at, uint32_t pitch, uint32_t msaa,
                         uint32_t edram_base, uint32_t format) {
    image.Write<uint32_t>(at + 24, pitch | msaa << 16);
    image.Write<uint32_t>(at + 28, edram_base | format << 16);
}

// One set of passes for the process (the passes are never freed); each test
// starts it from a new State.
inline native::Passes& SharedPasses() {
    static native::Passes* const passes = new native::Passes;
    return *passes;
}

class TargetFixture : public testing::Test {
protected:
    TargetFixture() : passes_(SharedPasses()), state_(passes_.state()) {
        state_ = native::Passes::State{};
        VkRecorder::Prepare(state_);
        image_.Write<uint32_t>(native::kTitleDevice, kDevice);
    }

    // Render target 0 and the depth-stencil surface of the title's device.
    void Bind(uint32_t color0, uint32_t depth_stencil) {
        image_.Write<uint32_t>(kDevice + graphics::device_state::kRenderTargets, color0);
        image_.Write<uint32_t>(kDevice + graphics::device_state::kDepthStencilSurface, depth_stencil);
    }
    // A 1280-pitch colour surface and its depth surface, bound.
    void BindStandardSurfaces() {
        WriteSurface(image_, kColorSurface, 1280, 0, 0, 0);
        WriteSurface(image_, kDepthSurface, 1280, 0, 0x500, 0);
        Bind(kColorSurface, kDepthSurface);
    }

    size_t Lines(const std::string& part) const { return test_support::Occurrences(log_.Text(), part); }

    test_support::LogFileCapture log_;
    test_support::GuestImage image_;
    VkRecorder vk_;
    native::Passes& passes_;
    native::Passes::State& state_;
    const VkCommandBuffer cmd_ = VkRecorder::kCmd;
};

}  // namespace passes_test

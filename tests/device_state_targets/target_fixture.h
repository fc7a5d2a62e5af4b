// The pieces the render-target tests share: surfaces built in guest memory,
// the title's default viewport, scissor and viewport scale, and the fakes of
// the register writers and the screen scissor that the translated flush calls.
#pragma once

#include <cstdint>

#include "graphics/device_state/register_shadow.h"
#include "support/device_forms.h"

namespace device_state_targets {

using test_support::GuestImage;

// Surfaces the tests bind, in the device-resources space.
inline constexpr uint32_t kSurfaceA = test_support::kDeviceResources + 0x000;
inline constexpr uint32_t kSurfaceB = test_support::kDeviceResources + 0x100;
inline constexpr uint32_t kDepthSurface = test_support::kDeviceResources + 0x200;

// The title's constants the viewport reads: its default viewport and scissor
// and the viewport scale. Values no hard-coded copy would hold.
inline constexpr uint32_t kTitleViewport = 0x82013600u;
inline constexpr uint32_t kTitleScissor = 0x82013618u;
inline constexpr uint32_t kViewportScale = 0x82001BE4u;

inline void WriteTitleConstants(const GuestImage& image) {
    image.Write<uint32_t>(kTitleViewport + 0, 3);
    image.Write<uint32_t>(kTitleViewport + 4, 5);
    image.Write<uint32_t>(kTitleViewport + 8, 1277);
    image.Write<uint32_t>(kTitleViewport + 12, 719);
    image.Write<float>(kTitleViewport + 16, 0.125f);
    image.Write<float>(kTitleViewport + 20, 0.875f);
    image.Write<int32_t>(kTitleScissor + 0, 7);
    image.Write<int32_t>(kTitleScissor + 4, 9);
    image.Write<int32_t>(kTitleScissor + 8, 1001);
    image.Write<int32_t>(kTitleScissor + 12, 603);
    image.Write<float>(kViewportScale, 0.4375f);
}

// A surface header: the surface word (+24), the colour or depth word (+28),
// the second depth word (+32) and the size word (+36) of width x height.
inline void WriteSurface(const GuestImage& image, uint32_t surface, uint32_t info, uint32_t color,
                         uint32_t depth = 0x00000000u, uint32_t width = 640, uint32_t height = 360) {
    image.Write<uint32_t>(surface + 0x18, info);
    image.Write<uint32_t>(surface + 0x1C, color);
    image.Write<uint32_t>(surface + 0x20, depth);
    image.Write<uint32_t>(surface + 0x24, ((width - 1) << 18) | (((height - 1) & 0x7FFF) << 3));
}

// A device record seeded, with the title's constants, no bound targets and a
// tiling state that lets every path run: nothing recorded, tiling allowed.
inline void PrepareDevice(const GuestImage& image, uint32_t seed) {
    namespace ds = graphics::device_state;
    test_support::SeedDeviceRecord(image, seed);
    WriteTitleConstants(image);
    for (uint32_t i = 0; i < 5; ++i) image.Write<uint32_t>(test_support::kDevice + ds::kRenderTargets + 4 * i, 0);
    image.Write<uint8_t>(test_support::kDevice + ds::kTilingFlag, 0);
    image.Write<uint32_t>(test_support::kDevice + ds::kScissorTestEnable, 1);
}

}  // namespace device_state_targets

// The surfaces the clears, tiling starts and the front-buffer resolve act on:
// render target 0 and the depth-stencil surface of the title's device, whose
// address the word at 0x8296BD90 holds.
#pragma once

#include <cstdint>

namespace native {

inline constexpr uint32_t kTitleDevice = 0x8296BD90u;

struct BoundSurfaces {
    uint32_t device = 0;
    uint32_t color0 = 0;         // 0 for none
    uint32_t depth_stencil = 0;  // 0 for none
};

// The title's device and its bound surfaces; with no device, no surfaces.
BoundSurfaces ReadBoundSurfaces(const uint8_t* base);

}  // namespace native

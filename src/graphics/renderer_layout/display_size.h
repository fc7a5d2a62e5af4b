// The sizes the renderer's window and passes are made at: the size the
// `width` and `height` flags ask for, the drawing size, the resolution scale
// it gives, and the passes' frame and 3D view extents at that scale.
#pragma once

#include <cstdint>

#include "graphics/renderer_layout/extent.h"

namespace native {

// The size the flags ask for: both at most 0 give 1280 x 720, one of them
// above 0 gives the other at 16:9 (rounded), both above 0 stand as given.
Extent SizeFromFlags(int32_t width, int32_t height);

// The size the passes draw at. In full screen the flags' size wins when either
// flag is above 0, then the swapchain's extent, then 1280 x 720; in a window
// the swapchain's extent wins, then the flags' size. An extent with a zero
// side counts as none.
Extent DrawingSize(bool fullscreen, int32_t width_flag, int32_t height_flag, Extent swapchain);

// min(height / 720, width / 1280), in single precision.
float ResolutionScale(Extent drawing);

// What the passes make of a scale: s (1 for a scale that is not above 0 or is
// not a number), the 3D view scale v (1 at s = 1, else 1280 s / 1024), the
// frame extent 1280 s x 720 s and the 3D view extent 1024 v x 576 v, each
// side rounded and at least 1.
struct PassExtents {
    float scale = 1.0f;
    float view_scale = 1.0f;
    Extent frame;
    Extent view;
};
PassExtents MakePassExtents(float scale);

// The window's size in screen units for a requested size in pixels: divided
// by the pixel density when that is above 0 and not 1 and the window is not
// full screen (rounded), else the requested size.
Extent WindowSizeForDensity(Extent requested, float pixel_density, bool fullscreen);

// A desktop mode's size in pixels: each side times the density, rounded.
Extent ScreenPixels(int32_t mode_width, int32_t mode_height, float pixel_density);

}  // namespace native

// Where the passes' picture lands in the swapchain image: the largest
// rectangle of the picture's shape that fits, centred, the rest left black.
#pragma once

#include <cstdint>

#include "graphics/renderer_layout/extent.h"

namespace native {

struct BlitRectangle {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool covers_image = false;  // nothing of the image is left to clear
    bool operator==(const BlitRectangle&) const = default;
};

// The fitted side is rounded to nearest, the offsets rounded down. A source
// or image with a zero side gives an empty rectangle that covers nothing.
BlitRectangle Letterbox(Extent source, Extent image);

}  // namespace native

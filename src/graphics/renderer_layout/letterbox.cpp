/*
 * Compares the two shapes by cross products, so no rounding affects which side fills the image.
 */
#include "graphics/renderer_layout/letterbox.h"

namespace native {

BlitRectangle Letterbox(Extent source, Extent image) {
    BlitRectangle out;
    if (source.width == 0 || source.height == 0 || image.width == 0 || image.height == 0) return out;
    // In 64 bits: two 32-bit sides multiplied.
    const uint64_t sw = source.width, sh = source.height, dw = image.width, dh = image.height;
    // True when the image is relatively wider than the source. For 1280 x 720 in 1920 x 1200,
    // 1382400 is not above 1536000, so the width is filled, the height is 1080 and y is 60.
    if (dw * sh > dh * sw) {
        out.width = static_cast<uint32_t>((dh * sw + sh / 2) / sh);
        out.height = image.height;
    } else {
        out.width = image.width;
        out.height = static_cast<uint32_t>((dw * sh + sw / 2) / sw);
    }
    out.x = static_cast<int32_t>((image.width - out.width) / 2);
    out.y = static_cast<int32_t>((image.height - out.height) / 2);
    out.covers_image = out.width == image.width && out.height == image.height;
    return out;
}

}  // namespace native

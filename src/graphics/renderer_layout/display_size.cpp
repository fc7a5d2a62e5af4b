/*
 * Turns flags, swapchain extent and pixel density into the sizes used for the window and the
 * passes. DrawingSize picks a size, ResolutionScale reduces it to one factor, and MakePassExtents
 * expands that factor into the frame and 3D view extents. The functions keep no state, so their
 * results depend on the arguments alone.
 */
#include "graphics/renderer_layout/display_size.h"

#include <algorithm>
#include <cmath>

namespace native {
namespace {

constexpr Extent kDefaultSize = {1280, 720};
constexpr float kFrameWidth = 1280.0f, kFrameHeight = 720.0f;
constexpr float kViewWidth = 1024.0f, kViewHeight = 576.0f;

bool HasArea(Extent extent) { return extent.width != 0 && extent.height != 0; }

// lround of a single-precision product, at least 1 (a huge or NaN product
// gives 1 too rather than an unspecified conversion).
uint32_t RoundedSide(float value) {
    // The negated comparison is also true for NaN, which a plain value < 1.0f would let through to
    // the conversion.
    if (!(value >= 1.0f)) return 1;
    if (value >= 4294967295.0f) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(std::lround(value));
}

// Unlike RoundedSide, this may return 0: 0.4 gives 0 here and 1 there.
uint32_t RoundedNonNegative(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 4294967295.0f) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(std::lround(value));
}

}  // namespace

Extent SizeFromFlags(int32_t width, int32_t height) {
    // qel-fix: in 64 bits, since 16 x a large height flag overflows an int
    // (undefined, and in practice a zero or negative width).
    const int64_t w = width, h = height;
    if (w <= 0 && h <= 0) return kDefaultSize;
    // Adding half the divisor rounds to nearest: a width of 1000 gives 9008 / 16 = 563, from
    // 562.5.
    if (h <= 0) return {static_cast<uint32_t>(w), static_cast<uint32_t>((9 * w + 8) / 16)};
    if (w <= 0) return {static_cast<uint32_t>((16 * h + 8) / 9), static_cast<uint32_t>(h)};
    return {static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
}

Extent DrawingSize(bool fullscreen, int32_t width_flag, int32_t height_flag, Extent swapchain) {
    if (fullscreen) {
        if (width_flag > 0 || height_flag > 0) return SizeFromFlags(width_flag, height_flag);
        return HasArea(swapchain) ? swapchain : kDefaultSize;
    }
    return HasArea(swapchain) ? swapchain : SizeFromFlags(width_flag, height_flag);
}

float ResolutionScale(Extent drawing) {
    // The smaller ratio keeps the 16:9 frame inside the drawing: 1920 x 1200 gives min(1.667, 1.5)
    // = 1.5, so a 1920 x 1080 frame.
    return std::min(static_cast<float>(drawing.height) / kFrameHeight, static_cast<float>(drawing.width) / kFrameWidth);
}

PassExtents MakePassExtents(float scale) {
    PassExtents out;
    out.scale = scale > 0.0f ? scale : 1.0f;
    // At any scale but 1 the view comes out as large as the frame: 1.5 gives 1.875, and 1024 x 576
    // becomes 1920 x 1080. At exactly 1 it stays 1024 x 576 within a 1280 x 720 frame.
    out.view_scale = out.scale == 1.0f ? 1.0f : kFrameWidth * out.scale / kViewWidth;
    out.frame = {RoundedSide(kFrameWidth * out.scale), RoundedSide(kFrameHeight * out.scale)};
    out.view = {RoundedSide(kViewWidth * out.view_scale), RoundedSide(kViewHeight * out.view_scale)};
    return out;
}

Extent WindowSizeForDensity(Extent requested, float pixel_density, bool fullscreen) {
    if (!(pixel_density > 0.0f) || pixel_density == 1.0f || fullscreen) return requested;
    // At density 1.5, 1280 x 720 becomes 853 x 480, the width rounded from 853.33.
    return {RoundedNonNegative(static_cast<float>(requested.width) / pixel_density),
            RoundedNonNegative(static_cast<float>(requested.height) / pixel_density)};
}

Extent ScreenPixels(int32_t mode_width, int32_t mode_height, float pixel_density) {
    return {RoundedNonNegative(static_cast<float>(mode_width) * pixel_density),
            RoundedNonNegative(static_cast<float>(mode_height) * pixel_density)};
}

}  // namespace native

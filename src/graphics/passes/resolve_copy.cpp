/*
 * Works out, in plain arithmetic with no state, which texels a resolve reads and writes. The
 * rectangle is first clamped to the source, and that result is then placed at the destination
 * point, so the second step relies on the first for a start of at least 0 and an end inside the
 * source. Extents are settled in guest pixels before being turned into host texels.
 */
#include "graphics/passes/resolve_copy.h"

#include <algorithm>
#include <cmath>

namespace native {

// The result can be empty or inverted: x from 700 to 900 on a source 640 wide becomes 700 to 640.
// PlaceResolveCopy turns that away.
std::array<int32_t, 4> ClampResolveRect(const std::optional<std::array<int32_t, 4>>& rect,
                                        const ResolveSurfaceSize& source, const ResolveSurfaceSize& destination) {
    std::array<int32_t, 4> r = rect.value_or(std::array<int32_t, 4>{0, 0, static_cast<int32_t>(destination.width),
                                                                    static_cast<int32_t>(destination.height)});
    r[0] = std::max(r[0], 0);
    r[1] = std::max(r[1], 0);
    // Compared in 64 bits because the width is unsigned; a negative end stays negative instead of
    // turning into a huge value.
    r[2] = static_cast<int32_t>(std::min<int64_t>(r[2], source.width));
    r[3] = static_cast<int32_t>(std::min<int64_t>(r[3], source.height));
    return r;
}

std::optional<ResolveCopy> PlaceResolveCopy(const std::array<int32_t, 4>& clamped, std::array<int32_t, 2> point,
                                            const ResolveSurfaceSize& source, const ResolveSurfaceSize& destination) {
    const auto [x1, y1, x2, y2] = clamped;
    const auto [x, y] = point;
    // In 64 bits: the guest's rectangle and point are any signed words.
    const int64_t w = std::min<int64_t>(int64_t{x2} - x1, int64_t{destination.width} - x);
    const int64_t h = std::min<int64_t>(int64_t{y2} - y1, int64_t{destination.height} - y);
    if (w < 1 || h < 1 || x < 0 || y < 0) return std::nullopt;

    // Both sides stay within their surfaces (x + w <= destination width,
    // x1 + w <= x2 <= source width), so the products are small.
    const float s = source.scale, d = destination.scale;
    const auto scaled = [](int64_t v, float scale) { return std::lroundf(static_cast<float>(v) * scale); };
    ResolveCopy copy;
    const long dx = scaled(x, d), dy = scaled(y, d), sx = scaled(x1, s), sy = scaled(y1, s);
    // Widths are differences of rounded edges, so neighbouring rectangles meet. At scale 1.5, x =
    // 1 and w = 1 give edges 2 and 3, a width of 1, and the neighbour at x = 2 starts at 3. The
    // last two terms keep the copy inside both host images.
    const long width =
        std::min({scaled(x + w, d) - dx, scaled(x1 + w, s) - sx, static_cast<long>(destination.host_width) - dx,
                  static_cast<long>(source.host_width) - sx});
    const long height =
        std::min({scaled(y + h, d) - dy, scaled(y1 + h, s) - sy, static_cast<long>(destination.host_height) - dy,
                  static_cast<long>(source.host_height) - sy});
    // A small scale can round a valid extent away: one pixel at x = 0 and scale 0.25 ends at texel
    // 0.
    if (width <= 0 || height <= 0) return std::nullopt;
    copy.dx = static_cast<int32_t>(dx);
    copy.dy = static_cast<int32_t>(dy);
    copy.sx = static_cast<int32_t>(sx);
    copy.sy = static_cast<int32_t>(sy);
    copy.width = static_cast<int32_t>(width);
    copy.height = static_cast<int32_t>(height);
    return copy;
}

}  // namespace native

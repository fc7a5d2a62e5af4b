// Where a resolve copies: the source rectangle clamped to the source target,
// the extent that fits the destination, and the two host rectangles at their
// resolution scales. The copy is texel for texel: when the scales differ the
// smaller of the two scaled rectangles is copied and nothing is stretched.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace native {

// A source target's or destination's size in guest pixels and in host
// texels, and the scale between them.
struct ResolveSurfaceSize {
    uint32_t width = 0, height = 0;
    uint32_t host_width = 0, host_height = 0;
    float scale = 1.0f;
};

// The given rectangle, else the destination's whole size; its start raised
// to at least 0 and its end lowered to at most the source's size.
std::array<int32_t, 4> ClampResolveRect(const std::optional<std::array<int32_t, 4>>& rect,
                                        const ResolveSurfaceSize& source, const ResolveSurfaceSize& destination);

// The host rectangles of one copy, the same width and height on both sides.
struct ResolveCopy {
    int32_t dx = 0, dy = 0;  // destination origin
    int32_t sx = 0, sy = 0;  // source origin
    int32_t width = 0, height = 0;
    bool operator==(const ResolveCopy&) const = default;
};

// None when the extent comes out empty or the point is negative or beyond
// the destination.
std::optional<ResolveCopy> PlaceResolveCopy(const std::array<int32_t, 4>& clamped, std::array<int32_t, 2> point,
                                            const ResolveSurfaceSize& source, const ResolveSurfaceSize& destination);

}  // namespace native

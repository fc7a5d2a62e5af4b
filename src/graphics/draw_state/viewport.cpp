/*
 * Turns the viewport registers into a per-axis transform, then takes one of two routes by the
 * clip-disabled bit: a viewport over the whole limit, or a rectangle clamped on each axis with NDC
 * factors that make up for the clamping. Sizes are worked out in unscaled pixels and multiplied by
 * the resolution scale when stored. The 24-bit float depth adjustment and the vertical flip come
 * last and apply to both routes.
 */
#include "graphics/draw_state/viewport.h"

#include <cmath>
#include <utility>

#include "graphics/flags.h"
#include "kivo/rariv_depth.h"

namespace native::draw_state {
namespace {

constexpr uint32_t kUnclippedLimit = 8192;
constexpr uint32_t kPixelCentersAtIntegers = 1u << 0;  // vertex control
constexpr uint32_t kFloat24Depth = 1u << 16;           // depth information
constexpr uint32_t kDepthTest = 1u << 1;

// The six transform values, each 1 or 0 unless its enable bit is set.
struct Transform {
    float scale[3];
    float offset[3];
};

Transform TransformOf(const RegisterFile& registers) {
    const uint32_t enables = registers[kViewportEnables];
    Transform t{};
    for (uint32_t axis = 0; axis < 3; ++axis) {
        // Scale and offset registers alternate, and so do their enable bits: axis 1 reads 0x2111
        // under bit 2 and 0x2112 under bit 3.
        const uint32_t scale_reg = kViewportXScale + 2 * axis;
        t.scale[axis] = (enables & (1u << (2 * axis))) ? FloatOf(registers, scale_reg) : 1.0f;
        t.offset[axis] = (enables & (2u << (2 * axis))) ? FloatOf(registers, scale_reg + 1) : 0.0f;
    }
    return t;
}

// A signed 15-bit field.
float Signed15(uint32_t bits) { return static_cast<float>(static_cast<int32_t>(bits << 17) >> 17); }

// v clamped to [0, limit] and cut to an integer (NaN gives 0).
uint32_t ClampToLimit(float v, uint32_t limit) {
    const float top = static_cast<float>(limit);
    // The range checks must come before the cast, since converting a float that does not fit to
    // uint32_t is undefined.
    if (!(v > 0.0f)) return 0;
    if (v > top) v = top;
    return static_cast<uint32_t>(v);
}

float Clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

// A round trip through the 20e4 format leaves a value that format can hold.
float ThroughFloat24(float v) {
    return kivo::graphics::rariv::Float20e4To32(kivo::graphics::rariv::Float32To20e4(v, true));
}

// One axis of a clipped viewport: offset, extent, NDC scale and offset.
void ClippedAxis(float transform_scale, float transform_offset, float window, bool scale_enabled, float raw_scale,
                 uint32_t limit, uint32_t resolution_scale, uint32_t& offset, uint32_t& extent, float& ndc_scale,
                 float& ndc_offset) {
    const float centre = transform_offset + window;
    // The extent needs the magnitude only; a negative scale keeps its sign in transform_scale and
    // so flips the NDC scale instead.
    const float half = scale_enabled ? std::fabs(raw_scale) : 1.0f;
    const uint32_t right = ClampToLimit(centre + half, limit);
    const uint32_t left = ClampToLimit(centre - half, limit);
    offset = resolution_scale * left;
    extent = resolution_scale * (right - left);
    // An empty axis gets extent 0 and an identity transform, which avoids dividing by a zero size.
    if (right == left) {
        ndc_scale = 1.0f;
        ndc_offset = 0.0f;
        return;
    }
    const float size = static_cast<float>(right - left);
    // Centre 640 and scale 640 under a limit of 960 give left 0 and right 960, so the NDC scale is
    // 1280 / 960 = 1.333 and the offset 2 * (640 - 480) / 960 = 0.333. Guest 0 still lands on
    // pixel 640.
    ndc_scale = 2.0f * transform_scale / size;
    ndc_offset = 2.0f * (centre - (static_cast<float>(left) + size / 2.0f)) / size;
}

}  // namespace

void ComputeViewport(const RegisterFile& registers, uint32_t scale_x, uint32_t scale_y, bool origin_bottom_left,
                     uint32_t limit_x, uint32_t limit_y, bool allow_reversed_depth, uint32_t depth_control,
                     bool convert_depth_to_24bit_float, bool full_24bit_float_range, bool pixel_shader_writes_depth,
                     ViewportResult& out) {
    if (scale_x == 0) scale_x = 1;
    if (scale_y == 0) scale_y = 1;
    Transform t = TransformOf(registers);

    float window_x = 0.0f;
    float window_y = 0.0f;
    if (registers[kPolygonMode] & kWindowOffsetEnable) {
        const uint32_t window = registers[kWindowOffset];
        // Only the low 15 bits count, so the y field above does not disturb x; 0x7FFF reads as -1.
        window_x = Signed15(window);
        window_y = Signed15(window >> 16);
    }
    // The half pixel ends up in the NDC offset, because the clipped rectangle is cut to whole
    // pixels: a left edge of 0.5 becomes 0.
    if (FLAGS_half_pixel_offset_storage_().get() && !(registers[kVertexControl] & kPixelCentersAtIntegers)) {
        window_x += 0.5f;
        window_y += 0.5f;
    }

    // Dividing rounds down, so the rectangle multiplied back by the scale stays within the host
    // limit: 2561 at scale 2 gives 1280, then 2560.
    const uint32_t limit_w = limit_x / scale_x;
    const uint32_t limit_h = limit_y / scale_y;

    if (registers[kClipControl] & kClipDisabled) {
        const uint32_t w = limit_w < kUnclippedLimit ? limit_w : kUnclippedLimit;
        const uint32_t h = limit_h < kUnclippedLimit ? limit_h : kUnclippedLimit;
        const float fw = static_cast<float>(w);
        const float fh = static_cast<float>(h);
        out.offset_x = 0;
        out.offset_y = 0;
        out.width = scale_x * w;
        out.height = scale_y * h;
        out.ndc_scale[0] = t.scale[0] * 2.0f / fw;
        // Maps pixel positions to -1 to 1: with width 1280, scale 1 and no offsets, position 640
        // gives 0.
        out.ndc_offset[0] = (window_x + t.offset[0] - fw / 2.0f) * 2.0f / fw;
        out.ndc_scale[1] = t.scale[1] * 2.0f / fh;
        out.ndc_offset[1] = (window_y + t.offset[1] - fh / 2.0f) * 2.0f / fh;
        out.ndc_scale[2] = t.scale[2];
        out.ndc_offset[2] = t.offset[2];
        out.depth_min = 0.0f;
        out.depth_max = 1.0f;
    } else {
        const uint32_t enables = registers[kViewportEnables];
        ClippedAxis(t.scale[0], t.offset[0], window_x, enables & 1, FloatOf(registers, kViewportXScale), limit_w,
                    scale_x, out.offset_x, out.width, out.ndc_scale[0], out.ndc_offset[0]);
        ClippedAxis(t.scale[1], t.offset[1], window_y, enables & 4, FloatOf(registers, kViewportYScale), limit_h,
                    scale_y, out.offset_y, out.height, out.ndc_scale[1], out.ndc_offset[1]);

        float factor = 1.0f;
        float bias = 0.0f;
        if (!(registers[kClipControl] & kDepthClipZeroToOne)) {
            // A -1 to 1 clip space: the host's 0 to 1 is half of it.
            factor = 0.5f;
            bias = 0.5f;
            // The offset must be changed before the scale is doubled: scale 0.5 and offset 0.5
            // become offset 0 and scale 1, a depth range of 0 to 1.
            t.offset[2] = t.offset[2] - t.scale[2];
            t.scale[2] = 2.0f * t.scale[2];
        }
        // The depth range stays full here, and the register's z scale and offset are not applied.
        if (pixel_shader_writes_depth) {
            out.depth_min = 0.0f;
            out.depth_max = 1.0f;
            out.ndc_scale[2] = factor;
            out.ndc_offset[2] = bias;
        } else {
            out.depth_min = Clamp01(t.offset[2]);
            out.depth_max = Clamp01(t.offset[2] + t.scale[2]);
            // Swapping the bounds is made up for by mirroring z: a range of 1 to 0 becomes 0 to 1
            // with scale -1 and offset 1, so z 0 still gives depth 1.
            if (!allow_reversed_depth && out.depth_min > out.depth_max) {
                std::swap(out.depth_min, out.depth_max);
                out.ndc_scale[2] = -factor;
                out.ndc_offset[2] = 1.0f - bias;
            } else {
                out.ndc_scale[2] = factor;
                out.ndc_offset[2] = bias;
            }
        }
    }

    if ((depth_control & kDepthTest) && (registers[kDepthInfo] & kFloat24Depth)) {
        // Conversion comes before halving, so the rounding acts on the guest's own value; a range
        // of 0 to 1 then ends as 0 to 0.5.
        if (convert_depth_to_24bit_float) {
            out.depth_min = ThroughFloat24(out.depth_min);
            out.depth_max = ThroughFloat24(out.depth_max);
        }
        if (full_24bit_float_range) {
            out.depth_min /= 2.0f;
            out.depth_max /= 2.0f;
        }
    }

    // Both terms change sign, since the whole transformed y is negated.
    if (origin_bottom_left) {
        out.ndc_scale[1] = -out.ndc_scale[1];
        out.ndc_offset[1] = -out.ndc_offset[1];
    }
}

}  // namespace native::draw_state

// The viewport of a draw: its rectangle in host pixels, its depth range and
// the transform from the guest's normalised device coordinates to the host's.
#pragma once

#include <cstdint>

#include "graphics/draw_state/draw_registers.h"

namespace native::draw_state {

struct ViewportResult {
    uint32_t offset_x = 0;  // in pixels at the resolution scale
    uint32_t offset_y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float depth_min = 0.0f;
    float depth_max = 1.0f;
    float ndc_scale[3] = {1.0f, 1.0f, 1.0f};
    float ndc_offset[3] = {0.0f, 0.0f, 0.0f};
};

// scale_x and scale_y are the resolution scale (1 or more; 0 counts as 1),
// limit_x and limit_y the largest extent in host pixels. depth_control is
// the normalised depth control (DepthControlForEdramMode).
void ComputeViewport(const RegisterFile& registers, uint32_t scale_x, uint32_t scale_y, bool origin_bottom_left,
                     uint32_t limit_x, uint32_t limit_y, bool allow_reversed_depth, uint32_t depth_control,
                     bool convert_depth_to_24bit_float, bool full_24bit_float_range, bool pixel_shader_writes_depth,
                     ViewportResult& out);

}  // namespace native::draw_state

// The depth control that applies in the current EDRAM mode, and the polygon
// offset of a draw.
#pragma once

#include <cstdint>

#include "graphics/draw_state/draw_registers.h"

namespace native::draw_state {

// The depth control register as the draw applies it: 0 (no depth testing)
// unless the EDRAM mode draws depth; a test that always passes without a
// depth write is no test at all.
uint32_t DepthControlForEdramMode(const RegisterFile& registers);

// The slope factor (scale) and constant (offset) of the polygon offset for a
// polygonal draw or a draw of points or lines.
void PolygonOffsetFromRegisters(const RegisterFile& registers, bool polygonal, float& scale, float& offset);

}  // namespace native::draw_state

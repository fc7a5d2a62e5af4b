// The colour write mask of a draw, corrected for each target's format.
#pragma once

#include <cstdint>

#include "graphics/draw_state/draw_registers.h"

namespace native::draw_state {

// The number of components a colour format writes (formats 0 to 15).
uint32_t ColorFormatComponents(uint32_t format);

// The write mask, 4 bits a target, for the targets whose bit i is set in
// `targets` (those the pixel shader writes). Components the target's format
// lacks count as written, so that a host format with more components takes
// them; a target whose present components are all masked gets 0.
uint32_t ColorMaskForTargets(const RegisterFile& registers, uint32_t targets);

}  // namespace native::draw_state

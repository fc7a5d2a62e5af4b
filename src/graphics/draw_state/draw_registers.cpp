/*
 * Resets a register file by filling its value array with zero.
 */
#include "graphics/draw_state/draw_registers.h"

namespace native::draw_state {

void ClearRegisterFile(RegisterFile& registers) { registers.values.fill(0); }

}  // namespace native::draw_state

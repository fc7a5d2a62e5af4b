// The entry points through which the message pump, the frame wait and the
// title's hooks reach the draw state; each makes the draw state on first use.
#pragma once

#include <cstdint>

namespace interpolation {

// Before a logic pass: the previous logic pass's outputs and live poses go.
void BlendState_OnLogicPassStart();

// Notes the guest address of the message handler being delivered (0 when
// none is).
void BlendState_SetHandler(uint32_t handler);

// Opens a draw: the calling thread becomes the draw state's held thread, the
// one whose products are noted and whose slot requests the race overlays'
// diagnostics look at.
void BlendState_BeforeDraw(uint8_t* base, bool render_only);

// The live pose the next products are substituted with (16 floats), or none
// (null: the last pose is kept but no longer used).
void BlendState_SetLivePose(const float* pose);

// The blend amount of the current draw, 0..1; 1 when interpolation is off.
float BlendState_Amount();

}  // namespace interpolation

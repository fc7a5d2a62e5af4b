// The message pump's announcements to the draw state: which handler runs,
// and that a draw message is about to be delivered.
#pragma once

#include <cstdint>

namespace interpolation {

// Notes the guest address of the message handler being delivered (0 when
// none is).
void BlendState_SetHandler(uint32_t handler);

// Opens a draw: the calling thread becomes the draw state's held thread, the
// one whose products are noted and whose slot requests the race overlays'
// diagnostics look at.
void BlendState_BeforeDraw(uint8_t* base, bool render_only);

}  // namespace interpolation

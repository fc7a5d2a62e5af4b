// The call logger placed inside translated screen and game code, just before
// a call of a UI movie or menu function. Each site tests the storage byte of
// --log_pause_movie inline and calls it only when set. While the game is
// paused it writes the call (the site's label, the return address and r3 to
// r6) and keeps the pause-movie log's call window open for 12 passes past it.
// It changes nothing in the context. Main guest thread only.
#pragma once

#include "kivo/ppc_context.h"

namespace debug {

void LogCall(const char* label, PPCContext& ctx);

}  // namespace debug

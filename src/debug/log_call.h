// The call logger placed inside translated screen and game code. Each site
// tests the storage byte of --log_pause_movie inline and calls it only when set.
#pragma once

#include "kivo/ppc_context.h"

namespace debug {

void LogCall(const char* label, PPCContext& ctx);

}  // namespace debug

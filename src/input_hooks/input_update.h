// The per-pass input update: physical pads, logical pads, input processors
// and each slot's active listener, for the input manager in r3.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace input_hooks {

void InputUpdate_Run(PPCContext& ctx, uint8_t* base);

}  // namespace input_hooks

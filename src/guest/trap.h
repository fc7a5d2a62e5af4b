#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

// Called by every translated trap instruction whose condition holds; the guest
// continues after the trap whatever the type.
extern "C" void ppc_trap(PPCContext& ctx, uint8_t* base, uint16_t type);

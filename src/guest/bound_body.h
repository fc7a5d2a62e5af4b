// Bodies bound at guest addresses by tests (FakeCallees::BindBody), looked up
// without failing: a test binary's stand-in for a translated function runs the
// bound body when there is one and the translation otherwise.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace guest {

// Runs the body bound at address and answers true; false when none is bound.
bool CallBoundBody(PPCContext& ctx, uint8_t* base, uint32_t address);

}  // namespace guest

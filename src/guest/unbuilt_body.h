// Translated bodies not built yet. Calling one runs the body bound at its
// address (a test's recording fake) or ends the process with the
// unresolved-call line, naming the caller by its return address.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace guest {

void CallUnbuiltBody(PPCContext& ctx, uint8_t* base, uint32_t address);

void BindBody(uint32_t address, PPCFunc* body);
void UnbindBody(uint32_t address);

}  // namespace guest

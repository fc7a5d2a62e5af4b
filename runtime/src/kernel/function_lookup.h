// How the runtime finds the host function of a guest code address: the lookup
// table in guest memory first, the resolver for anything the table lacks —
// the same path translated code takes for an indirect call.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace kivo::kernel {

// Never null. An address the table does not resolve is stored into
// resolve_target before the resolver is asked, as translated code does.
PPCFunc* FindGuestFunction(PPCContext& ctx, uint8_t* base, uint32_t address);

}  // namespace kivo::kernel

// The 32-bit guest value in an argument register's low half.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace helpers {

inline uint32_t Arg32(PPCContext& ctx, unsigned reg) { return static_cast<uint32_t>(ctx.gpr(reg)); }

}  // namespace helpers

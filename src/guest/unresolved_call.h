// Calls the translation could not bind: a direct branch whose callee is not
// built yet. A function bound at the target (a test's fake) or placed in the
// lookup table is called, in that order; otherwise the process ends with
// "[FATAL] Unresolved call from 0x<from> to 0x<to>" on the log.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace guest {

void CallUnbuilt(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to);

[[noreturn]] void FailUnresolvedCall(uint32_t from, uint32_t to);

}  // namespace guest

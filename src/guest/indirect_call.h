// Indirect calls of translated and native code: the lookup table first, the
// runtime's resolver for anything the table does not hold.
#pragma once

#include <cstring>

#include "guest/image_layout.h"
#include "kivo/guest_execution.h"
#include "kivo/ppc_context.h"

namespace guest {

// The host function for a guest code address; never null.
inline PPCFunc* FindFunction(PPCContext& ctx, uint8_t* base, uint32_t target) {
    const uint32_t offset = target - kCodeBase;  // wraps for targets below the code base
    if (offset <= kLookupLastOffset) {
        PPCFunc* slot;
        std::memcpy(&slot, base + LookupSlotAddress(target), sizeof(slot));
        if (slot) return slot;
    }
    ctx.resolve_target = target;
    return kivo::runtime::ResolveIndirectFunction(target);
}

// Calls the function at the target with the context as it stands (lr and the
// arguments already set by the caller).
inline void CallIndirect(PPCContext& ctx, uint8_t* base, uint32_t target) {
    FindFunction(ctx, base, target)(ctx, base);
}

}  // namespace guest

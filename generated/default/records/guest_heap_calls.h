// The game core's calls into the guest heap: operator new and free, reached
// through PPC_CALL_UNBUILT from the caller's call site.
#pragma once

#include <cstdint>

#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"

namespace game_core {

// operator new from `site`: r3 = size; returns the block or 0.
inline uint32_t Allocate(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t site) {
    ctx.r3 = size;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, kOperatorNew);
    return R3(ctx);
}

// free from `site`: r3 = block.
inline void Free(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t site) {
    ctx.r3 = block;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, kFree);
}

}  // namespace game_core

// The listener lists XACT's sound banks, wave banks and cues keep in an
// embedded node pool, as their translated AddListener and RemoveListener
// walk them: `pool` and `head` count from the interface pointer in r3.
#pragma once

#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/xact.h"

namespace xact_listener_steps {

// addi r3,r3,pool; b XACTNodePool::PushBack -> r3 the new node or 0.
inline void Add(PPCContext& ctx, uint8_t* base, uint32_t pool) {
    ctx.r3 = ppc_ops::U32(ctx.r3) + pool;                                     // addi r3,r3,pool
    sub_825C60C0(ctx, base);                                                  // b XACTNodePool::PushBack
}

// The first node from the head holding r4 is freed (r3 the pool); r3 keeps
// the interface when none holds it.
inline void Remove(PPCContext& ctx, uint8_t* base, uint32_t pool, uint32_t head) {
    using ppc_ops::U32;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + head);                               // lwz r11,head(r3)
    while (U32(ctx.r11) != 0) {                                               // cmplwi r11,0; beq
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + ::xact::node::kValue);          // lwz r10,0(r11)
        if (U32(ctx.r10) == U32(ctx.r4)) {                                    // cmplw r10,r4; beq
            ctx.r4 = ctx.r11;                                                 // mr r4,r11
            ctx.r3 = U32(ctx.r3) + pool;                                      // addi r3,r3,pool
            sub_825C2C60(ctx, base);                                          // b XACTNodePool::Free
            return;
        }
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + ::xact::node::kNext);           // lwz r11,4(r11)
    }
    ctx.r3 = U32(ctx.r3);                                                     // clrldi r3,r3,32
}

}  // namespace xact_listener_steps

// The steps the online layer's translations share: a store to one of the
// layer's globals through r11 (lis r11 and the store with the lower half),
// a block cleared through memset, and a call of a routine that may not be
// built (a test's fake comes first).
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

namespace online_layer_steps {

// lis r11,high; stw rS,low(r11): the value is the source register as it was.
inline void StoreGlobal(PPCContext& ctx, uint8_t* base, uint32_t address, uint64_t value) {
    ctx.r11 = ppc_ops::Lis(address);
    PPC_STORE_U32(ppc_ops::Join(ctx.r11, ppc_ops::Low(address)), value);
}

// lis r3 / addi r3,r3,low; li r4,0; li r5,bytes; bl memset at `site`.
inline void ClearBytes(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t bytes, uint32_t site) {
    ctx.r3 = ppc_ops::U32(ppc_ops::Join(ppc_ops::Lis(address), ppc_ops::Low(address)));
    ctx.r4 = 0;
    ctx.r5 = bytes;
    ctx.lr = site + 4;
    sub_825A71D0(ctx, base);
}

// bl target at `site`, the arguments already in place.
inline void CallAt(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t site) {
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, target);
}

}  // namespace online_layer_steps

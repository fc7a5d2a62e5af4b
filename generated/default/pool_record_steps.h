// The step every pool record's constructor and destructor shares: the
// record's virtual table word (+0) stored from a table address built in r11.
// Integer code only.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "qel_pch.h"

namespace pool_record_steps {

using namespace ppc_ops;

// lis r11,table@ha; addi r11,r11,table@l; stw r11,0(r31).
inline void StoreTable(PPCContext& ctx, uint8_t* base, uint32_t table) {
    ctx.r11 = Lis(table);
    ctx.r11 = Join(ctx.r11, Low(table));
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));
}

}  // namespace pool_record_steps

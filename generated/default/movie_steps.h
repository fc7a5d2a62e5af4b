// The steps the title's movie functions share, on the movie in r31.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/movies.h"

namespace movie_steps {

// lwz r11,24(r31); cmpwi cr6,r11,3: the load job is done.
inline bool Loaded(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(ppc_ops::U32(ctx.r31) + movies::guest_movie::kJobStatus);  // lwz r11,24(r31)
    return ppc_ops::S32(ctx.r11) == static_cast<int32_t>(movies::guest_movie::kLoaded);  // cmpwi cr6,r11,3
}

// lis r11,table@ha; addi r11,r11,table@l; stw r11,offset(r31).
inline void StoreTable(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t table) {
    ctx.r11 = ppc_ops::Lis(table);                                            // lis r11,...
    ctx.r11 = ppc_ops::Join(ctx.r11, ppc_ops::Low(table));                    // addi r11,r11,...
    PPC_STORE_U32(ppc_ops::U32(ctx.r31) + offset, ppc_ops::U32(ctx.r11));     // stw r11,offset(r31)
}

}  // namespace movie_steps

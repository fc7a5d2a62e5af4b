// The steps the light and the model sprites share, with r3 the sprite: the
// texture slots filled from a table (SetTextures), the tail call of slot 3
// of the sprite's table (the reset), and Init's parameter record stored
// before that tail call.
#pragma once

#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"

namespace sprite_object_steps {

namespace os = overlay_sprites;
using ppc_ops::U32;

// The table pointer is the sprite's word +0 for both kinds.
static_assert(os::light_sprite::kTable == 0 && os::model_sprite::kTable == 0);

// slot i := table + 4 i for `count` slots from +slots, r4 the table
// (addi r11,r3,slots; li r10,count; mtctr r10; then stw r4,0(r11); addi
// r4,r4,4; addi r11,r11,4; bdnz). A leaf.
inline void StoreTextureSlots(PPCContext& ctx, uint8_t* base, uint32_t slots, uint32_t count) {
    ctx.r11 = U32(ctx.r3 + slots);                                                // addi r11,r3,slots
    ctx.ctr = count;                                                              // li r10,count; mtctr r10
    do {
        PPC_STORE_U32(U32(ctx.r11), U32(ctx.r4));                                 // stw r4,0(r11)
        ctx.r4 = U32(ctx.r4 + 4);                                                 // addi r4,r4,4
        ctx.r11 = U32(ctx.r11 + 4);                                               // addi r11,r11,4
        ctx.ctr = U32(ctx.ctr - 1);                                               // bdnz
    } while (U32(ctx.ctr) != 0);
}

// A tail call through slot 3 (the reset) of r3's table (lwz r11,0(r3); lwz
// r11,12(r11); mtctr r11; bctr): the link register stays the caller's.
inline void TailReset(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + 0);                                      // lwz r11,0(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + os::slots::Word(os::slots::kReset));    // lwz r11,12(r11)
    ctx.ctr = U32(ctx.r11);                                                       // mtctr r11
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);                                              // bctr
}

// The description's (r4) word 2 into params(r3), then the reset's tail call.
inline void StoreParamsThenReset(PPCContext& ctx, uint8_t* base, uint32_t params) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + os::description::kParams);               // lwz r11,8(r4)
    PPC_STORE_U32(U32(ctx.r3) + params, U32(ctx.r11));                            // stw r11,params(r3)
    TailReset(ctx, base);
}

}  // namespace sprite_object_steps

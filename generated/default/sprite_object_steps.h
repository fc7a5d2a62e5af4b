// The steps the light and the model sprites share, with r3 the sprite: the
// texture slots filled from a table (SetTextures), the reset's vectors and
// state words, the tail call of slot 3 of the sprite's table (the reset),
// and Init's parameter record stored before that tail call.
#pragma once

#include <cstdint>

#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"

namespace sprite_object_steps {

namespace os = overlay_sprites;
namespace ls = overlay_sprites::light_sprite;
namespace ms = overlay_sprites::model_sprite;
using ppc_ops::U32;

// The table pointer is the sprite's word +0 for both kinds.
static_assert(ls::kTable == 0 && ms::kTable == 0);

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

// A reset's vector at +v of r3: (f0, f0, f0, f13), f0 ZERO and f13 ONE.
inline void ResetVector(PPCContext& ctx, uint8_t* base, uint32_t v) {
    ppc_ops::Stfs(base, U32(ctx.r3) + v + 0, ctx.f0);                             // stfs f0,v(r3)
    ppc_ops::Stfs(base, U32(ctx.r3) + v + 4, ctx.f0);                             // stfs f0,v+4(r3)
    ppc_ops::Stfs(base, U32(ctx.r3) + v + 8, ctx.f0);                             // stfs f0,v+8(r3)
    ppc_ops::Stfs(base, U32(ctx.r3) + v + os::kW, ctx.f13);                       // stfs f13,v+12(r3)
}

// A reset's state words from +red of r3, the same run in both kinds: the
// colour (r11, r11, r11) with alpha r10, shown r11, the size (the model
// sprite's radius) and the alpha float f0, the count r11.
static_assert(ls::kGreen == ls::kRed + 4 && ls::kBlue == ls::kRed + 8);
static_assert(ms::kGreen == ms::kRed + 4 && ms::kBlue == ms::kRed + 8);
static_assert(ls::kAlpha == ls::kRed + 12 && ls::kShown == ls::kRed + 16 && ls::kSize == ls::kRed + 20);
static_assert(ls::kAlphaFloat == ls::kRed + 24 && ls::kRemaining == ls::kRed + 28);
static_assert(ms::kAlpha == ms::kRed + 12 && ms::kShown == ms::kRed + 16 && ms::kRadius == ms::kRed + 20);
static_assert(ms::kAlphaFloat == ms::kRed + 24 && ms::kCounter == ms::kRed + 28);
inline void ResetState(PPCContext& ctx, uint8_t* base, uint32_t red) {
    PPC_STORE_U32(U32(ctx.r3) + red + 0, U32(ctx.r11));                           // stw r11,red(r3)
    PPC_STORE_U32(U32(ctx.r3) + red + 4, U32(ctx.r11));                           // stw r11,red+4(r3)
    PPC_STORE_U32(U32(ctx.r3) + red + 8, U32(ctx.r11));                           // stw r11,red+8(r3)
    PPC_STORE_U32(U32(ctx.r3) + red + 12, U32(ctx.r10));                          // stw r10,red+12(r3)
    PPC_STORE_U32(U32(ctx.r3) + red + 16, U32(ctx.r11));                          // stw r11,red+16(r3)
    ppc_ops::Stfs(base, U32(ctx.r3) + red + 20, ctx.f0);                          // stfs f0,red+20(r3)
    ppc_ops::Stfs(base, U32(ctx.r3) + red + 24, ctx.f0);                          // stfs f0,red+24(r3)
    PPC_STORE_U32(U32(ctx.r3) + red + 28, U32(ctx.r11));                          // stw r11,red+28(r3)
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

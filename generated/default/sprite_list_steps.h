// The steps the car overlays' sprite builders (the light sprite's record and
// the model sprite's builders) take alike on the four-corner list in their
// frame: the texture from a slot, the texture rectangle by a UV variant, one
// colour on every corner, and a lane of a box quad's corners.
#pragma once

#include <cstdint>

#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "title_word_loads.h"

namespace sprite_list_steps {

// Lane k (0, 4 or 8) of a box quad's corners from the centre's lane in f11,
// the across term in f8 and the down term in f7: corner 0 = f11 - f8 - f7
// (kept in f6), corner 1 = f11 + f8 - f7 (in f5), corners 2 and 3 those plus
// `up`.
inline void StoreBoxLane(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t k, double up) {
    using namespace ppc_ops;
    namespace sl = overlay_sprites::sprite_list;
    ctx.f6 = Fsubs(Fsubs(ctx.f11, ctx.f8), ctx.f7);                           // fsubs f6,f11,f8; fsubs f6,f6,f7
    ctx.f5 = Fsubs(Fadds(ctx.f11, ctx.f8), ctx.f7);                           // fadds f5,f11,f8; fsubs f5,f5,f7
    Stfs(base, list + sl::Corner(0) + k, ctx.f6);                             // stfs f6,corner0+k(r1)
    Stfs(base, list + sl::Corner(1) + k, ctx.f5);                             // stfs f5,corner1+k(r1)
    Stfs(base, list + sl::Corner(2) + k, Fadds(ctx.f6, up));                  // fadds f6,f6,fU; stfs f6,corner2+k(r1)
    Stfs(base, list + sl::Corner(3) + k, Fadds(ctx.f5, up));                  // fadds f5,f5,fU; stfs f5,corner3+k(r1)
}

// The texture and the blend selector: the handle in the word that texture
// slot `index` (the word at sprite + `index_word`) points to, the slots from
// sprite + `slots`; blend selector 2.
inline void StoreTexture(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t sprite, uint32_t index_word,
                         uint32_t slots) {
    namespace sl = overlay_sprites::sprite_list;
    ctx.r11 = PPC_LOAD_U32(sprite + index_word);                              // lwz r11,index(rS)
    ctx.r11 = ppc_ops::Rlwinm(ctx.r11, 2, 0, 29);                             // rlwinm r11,r11,2,0,29
    ctx.r11 = static_cast<uint32_t>(ctx.r11 + sprite);                        // add r11,r11,rS
    ctx.r11 = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r11) + slots);           // lwz r11,slots(r11)
    ctx.r11 = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r11));                   // lwz r11,0(r11)
    PPC_STORE_U32(list + sl::kTexture, ctx.r11);                              // stw r11,texture(r1)
    ctx.r10 = sl::kBuilderBlend;                                              // li r10,2
    PPC_STORE_U32(list + sl::kBlend, ctx.r10);                                // stw r10,blend(r1)
}

// The texture rectangle (u0, v0, u1, v1) by the UV variant, the word at
// `variant`: 0 (ZERO, ZERO, ONE, ONE), 1 (ONE, ZERO, ZERO, ONE), 2 (ONE, ONE,
// ZERO, ZERO), 3 (ZERO, ONE, ONE, ZERO), any other value as 0. Leaves ZERO
// in f13, ONE in f0 and the variant in r11.
inline void StoreRect(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t variant) {
    using ppc_ops::Stfs;
    namespace sl = overlay_sprites::sprite_list;
    ctx.f13 = title_word_loads::LoadK(ctx, base, overlay_sprites::kZeroWord);  // lis r11,-32256; lfs f13,2612(r11)
    ctx.f0 = title_word_loads::LoadK(ctx, base, overlay_sprites::kOneWord);    // lfs f0,2608(r11)
    ctx.r11 = PPC_LOAD_U32(variant);                                          // lwz r11,variant(rS)
    double u0 = ctx.f13, v0 = ctx.f13, u1 = ctx.f0, v1 = ctx.f0;
    switch (static_cast<uint32_t>(ctx.r11)) {                                 // cmplwi r11,3; bgt; the table
        case 1: u0 = ctx.f0, v0 = ctx.f13, u1 = ctx.f13, v1 = ctx.f0; break;
        case 2: u0 = ctx.f0, v0 = ctx.f0, u1 = ctx.f13, v1 = ctx.f13; break;
        case 3: u0 = ctx.f13, v0 = ctx.f0, u1 = ctx.f0, v1 = ctx.f13; break;
        default: break;
    }
    Stfs(base, list + sl::kRect + 0, u0);                                     // stfs u0,rect(r1)
    Stfs(base, list + sl::kRect + 4, v0);                                     // stfs v0,rect+4(r1)
    Stfs(base, list + sl::kRect + 8, u1);                                     // stfs u1,rect+8(r1)
    Stfs(base, list + sl::kRect + 12, v1);                                    // stfs v1,rect+12(r1)
}

// The four colour words (red, green, blue, alpha) at `colour` on every
// corner, through r11 to r8.
inline void StoreColours(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t colour) {
    namespace sl = overlay_sprites::sprite_list;
    ctx.r11 = PPC_LOAD_U32(colour + 0);                                       // lwz r11,0(rC)
    ctx.r10 = PPC_LOAD_U32(colour + 4);                                       // lwz r10,4(rC)
    ctx.r9 = PPC_LOAD_U32(colour + 8);                                        // lwz r9,8(rC)
    ctx.r8 = PPC_LOAD_U32(colour + 12);                                       // lwz r8,12(rC)
    for (uint32_t c = 0; c < sl::kCornerCount; ++c) {
        PPC_STORE_U32(list + sl::Colour(c) + 0, ctx.r11);                     // stw r11,colour(c)(r1)
        PPC_STORE_U32(list + sl::Colour(c) + 4, ctx.r10);                     // stw r10,colour(c)+4(r1)
        PPC_STORE_U32(list + sl::Colour(c) + 8, ctx.r9);                      // stw r9,colour(c)+8(r1)
        PPC_STORE_U32(list + sl::Colour(c) + 12, ctx.r8);                     // stw r8,colour(c)+12(r1)
    }
}

}  // namespace sprite_list_steps

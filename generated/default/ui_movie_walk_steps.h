// The steps the draw walk's node transform and its child loop share: the
// magnitude test of a node's float against the title's eps, and an identity
// matrix stored from the literals 1.0 and 0.0.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_walk.h"
#include "title_word_loads.h"

namespace ui_movie_walk_steps {

// Whether the float at `at` is above eps in magnitude: f0 the word, negated
// unless above ZERO (a NaN stays a NaN and is not above); f13 the
// comparands.
inline bool AboveEps(PPCContext& ctx, uint8_t* base, uint32_t at) {
    using namespace ppc_ops;
    ctx.f0 = Lfs(base, at);                                                 // lfs f0,d(rN)
    ctx.f13 = title_word_loads::LoadK(ctx, base, ui_movies::walk::words::kZero);  // lfs f13,2612(r11)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                        // fcmpu cr6,f0,f13
    if (!ctx.cr6.gt) ctx.f0 = Fneg(ctx.f0);                                 // bgt cr6; fneg f0,f0
    ctx.f13 = title_word_loads::LoadK(ctx, base, ui_movies::walk::words::kEps);  // lfs f13,10820(r11)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                        // fcmpu cr6,f0,f13
    return ctx.cr6.gt;                                                      // ble cr6: not above
}

// The identity at `at` from the literals 1.0 and 0.0 (r10, r11).
inline void StoreIdentity(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r11 = 0;                                                            // li r11,0
    ctx.r10 = ppc_ops::Lis(ui_movies::walk::kOneBits);                      // lis r10,16256
    for (uint32_t w = 0; w < 16; ++w) {
        PPC_STORE_U32(at + 4 * w, static_cast<uint32_t>(w % 5 == 0 ? ctx.r10 : ctx.r11));  // stw r10|r11,4w(rM)
    }
}

}  // namespace ui_movie_walk_steps

// The steps the HUD's translated widgets share: a node of a movie found by
// item and field, the whole part of a float as the HUD converts it (toward
// zero, saturating; a NaN gives 0x80000000), the power the leading-zero test
// compares against, and a movie found by id in the screens' table.
#pragma once

#include <bit>
#include <cstdint>

#include "qel_pch.h"

#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "records/race_hud.h"

PPC_FUNC(sub_8211A578);  // UiMovie::FindNode
PPC_FUNC(sub_8211B3F0);  // UiMovies::Find

namespace hud_widget_steps {

using ppc_ops::U32;

// The screens' movie table.
inline constexpr uint32_t kMovieTable = 0x826C5CCCu;
// The conversion doubleword of every HUD frame: 80(r1).
inline constexpr uint32_t kConversion = 80;

// mr r3,movie; li r4,item; li r5,field; bl UiMovie::FindNode: the node in r3.
inline uint32_t FindNode(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t item, uint64_t field,
                         uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(item)));
    ctx.r5 = U32(field);
    ppc_ops::Call(ctx, base, &sub_8211A578, site);
    return U32(ctx.r3);
}

// fctiwz f0,fN; stfd f0,80(r1); lwz rN,84(r1): the HUD's float-to-integer
// rule, through the frame's conversion doubleword.
inline uint32_t Truncate(PPCContext& ctx, uint8_t* base, double value) {
    ctx.f0 = ppc_ops::Fctiwz(value);
    PPC_STORE_U64(U32(ctx.r1) + kConversion, std::bit_cast<uint64_t>(ctx.f0));
    return PPC_LOAD_U32(U32(ctx.r1) + kConversion + 4);
}

// The leading-zero test's power: x (f1) raised to n (r3) by repeated
// squaring, 1 / x^|n| for a negative n; the result in f1. Run in place by
// the widgets, as the title inlines it.
inline void PowInt(PPCContext& ctx) {
    ctx.f0 = 1.0;                                                                // fmr f0,one
    ctx.r11 = static_cast<int32_t>(ctx.r3) < 0 ? U32(0u - U32(ctx.r3)) : U32(ctx.r3);  // abs r11,r3
    while (U32(ctx.r11) != 0) {
        if (U32(ctx.r11) & 1u) ctx.f0 = ppc_ops::Fmul(ctx.f0, ctx.f1);           // fmul f0,f0,f1
        ctx.r11 = U32(ctx.r11) >> 1;                                             // srwi r11,r11,1
        if (U32(ctx.r11) != 0) ctx.f1 = ppc_ops::Fmul(ctx.f1, ctx.f1);           // fmul f1,f1,f1
    }
    if (static_cast<int32_t>(ctx.r3) < 0) ctx.f0 = ppc_ops::Fdiv(1.0, ctx.f0);  // fdiv f0,one,f0
    ctx.f1 = ctx.f0;                                                              // fmr f1,f0
}

// The whole part of PowInt (p, the digit base): the largest value with no
// more than p digits plus one.
inline uint32_t DigitLimit(PPCContext& ctx, uint8_t* base, uint32_t p) {
    ctx.r3 = p;
    ctx.f1 = ppc_ops::Lfd(base, race_hud::words::kDigitBase);  // lfd f1,-2264(r11)
    PowInt(ctx);
    return Truncate(ctx, base, ctx.f1);
}

// li r11,id; stw r11,80(r1); addi r4,r1,80; lis r3,table; bl UiMovies::Find;
// lwz r3,0(r3): the movie of an id (the default slot's word when not loaded).
inline uint32_t FindMovie(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t site) {
    ctx.r11 = id;
    PPC_STORE_U32(U32(ctx.r1) + kConversion, U32(ctx.r11));
    ctx.r4 = U32(ctx.r1) + kConversion;
    ctx.r3 = ppc_ops::Lis(kMovieTable);
    ctx.r3 = U32(ctx.r3 + ppc_ops::Low(kMovieTable));
    ppc_ops::Call(ctx, base, &sub_8211B3F0, site);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3));
    return U32(ctx.r3);
}

}  // namespace hud_widget_steps

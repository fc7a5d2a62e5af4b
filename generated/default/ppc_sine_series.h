// What the library's sin and cos share: pi in two parts, the odd polynomial's
// coefficients s8 .. s1 and the argument limit 220000000.0 (the library's data
// words, by their bit patterns), the multiple of pi converted through a stack
// word, and the reduction with the polynomial on it.
#pragma once

#include "ppc_double_ops.h"
#include "qel_pch.h"

namespace ppc_sine {

inline constexpr uint64_t kPiHighWord = 0x400921FB54400000ull;
inline constexpr uint64_t kPiLowWord = 0x3DE0B4611A600000ull;
inline constexpr uint64_t kSineSeries[8] = {0x3CE880FF6993DF95ull, 0xBD6AE420DC08499Cull, 0x3DE6123C686AD430ull,
                                            0xBE5AE6454B5DC0ABull, 0x3EC71DE3A524F063ull, 0xBF2A01A01A013E1Aull,
                                            0x3F811111111110B0ull, 0xBFC5555555555555ull};
inline constexpr uint64_t kSineLimitWord = 0x41AA39DE00000000ull;

// fctid f12,f12; stfd f12,-16(r1); ld r11,-16(r1); lfd f11,-16(r1); fcfid
// f11,f11: the multiple n in r11 and as a double in f11.
inline void ConvertMultiple(PPCContext& ctx, uint8_t* base) {
    using namespace ppc_ops;
    ctx.f12 = HostFctid(ctx.f12);
    PPC_STORE_F64(ctx.r1 - 16, ctx.f12);
    ctx.r11 = PPC_LOAD_U64(ctx.r1 - 16);
    ctx.f11 = PPC_LOAD_F64(ctx.r1 - 16);
    ctx.f11 = Fcfid(ctx.f11);
}

// f = -(a - xn C1 - xn C2) from a in f0 and xn in f11, in f10; g = f^2 in f9;
// f8 = f (1 + s1 g + ... + s8 g^8), its sign flipped when r11 (n) is odd.
inline void SineSeries(PPCContext& ctx) {
    using namespace ppc_ops;
    ctx.f10 = LibraryFmsub(Word(kPiHighWord), ctx.f11, ctx.f0);
    ctx.f10 = LibraryFmadd(Word(kPiLowWord), ctx.f11, ctx.f10);
    ctx.f10 = Fneg(ctx.f10);
    ctx.f9 = HostFmul(ctx.f10, ctx.f10);
    ctx.f8 = LibraryFmadd(Word(kSineSeries[0]), ctx.f9, Word(kSineSeries[1]));
    for (int k = 2; k < 8; ++k) ctx.f8 = LibraryFmadd(ctx.f8, ctx.f9, Word(kSineSeries[k]));
    ctx.f8 = LibraryFmadd(ctx.f8, ctx.f9, Word(0x3FF0000000000000ull));
    ctx.f8 = HostFmul(ctx.f8, ctx.f10);
    ctx.r11 = ctx.r11 & 1;  // clrldi r11,r11,63
    if (ctx.r11 != 0) ctx.f8 = Fneg(ctx.f8);
}

}  // namespace ppc_sine

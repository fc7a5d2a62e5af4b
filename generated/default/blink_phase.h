// The blink lamps' phase steps: a timer's place in its period, as the row
// draws and the lamp-value routines compute it. The period n is the word
// fctiwz leaves (sign-extended to 64 bits); the guarded 64-bit division
// (DivdChecked), its remainder and the single-precision phase follow.
#pragma once

#include <bit>
#include <cstdint>

#include "kivo/ppc_context.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

namespace blink_phase {

// fctiwz f0,f0; stfd f0,slot(r1); lwz rN,slot+4(r1); extsw rN,rN: the
// period as a signed 64-bit integer.
inline uint64_t PeriodWord(uint8_t* base, uint32_t slot, double period) {
    PPC_STORE_U64(slot, std::bit_cast<uint64_t>(ppc_ops::Fctiwz(period)));
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(PPC_LOAD_U32(slot + 4))));
}

// std rN,slot(r1); lfd fN,slot(r1); fcfid; frsp: a 64-bit integer as a
// single, through the frame's conversion slot.
inline double DoublewordToSingle(uint8_t* base, uint32_t slot, uint64_t reg) {
    PPC_STORE_U64(slot, reg);
    return ppc_ops::Frsp(ppc_ops::Fcfid(ppc_ops::Lfd(base, slot)));
}

// divd r9,T,n; mulld r9,r9,n; subf r9,r9,T; then float(r) / float(n), each
// converted through the slot and rounded to single, the quotient rounded
// once. The registers the translation names: r9 the remainder, r10 n, f0
// and f13 the two singles; the phase is returned.
inline double Phase(PPCContext& ctx, uint8_t* base, uint32_t slot, uint64_t timer, uint64_t n) {
    ctx.r10 = n;
    ctx.r9 = ppc_ops::DivdChecked(ctx, base, timer, ctx.r10);  // tdeqi; td; divd r9,rT,r10
    ctx.r9 = ctx.r9 * ctx.r10;                        // mulld r9,r9,r10
    ctx.r9 = timer - ctx.r9;                          // subf r9,r9,rT
    ctx.f0 = DoublewordToSingle(base, slot, ctx.r9);   // std r9; lfd f0; fcfid f0,f0; frsp f0,f0
    ctx.f13 = DoublewordToSingle(base, slot, ctx.r10);  // std r10; lfd f13; fcfid f13,f13; frsp f13,f13
    return ppc_ops::Fdivs(ctx.f0, ctx.f13);             // fdivs fP,f0,f13
}

}  // namespace blink_phase

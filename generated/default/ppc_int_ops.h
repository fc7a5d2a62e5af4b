// The PowerPC integer rotate, mask, shift, count, multiply and divide
// instructions, as the 64-bit processor computes them. Bit numbers count from
// the most significant bit (bit 0), as in the instruction encodings: rlwinm
// r3,r4,0,16,31 keeps the low half-word.
#pragma once

#include <bit>
#include <cstdint>

#include "guest/trap.h"
#include "kivo/ppc_context.h"

namespace ppc_ops {

// MASK(mb, me) over 64 bits: ones from bit mb to bit me, wrapping past bit 63
// when mb > me.
constexpr uint64_t Mask64(uint32_t mb, uint32_t me) {
    const uint64_t from = ~uint64_t{0} >> (mb & 63);
    const uint64_t to = ~uint64_t{0} << (63 - (me & 63));
    return (mb & 63) <= (me & 63) ? (from & to) : (from | to);
}

// The rotated low word of a 32-bit rotate: the word rotated left by sh,
// doubled into both halves as the 64-bit processor forms it.
constexpr uint64_t RotatedWord(uint64_t rs, uint32_t sh) {
    const uint32_t word = std::rotl(static_cast<uint32_t>(rs), static_cast<int>(sh & 31));
    return (uint64_t{word} << 32) | word;
}

// rlwinm rA, rS, sh, mb, me: the low word rotated, masked by MASK(mb + 32,
// me + 32). A wrapping mask (mb > me) keeps the rotated word in the upper half.
constexpr uint64_t Rlwinm(uint64_t rs, uint32_t sh, uint32_t mb, uint32_t me) {
    return RotatedWord(rs, sh) & Mask64(mb + 32, me + 32);
}

// rlwimi rA, rS, sh, mb, me: the rotated word inserted into rA under the mask.
constexpr uint64_t Rlwimi(uint64_t ra, uint64_t rs, uint32_t sh, uint32_t mb, uint32_t me) {
    const uint64_t mask = Mask64(mb + 32, me + 32);
    return (RotatedWord(rs, sh) & mask) | (ra & ~mask);
}

// rldicr rA, rS, sh, me: rS rotated left by sh, bits me + 1 to 63 cleared.
constexpr uint64_t Rldicr(uint64_t rs, uint32_t sh, uint32_t me) {
    return std::rotl(rs, static_cast<int>(sh & 63)) & Mask64(0, me);
}

// extsh rA, rS (and the value lha loads): the low half-word sign-extended.
constexpr uint64_t SignHalf(uint64_t rs) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(static_cast<uint16_t>(rs))));
}

// extsw rA, rS: the low word sign-extended.
constexpr uint64_t SignWord(uint64_t rs) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(rs))));
}

// The low word of a register as cmpw compares it: signed.
constexpr int32_t S32(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

// The low word of a register as cmplw compares it (and clrldi rA,rS,32
// leaves it): unsigned.
constexpr uint32_t U32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// srad rA, rS, rB: the arithmetic right shift by the low seven bits of rB;
// 64 and above give the sign everywhere. `carry` is set when rS is negative
// and ones were shifted out.
inline uint64_t Srad(uint64_t rs, uint64_t rb, uint8_t& carry) {
    const uint32_t n = static_cast<uint32_t>(rb) & 0x7F;
    const int64_t value = static_cast<int64_t>(rs);
    if (n >= 64) {
        carry = value < 0;
        return value < 0 ? ~uint64_t{0} : 0;
    }
    carry = value < 0 && n != 0 && (rs & ((uint64_t{1} << n) - 1)) != 0;
    return static_cast<uint64_t>(value >> n);
}

// srawi rA, rS, sh: the low word shifted right arithmetically by sh (0 to
// 31) and sign-extended; `carry` (XER[CA]) is set when the word is negative
// and ones were shifted out, so that addze after it divides by 2^sh
// truncating towards zero.
constexpr uint64_t Srawi(uint64_t rs, uint32_t sh, uint8_t& carry) {
    const auto word = static_cast<int32_t>(static_cast<uint32_t>(rs));
    const uint32_t n = sh & 31;
    carry = word < 0 && n != 0 && (static_cast<uint32_t>(word) & ((uint32_t{1} << n) - 1)) != 0;
    return static_cast<uint64_t>(static_cast<int64_t>(word >> n));
}

// slw rA, rS, rB: the low word shifted left by the low six bits of rB; 32 to
// 63 give 0 (a count of 64 and more wraps to its low six bits).
constexpr uint64_t Slw(uint64_t rs, uint64_t rb) {
    const uint32_t n = static_cast<uint32_t>(rb) & 0x3F;
    return n >= 32 ? 0 : static_cast<uint32_t>(static_cast<uint32_t>(rs) << n);
}

// srw rA, rS, rB: the low word shifted right by the low six bits of rB, as
// slw counts.
constexpr uint64_t Srw(uint64_t rs, uint64_t rb) {
    const uint32_t n = static_cast<uint32_t>(rb) & 0x3F;
    return n >= 32 ? 0 : static_cast<uint32_t>(rs) >> n;
}

// cntlzw rA, rS: leading zero bits of the low word, 32 for zero.
constexpr uint64_t Cntlzw(uint64_t rs) { return static_cast<uint64_t>(std::countl_zero(static_cast<uint32_t>(rs))); }

// mulli rD, rA, simm: the low 64 bits of the product, wrapping as the
// processor's does.
constexpr uint64_t Mulli(uint64_t ra, int64_t simm) { return ra * static_cast<uint64_t>(simm); }

// mullw rD, rA, rB: the 64-bit product of the low words as signed numbers,
// as the processor leaves it; its low word is the wrapped 32-bit product.
constexpr uint64_t Mullw(uint64_t ra, uint64_t rb) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(ra))) *
                                 static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(rb))));
}

// mulhwu rD, rA, rB: the high word of the unsigned 64-bit product of the low
// words.
constexpr uint64_t Mulhwu(uint64_t ra, uint64_t rb) {
    return (uint64_t{static_cast<uint32_t>(ra)} * static_cast<uint32_t>(rb)) >> 32;
}

// divw rD, rA, rB: the quotient of the signed low words, truncated toward
// zero and sign-extended (the processor leaves the high word undefined). A
// divisor of 0, or 0x80000000 by -1, has no defined quotient on the
// processor either: both give 0 here, where a host division would stop the
// process. 0 has been the rule of every user of Divw and DivwChecked, so
// their results stand; the title's divide checks (DivwChecked) test only for
// a zero divisor, so 0x80000000 by -1 reaches the division unchecked and
// takes the same 0. Code that guards a divide by hand keeps its own rule
// (qel_recomp.165.cpp's Percent lets 0x80000000 by -1 wrap to 0x80000000).
constexpr uint64_t Divw(uint64_t ra, uint64_t rb) {
    const auto dividend = static_cast<int32_t>(static_cast<uint32_t>(ra));
    const auto divisor = static_cast<int32_t>(static_cast<uint32_t>(rb));
    if (divisor == 0 || (dividend == INT32_MIN && divisor == -1)) return 0;
    return SignWord(static_cast<uint32_t>(dividend / divisor));
}

// The trap type of a divide check: the immediate of its twi.
inline constexpr uint16_t kDivideCheckTrap = 0;

// twi 6,rB,0; divw rD,rA,rB: a division by a divisor that may be zero, as the
// title's compiler guards it. A zero divisor traps first: the trap is
// reported through ppc_trap (type 0) and the guest goes on after it, so the
// quotient is Divw's 0; 0x80000000 by -1 does not trap and gives 0 as well.
// Shared by the translations and natives that use it (a native hands over
// the context its adapter received); qel_recomp.95.cpp and
// qel_recomp.165.cpp still trap and divide by hand, and Percent there keeps
// its own rule for 0x80000000 by -1.
inline uint64_t DivwChecked(PPCContext& ctx, uint8_t* base, uint64_t ra, uint64_t rb) {
    if (U32(rb) == 0) ppc_trap(ctx, base, kDivideCheckTrap);
    return Divw(ra, rb);
}

// divd rD, rA, rB: the signed 64-bit quotient, truncated toward zero. A
// divisor of 0, or -2^63 by -1, has no defined quotient on the processor:
// both give 0 here, where a host division would stop the process.
constexpr bool DivdUndefined(uint64_t ra, uint64_t rb) {
    return static_cast<int64_t>(rb) == 0 || (static_cast<int64_t>(ra) == INT64_MIN && static_cast<int64_t>(rb) == -1);
}
constexpr uint64_t Divd(uint64_t ra, uint64_t rb) {
    if (DivdUndefined(ra, rb)) return 0;
    return static_cast<uint64_t>(static_cast<int64_t>(ra) / static_cast<int64_t>(rb));
}

// tdeqi rB,0; the -2^63 by -1 check (td on rA against 0x8000000000000000
// when rB is -1); divd rD,rA,rB: the title's guarded 64-bit division. Either
// fault traps (type 0, reported through ppc_trap, once for the division) and
// the guest goes on with Divd's quotient 0.
inline uint64_t DivdChecked(PPCContext& ctx, uint8_t* base, uint64_t ra, uint64_t rb) {
    if (DivdUndefined(ra, rb)) ppc_trap(ctx, base, kDivideCheckTrap);
    return Divd(ra, rb);
}

}  // namespace ppc_ops

// The PowerPC double-precision instructions the translated standard library
// uses: each arithmetic step one host instruction with frA as the first
// operand (of two NaN operands frA's survives), the fused steps through
// guest::LibmFma, fcmpu into a condition field, and the conversions between
// doubles and integers as fctid, fctidz, fctiwz and fcfid give them. A
// converted integer lives in a floating-point register as its bit pattern,
// and reaches a general register through a stack word, as on the guest.
#pragma once

#include <bit>
#include <cstdint>

#include "ppc_float_ops.h"

namespace ppc_ops {

// fadd, fsub, fmul, fdiv: rounded once in the current rounding mode.
inline double Fadd(double a, double b) {
    asm("addsd %1, %0" : "+x"(a) : "x"(b));
    return a;
}
inline double Fsub(double a, double b) {
    asm("subsd %1, %0" : "+x"(a) : "x"(b));
    return a;
}
inline double Fmul(double a, double c) {
    asm("mulsd %1, %0" : "+x"(a) : "x"(c));
    return a;
}
inline double Fdiv(double a, double b) {
    asm("divsd %1, %0" : "+x"(a) : "x"(b));
    return a;
}

// fmadd frD = frA * frC + frB, fmsub frD = frA * frC - frB and fnmadd, the
// negated fmadd (its sign flipped whatever it holds, NaNs included).
inline double Fmadd(double a, double c, double b) { return LibmFma(a, c, b); }
inline double Fmsub(double a, double c, double b) { return LibmFma(a, c, Fneg(b)); }
inline double Fnmadd(double a, double c, double b) { return Fneg(LibmFma(a, c, b)); }

// fabs: the sign bit cleared, NaN payloads kept.
inline double Fabs(double a) { return std::bit_cast<double>(std::bit_cast<uint64_t>(a) & 0x7FFFFFFFFFFFFFFFull); }

// fmr of a constant word of the library's data: the double whose bits it holds.
inline double Word(uint64_t bits) { return std::bit_cast<double>(bits); }

// fcmpu crN, frA, frB: lt, gt and eq, and the unordered bit in so.
inline void Fcmpu(PPCCRField& cr, double a, double b) {
    cr.lt = a < b;
    cr.gt = a > b;
    cr.eq = a == b;
    cr.so = !(a == a) || !(b == b);
}

// cmpw / cmpd crN, rA, rB (signed), cmplwi crN, rA, imm (unsigned).
inline void Cmpw(PPCCRField& cr, int32_t a, int32_t b) {
    cr.lt = a < b;
    cr.gt = a > b;
    cr.eq = a == b;
    cr.so = 0;
}
inline void Cmpd(PPCCRField& cr, int64_t a, int64_t b) {
    cr.lt = a < b;
    cr.gt = a > b;
    cr.eq = a == b;
    cr.so = 0;
}
inline void Cmplw(PPCCRField& cr, uint32_t a, uint32_t b) {
    cr.lt = a < b;
    cr.gt = a > b;
    cr.eq = a == b;
    cr.so = 0;
}

// 2^63, the double that 9223372036854775807 converts to.
inline constexpr uint64_t kTwoTo63Bits = 0x43E0000000000000ull;

// fctid (current mode) and fctidz (toward zero): a NaN gives 0x8000000000000000,
// above 2^63 gives 0x7FFFFFFFFFFFFFFF, the rest as the host conversion gives it
// (0x8000000000000000 when out of range). The integer's bits in the register.
// The conversion both share, with cvtsd2si (the current mode) or cvttsd2si
// (toward zero).
template <bool kTowardZero>
inline double ConvertToInt64Bits(double x) {
    int64_t n;
    if (!(x == x)) {
        n = INT64_MIN;
    } else if (x > Word(kTwoTo63Bits)) {
        n = INT64_MAX;
    } else if constexpr (kTowardZero) {
        asm("cvttsd2si %1, %0" : "=r"(n) : "x"(x));
    } else {
        asm("cvtsd2si %1, %0" : "=r"(n) : "x"(x));
    }
    return std::bit_cast<double>(n);
}
inline double Fctid(double x) { return ConvertToInt64Bits<false>(x); }
inline double Fctidz(double x) { return ConvertToInt64Bits<true>(x); }
// fctiwz: toward zero into the low word, saturating at the 32-bit limits; a
// NaN gives 0x80000000.
inline double Fctiwz(double x) {
    int32_t n;
    if (!(x == x)) {
        n = INT32_MIN;
    } else if (x >= 2147483647.0) {
        n = INT32_MAX;
    } else if (x <= -2147483648.0) {
        n = INT32_MIN;
    } else {
        asm("cvttsd2si %1, %0" : "=r"(n) : "x"(x));
    }
    return std::bit_cast<double>(static_cast<uint64_t>(static_cast<uint32_t>(n)));
}
// fcfid: the register's 64-bit integer as a double, in the current mode.
inline double Fcfid(double bits) {
    const int64_t n = std::bit_cast<int64_t>(bits);
    double x;
    asm("cvtsi2sd %1, %0" : "=x"(x) : "r"(n));
    return x;
}

}  // namespace ppc_ops
